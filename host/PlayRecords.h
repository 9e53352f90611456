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
// The club's bill total, the word at `block` + kClubBillTotal: the bill is
// added, the total held at INT32_MAX.
constexpr size_t kClubBillTotal = 28;
void PlayRecords_AddClubBill(GameRecord* records, size_t block, uint32_t bill);
namespace MiniGameRecords {
constexpr size_t kShootingGallery = 0;  // word
}  // namespace MiniGameRecords
