// Everything after a grab, always as a pair (attacker odd id, victim the
// next even one): the hold with its choices (41/42), the hold strike
// (43/44), the dash-grab slam (45/46), the throw (47/48) and the wall
// attack (49/50).
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/battle/action/FighterActionBase.h"
#include "scene/battle/fighter/AttackData.h"

class ActionGrappleWaza : public FighterActionBase {
public:
    static constexpr float kEscapeTicks = 300.0f;  // a hold lasts at most this long
    static constexpr float kGrabInTicks = 16.0f;
    static constexpr float kAimReach = 35.0f;
    static constexpr float kAimOthers = 30.0f;
    static constexpr float kAimCone = 30.0f;

    // Grab bits.
    enum : uint32_t {
        kGrabPlain = 0x1,
        kGrabDash = 0x2,
        kGrabFront = 0x100,
        kGrabBehind = 0x200,
        kGrabHelpless = 0x400,
        kGrabWall = 0x800,
        kGrabNoAlign = 0x1000,
        kGrabEscaped = 0x10000,
        kGrabInDone = 0x20000,
        kGrabTurning = 0x40000,
    };
    // Option bits.
    enum : uint32_t {
        kLetGo = 0x1,
        kTurning = 0x2,
        kReady = 0x4,
        kResisted = 0x8,
        kAligned = 0x10,
        kEscapeDrawn = 0x20,
    };

    void Update(float step) override;
    const char* GetName() override;
    void Start() override {
        FighterActionBase::Start();
        caughtHold = false;
    }
    void SetOwner(Fighter* f);
    // The grab bits and the latched input a hold starts with.
    void SetGrabInfo(uint32_t flags, uint32_t latched) {
        grabFlags = flags;
        input = latched;
    }
    bool IsHolding() const;
    bool IsTurningAround() const;
    bool IsWallGrab() const { return (grabFlags & kGrabWall) != 0; }
    // The yaw a throw goes along: a teammate, a bystander ready to hold or a
    // breakable face within the cone about the stick yaw, else the stick yaw.
    float AimThrow(float stickYaw) const;

    uint32_t grabFlags = 0;
    uint32_t input = 0;
    int32_t pairIndex = 0;
    float alignTimer = 0.0f;
    float escapeMeter = 0.0f;
    int32_t strikeRow = 0;
    AttackHit entry{};
    bool letGoRunning = false;
    bool caughtHold = false;
    bool cameraFollow = false;
    Fighter* partner = nullptr;
    int32_t partnerAction = 0;
    float throwYaw = 0.0f;
    int32_t throwDirection = 0;
    float throwTurnYaw = 0.0f;
    int32_t slamCount = 0, wallAttackCount = 0, escapeCount = 0, holdStrikeCount = 0, turnCount = 0;
    int32_t wallKnockouts = 0, holdStrikeKnockouts = 0, caughtHoldKnockouts = 0;
    uint32_t wallKeys[3] = {};

    // The point and yaw the hold keeps (written by the pair alignment).
    Vector3 holdPoint{0, 0, 0};
    float holdYaw = 0.0f;

private:
    void UpdateHold(float tick);
    void UpdateHeld(float tick);
    void UpdateHoldStrike();
    void UpdateHeldStrike();
    void UpdateSlam();
    void UpdateSlammed(float tick);
    void UpdateThrow(float tick);
    void UpdateThrown();
    void UpdateWallAttack();
    void UpdateWallAttacked();
    void Latch();
    void SteerCamera();
    bool Resists(uint32_t button) const;
    bool EscapeStep(float tick);
    void Choose();
    void PlacePartnerInFront(float yawOffset) const;
    void EndThrowCamera() const;
    ActionGrappleWaza* PartnerWaza() const;
    void CopyFirstEntry();
};
