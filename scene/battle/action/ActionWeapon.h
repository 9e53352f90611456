// Dropping, picking up, throwing and catching a weapon.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionWeapon : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
};
