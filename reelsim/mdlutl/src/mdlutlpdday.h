// The day page: the working record through which one day's entries are
// listed, edited, added and stored.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpd.h"
#include "zekos/src/os2d.h"

struct FontText;

constexpr int pdDayPageSize = 10;
constexpr int kPdSlotNone = 0, kPdSlotEntry = 1, kPdSlotNew = 2;
constexpr uint16_t kPdDayNone = 65535;

struct PdDaySlot {
    int32_t kind;
    PdataEntry* entry;
};

struct PdDayPage {
    PdDaySlot slots[pdDayPageSize];
    PdataRecord edit;
    uint16_t year;
    uint8_t month;
    uint8_t day;
    NameEntry* filter;
    NameEntry* entryParlour;
    NameEntry* chosenParlour;
    int32_t state;  // 0 untouched new slot, 2 loaded or committed; bits 0-1 changed, bit 0 input open
    int32_t weekday;
    int32_t filtered;
    int32_t ready;
};

void pdDayInit(PdDayPage* page);
int32_t pdDayLoad(PdataStore* store, PdDayPage* page, PdView* view);
uint16_t pdDayFindNext(PdataStore* store, uint16_t dayNumber, int step, const NameEntry* parlour, bool wantRoom);
// The days "d-dec" and "d-inc" go to from the view's date: days with entries
// (of the view's parlour), or days with room while the store has a free entry.
void pdDayNeighbours(PdataStore* store, const PdView* view, uint16_t* prev, uint16_t* next);
int32_t pdDayFillPage(PdataStore* store, PdDayPage* page, int count, int first);
int32_t pdDaySlotKind(const PdDayPage* page, int n);
PdataEntry* pdDaySlotEntry(const PdDayPage* page, int n);
int32_t pdDaySlotBalance(const PdDayPage* page, int n);
int32_t pdDayLoadSlot(PdataStore* store, PdDayPage* page, int n);
void pdDaySetParlour(PdataStore* store, PdDayPage* page, NameEntry* parlour);
// The parlour pop-ups' steps; the page holds one reference on its chosen parlour.
// A typed name replaces the chosen one (null when the table refuses it, the
// choice kept); a name from the list is chosen with the references moved.
NameEntry* pdDayNameParlour(PdataStore* store, PdDayPage* page, const uint16_t* name);
void pdDayChooseParlour(PdataStore* store, PdDayPage* page, NameEntry* parlour);
void pdDayBeginParlour(PdataStore* store, PdDayPage* page);
void pdDayEndParlour(PdataStore* store, PdDayPage* page);
int32_t pdDayCommit(PdataStore* store, PdDayPage* page, int n, int index);
void pdDaySetEditing(PdDayPage* page);
void pdDayClearEditing(PdDayPage* page);

// The editable fields of the full edit face, by cursor row 1..11.
enum PdField {
    kPdFieldNone = 0,
    kPdFieldRate,
    kPdFieldNumber,
    kPdFieldMedals,
    kPdFieldInvestment,
    kPdFieldCollected,
    kPdFieldGameStart,
    kPdFieldGameEnd,
    kPdFieldBonus1Start,
    kPdFieldBonus1End,
    kPdFieldBonus2Start,
    kPdFieldBonus2End,
};
uint32_t pdDayFieldGet(const PdataRecord* r, int field);
// Ends an edit of `field` with `value`: a different value is taken, marks the
// page changed and updates the values derived from it. 1 when it changed.
int32_t pdDayFieldCommit(PdDayPage* page, int field, uint32_t value);
// Face rows 0..3 of the simple edit face: investment, collected, none, none.
inline int pdDaySimpleField(int row) {
    return row == 0 ? kPdFieldInvestment : row == 1 ? kPdFieldCollected : kPdFieldNone;
}

// A text rendered by the system font (the day memo, a parlour memo): shown
// only for a non-empty text, depth 10752, colour (59, 79, 149).
struct PdTextSprite {
    Os2dSprite sprite;
    FontText* texture;
    int32_t shown;
};
void pdTextInit(PdTextSprite* text, int x, int y);
// The day memo's form: wrap 328, at most 3 lines, drawn at 14/18.
void pdTextSet(PdTextSprite* text, const uint16_t* value);
// Any form: wrap width, drawn at scale/18.
void pdTextRender(PdTextSprite* text, const uint16_t* value, int wrap, int columns, int scale);
void pdTextFree(PdTextSprite* text);
void pdTextDraw(PdTextSprite* text, Os2dGroup* group);

// The entry's parlour name through the text cache: the chosen parlour at
// size 13 while editing (the edit face), else the entry's at size 14.
struct PdNameSprite {
    Os2dSprite sprite;
    TextCacheNode* node;
};
void pdNameInit(PdNameSprite* name, int x, int y);
void pdNameSet(PdNameSprite* name, const PdDayPage* page, bool editing);
void pdNameFree(PdNameSprite* name);
void pdNameDraw(PdNameSprite* name, Os2dGroup* group);
