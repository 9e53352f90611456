// A quick step aside or back that can dodge a strike and counter it.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/FighterActionBase.h"

class ActionStep : public FighterActionBase {
public:
    // The step strike it hands over to.
    static constexpr int kStepStrike = 15;

    void Update(float step) override;
    const char* GetName() override;
    // Turns the body about its root toward the target while the target is
    // within 45 degrees of the facing, by at most rate x the frame step.
    void SlideTurn(float rate);
    // The target's strike can be dodged and countered now.
    bool CanCounter() const;
    void ApplyCounter();

    // Written by the command input before it changes to this action.
    uint32_t stickBits = 0;  // directions in 0xF0
    float stickAngle = 0.0f;
    uint32_t latchedButtons = 0;
    float stepYaw = 0.0f;
    // Also the direction of the step strike it hands over to (the strike
    // reads it here).
    int32_t directionIndex = 0;
    Vector3 startPosition{0, 0, 0};
    uint8_t counterFlag = 0;
    int32_t counterCount = 0;

private:
    void HandOver();
};
