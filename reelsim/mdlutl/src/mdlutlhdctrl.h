// The hall view's controller: the screens around the map (top bar, menus,
// data-entry and machine-number panels, calendar, island panel, map-size
// menu, colour panels, exit questions), their commands, the three editing
// pop-ups, and the info panel of the cell under the cursor.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlhdmap.h"
#include "mdlutl/src/utlfile.h"
#include "zekutl/src/utlssw.h"
#include "mdlutl/src/utlpopup.h"
#include "zekutl/src/utlvaluedraw.h"

enum HdDateStep { kHdStepMonth, kHdStepDays };

// Steps a packed date by months (across years; the day cut to the new
// month's length) or by days; false, with the date kept, when the result
// would leave 2006-01-01 .. 2009-12-31 (the caller plays cue 3).
bool hdCtrlDateStep(uint32_t* packedDate, int kind, int step);
// N x 10 (one decimal place) of games per count, when 0 < count <= games; else 0.
int32_t hdCtrlRatio(uint32_t games, uint32_t count);

constexpr int kHdCtrlScreens = 16;
constexpr int kHdFaceValues = 14;
constexpr int32_t kHdFaceDashes = -1;

enum HdCtrlFlag : uint32_t {
    kHdExitSave = 1u << 6,
    kHdExitEnd = 1u << 7,
    kHdExitNew = 1u << 8,
    kHdExitRetry = 1u << 9,
};

struct HdCtrl {
    HallStore* store;
    FileEntry* files;
    HdMap* map;
    SswScreen screens[kHdCtrlScreens];
    SswScreenRowBind rows[kHdCtrlScreens];  // kept: a registered screen reads its row when it starts
    SswBinding top[9], colour[3][2], calendar[6], island[2], mapSize[1];
    // Top bar.
    int32_t isle, mode, colType, val[6];
    // Colour panels (one pair of values bound into the three screens).
    int32_t type, rank;
    int32_t thresholds[6];
    uint32_t rowKind;
    // Calendar.
    int32_t year, month, day, offsetd, today, daysofm;
    // Island panel and map-size menu.
    int32_t focus, isles, mapMode;
    // Data-entry panel: big, regular, games.
    int32_t values[3];
    uint32_t edited;  // inputs already edited
    bool blank;       // shown as dashes
    int32_t editing, before;
    ValueInput input;
    ValueInputCell cells[6];
    bool inputOn;
    // Machine-number panel. Its own text sprite (beside the 4-digit number,
    // at entry 26's "number") is left out: no text for it is defined, unlike
    // the data entry's two texts.
    int32_t number;
    // The one-day block the data link sends (its entry is the store's pop-up hall).
    HallEntry dayEntry;
    uint32_t flags;  // panel-open bits 0..5 and the exit bits
    bool mapCall, changed, title;
    int32_t face[kHdFaceValues];
    // The info panel's displays along the position groups of "utl/hdview.upc"
    // entry 16 (the name box is the first group).
    ValueDrawAlong faceDisplays[kHdFaceValues];
    ValueLayout faceLayouts[kHdFaceValues];
    int16_t (*facePositions)[2];
    bool faceDrawable;
    Os2dSprite faceName;  // the hall's name in the name box
    TextCacheNode* faceNameNode;  // &faceNameText while a name is shown
    TextCacheNode faceNameText;   // the name's own text (not the cache)
    char faceShown[160];  // the glyphs last drawn, to report a change once
    // The panels' numbers along "utl/hdview.upc": the data entry's three
    // (entry 17), the machine number (26), one per island (19) and per
    // calendar day (18). A grid's points: the first cell's two digits, the
    // next column's and the next row's first digit, a one-digit number's place.
    ValueDraw entryDisplays[3], numberDisplay, islandDisplays[kHallMaxIslands], dayDisplays[31];
    int16_t entryAt[3][2][2], numberAt[2][2], islandGrid[5][2], dayGrid[5][2];
    // The scale panel's rows by row kind (entries 20..22): "org" and "ofs"
    // (first row, next row), and per cell count its first two cells.
    ValueDraw scaleDisplays[6];
    int16_t scaleRows[3][2][2], scaleCells[3][7][2][2];
    uint8_t scaleHas[3];  // bit n: the layout of n cells is there
    // The data entry's texts at entry 17's "number" and "date": the cell's
    // machine number and date, set when the panel boots.
    Os2dSprite entryTexts[2];
    TextCacheNode* entryTextNodes[2];
    char entryText[2][16];
    int16_t entryTextAt[2][2];
    // The threshold input's layouts by row kind (entries 23..25): "org" and
    // "ofs" (entry 0's row, the next row) and the input's first two cells.
    int16_t inputRows[3][2][2], inputCells[3][2][2];
    bool inputLaid[3];
    bool panelsLaid;
    char panelsShown[400];
};

HdCtrl* hdCtrlCreate(HallStore* store, FileEntry* files, HdMap* map);
void hdCtrlDestroy(HdCtrl* c);
void hdCtrlOpen(HdCtrl* c, bool mapCall);
void hdCtrlClose(HdCtrl* c);
HdCtrl* hdCtrlGet();
void hdCtrlPushValues(HdCtrl* c);
bool hdCtrlRefresh(HdCtrl* c);
void hdCtrlIslandChanged(HdCtrl* c);
void hdCtrlUpdateFlags(HdCtrl* c);
void hdCtrlOpenScreen(HdCtrl* c, int row);
void hdCtrlTopFocus(HdCtrl* c);
void hdCtrlDispatch();
void hdCtrlDraw(HdCtrl* c);
// The info panel's values for the cell under the cursor (dashes as -1).
void hdCtrlFace(HdCtrl* c);

// Pop-ups 2 (data-entry value), 3 (machine number), 4 (colour threshold).
int hdCtrlPopEntry(uint32_t, uint32_t);
int hdCtrlPopNumber(uint32_t, uint32_t);
int hdCtrlPopThreshold(uint32_t, uint32_t);

// The colour scale panel's row k as glyph codes of its font (11 the open
// end, 12 the slash): its cell count.
int hdColScaleCodes(uint32_t rowKind, int k, int32_t threshold, int8_t* codes);
