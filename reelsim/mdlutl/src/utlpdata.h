// The play diary's store: one entry per visit, attached to a parlour name,
// answered through a stack of filter levels.
#pragma once
#include <cstdint>

#include "mdlutl/src/utldata.h"
#include "mdlutl/src/utlnametbl.h"

// Three 32-bit fields, nine 16-bit fields and 6 reserved bytes: 12 + 18 + 6.
constexpr uint32_t kPdataRecordSize = 36;
// Level 0 holds the unfiltered entries, which leaves room for three filters on top of each other.
constexpr int kPdataLevels = 4;

struct PdataRecord {
    uint32_t date;  // bits 0-3 year - 2005, 4-7 month, 8-12 day, 13-31 entry number
    uint32_t investment;
    uint32_t collected;
    uint16_t gameStart, gameEnd;
    uint16_t bonus1Start, bonus1End;
    uint16_t bonus2Start, bonus2End;
    uint16_t rate;
    uint16_t number;
    uint16_t medals;
    uint8_t reserved[6];
};
void utlPdataRecordRead(PdataRecord* record, const uint8_t* bytes);
void utlPdataRecordWrite(const PdataRecord* record, uint8_t* bytes);
// Each date part is masked to its width, so years outside 2005 to 2020 wrap: 2021 is stored as 0
// and reads back as 2005. Entry 3 on 15 August 2007 packs to 2 + 128 + 3840 + 24576 = 28546.
inline uint32_t utlPdataPackDate(int year, int month, int day, uint32_t number = 0) {
    return (uint32_t(year - 2005) & 15) | (uint32_t(month) & 15) << 4 | (uint32_t(day) & 31) << 8 | number << 13;
}

// The node has to stay the first member, because list nodes are cast straight to entries. The name
// belongs to the store's name table, and the entry holds one counted reference to it.
struct PdataEntry {
    ListNode node;
    NameEntry* name;
    PdataRecord record;
};

// The id is used only when a name is given.
struct PdataRequest {
    const uint16_t* name;  // null: the default parlour
    const char* id;        // 16 characters, or null for a new id
    PdataRecord record;
};

// An entry of the pool is linked either in one of the levels or in freeList.
struct PdataStore {
    List levels[kPdataLevels];
    List freeList;
    NameTable names;
    PdataEntry* pool;
    PdataEntry* cursor;
    // Set by utlPdataAdd: 0 for success, 1 when the pool is used up, 2 when the name could not be
    // added.
    uint32_t lastError;
    // Kept, like capacity, so that utlPdataReset can build the same store again.
    uint32_t tag;
    uint32_t capacity;
    // Index of the current list in levels, from 0 without filters to kPdataLevels - 1.
    int32_t level;
    DataSlot slots[3];  // spare, the hall side's "UHIN" and "UHCR" chunks
    uint8_t detail[12];
};
constexpr int kPdataSlotHallIds = 1;
constexpr int kPdataSlotHallRecords = 2;

int utlPdataInit(PdataStore* store, uint32_t tag, uint32_t capacity);
int utlPdataTerm(PdataStore* store);
int utlPdataReset(PdataStore* store);
bool utlPdataHasFree(PdataStore* store);
PdataEntry* utlPdataAdd(PdataStore* store, const PdataRequest* request);
void utlPdataRemove(PdataStore* store, PdataEntry* entry);
int utlPdataMoveToDefault(PdataStore* store, NameEntry* nameEntry);
int utlPdataFilterYear(PdataStore* store, int year);
int utlPdataFilterMonth(PdataStore* store, int year, int month);
int utlPdataFilterDay(PdataStore* store, int year, int month, int day);
int utlPdataFilterName(PdataStore* store, const NameEntry* nameEntry);
void utlPdataPop(PdataStore* store);
void utlPdataPopAll(PdataStore* store);
void utlPdataSortByDate(PdataStore* store, int count);
void utlPdataSortByName(PdataStore* store, int count);
int utlPdataCount(PdataStore* store);
int utlPdataCountAll(PdataStore* store);
bool utlPdataHasAny(PdataStore* store);
int utlPdataCountList(List* list);
int64_t utlPdataSumBalance(List* list);
uint16_t utlPdataDaySpan(PdataStore* store);
void utlPdataRewind(PdataStore* store);
bool utlPdataIsEnd(PdataStore* store);
PdataEntry* utlPdataGet(PdataStore* store);
void utlPdataNext(PdataStore* store);
PdataEntry* utlPdataFirst(PdataStore* store);
PdataEntry* utlPdataLast(PdataStore* store);
