// The hall grid: the window of the open hall that the map screen draws,
// islands or days across, machine positions down, one machine-day a cell.
#pragma once
#include <cstdint>

#include "mdlutl/src/utlhdata.h"

enum HallGridAxisKind { kGridAxisMachines = 0, kGridAxisIslands = 1, kGridAxisDays = 2, kGridAxisWeeks = 3 };

struct HallGridKind {
    int8_t islandSum, weekSpans, rowMode, columnAxis, rowAxis, pageStep, columns, rows;
};
constexpr int kHallGridKinds = 4;
extern const HallGridKind kHallGridKind[kHallGridKinds];

// Focus key: the date (bits 0-12), the island (13-17), the machine index (18-21).
inline uint32_t utlHdataGridKeyDate(uint32_t key) { return key & 0x1FFF; }
inline int utlHdataGridKeyIsland(uint32_t key) { return int(key >> 13 & 31); }
inline int utlHdataGridKeyMachine(uint32_t key) { return int(key >> 18 & 15); }
inline uint32_t utlHdataGridKey(uint32_t date, int island, int machine) {
    return (date & 0x1FFF) | uint32_t(island & 31) << 13 | uint32_t(machine & 15) << 18;
}

struct GridHead {
    ListNode node;
    uint32_t key;  // machine index, island index or day number
};
struct GridAxis {
    List active, free;
    int32_t lowest, highest, start, visible;
    int32_t kind;
    GridHead* heads;
    GridHead* cursor;
};
struct GridCell {
    ListNode node;
    CellRecord record;
    MachineSlot* machine;  // null: an empty slot below an island's last machine
    DayNode* first;
};
struct GridRow {
    ListNode node;
    List cells;
};
struct HallGrid {
    List rows, freeRows, freeCells;
    GridAxis rowAxis, columnAxis;
    uint32_t focus;
    uint16_t firstDay, endDay, firstWeek, endWeek;
    int32_t kind;
    HallStore* store;
    GridCell* cells;
    GridRow* rowNodes;
    GridRow* rowCursor;
    GridCell* cellCursor;
};

int utlHdataGridInit(HallStore* store, HallGrid* grid, int kind);
void utlHdataGridFree(HallGrid* grid);
void utlHdataGridDateBounds(HallGrid* grid);
void utlHdataGridReset(HallGrid* grid);
// Builds the window around `key`; with a focus asked for, hands back the
// focus indices and rewrites `key` to the top-left cell's position.
void utlHdataGridBuild(HallGrid* grid, uint32_t* key, int* columnFocus, int* rowFocus);
int utlHdataGridSetupAxis(GridAxis* axis, int lowest, int highest, int visible, int span, int position, int focus);
int utlHdataGridScroll(GridAxis* axis, int delta);
uint32_t utlHdataGridShiftKey(uint32_t key, const GridAxis* axis, int delta);

// Kind queries.
bool utlHdataGridColumnsAreIslands(int kind);
int utlHdataGridPageStep(const HallGrid* grid);
int utlHdataGridSurvivalMask(int kind);
int utlHdataGridColumns(const HallGrid* grid);
int utlHdataGridRows(const HallGrid* grid);
// Island change of row mode 2: 1 when accepted (the grid rebuilt), 0 refused.
int utlHdataGridChangeIsland(HallGrid* grid, uint32_t* key, int op, int value);

// Cursor iteration over rows and their cells.
GridRow* utlHdataGridFirstRow(HallGrid* grid);
GridRow* utlHdataGridNextRow(HallGrid* grid);
GridCell* utlHdataGridFirstCell(HallGrid* grid);
GridCell* utlHdataGridNextCell(HallGrid* grid);
GridCell* utlHdataGridCellAt(HallGrid* grid, int column, int row);
