// hostcore's vector game record. Offsets are the stand-in's layout.
#pragma once
#include <cstddef>

#include "host/GameData.h"

// The vector game's record (VectorGameStatePtr): the last finished game,
// its completion word and the rewards it left to hand out.
namespace VectorGameState {
constexpr size_t kGameNumber = 0;  // word
constexpr size_t kCompletion = 4;  // word
constexpr size_t kRewards = 8;     // kRewardCount words: item ids, 0 = none
constexpr int kRewardCount = 20;
bool HasRewards(GameRecord* record);
}  // namespace VectorGameState
