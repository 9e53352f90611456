// A fighter's ground footprint and push-out state: the current action says
// every step how the fighter takes part (mode, rate, a carried partner,
// shoved or firm, whether its attack shoves), and the fighter loop then runs
// the attack shoves and the pushes apart of all fighters in slot order.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/BattleMath.h"

class Fighter;
class BattleWeapon;

class FighterPush {
public:
    // Push modes.
    static constexpr int kModeApart = 1;        // push apart
    static constexpr int kModeAwayTarget = 2;   // along the facing when the other is the target
    static constexpr int kModeAlongFacing = 4;  // always along the facing
    static constexpr int kModeFixedAngle = 8;   // along the fixed angle
    // Step flags (cleared before every action update).
    static constexpr int kStepAttackShove = 1;
    static constexpr int kStepPushable = 2;
    static constexpr int kStepFirm = 4;

    void SetUp(Fighter* f);
    // Rebuilds the footprint from the body (a circle of the body radius, or
    // fitted to the feet while the fighter is held).
    void Reset(bool force);
    void MoveBy(const Vector3& by);

    void Enable(int mode, float rate);
    void EnableWithPartner(int mode, float rate);
    void EnableCarry(Fighter* carried, int carriedAction, float rate);
    void EnableForAttack();
    void Disable();
    void SetAttackPush() { stepFlags |= kStepAttackShove; }
    void SetPushable() { stepFlags |= kStepPushable; }
    void SetFirm() { stepFlags |= kStepFirm; }
    void ClearStepFlags() { stepFlags = 0; }
    void ClearContactBytes();
    void AgeContacts();
    uint32_t GetContactHistory(const Fighter* other) const;
    void MarkContact(const Fighter* other);

    // The fighter loop's passes.
    void AttackShove(float dt);
    void PushApart(float dt);
    void PushOutOfProps(float dt);

    float BodyRadius() const;
    Vector3 Centre() const { return Vector3{footprint.centre[0], footprint.centre[1], footprint.centre[2]}; }

    Fighter* fighter = nullptr;
    Ellipse footprint{};
    uint8_t enabled = 0;
    float rate = 0.0f;
    int mode = 0;
    float fixedAngle = 0.0f;
    Fighter* partner = nullptr;
    int32_t partnerAction = 0;
    Fighter* contactFighter = nullptr;
    // The ground move the last push apart gave this fighter (zero without a
    // contact); a body flung into another hands it to the struck one.
    Vector3 pushVector{0, 0, 0};
    BattleWeapon* contactProp = nullptr;
    uint32_t stepFlags = 0;
    uint32_t contactHistory[4] = {};
    uint8_t pushed[4] = {};

private:
    void FitToFeet();
    void ApplyRootOffset();
    Fighter* GetShoveTarget() const;
    // Moves the body by `by` and the carried partner with it while it is in
    // its action and the motion has not passed the record's frameF.
    void MoveWithPartner(const Vector3& by);
};
