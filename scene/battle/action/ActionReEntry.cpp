#include "scene/battle/action/ActionReEntry.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionReEntry::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{81, "RE_ENTRY_OUT"}, {82, "RE_ENTRY_IN"}};
}  // namespace

const char* ActionReEntry::GetName() { return LabelOf(kLabels, ""); }
