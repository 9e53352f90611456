/*
 * Reads typed values out of one flat byte block at fixed offsets, with multi-byte numbers stored
 * little-endian. The look-up getters first find a row by its key byte and then read relative to
 * that row. Ids chain the tables together: a pattern row names its zone row, its tip row and, for
 * each marker slot, a position-weight row. Load or Assign has to come first, because until then
 * the block is zero and look-ups land on first rows.
 */
#include "scene/arbeit/gelato/GelatoParameterFile.h"

#include <algorithm>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Archive.h"
#include "host/Memory.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitResource.h"

OVERLAY_STATIC_INIT_PLAIN()

GelatoParameterFile::GelatoParameterFile() { std::memset(block, 0, sizeof block); }
GelatoParameterFile::~GelatoParameterFile() {}

void GelatoParameterFile::Load(ArbeitResource* res) { ArbeitLoadParameters(res, kEntry, block, kSize); }

void GelatoParameterFile::Assign(const void* data, uint32_t size) { ArbeitAssignParameters(block, kSize, data, size); }

// The block is left as it is, so its values stay readable until the next Load or Assign.
void GelatoParameterFile::Unload() {}

// Returns the first row whose key byte matches, so a duplicate further down is never reached. The
// result is never null, but a caller cannot tell a missing key from a real match on the first row.
const uint8_t* GelatoParameterFile::Find(size_t table, size_t rowSize, int rows, size_t field, uint8_t key) const {
    for (int i = 0; i < rows; ++i) {
        const uint8_t* row = block + table + rowSize * size_t(i);
        if (row[field] == key) return row;
    }
    return block + table;
}

const uint8_t* GelatoParameterFile::FindPattern(uint8_t id) const {
    return Find(kPatternTable, kPatternSize, kPatternCount, 0, id);
}
const uint8_t* GelatoParameterFile::FindPositionWeights(uint8_t id) const {
    return Find(kWeightTable, kWeightSize, kWeightCount, 0, id);
}
const uint8_t* GelatoParameterFile::FindTipRow(uint8_t id) const { return Find(kTipTable, kTipSize, kTipCount, 0, id); }
const uint8_t* GelatoParameterFile::FindZoneRow(uint8_t id) const {
    return Find(kZoneTable, kZoneSize, kZoneCount, 0, id);
}
const uint8_t* GelatoParameterFile::FindDifficulty(uint8_t difficulty) const {
    return Find(kDifficultyTable, kDifficultySize, kDifficultyCount, 1, difficulty);
}
const uint8_t* GelatoParameterFile::FindRankRow(uint8_t index) const {
    return Find(kRankTable, kRankSize, kRankCount, 0, index);
}
// Matches byte 2, where FindRankRow matches byte 0: the two take different numbers for the same
// row and must not be swapped.
const uint8_t* GelatoParameterFile::FindRank(uint8_t key) const {
    for (int i = 0; i < kRankCount; ++i) {
        const uint8_t* row = block + kRankTable + kRankSize * size_t(i);
        if (row[0] == 0) break;
        if (row[2] == key) return row;
    }
    return block + kRankTable;
}

// Held at the cone's 20-scoop stack: a larger count from the file could never
// be reached (scoops past the stack do not count), so the order, and the
// shift with it, would never end.
uint8_t GelatoParameterFile::GetScoops(bool special) const {
    return std::min<uint8_t>(block[special ? 3 : 2], kMaxScoops);
}

uint16_t GelatoParameterFile::GetGaugeLength() const { return ReadU16LE(block + 4); }
uint16_t GelatoParameterFile::GetMarkerSpan() const { return ReadU16LE(block + 6); }

// The pattern's own speed plus a step for each point of streak: 1.0 with a step of 0.05 and a
// streak of 4 gives 1.2. The lower bound keeps the cursor moving forward, since a speed of zero
// would never bring it to the gauge's end.
float GelatoParameterFile::GetCursorSpeed(uint8_t pattern, int streak) const {
    const float speed = ReadF32LE(FindPattern(pattern) + 4) + ReadF32LE(block + 12) * float(streak);
    return std::min(std::max(speed, 0.1f), 3.0f);
}

// Slots are two bytes each from byte 11; the last one, slot 4, takes bytes 19 and 20 and so stays
// inside the 24-byte row.
const uint8_t* GelatoParameterFile::GetMarkerSlot(uint8_t pattern, int i) const {
    return FindPattern(pattern) + 11 + 2 * std::min(std::max(i, 0), 4);
}

uint8_t GelatoParameterFile::GetPositionWeight(uint8_t row, int i) const {
    return FindPositionWeights(row)[1 + std::min(std::max(i, 0), 7)];
}

void GelatoParameterFile::GetZoneWidths(uint8_t row, bool big, uint8_t* good, uint8_t* great) const {
    const uint8_t* r = FindZoneRow(row);
    if (good) *good = r[big ? 3 : 1];
    if (great) *great = r[big ? 4 : 2];
}

// Both amounts are indexed by grade, then by pass, with the big-marker amounts three grades
// further on in the tip row. Great on pass 1 with a big marker reads the base at 4 + 12 * 4 + 4 =
// 56 in the row and the streak step at 16 + 12 + 4 = 32 in the block.
int GelatoParameterFile::GetTip(int grade, uint8_t tipRow, int pass, bool big, int streak) const {
    if (grade < kGood || grade > kPerfect) return 0;
    const int g = grade - kGood;
    const int p = std::min(std::max(pass, 0), 2);
    const int base = ReadS32LE(FindTipRow(tipRow) + 4 + 12 * (g + (big ? 3 : 0)) + 4 * p);
    const int step = ReadS32LE(block + 16 + 12 * g + 4 * p);
    const int64_t tip = int64_t(base) + int64_t(step) * streak;
    return int(std::min<int64_t>(tip, 999));
}

uint8_t GelatoParameterFile::GetFirstPattern(uint8_t difficulty, bool special) const {
    return FindDifficulty(difficulty)[special ? 3 : 2];
}

int GelatoParameterFile::GetConePay(uint8_t difficulty, int count, bool special) const {
    // Outside data may make the product overflow: it stays within an int.
    const int64_t pay = int64_t(count) * ReadS32LE(FindDifficulty(difficulty) + (special ? 8 : 4));
    return int(std::min<int64_t>(std::max<int64_t>(pay, INT32_MIN), INT32_MAX));
}

// Seven bonuses, for 0 to 6 misses, fill bytes 12 to 39 of the row; the life threshold follows at
// 40, so a larger index must not be read.
int GelatoParameterFile::GetClearBonus(uint8_t difficulty, int misses) const {
    if (misses > 6) return 0;
    return ReadS32LE(FindDifficulty(difficulty) + 12 + 4 * std::max(misses, 0));
}

int GelatoParameterFile::GetLifeThreshold(uint8_t difficulty) const {
    return ReadS32LE(FindDifficulty(difficulty) + 40);
}
int GelatoParameterFile::GetTargetWage(uint8_t difficulty) const { return ReadS32LE(FindDifficulty(difficulty) + 44); }

// Two steps: byte 1 of the current rank's row is the index of the following rank, and that row's
// byte 2 is its key.
uint8_t GelatoParameterFile::GetNextRankKey(uint8_t rankKey) const {
    return FindRankRow(FindRank(rankKey)[1])[2];
}
