// One screen of the title: the state manager creates a state by id, calls
// Enter with the change's two arguments, Update and Draw every frame, and
// Leave right before it deletes the state.
#pragma once
#include <cstddef>

#include "host/Memory.h"

class ITitleState {
public:
    // States live on hostcore's object heap; a failed allocation gives null
    // and no constructor runs.
    static void* operator new(size_t bytes) noexcept { return OperatorNew(bytes); }
    static void operator delete(void* p) { OperatorDelete(p); }

    virtual ~ITitleState() {}
    virtual void Enter(int p1, int p2) = 0;
    virtual void Leave() = 0;
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
};
