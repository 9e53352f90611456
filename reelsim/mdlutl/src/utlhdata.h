// The hall-data store: every hall as one serialised block in one of three
// lists, a shared budget of day records, the hall name table, and one hall at
// a time opened into a working copy for reading, editing, merging and export.
#pragma once
#include <cstdint>

#include "mdlutl/src/utldata.h"
#include "mdlutl/src/utlnametbl.h"

constexpr int kHallLists = 3;
constexpr int kHallMaxOwn = 7;
constexpr int kHallMaxIslands = 26;
constexpr int kHallMaxMachines = 15;
constexpr int32_t kHallBudget = 24000;
constexpr uint32_t kHallHeaderSize = 416;
constexpr uint32_t kHallScaleSize = 364;
constexpr uint32_t kPackedDateDefault = 0x111;  // 2006-01-01

// Field offsets of a serialised hall ("HDSH").
enum HallBlockField : uint32_t {
    kHbMagic = 0,
    kHbName = 4,  // in memory: the name entry's place in the hall name table + 1 (0 none)
    kHbRecords = 8,
    kHbAverage = 12,
    kHbPerBonus = 14,
    kHbMask = 16,
    kHbMachines = 18,
    kHbLowest = 20,
    kHbLatest = 22,
    kHbIslands = 24,
    kHbPerIsland = 25,
    kHbRate = 51,
    kHbScale = 52,
};

struct HallSettings {
    uint32_t nameRef;
    uint8_t rate;
    uint8_t islands;
    uint8_t machines[kHallMaxIslands];
    uint16_t firstNumber;
    uint8_t excluded[3];
    uint8_t scale[kHallScaleSize];
};

struct HallEntry {
    ListNode node;
    uint8_t* block;
    uint32_t size;
    uint32_t ordinal;
};

// A day record in the open hall.
struct DayNode {
    ListNode node;
    uint32_t word0, word1;
    uint16_t merged;
};
struct MachineSlot {
    List records;
    uint16_t number;
    uint16_t taken;
    DayNode* scan;
};
struct OpenHall {
    List freePool;  // released nodes
    DayNode* pool;
    uint32_t poolCount;
    uint32_t poolUsed;  // pool[poolUsed..] never handed out yet
    uint32_t nameRef;
    MachineSlot machines[kHallMaxIslands][kHallMaxMachines];
    uint32_t machineCount[kHallMaxIslands];
    uint8_t islandCount;
    uint16_t totalMachines;
    uint8_t largest;
    uint8_t rate;
    uint16_t mask;
    uint8_t scale[kHallScaleSize];
};

struct CellRecord {
    uint32_t word0, word1, word2;
};

struct HallStore {
    List lists[kHallLists];
    int openMode;
    HallEntry* openEntry;
    HallEntry* secondEntry;
    OpenHall* open;
    int currentList;
    uint32_t currentDate;  // PackedDate
    uint32_t imageSize;
    uint32_t imageWord;
    uint16_t imageName[kNameMaxChars + 1];
    int popupMode;
    HallEntry* popupHall;
    NameTable names;
    DataSlot slots[2];  // the diary side's "UPIN" and "UPCR" chunks
    uint8_t detail[12];
    int32_t budgetLimit;
    int32_t budgetLeft;
    int error;
};
constexpr int kHdataSlotDiaryIds = 0;
constexpr int kHdataSlotDiaryRecords = 1;

// Dates.
uint32_t utlHdataToday();
uint16_t utlHdataDayNumber(uint32_t packedDate);
int utlHdataCompareDates(uint32_t a, uint32_t b);
// Adds `days` to a packed date through the clock's ticks; false (date kept)
// when the result cannot be packed (outside 2005..2020).
bool utlHdataAddDays(uint32_t* packedDate, int days);

int utlHdataInit(HallStore* store, int32_t budget);
void utlHdataTerm(HallStore* store);
void utlHdataClearLists(HallStore* store);
void utlHdataSetDefaults(HallSettings* settings);
uint16_t utlHdataDefaultThreshold(int type, int entry);
uint32_t utlHdataScaleKind(HallStore* store, int type);
uint8_t* utlHdataMakeBlock(const HallSettings* settings, uint32_t* size);
void utlHdataReadSettings(HallSettings* settings, const uint8_t* block);
// Walks a block from outside: magic, island and machine counts, machine
// numbers and records against `size`; its record count through `records`.
bool utlHdataCheckBlock(const uint8_t* block, uint32_t size, uint32_t* records);
NameEntry* utlHdataBlockName(HallStore* store, const uint8_t* block);
uint32_t utlHdataNameRef(HallStore* store, const NameEntry* entry);

// Lists and budget. The store takes the block (heap 0) on success.
HallEntry* utlHdataAddEntry(int list, HallStore* store, uint8_t* block, uint32_t size, uint32_t ordinal);
bool utlHdataReplaceEntry(HallStore* store, HallEntry* entry, uint8_t* block, uint32_t size);
void utlHdataUpdateEntry(HallEntry* entry, const uint8_t* block);
void utlHdataRemoveEntry(HallStore* store, HallEntry* entry);
uint32_t utlHdataNextOrdinal(HallStore* store, int list);
int utlHdataCountHalls(HallStore* store, int list);
HallEntry* utlHdataEntryAt(HallStore* store, int list, int n);

// The hall list screen's view: up to 7 halls and, on list 0 with room, the new-hall item.
struct HallListItem {
    HallEntry* entry;  // null for the new-hall item
    uint32_t nameRef;
};
struct HallListView {
    HallListItem items[kHallMaxOwn + 1];
    int count;  // halls listed, the new-hall item not counted
    bool newItem;
};
// Sort keys: 0 registration, 1 name, 2 rate, 3 machines, 4 average games,
// 5 games per bonus, 6 latest date.
void utlHdataSortInit(NameTable* names);
void utlHdataSetSortKey(int key, int direction);
int utlHdataSort(HallStore* store, HallListView* view);
bool utlHdataSortAscending();
int utlHdataSortFirstKey();
void utlHdataListHalls(HallStore* store, HallListView* view);

uint16_t utlHdataFirstNumber(uint32_t number, uint16_t mask);
uint16_t utlHdataNextNumber(uint32_t number, uint16_t mask);

// The open hall.
int utlHdataOpen(HallStore* store, const uint8_t* block, uint32_t size);
int utlHdataMergeOverwrite(HallStore* store, HallEntry* own, HallEntry* other);
int utlHdataMergeKeep(HallStore* store, HallEntry* own, HallEntry* other);
void utlHdataClose(HallStore* store);
uint8_t* utlHdataExportAll(HallStore* store, uint32_t* size);
uint8_t* utlHdataExportDay(HallStore* store, uint32_t* size);
MachineSlot* utlHdataGetMachine(HallStore* store, int island, int index);
int utlHdataMachineCount(HallStore* store, int island);
bool utlHdataHasFreeNodes(HallStore* store);
DayNode* utlHdataStoreCell(HallStore* store, MachineSlot* machine, DayNode* existing, const CellRecord* cell);
void utlHdataDeleteCell(HallStore* store, MachineSlot* machine, DayNode* node);
DayNode* utlHdataSumMachine(MachineSlot* machine, CellRecord* cell, uint32_t key, int days);
