/*
 * Shows a window of the hall's cells as coloured tiles, frames and numbers, and moves a cursor
 * over it. hdMapOpen builds the grid for the requested kind; key marks the window's start and
 * cursorKey the cell under the cursor. Scrolling and editing only change the key or the store and
 * set bit 0 of dirty, and hdMapRebuild then refills the grid and the numbers. Bit 1 records a
 * cursor move, which hdMapCursorMoved reports once. A rebuild therefore has to run between a
 * change and hdMapDraw for the new cells to appear.
 */
#include "mdlutl/src/mdlutlhdmap.h"

#include <cstdio>
#include <cstring>

#include <string>

#include "common/bytes/Bytes.h"
#include "console/Clock.h"
#include "mdlutl/src/mdlutlhdctrl.h"
#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/utldata.h"
#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlhdscale.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"

namespace {

constexpr int kFileMap = 13, kFileMapPos = 14, kFileFrame = 9;
// The largest window hdMapDraw goes through, 31 columns of 15 rows, so its running sprite index
// stays below 465.
constexpr int kMaxTiles = 31 * 15;
// The level tiles' 4 x 4 texel areas of the frame picture: levels 0..5, 6 no
// machine, 7.
constexpr int16_t kTileUv[8][2] = {{8, 64}, {16, 64}, {24, 64}, {8, 72}, {16, 72}, {24, 72}, {0, 72}, {0, 64}};
constexpr uint32_t kGroupMap = 0x40;
// In the order of the layout's arrow bits: PlaceArrows and ReadLayout count left, right, up, down
// from 0, and the screen is kScreenLeft plus that number.
constexpr int kScreenLeft = 3, kScreenRight = 4, kScreenUp = 5, kScreenDown = 6;
const SswSoundHandlers kHdmapSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};

// Digits per display of a large cell: 0 bonuses, 1 big, 2 regular, 3 and 4 the games figure of
// each view, 5 the ratio.
constexpr int kLargeCells[kHdMapLargeDisplays] = {2, 2, 2, 4, 4, 6};
// Cell frames in the frame picture (u, v, width, height): the small cell,
// a merged one; the large cell, its alternate view, a merged one.
constexpr int16_t kFrameUv[5][4] = {{0, 0, 16, 16}, {16, 0, 16, 16}, {0, 16, 16, 16}, {16, 16, 16, 16}, {0, 32, 16, 16}};
// The cells' numbers and labels (grey), weekday letters with font 19.
constexpr int kNumberFont = 16, kWeekFont = 19;
// The display array holds the cells' numbers first, then 31 column labels, 15 row labels and 31
// weekday labels. The small day map has no weekdays and puts its year and month labels into the
// first two weekday slots.
constexpr int kLabels = kHdMapNumbers, kRowLabels = kLabels + 31, kWeekLabels = kRowLabels + 15;
constexpr int kDisplays = kWeekLabels + 31;
// Label colours by day type (0 weekday, 1 Saturday, 2 Sunday or holiday).
constexpr uint8_t kDayColour[3][3] = {{51, 51, 51}, {59, 79, 149}, {232, 58, 58}};

// Without "utl/hdmappos.upc" the cells sit at the sample's fixed places.
// They place no arrows.
const HdMapLayout kFixed[4] = {{40, 40, 44, 14, 44, 14, {}, {}, {}, {}, {}, {}, 0},
                               {40, 40, 13, 14, 13, 14, {}, {}, {}, {}, {}, {}, 0},
                               {40, 60, 60, 40, 60, 40, {}, {}, {}, {}, {}, {}, 0},
                               {40, 40, 44, 14, 44, 14, {}, {}, {}, {}, {}, {}, 0}};

