#include "scene/common/arbeit/ArbeitMotion.h"

#include <algorithm>

float ArbeitMotion::Length(const MotionRef& motion) { return motion ? float(motion->GetFrameCount()) : 0.0f; }

bool ArbeitMotion::SetLoop(const MotionRef& motion, float blend) {
    baseMotion = motion;
    if (oneShotMotion) return false;
    time = 0.0f;
    end = std::max(Length(motion), 0.0f);
    hold = 0;
    blending = 1;
    blendRemaining = blendTotal = blend;
    return true;
}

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
    if (blendRemaining <= 0.0f) {
        blending = 0;
        *blendEnded = true;
        return 0.0f;
    }
    return blendRemaining / blendTotal;
}
