/*
 * Steps an opacity value towards a target and writes it to a figure. Start or StartOverTicks sets
 * up the fade, and Apply, called once a frame, both advances it and sets the result.
 */
#include "scene/city/world/BlendAlpha.h"

#include "host/Figure.h"
#include "host/FrameClock.h"
#include "host/Motion.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
BlendAlpha::BlendAlpha()
    : figure(nullptr), alpha(1.0f), target(0.0f), speed(0.1f), mode(0), enabled(true), running(false) {}
BlendAlpha::~BlendAlpha() {}

void BlendAlpha::Start(int newMode, float newTarget, float newSpeed) {
    mode = newMode, target = newTarget, speed = newSpeed;
    running = true;
}

// The speed is signed and counted per tick: from alpha 1 to 0 in 20 ticks gives -0.05.
void BlendAlpha::StartOverTicks(int newMode, unsigned ticks, float newTarget) {
    // No ticks: the fade ends at once rather than dividing by zero.
    Start(newMode, newTarget, ticks ? (newTarget - alpha) / float(ticks) : newTarget - alpha);
}

void BlendAlpha::Stop() {
    mode = 0, target = 0.0f, speed = 0.0f;
    running = false;
}

void BlendAlpha::Apply() {
    if (!figure) return;
    figure->SetTranslucent(enabled);
    // Full opacity is set first, so a disabled fader leaves the figure opaque.
    figure->SetOpacity(1.0f);
    if (!enabled) return;
    if (running && mode == 0) {
        const float s = speed * float(FrameClockPtr ? FrameClockPtr->frameTicks : 1);
        alpha += s;
        // The sign of the step tells which side of the target counts as past it, and an overshoot
        // is cut back to the target.
        if ((s <= 0.0f && alpha <= target) || (s > 0.0f && alpha >= target)) {
            alpha = target;
            running = false;
        }
    }
    figure->SetOpacity(alpha);
}
}  // namespace city
