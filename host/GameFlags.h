// hostcore's game flags (GameFlagsPtr), one bit per key.
#pragma once
#include <cstdint>


// The game's flags by key: the stand-in keeps one bit per key (the key's
// low 17 bits index the 16 KB flag record; two keys may share a bit).
bool GameFlagTest(uint32_t key);
void GameFlagSet(uint32_t key);
void GameFlagClear(uint32_t key);
namespace GameFlags {
// A flag was set or cleared since the last call.
bool HasChanged();
}  // namespace GameFlags
