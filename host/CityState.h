// hostcore's city state record (CityStatePtr): what the battle reads of the
// town (the player's costume) and the town's preparation for a return after a
// lost street fight. Offsets are the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

namespace CityState {
constexpr size_t kCostume = 16;        // word
constexpr size_t kReturnPending = 20;  // byte: set by PrepareReturn

int GetCostume(GameRecord* city);
// The town gets ready to be entered again after a lost battle.
void PrepareReturn(GameRecord* city);
}  // namespace CityState
