// The neutral state: standing, walking, catching breath; commands are read here.
#pragma once
#include <cstdint>

#include "scene/battle/action/FighterActionBase.h"

class ActionWalk : public FighterActionBase {
public:
    // Walk bits.
    static constexpr int32_t kWalking = 0x1;
    static constexpr int32_t kStanding = 0x2;
    // The settle time jumps here once it passes 60 ticks of the finisher.
    static constexpr float kSettled = 6000.0f;

    void Start() override;
    void Update(float step) override;
    const char* GetName() override;

    // The walk direction of world yaw `yaw` against the facing: 0 ahead,
    // 1 and 3 the sides (3 when the yaw lies on the negative side), 2 behind.
    int GetDirectionIndex(float yaw) const;
    // Motion keys; *common tells the battle's shared pack from the fighter's.
    uint32_t GetStandMotion(bool* common) const;
    uint32_t GetWalkMotion(bool* common) const;
    uint32_t GetCatchBreathMotion() const;
    // 1 while the fighter is badly hurt (it stands and walks hurt), else 0.
    int GetHealthMood() const;
    bool IsStanding() const { return (walkBits & kStanding) != 0; }
    bool IsResting() const;
    bool IsBossResting() const;
    // A pending boss order turned into its boss action; whether one started.
    bool TryBossCommand();
    bool IsSettled() const { return settleTime >= kSettled; }
    // Walks along the stick or stands: motions, body, turn requests.
    void Move(float dt);

    // The held weapon's kind 1..6, 0 without a weapon.
    static int HeldWeaponKind(const Fighter* f);
    // The camera yaw a fighter's stick is read against.
    static float CameraYaw(const Fighter* f);

    float moveYaw = 0.0f;
    int32_t directionIndex = 0;
    int32_t walkBits = 0;
    float settleTime = 0.0f;  // counts while the finisher runs
    float exhaustedTimer = 0.0f;
    float idleTime = 0.0f;   // wraps at 300
    float standTime = 0.0f;  // capped at 6000

private:
    void RunSteps(float dt);
    void ClearPad();
    void ReleaseEffectsUnlessLastVictim();
    bool BossExhausted() const;
};
