// A fighter's move into place relative to a partner at the start of a hold,
// throw or other two-fighter exchange, spread over a number of steps.
#pragma once
#include <cstdint>

#include "host/Types.h"

class Fighter;

class FighterPairAlign {
public:
    static constexpr int kTypeCount = 32;

    void SetUp(Fighter* f);
    // Plans the move for layout `type`; returns the total turn in degrees.
    float Start(Fighter* partner, int type, float frameStep);
    // One step of the move (the partner's body moves too when given); true
    // once no step is left.
    bool Step(Fighter* partner);

    Fighter* fighter = nullptr;
    Vector3 stepOffset{0, 0, 0};
    float turnPerStep = 0.0f;
    int32_t stepsLeft = 0;
};
