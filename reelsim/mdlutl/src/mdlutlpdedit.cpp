#include "mdlutl/src/mdlutlpdedit.h"

#include <cstring>

#include "mdlutl/src/utlpopup.h"
#include "zekos/src/oswstr.h"

namespace {
PdEdit g_pdedit_edit;
PdEdit* g_active = nullptr;

void CopyCut(uint16_t* dst, const uint16_t* src, int max) {
    int n = 0;
    for (; src && src[n] && n < max; ++n) dst[n] = src[n];
    dst[n] = 0;
}

constexpr uint16_t kPdeditDepth = 10752;
constexpr int kRateFont = 3;
// The panel's points (name, rate, memo) from the list row it opens at: the
// panel movie's four position groups are not named anywhere, so the points
// are the panel's own.
constexpr int kNameX = 100, kNameY = 20, kRateX = 160, kRateY = 60, kMemoX = 100, kMemoY = 90;
int16_t g_x, g_y;

void Rgb(Os2dPrim* p, uint8_t r, uint8_t g, uint8_t b) {
    p->colour.rgba[0] = r, p->colour.rgba[1] = g, p->colour.rgba[2] = b, p->colour.rgba[3] = 255;
}

// The default parlour's rate shows two grey dashes; any other its digits.
void RateSet(PdEdit& e) {
    if (e.isDefault) {
        const int8_t dashes[kValueDrawCells] = {10, 10};
        utlValueDrawSetChars(&e.rateDisplay, dashes);
        utlValueDrawShowAll(&e.rateDisplay);
    } else {
        utlValueDrawSetValue(&e.rateDisplay, e.rateInput, 0);
    }
}

void PdeditTextsFree(PdEdit& e) {
    if (e.nameNode) utlStrRelease(e.nameNode);
    e.nameNode = nullptr;
    pdTextFree(&e.memo);
    if (e.rateShown) utlValueDrawDelete(&e.rateDisplay);
    e.rateShown = 0;
}
}  // namespace

PdEdit* pdEditCreate(PdataStore* store, PdView* view) {
    std::memset(&g_pdedit_edit, 0, sizeof g_pdedit_edit);
    g_pdedit_edit.store = store;
    g_pdedit_edit.view = view;
    g_pdedit_edit.names = &store->names;
    g_active = &g_pdedit_edit;
    return g_active;
}

void pdEditDelete() {
    if (g_active) PdeditTextsFree(*g_active);
    g_active = nullptr;
}

void pdEditOpen(NameEntry* parlour, int x, int y) {
    if (!g_active || !parlour) return;
    PdEdit& e = *g_active;
    PdeditTextsFree(e);
    g_x = int16_t(x), g_y = int16_t(y);
    e.parlour = parlour;
    e.isDefault = utlNameTblIsDefault(parlour);
    CopyCut(e.work.name, utlNameTblName(parlour), kNameMaxChars);
    CopyCut(e.work.memo, utlNameTblDetail(parlour), kDetailMaxChars);
    e.work.rate = utlNameTblRate(parlour);
    e.rateInput = e.work.rate;
    e.changed = 0;
    utlValueDrawCreateSpaced(&e.rateDisplay, kRateFont, 2, g_x + kRateX, g_y + kRateY, kPdeditDepth, 10, nullptr, 0);
    e.rateShown = 1;
    RateSet(e);
    os2dInitPrim(&e.nameSprite, 2);
    pdTextInit(&e.memo, g_x + kMemoX, g_y + kMemoY);
    pdEditRefresh();
    pdEditSetCursor(0);
}

void pdEditRateAt(int* x, int* y) {
    *x = g_x + kRateX;
    *y = g_y + kRateY;
}

void pdEditClose() {
    if (!g_active) return;
    PdeditTextsFree(*g_active);
    g_active->parlour = nullptr;
}

void pdEditRefresh() {
    if (!g_active || !g_active->parlour) return;
    PdEdit& e = *g_active;
    e.nameNode = pdFaceName(&e.nameSprite, e.nameNode, e.work.name, 14, 14, g_x + kNameX, g_y + kNameY, kPdeditDepth);
    pdTextRender(&e.memo, e.work.memo, 504, 28, 11);
    pdEditSetCursor(e.cursor);
}

void pdEditSetCursor(int row) {
    if (!g_active || !g_active->parlour) return;
    PdEdit& e = *g_active;
    e.cursor = row;
    const uint8_t blue[3] = {59, 79, 149};
    auto set = [&](Os2dPrim* p, bool lit, const uint8_t(&on)[3]) {
        const uint8_t* c = lit ? on : blue;
        Rgb(p, c[0], c[1], c[2]);
    };
    set(&e.nameSprite, row == 0, {255, 255, 255});
    set(&e.memo.sprite, row == 2, {255, 142, 0});
    if (!e.rateShown) return;
    if (e.isDefault)
        utlValueDrawSetColor(&e.rateDisplay, 172, 172, 172, 255);
    else if (row == 1)
        utlValueDrawSetColor(&e.rateDisplay, 255, 255, 255, 255);
    else
        utlValueDrawSetColor(&e.rateDisplay, 59, 79, 149, 255);
}

void pdEditDraw(Os2dGroup* group) {
    if (!g_active || !g_active->parlour) return;
    PdEdit& e = *g_active;
    if (e.nameNode) os2dEntryPrim(group, &e.nameSprite);
    pdTextDraw(&e.memo, group);
    if (e.rateShown) utlValueDrawEntry(&e.rateDisplay, group);
}

int32_t pdEditTakeName(const uint16_t* text, int32_t keyboardResult) {
    if (!g_active || !g_active->parlour) return 0;
    PdEdit& e = *g_active;
    uint16_t cut[kNameMaxChars + 1];
    CopyCut(cut, text, kNameMaxChars);
    if (keyboardResult != 2 || !cut[0] || osWstrCmp(cut, e.work.name) == 0) return 0;
    osWstrCpy(e.work.name, cut);
    e.changed = 1;
    pdEditRefresh();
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
    pdEditRefresh();
    return 1;
}

bool pdEditSetRate(uint16_t rate) {
    if (!g_active || g_active->isDefault || rate < 50 || rate > 99) return false;
    if (rate != g_active->rateInput) g_active->changed = 1;
    g_active->rateInput = rate;
    if (g_active->rateShown) RateSet(*g_active);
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
