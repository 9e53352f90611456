// hostcore's dish-category table: entry kKey of the common library (the
// stand-in's: a loaded resource of that key, CommonResources). Its bytes:
// uint32 category count, uint32 entry count, the category records (12
// bytes: id, first entry, entry count), then the entries (12 bytes: two
// words of hostcore's, then the item id). Every read is bounded by the
// table's size: a record or entry outside it is not there (null).
#pragma once
#include <cstdint>

struct CategoryTableData {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

namespace CategoryTable {
constexpr uint32_t kKey = 0x050945ECu;
constexpr uint32_t kRecordSize = 12;
constexpr uint32_t kEntrySize = 12;
// The table as the common library holds it (empty when it has none).
CategoryTableData Get();
// The record of category `id`, or null.
const uint8_t* Find(CategoryTableData table, int id);
}  // namespace CategoryTable

namespace CategoryRecord {
// Word 2 of the record: its entry count.
int Count(const uint8_t* record);
// Entry `index` of the record (word 2 its item id), or null outside the
// record or the table.
const uint8_t* At(CategoryTableData table, const uint8_t* record, int index);
}  // namespace CategoryRecord
