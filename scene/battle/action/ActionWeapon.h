// Dropping, picking up, throwing and catching a weapon.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionWeapon : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
    // A fighter may pick a weapon up while its hands are empty.
    static bool CanPickUp(const Fighter* f);
};
