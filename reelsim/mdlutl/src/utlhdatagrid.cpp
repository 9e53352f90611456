/*
 * Maintains a movable window of rows and cells over the open hall of a HallStore, using node pools
 * that utlHdataGridInit allocates once for the chosen kind. utlHdataGridBuild labels the heads of
 * both axes, then takes a free row per row head and a free cell per column head and sums one
 * machine-day into the cell. utlHdataGridReset hands the nodes back and has to run between two
 * builds, because a build appends to lists it expects empty. Readers walk the result through two
 * cursors stored in the grid, so there is room for one walk at a time.
 */
#include "mdlutl/src/utlhdatagrid.h"

#include <cstring>

#include "mdlutl/src/utldate.h"

// Kinds 0 and 3 show the islands side by side, 1 and 2 one island by day.
const HallGridKind kHallGridKind[kHallGridKinds] = {
    {0, 0, 1, kGridAxisIslands, kGridAxisMachines, 0, 9, 15},
    {0, 0, 2, kGridAxisDays, kGridAxisMachines, 2, 31, 15},
    {0, 0, 2, kGridAxisDays, kGridAxisMachines, 1, 7, 5},
    {0, 0, 1, kGridAxisIslands, kGridAxisMachines, 0, 9, 15},
};

namespace {

constexpr uint32_t kHdmg = osTag("HDMG"), kHdmr = osTag("HDMR"), kHdmi = osTag("HDMI");
constexpr int kSurvival[kHallGridKinds] = {0, 1, 5, 0};

// These casts hold because node is the first member of all three structs, so node and struct share
// an address.
GridHead* AsHead(ListNode* n) { return reinterpret_cast<GridHead*>(n); }
GridRow* AsRow(ListNode* n) { return reinterpret_cast<GridRow*>(n); }
GridCell* AsCell(ListNode* n) { return reinterpret_cast<GridCell*>(n); }

// Day 0 (2005-01-01) was a Saturday; 0 is Sunday.
int HdatagridWeekday(uint16_t dayNumber) { return (dayNumber + 6) % 7; }

// Turns a day number into the 13-bit date of a focus key: years since 2005 in bits 0-3, month from
// bit 4, day from bit 8. 2006-01-01 gives 1 | 16 | 256 = 273.
uint32_t PackDay(uint16_t dayNumber) {
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    utlDateFromDay(dayNumber, &y, &m, &d);
    return uint32_t(y - 2005) | uint32_t(m) << 4 | uint32_t(d) << 8;
}

void MoveAll(List* from, List* to) {
    while (osListIsData(osListFirst(from))) {
        ListNode* n = osListFirst(from);
        osListRemove(n);
        osListInsert(to->tail.prev, n);
    }
}

void AxisInit(GridAxis* a, GridHead* heads, int count, int kind) {
    osListInit(&a->active, kHdmg);
    osListInit(&a->free, kHdmg);
    a->heads = heads;
    a->kind = kind;
    a->lowest = a->highest = a->start = a->visible = 0;
    a->cursor = nullptr;
    for (int i = 0; i < count; ++i) {
        osListInitNode(&heads[i].node, kHdmg, 1);
        osListInsert(a->free.tail.prev, &heads[i].node);
    }
}

// Labels `visible` heads start, start + 1, ...
void AxisFill(GridAxis* a) {
    for (int i = 0; i < a->visible && osListIsData(osListFirst(&a->free)); ++i) {
        ListNode* n = osListFirst(&a->free);
        osListRemove(n);
        AsHead(n)->key = uint32_t(a->start + i);
        osListInsert(a->active.tail.prev, n);
    }
}

int LargestIsland(HallStore* store) {
    int n = 0;
    if (store->open)
        for (int i = 0; i < store->open->islandCount; ++i) {
            const int c = utlHdataMachineCount(store, i);
            if (c > n) n = c;
        }
    return n;
}

}  // namespace

