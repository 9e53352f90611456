// The player's money in hostcore's player record (PlayerDataPtr): the field
// the mini-games' counters read and pay from.
#pragma once
#include <cstddef>

class GameRecord;

namespace PlayerMoney {
// After the play mode, skill slots, style values and session word.
constexpr size_t kMoney = 356;  // word in the player record
constexpr int kMax = 99999999;
}  // namespace PlayerMoney

int GetMoney(GameRecord* player);
void SetMoney(GameRecord* player, int money);
// Adds `delta` (which may be negative) to the money, kept within
// 0..PlayerMoney::kMax.
void AddMoney(GameRecord* player, int delta);

// The player's casino chips (a word of the player record).
namespace CasinoChips {
constexpr size_t kChips = 360;  // word in the player record, after the money
constexpr int kMax = 99999999;
}  // namespace CasinoChips
int GetCasinoChips(GameRecord* player);
// Stores chips within 0..cap (cap <= 0: 0).
void SetCasinoChips(GameRecord* player, int chips, int cap);

// The gambling den's tokens (a word of the player record, after the chips).
namespace DenTokens {
constexpr size_t kTokens = 364;
constexpr int kMax = 99999999;
}  // namespace DenTokens
int GetDenTokens(GameRecord* player);
void SetDenTokens(GameRecord* player, int tokens);

// The mahjong parlour's points: one balance, the statistics word the
// mahjong parlour reads as its tip (a word of the mini-game records).
namespace MahjongPoints {
constexpr size_t kPoints = 8 + 4 * 273;  // MiniGameRecords::kMahjongStats, word 273
constexpr int kMax = 99999999;
}  // namespace MahjongPoints
int GetMahjongPoints(GameRecord* miniGames);
void SetMahjongPoints(GameRecord* miniGames, int points);
// Tells the player record that the points changed (the stand-in records it).
void PlayerData_UpdateMahjongPoints(GameRecord* player);
