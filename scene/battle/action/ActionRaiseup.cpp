#include "scene/battle/action/ActionRaiseup.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionRaiseup::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{58, "RAISEUP_1"}, {59, "RAISEUP_2"}};
}  // namespace

const char* ActionRaiseup::GetName() { return LabelOf(kLabels, ""); }
