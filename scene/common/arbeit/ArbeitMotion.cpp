/*
 * Keeps a frame clock and a blend countdown for a looping base motion and a one-shot that can
 * cover it, and applies both to a figure once per step. A one-shot that reaches its end only sets
 * a flag; the next step sees it and restarts the base motion, so the end frame is still shown
 * once.
 */
#include "scene/common/arbeit/ArbeitMotion.h"

#include <algorithm>
#include <boost/shared_ptr.hpp>

float ArbeitMotion::Length(const MotionRef& motion) { return motion ? float(motion->GetFrameCount()) : 0.0f; }

bool ArbeitMotion::SetLoop(const MotionRef& motion, float blend) {
    // Stored even while a one-shot runs, so the new base motion takes over when that one ends.
    baseMotion = motion;
    if (oneShotMotion) return false;
    time = 0.0f;
    end = std::max(Length(motion), 0.0f);
    hold = 0;
    blending = 1;
    blendRemaining = blendTotal = blend;
    return true;
}

// Sets only the clock and blend state; no figure is touched here. Clearing the ended flag also
// cancels a pending return to the base motion.
void ArbeitMotion::PlayUntil(const MotionRef& motion, float blend, float endFrame) {
    oneShotMotion = motion;
    time = 0.0f;
    end = std::max(endFrame, 0.0f);
    hold = 1;
    blending = 1;
    blendRemaining = blendTotal = blend;
    ended = 0;
}

void ArbeitMotion::Clear() {
    baseMotion.reset();
    oneShotMotion.reset();
    time = end = blendRemaining = blendTotal = 0.0f;
    hold = blending = ended = 0;
}

void ArbeitMotion::Advance(float dt) {
    // A dt of 0.03 advances the clock by one frame.
    time += dt * 1000.0f / 30.0f;
    if (hold) {
        time = std::min(time, end);
        if (time >= end) ended = 1;
    } else {
        // The loop wraps at end + 1, not at end.
        while (time >= end + 1.0f) time -= end + 1.0f;
    }
}

float ArbeitMotion::StepBlend(float dt, bool* blendEnded) {
    *blendEnded = false;
    if (!blending) return 0.0f;
    blendRemaining -= dt;
    // Returning here also keeps a blend of zero length from reaching the division below. Otherwise
    // the weight falls from near 1 towards 0: 0.27 left of 0.3 gives 0.9.
    if (blendRemaining <= 0.0f) {
        blending = 0;
        *blendEnded = true;
        return 0.0f;
    }
    return blendRemaining / blendTotal;
}

void ArbeitSetLoopMotion(ArbeitMotion* m, Figure* figure, const MotionRef& motion, float blend) {
    if (m->SetLoop(motion, blend) && figure) figure->SetMotion(m->baseMotion, 1);
}

void ArbeitStepFigure(ArbeitMotion* m, Figure* figure, float dt, bool advanceTime) {
    if (m->ended) {
        // Must come before the base motion is set, because SetLoop refuses to start while a
        // one-shot is held.
        m->oneShotMotion.reset();
        ArbeitSetLoopMotion(m, figure, m->baseMotion, 0.3f);
        m->ended = 0;
    }
    m->Advance(dt);
    bool blendEnded = false;
    const float weight = m->StepBlend(dt, &blendEnded);
    if (blendEnded) figure->EndBlend();
    if (advanceTime) figure->AdvanceTime(dt);
    figure->SetBlendWeight(weight);
    figure->SetFrame(0, m->time);
    figure->Update();
}
