// The period totals' four pages of number displays: totals, per month, per
// day and the records (best and worst day and month, weekday win rates).
#pragma once
#include <cstdint>
#include <string>

#include "mdlutl/src/mdlutlpdsum.h"
#include "zekutl/src/utlvaluedraw.h"

constexpr int kPdSumFaceDisplays = 23;
constexpr int kPdSumFaceFont = 6;

// How a display shows its value: hidden, a number (with `flags`), tenths (one
// decimal, the point is the movie's), one in N (tenths), dashes, the yen mark.
enum PdSumShow : int8_t { kPdSumHidden, kPdSumNumber, kPdSumTenths, kPdSumRatio, kPdSumDashes, kPdSumYen };

struct PdSumValue {
    int8_t show;
    int32_t value;
    int32_t flags;
    uint32_t count, games;  // of one in N
};

// The displays of `page` (0..4); returns how many the page has (0 for page 4
// and pages out of range). A page without data shows only its yen mark.
int pdSumPageValues(const PdSum* sum, int page, PdSumValue* out);

struct PdSumFace {
    ValueDraw displays[kPdSumFaceDisplays];
    int32_t count;  // displays of the current page
    int16_t dx, dy;  // the movie's offset
    int32_t created;
};

void pdSumFaceCreate(PdSumFace* face);
void pdSumFaceSet(PdSumFace* face, const PdSum* sum, int page);
// Moves every display by the movie's offset (the page is set again there).
void pdSumFaceMove(PdSumFace* face, const PdSum* sum, int page, int dx, int dy);
void pdSumFaceDraw(PdSumFace* face, Os2dGroup* group);
void pdSumFaceDelete(PdSumFace* face);
// What the page draws (`pdFaceText`).
std::string pdSumFaceText(const PdSumFace* face);