int utlHdataGridInit(HallStore* store, HallGrid* g, int kind) {
    // Zeroing first gives utlHdataGridFree null pointers for whatever a failing init has not
    // allocated, and leaves cells null after a bad kind, so that utlHdataGridBuild returns at
    // once.
    std::memset(static_cast<void*>(g), 0, sizeof *g);
    if (kind < 0 || kind >= kHallGridKinds) return 0;
    const HallGridKind& k = kHallGridKind[kind];
    g->kind = kind;
    g->store = store;
    const int cells = k.columns * k.rows;
    g->cells = static_cast<GridCell*>(osMemAlloc(0, sizeof(GridCell) * cells, "hdMpP", __LINE__));
    g->rowNodes = static_cast<GridRow*>(osMemAlloc(0, sizeof(GridRow) * k.rows, "hdMpR", __LINE__));
    auto* rowHeads = static_cast<GridHead*>(osMemAlloc(0, sizeof(GridHead) * k.rows, "hdMpGh", __LINE__));
    auto* columnHeads = static_cast<GridHead*>(osMemAlloc(0, sizeof(GridHead) * k.columns, "hdMpGw", __LINE__));
    // Stored before the check because the failure path frees through g; AxisInit would set them
    // too late.
    g->rowAxis.heads = rowHeads, g->columnAxis.heads = columnHeads;
    if (!g->cells || !g->rowNodes || !rowHeads || !columnHeads) {
        utlHdataGridFree(g);
        return 0;
    }
    osListInit(&g->rows, kHdmr);
    osListInit(&g->freeRows, kHdmr);
    osListInit(&g->freeCells, kHdmi);
    for (int i = 0; i < cells; ++i) {
        osListInitNode(&g->cells[i].node, kHdmi, 1);
        osListInsert(g->freeCells.tail.prev, &g->cells[i].node);
    }
    for (int i = 0; i < k.rows; ++i) {
        osListInitNode(&g->rowNodes[i].node, kHdmr, 1);
        osListInit(&g->rowNodes[i].cells, kHdmi);
        osListInsert(g->freeRows.tail.prev, &g->rowNodes[i].node);
    }
    AxisInit(&g->rowAxis, rowHeads, k.rows, k.rowAxis);
    AxisInit(&g->columnAxis, columnHeads, k.columns, k.columnAxis);
    utlHdataGridDateBounds(g);
    return 1;
}

void utlHdataGridFree(HallGrid* g) {
    if (g->cells) osMemFree(0, g->cells);
    if (g->rowNodes) osMemFree(0, g->rowNodes);
    if (g->rowAxis.heads) osMemFree(0, g->rowAxis.heads);
    if (g->columnAxis.heads) osMemFree(0, g->columnAxis.heads);
    g->cells = nullptr, g->rowNodes = nullptr, g->rowAxis.heads = g->columnAxis.heads = nullptr;
}

// Sets half-open bounds: firstDay is the first day shown, endDay the day after the last. With day
// 0 at 2005-01-01 they come to 365 and 1826.
void utlHdataGridDateBounds(HallGrid* g) {
    g->firstDay = utlDateToDay(2006, 1, 1);
    g->endDay = uint16_t(utlDateToDay(2009, 12, 31) + 1);
    g->firstWeek = uint16_t(g->firstDay - HdatagridWeekday(g->firstDay));
    // endWeek is endDay rounded up to a Sunday, and a Sunday stays put. Day 1826 is a Friday (w =
    // 5), so endWeek is 1826 - 5 + 7 = 1828.
    const int w = HdatagridWeekday(g->endDay);
    g->endWeek = uint16_t(g->endDay - w + (w ? 7 : 0));
}

// Cells go back before their row does, so a row on the free list has an empty cell list when the
// next build takes it. The axis numbers survive; the cursors are cleared since their nodes are now
// free.
void utlHdataGridReset(HallGrid* g) {
    MoveAll(&g->rowAxis.active, &g->rowAxis.free);
    MoveAll(&g->columnAxis.active, &g->columnAxis.free);
    while (osListIsData(osListFirst(&g->rows))) {
        GridRow* r = AsRow(osListFirst(&g->rows));
        MoveAll(&r->cells, &g->freeCells);
        osListRemove(&r->node);
        osListInsert(g->freeRows.tail.prev, &r->node);
    }
    g->rowCursor = nullptr, g->cellCursor = nullptr;
}

// Chooses start so that position lands focus slots into the window, shifts the window back inside
// the range, and returns the slot where position ended up. Range 365 to 1826, 7 slots, position
// 366, focus 3: start would be 363, is raised to 365, back drops from 3 to 1 and the result is 1.
// span must not exceed highest - lowest, as the upper clamp does not test lowest again.
int utlHdataGridSetupAxis(GridAxis* a, int lowest, int highest, int visible, int span, int position, int focus) {
    a->lowest = lowest;
    a->visible = visible;
    // Nothing visible (an island without machines): the step span / visible
    // would divide by zero.
    if (visible < 1) {
        a->start = a->highest = lowest;
        return 0;
    }
    const int step = span / visible;
    const int f = focus < visible ? focus : visible;
    int back = step * f;
    int start = position - back;
    if (start < lowest) {
        back -= lowest - start;
        start = lowest;
    } else if (start > highest - span) {
        back += start - (highest - span);
        start = highest - span;
    }
    // From here on highest means the largest allowed start, not the end of the range: 1826 - 7 =
    // 1819 for seven days. utlHdataGridScroll relies on that.
    a->highest = highest - span;
    a->start = start;
    const int index = step ? back / step : 0;
    return index < 0 ? 0 : index > visible ? visible : index;
}