// Reads pack entry `entry`: "waku1" the first cell, "waku2" the cell to its
// right, "waku3" the one below, "waku4" the first cell frame's far corner;
// the rest by presentation (see the groups below).
bool ReadLayout(const FileEntry& file, int entry, HdMapLayout* l) {
    static const char* const kWaku[] = {"waku1", "waku2", "waku3", "waku4"};
    static const char* const kNo[] = {"no1", "no2", "no3", "no4"};
    static const char* const kIsland[] = {"a_z1", "a_z2"};
    static const char* const kDay[] = {"d1", "d2"};
    static const char* const kYearMonth[] = {"y1", "y2", "y3", "y4", "m1", "m2"};
    static const char* const kMonthDay[] = {"m1", "m2", "slash", "d1", "d2"};
    static const char* const kWeek[] = {"w1", "w2", "w3"};
    static const char* const kBr[] = {"br1", "br2"};
    static const char* const kBb[] = {"bb1", "bb2"};
    static const char* const kRb[] = {"rb1", "rb2"};
    static const char* const kPlay1[] = {"play1_1", "play1_2", "play1_3", "play1_4"};
    static const char* const kPlay2[] = {"play2_1", "play2_2", "play2_3", "play2_4"};
    static const char* const kRatio[] = {"ratio1", "ratios", "ratio2", "ratio3", "ratio4", "ratio5"};
    static const char* const kSideArrows[] = {"tri1", "tri2"};
    static const char* const kRowArrows[] = {"triu", "trid"};
    // The third field of a group is its index in `out`. A fixed slot for the arrows lets entries 0
    // and 2 share the code that copies them, although they ask for different numbers of groups.
    constexpr uint32_t kArrowSlot = 10;
    // Entry 2 uses all 11 places: these two, date and weekday, six displays and the arrows. A
    // further group needs larger arrays here and for `out`.
    SswPosGroup groups[11] = {{kWaku, 4, 0}, {kNo, 4, 1}};
    int n = 2;
    if (entry == 0) groups[n++] = {kIsland, 2, 2}, groups[n++] = {kSideArrows, 2, kArrowSlot};
    if (entry == 1) groups[n++] = {kDay, 2, 2}, groups[n++] = {kYearMonth, 6, 3};
    if (entry == 2) {
        groups[n++] = {kMonthDay, 5, 2};
        groups[n++] = {kWeek, 3, 3};
        const char* const* large[kHdMapLargeDisplays] = {kBr, kBb, kRb, kPlay1, kPlay2, kRatio};
        for (int d = 0; d < kHdMapLargeDisplays; ++d)
            groups[n++] = {large[d], uint32_t(kLargeCells[d]), uint32_t(4 + d)};
        groups[n++] = {kRowArrows, 2, kArrowSlot};
    }
    SswPosGroupOut out[11] = {};
    int16_t(*p)[2] = hdLoadPositionGroups(file, entry, groups, n, out);
    // Nothing has been written to the layout yet, so a failed read leaves it as it was.
    if (!p) return false;
    const int16_t(*w)[2] = out[0].positions;
    *l = {};
    l->x = w[0][0], l->y = w[0][1];
    // Only distances are kept for the other points: with waku1 at x 40 and waku2 at x 84, dx is 44
    // and column 3 starts at 40 + 3 * 44 = 172.
    l->dx = int16_t(w[1][0] - w[0][0]), l->dy = int16_t(w[2][1] - w[0][1]);
    l->w = int16_t(w[3][0] - w[0][0]), l->h = int16_t(w[3][1] - w[0][1]);
    std::memcpy(l->number, out[1].positions, sizeof l->number);
    // The label's length depends on the entry: two points for an island or a day, five for month,
    // slash and day.
    std::memcpy(l->label, out[2].positions, sizeof(int16_t[2]) * out[2].count);
    if (entry == 1) std::memcpy(l->yearMonth, out[3].positions, sizeof l->yearMonth);
    if (entry == 2) {
        std::memcpy(l->week, out[3].positions, sizeof l->week);
        for (int d = 0; d < kHdMapLargeDisplays; ++d)
            std::memcpy(l->large[d], out[4 + d].positions, sizeof(int16_t[2]) * out[4 + d].count);
    }
    // The island maps place the left and right arrows, the large day map the
    // up and down ones (the only directions each can scroll past its window).
    if (entry == 0 || entry == 2) {
        // Entry 0 fills arrows 0 and 1 and sets the mask to 3; entry 2 fills 2 and 3 and sets it
        // to 12. PlaceArrows moves only arrows whose bit is set.
        const int first = entry == 0 ? 0 : 2;
        std::memcpy(l->arrow[first], out[kArrowSlot].positions, sizeof(int16_t[2][2]));
        l->arrows = uint8_t(3u << first);
    }
    // Freed after the last copy, since `w` and the groups in `out` are read up to here.
    utlSswPosFreeGroups(p);
    return true;
}

// Sunday is 0, matching the letter table in MakeNumbers: day 0 gives 6 and day 1 gives 7 % 7 = 0.
int HdmapWeekday(uint16_t day) { return (day + 6) % 7; }  // day 0 (2005-01-01) was a Saturday
// Also covers shown being -1 before the first hdMapOpen, so the layout index stays within 0..3.
int Presentation(int kind) { return kind >= 0 && kind < 4 ? kind : 0; }
// The demonstration shares the island map's cursor.
int CursorScreen(int kind) { return kind == 1 || kind == 2 ? kind : 0; }
// Tells hdMapOpen whether a focus can carry over to the new kind: it can when the axis and the
// window's size along it are equal. An unknown kind counts as different.
bool LayoutDiffers(int a, int b, bool columns) {
    if (a < 0 || a >= kHallGridKinds || b < 0 || b >= kHallGridKinds) return true;
    const HallGridKind &x = kHallGridKind[a], &y = kHallGridKind[b];
    return columns ? x.columnAxis != y.columnAxis || x.columns != y.columns
                   : x.rowAxis != y.rowAxis || x.rows != y.rows;
}
int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void Counts(HdMap* m) {
    m->columns = utlHdataGridColumns(&m->grid);
    m->rows = utlHdataGridRows(&m->grid);
    // Has to follow each build, because the new window may be smaller than the focus. An empty
    // axis puts the focus at 0 instead of -1.
    m->columnFocus = Clamp(m->columnFocus, 0, m->columns > 0 ? m->columns - 1 : 0);
    m->rowFocus = Clamp(m->rowFocus, 0, m->rows > 0 ? m->rows - 1 : 0);
}

// Turns the focus into a full key. With islands across, the column is added to the window's
// island, so a window starting at 3 with focus 2 gives island 5; otherwise the column shows in the
// date, taken from the cell. Without a cell the window's own date stands in.
void SaveCursor(HdMap* m) {
    const GridCell* c = hdMapCurrentCell(m);
    const bool across = utlHdataGridColumnsAreIslands(m->shown);
    const int island = utlHdataGridKeyIsland(m->key) + (across ? m->columnFocus : 0);
    const uint32_t date = c ? utlHdataGridKeyDate(c->record.word0) : utlHdataGridKeyDate(m->key);
    m->cursorKey = utlHdataGridKey(date, island, utlHdataGridKeyMachine(m->key) + m->rowFocus);
}

// One axis of a step: move the focus inside the window, scroll the rest.
bool StepAxis(HdMap* m, GridAxis* axis, int32_t* focus, int visible, int delta) {
    if (delta == 0 || visible < 1) return false;
    const int to = *focus + delta;
    if (to >= 0 && to < visible) {
        *focus = to;
        m->dirty |= 2;
        return true;
    }
    // The part of the step that leaves the window. With 9 visible, focus 8 and a step of 1, `to`
    // is 9 and `over` is 9 - 8 = 1; a step to -2 gives -2.
    const int over = to < 0 ? to : to - (visible - 1);
    const int scrolled = utlHdataGridScroll(axis, over);
    if (scrolled) {
        // The key has to move with the axis, because hdMapRebuild fills the grid from the key.
        m->key = utlHdataGridShiftKey(m->key, axis, scrolled);
        m->dirty |= 1;
    }
    // What the axis did not scroll is left to the focus, cut to the window. At the end of the data
    // nothing scrolls and the focus stops at the edge. Should the axis scroll 7 for an `over` of 1
    // in a window of 7, focus 6 lands on 7 - 7 = 0.
    const int at = Clamp(to - scrolled, 0, visible - 1);
    const bool moved = scrolled != 0 || at != *focus;
    if (at != *focus) m->dirty |= 2;
    *focus = at;
    return moved;
}

