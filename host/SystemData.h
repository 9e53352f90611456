// hostcore's system record (SystemDataPtr): the options the battle reads.
// Offsets are the stand-in's layout.
#pragma once
#include <cstddef>

#include "host/GameData.h"

namespace SystemData {
constexpr size_t kDifficulty = 0;  // word: the difficulty chosen in the options

int GetDifficulty(GameRecord* system);
}  // namespace SystemData
