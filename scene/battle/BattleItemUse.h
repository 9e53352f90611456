// Battle items: the items the player uses from the game menu during the
// fight, kept as pending gains, buffs and region reductions, and the factors
// the damage, stamina and heat code read from them and from the request's
// fighter records (equipment bonuses).
#pragma once
#include <cstdint>

class Fighter;

class BattleItemUse {
public:
    static constexpr int kBuffCount = 6;
    enum Buff { kStrikeA = 0, kStrikeB, kThrow, kHeatAction, kStaminaGuard, kGuard };
    static constexpr int kRegions = 4;
    static constexpr int kBuffFull = 50;

    BattleItemUse() { Clear(); }
    void Register();
    void Unregister();
    void Clear();
    // The heat of the items used in the menu, once it has closed.
    void ApplyPending();
    // Slots below 4, and -1 (the player's fighter), are taken.
    void SetFighter(int slot);
    Fighter* GetFighter() const;
    // Region 0..3 (body region 1..4; another value region 1) healed by
    // `percent`, then every pending region healing applied at once.
    void HealRegion(int region, int percent);

    // The host's questions: 0 usable, 1..3 the refusals; and the use (returns 1).
    int CanUse(int itemId) const;
    int Use(int itemId);

    float GetStrikeFactorA() const { return 1.0f + Buff(kStrikeA) / 100.0f; }
    float GetStrikeFactorB() const { return 1.0f + Buff(kStrikeB) / 100.0f; }
    float GetThrowFactor() const { return 1.0f + Buff(kThrow) / 100.0f; }
    float GetHeatActionFactor() const { return 1.0f + Buff(kHeatAction) / 100.0f; }
    float GetStaminaFactor() const { return 1.0f - Buff(kStaminaGuard) / 100.0f; }
    float GetDamageFactor() const { return 1.0f - Buff(kGuard) / 100.0f; }
    float GetRegionDamageFactor(int region) const;

    // Factors of the request's fighter record of the fighter's slot; neutral
    // for computer fighters.
    float GetHeatShare(const Fighter* f) const;
    float GetPunchFactor(const Fighter* f) const;
    float GetKickFactor(const Fighter* f) const;
    float GetFighterThrowFactor(const Fighter* f) const;
    float GetStaminaMaxFactor(const Fighter* f) const;
    float GetFighterHeatActionFactor(const Fighter* f) const;
    float GetFighterDamageFactor(const Fighter* f) const;
    float GetFighterRegionFactor(const Fighter* f, int region) const;

    // What the damage code multiplies by: the record's factor of the fighter
    // and, on the item fighter, the active items' buff.
    float StrikeFactor(const Fighter* attacker, bool punch) const;
    float ThrowFactor(const Fighter* attacker, bool heatAction) const;
    float DamageTakenFactor(const Fighter* victim) const;

    int32_t healthAdd, healthAddShare;
    int32_t heatAdd, heatAddShare;
    int32_t buffs[kBuffCount];
    int32_t regionHealValue[kRegions], regionHealShare[kRegions];
    int32_t regionReduction[kRegions];
    uint8_t used;
    int32_t fighter;  // -1 the player's fighter

private:
    float Buff(int which) const;
    bool HeatWouldBeFull(const Fighter* f) const;
    void ApplyRegionHealing();
    int Bonus(const Fighter* f, int index) const;
};
