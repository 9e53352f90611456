/*
 * Reads tuning values straight out of a raw byte block, which Load or Assign fills and Unload
 * zeroes. A getter picks a record through one of the Find functions, then reads a byte or a
 * little-endian 32-bit value at a fixed offset in it. The finders return a pointer into the block
 * and never null, so getters index the result unchecked; on a zeroed block every getter returns 0.
 * Such a pointer stays tied to this object, and the bytes behind it change with the next Load,
 * Assign or Unload.
 */
#include "scene/arbeit/poledance/PoleDanceParameterFile.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitResource.h"

OVERLAY_STATIC_INIT_PLAIN()

PoleDanceParameterFile::PoleDanceParameterFile() { std::memset(block, 0, sizeof block); }

void PoleDanceParameterFile::Load(ArbeitResource* res) { ArbeitLoadParameters(res, kEntry, block, kSize); }
void PoleDanceParameterFile::Assign(const void* data, uint32_t size) { ArbeitAssignParameters(block, kSize, data, size); }
void PoleDanceParameterFile::Unload() { std::memset(block, 0, sizeof block); }

const uint8_t* PoleDanceParameterFile::Find(size_t table, size_t size, int count, size_t keyAt, uint8_t key) const {
    // Records lie back to back, so record i starts at table + size * i and its key sits keyAt
    // bytes in. With 32-byte level records the keys compared are at 0, 32, 64 and so on; a match
    // on the third returns block + 64.
    for (int i = 0; i < count; ++i)
        if (block[table + size * size_t(i) + keyAt] == key) return block + table + size * size_t(i);
    return block + table;
}

const uint8_t* PoleDanceParameterFile::FindLevel(uint8_t key) const {
    return Find(kLevelTable, kLevelSize, kLevelCount, 0, key);
}
const uint8_t* PoleDanceParameterFile::FindDifficulty(uint8_t key) const {
    return Find(kDifficultyTable, kDifficultySize, kDifficultyCount, 1, key);
}
const uint8_t* PoleDanceParameterFile::FindRankById(uint8_t id) const {
    return Find(kRankTable, kRankSize, kRankCount, 0, id);
}
const uint8_t* PoleDanceParameterFile::FindRankByRank(uint8_t rank) const {
    for (int i = 0; i < kRankCount; ++i) {
        const uint8_t* r = block + kRankTable + kRankSize * size_t(i);
        // Id 0 ends the ladder early: with ids 1, 2, 3, 0 only three ranks are compared.
        // FindRankById has no such stop and scans all six slots.
        if (r[0] == 0) break;
        if (r[2] == rank) return r;
    }
    return block + kRankTable;
}

uint8_t PoleDanceParameterFile::GetMaxCustomers(uint8_t level) const { return FindLevel(level)[1]; }
float PoleDanceParameterFile::GetSpawnInterval(uint8_t level) const { return ReadF32LE(FindLevel(level) + 4); }
int PoleDanceParameterFile::GetTip(uint8_t level, int grade) const {
    if (grade < 0 || grade > 2) return 0;
    // Grades 0, 1 and 2 read offsets 8, 12 and 16. A grade of 3 would run into the type mix byte
    // at 0x14, hence the bound.
    return ReadS32LE(FindLevel(level) + 8 + 4 * grade);
}
uint8_t PoleDanceParameterFile::GetTypeMix(uint8_t level) const { return FindLevel(level)[0x14]; }
uint8_t PoleDanceParameterFile::GetLevelUpCount(uint8_t level) const { return FindLevel(level)[0x15]; }
float PoleDanceParameterFile::GetShowStart(uint8_t level) const { return ReadF32LE(FindLevel(level) + 0x18); }
float PoleDanceParameterFile::GetShowTime(uint8_t level) const { return ReadF32LE(FindLevel(level) + 0x1C); }

uint8_t PoleDanceParameterFile::GetCircleRate(uint8_t key, int i) const {
    return i == 0 ? Find(kButtonTable, kButtonSize, kSmallCount, 0, key)[1] : 0;
}
uint8_t PoleDanceParameterFile::GetButtonRate(uint8_t type) const {
    return Find(kTypeTable, kTypeSize, kSmallCount, 0, type)[1];
}
float PoleDanceParameterFile::GetPatience(uint8_t type) const {
    return ReadF32LE(Find(kTypeTable, kTypeSize, kSmallCount, 0, type) + 4);
}
uint8_t PoleDanceParameterFile::GetTypeRate(uint8_t key, int i) const {
    // Byte 0 is the key, so index 10 reads byte 11, the last of the 12-byte record.
    return i >= 0 && i <= 10 ? Find(kMixTable, kMixSize, kSmallCount, 0, key)[1 + i] : 0;
}

uint8_t PoleDanceParameterFile::GetStartLevel(uint8_t d) const { return FindDifficulty(d)[2]; }
uint8_t PoleDanceParameterFile::GetMaxLevel(uint8_t d) const { return FindDifficulty(d)[3]; }
int PoleDanceParameterFile::GetClearBonus(uint8_t d, int misses) const {
    if (misses < 0 || misses >= 7) return 0;
    // Six misses read offset 28, the last bonus; a seventh would land on the life money at 0x20.
    return ReadS32LE(FindDifficulty(d) + 4 + 4 * misses);
}
int PoleDanceParameterFile::GetLifeMoney(uint8_t d) const { return ReadS32LE(FindDifficulty(d) + 0x20); }
int PoleDanceParameterFile::GetLevelPay(uint8_t d, int count) const {
    return int(int64_t(count) * ReadS32LE(FindDifficulty(d) + 0x24));
}
float PoleDanceParameterFile::GetTimeLimit(uint8_t d) const { return ReadF32LE(FindDifficulty(d) + 0x28); }
int PoleDanceParameterFile::GetTargetPay(uint8_t d) const { return ReadS32LE(FindDifficulty(d) + 0x2C); }

uint8_t PoleDanceParameterFile::GetRankValue(uint8_t rank) const { return FindRankByRank(rank)[3]; }
uint8_t PoleDanceParameterFile::GetComboGoal(uint8_t rank) const { return FindRankByRank(rank)[4]; }
uint8_t PoleDanceParameterFile::GetCountGoal(uint8_t rank) const { return FindRankByRank(rank)[5]; }
// Two hops: the rank's record gives the next id in byte 1, and the record with that id gives its
// rank in byte 2.
uint8_t PoleDanceParameterFile::GetNextRank(uint8_t rank) const { return FindRankById(FindRankByRank(rank)[1])[2]; }
