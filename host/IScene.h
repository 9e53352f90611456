// The scene interface every overlay implements. hostcore constructs one scene
// object per overlay visit and drives it through these slots.
#pragma once
#include <cstddef>

#include "host/Memory.h"

class IScene {
public:
    // Scene objects live on hostcore's object heap.
    // noexcept: OperatorNew may return null, and then no constructor runs.
    static void* operator new(size_t bytes) noexcept { return OperatorNew(bytes); }
    static void operator delete(void* p) { OperatorDelete(p); }
    static void* operator new(size_t, void* at) noexcept { return at; }
    static void operator delete(void*, void*) {}

    virtual ~IScene() {}
    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    // Once per frame: update, then draw. The frame time comes from FrameClockPtr.
    virtual void Update() = 0;
    // A second per-frame hook; empty unless a scene needs it.
    virtual void BackgroundUpdate() {}
};

// Destroy a scene the way hostcore does: flags bit 0 frees the memory too.
inline void DestroyScene(IScene* scene, unsigned flags) {
    if (!scene) return;
    if (flags & 1)
        delete scene;
    else
        scene->~IScene();
}

// The destructor of objects that own nothing: frees p when bit 0 of flags is set.
void TrivialDestroy(void* p, unsigned flags);
