// The parlour selection list ("utl/pdss.upc"): the jump menu's parlour
// filter and the parlour of an entry being edited, run as a pop-up.
#pragma once
#include <cstdint>

#include <string>

#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/utlfile.h"
#include "mdlutl/src/utlpopup.h"

constexpr int kPdSelectRoom = 100;
// Parlours in use that the selection keeps at most (the statistics rows' room).
constexpr int kPdSelectInUseMax = 21;

struct PdSelectItem {
    NameEntry* name;
    const uint16_t* text;
    int32_t number;  // shown
    int32_t kind;    // 1
};

struct PdSelectItems {
    PdSelectItem items[kPdSelectRoom];
    int32_t filled;  // items
    int32_t count;   // rows of the list: mode 1 counts one row more than its items
    int32_t fEdit, fRest;
};

// Mode 0 the parlours in use, 1 the parlours not in use, 2 every parlour
// while fewer than 21 are in use; the name table is sorted by name first.
void pdSelectBuildItems(NameTable* names, int mode, PdSelectItems* out);
// Item index of `choice`, -1 when absent.
int32_t pdSelectFind(const PdSelectItems* items, const NameEntry* choice);

void pdSelectInit(PdView* view);
void pdSelectTerm();
// A pop-up step: 1 while the list runs; 0 at its end with `choice` and
// `changed` set (a menu row: all parlours (null); cancel: both kept, changed 0).
int pdSelectRun(const FileEntry& pack, PdataStore* store, PdView* view, int mode, NameEntry** choice, int32_t* changed);
// Whether the last result was the list's menu row (the new-name row in mode 2).
bool pdSelectWasMenu();

// The list's visible rows: each item's name (text cache, 13 x 16) and shown
// number, white on the cursor's row and (59, 79, 149) on the others.
constexpr int kPdSelectVisibleRows = 4;
constexpr int kPdSelectNumberCells = 3;
struct PdSelectRows {
    ValueDraw numbers[kPdSelectVisibleRows];
    Os2dSprite names[kPdSelectVisibleRows];
    TextCacheNode* nodes[kPdSelectVisibleRows];
    int32_t shown;  // rows with an item
    // Row 0's name and number cells, and the step to the next row.
    int16_t nameAt[2], numberAt[kPdSelectNumberCells][2], step[2];
    // 1 when the list's movie gave every point; else the first it lacks,
    // and the rows stand at fixed places.
    int32_t fromMovie;
    char missing[8];
    int32_t created;
};
// The rows stand at the list movie's layout points: row i is row 0 moved by
// i x ("offset" - "origin"); row 0's name at "s2_01", its number's cells at
// "s1_01", "s1_02" (a third cell a step further).
void pdSelectRowsCreate(PdSelectRows* rows, const void* movie = nullptr, uint32_t movieSize = 0);
// Items `page`.. with the cursor on item `cursor`.
void pdSelectRowsSet(PdSelectRows* rows, const PdSelectItems* items, int page, int cursor);
void pdSelectRowsDraw(PdSelectRows* rows, Os2dGroup* group);
void pdSelectRowsFree(PdSelectRows* rows);
// The numbers drawn (`pdFaceText`), with "*" after the cursor's row.
std::string pdSelectRowsText(const PdSelectRows* rows);
