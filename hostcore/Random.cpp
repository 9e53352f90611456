#include "host/Random.h"

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/RandomControl.h"

RandomSource BattleRandomSource = {1};

void RandomSource_Seed(RandomSource* source, int seed) {
    HOST_CALL(seed);
    source->state = uint32_t(seed);
}

int RandomSource_Next(RandomSource* source) {
    // The classic linear congruential generator: the same on every machine.
    source->state = source->state * 1103515245u + 12345u;
    return int((source->state >> 1) & 0x7FFFFFFF);
}

void RandomGenerator::Seed(uint64_t seed) {
    HOST_CALL((unsigned long long)seed);
    state_ = seed;
}

uint32_t RandomGenerator::Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(state_ >> 33);
}

uint32_t RandomGenerator::Next(uint32_t n) {
    const uint32_t draw = n ? Next() % n : 0;
    return HOST_RETURN(draw, n);
}

uint32_t RandomGenerator::Raw() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return HOST_RETURN(uint32_t(state_ >> 32));
}

int RandomGenerator::RandomBool() { return HOST_RETURN(int(Raw() >> 31)); }

RandomGenerator* GetRandom() { return GetRandomGenerator(); }

namespace Random {
uint32_t Next(uint32_t n) { return GetRandomGenerator()->Next(n); }
uint32_t Raw() { return GetRandomGenerator()->Raw(); }
uint32_t RawMax() { return 0xFFFFFFFFu; }
}  // namespace Random

void ShuffleBytes(uint8_t* bytes, int count) {
    HOST_CALL(count);
    for (int i = count - 1; bytes && i > 0; --i) {
        const int j = int(Random::Next(uint32_t(i + 1)));
        const uint8_t t = bytes[i];
        bytes[i] = bytes[j];
        bytes[j] = t;
    }
}

namespace {
RandomGenerator g_generator;  // constant-initialised: no guard on each draw
}  // namespace

RandomGenerator* GetRandomGenerator() { return &g_generator; }

namespace {
uint32_t g_cRandomState = 1;
uint32_t g_cRandomMix = 0;  // the runner's seed, 0 without one
}  // namespace

void CRandom_Seed(uint32_t seed) {
    HOST_CALL(seed);
    g_cRandomState = seed ^ g_cRandomMix;
}

int CRandom_Next() {
    g_cRandomState = g_cRandomState * 1103515245u + 12345u;
    return int((g_cRandomState >> 16) & 0x7FFF);
}

namespace RandomControl {
void Seed(uint32_t seed) {
    // Spread the seed over each source's whole state, so that neighbouring
    // seeds do not start neighbouring sequences.
    uint64_t mixed = (uint64_t(seed) + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    mixed ^= mixed >> 31;
    mixed *= 0x94D049BB133111EBull;
    mixed ^= mixed >> 29;
    GetRandomGenerator()->Seed(mixed);
    g_cRandomMix = uint32_t(mixed);
    g_cRandomState = 1u ^ g_cRandomMix;
    BattleRandomSource.state = uint32_t(mixed >> 32);
    // The battle locks its random source on the system tick at its start.
    FrameClockControl::SetSystemTick((mixed & 0xFFFFFFu) * 1000u);
    // Scenes that seed their own generators from the calendar (the mahjong
    // deal, the gallery's targets, the floor staff's orders) read it moved by
    // the seed too: seed N starts N - 1 hours after the default start.
    FrameClockControl::SetCalendarTime(FrameClockControl::kDefaultCalendarTime + (int64_t(seed) - 1) * 3600);
}
}  // namespace RandomControl

namespace {
void ResetRandom() {
    BattleRandomSource = RandomSource{1};
    *GetRandomGenerator() = RandomGenerator();
    g_cRandomState = 1;
    g_cRandomMix = 0;
}
StandIn::Module g_randomModule("Random", &ResetRandom);
}  // namespace

// Recorded with its draw, which a test may fix. RandomInt(0) is the raw draw
// (31 bits), which callers test for parity; a bound below 0 gives 0.
int RandomInt(int n) {
    const int draw = n < 0 ? 0 : n == 0 ? int(g_generator.Next() & 0x7FFFFFFFu) : int(g_generator.Next() % uint32_t(n));
    return HOST_RETURN(draw, n);
}
