// The graph screen's totals of the current period: its label, balance,
// games, the two bonus sums, entries and win rate as number displays laid
// along layout points.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpdgraphcalc.h"
#include "mdlutl/src/utlpopup.h"

enum PdGraphFaceDisplay {
    kPdGfLabel,
    kPdGfBalance,
    kPdGfGames,
    kPdGfBonus1,
    kPdGfBonus2,
    kPdGfEntries,
    kPdGfWinRate,
    kPdGfCount
};
constexpr int kPdGraphFaceFont = 4;

struct PdGraphFace {
    ValueDrawAlong displays[kPdGfCount];
    ValueLayout layouts[kPdGfCount];
    int16_t points[kPdGfCount][kValueDrawCells][2];
    Os2dSprite name;  // the filtered parlour's, through the text cache
    TextCacheNode* nameNode;
    int32_t showName;    // cleared by the screen's "title-off"
    int32_t showTotals;  // cleared by the screen's "prof-off"
    int32_t created;
};

// Each display along a row of cells from its origin: the screen's layout
// points are not read yet (the sample movies carry none).
void pdGraphFaceCreate(PdGraphFace* face, int x, int y);
// The parlour's name above the totals (size 10 x 14); null for none.
void pdGraphFaceSetName(PdGraphFace* face, const uint16_t* name);
// `period` null: every value 0.
void pdGraphFaceSet(PdGraphFace* face, const PdGraphPeriod* period, int kind);
void pdGraphFaceDraw(PdGraphFace* face, Os2dGroup* group);
void pdGraphFaceDelete(PdGraphFace* face);
// Win rate in whole percent; 0 without play days.
int32_t pdGraphWinRate(const PdGraphPeriod* period);
