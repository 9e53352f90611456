#include "scene/battle/action/ActionFatality.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const ActionLabel kLabels[] = {{83, "FATALITY_1"}, {84, "FATALITY_2"}};
}  // namespace

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion and changes no action, and no finishing move is
// offered.
void ActionFatality::Update(float step) { (void)step; }

const char* ActionFatality::GetName() { return LabelOf(kLabels, ""); }

bool ActionFatality::IsAvailable() { return false; }
void ActionFatality::Prepare() {}
void ActionFatality::OpenChoice() {}
// Least form: no finishing move is ever offered (IsAvailable is false), so
// the flow does not wait on this; were it asked, the move counts as over with
// choice 1, so the flow goes on instead of waiting for a move that never runs.
int ActionFatality::GetResult() { return 1; }
