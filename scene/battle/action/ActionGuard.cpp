#include "scene/battle/action/ActionGuard.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Least form: its moves are not built; it plays no motion, holds for one
// step and then hands the fighter back to the walk.
void ActionGuard::Update(float dt) {
    (void)dt;
    HoldOneStepThenWalk();
}

namespace {
const ActionLabel kLabels[] = {{3, "GUARD"}, {4, "GUARD HIT"}, {5, "ATEMI"}};
}  // namespace

const char* ActionGuard::GetName() { return LabelOf(kLabels, ""); }
