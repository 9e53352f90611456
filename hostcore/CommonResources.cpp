/*
 * Answers requests for common resources from the loaded resource files and reads the dish-category
 * table found among them. That table is a header of two 32-bit counts, then the records, then the
 * entries the records point into. Get fetches it, Find picks a record by id, and
 * CategoryRecord::At follows the record to one entry. Find and At check the header's counts
 * against the table's size before they use them.
 */
#include "host/CommonResources.h"

#include <boost/shared_ptr.hpp>

#include "common/bytes/Bytes.h"
#include "host/CategoryTable.h"
#include "host/ResourceManager.h"
#include "host/Trace.h"

// The stand-in's common resources are the loaded resource files.
const void* CommonResources::GetData(CommonResources*, uint32_t key) {
    HOST_CALL(key);
    return GetResourceManager()->GetData(key);
}
uint32_t CommonResources::GetSize(CommonResources*, uint32_t key) { return GetResourceManager()->GetSize(key); }
LayoutTexturesPtr CommonResources::GetTextureManager(CommonResources*) { return ::GetTextureManager(); }
CommonResources* GetCommonResources() {
    static CommonResources resources;
    return &resources;
}

// The stand-in's library holds every texture asked for; a texture's handle
// is its key.
uint32_t TextureLibrary::Get(uint32_t key) { return HOST_RETURN(key, key); }
TextureLibrary* GetTextureLibrary() {
    static TextureLibrary library;
    return &library;
}

// The dish-category table is one of the common library's resources.
namespace {
// The category table's records and entries the header claims, when they fit in the table.
bool CategoryBounds(CategoryTableData table, uint32_t* records, uint32_t* entries) {
    if (!table.data || table.size < 8) return false;
    *records = ReadU32LE(table.data);
    *entries = ReadU32LE(table.data + 4);
    // Summed in 64 bits, since large counts from the header could wrap a 32-bit sum and pass the
    // test.
    const uint64_t need = 8 + uint64_t(*records) * CategoryTable::kRecordSize + uint64_t(*entries) * CategoryTable::kEntrySize;
    return need <= table.size;
}
}  // namespace

CategoryTableData CategoryTable::Get() {
    CommonResources* common = GetCommonResources();
    CategoryTableData table;
    table.data = static_cast<const uint8_t*>(CommonResources::GetData(common, kKey));
    // A missing table gets size 0 and null data, which CategoryBounds turns down, so Find then
    // returns null.
    table.size = table.data ? CommonResources::GetSize(common, kKey) : 0;
    return table;
}

const uint8_t* CategoryTable::Find(CategoryTableData table, int id) {
    uint32_t records = 0, entries = 0;
    if (!CategoryBounds(table, &records, &entries)) return nullptr;
    for (uint32_t i = 0; i < records; ++i) {
        const uint8_t* record = table.data + 8 + i * kRecordSize;
        if (ReadS32LE(record) == id) return record;
    }
    return nullptr;
}

int CategoryRecord::Count(const uint8_t* record) { return record ? ReadS32LE(record + 8) : 0; }

// The record must come from the same table. A null record or a negative count gives no valid
// index.
const uint8_t* CategoryRecord::At(CategoryTableData table, const uint8_t* record, int index) {
    uint32_t records = 0, entries = 0;
    if (!record || index < 0 || index >= Count(record) || !CategoryBounds(table, &records, &entries)) return nullptr;
    // The record holds the number of its first entry: with first entry 10, index 2 is entry 12 of
    // the whole table.
    const uint64_t entry = uint64_t(ReadU32LE(record + 4)) + uint64_t(index);
    if (entry >= entries) return nullptr;
    return table.data + 8 + records * CategoryTable::kRecordSize + entry * CategoryTable::kEntrySize;
}
