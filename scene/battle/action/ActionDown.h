// Lying on the ground, and the fade out of a beaten fighter.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionDown : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
