// hostcore's item store (ItemStorePtr): item counts and the carried bags.
// Offsets are the stand-in's layout.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/GameData.h"

// Item counts by item id and the carried bags of 16 slots.
namespace ItemStore {
constexpr int kItemCount = 1024;
constexpr size_t kCounts = 0;  // 16-bit count per item
constexpr size_t kBags = 4096;
constexpr int kBagCount = 4;
constexpr int kBagSlots = 16;
constexpr size_t kSlotSize = 4;  // item id, count (16 bits each)
// An item outside 0..1023 is ignored (count 0).
void SetCount(GameRecord* store, int item, int count);
// The item's table record (its first word the message key of its name, its
// second that of its description: ItemTable's keys), or null for an item the
// store does not know (0 and ids outside 1..1023).
const uint8_t* GetCountPtr(GameRecord* store, int item);
int GetCount(GameRecord* store, int item);
// The player has the item now (count above 0).
bool Has(GameRecord* store, int item);
// Owned at some time (a collected card stays owned); the stand-in keeps no
// history, so it is Has.
bool Owns(GameRecord* store, int item);
// Seen at least once (a dish eaten, an item known); the stand-in keeps no
// history, so it is Has.
bool IsKnown(GameRecord* store, int item);
// An item's counters: field 2 is its count in the stand-in, any other 0;
// SetFlag marks the item (recorded only).
void SetFlag(GameRecord* store, int item, int flag);
int GetField(GameRecord* store, int item, int field);
// Writes an item's counter: field 2 is its count; any other is ignored.
void WriteCount(GameRecord* store, int item, int field, int value);
}  // namespace ItemStore

// hostcore's item table: an item's name. The stand-in's names are the
// message texts labelled "ITM_%05d" with the item id; an id outside
// 1..19999 has no name ("").
namespace ItemTable {
const char* GetName(int item);
// An item's record: the message keys of its name and its description (the
// stand-in's: HashName of "ITM_%05d" and "ITM_%05d_INFO"); false, and
// nothing written, for an id without a name.
struct Entry {
    uint32_t nameKey;
    uint32_t infoKey;
};
bool Find(int item, Entry* out);
}  // namespace ItemTable

class ItemBag {
public:
    ItemBag(GameRecord* store, int bag) : store_(store), bag_(bag) {}
    void ClearSlot(int slot);
    void SetSlot(int slot, int item, int count);
    int SlotItem(int slot) const;
    int SlotCount(int slot) const;
    // The first slot holding `item` (count above 0), -1 when the bag has none.
    int Find(int item) const;
    // A slot's whole state as one word, to be written back later: -1 for an
    // empty slot (count 0), else the item id in the low and the count in the
    // high 16 bits. Both recorded; a slot outside the bag reads -1 and is
    // not written, and writing -1 empties the slot.
    int GetSlotCount() const;
    int32_t GetSlotState(int slot) const;
    void SetSlotState(int slot, int32_t state);

private:
    size_t Offset(int slot) const;
    GameRecord* store_;
    int bag_;
};
// Bag 0..3 of the item store (another number is bag 0).
ItemBag GetItemBag(GameRecord* store, int bag);

// Items: the kind of an item id (hostcore's item definitions) and the bag's
// slot state (ItemBag::GetSlotState's, unrecorded: -1 for an empty slot).
int ItemBag_GetSlotCount(GameRecord* store, int bag);
int ItemBag_GetSlotState(GameRecord* store, int bag, int slot);
int ItemBag_GetItemId(GameRecord* store, int bag, int slot);
