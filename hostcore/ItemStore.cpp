/*
 * Reads and writes item counts and item bags inside a game record. Counts are 16-bit values
 * indexed by item number; a bag is a row of slots, each holding a 16-bit item followed by a 16-bit
 * count. Slot state packs both into one 32-bit number, with -1 for an empty slot. ItemTable
 * derives text labels and keys from the item number alone.
 */
#include "host/ItemStore.h"

#include <cstdio>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "host/MessageWindow.h"
#include "host/Trace.h"

namespace ItemStore {
void SetCount(GameRecord* store, int item, int count) {
    if (item < 0 || item >= kItemCount) return;
    // Stored in 16 bits, so callers must keep the count within 0 to 65535.
    store->SetU16(kCounts + 2 * size_t(item), uint16_t(count));
}
int GetCount(GameRecord* store, int item) {
    if (item < 0 || item >= kItemCount) return 0;
    return store->U16(kCounts + 2 * size_t(item));
}
bool Has(GameRecord* store, int item) { return GetCount(store, item) > 0; }
void WriteCount(GameRecord* store, int item, int field, int value) {
    // Field 2 is the count; writes to other fields are ignored.
    if (field == 2) SetCount(store, item, value);
}
// The stand-in's records come from its item table: the keys of the item's
// name and description texts.
const uint8_t* GetCountPtr(GameRecord*, int item) {
    // One record for each item, so a pointer stays valid and is not overwritten by a call for
    // another item.
    static uint8_t records[kItemCount][8];
    HOST_CALL(item);
    ItemTable::Entry entry;
    if (item <= 0 || item >= kItemCount || !ItemTable::Find(item, &entry)) return nullptr;
    WriteU32LE(records[item], entry.nameKey);
    WriteU32LE(records[item] + 4, entry.infoKey);
    return records[item];
}
bool Owns(GameRecord* store, int item) { return Has(store, item); }
bool IsKnown(GameRecord* store, int item) { return Has(store, item); }
}  // namespace ItemStore

size_t ItemBag::Offset(int slot) const {
    // A slot out of range reads as slot 0. Writers therefore check the slot before they come here,
    // or they would change slot 0.
    const int s = slot >= 0 && slot < ItemStore::kBagSlots ? slot : 0;
    return ItemStore::kBags + (size_t(bag_) * ItemStore::kBagSlots + size_t(s)) * ItemStore::kSlotSize;
}
void ItemBag::ClearSlot(int slot) {
    if (slot < 0 || slot >= ItemStore::kBagSlots) return;
    // One 32-bit zero wipes the item and its count together.
    store_->SetU32(Offset(slot), 0);
}
void ItemBag::SetSlot(int slot, int item, int count) {
    if (slot < 0 || slot >= ItemStore::kBagSlots) return;
    store_->SetU16(Offset(slot), uint16_t(item));
    store_->SetU16(Offset(slot) + 2, uint16_t(count));
}
int ItemBag::SlotItem(int slot) const { return store_->U16(Offset(slot)); }
int ItemBag::SlotCount(int slot) const { return store_->U16(Offset(slot) + 2); }
int ItemBag::Find(int item) const {
    int found = -1;
    for (int slot = 0; slot < ItemStore::kBagSlots && found < 0; ++slot)
        if (SlotCount(slot) > 0 && SlotItem(slot) == item) found = slot;
    HOST_CALL(bag_, item, found);
    return found;
}
ItemBag GetItemBag(GameRecord* store, int bag) {
    // An unknown bag number falls back to bag 0.
    return ItemBag(store, bag >= 0 && bag < ItemStore::kBagCount ? bag : 0);
}

namespace {
int32_t SlotStateOf(const ItemBag& bag, int slot) {
    if (slot < 0 || slot >= ItemStore::kBagSlots || bag.SlotCount(slot) == 0) return -1;
    // Item 5 with count 2 becomes 0x00020005, the layout SetSlotState takes apart again.
    return int32_t(uint32_t(bag.SlotItem(slot)) | uint32_t(bag.SlotCount(slot)) << 16);
}
}  // namespace

int ItemBag::GetSlotCount() const { return HOST_RETURN(ItemStore::kBagSlots, bag_); }
int32_t ItemBag::GetSlotState(int slot) const { return HOST_RETURN(SlotStateOf(*this, slot), bag_, slot); }
void ItemBag::SetSlotState(int slot, int32_t state) {
    HOST_CALL(bag_, slot, state);
    if (slot < 0 || slot >= ItemStore::kBagSlots) return;
    // Tested before unpacking, since -1 would otherwise store 0xFFFF as both item and count.
    if (state == -1)
        ClearSlot(slot);
    else
        SetSlot(slot, int(uint32_t(state) & 0xFFFF), int(uint32_t(state) >> 16));
}

int ItemBag_GetSlotCount(GameRecord*, int) { return ItemStore::kBagSlots; }
int ItemBag_GetSlotState(GameRecord* store, int bag, int slot) {
    return store ? SlotStateOf(GetItemBag(store, bag), slot) : -1;
}
int ItemBag_GetItemId(GameRecord* store, int bag, int slot) {
    if (!store || slot < 0 || slot >= ItemStore::kBagSlots) return 0;
    // Gives the stored item even when its count is 0, where the slot state would be -1.
    return GetItemBag(store, bag).SlotItem(slot);
}

void ItemStore::SetFlag(GameRecord*, int item, int flag) { HOST_CALL(item, flag); }
int ItemStore::GetField(GameRecord* store, int item, int field) {
    return HOST_RETURN(field == 2 ? ItemStore::GetCount(store, item) : 0, item, field);
}

namespace ItemTable {
const char* GetName(int item) {
    if (item < 1 || item > 19999) return "";
    char label[16];
    // Item 42 becomes "ITM_00042"; the range check keeps the number to five digits, so it fits the
    // buffer.
    std::snprintf(label, sizeof label, "ITM_%05d", item);
    return MessageTable::GetTextByLabel(label);
}
bool Find(int item, Entry* out) {
    // True means that the number is in range, not that a text exists for it.
    if (item < 1 || item > 19999 || !out) return false;
    // The keys of "ITM_%05d" and "ITM_%05d_INFO", hashed on without a
    // formatted label: a list asks for every row's.
    static const uint32_t prefix = HashName("ITM_");
    out->nameKey = NameHashAppendNumber(prefix, uint32_t(item), 5);
    // Carries on from the finished name key, so the name key has to be computed first.
    out->infoKey = NameHashAppend(out->nameKey, "_INFO");
    return true;
}
}  // namespace ItemTable
