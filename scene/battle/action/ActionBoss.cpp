#include "scene/battle/action/ActionBoss.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionBoss::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{71, "BOSS_APPEAL"},   {72, "BOSS_PRE"},      {74, "BOSS_EXT"},
                               {76, "BOSS_DASH_C_1"}, {77, "BOSS_DASH_C_2"}, {92, "DRASK_KATANA_1"},
                               {93, "DRASK_KATANA_2"}};
}  // namespace

const char* ActionBoss::GetName() { return LabelOf(kLabels, ""); }
