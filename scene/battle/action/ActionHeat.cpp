#include "scene/battle/action/ActionHeat.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionHeat::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {
    {51, "HEAT_ACT_1"}, {52, "HEAT_ACT_2"}, {53, "TWOPLATOON_1"}, {54, "TWOPLATOON_2"}, {55, "TWOPLATOON_3"}};
}  // namespace

const char* ActionHeat::GetName() { return LabelOf(kLabels, ""); }
