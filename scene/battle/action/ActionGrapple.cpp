#include "scene/battle/action/ActionGrapple.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Least form: its moves are not built; it plays no motion, holds for one
// step and then hands the fighter back to the walk.
void ActionGrapple::Update(float dt) {
    (void)dt;
    HoldOneStepThenWalk();
}

namespace {
const ActionLabel kLabels[] = {{6, "GRAPPLE"}, {7, "GRAPPLE_DASH"}};
}  // namespace

const char* ActionGrapple::GetName() { return LabelOf(kLabels, ""); }
