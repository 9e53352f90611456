// Leaning against a wall.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionLean : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;

    uint8_t backToWall = 1;  // turned with its back to the wall
};