// Countdown per cell: row 0 starts at 8, the value at which hdMapTileAt lights a cell, and row 14
// at 36.
void WaveStart(HdMap* m) {
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 9; ++c) m->wave[r][c] = int8_t(8 + 2 * r);
}

// A display of `cells` at the layout's `points` moved by (sx, sy).
ValueDraw* Display(HdMap* m, int index, int font, const int16_t (*points)[2], int cells, int sx, int sy) {
    // Cells are placed relative to the first point, so one layout serves each cell of the map by
    // shifting only the origin. `cells` must not exceed kValueDrawCells.
    int16_t offsets[kValueDrawCells][2] = {};
    for (int i = 0; i < cells; ++i)
        offsets[i][0] = int16_t(points[i][0] - points[0][0]), offsets[i][1] = int16_t(points[i][1] - points[0][1]);
    ValueDraw* d = utlValueDrawCreate(&m->numbers[index], font, cells, points[0][0] + sx, points[0][1] + sy, 0x2000,
                                      offsets, nullptr, 0);
    utlValueDrawSetColor(d, 51, 51, 51, 255);
    return d;
}

void Hide(ValueDraw* d) { utlValueDrawSetRange(d, 0, 0); }

// The arrow screens stand where the presentation's layout places them; an
// arrow it does not place stays where its screen is.
void PlaceArrows(HdMap* m) {
    const HdMapLayout& l = m->layouts[Presentation(m->shown)];
    for (int i = 0; i < 4; ++i)
        if (l.arrows >> i & 1) utlSswSetPos(&m->screens[kScreenLeft + i], l.arrow[i][0], l.arrow[i][1]);
}

// The large cell's displays of the view shown: bonuses, games, 1/N; or
// (alternate) big, regular, games again.
void LargeCell(HdMap* m, int index, const GridCell* cell, int sx, int sy) {
    const HdMapLayout& l = m->layouts[2];
    const CellRecord& r = cell->record;
    // Bit 27 of word0 marks a record that holds data. Without it, or without a machine, the plain
    // displays show dashes and the ratio is set from 0.
    const bool data = cell->machine && (r.word0 >> 27 & 1);
    // word1 packs games in bits 0..13, the count in bits 14..20 and big in bits 21..30; regular is
    // the low ten bits of word2.
    const uint32_t count = r.word1 >> 14 & 0x7F, games = r.word1 & 0x3FFF, big = r.word1 >> 21 & 0x3FF,
                   reg = r.word2 & 0x3FF;
    // Games per count in whole numbers: 10000 games over 3 counts show 3333. A count of 0 gives 0
    // rather than a division by zero.
    const uint32_t each = count ? games / count : 0;
    static const int kNormal[3] = {0, 3, 5}, kAlternate[3] = {1, 2, 4};
    const int* which = m->alternate ? kAlternate : kNormal;
    for (int k = 0; k < 3; ++k) {
        const int d = which[k];
        // Both views use the same three slots of the cell, so switching the view overwrites the
        // displays and needs no further slots.
        ValueDraw* v = Display(m, index + k, kNumberFont, l.large[d], kLargeCells[d], sx, sy);
        if (d == 5) {
            int16_t off[6][2];
            for (int i = 0; i < 6; ++i)
                off[i][0] = int16_t(l.large[5][i][0] - l.large[5][0][0]),
                off[i][1] = int16_t(l.large[5][i][1] - l.large[5][0][1]);
            // hdCtrlRatio gives one decimal place as an integer: 3000 games with 12 bonuses give
            // 2500, meaning 250.0.
            utlValueDrawSetRatio(v, data ? hdCtrlRatio(games, big + reg) : 0, l.large[5][0][0] + sx,
                                 l.large[5][0][1] + sy, 0x2000, off);
            continue;
        }
        if (!data) {
            hdValueDashes(v);
            continue;
        }
        // Indexed by display, not by position in the view; 3 and 4 hold the same figure because
        // both views show the games.
        const uint32_t value[5] = {big + reg, big, reg, each, each};
        utlValueDrawSetValue(v, int32_t(value[d]), 0);
    }
}

