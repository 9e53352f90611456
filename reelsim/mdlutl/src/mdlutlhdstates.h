// The hall data's application states: the hall list (0), the settings
// editor (1), the new-hall demonstration (2) and the hall view (3).
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlhdmodule.h"

const HdStateRow* hdStateTable();

// The list: a reload asked by the pop-ups after the store changed; a reload
// showing list `list` (a hall came in).
void hdListReload();
void hdListShow(int list, bool select, bool cursorToLast);
// A list row's displays: ordinal + 1, rate, machines, average games, games
// per bonus (tenths; the ratio), year, month, day of the latest date; -1
// for the dashes of the new-hall item and of the columns the list hides.
struct HdListRow {
    const HallEntry* entry;
    int32_t values[8];
};
void hdListRowValues(const HallEntry* entry, int list, HdListRow* row);
const HdListRow* hdListRows();
// The editor's pop-ups 11 (island count) and 12 (machines of island "sel2").
int hdEditPopIslands(uint32_t, uint32_t);
int hdEditPopMachines(uint32_t, uint32_t);
// The editor's base screen (null while the editor is not open).
const SswScreen* hdEditBaseScreen();
// The value input's cursor screen.
const SswScreen* hdEditCursorScreen();
// The editor's pop-ups 10 (rate, first number, excluded digits), 13 (name
// keyboard) and 14 (name selection).
int hdEditPopValue(uint32_t, uint32_t);
int hdEditPopKeyboard(uint32_t, uint32_t);
int hdEditPopSelect(uint32_t, uint32_t);
// The merge pop-up's trial merges of `other` into the own hall `own` (null:
// a new hall): on success the list leaves for the merged view.
bool hdListMergeOverwrite(HallEntry* own, HallEntry* other);
bool hdListMergeKeep(HallEntry* own, HallEntry* other);
