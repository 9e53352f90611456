// A fighter's footprint and push-out state. Least form: it pushes nothing
// and keeps no contacts yet; resets and step flags are only bookkeeping.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

class FighterPush {
public:
    void SetUp(Fighter* f) {
        fighter = f;
        stepFlags = 0;
        offset = Vector3{0, 0, 0};
    }
    void Reset(bool forced) { (void)forced; }
    void ClearStepFlags() { stepFlags = 0; }
    // The footprint follows the body's moves.
    void MoveBy(const Vector3& by) {
        offset.x += by.x;
        offset.y += by.y;
        offset.z += by.z;
    }

    Fighter* fighter = nullptr;
    uint32_t stepFlags = 0;
    Vector3 offset{0, 0, 0};
};
