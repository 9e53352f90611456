// The monthly screens' summary face: the month's balance with its yen mark,
// and (full variant) the selected day's month, day, entries, games, bonuses
// with one in N, medals and money in and out.
#pragma once
#include <cstdint>
#include <string>

#include "mdlutl/src/mdlutlpdmonth.h"
#include "zekutl/src/utlvaluedraw.h"

constexpr int kPdMonthFaceDisplays = 13;

struct PdMonthFace {
    ValueDraw displays[kPdMonthFaceDisplays];
    int32_t count;   // 13 full, 2 simple
    int16_t dx, dy;  // the movie's offset
    int32_t created;
};

void pdMonthFaceCreate(PdMonthFace* face, bool simple);
void pdMonthFaceSet(PdMonthFace* face, const PdMonth* month);
void pdMonthFaceMove(PdMonthFace* face, int dx, int dy);
// Displays 0 and 1 always, the day's (2..12) only with `showDay`.
void pdMonthFaceDraw(PdMonthFace* face, Os2dGroup* group, bool showDay);
void pdMonthFaceFree(PdMonthFace* face);
std::string pdMonthFaceText(const PdMonthFace* face);
