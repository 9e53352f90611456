#include "mdlutl/src/mdlutlhdmap.h"

#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlhdscale.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ospad.h"

namespace {

constexpr int kFileMap = 13, kFileFrame = 9;
constexpr int kMaxTiles = 31 * 15;
// The level tiles' 4 x 4 texel areas of the frame picture: levels 0..5, 6 no
// machine, 7.
constexpr int16_t kTileUv[8][2] = {{8, 64}, {16, 64}, {24, 64}, {8, 72}, {16, 72}, {24, 72}, {0, 72}, {0, 64}};
constexpr uint32_t kGroupMap = 0x40;
constexpr int kScreenLeft = 3, kScreenRight = 4, kScreenUp = 5, kScreenDown = 6;
const SswSoundHandlers kSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};

// Cursor placement per presentation: the cell origin and step. Until the
// layouts of "utl/hdmappos.upc" are on the disc these are the sample's.
struct Layout {
    int16_t x, y, dx, dy;
};
const Layout kLayouts[4] = {{40, 40, 44, 14}, {40, 40, 13, 14}, {40, 60, 60, 40}, {40, 40, 44, 14}};

uint32_t PackDay(uint16_t day) {
    uint16_t y = 0;
    uint8_t m = 0, d = 0;
    utlDateFromDay(day, &y, &m, &d);
    return uint32_t(y - 2005) | uint32_t(m) << 4 | uint32_t(d) << 8;
}
int Weekday(uint16_t day) { return (day + 6) % 7; }  // day 0 (2005-01-01) was a Saturday
int Presentation(int kind) { return kind >= 0 && kind < 4 ? kind : 0; }
// The demonstration shares the island map's cursor.
int CursorScreen(int kind) { return kind == 1 || kind == 2 ? kind : 0; }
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
    m->columnFocus = Clamp(m->columnFocus, 0, m->columns > 0 ? m->columns - 1 : 0);
    m->rowFocus = Clamp(m->rowFocus, 0, m->rows > 0 ? m->rows - 1 : 0);
}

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
    const int over = to < 0 ? to : to - (visible - 1);
    const int scrolled = utlHdataGridScroll(axis, over);
    if (scrolled) {
        m->key = utlHdataGridShiftKey(m->key, axis, scrolled);
        m->dirty |= 1;
    }
    const int at = Clamp(to - scrolled, 0, visible - 1);
    const bool moved = scrolled != 0 || at != *focus;
    if (at != *focus) m->dirty |= 2;
    *focus = at;
    return moved;
}

void WaveStart(HdMap* m) {
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 9; ++c) m->wave[r][c] = int8_t(8 + 2 * r);
}

}  // namespace

HdMap* hdMapCreate(HallStore* store, FileEntry* files) {
    auto* m = static_cast<HdMap*>(osMemAlloc(0, sizeof(HdMap), "hdmap", __LINE__));
    if (!m) return nullptr;
    std::memset(static_cast<void*>(m), 0, sizeof *m);
    m->store = store;
    m->files = files;
    m->requested = kHdMapKindNone;
    m->shown = -1;
    m->previousMask = -1;
    if (store->open) std::memcpy(m->scale, store->open->scale, kHallScaleSize);
    // The cells' tiles come from "utl/hdframe.gim". Least form: the cell
    // frames, labels and the cells' numbers along "utl/hdmappos.upc" are not
    // drawn (their sprite rectangles and fonts are the data's, not on the disc).
    if (files && files[kFileFrame].data) {
        GimPicture* p = gimPictureCreate(nullptr);
        if (p && gimPictureLoad(p, files[kFileFrame].data, files[kFileFrame].size, 0)) {
            m->picture = p;
            m->tiles = static_cast<Os2dSprite*>(osMemAlloc(0, sizeof(Os2dSprite) * kMaxTiles, "hdtiles", __LINE__));
            if (m->tiles)
                for (int i = 0; i < kMaxTiles; ++i) os2dInitPrim(&m->tiles[i], 2);
        } else if (p) {
            gimPictureRelease(p);
        }
    }
    if (files && files[kFileMap].data) {
        SswScreenRowBind* rows = m->screenRows;
        for (int i = 0; i < kHdMapScreens; ++i)
            rows[i] = {{kGroupMap, uint8_t(i), kSswReqPause, 0, 0, 3, 0x2000}, nullptr, 0, &kSound};
        utlSswOpenScreensBind(files[kFileMap].data, files[kFileMap].size, m->screens, kHdMapScreens, rows,
                              kHdMapScreens, hdModuleGet() ? hdModuleGet()->groups : nullptr, 1);
    }
    return m;
}

void hdMapDestroy(HdMap* m) {
    if (!m) return;
    if (m->gridMade) utlHdataGridFree(&m->grid);
    utlSswCloseGroup(kGroupMap);
    if (m->tiles) osMemFree(0, m->tiles);
    if (m->picture) gimPictureRelease(m->picture);
    osMemFree(0, m);
}

