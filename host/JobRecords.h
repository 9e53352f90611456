// hostcore's job records (JobRecordsPtr): what the part-time jobs keep
// between visits, per job: rank on the job's ladder, counts towards the
// next rank, the windows' values, wages and catches. Offsets are the
// stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

namespace JobRecords {
// Bit 0: the burger's how-to guide has opened once by itself.
constexpr size_t kBurgerFirstPlay = 58;  // byte
// Whether the last shift went without a miss (any job).
constexpr size_t kJobFlawless = 59;  // byte
// The burger shop.
constexpr size_t kBurgerRank = 64;          // byte: rank key
constexpr size_t kBurgerClears = 65;        // byte: cleared rank-attempt shifts
constexpr size_t kBurgerStreakPasses = 66;  // byte: rank-attempt shifts with the streak needed
constexpr size_t kBurgerRankAttempt = 67;   // byte: a rank attempt is running
constexpr size_t kBurgerSelectValue = 68;   // word: the difficulty window's value
constexpr size_t kBurgerResultValue = 72;   // word: the result window's value
constexpr size_t kBurgerWage = 76;          // word: wages paid, 0..99,999,999
constexpr size_t kBurgerCatches = 80;       // word: ingredients caught, 0..99,999,999
constexpr int kCountMax = 99999999;

void SetJobFlawless(GameRecord* records, int flawless);
uint8_t GetBurgerRank(GameRecord* records);
void SetBurgerRank(GameRecord* records, uint8_t rank);
uint8_t GetBurgerClears(GameRecord* records);
void SetBurgerClears(GameRecord* records, uint8_t clears);
uint8_t GetBurgerStreakPasses(GameRecord* records);
void SetBurgerStreakPasses(GameRecord* records, uint8_t passes);
void SetBurgerRankAttempt(GameRecord* records, int attempt);
uint8_t IsBurgerRankAttempt(GameRecord* records);
int GetBurgerSelectValue(GameRecord* records);
int GetBurgerResultValue(GameRecord* records);
// Both kept within 0..kCountMax.
void AddBurgerWage(GameRecord* records, int wage);
void AddBurgerCatch(GameRecord* records, int count);
}  // namespace JobRecords
