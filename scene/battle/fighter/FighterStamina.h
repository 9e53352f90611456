// A fighter's stamina gauge. Least form: no drain or refill yet; the gauge
// stays full.
#pragma once
#include <cstdint>

class Fighter;

class FighterStamina {
public:
    void SetUp(Fighter* f) {
        fighter = f;
        ratio = 1.0f;
    }

    Fighter* fighter = nullptr;
    float ratio = 1.0f;
};
