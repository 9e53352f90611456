// The effect manager seen from tests: effects end when a test says so.
#pragma once
#include <cstdint>
#include <vector>

namespace EffectsControl {
// Marks the playing effects of `key` as played out; how many there were.
int End(uint32_t key);
// How many effects of `key` still play.
int Playing(uint32_t key);
// The keys the loaded packs hold (as an effect pack listing them would).
void SetKeys(const std::vector<uint32_t>& keys);
// How long an effect started from now plays, in seconds (2 after a reset;
// 0: until a test ends it).
void SetLife(float seconds);
}  // namespace EffectsControl
