// The hall settings editor's rules: island and machine counts cycling, the
// exchange rate's two cells, and the choice applied to the store on leaving.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlhdata.h"

enum HdEditMode { kHdEditNew = 0, kHdEditRetry = 1, kHdEditChange = 2 };
enum HdEditChoice { kHdEditCancel = 0, kHdEditEnter = 1, kHdEditUpdate = 2, kHdEditDelete = 3 };
// The hall application's next state after the editor.
enum HdEditNext { kHdNextList = 0, kHdNextDemo = 2 };

// One step up (+1) or down (-1): islands cycle 1..26, machines 1..15.
int hdEditIslandStep(int count, int step);
int hdEditMachineStep(int count, int step);
// The rate from its two cells: the first 5..9, the second 0..9.
int hdEditRate(int tens, int units);

// Applies `choice` after the fade-out; `remembered` is the name the hall had
// on entering (holding the editor's extra reference). Choices 1..3 set `unsaved`.
int hdEditApply(HallStore* store, HallSettings* settings, NameEntry* remembered, int mode, int choice,
                int32_t* unsaved);
// The keyboard's text as the settings' name: the old name loses its
// reference and the text is added to the name table. An empty text adds no
// entry, so the hall is left unnamed (entered under the default name).
void hdEditTakeTypedName(HallStore* store, HallSettings* settings, const uint16_t* text);
// Removes the current hall, falls back to list 0 when its list empties, and
// numbers the listed halls in sorted order.
void hdEditDeleteCurrent(HallStore* store);

// The hall list's "p-inc"/"p-dec": from `current`, step `d` (mod 3) until a
// list that holds halls, or list 0; the list reached (equal to `current`
// when there is nowhere else to go).
int hdListStep(HallStore* store, int current, int d);
