// The parlour statistics' faces: the visible list rows (name, rate, balance,
// number) and the detail panel of the row under the cursor.
#pragma once
#include <cstdint>
#include <string>

#include "mdlutl/src/mdlutlpdshopcalc.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/os2d.h"

constexpr int kPdShopListRows = 4;
constexpr int kPdShopRowDisplays = 4;  // rate, balance, the yen mark, the number
enum PdShopDetailDisplay { kPdSdMedals, kPdSdGames, kPdSdBonus1, kPdSdBonus2, kPdSdRatio1, kPdSdRatio2, kPdSdEntries, kPdSdWinRate, kPdSdCount };

struct PdShopName {
    Os2dSprite sprite;
    TextCacheNode* node;
};

struct PdShopFace {
    ValueDraw rows[kPdShopListRows][kPdShopRowDisplays];
    PdShopName names[kPdShopListRows];
    int32_t rowCount;
    ValueDrawAlong detail[kPdSdCount];
    ValueLayout layouts[kPdSdCount];
    int16_t points[kPdSdCount][kValueDrawCells][2];
    PdShopName detailName;
    // Where row 0 stands and the step to the next row; the detail's name.
    int16_t rowAt[2], rowStep[2], nameAt[2];
    // 1 when the list screen's movie gave every point; else the first point
    // it lacks, and the face stands at fixed places.
    int32_t fromMovie;
    char missing[8];
    int32_t hasDetail;
    // The screen's "prof-off" hides the detail's figures, its "title-off"
    // the detail's parlour name; both are shown from the face's creation.
    int32_t showDetail, showName;
    int32_t created;
};

// The face's places are the list screen's layout points: "s1_01" row 0,
// "s1_02" row 1 (row i at s1_01 + i x (s1_02 - s1_01)); one point a cell of
// each detail display, "s2_01".. for medals, "s3_" games, "s4_"/"s5_" the
// bonus counts, "s6_"/"s7_" their one in N, "s8_" entries, "s9_" the win
// rate; "hn_01" the detail's parlour name. Without a movie or with a point
// missing the face stands at fixed places.
void pdShopFaceCreate(PdShopFace* face, const void* movie = nullptr, uint32_t movieSize = 0);
// The rows `first`.. of the table's order, and the detail of row `cursor`.
void pdShopFaceSet(PdShopFace* face, const PdShopTable* table, int first, int cursor);
void pdShopFaceDraw(PdShopFace* face, Os2dGroup* group);
void pdShopFaceFree(PdShopFace* face);
// What the face draws (`pdFaceText`): rows apart by " / ", then " = " and the
// detail; the names are sprites.
std::string pdShopFaceText(const PdShopFace* face);
// Where visible list row `row` stands.
void pdShopFaceRowAt(const PdShopFace* face, int row, int* x, int* y);
// The number a parlour is listed with: its registration number + 1.
int pdShopShownNumber(const NameEntry* parlour);