// Moves start by delta steps, cut to what is left before either end, and returns the steps made.
// With start 1817, highest 1819 and delta 5 on a day axis, start becomes 1819 and the result is 2.
// The head keys are not relabelled here.
int utlHdataGridScroll(GridAxis* a, int delta) {
    const int unit = a->kind == kGridAxisWeeks ? 7 : 1;
    int d = delta * unit;
    if (d > 0) {
        const int room = a->highest - a->start;
        d = room <= 0 ? 0 : d > room ? room : d;
    } else if (d < 0) {
        const int room = a->lowest - a->start;
        d = room >= 0 ? 0 : d < room ? room : d;
    }
    a->start += d;
    return d / unit;
}

// Shifts one field of a focus key by delta axis steps. Island and machine wrap inside their bit
// fields (machine 15 plus 1 becomes 0), so the caller has to bound delta, for instance by the
// count utlHdataGridScroll returns.
uint32_t utlHdataGridShiftKey(uint32_t key, const GridAxis* a, int delta) {
    switch (a->kind) {
        case kGridAxisMachines:
            return utlHdataGridKey(key, utlHdataGridKeyIsland(key), utlHdataGridKeyMachine(key) + delta);
        case kGridAxisIslands:
            return utlHdataGridKey(key, utlHdataGridKeyIsland(key) + delta, utlHdataGridKeyMachine(key));
        default: {
            uint32_t date = utlHdataGridKeyDate(key);
            if (!utlHdataAddDays(&date, a->kind == kGridAxisWeeks ? delta * 7 : delta)) return key;
            return utlHdataGridKey(date, utlHdataGridKeyIsland(key), utlHdataGridKeyMachine(key));
        }
    }
}

// columnFocus and rowFocus work both ways: on entry the slot where the focused item should appear,
// on return the slot it got after clamping. Either may be null, which counts as slot 0.
void utlHdataGridBuild(HallGrid* g, uint32_t* key, int* columnFocus, int* rowFocus) {
    if (!g->cells) return;
    const HallGridKind& k = kHallGridKind[g->kind];
    const uint32_t focus = *key;
    g->focus = focus;
    // Rows: the focused island's machines, or positions down to the largest island.
    const int n =
        k.rowMode == 2 ? utlHdataMachineCount(g->store, utlHdataGridKeyIsland(focus)) : LargestIsland(g->store);
    const int rows = n < k.rows ? n : k.rows;
    const int rowAt =
        utlHdataGridSetupAxis(&g->rowAxis, 0, n, rows, rows, utlHdataGridKeyMachine(focus), rowFocus ? *rowFocus : 0);
    AxisFill(&g->rowAxis);
    int columnAt = 0;
    if (k.columnAxis == kGridAxisIslands) {
        const int islands = g->store->open ? g->store->open->islandCount : 0;
        const int columns = islands < k.columns ? islands : k.columns;
        columnAt = utlHdataGridSetupAxis(&g->columnAxis, 0, islands, columns, columns, utlHdataGridKeyIsland(focus),
                                         columnFocus ? *columnFocus : 0);
    } else {
        columnAt = utlHdataGridSetupAxis(&g->columnAxis, g->firstDay, g->endDay, k.columns, k.columns,
                                         utlHdataDayNumber(utlHdataGridKeyDate(focus)), columnFocus ? *columnFocus : 0);
    }
    AxisFill(&g->columnAxis);
    // Clears scan in every slot of the open hall before any cell is summed, so no value from an
    // earlier build reaches utlHdataSumMachine.
    if (g->store->open)
        for (auto& island : g->store->open->machines)
            for (MachineSlot& m : island) m.scan = nullptr;

    const bool islandsAcross = k.columnAxis == kGridAxisIslands;
    uint32_t topLeft = focus;
    bool first = true;
    for (ListNode* rh = osListFirst(&g->rowAxis.active); osListIsData(rh); rh = rh->next) {
        ListNode* rn = osListFirst(&g->freeRows);
        if (!osListIsData(rn)) break;
        osListRemove(rn);
        osListInsert(g->rows.tail.prev, rn);
        GridRow* row = AsRow(rn);
        const int index = int(AsHead(rh)->key);
        for (ListNode* ch = osListFirst(&g->columnAxis.active); osListIsData(ch); ch = ch->next) {
            ListNode* cn = osListFirst(&g->freeCells);
            if (!osListIsData(cn)) break;
            osListRemove(cn);
            GridCell* cell = AsCell(cn);
            std::memset(&cell->record, 0, sizeof cell->record);
            const uint32_t date = islandsAcross ? utlHdataGridKeyDate(focus) : PackDay(uint16_t(AsHead(ch)->key));
            const int island = islandsAcross ? int(AsHead(ch)->key) : utlHdataGridKeyIsland(focus);
            const uint32_t cellKey = utlHdataGridKey(date, island, index);
            if (first) topLeft = cellKey, first = false;
            cell->machine = utlHdataGetMachine(g->store, island, index);
            cell->first = nullptr;
            // Islands shorter than the row axis still get a cell here, with a zero record but for
            // the date, so the columns stay aligned.
            if (cell->machine)
                cell->first = utlHdataSumMachine(cell->machine, &cell->record, cellKey, 1);
            else
                cell->record.word0 = date;
            osListInsert(row->cells.tail.prev, cn);
        }
    }
    // A caller that passes neither focus keeps its key, as utlHdataGridChangeIsland needs.
    if (columnFocus || rowFocus) {
        if (columnFocus) *columnFocus = columnAt;
        if (rowFocus) *rowFocus = rowAt;
        *key = topLeft;
    }
}

