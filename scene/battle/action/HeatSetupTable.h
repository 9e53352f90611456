// The heat actions' set-up table (a copy of its pack entry): a 32-bit record
// count, then records of 36 bytes {motion key; four placements of x, y, z,
// yaw as int16 hundredths}.
#pragma once
#include <cstdint>

#include "host/Types.h"
#include "scene/common/EntryCopy.h"

class HeatSetupTable {
public:
    static constexpr uint32_t kRecordSize = 36;
    static constexpr int kPlacements = 4;

    // A missing entry leaves the table empty; a count past the entry is
    // reported and cut to the records it holds.
    void Load(const void* data, uint32_t size);
    void Reset() {}
    void Unload();

    uint32_t Count() const { return count_; }
    // Position and yaw of placement `mode` (0..3) of the first record with
    // `key`; false (zeros) without one.
    bool Find(uint32_t key, int mode, Vector3* position, float* yaw) const;

private:
    EntryCopy table_;
    uint32_t count_ = 0;
};
