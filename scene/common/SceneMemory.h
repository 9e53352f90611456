// The memory of an overlay's own objects: hostcore's object heap, as IScene
// uses it. A failed allocation is reported and gives null; nothing is
// constructed in it, and every user goes on without the object.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "host/Console.h"
#include "host/Memory.h"

// Lets SceneNew and SceneDelete reach a private constructor and destructor
// (singletons declare `friend struct ::SceneMemoryAccess;`).
struct SceneMemoryAccess {
    template <class T, class... Args>
    static T* Construct(void* at, Args&&... args) {
        return new (at) T(std::forward<Args>(args)...);
    }
    template <class T>
    static void Destroy(T* p) {
        p->~T();
    }
};

inline void* SceneAllocate(size_t bytes) {
    void* p = OperatorNew(bytes);
    if (!p) HostPrintf("scene: no memory for %zu bytes\n", bytes);
    return p;
}

// A new T on the object heap, or null.
template <class T, class... Args>
T* SceneNew(Args&&... args) {
    void* p = SceneAllocate(sizeof(T));
    return p ? SceneMemoryAccess::Construct<T>(p, std::forward<Args>(args)...) : nullptr;
}

// The block an object was allocated as: an object held through a base
// that is not its first starts inside its block.
template <class T>
void* SceneBlockOf(T* p) {
    if constexpr (std::is_polymorphic<T>::value)
        return dynamic_cast<void*>(p);
    else
        return p;
}

// Destroys and frees the object, if any, and forgets it.
template <class T>
void SceneDelete(T*& p) {
    if (!p) return;
    void* block = SceneBlockOf(p);
    SceneMemoryAccess::Destroy(p);
    OperatorDelete(block);
    p = nullptr;
}

// The same after the object's own unload step (`unload`), when there is an
// object: the members of a scene that hold resources give them back first.
template <class T, class U, class R>
void SceneDelete(T*& p, R (U::*unload)()) {
    if (p) (p->*unload)();
    SceneDelete(p);
}

// `count` objects made in one block (each by its default constructor), or null.
template <class T>
T* SceneNewArray(size_t count) {
    void* p = SceneAllocate(sizeof(T) * count);
    if (!p) return nullptr;
    T* array = static_cast<T*>(p);
    for (size_t i = 0; i < count; ++i) SceneMemoryAccess::Construct<T>(&array[i]);
    return array;
}

// Destroys the `count` objects of a SceneNewArray block, frees it, forgets it.
template <class T>
void SceneDeleteArray(T*& array, size_t count) {
    if (!array) return;
    for (size_t i = 0; i < count; ++i) SceneMemoryAccess::Destroy(&array[i]);
    OperatorDelete(array);
    array = nullptr;
}

// A block of `bytes` bytes (not cleared), or null.
inline uint8_t* SceneNewBytes(size_t bytes) { return static_cast<uint8_t*>(SceneAllocate(bytes)); }

inline void SceneDeleteBytes(uint8_t*& p) {
    OperatorDelete(p);
    p = nullptr;
}
