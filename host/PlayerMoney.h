// The player's money in hostcore's player record (PlayerDataPtr): the field
// the mini-games' counters read and pay from.
#pragma once
#include <cstddef>

class GameRecord;

namespace PlayerMoney {
constexpr size_t kMoney = 152;  // word in the player record
}  // namespace PlayerMoney

int GetMoney(GameRecord* player);
void SetMoney(GameRecord* player, int money);