// The cells' numbers and the row and column labels of the kind shown, from
// the layout's first cell, row and column.
void MakeNumbers(HdMap* m) {
    // Cleared first, so that an early return leaves hdMapDraw with no numbers to enter.
    m->numbersMade = 0;
    if (!m->numbers || !m->laidOut || !m->gridMade) return;
    const int kind = Presentation(m->shown);
    const HdMapLayout& l = m->layouts[kind];
    const int columns = m->columns < 31 ? m->columns : 31, rows = m->rows < 15 ? m->rows : 15;
    // hdMapDraw enters every slot, while a kind fills only some of them. Starting all of them
    // hidden removes what the previous kind or window left behind.
    for (int i = 0; i < kDisplays; ++i) Hide(utlValueDrawCreate(&m->numbers[i], kNumberFont, 1, 0, 0, 0x2000, nullptr, nullptr, 0));
    const bool across = utlHdataGridColumnsAreIslands(m->shown);
    int yearMonths = 0;
    for (int c = 0; c < columns; ++c) {
        const int sx = c * l.dx;
        for (int r = 0; r < rows; ++r) {
            const GridCell* cell = utlHdataGridCellAt(&m->grid, c, r);
            if (!cell) continue;
            const int sy = r * l.dy;
            if (kind == 2 && c < 7 && r < 5) {
                // Three slots per cell, column by column in steps of five rows: the last cell,
                // column 6 and row 4, starts at (30 + 4) * 3 = 102. NumbersText uses the same
                // formula.
                LargeCell(m, (c * 5 + r) * 3, cell, sx, sy);
            } else if ((kind == 0 || kind == 3) && c < 9) {
                // Slot c * 15 + r; hdMapDraw takes it apart again to find the cell's place in the
                // wave.
                ValueDraw* v = Display(m, c * 15 + r, kNumberFont, l.number, 4, sx, sy);
                if (cell->machine)
                    utlValueDrawSetValue(v, cell->machine->number, kVdZeros);
                else
                    Hide(v);
            }
        }
        // Column labels: the island's number, or the day (coloured by its type).
        const GridCell* top = utlHdataGridCellAt(&m->grid, c, 0);
        if (!top) continue;
        if (across) {
            // Islands count from 0 in the key and from 1 on the label.
            const int island = utlHdataGridKeyIsland(m->key) + c + 1;
            utlValueDrawSetValue(Display(m, kLabels + c, kNumberFont, l.label, 2, sx, 0), island, kVdZeros);
            continue;
        }
        uint16_t y = 0;
        uint8_t mo = 0, d = 0;
        const uint16_t day = utlHdataDayNumber(utlHdataGridKeyDate(top->record.word0));
        // A column without a valid date keeps its hidden label.
        if (day == kDateInvalid) continue;
        utlDateFromDay(day, &y, &mo, &d);
        const int type = utlDayMarkGet(y, mo, d);
        const uint8_t* rgb = kDayColour[type >= 0 && type < 3 ? type : 0];
        ValueDraw* v;
        if (kind == 1) {
            v = Display(m, kLabels + c, kNumberFont, l.label, 2, sx, 0);
            utlValueDrawSetValue(v, d, 0);
            // Year and month above the first column (when 2 more days of its
            // month show) and where a month starts, at most two.
            const GridCell* third = utlHdataGridCellAt(&m->grid, 2, 0);
            // If the window opens on the 30th of a 31-day month, column 2 is already the 1st of
            // the next, so column 0 goes without a label and column 2 gets one.
            const bool first = c == 0 && third && (utlHdataGridKeyDate(third->record.word0) >> 4 & 15) == mo;
            if ((first || (c > 0 && d == 1)) && yearMonths < 2) {
                // The label's place stops at column 28, so a month starting in one of the last
                // columns does not push six digits further right.
                ValueDraw* ym = Display(m, kWeekLabels + yearMonths++, kNumberFont, l.yearMonth, 6,
                                        (c < 28 ? c : 28) * l.dx, 0);
                // Year and month as one six-digit number: 2007 and 3 give 200703.
                utlValueDrawSetValue(ym, y * 100 + mo, kVdZeros);
            }
        } else {
            v = Display(m, kLabels + c, kNumberFont, l.label, 5, sx, 0);
            // Code 12 is the slash: 3 November becomes 1, 1, 12, 0, 3.
            const int8_t md[kValueDrawCells] = {int8_t(mo / 10), int8_t(mo % 10), 12, int8_t(d / 10), int8_t(d % 10)};
            utlValueDrawSetChars(v, md);
            // HdmapWeekday letters: glyph n of font 19 is the letter A + n.
            static const char kDays[7][4] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
            ValueDraw* w = Display(m, kWeekLabels + c, kWeekFont, l.week, 3, sx, 0);
            int8_t letters[kValueDrawCells] = {};
            for (int i = 0; i < 3; ++i) letters[i] = int8_t(kDays[HdmapWeekday(day)][i] - 'A');
            utlValueDrawSetChars(w, letters);
            utlValueDrawSetColor(w, rgb[0], rgb[1], rgb[2], 255);
        }
        utlValueDrawSetColor(v, rgb[0], rgb[1], rgb[2], 255);
    }
    // Row labels: the machine numbers of the focused island, in row order.
    if (!across)
        for (int r = 0; r < rows; ++r) {
            // The first column stands for the whole row. The day maps show machine numbers only
            // here, at the points the island maps use inside their cells.
            const GridCell* cell = utlHdataGridCellAt(&m->grid, 0, r);
            ValueDraw* v = Display(m, kRowLabels + r, kNumberFont, l.number, 4, 0, r * l.dy);
            if (cell && cell->machine)
                utlValueDrawSetValue(v, cell->machine->number, kVdZeros);
            else
                Hide(v);
        }
    m->numbersMade = kDisplays;
}

}  // namespace

