// Leaving and re-entering the fight.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionReEntry : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
