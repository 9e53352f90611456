// The boss battle's script: power levels, weak points and exhaustion of the
// boss in fighter slot 1, and the order bits its AI and actions share.
#pragma once
#include <cstdint>

class Fighter;

class BattleBossControl {
public:
    // Boss order bits.
    static constexpr uint32_t kOrderPowerUp = 0x1;
    static constexpr uint32_t kOrderPowerUp5 = 0x2;
    static constexpr uint32_t kOrderCharging = 0x4;
    static constexpr uint32_t kOrderPowerOut = 0x8;
    static constexpr uint32_t kOrderSpecial = 0x10;
    static constexpr uint32_t kOrderBossHit = 0x20;
    static constexpr uint32_t kOrderSpecialRuns = 0x1000;
    static constexpr uint32_t kOrdersAll = 0xFFFFF;     // EndPower
    static constexpr uint32_t kOrdersEffect = 0xFFFF0;  // EndPowerEffect

    BattleBossControl() { Start(); }
    void Start();
    void Update(float frameTime);

    // Queries: the neutral value when no boss is active.
    int GetLevel() const { return active ? level : 0; }
    int GetStyle() const { return active ? style : 0; }
    bool IsPowered() const { return active && level > 0; }
    bool IsExhausted() const { return active && exhausted; }
    bool IsSpecialPhase() const { return active && specialPhase; }
    bool CanUsePowerMove(const Fighter* f) const;
    float GetMoveSpeedScale() const;
    float GetStrikeSpeedScale() const { return GetMoveSpeedScale(); }
    float GetHitScale(const Fighter* attacker) const;
    float GetWeakPointScale(const Fighter* f, int region) const;
    float GetExhaustedScale() const { return IsExhausted() ? 0.8f : 1.0f; }
    bool IsArmedBoss31(const Fighter* f) const;
    bool IsBoss(const Fighter* f) const { return active && f && f == boss; }

    // Events.
    void SetLevel1(Fighter* f);
    void SetLevel5(Fighter* f);
    void StartPowerTimers();
    void AddDamage(Fighter* f, float delta);
    void AddWeakPointGain(Fighter* f, int region, float gain);
    void StartExhausted();
    void EndPower(Fighter* f, bool keepHeat);
    void EndPowerEffect(Fighter* f, bool showEffect);
    void StartSpecialPhase();
    void StartTimedFlag(float seconds);
    void Disarm() { armed = 0; }
    void ResetCountdown();
    void CountUp() { ++counter; }
    // The boss AI's orders (the walk turns them into boss actions). The plain
    // ones go through SetOrder; the runs also reset the boss's dash.
    void SetOrder(uint32_t bits) {
        if (active) orders |= bits;
    }
    void RequestSpecialPhase() { SetOrder(kOrderSpecial); }
    void MarkBossC00() { SetOrder(0xC00); }
    void MarkBossDown() { OrderRun(0x2000); }
    void SetOrder4000() { OrderRun(0x4000); }

    uint8_t active;
    int32_t bossId;
    Fighter* boss;
    float lastRatio;
    float chargeTimer, powerTimer;
    float powerDamage;
    float previousRatio;
    uint8_t staminaTriggered;
    float lowHealthTimer;
    int32_t lastRegionValue;
    int32_t level, lastLevel, style;
    uint8_t exhausted;
    float exhaustTimer;
    struct WeakPoint {
        uint8_t enabled;
        float accumulated;
    } weakPoints[5];
    uint8_t specialPhase;
    int32_t counter;
    uint8_t timedFlag;
    float timedFlagTimer;
    struct CounterGrab {
        uint8_t started;
        int32_t grabCount;
        uint8_t grabbed;
        float cooldown;
        float delay;
    } counterGrab;
    uint8_t armed;
    // The boss's order bits (kept here: only the boss has them).
    uint32_t orders;

private:
    void OrderRun(uint32_t bit);
    void SetLevel(int n);
    void PowerTriggers(float dt);
    bool HealthThresholdTest(float ratio);
    bool LowHealthTest(float ratio, float dt);
    void CounterGrabStep(float ratio, float dt);
    float Ratio() const;
};
