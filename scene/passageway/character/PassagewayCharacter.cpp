/*
 * Keeps a figure's pose in step with its motion clock. Update moves the clock and the blend on,
 * then hands the resulting time and weight to the figure; PlayOneShot rewinds the same clock and
 * sets it to hold.
 */
#include "scene/passageway/character/PassagewayCharacter.h"

#include <algorithm>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

// The figure's memory is taken by the leaf's Load, at the leaf's size.
PassagewayCharacter::PassagewayCharacter() : ArbeitBattleCharacter(0) {}
PassagewayCharacter::~PassagewayCharacter() {}

void PassagewayCharacter::Update(float dt) {
    if (!figure || !motion.baseMotion) return;
    motion.Advance(dt);
    bool blendEnded = false;
    const float weight = motion.StepBlend(dt, &blendEnded);
    // The blend is closed before the new weight and frame are set, so the pose below is already
    // that of the new motion alone.
    if (blendEnded) figure->EndBlend();
    figure->AdvanceTime(dt);
    figure->SetBlendWeight(weight);
    figure->SetFrame(0, motion.time);
    figure->Update();
}

void PassagewayCharacter::PlayOneShot(const MotionRef& m) {
    motion.oneShotMotion = m;
    if (figure) figure->SetMotion(m, 0);
    motion.time = 0.0f;
    // A negative length is raised to 0, so the end never lies before the start time.
    motion.end = std::max(ArbeitMotion::Length(m), 0.0f);
    motion.blending = 0;
    motion.blendRemaining = 0.0f;
    motion.hold = 1;
    motion.ended = 0;
}

void PassagewayCharacter::SetPosition(const Vector3* p) {
    if (figure && p) figure->SetPosition(p);
}

// False as long as there is no figure.
bool PassagewayCharacter::IsReady() { return figure && figure->IsDone(); }
