// Name tables: a fixed pool of parlour names with ids, registration numbers,
// reference counts, detail texts and exchange rates.
#pragma once
#include <cstdint>

#include "zekos/src/osmem.h"

constexpr int kNameMaxChars = 11;
constexpr int kDetailMaxChars = 84;
constexpr uint16_t kNameFlagDefault = 1;
constexpr uint16_t kNameFlagOther = 2;
constexpr uint16_t kNameDefaultNumber = 98;
extern const char kNameDefaultId[17];
extern const char kNameNoId[17];

struct NameEntry {
    ListNode node;
    char id[16];
    uint32_t kind;
    uint16_t flags;
    uint16_t refs;
    uint16_t sortIndex;
    uint16_t number;
    uint16_t name[kNameMaxChars + 1];
    uint16_t detail[kDetailMaxChars + 1];
    uint16_t rate;
};

struct NameTable {
    List used;
    List free;
    NameEntry* pool;
    NameEntry* cursor;
    NameEntry* defaultEntry;
    uint16_t capacity;
    uint16_t nextNumber;
};

int utlNameTblInit(NameTable* table, uint32_t tag, uint16_t capacity);
int utlNameTblTerm(NameTable* table);
NameEntry* utlNameTblFind(NameTable* table, const uint16_t* name);
NameEntry* utlNameTblAdd(NameTable* table, const uint16_t* name, const char* id, uint16_t flags);
void utlNameTblAddRef(NameTable* table, NameEntry* entry);
void utlNameTblAddRefDefault(NameTable* table);
void utlNameTblRelease(NameTable* table, NameEntry* entry);
void utlNameTblRenumber(NameTable* table);
void utlNameTblSortByName(NameTable* table);
void utlNameTblRotate(NameTable* table);
NameEntry* utlNameTblSwap(NameTable* table, const uint16_t* name, NameEntry* entry);
bool utlNameTblExists(NameTable* table, const uint16_t* name);
bool utlNameTblIsUsed(NameTable* table, const uint16_t* name);
int utlNameTblCount(NameTable* table);
int utlNameTblCountUsed(NameTable* table, int* inUse);
void utlNameTblSeek(NameTable* table, int n);
bool utlNameTblIsEnd(NameTable* table);
NameEntry* utlNameTblCursor(NameTable* table);
void utlNameTblNext(NameTable* table);
NameEntry* utlNameTblEntryAt(NameTable* table, int n);

const uint16_t* utlNameTblName(const NameEntry* entry);
const uint16_t* utlNameTblDetail(const NameEntry* entry);
uint16_t utlNameTblRate(const NameEntry* entry);
bool utlNameTblIsDefault(const NameEntry* entry);
void utlNameTblRename(NameEntry* entry, const uint16_t* text);
void utlNameTblSetDetail(NameEntry* entry, const uint16_t* text);
void utlNameTblSetRate(NameEntry* entry, uint16_t rate);
int utlNameTblCompareName(const uint16_t* text, const NameEntry* entry);

// Packed forms.
int utlNameTblPackSize(NameTable* table, uint32_t* bytes);
int utlNameTblPack(NameTable* table, uint8_t* buffer, uint32_t bytes);
int utlNameTblPackIds(NameTable* table, uint8_t* buffer, uint32_t bytes);

struct NameIndexRow {
    const uint8_t* id;
    const uint8_t* name;    // {length, 0, units}
    const uint8_t* detail;  // {length, rate | 0x80, units} or null
};
// Rows over `count` packed names in `size` bytes; null when a name or detail
// runs past the bytes (a packed table from another console arrives the same way).
NameIndexRow* utlNameTblIndex(const uint8_t* packed, uint32_t size, uint32_t count);
void utlNameTblIndexFree(NameIndexRow* index);
void utlNameTblRowName(const NameIndexRow* row, uint16_t* out);    // 12 units
void utlNameTblRowDetail(const NameIndexRow* row, uint16_t* out);  // 85 units
uint16_t utlNameTblRowRate(const NameIndexRow* row);
// Row of each of `idCount` 16-byte ids (-1 for the empty id or an id not found); null for 0 ids.
int* utlNameTblMapIds(const NameIndexRow* index, uint32_t indexCount, const uint8_t* ids, uint32_t idCount);
void utlNameTblMapFree(int* map);
