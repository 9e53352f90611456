#include "scene/battle/action/ActionAppeal.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Least form: its moves are not built; it plays no motion, holds for one
// step and then hands the fighter back to the walk.
void ActionAppeal::Update(float dt) {
    (void)dt;
    HoldOneStepThenWalk();
}

const char* ActionAppeal::GetName() { return "APPEAL"; }
