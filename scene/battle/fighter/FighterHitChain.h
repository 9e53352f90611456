// Counts a fighter's chain of strikes that connected; the fourth calls the
// combo for its opponent.
#pragma once
#include <cstdint>

class Fighter;

class FighterHitChain {
public:
    static constexpr float kChainTicks = 120.0f;

    void SetUp(Fighter* f) {
        fighter = f;
        best = count = 0;
        time = 0.0f;
    }
    void Tick(float step);
    void Hit();
    void Close();

    Fighter* fighter = nullptr;
    int32_t best = 0;
    int32_t count = 0;
    float time = 0.0f;  // ticks since the last connecting strike
};
