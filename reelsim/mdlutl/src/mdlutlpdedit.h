// The parlour editor: name, memo and exchange rate of one parlour of the
// diary's name table, or moving its entries to the default parlour.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpd.h"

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
    uint16_t rateInput;  // the rate input's value
    int32_t changed;
};

PdEdit* pdEditCreate(PdataStore* store, PdView* view);
void pdEditDelete();
void pdEditOpen(NameEntry* parlour);
void pdEditClose();
// Keyboard results: accepted (result 2), not empty and different text is
// taken. The memo is cut to 3 lines of 28 characters first. 1 when taken.
int32_t pdEditTakeName(const uint16_t* text, int32_t keyboardResult);
int32_t pdEditTakeMemo(const uint16_t* text, int32_t keyboardResult);
// The rate input: fixed for the default parlour, else 50..99.
bool pdEditSetRate(uint16_t rate);
void pdEditSetChanged();
int32_t pdEditGetChanged();
bool pdEditCanCommit();
int32_t pdEditCommit();
void pdEditRemove();