void hdMapSetKind(HdMap* m, int kind) {
    if (kind == kHdMapKindNone && m->requested != kHdMapKindNone) return;
    if (kind < 0 || kind > kHdMapKindNone) return;
    m->requested = kind;
}

void hdMapOpen(HdMap* m, const uint32_t* key) {
    const int p = m->shown, k = m->requested;
    if (k < 0 || k >= kHallGridKinds) return;
    m->requested = kHdMapKindNone;
    if (key) m->key = m->cursorKey = *key;
    if (m->gridMade) utlHdataGridFree(&m->grid);
    m->gridMade = utlHdataGridInit(m->store, &m->grid, k) == 1;
    if (!m->gridMade) return;
    const int mask = utlHdataGridSurvivalMask(k);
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
    if (step == 2) cf = d - 1;
    if (step == 1 && day != kDateInvalid) cf = Weekday(day);
    int rf = 0;
    if ((change & 1) && (mask & 1)) island = utlHdataGridKeyIsland(m->cursorKey);
    if (change & 4) {
        if (mask & 1)
            machine = utlHdataGridKeyMachine(m->cursorKey);
        else
            island = utlHdataGridKeyIsland(m->cursorKey);
    }
    m->key = utlHdataGridKey(date, island, machine);
    utlHdataGridBuild(&m->grid, &m->key, &cf, &rf);
    if (p < 0 || LayoutDiffers(p, k, true)) m->columnFocus = cf;
    if (p < 0 || LayoutDiffers(p, k, false)) m->rowFocus = rf;
    m->shown = k;
    m->previousMask = mask;
    m->alternate = false;
    Counts(m);
    if (k == 3) WaveStart(m);
    SaveCursor(m);
    m->dirty |= 2;
}

bool hdMapRebuild(HdMap* m) {
    if (!(m->dirty & 1) || !m->gridMade) return false;
    m->dirty &= ~1u;
    utlHdataGridReset(&m->grid);
    utlHdataGridBuild(&m->grid, &m->key, nullptr, nullptr);
    Counts(m);
    SaveCursor(m);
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

int hdMapIslandUnderCursor(const HdMap* m) { return utlHdataGridKeyIsland(m->cursorKey); }

// Only the player's own hall takes data, and only on a real machine.
bool hdMapEditable(HdMap* m, const GridCell* c) {
    return c && c->machine && m->store->openMode == 0 && (c->record.word2 >> 14 & 15) == 1;
}

void hdMapStoreCell(HdMap* m, const CellRecord* cell) {
    GridCell* c = hdMapCurrentCell(m);
    if (!c || !c->machine) return;
    DayNode* existing =
        c->first && utlHdataGridKeyDate(c->first->word0) == utlHdataGridKeyDate(cell->word0) ? c->first : nullptr;
    c->first = utlHdataStoreCell(m->store, c->machine, existing, cell);
    m->dirty |= 1;
}

void hdMapDeleteCell(HdMap* m) {
    GridCell* c = hdMapCurrentCell(m);
    if (!c || !c->machine || !c->first) return;
    utlHdataDeleteCell(m->store, c->machine, c->first);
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
        const int back = m->columnFocus;
        const uint16_t n = utlHdataDayNumber(date);
        at = PackDay(uint16_t(n >= back ? n - back : n));
    }
    m->key = utlHdataGridKey(at, utlHdataGridKeyIsland(m->key), utlHdataGridKeyMachine(m->key));
    m->dirty |= 1;
}

bool hdMapRequest(HdMap* m, int op, int value) {
    if (!m->gridMade) return false;
    // One island's days: next, previous or the given island.
    if (kHallGridKind[m->shown].rowMode == 2) {
        if (!utlHdataGridChangeIsland(&m->grid, &m->key, op, value)) return false;
        Counts(m);
        m->dirty |= 2;
        return true;
    }
    if (!utlHdataGridColumnsAreIslands(m->shown)) return false;
    const int at = utlHdataGridKeyIsland(m->key) + m->columnFocus;
    const int islands = m->store->open ? m->store->open->islandCount : 0;
    if (op == 2 && (value < 0 || value >= islands)) return false;
    return hdMapStep(m, op == 0 ? 1 : op == 1 ? -1 : value - at, 0);
}

bool hdMapStep(HdMap* m, int columns, int rows) {
    if (!m->gridMade) return false;
    const bool a = StepAxis(m, &m->grid.columnAxis, &m->columnFocus, m->columns, columns);
    const bool b = StepAxis(m, &m->grid.rowAxis, &m->rowFocus, m->rows, rows);
    return a || b;
}

