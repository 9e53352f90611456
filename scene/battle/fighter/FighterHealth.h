// A fighter's health gauge. Least form: it takes its start values (the start
// record's health over the maximum) and never changes yet; the difficulty
// factor and the health-for-level table are not applied.
#pragma once
#include <cstdint>

class Fighter;

class FighterHealth {
public:
    void SetUp(Fighter* f);

    Fighter* fighter = nullptr;
    float current = 0.0f;
    float maximum = 0.0f;
    float ratio = 1.0f;  // current / maximum
    uint8_t hitByOpponent = 0;
};
