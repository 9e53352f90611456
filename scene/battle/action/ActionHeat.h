// Heat actions and the two-platoon attack.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionHeat : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
