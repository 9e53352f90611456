// The monthly screens' calendar cells: per day its number coloured by the
// day's mark class, the day's balance under it on days with entries, and a
// tile cut from the frame picture behind each day.
#pragma once
#include <cstdint>
#include <string>

#include "mdlutl/src/mdlutlpdmonth.h"
#include "zekos/src/os2d.h"
#include "zekutl/src/utlvaluedraw.h"

struct GimPicture;

constexpr int kPdCalFontFull = 10, kPdCalFontSimple = 8;

struct PdCal {
    ValueDraw days[32];      // by day, 1..31 (2 cells)
    ValueDraw balances[32];  // by day (8 cells)
    bool shown[32];          // a day of the month
    bool balanced[32];       // a day with entries: its balance shows
    Os2dSprite tiles[31];
    int32_t tileCount;
    GimPicture* picture;
    int16_t u, v, w, h;      // the tile's rectangle in the picture
    int16_t x0, y0, x1, y1;  // the anchors of column 0 row 0 and column 1 row 1
    int16_t dx, dy;          // the offset given by pdCalMove
    // A day number's cells from the cell's anchor: one digit, two digits;
    // `digitsFromMovie` 0 centres one digit in the two cells instead.
    int16_t oneDigit[2], twoDigits[2][2];
    int32_t digitsFromMovie;
    int32_t font, pitch, lineHeight, created;
};

// `movie` may be null or lack the anchors "wa_01"/"wa_02": the calendar then
// takes its own grid for `font`. Its points "d1_01" (a one-digit day) and
// "d2_01", "d2_02" (a two-digit day), taken from "wa_01", place the day
// numbers in every cell.
void pdCalCreate(PdCal* cal, const void* movie, uint32_t movieSize, int font);
// Loads the frame picture; false (no tiles drawn) when it cannot be read.
bool pdCalSetFrame(PdCal* cal, const void* picture, uint32_t size, int u, int v, int w, int h);
void pdCalSet(PdCal* cal, const PdMonth* month);
void pdCalMove(PdCal* cal, int x, int y);
void pdCalDraw(PdCal* cal, Os2dGroup* group);
void pdCalFree(PdCal* cal);
// "<tiles> tiles", then " / <day> <balance>" for every day that shows a balance.
std::string pdCalText(const PdCal* cal);
