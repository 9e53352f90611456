/*
 * Keeps the ramen stall's tuning as one raw block and reads single values out of it by byte
 * offset. Load or Assign fills the block; after that the getters only read, so their order does
 * not matter. A getter first picks a record, by number or by key, then reads a little-endian field
 * at a fixed place in it. Each lookup has a fallback record, so a bad number or key still gives
 * readable memory.
 */
#include "scene/arbeit/ramen/RamenParameterFile.h"

#include <algorithm>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Archive.h"
#include "host/Memory.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitResource.h"

OVERLAY_STATIC_INIT_PLAIN()

const uint8_t RamenParameterFile::kZero[RamenParameterFile::kLevelSize] = {0};

RamenParameterFile::RamenParameterFile() { std::memset(block, 0, sizeof block); }
RamenParameterFile::~RamenParameterFile() {}

// The temp heap is reset whether or not the entry was accepted, and only after the copy, so
// nothing here reads the entry's data later.
void RamenParameterFile::Load(ArbeitResource* res) {
    JobEntry e = {nullptr, 0};
    JobArchive* archive = res ? res->GetArchive() : nullptr;
    if (archive) archive->GetEntry(kEntry, &e, 1);
    if (e.data && e.size == kSize)
        SystemMemcpy(block, e.data, kSize);
    else
        SystemMemset(block, 0, kSize);
    GetTempHeap()->Reset();
}

void RamenParameterFile::Assign(const void* data, uint32_t size) { ArbeitAssignParameters(block, kSize, data, size); }

void RamenParameterFile::Unload() {}

// Level 0 (a zero block's start level) and numbers past the table would read
// before or after it: they read zeros instead.
const uint8_t* RamenParameterFile::GetLevel(uint8_t n) const {
    if (n < 1 || n > kLevelCount) return kZero;
    return block + kLevelSize * size_t(n - 1);
}

const uint8_t* RamenParameterFile::GetKindRow(uint8_t n) const {
    if (n < 1 || n > kKindCount) return kZero;
    // The table constant lies one row before row 1: row 1 starts at 1026 and row 96 at 1311,
    // ending right where the rank table begins at 1314.
    return block + kKindTable + 3 * size_t(n);
}

const uint8_t* RamenParameterFile::GetRankRow(uint8_t n) const {
    if (n < 1 || n > kRankCount) return block + kRankTable;
    return block + kRankTable + kRankSize * size_t(n - 1);
}

// Byte 2 of a row is its key. The first match wins, and an unknown key gives the first row, never
// null.
const uint8_t* RamenParameterFile::FindRank(uint8_t key) const {
    for (int i = 0; i < kRankCount; ++i) {
        const uint8_t* row = block + kRankTable + kRankSize * size_t(i);
        if (row[2] == key) return row;
    }
    return block + kRankTable;
}

const uint8_t* RamenParameterFile::FindDifficulty(uint8_t key) const {
    for (int i = 0; i < kDifficultyCount; ++i) {
        const uint8_t* row = block + kDifficultyTable + kDifficultySize * size_t(i);
        if (row[1] == key) return row;
    }
    return block + kDifficultyTable;
}

float RamenParameterFile::GetSweepTime(uint8_t level) const { return ReadF32LE(GetLevel(level) + 4); }
float RamenParameterFile::GetEffectSpeed(uint8_t level) const { return ReadF32LE(GetLevel(level) + 8); }
uint8_t RamenParameterFile::GetKindRowOf(uint8_t level, int target) const {
    return GetLevel(level)[16 + std::min(std::max(target, 0), 2)];
}
int RamenParameterFile::GetWage(uint8_t level, int grade) const {
    // The three wages fill the last 12 bytes of the level record, at 20, 24 and 28. A miss (-1) or
    // an unjudged target (0) earns nothing.
    if (grade < 1 || grade > 3) return 0;
    return ReadS32LE(GetLevel(level) + 20 + 4 * (grade - 1));
}
uint8_t RamenParameterFile::GetKindPercent(uint8_t row, int i) const {
    return i == 0 || i == 1 ? GetKindRow(row)[1 + i] : 0;
}
// Byte 1 of a rank row is the 1-based number of another row, not a key, so it goes through
// GetRankRow before the key is read.
uint8_t RamenParameterFile::GetNextRankKey(uint8_t rankKey) const { return GetRankRow(FindRank(rankKey)[1])[2]; }
int RamenParameterFile::GetLifeUpPay(uint8_t difficulty) const { return ReadS32LE(FindDifficulty(difficulty) + 8); }
int RamenParameterFile::GetClearBonus(uint8_t difficulty, int misses) const {
    if (misses < 0 || misses > 3) return 0;
    return ReadS32LE(FindDifficulty(difficulty) + 12 + 4 * misses);
}
int RamenParameterFile::GetSpecialBonus(uint8_t difficulty, int count) const {
    // The product is taken in 64 bits and then clamped, so a large count cannot overflow the int.
    const int64_t bonus = int64_t(std::max(count, 0)) * ReadS32LE(FindDifficulty(difficulty) + 28);
    return int(std::min<int64_t>(std::max<int64_t>(bonus, INT32_MIN), INT32_MAX));
}
float RamenParameterFile::GetSpecialTime(uint8_t difficulty) const {
    return ReadF32LE(FindDifficulty(difficulty) + 32);
}
int RamenParameterFile::GetPressBase(uint8_t difficulty) const { return ReadS32LE(FindDifficulty(difficulty) + 36); }
int RamenParameterFile::GetPressStep(uint8_t difficulty) const { return ReadS32LE(FindDifficulty(difficulty) + 40); }
int RamenParameterFile::GetPressCap(uint8_t difficulty) const { return ReadS32LE(FindDifficulty(difficulty) + 44); }
uint32_t RamenParameterFile::GetTargetPay(uint8_t difficulty) const {
    return ReadU32LE(FindDifficulty(difficulty) + 48);
}
