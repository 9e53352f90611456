#include "scene/battle/action/ActionIntro.h"

#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const ActionLabel kLabels[] = {{56, "INTRO_1"}, {57, "INTRO_2"}};
}  // namespace

const char* ActionIntro::GetName() { return LabelOf(kLabels, ""); }

void ActionIntro::Start() {
    FighterActionBase::Start();
    introKind = 0;
    done = 0;
}

bool ActionIntro::NearMotionEnd() const {
    const FighterMotion* m = fighter ? fighter->motion : nullptr;
    return !m || m->length - m->frame <= kEndTicks;
}

// Least form: the button prompt of kinds 3 to 5 (and its hit and missed
// motions) is not built: those kinds are done near their motion's end like
// kinds 1 and 2; boss 32's effects are not driven.
void ActionIntro::Update(float dt) {
    if (!fighter || done) return;
    const bool timed = introKind == 0 || introKind > 5;
    if (step == 0) {
        timer = 0.0f;
        step = 1;
    }
    if (timed) {
        timer += dt;
        if (timer >= kPlainTicks) done = 1;
    } else if (NearMotionEnd()) {
        done = 1;
        if (fighter->motion) fighter->motion->SetNoBlendOnce();
    }
    if (done) step = 2;
}
