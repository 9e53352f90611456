// Leaning against a wall.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionLean : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
