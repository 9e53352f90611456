#include "scene/battle/action/ActionWalk.h"

#include <cmath>

#include "scene/battle/BattleMath.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// Least form: only the entry and the free step's commands are built; the
// walk plays no motion and does not move, and the catch-breath and boss
// steps, push and stage contact are not run yet.
void ActionWalk::Update(float dt) {
    FighterCommandInput* input = fighter ? fighter->commandInput : nullptr;
    if (!input) return;
    if (step == 0) {
        input->Reset();
        step = 1;
    }
    if (step != 1) return;
    input->TrackRotation(dt);
    if (input->TryGrab(dt) || input->TryAttack(dt) || input->TryGuard() || input->TryStep(dt)) return;
}

const char* ActionWalk::GetName() { return "WALK_FW"; }

int ActionWalk::GetDirectionIndex(float yaw) const {
    const float d = AngleDiff(fighter ? fighter->GetYaw() : 0.0f, yaw);
    if (std::fabs(d) < 45.0f) return 0;
    if (std::fabs(d) <= 135.0f) return d < 0.0f ? 3 : 1;
    return 2;
}
