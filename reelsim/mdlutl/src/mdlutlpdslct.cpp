/*
 * Runs the parlour selection list as a pop-up that is stepped once per call. The first pdSelectRun
 * collects the items, binds the list's variables to the screen and opens it. Later calls dispatch
 * screen events to OnList, which records the answer in the one shared PdSelect, and then either
 * refresh and draw the rows or close the list and hand the answer back. pdSelectInit has to come
 * first, since without its allocation pdSelectRun returns 0 at once. The row functions keep their
 * own state in PdSelectRows and can be used without the pop-up.
 */
#include "mdlutl/src/mdlutlpdslct.h"

#include <cstdio>
#include <cstring>

#include "mdlutl/src/utlnametbl.h"
#include "zekos/src/ospad.h"
#include "zekutl/src/utlpack.h"
#include "zekutl/src/utlssw.h"
#include "zekutl/src/utlsswpos.h"

namespace {

// An entry with the default flag counts as in use even when no record refers to it.
bool InUse(const NameEntry* e) { return e->refs > 0 || (e->flags & kNameFlagDefault); }

// State of the one list. `table` holds pointers to the integer fields of this same struct, so it
// must stay at its address while the screen is open.
struct PdSelect {
    PdSelectItems items;
    SswScreen screen;
    SswScreenRowBind row;
    SswBinding table[10];
    int32_t margin, hallidx, max, fEdit, fRest, idx, pageidx, menumax, drawmax, menuidx;
    PdView* view;
    bool open, done, menu, cancelled;
    NameEntry* choice;
    PdSelectRows rows;
    int32_t rowsPage, rowsIdx;  // what the rows were last set for
};
PdSelect* g_pdslct_select = nullptr;

constexpr int kVisibleRows = kPdSelectVisibleRows;
// Where the rows sit in a list movie without its points.
constexpr int kPdslctRowX = 80, kPdslctRowY = 70, kPdslctRowStep = 24, kNumberX = 40, kPdslctPitch = 10;

// Number cells land at x 40, 50 and 60, and the four rows at y 70, 94, 118 and 142.
void PdslctFixedPlaces(PdSelectRows* r) {
    r->nameAt[0] = kPdslctRowX, r->nameAt[1] = kPdslctRowY;
    for (int c = 0; c < kPdSelectNumberCells; ++c)
        r->numberAt[c][0] = int16_t(kNumberX + c * kPdslctPitch), r->numberAt[c][1] = kPdslctRowY;
    r->step[0] = 0, r->step[1] = kPdslctRowStep;
}

// Every place from the movie's points; false (the first point it lacks in
// `missing`) when it lacks any.
bool PdslctReadPlaces(PdSelectRows* r, const void* movie, uint32_t size) {
    // The order matters: the code below reads these by index, 0 and 1 for the step, 2 for the
    // name, 3 and 4 for the number cells.
    static const char* const kNames[] = {"origin", "offset", "s2_01", "s1_01", "s1_02"};
    constexpr int kCount = 5;
    // Set in advance so that a null movie or a failed table still leaves a point name to report.
    std::snprintf(r->missing, sizeof r->missing, "%s", kNames[0]);
    SswPosTable* points = movie ? utlSswPosCreate(movie, size, kNames, kCount) : nullptr;
    if (!points) return false;
    int16_t at[kCount][2];
    bool found = true;
    // Stops at the first point not found. The later elements of `at` are then unset, which is why
    // the function returns before using them.
    for (int k = 0; k < kCount && found; ++k) {
        found = utlSswPosHasObject(points, uint32_t(k));
        if (!found) std::snprintf(r->missing, sizeof r->missing, "%s", kNames[k]);
        at[k][0] = utlSswPosGetX(points, uint32_t(k)), at[k][1] = utlSswPosGetY(points, uint32_t(k));
    }
    // Deleted ahead of the test so that both outcomes release the table.
    utlSswPosDelete(points);
    if (!found) return false;
    // Only the difference counts, not where the pair stands: origin (10, 20) with offset (10, 44)
    // gives a step of (0, 24).
    r->step[0] = int16_t(at[1][0] - at[0][0]), r->step[1] = int16_t(at[1][1] - at[0][1]);
    r->nameAt[0] = at[2][0], r->nameAt[1] = at[2][1];
    for (int c = 0; c < 2; ++c) r->numberAt[c][0] = at[3 + c][0], r->numberAt[c][1] = at[3 + c][1];
    // The movie gives two cells; the third continues their spacing, so x 40 and 50 give 2 * 50 -
    // 40 = 60.
    r->numberAt[2][0] = int16_t(2 * at[4][0] - at[3][0]), r->numberAt[2][1] = int16_t(2 * at[4][1] - at[3][1]);
    r->missing[0] = 0;
    return true;
}

// Ties each variable name to its field. The two arrays run in parallel, so a new variable needs an
// entry at the same position in both, and the count of 10 here, in `table` and in the row binding
// must follow.
void PdslctBind(PdSelect* s) {
    static const char* const kNames[] = {"margin", "hallidx", "max",     "fEdit",   "fRest",
                                         "idx",    "pageidx", "menumax", "drawmax", "menuidx"};
    int32_t* values[] = {&s->margin, &s->hallidx, &s->max,     &s->fEdit,   &s->fRest,
                         &s->idx,    &s->pageidx, &s->menumax, &s->drawmax, &s->menuidx};
    for (int k = 0; k < 10; ++k) {
        s->table[k] = SswBinding{};
        // The entry was just zeroed, so copying one byte less than its size keeps the terminator.
        std::strncpy(s->table[k].name, kNames[k], sizeof s->table[k].name - 1);
        s->table[k].flags = 1;
        s->table[k].value = values[k];
    }
}

// The list's answers: "decide" takes the item at "idx", "menu-decide" the
// menu row (all parlours; in mode 2 a new name), "cancel" keeps the choice.
void OnList() {
    // Handlers get no context argument, so the state comes from the global.
    PdSelect* s = g_pdslct_select;
    SswEvent* e = utlSswEventCurrent();
    if (!s || !e) return;
    const char* a = e->argument;
    if (!std::strcmp(a, "boot") || !std::strcmp(a, "renew")) {
        utlSswGetValues(&s->screen);
    } else if (!std::strcmp(a, "decide")) {
        // Fetches the screen's variables first, so that `idx` is the row the cursor is on now.
        utlSswGetValues(&s->screen);
        if (s->idx < 0 || s->idx >= s->items.filled) return;  // the extra row of mode 1 holds no parlour
        s->choice = s->items.items[s->idx].name;
        s->done = true;
    } else if (!std::strcmp(a, "menu-decide")) {
        // The null choice goes back to the caller, and `menu` tells it apart from a parlour picked
        // from the list.
        s->choice = nullptr, s->menu = true, s->done = true;
    } else if (!std::strcmp(a, "cancel")) {
        s->cancelled = s->done = true;
    }
}

}  // namespace

