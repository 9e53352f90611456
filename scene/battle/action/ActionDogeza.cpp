#include "scene/battle/action/ActionDogeza.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const ActionLabel kLabels[] = {{85, "DOGEZA_1"}, {86, "DOGEZA_2"}};
}  // namespace

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action, and the
// sequence has nothing to play.
void ActionDogeza::Update(float step) { (void)step; }

const char* ActionDogeza::GetName() { return LabelOf(kLabels, ""); }

void ActionDogeza::StartSequence() {}
// Least form: StartSequence sets up no kneel-and-beg scene, so there is no
// winner whose options bit could mark its end; the sequence counts as done at
// once and the flow goes on the same frame.
bool ActionDogeza::IsSequenceDone() { return true; }
