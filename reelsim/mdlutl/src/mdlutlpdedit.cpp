#include "mdlutl/src/mdlutlpdedit.h"

#include <cstring>

#include "zekos/src/oswstr.h"

namespace {
PdEdit g_edit;
PdEdit* g_active = nullptr;

void CopyCut(uint16_t* dst, const uint16_t* src, int max) {
    int n = 0;
    for (; src && src[n] && n < max; ++n) dst[n] = src[n];
    dst[n] = 0;
}
}  // namespace

PdEdit* pdEditCreate(PdataStore* store, PdView* view) {
    std::memset(&g_edit, 0, sizeof g_edit);
    g_edit.store = store;
    g_edit.view = view;
    g_edit.names = &store->names;
    g_active = &g_edit;
    return g_active;
}

void pdEditDelete() { g_active = nullptr; }

void pdEditOpen(NameEntry* parlour) {
    if (!g_active || !parlour) return;
    PdEdit& e = *g_active;
    e.parlour = parlour;
    e.isDefault = utlNameTblIsDefault(parlour);
    CopyCut(e.work.name, utlNameTblName(parlour), kNameMaxChars);
    CopyCut(e.work.memo, utlNameTblDetail(parlour), kDetailMaxChars);
    e.work.rate = utlNameTblRate(parlour);
    e.rateInput = e.work.rate;
    e.changed = 0;
}

void pdEditClose() {
    if (g_active) g_active->parlour = nullptr;
}

int32_t pdEditTakeName(const uint16_t* text, int32_t keyboardResult) {
    if (!g_active || !g_active->parlour) return 0;
    PdEdit& e = *g_active;
    uint16_t cut[kNameMaxChars + 1];
    CopyCut(cut, text, kNameMaxChars);
    if (keyboardResult != 2 || !cut[0] || osWstrCmp(cut, e.work.name) == 0) return 0;
    osWstrCpy(e.work.name, cut);
    e.changed = 1;
    return 1;
}

int32_t pdEditTakeMemo(const uint16_t* text, int32_t keyboardResult) {
    if (!g_active || !g_active->parlour) return 0;
    PdEdit& e = *g_active;
    uint16_t cut[kDetailMaxChars + 1];
    CopyCut(cut, text, kDetailMaxChars);
    osWstrCountLines(cut, 28, 3);
    if (keyboardResult != 2 || osWstrCmp(cut, e.work.memo) == 0) return 0;
    osWstrCpy(e.work.memo, cut);
    e.changed = 1;
    return 1;
}

bool pdEditSetRate(uint16_t rate) {
    if (!g_active || g_active->isDefault || rate < 50 || rate > 99) return false;
    if (rate != g_active->rateInput) g_active->changed = 1;
    g_active->rateInput = rate;
    return true;
}

void pdEditSetChanged() {
    if (g_active) g_active->changed = 1;
}
int32_t pdEditGetChanged() { return g_active ? g_active->changed : 0; }

bool pdEditCanCommit() {
    if (!g_active || !g_active->parlour) return false;
    PdEdit& e = *g_active;
    if (utlNameTblCompareName(e.work.name, e.parlour) == 0) return true;
    return !utlNameTblIsUsed(e.names, e.work.name);
}

int32_t pdEditCommit() {
    if (!pdEditCanCommit()) return 0;
    PdEdit& e = *g_active;
    utlNameTblSetDetail(e.parlour, e.work.memo);
    if (!e.isDefault) {
        // An unused table entry already carrying the name exchanges places with this one.
        if (utlNameTblExists(e.names, e.work.name))
            e.parlour = utlNameTblSwap(e.names, e.work.name, e.parlour);
        else
            utlNameTblRename(e.parlour, e.work.name);
        utlNameTblSetRate(e.parlour, e.rateInput);
    }
    e.view->modified = 1;
    return 1;
}

void pdEditRemove() {
    if (!g_active || !g_active->parlour) return;
    utlPdataMoveToDefault(g_active->store, g_active->parlour);
    g_active->view->modified = 1;
}
