#include "scene/battle/action/ActionNaguriai.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionNaguriai::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{89, "NAGURIAI_1"}, {90, "NAGURIAI_2"}};
}  // namespace

const char* ActionNaguriai::GetName() { return LabelOf(kLabels, ""); }
