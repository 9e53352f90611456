#include "scene/battle/action/ActionK1.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Least form: its moves are not built; it plays no motion, holds for one
// step and then hands the fighter back to the walk.
void ActionK1::Update(float dt) {
    (void)dt;
    HoldOneStepThenWalk();
}

namespace {
const ActionLabel kLabels[] = {{8, "K1_WEAK"},      {9, "K1_CHARGE"},     {10, "K1_STRONG"},     {11, "K1_DOWN"},
                               {12, "K1_DASH"},     {13, "K1_DASH_DOWN"}, {14, "K1_GETUP"},      {15, "K1_STEP"},
                               {16, "K1_VANISH"},   {63, "WPN_K1_WEAK"},  {64, "WPN_K1_STRONG"}, {65, "WPN_K1_DOWN"},
                               {66, "WPN_K1_DASH"}, {73, "BOSS_COMB"},    {75, "BOSS_ZENTEN"},   {78, "BOSS_EXT_ATK"}};
}  // namespace

const char* ActionK1::GetName() { return LabelOf(kLabels, ""); }
