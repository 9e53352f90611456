// The battle's 720-byte tuning table: 180 little-endian words (floats unless
// an offset is read as an int), copied once per battle from the pack entry
// kEntryKey into the manager's parameterTable block and read by offset.
#pragma once
#include <cstddef>
#include <cstdint>

namespace BattleParameterTable {
constexpr size_t kSize = 720;
constexpr uint32_t kEntryKey = 0x0EE4E624;  // 249882148
constexpr size_t kDifficultyRows = 500;     // 4 rows of 13 floats
constexpr size_t kDifficultyRowSize = 52;

// Zeroes `table` (kSize bytes) and copies at most kSize bytes of the entry
// into it. A missing or short entry is reported (a short one as a damaged
// resource) and returns false; the rest of the table then stays zero.
bool Load(uint8_t* table, const void* data, size_t size);

// Reads of a table at a byte offset; a null table or an offset outside it reads 0.
float ReadFloat(const uint8_t* table, size_t offset);
int32_t ReadInt(const uint8_t* table, size_t offset);
// The same on the battle manager's table.
float GetFloat(size_t offset);
int32_t GetInt(size_t offset);
}  // namespace BattleParameterTable
