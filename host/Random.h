// hostcore's random generators: the battle's random source (one host global,
// seeded and drawn by the battle) and the game's general generator.
// Both are deterministic generators, so two machines seeded alike draw alike.
#pragma once
#include <cstdint>

struct RandomSource {
    uint32_t state;
};
extern RandomSource BattleRandomSource;

void RandomSource_Seed(RandomSource* source, int seed);
// The next raw value (31 bits used; the battle takes the low 16).
int RandomSource_Next(RandomSource* source);

class RandomGenerator {
public:
    void Seed(uint64_t seed);
    uint32_t Next();
    // 0..n-1 (0 for n 0): the draw the mini-games ask for.
    uint32_t Next(uint32_t n);
    // The full 32-bit draw (Next gives 31 bits).
    uint32_t Raw();
    // 0 or 1, even odds.
    int RandomBool();

private:
    uint64_t state_ = 0x853C49E6748FEA9Bull;
};
RandomGenerator* GetRandomGenerator();
// The general generator under the name the mini-games use.
RandomGenerator* GetRandom();

// 0..n-1, uniform, from the game's general generator; for n 0 the raw draw
// (0..2^31-1, unreduced); 0 when n < 0.
int RandomInt(int n);
