// The attack state a striking or grabbing action carries for its fighter:
// which hit entry of the motion is current, the sweep of the attacking body
// points against the other fighters, and what a contact becomes (a clean
// hit, a guarded hit, a counter catch, a clash or a grab); with the combo
// bookkeeping and the damage every strike deals.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/fighter/AttackData.h"
#include "scene/battle/fighter/FighterBody.h"

class Fighter;

// Attack kind bits (kindFlags).
enum AttackKind : uint32_t {
    kAttackGrab = 0x1,
    kAttackPunch = 0x2,
    kAttackKick = 0x4,
    kAttackWeak = 0x8,
    kAttackStrong = 0x10,
    kAttackCharge = 0x20,
    kAttackAimHigh = 0x40,
    kAttackAimLow = 0x80,
    kAttackDown = 0x100,
    kAttackDash = 0x200,
    kAttackDashDown = 0x400,
    kAttackStep = 0x800,
    kAttackVanish = 0x1000,
    kAttackVanishFull = 0x2000,
    kAttackGetup = 0x4000,
    kAttackBossRush = 0x10000,
    kAttackDodgeStep = 0x20000,
    kAttackWeaponWeak = 0x40000,
    kAttackWeaponStrong = 0x80000,
    kAttackWeaponDash = 0x100000,
    kAttackWeaponDown = 0x200000,
    kAttackBossStyle1 = 0x800000,
    kAttackBossStyle2 = 0x1000000,
    kAttackBossStyle3 = 0x2000000,
    kAttackFinishing = 0x4000000,
    kAttackChargeUsed = 0x10000000,
    kAttackStrongUsed = 0x20000000,
    kAttackChecksOff = 0x40000000,
};
constexpr uint32_t kAttackDownKinds = kAttackDown | kAttackDashDown | kAttackWeaponDown;             // 0x200400
constexpr uint32_t kAttackSwingKinds = kAttackWeaponWeak | kAttackWeaponStrong | kAttackWeaponDash;  // 0x1C0000
constexpr uint32_t kAttackWeaponKinds = kAttackSwingKinds | kAttackWeaponDown;                       // 0x3C0000
constexpr uint32_t kAttackClankKinds = 0x7C0000;  // weapon swings as the clank and the damage count them
constexpr uint32_t kAttackComboKept = kAttackChargeUsed | kAttackStrongUsed;

// Hit state bits (hitFlags).
enum AttackHitFlag : uint32_t {
    kHitEntry = 0x1,
    kHitActive = 0x2,
    kHitTouched = 0x4,
    kHitConnected = 0x8,
    kHitOpponent = 0x20,
    kHitConnectTaken = 0x40,
    kHitGuarded = 0x80,
    kHitCatchTried = 0x100,
    kHitCatchEscaped = 0x200,
    kHitLimbStops = 0x400,
    kHitAllConnected = 0x800,
    kHitWeaponBroke = 0x4000,
    kHitFrontHalf = 0x8000,
    kHitBackHalf = 0x10000,
    kHitStraightFront = 0x20000,
    kHitSideA = 0x40000,
    kHitStraightBehind = 0x80000,
    kHitSideB = 0x100000,
    kHitPinned = 0x4000000,
    kHitMarked = 0x20000000,
};

class ActionAttack {
public:
    static constexpr int kVictims = 3;
    static constexpr int kSubSteps = 4;
    static constexpr uint32_t kAttackButtons = 0x9000;
    static constexpr uint32_t kPunchButton = 0x8000;
    static constexpr uint32_t kLowButton = 0x40;

    void SetOwner(Fighter* f) { owner = f; }
    void Begin();
    void NextCombo();
    // The combo row of strike `count` for `buttons` (adds its kind bits), or -1.
    int ChooseComboMotion(uint32_t buttons, int count, uint32_t* kinds) const;
    static int GetBlendFlags(int count) { return count == 0 ? 7 : 3; }
    void SkipIn();
    float GetMotionSpeed() const;
    void TrackTarget(float rate);
    void ApplyWhiffSlowdown();
    // The hit check of one update; true when a contact changed the owner's
    // action or pairing.
    bool Update();
    bool TakeConnectEvent();
    bool CheckComboInput(int limit);
    // 1 a command strike started, 2 a command seen but refused, else 0.
    int CheckCommandInput();
    bool CheckRepeat();

    // Sets the direction bits of a strike along `yaw` on the victim; returns
    // the angle between it and the victim's body yaw.
    static float SetHitDirection(Fighter* victim, uint32_t* hitFlags, float yaw);
    // The weapon sweep of a victim: the hit box corners now and one step
    // before, cut into whole(frame step x 2) sub-steps (none below 0.5).
    bool SweepWeapon(Fighter* victim, const Vector3* cornersNow, const Vector3* cornersBefore, float frameStep);

    Fighter* owner = nullptr;
    uint32_t kindFlags = 0;
    uint32_t hitFlags = 0;
    uint32_t grabFlags = 0;
    uint32_t buttons = 0;
    uint32_t comboButtonState = 0;
    uint32_t comboButtons = 0;
    uint32_t commandState = 0;
    uint32_t commandButtons = 0;
    int32_t comboCount = 0;
    int32_t hitChain = 0;
    float savedSpeed = 1.0f;
    int32_t entryIndex = 0;
    AttackHit entry = {};
    Fighter* victims[kVictims] = {};
    Vector3 previousPoints[FighterBody::kPointCount] = {};
    Vector3 hitPoint{0, 0, 0};
    bool whiffed = false;

private:
    void ClearComboFields();
    void ClearVictims();
    bool IsVictim(const Fighter* f) const;
    int SelectCandidates(Fighter** out) const;
    bool Touches(Fighter* victim);
    bool SweepPoints(Fighter* victim);
    bool StrikeHit(Fighter* victim);
    bool GrabHit(Fighter* victim);
    // The victim's target links follow the attacker unless its grab guard holds.
    void SetTargetLinks(Fighter* victim);
    // Grab meets grab: whether the two fighters may start the grapple struggle.
    bool CanStartStruggle(const Fighter* victim) const;
    bool GuardHolds(Fighter* victim);
    void GuardedHit(Fighter* victim);
    bool TryCounterCatch(Fighter* victim);
    // Super armour: the victim keeps its action against this attack.
    bool KeepsAction(Fighter* victim) const;
    bool ClashPossible(Fighter* victim) const;
    void StorePoints();
    float StrikeYaw() const;
    int PlayerEventFlag() const;
    void WeaponClank() const;
    // The holder's weapon wears from a blow on `struck`; a broken one leaves
    // the holder's hands.
    void WearWeapon(Fighter* holder, Fighter* struck);
    // A locked change of the owner to strike `id` that keeps this state.
    void ChainTo(int id, uint32_t kinds, uint32_t newButtons);
};

// The attacking body points of hit part `part`, ended by -1 (null for parts without points).
const int* GetAttackPointList(int part);
int GetAttackMainPoint(int part);
void GetAttackPointPosition(Vector3* out, Fighter* f, int part);
void ApplyDamage(Fighter* attacker, Fighter* victim, const AttackHit* entry, uint32_t kindFlags, float scale);
float ClampDamageScale(float scale);
float GetBattleDamageBonus(Fighter* f);
// b ^ (charge / full charge) of the attacker's vanish strike.
float GetVanishChargeFactor(Fighter* attacker);
void PlayHitFeedback(Fighter* victim, int kind);
