// The hall name selection: a list of the hall name table's names under its
// menu items, from which the settings editor takes a hall's name or asks
// for a new one.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlfile.h"
#include "mdlutl/src/utlhdata.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/os2d.h"
#include "zekutl/src/utlssw.h"

enum HdSelectResult { kHdSelectName = 0, kHdSelectMenu = 1, kHdSelectCancel = 2 };

struct HdSelect {
    HallStore* store;
    NameEntry* chosen;
    int32_t result;
    bool opened, done, started;
    NameEntry** names;
    int32_t count;
    SswBinding bindings[10];
    int32_t margin, hallidx, max, fEdit, fRest, idx, pageidx, menumax, drawmax, menuidx;
    SswScreen screen;
    SswScreenRowBind row;
    NameEntry* rows[16];  // the names the drawn rows show, top first
    int32_t rowCount;
    int32_t highlighted;  // the row drawn white, -1 none
    // The rows' name sprites (texts of the list's own cache), placed at
    // "origin" + i x "offset" at the text size "size" of the pack's entry 1.
    bool laid;
    int16_t origin[2], offset[2], size[2];
    Os2dSprite rowSprites[16];
    TextCacheNode* rowNodes[16];
};

HdSelect* hdSelectCreate(HallStore* store);
void hdSelectDestroy(HdSelect* s);
// The pop-up step: 1 while the list runs, 0 when finished; then `changed`
// tells whether `name` was replaced (by null when a new name is wanted).
int hdSelectRun(HdSelect* s, FileEntry* files, NameEntry** name, int* changed);