void pdSelectBuildItems(NameTable* names, int mode, PdSelectItems* out) {
    std::memset(static_cast<void*>(out), 0, sizeof *out);
    // Sorted before the walk because items keep the order in which they are met.
    utlNameTblSortByName(names);
    int inUse = 0;
    utlNameTblCountUsed(names, &inUse);
    // With 20 parlours in use mode 2 lists every entry; with 21 it falls back to those in use.
    const bool every = mode == 2 && inUse < kPdSelectInUseMax;
    out->fEdit = mode != 0;
    out->fRest = mode == 1 || every;
    for (utlNameTblSeek(names, 0); !utlNameTblIsEnd(names) && out->filled < kPdSelectRoom; utlNameTblNext(names)) {
        NameEntry* e = utlNameTblCursor(names);
        const bool used = InUse(e);
        // Mode 1 drops the used entries; the other modes drop the unused ones unless `every` is
        // set.
        if (mode == 1 ? used : !(used || every)) continue;
        PdSelectItem& item = out->items[out->filled++];
        // Mode 0 shows the entry's own number + 1, the other modes the position in the list.
        // `filled` has already been raised, so positions start at 1: an entry with number 4 that
        // sorts first shows 5 in mode 0 and 1 otherwise.
        item = {e, utlNameTblName(e), mode == 0 ? int32_t(e->number) + 1 : out->filled, 1};
    }
    out->count = out->filled + (mode == 1);
}

// Compares entry pointers, not texts, so two entries spelled alike stay distinct. A null choice
// gives -1.
int32_t pdSelectFind(const PdSelectItems* items, const NameEntry* choice) {
    for (int i = 0; i < items->filled; ++i)
        if (items->items[i].name == choice) return i;
    return -1;
}

