// The one object of a class that a scene reaches from everywhere (the battle
// manager, its heaps, its resource loader): made on first use, destroyed on
// request. A class derives from SceneSingleton<itself>; a private constructor
// needs `friend struct ::SceneMemoryAccess;`.
#pragma once
#include "scene/common/SceneMemory.h"

template <class T>
class SceneSingleton {
public:
    // The object, made on first use; null when there was no memory for it
    // (the next call tries again).
    static T* Instance() {
        if (!instance_) instance_ = SceneNew<T>();
        return instance_;
    }
    static void DestroyInstance() { SceneDelete(instance_); }
    // The object if it exists (never makes it).
    static T* Current() { return instance_; }

protected:
    SceneSingleton() = default;
    ~SceneSingleton() = default;

private:
    static T* instance_;
};

template <class T>
T* SceneSingleton<T>::instance_ = nullptr;
