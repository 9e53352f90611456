#include "scene/battle/fighter/FighterFade.h"

#include "host/Figure.h"
#include "host/Motion.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void FighterFade::SetUp(Fighter* f) {
    fighter = f;
    alpha = 1.0f;
    fading = 0;
    target = 0.0f;
    rate = 0.0f;
}

// A fighter without a model yet keeps the values here only.
void FighterFade::Apply(float value, bool seeThrough) {
    alpha = value;
    translucent = seeThrough ? 1 : 0;
    if (Figure* figure = fighter ? fighter->model : nullptr) {
        figure->SetAlpha(value);
        figure->SetTranslucent(seeThrough);
    }
}

void FighterFade::Set(float value) {
    if (value >= 1.0f)
        Apply(1.0f, false);
    else if (value <= 0.0f)
        Apply(0.0f, true);
    else
        Apply(value, true);
}

void FighterFade::FadeTo(float to, float seconds) {
    target = to;
    // A fade over no time takes one frame step: divided by zero, a fade to
    // the alpha it already has would never end.
    rate = seconds > 0.0f ? (to - alpha) / (seconds * 60.0f) : to - alpha;
    fading = 1;
}

void FighterFade::Update(float frameStep) {
    if (fading) {
        alpha += rate * frameStep;
        // A hair's tolerance, so the sum of 60 steps of 1/60 arrives on the 60th.
        const float kSlack = 1e-5f;
        const bool reached = rate <= 0.0f ? alpha <= target + kSlack : alpha >= target - kSlack;
        if (reached) {
            alpha = target;
            fading = 0;
        }
    }
    Apply(alpha, true);
}