HdMap* hdMapCreate(HallStore* store, FileEntry* files) {
    auto* m = static_cast<HdMap*>(osMemAlloc(0, sizeof(HdMap), "hdmap", __LINE__));
    if (!m) return nullptr;
    std::memset(static_cast<void*>(m), 0, sizeof *m);
    m->store = store;
    m->files = files;
    m->requested = kHdMapKindNone;
    // -1 in shown and previousMask means nothing has been opened yet: hdMapOpen then takes both
    // focuses from the build and treats the whole survival mask as changed.
    m->shown = -1;
    m->previousMask = -1;
    // The map works on its own copy of the scale; the threshold and enable setters below write to
    // this copy, not to the open hall.
    if (store->open) std::memcpy(m->scale, store->open->scale, kHallScaleSize);
    // Tiles and frames come from "utl/hdframe.gim"; the cells' numbers and
    // labels sit along the layouts of "utl/hdmappos.upc" (island maps, small
    // and large day maps; the demonstration shares the island maps').
    std::memcpy(m->layouts, kFixed, sizeof kFixed);
    if (files) {
        HdMapLayout read[3];
        m->laidOut = true;
        // All or nothing: one entry that cannot be read keeps the fixed layouts for every kind,
        // and laidOut stays false, so no numbers are made.
        for (int e = 0; e < 3 && m->laidOut; ++e) m->laidOut = ReadLayout(files[kFileMapPos], e, &read[e]);
        if (m->laidOut) {
            std::memcpy(m->layouts, read, sizeof read);
            m->layouts[3] = read[0];
        }
    }
    if (files && files[kFileFrame].data) {
        GimPicture* p = gimPictureCreate(nullptr);
        if (p && gimPictureLoad(p, files[kFileFrame].data, files[kFileFrame].size, 0)) {
            m->picture = p;
            // One allocation holds both sprite arrays, tiles in the first half and frames in the
            // second, so hdMapDestroy frees only `tiles`.
            m->tiles = static_cast<Os2dSprite*>(osMemAlloc(0, sizeof(Os2dSprite) * kMaxTiles * 2, "hdtiles", __LINE__));
            if (m->tiles) {
                m->frames = m->tiles + kMaxTiles;
                for (int i = 0; i < kMaxTiles * 2; ++i) os2dInitPrim(&m->tiles[i], 2);
            }
        } else if (p) {
            // A picture that fails to load is released here and leaves `tiles` null, which makes
            // hdMapDraw return at once.
            gimPictureRelease(p);
        }
    }
    if (m->laidOut)
        m->numbers = static_cast<ValueDraw*>(osMemAlloc(0, sizeof(ValueDraw) * kDisplays, "hdnumbers", __LINE__));
    if (files && files[kFileMap].data) {
        // The rows live in the map, not on the stack, because a registered screen reads its row
        // when it starts. All begin paused; hdMapShowCursor and hdMapArrows start them.
        SswScreenRowBind* rows = m->screenRows;
        for (int i = 0; i < kHdMapScreens; ++i)
            rows[i] = {{kGroupMap, uint8_t(i), kSswReqPause, 0, 0, 3, 0x2000}, nullptr, 0, &kHdmapSound};
        utlSswOpenScreensBind(files[kFileMap].data, files[kFileMap].size, m->screens, kHdMapScreens, rows,
                              kHdMapScreens, hdModuleGet() ? hdModuleGet()->groups : nullptr, 1);
    }
    return m;
}

void hdMapDestroy(HdMap* m) {
    if (!m) return;
    if (m->gridMade) utlHdataGridFree(&m->grid);
    // The screens and their rows are part of the map's memory, so the group has to close before
    // the map is freed.
    utlSswCloseGroup(kGroupMap);
    if (m->tiles) osMemFree(0, m->tiles);
    if (m->numbers) osMemFree(0, m->numbers);
    if (m->picture) gimPictureRelease(m->picture);
    osMemFree(0, m);
}

void hdMapSetKind(HdMap* m, int kind) {
    // A request for no kind does not withdraw one that is still waiting; hdMapOpen clears it when
    // it takes it up.
    if (kind == kHdMapKindNone && m->requested != kHdMapKindNone) return;
    if (kind < 0 || kind > kHdMapKindNone) return;
    m->requested = kind;
}

void hdMapOpen(HdMap* m, const uint32_t* key) {
    const int p = m->shown, k = m->requested;
    if (k < 0 || k >= kHallGridKinds) return;
    m->requested = kHdMapKindNone;
    // A given key replaces the cursor's key too, so the choices below cannot bring back an older
    // position.
    if (key) m->key = m->cursorKey = *key;
    if (m->gridMade) utlHdataGridFree(&m->grid);
    m->gridMade = utlHdataGridInit(m->store, &m->grid, k) == 1;
    // From here on gridMade is false, which the stepping, drawing and cell functions test before
    // they touch the grid.
    if (!m->gridMade) return;
    const int mask = utlHdataGridSurvivalMask(k);
    // The mask bits in which the old and the new kind differ; on the first open all bits of the
    // new mask count.
    const int change = m->previousMask < 0 ? mask : (m->previousMask ^ mask);
    uint32_t date = utlHdataGridKeyDate(m->key);
    if (change) date = utlHdataGridKeyDate(m->cursorKey);
    int island = utlHdataGridKeyIsland(m->key), machine = utlHdataGridKeyMachine(m->key);
    const uint16_t day = utlHdataDayNumber(date);
    uint16_t y = 0;
    uint8_t mo = 0, d = 1;
    if (day != kDateInvalid) utlDateFromDay(day, &y, &mo, &d);
    int cf = 0;
    const int step = kHallGridKind[k].pageStep;
    // Page step 2 puts the date in the column of its day, so the 17th goes to column 16; page step
    // 1 uses the day of the week as the column.
    if (step == 2) cf = d - 1;
    if (step == 1 && day != kDateInvalid) cf = console::RtcGetDayOfWeek(y, mo, d);
    int rf = 0;
    // Island and machine normally stay at the window's start. When bit 0 is new in the mask the
    // island comes from the cursor; when bit 2 changed, the cursor supplies the machine if bit 0
    // is set, else the island.
    if ((change & 1) && (mask & 1)) island = utlHdataGridKeyIsland(m->cursorKey);
    if (change & 4) {
        if (mask & 1)
            machine = utlHdataGridKeyMachine(m->cursorKey);
        else
            island = utlHdataGridKeyIsland(m->cursorKey);
    }
    m->key = utlHdataGridKey(date, island, machine);
    // Both focuses go in by address, so the build can adjust them before they are taken over
    // below.
    utlHdataGridBuild(&m->grid, &m->key, &cf, &rf);
    if (p < 0 || LayoutDiffers(p, k, true)) m->columnFocus = cf;
    if (p < 0 || LayoutDiffers(p, k, false)) m->rowFocus = rf;
    // Set before the calls that follow, since PlaceArrows, SaveCursor and MakeNumbers all read the
    // kind from shown. Counts must also come before SaveCursor, which needs a focus inside the
    // window.
    m->shown = k;
    PlaceArrows(m);
    m->previousMask = mask;
    m->alternate = false;
    Counts(m);
    if (k == 3) WaveStart(m);
    SaveCursor(m);
    MakeNumbers(m);
    m->dirty |= 2;
}

bool hdMapRebuild(HdMap* m) {
    if (!(m->dirty & 1) || !m->gridMade) return false;
    m->dirty &= ~1u;
    utlHdataGridReset(&m->grid);
    // Without focus pointers the cursor keeps its place in the window; Counts then cuts it to the
    // new size.
    utlHdataGridBuild(&m->grid, &m->key, nullptr, nullptr);
    Counts(m);
    SaveCursor(m);
    MakeNumbers(m);
    return true;
}

