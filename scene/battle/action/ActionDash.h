// A run toward a direction: it speeds up for 12 ticks, runs while the step
// button is held and stamina lasts, then slows for 12 ticks back to the walk.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class BattleBossControl;
class ActionDash : public FighterActionBase {
public:
    // Dash bits.
    static constexpr int kStarting = 0x10;
    static constexpr int kRunning = 0x20;
    static constexpr int kStopping = 0x40;

    void Update(float step) override;
    const char* GetName() override;
    void ClearCounter() { runCount = 0; }
    // The world yaw to run toward: at the start the stored stick angle (or the
    // target); later the pad's stick, else the facing.
    float GetDashYaw(bool start) const;
    // The dash motion (by held weapon kind); *common: from the shared pack.
    uint32_t GetDashMotion(bool* common) const;
    // Moves the body along the dash yaw; the contact found (0: none).
    int Advance(float dt);
    bool TryClash();
    bool TryGrab();
    bool TryAttack();
    bool ShouldStop() const;
    // A run the boss control ordered (boss order bits 0x2000 or 0x4000).
    bool IsBossDash() const;
    // The boss has run its limit: 5 runs on a catching run or in style 2, else 3.
    bool IsBossRunDone() const;

    // Written by the command input before it changes to this action.
    uint32_t stickBits = 0;  // directions in 0xF0
    float stickAngle = 0.0f;
    float dashYaw = 0.0f;
    float timer = 0.0f;
    int32_t dashBits = 0;
    int32_t runCount = 0;
    int32_t bossVariant = 2;

    static constexpr uint32_t kBossRunOrders = 0x6000;
    static constexpr uint32_t kBossCatchOrder = 0x4000;
    static constexpr int kBossStumbleMotion = 218;
    static constexpr int kBossRunMotion = 219;
    static constexpr int kBossStopMotion = 220;

private:
    void TurnToward(float yaw, float maxDegrees);
    BattleBossControl* BossControl() const;
    float AngleToTarget() const;
    void BossRunStarts();
    void BossRun(float dt);
    void BossRunEnds();
    bool BossFinisherNear();
    bool DizzyTargetCaught();
    void PlayOwn(int n);
};
