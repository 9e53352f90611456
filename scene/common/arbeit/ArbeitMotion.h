// The motion clock the job characters and skeleton models share: a looping
// base motion and an optional one-shot that plays to its end frame, holds
// there and is then replaced by the base motion with a 0.3-second blend.
// Time runs in motion frames, dt * 1000 / 30 per update.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Figure.h"
#include "host/Motion.h"

struct ArbeitMotion {
    MotionRef baseMotion;
    MotionRef oneShotMotion;
    float time = 0.0f;
    float end = 0.0f;
    uint8_t hold = 0;
    uint8_t blending = 0;
    float blendRemaining = 0.0f;
    float blendTotal = 0.0f;
    uint8_t ended = 0;

    // Frame length of a motion (0 without one).
    static float Length(const MotionRef& motion);
    // The base motion; it starts at once unless a one-shot runs. Whether it started.
    bool SetLoop(const MotionRef& motion, float blend);
    void PlayUntil(const MotionRef& motion, float blend, float endFrame);
    void Clear();
    // Steps 2 and 3 of a frame: advance, hold or wrap.
    void Advance(float dt);
    // Step 4: counts the blend down; the weight to give the figure. `blendEnded`
    // tells whether it ran out on this step.
    float StepBlend(float dt, bool* blendEnded);
    bool IsPlaying() const { return oneShotMotion && !ended; }
};

// The motion on a figure: the base motion set (and started unless a
// one-shot runs), and one frame of the figure's motion: an ended one-shot
// gives way to the base motion with a 0.3 s blend, the clock advances, the
// blend counts down (EndBlend when it runs out), then frame, weight and the
// figure's own update. `advanceTime` also runs the figure's own clock.
void ArbeitSetLoopMotion(ArbeitMotion* m, Figure* figure, const MotionRef& motion, float blend);
void ArbeitStepFigure(ArbeitMotion* m, Figure* figure, float dt, bool advanceTime);