bool hdMapCursorMoved(HdMap* m) {
    SaveCursor(m);
    const bool moved = m->dirty & 2;
    m->dirty &= ~2u;
    return moved;
}

GridCell* hdMapCurrentCell(HdMap* m) {
    return m->gridMade ? utlHdataGridCellAt(&m->grid, m->columnFocus, m->rowFocus) : nullptr;
}

// Reads the saved key, so a step shows here only after hdMapCursorMoved or hdMapRebuild has saved
// the cursor.
int hdMapIslandUnderCursor(const HdMap* m) { return utlHdataGridKeyIsland(m->cursorKey); }

// Only the player's own hall takes data, and only on a real machine.
bool hdMapEditable(HdMap* m, const GridCell* c) {
    // Halls entered or deleted through the settings editor leave openMode at 3, so their map takes
    // no data.
    return c && c->machine && m->store->openMode == 0 && (c->record.word2 >> 14 & 15) == 1;
}

void hdMapStoreCell(HdMap* m, const CellRecord* cell) {
    GridCell* c = hdMapCurrentCell(m);
    if (!c || !c->machine) return;
    // The cell's node is reused only when it has the same date as the record; otherwise null asks
    // the store for a new one.
    DayNode* existing =
        c->first && utlHdataGridKeyDate(c->first->word0) == utlHdataGridKeyDate(cell->word0) ? c->first : nullptr;
    // Keeping the returned node lets another store or delete before the rebuild work on the right
    // one.
    c->first = utlHdataStoreCell(m->store, c->machine, existing, cell);
    m->dirty |= 1;
}

void hdMapDeleteCell(HdMap* m) {
    GridCell* c = hdMapCurrentCell(m);
    if (!c || !c->machine || !c->first) return;
    utlHdataDeleteCell(m->store, c->machine, c->first);
    // The node has gone back to the store; with the pointer cleared, a second delete before the
    // rebuild does nothing.
    c->first = nullptr;
    m->dirty |= 1;
}

void hdMapSetNumber(HdMap* m, uint16_t number) {
    GridCell* c = hdMapCurrentCell(m);
    if (!c || !c->machine || c->machine->number == number) return;
    c->machine->number = number;
    m->dirty |= 1;
}

void hdMapSetDate(HdMap* m, int yearOffset, int month, int day) {
    const uint32_t date = uint32_t(yearOffset & 15) | uint32_t(month & 15) << 4 | uint32_t(day & 31) << 8;
    if (utlHdataDayNumber(date) == kDateInvalid) return;
    // Days across: the window starts so that the cursor's column holds the date.
    uint32_t at = date;
    if (!utlHdataGridColumnsAreIslands(m->shown)) {
        // Picking the 20th with the cursor in column 4 starts the window on the 16th. With islands
        // across, all columns share the date and no shift is needed.
        utlHdataAddDays(&at, -m->columnFocus);
    }
    m->key = utlHdataGridKey(at, utlHdataGridKeyIsland(m->key), utlHdataGridKeyMachine(m->key));
    m->dirty |= 1;
}

bool hdMapRequest(HdMap* m, int op, int value) {
    if (!m->gridMade) return false;
    // One island's days: next, previous or the given island.
    if (kHallGridKind[m->shown].rowMode == 2) {
        if (!utlHdataGridChangeIsland(&m->grid, &m->key, op, value)) return false;
        // This path refreshes counts and numbers itself and sets only the cursor bit, so no
        // rebuild follows from it.
        Counts(m);
        MakeNumbers(m);
        m->dirty |= 2;
        return true;
    }
    if (!utlHdataGridColumnsAreIslands(m->shown)) return false;
    const int at = utlHdataGridKeyIsland(m->key) + m->columnFocus;
    const int islands = m->store->open ? m->store->open->islandCount : 0;
    // Only a given island needs the check; next and previous are stopped by the axis limits.
    // Without an open hall the count is 0 and every value is refused.
    if (op == 2 && (value < 0 || value >= islands)) return false;
    // A given island becomes a relative step: from island 4 to 7 is 3 columns, scrolling if the
    // window ends before it.
    return hdMapStep(m, op == 0 ? 1 : op == 1 ? -1 : value - at, 0);
}

bool hdMapStep(HdMap* m, int columns, int rows) {
    if (!m->gridMade) return false;
    // Two statements, so that a successful column step does not skip the row step through the
    // short-circuit of ||.
    const bool a = StepAxis(m, &m->grid.columnAxis, &m->columnFocus, m->columns, columns);
    const bool b = StepAxis(m, &m->grid.rowAxis, &m->rowFocus, m->rows, rows);
    return a || b;
}

HdMapAction hdMapPad(HdMap* m) {
    const uint32_t trigger = osPadGetTrigger(), repeat = osPadGetRepeat();
    // Buttons are tested in order and each group returns, so one call yields at most one action
    // and a press of these buttons suppresses cursor movement.
    if (trigger & kPadCross) {
        utlSoundCue(0);
        return kHdMapGiveUp;
    }
    if (trigger & kPadTriangle) {
        if (m->shown == 2) {
            m->alternate = !m->alternate;
            // The numbers are made for one view at a time, so the switch needs a rebuild.
            m->dirty |= 1;
            utlSoundCue(0);
        }
        return kHdMapNothing;
    }
    if (trigger & (kPadCircle | kPadSquare)) {
        const GridCell* c = hdMapCurrentCell(m);
        if (!hdMapEditable(m, c)) {
            utlSoundCue(3);
            return kHdMapNothing;
        }
        if (trigger & kPadSquare) {
            utlSoundCue(0);
            return kHdMapNumber;
        }
        // A cell that already holds data can be edited with the store full, because its node is
        // reused; only a new record needs a free one.
        if ((c->record.word0 >> 27 & 1) || utlHdataHasFreeNodes(m->store)) {
            utlSoundCue(0);
            return kHdMapEntry;
        }
        utlSoundCue(3);
        return kHdMapFull;
    }
    if (trigger & (kPadStart | kPadSelect)) {
        // The arrows stop before the menu or the calendar opens; the caller has to turn them on
        // again.
        hdMapArrows(m, false);
        utlSoundCue(9);
        return trigger & kPadStart ? kHdMapMenu : kHdMapCalendar;
    }
    int dx = 0, dy = 0;
    // Later tests win: right and left together move left, and a held R or L replaces the single
    // column with a page.
    if (repeat & kPadRight) dx = 1;
    if (repeat & kPadLeft) dx = -1;
    if (repeat & kPadDown) dy = 1;
    if (repeat & kPadUp) dy = -1;
    if (repeat & kPadR) dx = utlHdataGridPageStep(&m->grid);
    if (repeat & kPadL) dx = -utlHdataGridPageStep(&m->grid);
    // The cue follows a real move only, so holding a direction against the edge stays silent.
    if ((dx || dy) && hdMapStep(m, dx, dy)) utlSoundCue(1);
    return kHdMapNothing;
}

