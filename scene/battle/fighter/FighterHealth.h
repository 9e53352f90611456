// A fighter's health gauge: its start values and every change, with the KO
// flag at 0 and the announcer's half and low-health events. The difficulty
// factor, the health-for-level table, the special start conditions and the
// boss script's notice of a loss are not applied yet.
#pragma once
#include <cstdint>

class Fighter;

class FighterHealth {
public:
    void SetUp(Fighter* f);
    // The only way health changes; a silent change raises no event.
    float Add(bool silent, float delta);
    void AddShare(float share) { Add(false, maximum * share); }
    // 0..3: the whole part of (1 - ratio) x 4.
    int GetWearStage() const;

    Fighter* fighter = nullptr;
    float current = 0.0f;
    float maximum = 0.0f;
    float ratio = 1.0f;  // current / maximum
    uint8_t hitByOpponent = 0;
};
