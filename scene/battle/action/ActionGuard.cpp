#include "scene/battle/action/ActionGuard.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionGuard::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{3, "GUARD"}, {4, "GUARD HIT"}, {5, "ATEMI"}};
}  // namespace

const char* ActionGuard::GetName() { return LabelOf(kLabels, ""); }
