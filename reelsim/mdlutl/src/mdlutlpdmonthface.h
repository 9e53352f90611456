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
    // Each display's cells where the face movies put them (without the
    // offset), and the month's and the day's place with one digit.
    int16_t cells[kPdMonthFaceDisplays][kValueDrawCells][2];
    int16_t oneDigit[2][2];
    int32_t ratios[2];   // displays 7 and 9 in tenths
    int32_t fromMovies;  // 1 when the movies gave every group
    int32_t created;
};

// The full face reads its cells from two movies (pack entries 18 and 19):
//  movie A: display 0 "s1_01".."s1_10", "s1_t1", "s1_t2"; display 1 "en_01";
//           the month with one digit "s13_01", the day with one digit "s14_01";
//  movie B: display k (2..12) "s<k-1>_01" on, one point a cell up to "_06"
//           (a seventh cell continues at the last step).
// Without every group (or with a null movie) the displays keep rows at the
// fonts' pitch. The simple face takes no movie.
void pdMonthFaceCreate(PdMonthFace* face, bool simple, const void* movieA = nullptr, uint32_t sizeA = 0,
                       const void* movieB = nullptr, uint32_t sizeB = 0);
void pdMonthFaceSet(PdMonthFace* face, const PdMonth* month);
void pdMonthFaceMove(PdMonthFace* face, int dx, int dy);
// Displays 0 and 1 always, the day's (2..12) only with `showDay`.
void pdMonthFaceDraw(PdMonthFace* face, Os2dGroup* group, bool showDay);
void pdMonthFaceFree(PdMonthFace* face);
std::string pdMonthFaceText(const PdMonthFace* face);
