#include "mdlutl/src/mdlutlhdselect.h"

#include <cstdio>
#include <cstring>

#include "mdlutl/src/mdlutlhdmodule.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osmem.h"

namespace {

constexpr int kFileSelect = 17;
constexpr uint32_t kGroupSelect = 0x200;
const SswSoundHandlers kHdselectSound = {utlSoundCue1, utlSoundCue0, utlSoundCue2, utlSoundCue3};
HdSelect* g_select = nullptr;

// The rows from "pageidx" on; the row under the cursor is the white one. The
// names' text sprites need the system font, which the sample disc lacks: the
// rows keep their names for the drawing.
void FillRows(HdSelect* s) {
    s->rowCount = 0;
    const int rows = s->drawmax < 0 ? 0 : s->drawmax > 16 ? 16 : s->drawmax;
    for (int i = 0; i < rows && s->pageidx + i < s->count; ++i)
        if (s->pageidx + i >= 0) s->rows[s->rowCount++] = s->names[s->pageidx + i];
    const int white = s->idx - s->menumax - s->pageidx;
    s->highlighted = white >= 0 && white < s->rowCount ? white : -1;
}

void Boot() {
    utlSswGetValues(&g_select->screen);
    FillRows(g_select);
}
void Renew() {
    utlSswGetValues(&g_select->screen);
    FillRows(g_select);
}
const SswEventRow kHdselectEvents[] = {{"hetname", "exec", "boot", Boot}, {"hetname", "exec", "renew", Renew}};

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
    s->names =
        s->count ? static_cast<NameEntry**>(osMemAlloc(0, sizeof(NameEntry*) * s->count, "hdss", __LINE__)) : nullptr;
    if (!s->names) s->count = 0;
    s->hallidx = -1;
    int n = 0;
    for (utlNameTblSeek(t, 0); !utlNameTblIsEnd(t) && n < s->count; utlNameTblNext(t), ++n) {
        s->names[n] = utlNameTblCursor(t);
        if (s->names[n] == current) s->hallidx = n;
    }
    s->count = n;
    s->margin = 1, s->max = s->count, s->fEdit = 1, s->fRest = 1;
    s->idx = 0, s->pageidx = 0, s->menumax = 0, s->drawmax = 0, s->menuidx = -1;
    static const char* const kNames[10] = {"margin", "hallidx", "max",     "fEdit",   "fRest",
                                           "idx",    "pageidx", "menumax", "drawmax", "menuidx"};
    int32_t* values[10] = {&s->margin, &s->hallidx, &s->max,     &s->fEdit,   &s->fRest,
                           &s->idx,    &s->pageidx, &s->menumax, &s->drawmax, &s->menuidx};
    for (int i = 0; i < 10; ++i) s->bindings[i] = hdBinding(kNames[i], values[i]);
    s->done = false;
    s->opened = false;
    const FileEntry& f = files[kFileSelect];
    if (f.data) {
        s->row = {{kGroupSelect, 0, kSswReqFocus, 1, 0, 7, 0x3000}, s->bindings, 10, &kHdselectSound};
        HdModule* m = hdModuleGet();
        s->opened = utlSswOpenScreensBind(f.data, f.size, &s->screen, 1, &s->row, 1, m ? m->groups : nullptr, 1) > 0;
    }
    if (s->opened) {
        utlSswSetCloseCallback(&s->screen, Closed);
        utlSswPutValues(&s->screen);
    } else {
        std::printf("hd: the name list cannot be opened\n");
        s->result = kHdSelectCancel;
        s->done = true;
    }
    s->started = true;
}

}  // namespace

HdSelect* hdSelectCreate(HallStore* store) {
    auto* s = static_cast<HdSelect*>(osMemAlloc(0, sizeof(HdSelect), "hdselect", __LINE__));
    if (!s) return nullptr;
    std::memset(static_cast<void*>(s), 0, sizeof *s);
    s->store = store;
    g_select = s;
    return s;
}

void hdSelectDestroy(HdSelect* s) {
    if (!s) return;
    if (s->started) utlStrTerm();  // a run cut short while the list was up
    if (s->names) osMemFree(0, s->names);
    if (g_select == s) g_select = nullptr;
    osMemFree(0, s);
}

int hdSelectRun(HdSelect* s, FileEntry* files, NameEntry** name, int* changed) {
    *changed = 0;
    if (!s) return 0;
    if (!s->started) HdselectStart(s, files, *name);
    utlSswEventDispatch(kHdselectEvents, int(sizeof kHdselectEvents / sizeof kHdselectEvents[0]), 0);
    if (!s->done) return 1;
    if (s->result == kHdSelectMenu) {
        *name = nullptr;
        *changed = 1;
    } else if (s->result == kHdSelectName && s->chosen != *name) {
        *name = s->chosen;
        *changed = 1;
    }
    utlStrTerm();
    if (s->opened) utlSswCloseGroup(kGroupSelect);
    if (s->names) osMemFree(0, s->names);
    s->names = nullptr;
    s->rowCount = 0;
    s->started = false;
    return 0;
}