void hdMapArrows(HdMap* m, bool on) {
    m->arrowsOn = on;
    // Tells whether the window's start can move one unit and stay within lowest..highest. A weeks
    // axis moves 7 at a time: start 10 with highest 16 has no further step, since 17 is past it.
    auto can = [&](GridAxis* a, int d) {
        const int unit = a->kind == kGridAxisWeeks ? 7 : 1;
        return d > 0 ? a->start + unit <= a->highest : a->start - unit >= a->lowest;
    };
    const bool across = utlHdataGridColumnsAreIslands(m->shown);
    const bool grid = on && m->gridMade;
    utlSswRequest(&m->screens[kScreenDown], grid && can(&m->grid.rowAxis, 1) ? kSswReqPlay : kSswReqPause);
    utlSswRequest(&m->screens[kScreenUp], grid && can(&m->grid.rowAxis, -1) ? kSswReqPlay : kSswReqPause);
    utlSswRequest(&m->screens[kScreenRight],
                  grid && across && can(&m->grid.columnAxis, 1) ? kSswReqPlay : kSswReqPause);
    utlSswRequest(&m->screens[kScreenLeft],
                  grid && across && can(&m->grid.columnAxis, -1) ? kSswReqPlay : kSswReqPause);
}

void hdMapShowCursor(HdMap* m, bool on) {
    SswScreen* s = &m->screens[CursorScreen(m->shown)];
    utlSswRequest(s, on ? kSswReqPlay : kSswReqPause);
    // Placed on showing, because the kind or the focus may have changed while another cursor
    // screen was in use.
    if (on) hdMapPlaceCursor(m);
}

void hdMapPlaceCursor(HdMap* m) {
    const HdMapLayout& l = m->layouts[Presentation(m->shown)];
    SswScreen* s = &m->screens[CursorScreen(m->shown)];
    // With the fixed island layout, column 3 and row 2 give x 40 + 3 * 44 = 172 and y 40 + 2 * 14
    // = 68.
    utlSswSetPos(s, l.x + m->columnFocus * l.dx, l.y + m->rowFocus * l.dy);
}

uint32_t hdMapLoadThresholds(const HdMap* m, int type, int32_t* t) {
    for (int k = 0; k < 5; ++k) t[k] = hdScaleThreshold(m->scale, type, k);
    // `t` needs six places. The sixth is derived from the fifth and hdMapStoreThresholds does not
    // write it back.
    t[5] = t[4] + 1;
    return hdScaleKind(m->scale, type);
}

void hdMapStoreThresholds(HdMap* m, int type, const int32_t* t) {
    if (type < 0 || type >= kHallColourTypes) return;
    // Each colour type takes 52 bytes: 4 in front, then entries of 8 with the enable word at 0 and
    // the threshold at 2. Type 1, entry 2 is at 52 + 4 + 16 + 2 = 74.
    for (int k = 0; k < 5; ++k) WriteU16LE(m->scale + type * 52 + 4 + 8 * k + 2, uint16_t(t[k]));
    m->dirty |= 1;
}

bool hdMapEntryEnabled(const HdMap* m, int entry) { return hdScaleEnabled(m->scale, m->colourType, entry); }

void hdMapSetEntryEnabled(HdMap* m, int entry, bool on) {
    if (entry < 0 || entry >= kHallScaleEntries) return;
    // Works on the colour type now shown, unlike the threshold setter, which is given its type.
    WriteU16LE(m->scale + m->colourType * 52 + 4 + 8 * entry, on ? 1 : 0);
    m->dirty |= 1;
}

int hdMapTileAt(HdMap* m, int column, int row) {
    GridCell* c = m->gridMade ? utlHdataGridCellAt(&m->grid, column, row) : nullptr;
    if (!c) return -1;
    if (m->shown == 3 && row < 15 && column < 9) {
        // The wave: each row lights 2 frames after the one above, counting
        // down through the levels to the cell's plain frame.
        static const int8_t kWave[8] = {-1, 1, 2, 3, 4, 5, 5, 5};
        // A lit cell shows level 5 while n goes from 8 to 5, then 4, 3, 2, 1, and at 0 the -1 that
        // draws the frame alone. Above 8 it answers -2 and hdMapDraw leaves the cell out.
        const int n = m->wave[row][column];
        if (n > 8) return -2;
        if (!c->machine) return kHallTileNoMachine;
        // 8 is handled apart because the table ends at index 7.
        return n == 8 ? 5 : kWave[n];
    }
    return hdMapCellTile(m->scale, m->colourType, c->record, c->machine != nullptr);
}

bool hdMapWaveStep(HdMap* m) {
    // The decrement stands first in the condition below so that it runs for each cell; after
    // `running ||` it would be skipped once one cell was still counting. After WaveStart the 36th
    // call is the first to return false.
    bool running = false;
    for (auto& row : m->wave)
        for (int8_t& n : row)
            if (n > 0) running = --n > 0 || running;
    return running;
}

