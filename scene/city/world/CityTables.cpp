/*
 * Scans record tables in place, without copying or sorting them. Set hands the loaded entry to
 * TableRecords, which settles the first record and a count that fits, and the lookups rely on that
 * pair for their bounds. The entry must therefore outlive the table object.
 */
#include "scene/city/world/CityTables.h"

#include "common/bytes/Bytes.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
const uint8_t* TableRecords(const void* entry, uint32_t size, uint32_t recordSize, uint32_t* count) {
    *count = 0;
    const uint8_t* p = static_cast<const uint8_t*>(entry);
    // Checked first because size - 8 below would wrap round for a shorter entry.
    if (!p || size < 8 || recordSize == 0) return nullptr;
    uint32_t n = ReadU32LE(p);
    // With size 50 and 12-byte records, 42 / 12 leaves room for 3.
    const uint32_t fits = (size - 8) / recordSize;
    if (n > fits) n = fits;
    *count = n;
    return n ? p + 8 : nullptr;
}

void CitizenIdList::Set(const void* entry, uint32_t size) { records = TableRecords(entry, size, 2, &count); }

bool CitizenIdList::Contains(int id) const {
    for (uint32_t i = 0; i < count; ++i)
        if (ReadS16LE(records + 2 * i) == id) return true;
    return false;
}

void MotionFrameEventTable::Set(const void* entry, uint32_t size) {
    records = TableRecords(entry, size, kRecordSize, &count);
}

const uint8_t* MotionFrameEventTable::Find(uint32_t motionKey) const {
    for (uint32_t i = 0; i < count; ++i)
        if (ReadU32LE(records + kRecordSize * i) == motionKey) return records + kRecordSize * i;
    return nullptr;
}

int MotionFrameEventTable::CrossedEvents(const uint8_t* record, int a, int b) {
    int result = 0;
    if (!record) return 0;
    for (int i = 0; i < 6; ++i) {
        const int x = record[6 + i];
        // Open at a and closed at b, so successive spans report a frame once. From 28 to 3, frames
        // 30 and 2 count but 10 does not.
        if ((a < x && (x <= b || b < a)) || (x <= b && a > b)) result |= 1 << i;
    }
    return result;
}

MotionSpeed::~MotionSpeed() {}

void MotionSpeed::Set(const void* entry, uint32_t size) { records = TableRecords(entry, size, 8, &count); }

float MotionSpeed::Get(uint32_t motionKey) const {
    for (uint32_t i = 0; i < count; ++i)
        if (ReadU32LE(records + 8 * i) == motionKey) return ReadF32LE(records + 8 * i + 4);
    return 1.0f;
}
}  // namespace city
