/*
 * Carries the outcome of the settings editor into the hall store. hdEditApply settles the names
 * first, because the block it then builds from the settings carries the name reference. From there
 * it adds, replaces, updates or removes the hall entry and answers with the application's next
 * state. Names are counted references, so each path has to release what it no longer uses.
 */
#include "mdlutl/src/mdlutlhdedit.h"

namespace {

// References count from 1, so 0 means unnamed and reference n is pool[n - 1]. A value past the
// capacity is treated as unnamed too.
NameEntry* SettingsName(HallStore* s, const HallSettings* st) {
    if (st->nameRef == 0 || st->nameRef > s->names.capacity) return nullptr;
    return &s->names.pool[st->nameRef - 1];
}

// An unnamed hall is registered under the default name.
void NameOrDefault(HallStore* s, HallSettings* st) {
    if (SettingsName(s, st)) return;
    utlNameTblAddRefDefault(&s->names);
    st->nameRef = utlHdataNameRef(s, s->names.defaultEntry);
}

}  // namespace

// Adding 24 is one step back without a negative remainder: 1 gives 25 % 26 + 1 = 26, and 5 gives
// 29 % 26 + 1 = 4.
int hdEditIslandStep(int count, int step) { return step > 0 ? count % 26 + 1 : (count + 24) % 26 + 1; }
int hdEditMachineStep(int count, int step) { return step > 0 ? count % 15 + 1 : (count + 13) % 15 + 1; }

int hdEditRate(int tens, int units) {
    tens = tens < 5 ? 5 : tens > 9 ? 9 : tens;
    units = units < 0 ? 0 : units > 9 ? 9 : units;
    return tens * 10 + units;
}

void hdEditTakeTypedName(HallStore* s, HallSettings* st, const uint16_t* text) {
    if (NameEntry* old = SettingsName(s, st)) utlNameTblRelease(&s->names, old);
    NameEntry* e = utlNameTblAdd(&s->names, text, nullptr, 0);
    // Written even when no entry was added, so the settings do not keep the reference just
    // released.
    st->nameRef = e ? utlHdataNameRef(s, e) : 0;
}

void hdEditDeleteCurrent(HallStore* s) {
    utlHdataRemoveEntry(s, s->openEntry);
    s->openEntry = nullptr;
    if (s->currentList != 0 && utlHdataCountHalls(s, s->currentList) == 0) s->currentList = 0;
    HallListView view;
    utlHdataListHalls(s, &view);
    utlHdataSort(s, &view);
    // A row without an entry is skipped but still uses up its index, so ordinals follow the
    // position in the sorted view.
    for (int i = 0; i < view.count; ++i)
        if (view.items[i].entry) view.items[i].entry->ordinal = uint32_t(i);
    s->openMode = 3;
}

int hdEditApply(HallStore* s, HallSettings* st, NameEntry* remembered, int mode, int choice, int32_t* unsaved) {
    switch (choice) {
        case kHdEditEnter: {
            // Changing an existing hall takes its own choice; entering applies to new halls only.
            if (mode == kHdEditChange) return kHdNextList;
            NameOrDefault(s, st);
            utlNameTblRelease(&s->names, remembered);
            uint32_t size = 0;
            uint8_t* block = utlHdataMakeBlock(st, &size);
            HallEntry* e = nullptr;
            // A new hall gets an entry at the next ordinal; in retry mode the open hall keeps its
            // entry and only its block is replaced.
            if (block && mode == kHdEditNew) {
                e = utlHdataAddEntry(0, s, block, size, utlHdataNextOrdinal(s, 0));
            } else if (block && s->openEntry && utlHdataReplaceEntry(s, s->openEntry, block, size)) {
                e = s->openEntry;
            }
            // No block (memory short) or no hall to replace: nothing would be
            // entered, so the demonstration would open on no hall; back to the list.
            if (!e) {
                if (block) osMemFree(0, block);
                return kHdNextList;
            }
            s->currentDate = utlHdataToday();
            s->openMode = 3, s->openEntry = e;
            *unsaved = 1;
            return kHdNextDemo;
        }
        case kHdEditUpdate: {
            NameOrDefault(s, st);
            utlNameTblRelease(&s->names, remembered);
            uint32_t size = 0;
            uint8_t* block = utlHdataMakeBlock(st, &size);
            if (block && s->openEntry) utlHdataUpdateEntry(s->openEntry, block);
            // The update leaves the block with this function, unlike the add and the replace
            // above, which keep it when they succeed.
            if (block) osMemFree(0, block);
            *unsaved = 1;
            return kHdNextList;
        }
        case kHdEditDelete:
            utlNameTblRelease(&s->names, SettingsName(s, st));
            utlNameTblRelease(&s->names, remembered);
            hdEditDeleteCurrent(s);
            *unsaved = 1;
            return kHdNextList;
        default:
            utlNameTblRelease(&s->names, SettingsName(s, st));
            if (mode == kHdEditRetry) hdEditDeleteCurrent(s);
            return kHdNextList;
    }
}

int hdListStep(HallStore* s, int current, int d) {
    int list = current;
    do {
        // The remainder keeps the sign of a negative step, hence the second addition: with 3
        // lists, 0 - 1 gives -1, then 2.
        list = ((list + d) % kHallLists + kHallLists) % kHallLists;
    } while (list != 0 && utlHdataCountHalls(s, list) == 0);
    return list;
}
