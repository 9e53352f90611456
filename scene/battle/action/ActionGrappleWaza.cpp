#include "scene/battle/action/ActionGrappleWaza.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionGrappleWaza::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{41, "GRAPPLE_L_1"}, {42, "GRAPPLE_L_2"}, {43, "GRAPPLE_W_1"}, {44, "GRAPPLE_W_2"},
                               {45, "GRAPPLE_D_1"}, {46, "GRAPPLE_D_2"}, {47, "GRAPPLE_T_1"}, {48, "GRAPPLE_T_2"},
                               {49, "WALL_ATK_1"},  {50, "WALL_ATK_2"}};
}  // namespace

const char* ActionGrappleWaza::GetName() { return LabelOf(kLabels, ""); }
