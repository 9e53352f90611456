/*
 * Edits one parlour's name, memo and rate in a working copy and writes them to the name table on
 * commit. One editor exists at a time, held in g_active: it is created, opened on a parlour, and
 * then edited and drawn. Typed texts come from the on-screen keyboard, which the result calls poll
 * before taking the text into e.work, while the rate is turned in a value input. pdEditCommit
 * carries the copy over and marks the view modified; closing without it drops the changes.
 */
#include "mdlutl/src/mdlutlpdedit.h"

#include <cstring>

#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osmem.h"
#include "zekos/src/oswstr.h"

namespace {
PdEdit* g_active = nullptr;

// dst needs max + 1 units, the last for the terminator; a null src gives an empty string.
void CopyCut(uint16_t* dst, const uint16_t* src, int max) {
    int n = 0;
    for (; src && src[n] && n < max; ++n) dst[n] = src[n];
    dst[n] = 0;
}

constexpr uint16_t kPdeditDepth = 10752;
constexpr int kRateFont = 3;
// The panel's points (name, rate, memo) from the list row it opens at. The
// editor's description stops at "the panel's position groups (4 groups)"
// and "loads the positions from the panel's movie": no group, point or order
// is named, so the points are the panel's own.
constexpr int kNameX = 100, kNameY = 20, kRateX = 160, kRateY = 60, kMemoX = 100, kMemoY = 90;
int16_t g_x, g_y;

void Rgb(Os2dPrim* p, uint8_t r, uint8_t g, uint8_t b) {
    p->colour.rgba[0] = r, p->colour.rgba[1] = g, p->colour.rgba[2] = b, p->colour.rgba[3] = 255;
}

// The rate input's two cells: for the default parlour a minus glyph each
// that cannot change, for any other the tens 5..9 and the units 0..9.
void RateCreate(PdEdit& e) {
    // Static because the cells kept in the editor point at these tables after this function
    // returns. Tens 5..9 with units 0..9 cover rates 50 to 99.
    static const int8_t kDash[1] = {10};
    static const int8_t kTens[5] = {5, 6, 7, 8, 9};
    static const int8_t kUnits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int16_t kCells[2][2] = {{0, 0}, {10, 0}};
    if (e.isDefault) {
        e.rateCells[0] = {kDash, 1, 0, 0, 0};
        e.rateCells[1] = {kDash, 1, 0, 0, 0};
    } else {
        e.rateCells[0] = {kTens, 5, 1, 0, 0};
        e.rateCells[1] = {kUnits, 10, 1, 0, 0};
    }
    utlValueInputCreateAt(&e.rateInput, e.rateCells, 2, kRateFont, g_x + kRateX, g_y + kRateY, kPdeditDepth, kCells, 0);
    if (!e.isDefault) utlValueInputSetValue(&e.rateInput, e.work.rate);
    e.rateShown = 1;
}

// Clears what it frees, so opening, closing and deleting can start here whatever is on show.
void PdeditTextsFree(PdEdit& e) {
    if (e.nameNode) utlStrRelease(e.nameNode);
    e.nameNode = nullptr;
    pdTextFree(&e.memo);
    if (e.rateShown) utlValueInputDelete(&e.rateInput);
    e.rateShown = 0;
}
}  // namespace

// Replaces an existing editor. The zero fill matters because PdeditTextsFree reads nameNode and
// rateShown even if no parlour was ever opened. pdEditDelete frees the result, so the caller must
// not; store and view are borrowed.
PdEdit* pdEditCreate(PdataStore* store, PdView* view) {
    pdEditDelete();
    auto* e = static_cast<PdEdit*>(osMemAlloc(0, sizeof(PdEdit), "pdedit", __LINE__));
    if (!e) return nullptr;
    std::memset(static_cast<void*>(e), 0, sizeof *e);
    e->store = store;
    e->view = view;
    e->names = &store->names;
    g_active = e;
    return e;
}

void pdEditDelete() {
    if (!g_active) return;
    PdeditTextsFree(*g_active);
    osMemFree(0, g_active);
    g_active = nullptr;
}

void pdEditOpen(NameEntry* parlour, int x, int y) {
    if (!g_active || !parlour) return;
    PdEdit& e = *g_active;
    // Has to come before pdTextInit, which zeroes the memo sprite and would lose its texture.
    PdeditTextsFree(e);
    g_x = int16_t(x), g_y = int16_t(y);
    e.parlour = parlour;
    e.isDefault = utlNameTblIsDefault(parlour);
    CopyCut(e.work.name, utlNameTblName(parlour), kNameMaxChars);
    CopyCut(e.work.memo, utlNameTblDetail(parlour), kDetailMaxChars);
    e.work.rate = utlNameTblRate(parlour);
    e.changed = 0;
    RateCreate(e);
    os2dInitPrim(&e.nameSprite, 2);
    pdTextInit(&e.memo, g_x + kMemoX, g_y + kMemoY);
    pdEditRefresh();
    pdEditSetCursor(0);
}

void pdEditRateAt(int* x, int* y) {
    *x = g_x + kRateX;
    *y = g_y + kRateY;
}

void pdEditRateFocus() {
    if (g_active && g_active->rateShown) utlValueInputSetCursor(&g_active->rateInput, 1, 0);
}

