// hostcore's parts catalogue: eleven tables of part records (storage slots
// 0..10 hold part types 0..7, 10, 8, 9), the table of colour defaults and
// the pool of 16-bit part names. hostcore reads it from the disc's
// "edit/parts.pack" at first use: entries "PARTS_00" to "PARTS_10" (the
// slots' records, back to back), "COLORS" (20-byte entries) and "NAMES"
// (little-endian 16-bit units). A missing file is said once and leaves the
// catalogue empty; a damaged pack is an error of the run.
#pragma once
#include <cstdint>

class PartCatalog {
public:
    static constexpr int kSlotCount = 11;
    static constexpr uint32_t kColorEntrySize = 20;
    // Record size of a storage slot's records (0 outside 0..10).
    static uint32_t RecordSize(int slot);
    // Records of a slot (0 outside 0..10); a table's trailing bytes that
    // make no whole record are not counted.
    int Count(int slot);
    // The slot's records, Count × RecordSize bytes; null when it has none.
    const uint8_t* Table(int slot);
    int ColorCount();
    const uint8_t* ColorTable();
    // Units of the name pool (its texts are zero-terminated) and the pool.
    uint32_t TextUnits();
    const char16_t* TextPool();
};
PartCatalog* GetPartCatalog();
