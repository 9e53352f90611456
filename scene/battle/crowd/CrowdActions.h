// The bystanders' action state machine: a controller with one object of
// each crowd action (wait, cheer, weapon throw, pinion stance, holding a
// fighter, backing away), calling the current one once per frame and again
// in the same frame when it changed from within.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/BattleActionBase.h"

class CrowdMember;
class Fighter;
class BattleWeapon;

enum CrowdActionId {
    kCrowdWait = 0,
    kCrowdExcite = 1,
    kCrowdWeaponThrow = 2,
    kCrowdPinionPosture = 3,
    kCrowdPinion = 4,
    kCrowdRetreat = 5,
    kCrowdActionCount = 6,
};

// A hit reaction (24..27, 32, 44) whose catch counts for the attacker.
bool IsStaggerReaction(int actionId);

// The base of the six: the owning member.
class CrowdActionBase : public BattleActionBase {
public:
    explicit CrowdActionBase(CrowdMember* owner) : member(owner) {}
    CrowdMember* member;
};

// Waiting (and, in CrowdActionExcite, cheering) at the member's spot.
class CrowdActionWait : public CrowdActionBase {
public:
    explicit CrowdActionWait(CrowdMember* owner) : CrowdActionBase(owner) {}
    void Update(float dt) override;
    const char* GetName() override { return "CROWD_WAIT"; }

    float timer2 = 0.0f;
    int32_t reaction = -1;
};

class CrowdActionExcite : public CrowdActionWait {
public:
    static constexpr int kCheerStep = 100;
    explicit CrowdActionExcite(CrowdMember* owner) : CrowdActionWait(owner) {}
    void Update(float dt) override;
    const char* GetName() override { return "CROWD_EXCITE"; }
};

class CrowdActionWeaponThrow : public CrowdActionBase {
public:
    static constexpr float kReach = 35.0f;
    explicit CrowdActionWeaponThrow(CrowdMember* owner) : CrowdActionBase(owner) {}
    void Update(float dt) override;
    const char* GetName() override { return "CROWD_WEAPON_THROW"; }
    // The fighter the member would throw at, or null.
    Fighter* ChooseTarget() const;
    // A random weapon out of play that this member may throw, or null.
    BattleWeapon* ChooseWeapon() const;

    BattleWeapon* weapon = nullptr;
    float goalHeading = 0.0f;
};

class CrowdActionPinionPosture : public CrowdActionBase {
public:
    explicit CrowdActionPinionPosture(CrowdMember* owner) : CrowdActionBase(owner) {}
    void Update(float dt) override;
    const char* GetName() override { return "CROWD_PINION_POSTURE"; }
    // Grabs the first fighter within reach; whether one was grabbed.
    bool TryGrab();

    float timer = 0.0f;
    Fighter* target = nullptr;
    float goalHeading = 0.0f;
};

class CrowdActionPinion : public CrowdActionBase {
public:
    explicit CrowdActionPinion(CrowdMember* owner) : CrowdActionBase(owner) {}
    void Update(float dt) override;
    const char* GetName() override { return "CROWD_PINION"; }

    // The held fighter was hit (kind 0..2, column 0/1): the hit motion.
    void PlayHitReaction(int row, int column);
    void React(int row, int column) { PlayHitReaction(row, column); }
    // The held fighter's grab motion ended: hold again, looped.
    void Hold();
    void ResumeHold() { Hold(); }

    Fighter* held = nullptr;
    float timer = 0.0f;
    bool front = false;
    int32_t side = 0;  // 1 grabbed from behind
    bool brokenFree = false;
    Vector3 standPoint{0.0f, 0.0f, 0.0f};
    Vector3 holdPoint{0.0f, 0.0f, 0.0f};
};

class CrowdActionRetreat : public CrowdActionBase {
public:
    explicit CrowdActionRetreat(CrowdMember* owner) : CrowdActionBase(owner) {}
    void Update(float dt) override;
    const char* GetName() override { return "CROWD_RETREAT"; }
};

class BattleCrowdAction {
public:
    explicit BattleCrowdAction(CrowdMember* owner);
    virtual ~BattleCrowdAction();
    BattleCrowdAction(const BattleCrowdAction&) = delete;
    BattleCrowdAction& operator=(const BattleCrowdAction&) = delete;

    void Update(float dt);
    void ChangeAction(int id);
    // From within an update: the new action runs in the same frame.
    void ChangeActionNow(int id);
    CrowdActionBase* Action(int id) const;

    int32_t currentId;
    CrowdActionBase* actions[kCrowdActionCount];
    bool changed;
    CrowdActionBase* current;
};
