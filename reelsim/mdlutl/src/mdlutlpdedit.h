// The parlour editor: name, memo and exchange rate of one parlour of the
// diary's name table, or moving its entries to the default parlour.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/mdlutlpdday.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osutility.h"
#include "zekutl/src/utlvaluedraw.h"

struct TextCacheNode;

struct PdEditWork {
    uint16_t name[kNameMaxChars + 1];
    uint16_t memo[kDetailMaxChars + 1];
    uint16_t rate;
};

struct PdEdit {
    PdataStore* store;
    PdView* view;
    NameTable* names;
    NameEntry* parlour;
    int32_t isDefault;
    PdEditWork work;
    int32_t changed;
    // The on-screen keyboard's request, its result text and its state.
    KeyboardField keyboard;
    uint16_t keyboardOut[kDetailMaxChars + 1];
    uint16_t keyboardTitle[40];
    int32_t keyboardDone;
    // What the panel draws: the name (text cache), the memo (its own
    // texture), the rate input's two cells; the row under the cursor is lit.
    Os2dSprite nameSprite;
    TextCacheNode* nameNode;
    PdTextSprite memo;
    ValueInput rateInput;
    ValueInputCell rateCells[2];
    int32_t rateShown, cursor;
};

PdEdit* pdEditCreate(PdataStore* store, PdView* view);
void pdEditDelete();
// Opens the parlour with its texts at the panel's origin (x, y).
void pdEditOpen(NameEntry* parlour, int x = 0, int y = 0);
// Where the rate's first cell stands (the rate input's place).
void pdEditRateAt(int* x, int* y);
// The rate input: its cursor on the first cell; then one pad step a call
// (`readKey`, or the pad when null): 1 the cursor moved, 2 a cell turned,
// 3 accepted (the rate taken), 4 cancelled (the rate as it was), 0 nothing.
void pdEditRateFocus();
int pdEditRateUpdate(ValueInputKeyFn readKey = nullptr);
// The cursor cell's place on the screen (for the cursor screen).
int pdEditRateCursorX();
int pdEditRateCursorY();
// The rate the input holds.
uint16_t pdEditRate();
void pdEditClose();
// The name sprite and memo text again from the edit copy.
void pdEditRefresh();
// Row 0 name, 1 rate, 2 memo.
void pdEditSetCursor(int row);
void pdEditDraw(Os2dGroup* group);
// The on-screen keyboard on the name (11 characters, 1 line) or the memo
// (84 characters, 3 lines); false when nothing is being edited or it cannot
// open. The results: 0 while the keyboard runs, then 1 (the text taken as
// below).
bool pdEditNameKeyboard();
int32_t pdEditNameResult();
bool pdEditMemoKeyboard();
int32_t pdEditMemoResult();
// Keyboard results: accepted (result 2), not empty and different text is
// taken. The memo is cut to 3 lines of 28 characters first. 1 when taken.
int32_t pdEditTakeName(const uint16_t* text, int32_t keyboardResult);
int32_t pdEditTakeMemo(const uint16_t* text, int32_t keyboardResult);
void pdEditSetChanged();
int32_t pdEditGetChanged();
bool pdEditCanCommit();
int32_t pdEditCommit();
void pdEditRemove();
