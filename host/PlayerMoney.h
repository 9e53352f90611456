// The player's money in hostcore's player record (PlayerDataPtr): the field
// the mini-games' counters read and pay from.
#pragma once
#include <cstddef>

class GameRecord;

namespace PlayerMoney {
// After the play mode, skill slots, style values and session word.
constexpr size_t kMoney = 356;  // word in the player record
}  // namespace PlayerMoney

int GetMoney(GameRecord* player);
void SetMoney(GameRecord* player, int money);
