// hostcore's area-name table: named ground rectangles of a district, looked
// up by position. The table's data (stand-in's form): a 32-bit count, one
// skipped word, then count records of 40 bytes: int16 x min, z min, x max,
// z max, then the name in 16 UTF-16 units (zero-terminated unless full).
#pragma once
#include <cstdint>

class AreaNameTable {
public:
    // The answer of Find: the area's name (little-endian UTF-16 units in the
    // table's data) and three words (the record's index, then two zeros).
    struct Record {
        const void* name;
        int32_t words[3];
    };
    static constexpr uint32_t kRecordSize = 40;
    static constexpr int kNameUnits = 16;

    static void SetData(AreaNameTable* table, const void* data);
    // Forgets the table's data; `data` is the table about to be installed.
    static void Clear(AreaNameTable* table, const void* data);
    // True when (x, z) lies in a named area (bounds inclusive); the first
    // such record answers.
    static bool Find(AreaNameTable* table, int16_t x, int16_t z, Record* out);

    const void* data = nullptr;
};
