/*
 * Keeps one menu screen open at a time, in a single global state whose fields are bound to the
 * screen's variables. pdJumpOpen closes an earlier menu, stores the values, opens the screen and
 * then reads two layout points from the same pack. The focus is given separately by pdJumpFocus.
 * While no menu is open, the focus and close calls do nothing and the origin reads as missing.
 */
#include "mdlutl/src/mdlutlpdjump.h"

#include <cstring>

#include "zekutl/src/utlpack.h"
#include "zekutl/src/utlssw.h"
#include "zekutl/src/utlsswpos.h"

namespace {

// `row` points to `table`, and the table's entries point to the four values here, so all of it has
// to stay in place while the screen is open.
struct PdJump {
    SswScreen screen;
    SswScreenRowBind row;
    SswBinding table[4];
    int32_t mode, fShop, fMoveH, modeCall;
    int16_t originX, originY, offsetX, offsetY;
    bool open;
};
PdJump g_jump;

// The points are the menu movie's own placements: read from its data, as the
// screen has not run a frame yet when it opens.
void ReadPoints(PdJump* j, const FileEntry& pack) {
    // Set before any early return, so a pack without usable points leaves the origin missing and
    // the offset 0.
    j->originX = kSswPosMissingX, j->originY = kSswPosMissingY, j->offsetX = 0, j->offsetY = 0;
    UtlPack* archive = utlPackOpen(pack.data, pack.size);
    if (!archive) return;
    static const char* const kNames[] = {"origin", "offset"};
    SswPosTable* points = utlPackGetCount(archive) > 0
                              ? utlSswPosCreate(utlPackGetData(archive, 0), utlPackGetSize(archive, 0), kNames, 2)
                              : nullptr;
    utlPackClose(archive);
    if (!points) return;
    // The offset is kept relative to the origin and is read only when there is one: points at
    // 40,60 and 52,60 give an offset of 12,0.
    if (utlSswPosHasObject(points, 0)) {
        j->originX = utlSswPosGetX(points, 0), j->originY = utlSswPosGetY(points, 0);
        if (utlSswPosHasObject(points, 1))
            j->offsetX = int16_t(utlSswPosGetX(points, 1) - j->originX),
            j->offsetY = int16_t(utlSswPosGetY(points, 1) - j->originY);
    }
    utlSswPosDelete(points);
}

}  // namespace

void pdJumpInit() {
    std::memset(static_cast<void*>(&g_jump), 0, sizeof g_jump);
    g_jump.originX = kSswPosMissingX, g_jump.originY = kSswPosMissingY;
}

void pdJumpTerm() {
    // Closing has to come first, as pdJumpInit wipes the open flag and the screen that closing
    // needs.
    pdJumpCloseAll();
    pdJumpInit();
}

int pdJumpOpen(const FileEntry& pack, Os2dGroup* const* groups, int32_t mode, int32_t moveH, int32_t shop) {
    PdJump* j = &g_jump;
    if (j->open) pdJumpCloseAll();
    j->mode = mode, j->fMoveH = moveH, j->fShop = shop;
    // "modeCall" remembers the family (yearly 0, monthly 1) the menu last came from.
    if (mode == 0 || mode == 1) j->modeCall = mode;
    if (!pack.data) return 0;
    static const char* const kNames[] = {"mode", "fShop", "fMoveH", "modeCall"};
    int32_t* values[] = {&j->mode, &j->fShop, &j->fMoveH, &j->modeCall};
    // Each binding is cleared first and one byte of the name is left unwritten, so the copied name
    // always ends in a zero.
    for (int k = 0; k < 4; ++k) {
        j->table[k] = SswBinding{};
        std::strncpy(j->table[k].name, kNames[k], sizeof j->table[k].name - 1);
        j->table[k].flags = 1;
        j->table[k].value = values[k];
    }
    // The screen starts playing without the focus; callers that want the pad on it call
    // pdJumpFocus next.
    j->row = {{kPdJumpMask, 0, kSswReqPlay, 1, 0, 2, 0x3000}, j->table, 4, nullptr};
    if (utlSswOpenScreensBind(pack.data, pack.size, &j->screen, 1, &j->row, 1, groups, 1) < 1) return 0;
    j->open = true;
    ReadPoints(j, pack);
    return 1;
}

// Does not take the focus from other screens; callers such as MonthFocus clear it with
// utlSswClearFocus beforehand.
void pdJumpFocus() {
    if (!g_jump.open) return;
    utlSswRequest(&g_jump.screen, kSswReqKey9);
    utlSswRequest(&g_jump.screen, kSswReqFocus);
    utlSswMoveToTop(&g_jump.screen);
}

// Only lets the screen continue. It still counts as open, and its points stay readable, until
// pdJumpCloseAll.
void pdJumpClose() {
    if (g_jump.open) utlSswRequest(&g_jump.screen, kSswReqContinue);
}

void pdJumpCloseAll() {
    if (!g_jump.open) return;
    utlSswCloseGroup(kPdJumpMask);
    // Clears the screen alone, not the whole state, so "modeCall" survives until the next open;
    // modes 2 and 3 depend on that.
    std::memset(static_cast<void*>(&g_jump.screen), 0, sizeof g_jump.screen);
    g_jump.open = false;
    g_jump.originX = kSswPosMissingX, g_jump.originY = kSswPosMissingY, g_jump.offsetX = g_jump.offsetY = 0;
}

bool pdJumpIsSelected() { return g_jump.open && utlSswHasFocus(&g_jump.screen); }
int16_t pdJumpOriginX() { return g_jump.originX; }
int16_t pdJumpOriginY() { return g_jump.originY; }
int16_t pdJumpOffsetX() { return g_jump.offsetX; }
int16_t pdJumpOffsetY() { return g_jump.offsetY; }
