// The hall map: the grid of machine-days in one of four presentations, the
// cursor over it, its arrows, and the map's own copy of the colour scale.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlfile.h"
#include "mdlutl/src/utlhdatagrid.h"
#include "zekos/src/os2d.h"
#include "zekos/src/gimpicture.h"
#include "zekutl/src/utlssw.h"
#include "zekutl/src/utlvaluedraw.h"

constexpr int kHdMapKindNone = 4;
constexpr int kHdMapScreens = 7;
// Numbered cells: 9 x 15 of the island maps, or 7 x 5 large cells x 3 displays.
constexpr int kHdMapNumbers = 135;
constexpr int kHdMapLargeDisplays = 6;

// One presentation's layout from "utl/hdmappos.upc": the first cell, row and
// column carry the positions; the others follow at the cell step.
struct HdMapLayout {
    int16_t x, y, dx, dy;  // the first cell and the step to the next
    int16_t w, h;          // the cell frame's size
    int16_t number[4][2];  // the cell's machine number (island maps) or the first row's label
    int16_t label[5][2];   // the first column's label: island, day, or month / day
    int16_t week[3][2];    // the large map's weekday letters
    int16_t yearMonth[6][2];  // the small day map's year and month above its first column
    // The large cell's displays: bonuses, big, regular, games, games again, 1/N.
    int16_t large[kHdMapLargeDisplays][6][2];
    // Where the left, right, up and down arrows stand ("tri1", "tri2" of the
    // island maps, "triu", "trid" of the large day map); bit n of `arrows`
    // set when the layout places arrow n.
    int16_t arrow[4][2];
    uint8_t arrows;
};

// What the map's pad handling asks of its owner.
enum HdMapAction {
    kHdMapNothing = 0,
    kHdMapGiveUp,    // CROSS: the map gives up the focus
    kHdMapEntry,     // open the data-entry panel
    kHdMapFull,      // open the memory-full notice
    kHdMapNumber,    // open the machine-number panel
    kHdMapMenu,      // open the menu (1 islands across, 2 days across)
    kHdMapCalendar,  // open the calendar
};

struct HdMap {
    HallStore* store;
    FileEntry* files;
    SswScreen screens[kHdMapScreens];
    SswScreenRowBind screenRows[kHdMapScreens];
    uint32_t key;        // the top-left visible cell's position
    uint32_t cursorKey;  // island, machine index and date under the cursor
    uint8_t scale[kHallScaleSize];
    int32_t colourType;
    int32_t requested, shown, previousMask;
    uint32_t dirty;  // bit 0 rebuild the grid, bit 1 the cursor moved
    HallGrid grid;
    bool gridMade;
    int32_t columnFocus, rowFocus, columns, rows;
    bool alternate;
    bool arrowsOn;
    int8_t wave[15][9];  // the demonstration's lighting counters, row by column
    // The cells' colour-level tiles from the hall frame picture.
    GimPicture* picture;
    Os2dSprite* tiles;
    Os2dSprite* frames;
    char tilesShown[520];  // the tiles last drawn, to report a change once
    // Layouts by presentation; without the movie the sample's fixed cells and
    // no numbers or labels.
    HdMapLayout layouts[4];
    bool laidOut;
    // The cells' numbers and the labels, made when the grid is (re)built.
    // kHdMapNumbers cells, then 31 column and 15 row labels, 31 weekdays (or
    // the small day map's two year-month labels)
    ValueDraw* numbers;
    int32_t numbersMade;
    char numbersShown[1600];
};

HdMap* hdMapCreate(HallStore* store, FileEntry* files);
void hdMapDestroy(HdMap* map);
void hdMapSetKind(HdMap* map, int kind);
// Builds the requested kind's grid; `key` (optional) gives the position.
void hdMapOpen(HdMap* map, const uint32_t* key);
bool hdMapRebuild(HdMap* map);
bool hdMapCursorMoved(HdMap* map);
GridCell* hdMapCurrentCell(HdMap* map);
bool hdMapEditable(HdMap* map, const GridCell* cell);
void hdMapStoreCell(HdMap* map, const CellRecord* cell);
void hdMapDeleteCell(HdMap* map);
void hdMapSetNumber(HdMap* map, uint16_t number);
void hdMapSetDate(HdMap* map, int yearOffset, int month, int day);
// Move actions: op 0 next, 1 previous, 2 go to `value` (an island); with one
// island's days the island changes, with islands across the column moves.
bool hdMapRequest(HdMap* map, int op, int value);
int hdMapIslandUnderCursor(const HdMap* map);
// Moves the cursor by columns and rows, scrolling the window where it must;
// true when the cursor or the window moved.
bool hdMapStep(HdMap* map, int columns, int rows);
HdMapAction hdMapPad(HdMap* map);
void hdMapArrows(HdMap* map, bool on);
void hdMapShowCursor(HdMap* map, bool on);
void hdMapPlaceCursor(HdMap* map);

// Colour scale of the map: thresholds as six integers (the sixth follows the
// fifth) and the enabled flags of the current type.
uint32_t hdMapLoadThresholds(const HdMap* map, int type, int32_t* thresholds);
void hdMapStoreThresholds(HdMap* map, int type, const int32_t* thresholds);
bool hdMapEntryEnabled(const HdMap* map, int entry);
void hdMapSetEntryEnabled(HdMap* map, int entry, bool on);
// The tile a visible cell shows (-1 none, 6 no machine, else the level);
// during the demonstration's wave also -2 for a cell not drawn yet.
int hdMapTileAt(HdMap* map, int column, int row);
// Counts the lighting wave down; true while it still runs.
bool hdMapWaveStep(HdMap* map);
// Draws each visible cell's tile (stretched over the cell) into `group`.
void hdMapDraw(HdMap* map, Os2dGroup* group);
