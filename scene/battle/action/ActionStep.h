// A quick step aside or back.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionStep : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    // Written by the command input before it changes to this action.
    uint32_t stickBits = 0;  // directions in 0xF0
    float stickAngle = 0.0f;
};
