// The top screen's face: fifteen number displays over the whole record book.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpdsum.h"
#include "zekutl/src/utlvaluedraw.h"

constexpr int kPdTopDisplays = 15;
constexpr int kPdTopFont = 4;

struct PdTopFace {
    ValueDraw displays[kPdTopDisplays];
    int32_t created;
};

void pdTopFaceCreate(PdTopFace* face);
void pdTopFaceSet(PdTopFace* face, const PdTopSummary* top);
// Moves every display by the movie's offset.
void pdTopFaceMove(PdTopFace* face, int dx, int dy);
void pdTopFaceDraw(PdTopFace* face, Os2dGroup* group);
void pdTopFaceDelete(PdTopFace* face);
