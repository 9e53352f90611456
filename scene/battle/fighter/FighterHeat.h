// A fighter's heat gauge: the charge that enables heat actions, gained by
// hits, guards, catches and appeals, regenerated while the fighter walks,
// shown as an aura by level.
#pragma once
#include <cstdint>

class Fighter;

class FighterHeat {
public:
    // Gain kinds of AddForHit: 0 a strike landed, 1 a strike guarded, 2 a
    // strike caught, 3 the attacker's blow blocked, 4 the amount as given.
    static constexpr int kGainAsGiven = 4;

    void SetUp(Fighter* f);
    // 2 from the level 2 threshold, 1 from the level 1 threshold, else 0.
    int GetLevel() const;
    // Value to the threshold of level 0, 1 or 2 (other levels keep it), then Add(0).
    void SetLevel(int level);
    // Every change passes here; returns the value.
    float Add(float delta);
    // Returns the gain (the amount when the finisher runs, nothing changed).
    float AddForHit(float amount, int kind);
    // The appeal's gain, smaller the more appeals `count` the fighter made.
    void AddScaled(float amount, int count);
    // The per-frame regeneration (220 frames' worth with boost).
    void Upkeep(bool boost, float frameStep);
    void UpdateAura();

    Fighter* fighter = nullptr;
    float value = 0.0f;
    float maximum = 0.0f;
    int32_t shownLevel = 0;  // the level whose aura is on

private:
    // The fighter's heat gain ability x the health and damage factors.
    float GainFactor() const;
};
