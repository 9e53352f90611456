#include "scene/battle/action/ActionWeapon.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionWeapon::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{60, "WPN_DROP"}, {61, "WPN_PICKUP"}, {62, "WPN_THROW"}, {67, "WPN_FLY_CATCH"}};
}  // namespace

const char* ActionWeapon::GetName() { return LabelOf(kLabels, ""); }
