#include "scene/battle/action/ActionCatch.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Until its moves are built the action only holds its step machine's entry:
// Update plays no motion, reads no input and changes no action.
void ActionCatch::Update(float step) { (void)step; }

namespace {
const ActionLabel kLabels[] = {{17, "CATCH_P_1"},   {18, "CATCH_P_2"},   {19, "CATCH_K_1"},   {20, "CATCH_K_2"},
                               {21, "CATCH_K_W_1"}, {22, "CATCH_K_W_2"}, {68, "WPN_CATCH_1"}, {69, "WPN_CATCH_2"}};
}  // namespace

const char* ActionCatch::GetName() { return LabelOf(kLabels, ""); }