// Without an input on show it answers 4, as for a cancel. An accepted rate sets `changed` just
// when it differs from the copy.
int pdEditRateUpdate(ValueInputKeyFn readKey) {
    if (!g_active || !g_active->rateShown) return 4;
    PdEdit& e = *g_active;
    const int r = utlValueInputUpdate(&e.rateInput, readKey);
    if (r == 3 && !e.isDefault) {
        const uint16_t rate = pdEditRate();
        if (rate != e.work.rate) e.changed = 1;
        e.work.rate = rate;
    } else if (r == 4 && !e.isDefault) {
        // The cells turned before a cancel would otherwise be committed with
        // the next entry: the input shows the rate it had again.
        utlValueInputSetValue(&e.rateInput, e.work.rate);
    }
    return r;
}

int pdEditRateCursorX() { return g_active && g_active->rateShown ? utlValueInputGetCursorX(&g_active->rateInput) : 0; }
int pdEditRateCursorY() { return g_active && g_active->rateShown ? utlValueInputGetCursorY(&g_active->rateInput) : 0; }

// Reads the cells as they stand, accepted or not, and falls back to the copy when no input is
// shown.
uint16_t pdEditRate() {
    if (!g_active) return 0;
    if (!g_active->rateShown) return g_active->work.rate;
    return uint16_t(utlValueInputGetValue(&g_active->rateInput));
}

// Keeps the editor allocated for the next pdEditOpen; the null parlour is what turns drawing and
// text editing off.
void pdEditClose() {
    if (!g_active) return;
    PdeditTextsFree(*g_active);
    g_active->parlour = nullptr;
}

// Ends with the cursor colours, so the texts made anew are lit or unlit to match the row.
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
    // The default parlour's rate stays grey even under the cursor, since it cannot be changed.
    if (e.isDefault)
        utlValueInputSetColor(&e.rateInput, 172, 172, 172, 255);
    else if (row == 1)
        utlValueInputSetColor(&e.rateInput, 255, 255, 255, 255);
    else
        utlValueInputSetColor(&e.rateInput, 59, 79, 149, 255);
}

void pdEditDraw(Os2dGroup* group) {
    if (!g_active || !g_active->parlour) return;
    PdEdit& e = *g_active;
    if (e.nameNode) os2dEntryPrim(group, &e.nameSprite);
    pdTextDraw(&e.memo, group);
    if (e.rateShown) utlValueInputEntry(&e.rateInput, group);
}

namespace {
// The request points into the editor because the keyboard runs on after this returns, so the
// editor has to stay until keyboardDone is set.
bool OpenKeyboard(PdEdit& e, const char* title, const uint16_t* text, uint32_t length, uint32_t lines) {
    std::memset(e.keyboardOut, 0, sizeof e.keyboardOut);
    osUtf8ToWstr(e.keyboardTitle, title, 39);
    e.keyboard = KeyboardField{};
    e.keyboard.description = e.keyboardTitle;
    e.keyboard.initialText = text;
    e.keyboard.output = e.keyboardOut;
    e.keyboard.outputLength = length;
    e.keyboard.lines = lines;
    e.keyboardDone = 0;
    return osKeyboardOpen(&e.keyboard, 1, &e.keyboardDone);
}
}  // namespace

bool pdEditNameKeyboard() {
    if (!g_active || !g_active->parlour) return false;
    return OpenKeyboard(*g_active, "ホール名入力（最大１１文字）", g_active->work.name, kNameMaxChars + 1, 1);
}

bool pdEditMemoKeyboard() {
    if (!g_active || !g_active->parlour) return false;
    return OpenKeyboard(*g_active, "memo入力（最大８４文字）", g_active->work.memo, kDetailMaxChars + 1, 3);
}

// Returns 1 without an editor, so polling stops. A finished keyboard also gives 1 when its text
// was not taken.
int32_t pdEditNameResult() {
    if (!g_active) return 1;
    if (!g_active->keyboardDone) return 0;
    pdEditTakeName(g_active->keyboardOut, int32_t(g_active->keyboard.result));
    return 1;
}

int32_t pdEditMemoResult() {
    if (!g_active) return 1;
    if (!g_active->keyboardDone) return 0;
    pdEditTakeMemo(g_active->keyboardOut, int32_t(g_active->keyboard.result));
    return 1;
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

// Unlike a name, an empty memo is taken, which clears the old one. The cut comes before the
// comparison, so a difference past the limit counts as no change.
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

void pdEditSetChanged() {
    if (g_active) g_active->changed = 1;
}
int32_t pdEditGetChanged() { return g_active ? g_active->changed : 0; }

// The parlour's own name passes at once, although entries may be using it; another name must not
// be in use.
bool pdEditCanCommit() {
    if (!g_active || !g_active->parlour) return false;
    PdEdit& e = *g_active;
    if (utlNameTblCompareName(e.work.name, e.parlour) == 0) return true;
    return !utlNameTblIsUsed(e.names, e.work.name);
}

// For the default parlour just the memo is stored; its name and rate stay.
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
        // Follows the swap because that may put a different entry in e.parlour, and the rate
        // belongs to that one.
        utlNameTblSetRate(e.parlour, pdEditRate());
    }
    e.view->modified = 1;
    return 1;
}

// Moves the entries but leaves the panel open, and stores nothing from the working copy.
void pdEditRemove() {
    if (!g_active || !g_active->parlour) return;
    utlPdataMoveToDefault(g_active->store, g_active->parlour);
    g_active->view->modified = 1;
}
