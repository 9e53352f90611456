// The game parameter pack seen from tests.
#pragma once
#include <cstdint>
#include <vector>

namespace ParamTableControl {
// The disc file of the game parameters, for the reports that name it.
constexpr const char* kPackFile = "res/param.pack";
// The pack GameParameters reads from instead of the disc's res/param.pack.
void SetPack(const std::vector<uint8_t>& pack);
// Whether the pack has been read (from the disc or SetPack) since the reset.
bool PackLoaded();
// Reads the disc's pack now, as the engine does at boot with its texts, so
// that no scene frame pays for the read (without it, the first use reads it).
void ReadDiscPack();
}  // namespace ParamTableControl
