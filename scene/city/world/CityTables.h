// Three small tables of the town's data pack (a 32-bit count, a skipped
// word, then fixed-size records), kept by the city state for the
// characters. They point into the loaded entry; a count that overruns the
// entry is cut to the records that fit.
#pragma once
#include <cstdint>

namespace city {
// Special citizen-record ids (16-bit).
class CitizenIdList {
public:
    static constexpr uint32_t kEntryKey = 0xA1BA4BDBu;
    void Set(const void* entry, uint32_t size);
    bool Contains(int id) const;
    const uint8_t* records = nullptr;
    uint32_t count = 0;
};

// At which frames of a motion footsteps and similar events fall.
class MotionFrameEventTable {
public:
    static constexpr uint32_t kEntryKey = 0x3B961904u;
    static constexpr uint32_t kRecordSize = 12;
    void Set(const void* entry, uint32_t size);
    // The first record of the motion, or null.
    const uint8_t* Find(uint32_t motionKey) const;
    // Bit i set for each of the record's six event frames passed going
    // from frame a to frame b (b < a: the motion wrapped).
    static int CrossedEvents(const uint8_t* record, int a, int b);
    const uint8_t* records = nullptr;
    uint32_t count = 0;
};

class MotionSpeed {
public:
    static constexpr uint32_t kEntryKey = 0xCEBD2682u;
    virtual ~MotionSpeed();
    void Set(const void* entry, uint32_t size);
    // The speed of the motion, 1.0 when the table has none.
    float Get(uint32_t motionKey) const;
    // Releasing holds nothing to give back.
    void Release() {}
    const uint8_t* records = nullptr;
    uint32_t count = 0;
};

// The records of a table entry of `recordSize`-byte records: the first
// record (null when none) and the count that fits inside `size`.
const uint8_t* TableRecords(const void* entry, uint32_t size, uint32_t recordSize, uint32_t* count);
}  // namespace city
