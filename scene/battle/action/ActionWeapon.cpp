#include "scene/battle/action/ActionWeapon.h"

#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Least form: its moves are not built; it plays no motion, holds for one
// step and then hands the fighter back to the walk.
void ActionWeapon::Update(float dt) {
    (void)dt;
    HoldOneStepThenWalk();
}

namespace {
const ActionLabel kLabels[] = {{60, "WPN_DROP"}, {61, "WPN_PICKUP"}, {62, "WPN_THROW"}, {67, "WPN_FLY_CATCH"}};
}  // namespace

const char* ActionWeapon::GetName() { return LabelOf(kLabels, ""); }

bool ActionWeapon::CanPickUp(const Fighter* f) { return f && !(f->flags & kFighterHoldsWeapon); }