// Clears the struct without releasing anything, so rows that were created before must go through
// pdSelectRowsFree first.
void pdSelectRowsCreate(PdSelectRows* r, const void* movie, uint32_t movieSize) {
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    r->fromMovie = PdslctReadPlaces(r, movie, movieSize);
    if (!r->fromMovie) PdslctFixedPlaces(r);
    for (int i = 0; i < kVisibleRows; ++i) {
        utlValueDrawCreateSpaced(&r->numbers[i], 6, kPdSelectNumberCells, 0, 0, 0x3800, kPdslctPitch, nullptr, 0);
        // All rows share the cell list of row 0 and differ only in the offset: row 2 at the fixed
        // places is moved by (0, 48).
        utlValueDrawSetPosList(&r->numbers[i], i * r->step[0], i * r->step[1], 0x3800, r->numberAt);
        os2dInitPrim(&r->names[i], 2);
    }
    r->created = 1;
}

void pdSelectRowsSet(PdSelectRows* r, const PdSelectItems* items, int page, int cursor) {
    if (!r->created) return;
    r->shown = 0;
    for (int i = 0; i < kVisibleRows; ++i) {
        const int at = page + i;
        // Null for a row beyond the last item, which then gets a null text and is left out of
        // `shown`.
        const PdSelectItem* item = at >= 0 && at < items->filled ? &items->items[at] : nullptr;
        // The slot's previous node is passed in and replaced by the returned one, so `nodes` holds
        // what pdSelectRowsFree must release.
        r->nodes[i] = pdFaceName(&r->names[i], r->nodes[i], item ? item->text : nullptr, 13, 16,
                                 r->nameAt[0] + i * r->step[0], r->nameAt[1] + i * r->step[1], 0x3800);
        if (!item) continue;
        utlValueDrawSetValue(&r->numbers[i], item->number, 0);
        if (at == cursor)
            utlValueDrawSetColor(&r->numbers[i], 255, 255, 255, 255);
        else
            utlValueDrawSetColor(&r->numbers[i], 59, 79, 149, 255);
        // Items are contiguous, so this ends as the number of leading rows to draw: 6 items from
        // page 4 give 2.
        r->shown = i + 1;
    }
}

void pdSelectRowsDraw(PdSelectRows* r, Os2dGroup* group) {
    for (int i = 0; r->created && i < r->shown; ++i) {
        if (r->nodes[i]) os2dEntryPrim(group, &r->names[i]);
        utlValueDrawEntry(&r->numbers[i], group);
    }
}

// Zeroing at the end clears `created`, so a second call does nothing.
void pdSelectRowsFree(PdSelectRows* r) {
    if (!r->created) return;
    for (int i = 0; i < kVisibleRows; ++i) {
        if (r->nodes[i]) utlStrRelease(r->nodes[i]);
        utlValueDrawDelete(&r->numbers[i]);
    }
    std::memset(static_cast<void*>(r), 0, sizeof *r);
}

std::string pdSelectRowsText(const PdSelectRows* r) {
    std::string text;
    for (int i = 0; r->created && i < r->shown; ++i) {
        text += (i ? " " : "") + pdFaceText(&r->numbers[i], 1);
        // The cursor's row is recognised by its red component, 255 against 59 elsewhere; a change
        // to the colours in pdSelectRowsSet must keep them apart here.
        if (r->numbers[i].prim.colour.rgba[0] == 255) text += "*";
    }
    return text;
}

// Ends an earlier list first, so a repeated call doesn't leak it. If the allocation fails the
// global stays null, which the other functions test for.
void pdSelectInit(PdView* view) {
    pdSelectTerm();
    g_pdslct_select = static_cast<PdSelect*>(osMemAlloc(0, sizeof(PdSelect), "pdslct", __LINE__));
    if (!g_pdslct_select) return;
    std::memset(static_cast<void*>(g_pdslct_select), 0, sizeof *g_pdslct_select);
    g_pdslct_select->view = view;
}

void pdSelectTerm() {
    if (!g_pdslct_select) return;
    // The open screen is bound to fields of this block, so it is closed before the block is freed.
    if (g_pdslct_select->open) utlSswClose(&g_pdslct_select->screen);
    pdSelectRowsFree(&g_pdslct_select->rows);
    osMemFree(0, g_pdslct_select);
    g_pdslct_select = nullptr;
}

// The flag outlives the closing of the list and is cleared at the next opening, so the caller can
// ask after pdSelectRun has returned 0.
bool pdSelectWasMenu() { return g_pdslct_select && g_pdslct_select->menu; }