namespace {

// Source and screen sizes are separate, so a 4 x 4 texel tile stretches over a whole cell.
Os2dSprite* Sprite(Os2dSprite* s, GimPicture* picture, int x, int y, int w, int h, const int16_t* uv, int tw, int th) {
    s->x = int16_t(x), s->y = int16_t(y), s->z = 0x2000;
    s->width = uint16_t(w), s->height = uint16_t(h);
    s->texWidth = uint16_t(tw), s->texHeight = uint16_t(th);
    s->u = uint16_t(uv[0]), s->v = uint16_t(uv[1]);
    s->texture = picture;
    s->colour.rgba[0] = s->colour.rgba[1] = s->colour.rgba[2] = 128;
    s->colour.rgba[3] = 255;
    return s;
}

// What the numbers show: column labels, then the cells column by column
// (a large cell's three displays joined by ","), then the row labels.
std::string NumbersText(const HdMap* m, int columns, int rows) {
    const int kind = Presentation(m->shown);
    std::string text;
    for (int c = 0; c < columns; ++c) {
        text += (c ? " " : "") + pdFaceText(&m->numbers[kLabels + c], 1);
        if (kind != 2) continue;
        int8_t codes[kValueDrawCells] = {};
        // Turns the glyph codes back into letters, the reverse of what MakeNumbers stored: code 18
        // is S.
        const int n = utlValueDrawVisible(&m->numbers[kWeekLabels + c], codes);
        text += ' ';
        for (int i = 0; i < n; ++i) text += char('A' + codes[i]);
    }
    for (int i = 0; kind == 1 && i < 2; ++i) text += ' ' + pdFaceText(&m->numbers[kWeekLabels + i], 1);
    if (kind != 1) text += " |";
    for (int c = 0; c < columns && kind != 1; ++c) {
        if (c) text += " /";
        for (int r = 0; r < rows; ++r) {
            if (kind != 2) {
                text += ' ' + pdFaceText(&m->numbers[c * 15 + r], 1);
                continue;
            }
            const int at = (c * 5 + r) * 3;
            text += ' ' + pdFaceText(&m->numbers[at], 1) + ',' + pdFaceText(&m->numbers[at + 1], 1) + ',' +
                    pdFaceText(&m->numbers[at + 2], 1);
        }
    }
    if (!utlHdataGridColumnsAreIslands(m->shown)) {
        text += " | rows";
        for (int r = 0; r < rows; ++r) text += ' ' + pdFaceText(&m->numbers[kRowLabels + r], 1);
    }
    return text;
}

}  // namespace

void hdMapDraw(HdMap* m, Os2dGroup* group) {
    if (!m->tiles || !m->gridMade) return;
    const int kind = Presentation(m->shown);
    const HdMapLayout& l = m->layouts[kind];
    // The caps match the sprite arrays and the label slots; without them a larger grid would write
    // past both.
    const int columns = m->columns < 31 ? m->columns : 31, rows = m->rows < 15 ? m->rows : 15;
    // Column by column: a tile's level, '6' no machine, '.' none, ' ' not lit yet.
    char shown[sizeof m->tilesShown] = {};
    // `at` can reach 465 codes plus 30 slashes, so tilesShown must hold at least 496 characters
    // with the terminator. `n` counts only the cells drawn.
    int at = 0, n = 0;
    for (int c = 0; c < columns; ++c) {
        if (c) shown[at++] = '/';
        for (int r = 0; r < rows; ++r) {
            const int tile = hdMapTileAt(m, c, r);
            shown[at++] = tile >= 0 && tile < 8 ? char('0' + tile) : tile == -2 ? ' ' : '.';
            // A cell the wave has not reached gets neither tile nor frame and uses no sprite.
            if (tile == -2) continue;
            const int x = l.x + c * l.dx, y = l.y + r * l.dy;
            if (tile >= 0 && tile < 8) {
                Sprite(&m->tiles[n], m->picture, x, y, l.dx, l.dy, kTileUv[tile], 4, 4);
                if (group) os2dEntryPrim(group, &m->tiles[n]);
            }
            // The cell's frame: merged cells and the large map's views have their own.
            const GridCell* cell = utlHdataGridCellAt(&m->grid, c, r);
            const bool merged = cell && (cell->record.word0 >> 28 & 1);
            // A merged cell's frame takes precedence over the alternate view's.
            const int f = kind == 2 ? (merged ? 4 : m->alternate ? 3 : 2) : merged ? 1 : 0;
            Sprite(&m->frames[n], m->picture, x, y, l.w, l.h, kFrameUv[f], kFrameUv[f][2], kFrameUv[f][3]);
            if (group) os2dEntryPrim(group, &m->frames[n]);
            ++n;
        }
    }
    // Slot i of the island layouts is column i / 15, row i % 15: slot 32 is column 2, row 2. The
    // wave test uses this to hold back numbers of unlit cells, while the labels are entered from
    // the first frame.
    if (m->numbersMade && group)
        for (int i = 0; i < kDisplays; ++i) {
            // The wave draws a cell's number from the frame it lights.
            if (kind == 3 && i < kLabels && m->wave[i % 15][i / 15] > 8) continue;
            utlValueDrawEntry(&m->numbers[i], group);
        }
    // The demonstration's wave changes every frame: only the map is reported.
    if (m->shown == 3) return;
    // Reported only when the text differs from the last one, as this runs on each draw.
    if (std::strcmp(shown, m->tilesShown) != 0) {
        std::memcpy(m->tilesShown, shown, sizeof shown);
        std::printf("hd: map tiles %dx%d: %s\n", columns, rows, shown);
    }
    if (!m->numbersMade) return;
    const std::string text = NumbersText(m, columns, rows);
    if (text == m->numbersShown) return;
    std::snprintf(m->numbersShown, sizeof m->numbersShown, "%s", text.c_str());
    std::printf("hd: map numbers: %s\n", m->numbersShown);
}
