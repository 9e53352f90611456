// The hit reactions: flinch, stagger, fall to a knee, knock-down, wall slams,
// blow-away and the held and boss variants, one object for twelve action ids.
// It is also the fighter's reaction record: the hitting side writes the
// blow into it, asks it for the reaction and changes the victim to it; and
// it keeps the knockout bookkeeping and the tallies the statistics read.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/FighterActionBase.h"
#include "scene/battle/fighter/AttackData.h"

// Hit bits the reaction choice adds to the record's hitFlags.
enum ReactionHitFlag : uint32_t {
    kHitWasStaggering = 0x200000,
    kHitWasKneeling = 0x400000,
    kHitWasLying = 0x800000,
    kHitWasDizzy = 0x1000000,
    kHitFlungInto = 0x2000000,
    kHitLightFlinch = 0x8000000,
    kHitHeavyStagger = 0x10000000,
};

class ActionOuch : public FighterActionBase {
public:
    // The reaction ids.
    enum : int {
        kOuch = 23,
        kStagger = 24,
        kThrowStagger = 25,
        kKneel = 26,
        kDown = 27,
        kWallDown = 28,
        kWallDizzy = 29,
        kWallThrough = 30,
        kDownK1 = 31,
        kVanish = 32,
        kPinionOuch = 88,
        kBossAttackOuch = 91,
    };
    // Judge kinds of a knockout.
    static constexpr int kJudgeDown = 0x100;
    static constexpr int kJudgeVanish = 0x200;
    static constexpr int kJudgeThrow = 0x400;

    void Bind(Fighter* f);
    void Update(float step) override;
    const char* GetName() override;
    void Start() override;

    // The reaction record as the hitting side writes it: the attack's kind
    // and hit bits and the hit entry that struck.
    void TakeHit(uint32_t kinds, uint32_t hits, const AttackHit& struck);
    // The reaction id for the blow in the record, or -1 to keep the action.
    int ChooseReaction(int* feedbackKind);
    int RollReactionLevel(int level);
    bool IsSpecialStagger() const { return (hitFlags & 0x200) != 0; }
    static bool ApplyGrappleHit(Fighter* attacker, Fighter* victim, const AttackHit* entry);
    bool TryWallHit(Fighter* f);
    static bool TryInjuryHandOver(Fighter* f, int slot);
    void TryFinishBlow(int judgeKind, int timeScaleKind);

    uint32_t kindFlags = 0;
    uint32_t hitFlags = 0;
    int32_t window[11] = {};   // the hit entry that struck; word 6 its mode
    float damageDealt = 0.0f;  // the hit's power
    Vector3 hitPoint{0, 0, 0};
    // The push-out move of the body flung into this fighter, as the knock
    // gave it (ground vector); only a knock-into blow writes it.
    Vector3 pushVector{0, 0, 0};
    uint8_t weaponThrown = 0;
    uint8_t fallBehindWall = 0;
    float fallSpeed = 0.0f;
    int32_t hitsTaken = 0;  // reactions chosen since this fighter last landed a blow or went down
    int32_t objectsBroken = 0;
    uint8_t brokeLastObject = 0;
    float wallYaw = 0.0f;
    Vector3 wallNormal{0, 0, 0};
    float wallNormalYaw = 0.0f;
    uint8_t wallFacing = 0;  // 1: back to the wall
    Vector3 wallPoint{0, 0, 0};
    Vector3 wallStandPoint{0, 0, 0};
    uint32_t wallFlags = 0;
    int32_t wallSlams800 = 0;
    int32_t wallSlams2000 = 0;
    uint8_t throwStaggerBack = 0;
    int32_t throwDirection = 0;  // 0 ahead, 1 right, 2 behind, 3 left of the thrower
    int32_t throwWallSlams = 0;
    int32_t vanishKnockouts = 0;
    int32_t throughWallKnockouts = 0;
    int32_t downKnockouts = 0;
    int32_t wallDownKnockouts800 = 0;

private:
    int Strength() const;
    int DirectionColumn() const;
    void Play(uint32_t key, bool lastStrength);
    bool EndHandOver();
    bool InjuryCheck();
    bool PastCancelFrame() const;
    void Spotlight();
    void VanishView(Fighter* attacker, bool front);
    bool SpentWallBehind(bool front) const;
    void DropWeapon();
    void CrowdReacts();
    // The dizzy chance after a reaction: a locked change to 35 when it passes.
    bool DizzyChance(int level);
    void KnockIntoReset(bool wide);
    void KnockInto();
    ActionOuch* AttackerRecord() const;
    void UpdateOuch();
    void UpdateStagger();
    void UpdateThrowStagger();
    void UpdateKneel();
    void UpdateDown();
    void UpdateWall();
    void UpdateWallThrough(float step);
    void UpdateDownK1();
    void UpdateVanish(float step);
    void UpdatePinionOuch();
    void UpdateBossAttackOuch();
    void PlaceHitPoint();
    // The frames of the motion in which a flung body can meet a wall.
    bool InWallWindow() const;
    bool CrashThroughAllowed() const;
    void WallSetUp();
    void ContactUpkeep(uint32_t mask);
    void Contact(uint32_t mask, float share);
    void PushAndContact(uint32_t mask, float rate, float share);
};
