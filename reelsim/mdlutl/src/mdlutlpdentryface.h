// The day's entry faces of the monthly screens: A (simple view), B (simple
// edit), C (full view) and D (full edit), as number displays of the entry
// in the page's edit copy.
#pragma once
#include <cstdint>
#include <string>

#include "mdlutl/src/mdlutlpdday.h"
#include "zekutl/src/utlvaluedraw.h"

enum PdEntryFaceKind { kPdFaceA, kPdFaceB, kPdFaceC, kPdFaceD };
constexpr int kPdEntryFaceDisplays = 20;

struct PdEntryFace {
    ValueDraw displays[kPdEntryFaceDisplays];
    int32_t kind, count, created;
    int16_t x, y;  // the first display's point; the rest one row below each other
};

void pdEntryFaceCreate(PdEntryFace* face, int kind, int x, int y);
// From the page's edit copy and date; `cursor` is the edit faces' cursor row
// (B 0..3, D 0..13) whose display is lit, -1 for none.
void pdEntryFaceSet(PdEntryFace* face, const PdDayPage* page, int cursor);
// Hides the display of the edit faces' cursor row while an input stands in
// its place (the next set shows it again); false for a row without one. The
// display's point, for the input.
bool pdEntryFaceHideRow(PdEntryFace* face, int cursor, int* x, int* y);
void pdEntryFaceDraw(PdEntryFace* face, Os2dGroup* group);
void pdEntryFaceFree(PdEntryFace* face);
std::string pdEntryFaceText(const PdEntryFace* face);
