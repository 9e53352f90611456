// The grab (6) and the dash grab (7): a reaching motion whose attack state
// looks for a victim; a grab contact pairs the two into a hold.
#pragma once
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/FighterActionBase.h"

class ActionGrapple : public FighterActionBase {
public:
    void Update(float step) override;
    const char* GetName() override;
    void Start() override {
        FighterActionBase::Start();
        bossGrab = false;
    }
    void SetOwner(Fighter* f) {
        Bind(f);
        attack.SetOwner(f);
    }
    // The grab met the armed boss 31: both sides bounce off.
    void BounceAttacker();
    void BounceVictim();
    // Boss 27 reaching with its special grab: a grab that meets it locks the
    // two into the struggle whatever else would stop it.
    bool IsBoss27Grab() const;

    ActionAttack attack;
    bool bossGrab = false;

private:
    void UpdateGrab();
    void UpdateDashGrab();
    void AttackPush();
};
