// A weapon or prop of the battle (16 per battle): held, swung, thrown,
// kicked, worn out and broken.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/fighter/AttackData.h"

class Fighter;
class Figure;
class CrowdMember;

class BattleWeapon {
public:
    static constexpr int kTypeCount = 28;  // type 0 none, 1..27
    static constexpr int kKindCount = 7;   // kind 0 none, 1..6
    static constexpr int kStruck = 3;      // fighters one throw strikes at most
    // A throw bounces off a wall within 75 degrees of its heading.
    static constexpr float kWallBounceDot = 0.25881904f;
    static constexpr int kHandNode = 9;  // the holder's body node a weapon follows

    // State word bits.
    static constexpr uint32_t kInUse = 0x1;
    static constexpr uint32_t kHeld = 0x2;
    static constexpr uint32_t kClaimed = 0x4;
    static constexpr uint32_t kHeldByBystander = 0x8;
    static constexpr uint32_t kLying = 0x10;
    static constexpr uint32_t kLaid = 0x20;
    static constexpr uint32_t kKicked = 0x40;
    static constexpr uint32_t kPausedRunA = 0x80;
    static constexpr uint32_t kPausedRunB = 0x100;
    static constexpr uint32_t kMotionStarted = 0x200;
    static constexpr uint32_t kMotionEnded = 0x400;
    static constexpr uint32_t kHidden = 0x800;
    static constexpr uint32_t kDropped = 0x10000;
    static constexpr uint32_t kKnocked = 0x20000;
    static constexpr uint32_t kThrown = 0x40000;
    static constexpr uint32_t kPieceFalling = 0x80000;
    static constexpr uint32_t kReleased = 0xF0000;
    static constexpr uint32_t kBystanderThrow = 0x100000;
    static constexpr uint32_t kThrowStruck = 0x1000000;
    static constexpr uint32_t kBroken = 0x2000000;

    BattleWeapon();
    ~BattleWeapon();
    // A weapon type outside 1..27 (start records, stage layouts and group
    // props are outside input) is no weapon: type 0.
    void Init(int weaponType);
    void ResetFlags(bool inUse) { state = inUse ? kInUse : 0u; }
    // The host model of the type, bound once at set-up (null: none loaded).
    void SetModel(Figure* figure);
    void ReleaseModel();

    // Row words of the type table.
    int GetKind() const;
    int GetDamageBonus() const;
    int GetKindCount() const;
    float GetAlpha() const { return alpha; }
    static uint32_t ModelKey(int type);

    bool IsInUse() const { return (state & kInUse) != 0; }
    bool IsHeld() const { return (state & kHeld) != 0; }
    bool IsClaimed() const { return (state & kClaimed) != 0; }
    bool IsHeldByBystander() const { return (state & kHeldByBystander) != 0; }
    // Lying, or laid down by the stage.
    bool IsLoose() const { return (state & (kLying | kLaid)) != 0; }
    bool IsReleased() const { return (state & kReleased) != 0; }
    bool IsBroken() const { return (state & kBroken) != 0; }
    bool IsPausedRunA() const { return (state & kPausedRunA) != 0; }
    bool IsPausedRunB() const { return (state & kPausedRunB) != 0; }
    // Its type neither pushes fighters nor is kicked by them.
    bool IsFixed() const;
    bool IsThrowPickA() const;
    bool IsThrowPickB() const;
    // The one weapon that lasts a single blow: the type-11 weapon of an ad hoc
    // battle of mode 2 (its durability set to 1 by Init).
    bool IsAdhocShortLived() const;

    // Belongs to a breakable stage group until the group breaks.
    void Claim() { state |= kClaimed; }
    void Hold(Fighter* holder);
    void HoldByBystander(const CrowdMember* who);
    // How far the playing motion's root has carried the weapon from its base.
    Vector3 RootTravel() const;
    // how: 0 drop, 1 knocked away, 2 thrown, 3 and 4 broken pieces.
    void Release(int how, float speed);
    void PlayMotion(int n, float speed);
    // One wear step; true when the weapon broke.
    bool Wear(bool hit, bool breakNow);
    void Break(bool silent);
    void PlaceAtRest(const Vector3& at, const Vector3& rot);
    void PlaceOnItem(const Vector3& at, const Vector3& rot);
    void Land();
    void SetAlpha(float a);
    void PlayImpactSound(int cue);
    void MoveBy(const Vector3& by);
    float GetHighestCorner() const;
    // What is left of its durability, 0..1 (1 for an unbreakable weapon).
    float GetDurabilityRatio() const;
    float GetLowestCorner() const;
    // Into the fighter's hands from a throw: action 67.
    void CatchFlying(Fighter* fighter);

    // The manager's per-frame steps.
    void Step(float dt);
    void SeparateFromWeapons(const BattleWeapon& other, float dt);
    // Fighters push a loose weapon out of their footprints, or kick a lying
    // one inside their motion's kick window.
    void KickCheck();
    // Pushes a released or lying weapon out of the stage's walls.
    void CollideStage(float dt);
    void UpdateAnchor(float dt);
    void Animate(float dt);
    void Draw(float dt);

    // One throw sweep against a fighter (hit point out); no sub-steps when
    // dt is below 0.5.
    bool SweepHits(const Fighter* fighter, float dt, Vector3* hit) const;
    // 2: caught, 1: the weapon bounces off.
    int ApplyThrowHit(Fighter* fighter, const Vector3& hit);
    // Whether the current throw already struck the fighter.
    bool WasStruck(const Fighter* fighter) const;

    Figure* model;
    int32_t type;
    uint32_t state;
    Fighter* holder;
    Fighter* lastHolder;
    Fighter* kicker;
    const CrowdMember* bystander;  // the bystander holding it
    const CrowdMember* lastBystander;
    int32_t durability;
    int32_t fullDurability;  // at Init
    uint32_t motionKey;
    // The playing motion's root movement: forward along the weapon's yaw,
    // rootStep a motion frame for its first rootFrames frames.
    float rootStep;
    int32_t rootFrames;
    float motionTime, motionLength, motionRate, motionSpeed;
    AttackData attack;
    Vector3 position;  // the centre: average of the eight world corners
    Vector3 anchor;
    Vector3 localCorners[8];
    Vector3 corners[8];
    Vector3 cornersBefore[8];
    Vector3 base;
    float height;
    Vector3 rotation;  // degrees
    float radius;      // footprint on the ground
    float alpha;
    Fighter* struck[kStruck];
    Vector3 hitPoint;

private:
    void StartMotion(uint32_t key);
    void UpdateFlight(float dt);
    void UpdateThrowHits(float dt);
    void AdvanceMotion(float dt);
    void UpdatePlacement();
    void SettleRoot();
    bool HasRootNode() const;
    void UpdateRadius();
    void BounceOff(Fighter* struckFighter = nullptr);
    bool IsMotionTimeIn(float a, float b, float dt) const;
    static bool KickWindowOpen(const Fighter* f);
    float TargetHeight() const;
};
