/*
 * Runs the hall name list as a pop-up stepped once per frame. The first step sorts the name table,
 * collects pointers to its entries and opens a screen bound to ten integers of the work. While it
 * runs, the screen's events refresh those integers and rebuild the row sprites, and its close
 * callback turns them into a result. The last step hands that result to the caller and releases
 * the run's texts, screen and array, so the same work can run again. The handlers carry no work
 * pointer and reach it through g_select, so one selection exists at a time.
 */
#include "mdlutl/src/mdlutlhdselect.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osmem.h"
#include "zekutl/src/utlsswpos.h"

namespace {

constexpr int kFileSelect = 17;
constexpr uint32_t kGroupSelect = 0x200;
const SswSoundHandlers kHdselectSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};
HdSelect* g_select = nullptr;

void ReleaseRows(HdSelect* s) {
    for (TextCacheNode*& n : s->rowNodes) n = pdFaceName(nullptr, n, nullptr, 0, 0, 0, 0, 0);
}

// The rows from "pageidx" on, their names drawn from the cache; the row under
// the cursor is white, the others grey.
void FillRows(HdSelect* s) {
    s->rowCount = 0;
    // The screen supplies drawmax, so it is held to the 16 slots of the row arrays.
    const int rows = s->drawmax < 0 ? 0 : s->drawmax > 16 ? 16 : s->drawmax;
    for (int i = 0; i < rows && s->pageidx + i < s->count; ++i)
        if (s->pageidx + i >= 0) s->rows[s->rowCount++] = s->names[s->pageidx + i];
    // The cursor index counts the menu items first. With menumax 1, pageidx 3 and idx 6, the white
    // row is 6 - 1 - 3 = 2; on a menu item the result is negative and no row is white.
    const int white = s->idx - s->menumax - s->pageidx;
    s->highlighted = white >= 0 && white < s->rowCount ? white : -1;
    // The old texts go back before their pointers are overwritten below, and also when there are
    // no row places to draw at.
    ReleaseRows(s);
    if (!s->laid) return;
    std::string said;
    for (int i = 0; i < s->rowCount; ++i) {
        Os2dSprite& sprite = s->rowSprites[i];
        os2dInitPrim(&sprite, 2);
        s->rowNodes[i] = pdFaceName(&sprite, nullptr, utlNameTblName(s->rows[i]), s->size[0], s->size[1],
                                    s->origin[0] + i * s->offset[0], s->origin[1] + i * s->offset[1], 0x3000);
        const uint8_t shade = i == s->highlighted ? 255 : 51;
        sprite.colour.rgba[0] = sprite.colour.rgba[1] = sprite.colour.rgba[2] = shade;
        said += (i ? " " : "") + std::string("\"") + pdAscii(utlNameTblName(s->rows[i]), 11) + '"' +
                (i == s->highlighted ? "*" : "");
    }
    std::printf("hd: name list rows: %s, first at %d,%d\n", said.c_str(), s->origin[0], s->origin[1]);
}

// The rows' places: points "origin", "offset" and "size" of the pack's entry 1.
void LayRows(HdSelect* s, const FileEntry& f) {
    static const char* const kOrigin[] = {"origin"};
    static const char* const kOffset[] = {"offset"};
    static const char* const kSize[] = {"size"};
    const SswPosGroup groups[3] = {{kOrigin, 1, 0}, {kOffset, 1, 1}, {kSize, 1, 2}};
    SswPosGroupOut out[3] = {};
    int16_t(*positions)[2] = hdLoadPositionGroups(f, 1, groups, 3, out);
    s->laid = positions != nullptr;
    if (!s->laid) {
        std::printf("hd: the name list's row points are not on the disc; its names are not drawn\n");
        return;
    }
    // The points are copied into the work before their block is freed, as FillRows needs them at
    // each refresh.
    for (int k = 0; k < 2; ++k) {
        s->origin[k] = out[0].positions[0][k];
        s->offset[k] = out[1].positions[0][k];
        s->size[k] = out[2].positions[0][k];
    }
    utlSswPosFreeGroups(positions);
}

// The names are drawn while the list shows with its font on.
void DrawRows(HdSelect* s) {
    HdModule* m = hdModuleGet();
    if (!m || !s->opened || !utlSswIsOpen(&s->screen) || !utlSswIsFontOn(&s->screen) || s->count < 1) return;
    for (int i = 0; i < s->rowCount; ++i)
        if (s->rowNodes[i]) os2dEntryPrim(m->groups[7], &s->rowSprites[i]);
}

// Reads the screen's values first, because FillRows pages and highlights by the bound fields.
void Boot() {
    utlSswGetValues(&g_select->screen);
    FillRows(g_select);
}
void Renew() {
    utlSswGetValues(&g_select->screen);
    FillRows(g_select);
}
const SswEventRow kHdselectEvents[] = {{"hetname", "exec", "boot", Boot}, {"hetname", "exec", "renew", Renew}};

// Settles the result from the screen's final values. A menu item wins over a hall index, and an
// index outside the names, such as the initial -1, counts as a cancel.
void Closed(SswScreen*) {
    HdSelect* s = g_select;
    if (!s) return;
    utlSswGetValues(&s->screen);
    s->chosen = nullptr;
    if (s->menuidx >= 0)
        s->result = kHdSelectMenu;
    else if (s->hallidx < 0 || s->hallidx >= s->count)
        s->result = kHdSelectCancel;
    else
        s->result = kHdSelectName, s->chosen = s->names[s->hallidx];
    s->done = true;
}

