// A fighter's seven ability bonus levels and the factors the battle
// parameter table gives for them (level 1 to 50).
#pragma once
#include <cstdint>

class Fighter;

enum FighterAbility : int {
    kAbilityPunch = 0,
    kAbilityKick = 1,
    kAbilityGrapple = 2,
    kAbilityStamina = 3,
    kAbilityHeat = 4,
    kAbilityDefence = 5,
    kAbilityHealth = 6,
};

class FighterAbilities {
public:
    static constexpr int kCount = 7;
    static constexpr int kMaxLevel = 50;

    void SetUp(Fighter* f);
    // raw: the bonus level; otherwise the style's base level plus the bonus,
    // at least 1. An index outside 0..6 has no level (0 raw, else 1).
    int GetLevel(int index, bool raw) const;

    float PunchPower() const;
    float PunchSpeed() const;
    float KickPower() const;
    float KickSpeed() const;
    float GrapplePower() const;
    float StaminaLoss() const;
    float StaminaRefill() const;
    float HeatGain() const;
    float HeatReward() const;
    float HeatPower() const;
    // Divided by 1.25 for the player in battle 20163.
    float Defence() const;

    Fighter* fighter = nullptr;
    int32_t bonus[kCount] = {};

private:
    // low + (high - low) / 49 x (level - 1), the level limited to 1..50; low
    // and high are the table's floats at `offset` and offset + 4.
    float Factor(int index, uint32_t offset) const;
};
