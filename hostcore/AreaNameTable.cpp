/*
 * Finds the name record of the area that holds a point (x, z), and looks up town data by key in
 * the resource manager. The table keeps only a pointer to its data, so those bytes must stay alive
 * until Clear or the next SetData.
 */
#include "host/AreaNameTable.h"

#include "common/bytes/Bytes.h"
#include "host/CityDataHolder.h"
#include "host/ResourceManager.h"
#include "host/Trace.h"

void AreaNameTable::SetData(AreaNameTable* table, const void* data) {
    HOST_CALL(data);
    table->data = data;
}

void AreaNameTable::Clear(AreaNameTable* table, const void*) { table->data = nullptr; }

bool AreaNameTable::Find(AreaNameTable* table, int16_t x, int16_t z, Record* out) {
    const uint8_t* p = static_cast<const uint8_t*>(table->data);
    if (!p) return false;
    // The stand-in's tables are small: a count beyond 4096 is a bad table.
    const uint32_t count = ReadU32LE(p);
    if (count > 4096) return false;
    for (uint32_t i = 0; i < count; ++i) {
        // Records start 8 bytes into the data, each with its four signed 16-bit bounds followed by
        // the name.
        const uint8_t* r = p + 8 + i * kRecordSize;
        const int16_t x0 = int16_t(ReadU16LE(r)), z0 = int16_t(ReadU16LE(r + 2));
        const int16_t x1 = int16_t(ReadU16LE(r + 4)), z1 = int16_t(ReadU16LE(r + 6));
        // Bounds are inclusive: with x from 10 to 20, 20 is inside and 21 is not. Where areas
        // overlap, the first record wins.
        if (x < x0 || x > x1 || z < z0 || z > z1) continue;
        out->name = r + 8;
        out->words[0] = int32_t(i);
        out->words[1] = out->words[2] = 0;
        return true;
    }
    return false;
}

// The town's data tables travel in the town's resource pack.
const void* CityDataHolder::Find(CityDataHolder*, uint32_t key, uint32_t* size) {
    ResourceManager* rm = GetResourceManager();
    HOST_CALL(key);
    if (size) *size = rm->GetSize(key);
    return rm->GetData(key);
}

CityDataHolder* GetCityDataHolder() {
    static CityDataHolder holder;
    return &holder;
}
