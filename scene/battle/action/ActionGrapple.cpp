#include "scene/battle/action/ActionGrapple.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionGrapple::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{6, "GRAPPLE"}, {7, "GRAPPLE_DASH"}};
}  // namespace

const char* ActionGrapple::GetName() { return LabelOf(kLabels, ""); }
