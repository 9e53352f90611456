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

// The general generator as the job games call it: Next(n) is 0..n-1 (0 for
// n 0), Raw the full 32-bit draw and RawMax its largest value, so that
// Raw() / RawMax() spans 0..1.
namespace Random {
uint32_t Next(uint32_t n);
uint32_t Raw();
uint32_t RawMax();
}  // namespace Random
// Shuffles `count` bytes in place with the general generator (recorded):
// from the last down, each byte changes place with one at or below it.
void ShuffleBytes(uint8_t* bytes, int count);
// The general generator under the name the mini-games use.
RandomGenerator* GetRandom();

// 0..n-1, uniform, from the game's general generator; for n 0 the raw draw
// (0..2^31-1, unreduced); 0 when n < 0.
int RandomInt(int n);

// The C library's generator (srand / rand) as the mini-games call it: the
// classic 15-bit linear congruential draw. The runner's --seed is mixed into
// every srand, so a game that seeds from the calendar clock still draws as
// the road chose.
void CRandom_Seed(uint32_t seed);
// 0..32767.
int CRandom_Next();