void HdselectStart(HdSelect* s, FileEntry* files, NameEntry* current) {
    utlSswClearFocus();
    utlStrInit(10, 12, 256, 32);
    NameTable* t = &s->store->names;
    utlNameTblSortByName(t);
    s->count = utlNameTblCount(t);
    // An empty table or a failed allocation leaves the count at 0, and the list still opens with
    // its menu items alone.
    s->names =
        s->count ? static_cast<NameEntry**>(osMemAlloc(0, sizeof(NameEntry*) * s->count, "hdss", __LINE__)) : nullptr;
    if (!s->names) s->count = 0;
    s->hallidx = -1;
    int n = 0;
    // The array holds pointers to the table's own entries. The current name is matched by address,
    // so the list can start on it.
    for (utlNameTblSeek(t, 0); !utlNameTblIsEnd(t) && n < s->count; utlNameTblNext(t), ++n) {
        s->names[n] = utlNameTblCursor(t);
        if (s->names[n] == current) s->hallidx = n;
    }
    s->count = n;
    s->margin = 1, s->max = s->count, s->fEdit = 1, s->fRest = 1;
    s->idx = 0, s->pageidx = 0, s->menumax = 0, s->drawmax = 0, s->menuidx = -1;
    static const char* const kNames[10] = {"margin", "hallidx", "max",     "fEdit",   "fRest",
                                           "idx",    "pageidx", "menumax", "drawmax", "menuidx"};
    // The order must match kNames, as each name is paired with the variable at the same index. The
    // bindings point into the work, which must therefore stay in place while the screen is open.
    int32_t* values[10] = {&s->margin, &s->hallidx, &s->max,     &s->fEdit,   &s->fRest,
                           &s->idx,    &s->pageidx, &s->menumax, &s->drawmax, &s->menuidx};
    for (int i = 0; i < 10; ++i) s->bindings[i] = hdBinding(kNames[i], values[i]);
    s->done = false;
    s->opened = false;
    const FileEntry& f = files[kFileSelect];
    if (f.data) LayRows(s, f);
    if (f.data) {
        s->row = {{kGroupSelect, 0, kSswReqFocus, 1, 0, 7, 0x3000}, s->bindings, 10, &kHdselectSound};
        HdModule* m = hdModuleGet();
        s->opened = utlSswOpenScreensBind(f.data, f.size, &s->screen, 1, &s->row, 1, m ? m->groups : nullptr, 1) > 0;
    }
    if (s->opened) {
        // The callback is set and the starting values are sent only once the screen has opened.
        utlSswSetCloseCallback(&s->screen, Closed);
        utlSswPutValues(&s->screen);
    } else {
        std::printf("hd: the name list cannot be opened\n");
        // Marking the run done here lets the same hdSelectRun call go on to its clean-up and
        // return 0 with the name unchanged.
        s->result = kHdSelectCancel;
        s->done = true;
    }
    s->started = true;
}

}  // namespace

HdSelect* hdSelectCreate(HallStore* store) {
    auto* s = static_cast<HdSelect*>(osMemAlloc(0, sizeof(HdSelect), "hdselect", __LINE__));
    if (!s) return nullptr;
    // Zeroed memory means not started and no names, which is what hdSelectRun and hdSelectDestroy
    // test.
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    s->store = store;
    g_select = s;
    return s;
}

void hdSelectDestroy(HdSelect* s) {
    if (!s) return;
    if (s->started) {  // a run cut short while the list was up
        ReleaseRows(s);
        utlStrTerm();
    }
    if (s->names) osMemFree(0, s->names);
    // Closed tests this pointer, so a close reported after this point does nothing.
    if (g_select == s) g_select = nullptr;
    osMemFree(0, s);
}

// Call it each frame until it returns 0. On the way in, the name is the current one; a null work
// finishes at once with nothing changed.
int hdSelectRun(HdSelect* s, FileEntry* files, NameEntry** name, int* changed) {
    *changed = 0;
    if (!s) return 0;
    if (!s->started) HdselectStart(s, files, *name);
    utlSswEventDispatch(kHdselectEvents, int(sizeof kHdselectEvents / sizeof kHdselectEvents[0]), 0);
    if (!s->done) {
        DrawRows(s);
        return 1;
    }
    // A menu item reports a change even if the name was already null, and the editor then opens
    // the keyboard. Picking the current name again reports none. Reference counts are left to the
    // caller.
    if (s->result == kHdSelectMenu) {
        *name = nullptr;
        *changed = 1;
    } else if (s->result == kHdSelectName && s->chosen != *name) {
        *name = s->chosen;
        *changed = 1;
    }
    // Row texts belong to the cache opened at the start, so they are released before it ends.
    ReleaseRows(s);
    utlStrTerm();
    // Closed indexes the names array, so the screen goes before the array is freed. The chosen
    // entry lives in the name table and outlasts both.
    if (s->opened) utlSswCloseGroup(kGroupSelect);
    if (s->names) osMemFree(0, s->names);
    s->names = nullptr;
    s->rowCount = 0;
    s->started = false;
    return 0;
}
