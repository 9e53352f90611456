// hostcore's companion record (CompanionDataPtr): the companion the battle
// shows among the bystanders. Offsets are the stand-in's layout.
#pragma once
#include <cstddef>

#include "host/GameData.h"

namespace CompanionData {
constexpr size_t kId = 0;     // word: the current companion's character id
constexpr size_t kState = 4;  // word: 1 while the companion walks with the player

int GetId(GameRecord* companion);
int GetState(GameRecord* companion);
}  // namespace CompanionData