int pdSelectRun(const FileEntry& pack, PdataStore* store, PdView* view, int mode, NameEntry** choice,
                int32_t* changed) {
    PdSelect* s = g_pdslct_select;
    if (!s) return 0;
    if (!s->open) {
        s->view = view;
        s->done = s->menu = s->cancelled = false;
        pdSelectBuildItems(&store->names, mode, &s->items);
        s->choice = *choice;
        // -1 when the current choice isn't listed, for instance when it is null; the cursor then
        // starts on row 0.
        s->hallidx = pdSelectFind(&s->items, *choice);
        s->idx = s->hallidx < 0 ? 0 : s->hallidx;
        s->max = s->items.count, s->fEdit = s->items.fEdit, s->fRest = s->items.fRest;
        s->menumax = mode == 1 ? 0 : 1;
        s->drawmax = s->max < kVisibleRows ? s->max : kVisibleRows;
        // The page is the index of its first item, a multiple of 4: item 6 opens on page 4, in its
        // third row.
        s->pageidx = s->idx - s->idx % kVisibleRows, s->menuidx = 0, s->margin = 0;
        PdslctBind(s);
        utlSswClearFocus();
        s->row = {{0x40, 0, kSswReqFocus, 1, 0, 3, 0x3400}, s->table, 10, nullptr};
        // `open` is still false here, so after a failure the next call would start from the
        // beginning.
        if (!pack.data || utlSswOpenScreensBind(pack.data, pack.size, &s->screen, 1, &s->row, 1, view->groups, 1) < 1) {
            // No list to show: the choice stands.
            *changed = 0;
            return 0;
        }
        utlSswMoveToTop(&s->screen);
        s->open = true;
        // The rows stand at the points of the list's movie (entry 0).
        UtlPack* archive = utlPackOpen(pack.data, pack.size);
        const bool hasMovie = archive && utlPackGetCount(archive) > 0;
        pdSelectRowsCreate(&s->rows, hasMovie ? utlPackGetData(archive, 0) : nullptr,
                           hasMovie ? utlPackGetSize(archive, 0) : 0);
        // The places have been copied into the rows by now, so the archive isn't needed any
        // longer.
        if (archive) utlPackClose(archive);
        if (s->rows.fromMovie)
            std::printf("pd: parlour list rows at %d,%d by %d,%d, numbers at %d,%d\n", s->rows.nameAt[0],
                        s->rows.nameAt[1], s->rows.step[0], s->rows.step[1], s->rows.numberAt[0][0],
                        s->rows.numberAt[0][1]);
        else
            std::printf("pd: the parlour list has no point \"%s\"; its rows stand at fixed places\n", s->rows.missing);
        // Matches no real page, which makes the next step fill the rows.
        s->rowsPage = s->rowsIdx = -1;
        return 1;
    }
    static const SswEventRow kRows[] = {{"pd_n_ss", "exec", "boot", OnList},
                                        {"pd_n_ss", "exec", "renew", OnList},
                                        {"pd_n_ss", "exec", "decide", OnList},
                                        {"pd_n_ss", "exec", "menu-decide", OnList},
                                        {"pd_n_ss", "exec", "cancel", OnList}};
    // May run OnList and set `done`, so an answer ends the list within this same call.
    utlSswEventDispatch(kRows, 5, 0);
    if (!s->done) {
        // Names and numbers are rebuilt only when the page or the cursor has moved; drawing
        // happens at each step.
        if (s->pageidx != s->rowsPage || s->idx != s->rowsIdx) {
            pdSelectRowsSet(&s->rows, &s->items, s->pageidx, s->idx);
            s->rowsPage = s->pageidx, s->rowsIdx = s->idx;
        }
        if (view->groups) pdSelectRowsDraw(&s->rows, view->groups[3]);
        // The bits in 0x3F0 come from the pad's repeat and the others from its trigger, so only
        // those act again while held.
        utlSswSetInput((osPadGetTrigger() & ~0x3F0u) | (osPadGetRepeat() & 0x3F0u));
        return 1;
    }
    utlSswClose(&s->screen);
    std::memset(static_cast<void*>(&s->screen), 0, sizeof s->screen);
    pdSelectRowsFree(&s->rows);
    s->open = false;
    // A cancel leaves *choice alone. Otherwise `changed` is worked out before *choice is
    // overwritten, and the menu row counts as a change even if the choice was already null.
    if (s->cancelled) {
        *changed = 0;
        return 0;
    }
    *changed = s->menu || s->choice != *choice;
    *choice = s->choice;
    return 0;
}
