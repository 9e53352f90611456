// The totals face of the monthly and yearly screens: the month's (or the
// year's) balance, money in and out, the first and last dates of all records
// and their balance.
#pragma once
#include <cstdint>
#include <string>

#include "mdlutl/src/mdlutlpdmonth.h"
#include "mdlutl/src/mdlutlpdyear.h"
#include "zekutl/src/utlvaluedraw.h"

constexpr int kPdTotalsDisplays = 13;
constexpr int kPdTotalsFont = 1, kPdTotalsDateFont = 8, kPdTotalsYearFont = 3;

struct PdTotalsFace {
    ValueDraw displays[kPdTotalsDisplays];
    // 1 when the movie gave every display's place; else the first point it
    // lacks, and the displays stand in rows.
    int32_t fromMovie;
    char missing[8];
    int32_t created;
};

// `labelFont`: the month's (kPdTotalsFont) or the year's (kPdTotalsYearFont).
// Display k's first cell stands at the movie's point "s<k+1>_01" (its cells
// follow at the font's pitch); without a movie or with a point missing the
// displays stand in rows.
void pdTotalsCreate(PdTotalsFace* face, int labelFont, const void* movie = nullptr, uint32_t movieSize = 0);
void pdTotalsSet(PdTotalsFace* face, const PdMonth* month);
void pdYearTotalsSet(PdTotalsFace* face, const PdYear* year);
void pdTotalsDraw(PdTotalsFace* face, Os2dGroup* group);
void pdTotalsFree(PdTotalsFace* face);
// What the face draws (`pdFaceText`).
std::string pdTotalsText(const PdTotalsFace* face);
