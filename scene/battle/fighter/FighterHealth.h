// A fighter's health gauge: its start values (the enemy side's scaled by the
// difficulty) and every change, with the KO flag at 0, the boss script told
// of each loss and the announcer's half and low-health events. A start
// record without health gives the host's health for the fighter's health
// level.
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
