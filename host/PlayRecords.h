// hostcore's play records (PlayRecordsPtr): running totals, counters, the club's
// bill and the mini-games' records. Offsets are the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

// The play records (PlayRecordsPtr): Refresh brings the derived values up to
// date (the stand-in keeps none); SetValue writes word `slot` of the table at
// byte `offset`.
void PlayRecords_Refresh(GameRecord* records);
void PlayRecords_SetValue(GameRecord* records, size_t offset, int slot, int32_t value);
// The play records' running totals: word `id` of the totals table.
namespace PlayRecordTotals {
constexpr size_t kTotals = 4096;  // 64 words in the play records
constexpr int kCount = 64;
}  // namespace PlayRecordTotals
// Adds `amount` to total `id` (0..63; another id is reported and ignored);
// the total stays within 0..2,147,483,647.
void PlayRecords_AddValue(GameRecord* records, int id, int amount);
int PlayRecords_GetValue(GameRecord* records, int id);
// The play counters: word `id` (0..63) of the counters table; another id is
// reported and ignored. A counter stays within 0..2,147,483,647.
namespace PlayRecordCounters {
constexpr size_t kCounters = 4352;  // 64 words, after the running totals
constexpr int kCount = 64;
}  // namespace PlayRecordCounters
void PlayRecords_AddCount(GameRecord* records, int id, int count);
int PlayRecords_GetCount(GameRecord* records, int id);
// The distance walked in the town (a float after the counters).
constexpr size_t kWalkedDistance = 4608;
void PlayRecords_AddDistance(GameRecord* records, float distance);
// The club's bill total, the word at `block` + kClubBillTotal: the bill is
// added, the total held at INT32_MAX.
constexpr size_t kClubBillTotal = 28;
void PlayRecords_AddClubBill(GameRecord* records, size_t block, uint32_t bill);
// The mini-game record block, one table for everything in it (byte
// offsets; no record overlaps another). The mahjong network area is
// NetExchange::kMahjongAreaOffset (host/NetExchange.h), after these.
namespace MiniGameRecords {
constexpr size_t kShootingGallery = 0;        // word
constexpr size_t kMahjongStats = 64;          // the mahjong statistics record
constexpr size_t kMahjongStatsSize = 1096;    //   274 words
constexpr size_t kMahjongRuleSet = 1160;      // the active mahjong rule set
constexpr size_t kMahjongRuleSetSize = 72;    //   18 words
constexpr size_t kMahjongLeague = 1232;       // the ranking league's next match
constexpr size_t kMahjongLeagueSize = 16;     //   3 opponent ids and the rule pattern
constexpr size_t kMahjongEventMatch = 1248;   // word: a story event asks for a game
constexpr size_t kMahjongEventPlace = 1252;   // word: that game's final placing 1..4
constexpr size_t kMahjongNameSlots = 1256;    // 4 x 32 bytes: the seats' names
constexpr size_t kMahjongNameSlotSize = 32;
constexpr size_t kMahjongDisplaySeat = 1384;  // word: the seat drawn at the bottom
constexpr size_t kMahjongMenuCursor = 1388;   // word: the parlour menu's cursor
constexpr size_t kMahjongEnd = 1392;
}  // namespace MiniGameRecords
