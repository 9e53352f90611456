// The battle's 720-byte tuning table: 180 little-endian words (floats unless
// an offset is read as an int), loaded once per battle from the pack entry
// kEntryKey and read by offset.
#pragma once
#include <cstddef>
#include <cstdint>

class BattleParameterTable {
public:
    static constexpr size_t kSize = 720;
    static constexpr uint32_t kEntryKey = 0x0EE4E624;  // 249882148
    static constexpr size_t kDifficultyRows = 500;     // 4 rows of 13 floats
    static constexpr size_t kDifficultyRowSize = 52;

    BattleParameterTable();
    // Copies at most kSize bytes of the entry; the rest stays zero. A missing
    // or short entry is reported and returns false (the table is still usable).
    bool Load(const void* data, size_t size);
    void Reset() {}
    void Clear();

    // Reads at a byte offset; an offset outside the table reads 0.
    float GetFloat(size_t offset) const;
    int32_t GetInt(size_t offset) const;
    const uint8_t* Data() const { return bytes_; }

private:
    uint8_t bytes_[kSize];
};
