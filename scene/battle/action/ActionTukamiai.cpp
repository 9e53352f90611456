#include "scene/battle/action/ActionTukamiai.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionTukamiai::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{79, "TUKAMIAI_1"}, {80, "TUKAMIAI_2"}};
}  // namespace

const char* ActionTukamiai::GetName() { return LabelOf(kLabels, ""); }
