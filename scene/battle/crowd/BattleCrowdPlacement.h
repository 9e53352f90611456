// Where the bystanders stand: the stage pack's placement entry, copied and
// indexed. The entry holds three tables, each a 32-bit count followed by
// records of three 32-bit words.
#pragma once
#include <cstdint>

#include "scene/common/EntryCopy.h"

class BattleCrowdPlacement {
public:
    static constexpr int kTableCount = 3;
    static constexpr uint32_t kRecordSize = 12;

    BattleCrowdPlacement();
    ~BattleCrowdPlacement();

    // Copy the entry and index its tables. A missing entry leaves the
    // placement empty; a table running past the entry is reported and cut to
    // what fits.
    // Returns false when the entry was missing or cut.
    bool Load(const void* data, uint32_t size);
    void Reset();
    void Unload();

    uint32_t Count(int table) const;
    // Word `word` (0..2) of record `index` of `table`; 0 outside.
    uint32_t Word(int table, uint32_t index, int word) const;
    float WordAsFloat(int table, uint32_t index, int word) const;

private:
    EntryCopy copy_;
    uint32_t offsets_[kTableCount];  // first record of each table in the copy
    uint32_t counts_[kTableCount];
};