bool utlHdataGridColumnsAreIslands(int kind) {
    return kind >= 0 && kind < kHallGridKinds && kHallGridKind[kind].columnAxis == kGridAxisIslands;
}

// Follows the kind table: 2 for kinds 0 and 3, 7 for the 31-day kind 1, and the whole visible
// width for kind 2, which is known after a build.
int utlHdataGridPageStep(const HallGrid* g) {
    switch (kHallGridKind[g->kind].pageStep) {
        case 0:
            return 2;
        case 2:
            return 7;
        default:
            return g->columnAxis.visible;
    }
}

int utlHdataGridSurvivalMask(int kind) { return kind >= 0 && kind < kHallGridKinds ? kSurvival[kind] : 0; }
int utlHdataGridColumns(const HallGrid* g) { return g->columnAxis.visible; }
int utlHdataGridRows(const HallGrid* g) { return g->rowAxis.visible; }

// op 0 goes to the next island, op 1 to the previous one, any other op to island value. A refused
// change touches neither key nor grid; an accepted one restarts at machine 0, since the old index
// may not exist on the new island.
int utlHdataGridChangeIsland(HallGrid* g, uint32_t* key, int op, int value) {
    if (kHallGridKind[g->kind].rowMode != 2) return 0;
    const int island = utlHdataGridKeyIsland(*key);
    const int to = op == 0 ? island + 1 : op == 1 ? island - 1 : value;
    const int islands = g->store->open ? g->store->open->islandCount : 0;
    if (to < 0 || to >= islands) return 0;
    *key = utlHdataGridKey(utlHdataGridKeyDate(*key), to, 0);
    utlHdataGridReset(g);
    utlHdataGridBuild(g, key, nullptr, nullptr);
    return 1;
}

GridRow* utlHdataGridFirstRow(HallGrid* g) {
    ListNode* n = osListFirst(&g->rows);
    g->rowCursor = osListIsData(n) ? AsRow(n) : nullptr;
    return g->rowCursor;
}
GridRow* utlHdataGridNextRow(HallGrid* g) {
    if (!g->rowCursor) return nullptr;
    ListNode* n = g->rowCursor->node.next;
    g->rowCursor = osListIsData(n) ? AsRow(n) : nullptr;
    return g->rowCursor;
}
GridCell* utlHdataGridFirstCell(HallGrid* g) {
    ListNode* n = g->rowCursor ? osListFirst(&g->rowCursor->cells) : nullptr;
    g->cellCursor = osListIsData(n) ? AsCell(n) : nullptr;
    return g->cellCursor;
}
GridCell* utlHdataGridNextCell(HallGrid* g) {
    if (!g->cellCursor) return nullptr;
    ListNode* n = g->cellCursor->node.next;
    g->cellCursor = osListIsData(n) ? AsCell(n) : nullptr;
    return g->cellCursor;
}
// Moves the shared cursors: on a hit they stay on the found cell, so utlHdataGridNextCell
// continues from it, and a walk in progress loses its place. Indices count from the window's top
// left, not from the hall's.
GridCell* utlHdataGridCellAt(HallGrid* g, int column, int row) {
    int r = 0;
    for (GridRow* rw = utlHdataGridFirstRow(g); rw; rw = utlHdataGridNextRow(g), ++r) {
        if (r != row) continue;
        int c = 0;
        for (GridCell* cell = utlHdataGridFirstCell(g); cell; cell = utlHdataGridNextCell(g), ++c)
            if (c == column) return cell;
    }
    return nullptr;
}
