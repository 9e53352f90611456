// Putting a weapon down, picking one up, throwing it and catching one thrown
// at the fighter.
#pragma once
#include "scene/battle/action/FighterActionBase.h"

class ActionWeapon : public FighterActionBase {
public:
    void Bind(Fighter* f) {
        FighterActionBase::Bind(f);
        pickYaw = 0.0f;
        guardLatch = caughtCount = throwHits = 0;
    }
    void Update(float step) override;
    const char* GetName() override;
    // A fighter may pick a weapon up while its hands are empty.
    static bool CanPickUp(const Fighter* f);
    bool WasGuardHeld() const { return guardLatch != 0; }
    void ClearGuardHeld() { guardLatch = 0; }

    float pickYaw = 0.0f;
    int32_t guardLatch = 0;
    int32_t caughtCount = 0;  // weapons of a non-teammate caught
    int32_t throwHits = 0;    // throws that struck a non-teammate (the weapon counts them)

private:
    // The drop and the throw: the weapon leaves the hands at the release frame.
    void LetGo(int how);
    uint32_t KindMotion(const uint32_t (&keys)[6]) const;
};
