#include "scene/battle/action/ActionGetup.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionGetup::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{38, "GETUP_DOWN"}, {39, "GETUP_KNEEL"}, {40, "GETUP_ATK"}};
}  // namespace

const char* ActionGetup::GetName() { return LabelOf(kLabels, ""); }
