// hostcore's random generators seen from the runner and tests: the one place
// where a run picks its luck.
#pragma once
#include <cstdint>

namespace RandomControl {
// Seeds every random source hostcore owns from `seed`: the general generator
// (GetRandom, the card games' RandomInt, the club's draws), the battle's
// random source, and the system tick the battle seeds itself from. The same
// seed gives the same draws; without a call the sources keep their fixed
// start state.
void Seed(uint32_t seed);
}  // namespace RandomControl
