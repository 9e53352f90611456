#include "scene/battle/action/ActionIntro.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionIntro::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{56, "INTRO_1"}, {57, "INTRO_2"}};
}  // namespace

const char* ActionIntro::GetName() { return LabelOf(kLabels, ""); }
