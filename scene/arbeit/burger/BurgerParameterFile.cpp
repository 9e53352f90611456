/*
 * Holds the tuning record as raw bytes and decodes a field at each call. Load or Assign fills the
 * block; a getter then finds its row by key in the level, rank or difficulty table and reads at a
 * fixed offset. The tables lie end to end: levels from 4, ranks from 6004 and difficulties from
 * 6040 up to 6256. Offsets here and table sizes in the header describe one layout and must change
 * together.
 */
#include "scene/arbeit/burger/BurgerParameterFile.h"

#include <cstdint>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Archive.h"
#include "host/Memory.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitResource.h"

OVERLAY_STATIC_INIT_PLAIN()

BurgerParameterFile::BurgerParameterFile() { std::memset(block, 0, sizeof block); }
BurgerParameterFile::~BurgerParameterFile() {}

void BurgerParameterFile::Load(ArbeitResource* res) { ArbeitLoadParameters(res, kEntry, block, kSize); }

void BurgerParameterFile::Assign(const void* data, uint32_t size) { ArbeitAssignParameters(block, kSize, data, size); }

// The block keeps its values, so the getters still answer as before.
void BurgerParameterFile::Unload() {}

const uint8_t* BurgerParameterFile::Find(size_t table, size_t rowSize, int rows, size_t field, uint8_t key) const {
    // Scans in order, so the first of any duplicate keys wins.
    for (int i = 0; i < rows; ++i) {
        const uint8_t* row = block + table + rowSize * size_t(i);
        if (row[field] == key) return row;
    }
    // A row comes back even for an unknown key, so the getters can index the result without a null
    // check.
    return block + table;
}

const uint8_t* BurgerParameterFile::FindLevel(uint8_t key) const {
    return Find(kLevelTable, kLevelSize, kLevelCount, 0, key);
}
const uint8_t* BurgerParameterFile::FindRank(uint8_t key) const {
    // The key of a rank row is its byte 2, while byte 0 is the index that FindRankByIndex
    // searches.
    return Find(kRankTable, kRankSize, kRankCount, 2, key);
}
const uint8_t* BurgerParameterFile::FindRankByIndex(uint8_t index) const {
    return Find(kRankTable, kRankSize, kRankCount, 0, index);
}
const uint8_t* BurgerParameterFile::FindDifficulty(uint8_t key) const {
    return Find(kDifficultyTable, kDifficultySize, kDifficultyCount, 1, key);
}

uint8_t BurgerParameterFile::GetOrderCount() const { return block[1]; }
uint8_t BurgerParameterFile::GetLevelDown(uint8_t level) const { return FindLevel(level)[1]; }
uint8_t BurgerParameterFile::GetLevelUp(uint8_t level) const { return FindLevel(level)[2]; }
float BurgerParameterFile::GetSpawnMin(uint8_t level) const { return ReadF32LE(FindLevel(level) + 4); }
float BurgerParameterFile::GetSpawnMax(uint8_t level) const { return ReadF32LE(FindLevel(level) + 8); }
float BurgerParameterFile::GetLaneTime(uint8_t level, int lane) const {
    // An unknown lane takes the time of lane 0. The five floats fill bytes 12 to 31, so lane 3
    // reads at 24 and a lane 5 would run into the kind count at 32.
    if (lane < 0 || lane > 4) lane = 0;
    return ReadF32LE(FindLevel(level) + 12 + 4 * lane);
}
uint8_t BurgerParameterFile::GetKindCount(uint8_t level) const { return FindLevel(level)[32]; }
uint8_t BurgerParameterFile::GetCountMin(uint8_t level) const { return FindLevel(level)[33]; }
uint8_t BurgerParameterFile::GetCountMax(uint8_t level) const { return FindLevel(level)[34]; }
uint8_t BurgerParameterFile::GetLaneGapMin(uint8_t level) const { return FindLevel(level)[35]; }
uint8_t BurgerParameterFile::GetLaneGapMax(uint8_t level) const { return FindLevel(level)[36]; }
uint8_t BurgerParameterFile::GetDecoyMin(uint8_t level) const { return FindLevel(level)[37]; }
uint8_t BurgerParameterFile::GetDecoyMax(uint8_t level) const { return FindLevel(level)[38]; }
uint8_t BurgerParameterFile::GetWantedMin(uint8_t level) const { return FindLevel(level)[39]; }
uint8_t BurgerParameterFile::GetWantedMax(uint8_t level) const { return FindLevel(level)[40]; }
// The three wages are signed 32-bit values at 44, 48 and 52, followed by the lead margin, which
// ends the 60-byte row.
int BurgerParameterFile::GetWage1(uint8_t level) const { return ReadS32LE(FindLevel(level) + 44); }
int BurgerParameterFile::GetWage2(uint8_t level) const { return ReadS32LE(FindLevel(level) + 48); }
int BurgerParameterFile::GetWage3(uint8_t level) const { return ReadS32LE(FindLevel(level) + 52); }
float BurgerParameterFile::GetLeadMargin(uint8_t level) const { return ReadF32LE(FindLevel(level) + 56); }
uint8_t BurgerParameterFile::GetRankParam(uint8_t rank) const { return FindRank(rank)[3]; }
uint8_t BurgerParameterFile::GetStreakNeed(uint8_t rank) const { return FindRank(rank)[4]; }
uint8_t BurgerParameterFile::GetClearNeed(uint8_t rank) const { return FindRank(rank)[5]; }
uint8_t BurgerParameterFile::GetStartLevel(uint8_t difficulty) const { return FindDifficulty(difficulty)[2]; }
uint8_t BurgerParameterFile::GetMinLevel(uint8_t difficulty) const { return FindDifficulty(difficulty)[3]; }
uint8_t BurgerParameterFile::GetMaxLevel(uint8_t difficulty) const { return FindDifficulty(difficulty)[4]; }
int BurgerParameterFile::GetLifeUpPoints(uint8_t difficulty) const { return ReadS32LE(FindDifficulty(difficulty) + 8); }
int BurgerParameterFile::GetTargetPay(uint8_t difficulty) const { return ReadS32LE(FindDifficulty(difficulty) + 32); }

uint8_t BurgerParameterFile::GetNextRankKey(uint8_t rank) const {
    // Byte 1 holds the index of the next rank, not its key, so a second look-up turns it into a
    // key. An index that no row has leads to the key of the first row.
    const uint8_t* row = FindRank(rank);
    return FindRankByIndex(row[1])[2];
}

int BurgerParameterFile::GetPay(uint8_t difficulty, int count) const {
    // Outside data may make the product overflow: it stays within an int.
    const int64_t pay = int64_t(count) * ReadS32LE(FindDifficulty(difficulty) + 12);
    // The product of two 32-bit values fits in 64 bits, so clamping afterwards is enough:
    // 3,000,000 at a rate of 1,000 gives 2,147,483,647.
    return int(pay > INT32_MAX ? INT32_MAX : pay < INT32_MIN ? INT32_MIN : pay);
}

int BurgerParameterFile::GetClearBonus(uint8_t difficulty, int misses) const {
    // Four bonuses, for 0 to 3 misses, fill bytes 16 to 31. Two misses read at 24; a fourth would
    // read the target pay at 32, so other counts earn nothing.
    if (misses < 0 || misses > 3) return 0;
    return ReadS32LE(FindDifficulty(difficulty) + 16 + 4 * misses);
}