HdMapAction hdMapPad(HdMap* m) {
    const uint32_t trigger = osPadGetTrigger(), repeat = osPadGetRepeat();
    if (trigger & kPadCross) {
        utlSoundCue(0);
        return kHdMapGiveUp;
    }
    if (trigger & kPadTriangle) {
        if (m->shown == 2) {
            m->alternate = !m->alternate;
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
        if ((c->record.word0 >> 27 & 1) || utlHdataHasFreeNodes(m->store)) {
            utlSoundCue(0);
            return kHdMapEntry;
        }
        utlSoundCue(3);
        return kHdMapFull;
    }
    if (trigger & (kPadStart | kPadSelect)) {
        hdMapArrows(m, false);
        utlSoundCue(9);
        return trigger & kPadStart ? kHdMapMenu : kHdMapCalendar;
    }
    int dx = 0, dy = 0;
    if (repeat & kPadRight) dx = 1;
    if (repeat & kPadLeft) dx = -1;
    if (repeat & kPadDown) dy = 1;
    if (repeat & kPadUp) dy = -1;
    if (repeat & kPadR) dx = utlHdataGridPageStep(&m->grid);
    if (repeat & kPadL) dx = -utlHdataGridPageStep(&m->grid);
    if ((dx || dy) && hdMapStep(m, dx, dy)) utlSoundCue(1);
    return kHdMapNothing;
}

void hdMapArrows(HdMap* m, bool on) {
    m->arrowsOn = on;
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
    if (on) hdMapPlaceCursor(m);
}

void hdMapPlaceCursor(HdMap* m) {
    const Layout& l = kLayouts[Presentation(m->shown)];
    SswScreen* s = &m->screens[CursorScreen(m->shown)];
    utlSswSetPos(s, l.x + m->columnFocus * l.dx, l.y + m->rowFocus * l.dy);
}

uint32_t hdMapLoadThresholds(const HdMap* m, int type, int32_t* t) {
    for (int k = 0; k < 5; ++k) t[k] = hdScaleThreshold(m->scale, type, k);
    t[5] = t[4] + 1;
    return hdScaleKind(m->scale, type);
}

void hdMapStoreThresholds(HdMap* m, int type, const int32_t* t) {
    if (type < 0 || type >= kHallColourTypes) return;
    for (int k = 0; k < 5; ++k) WriteU16LE(m->scale + type * 52 + 4 + 8 * k + 2, uint16_t(t[k]));
    m->dirty |= 1;
}

bool hdMapEntryEnabled(const HdMap* m, int entry) { return hdScaleEnabled(m->scale, m->colourType, entry); }

void hdMapSetEntryEnabled(HdMap* m, int entry, bool on) {
    if (entry < 0 || entry >= kHallScaleEntries) return;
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
        const int n = m->wave[row][column];
        if (n > 8) return -2;
        if (!c->machine) return kHallTileNoMachine;
        return n == 8 ? 5 : kWave[n];
    }
    return hdMapCellTile(m->scale, m->colourType, c->record, c->machine != nullptr);
}

bool hdMapWaveStep(HdMap* m) {
    bool running = false;
    for (auto& row : m->wave)
        for (int8_t& n : row)
            if (n > 0) running = --n > 0 || running;
    return running;
}

void hdMapDraw(HdMap* m, Os2dGroup* group) {
    if (!m->tiles || !m->gridMade) return;
    const Layout& l = kLayouts[Presentation(m->shown)];
    const int columns = m->columns < 31 ? m->columns : 31, rows = m->rows < 15 ? m->rows : 15;
    // Column by column: a tile's level, '6' no machine, '.' none, ' ' not lit yet.
    char shown[sizeof m->tilesShown] = {};
    int at = 0, n = 0;
    for (int c = 0; c < columns; ++c) {
        if (c) shown[at++] = '/';
        for (int r = 0; r < rows; ++r) {
            const int tile = hdMapTileAt(m, c, r);
            shown[at++] = tile >= 0 && tile < 8 ? char('0' + tile) : tile == -2 ? ' ' : '.';
            if (tile < 0 || tile >= 8) continue;
            Os2dSprite& t = m->tiles[n++];
            t.x = int16_t(l.x + c * l.dx), t.y = int16_t(l.y + r * l.dy), t.z = 0x2000;
            t.width = uint16_t(l.dx), t.height = uint16_t(l.dy);
            t.texWidth = t.texHeight = 4;
            t.u = uint16_t(kTileUv[tile][0]), t.v = uint16_t(kTileUv[tile][1]);
            t.texture = m->picture;
            t.colour.rgba[0] = t.colour.rgba[1] = t.colour.rgba[2] = 128;
            t.colour.rgba[3] = 255;
            if (group) os2dEntryPrim(group, &t);
        }
    }
    // The demonstration's wave changes every frame: only the map is reported.
    if (m->shown == 3 || std::strcmp(shown, m->tilesShown) == 0) return;
    std::memcpy(m->tilesShown, shown, sizeof shown);
    std::printf("hd: map tiles %dx%d: %s\n", columns, rows, shown);
}
