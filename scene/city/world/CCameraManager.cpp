/*
 * Runs the camera's swing between its own character and a script's target as a small state
 * machine. The follow calls only change state; Update moves the timer, turns it into the fix
 * camera's blend weight and then updates the current slot. SetFollowTarget must come first, as it
 * fills slot 0.
 */
#include "scene/city/world/CCameraManager.h"

#include "host/Trace.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
CCameraManager::CCameraManager() : current(0), slots{} {
    fixCamera.eye = Vector3{0, 0, 0};
    fixCamera.lookAt = Vector3{0, 0, 0};
}

CCameraManager::~CCameraManager() {}

void CCameraManager::SetFollowTarget(CharacterBase* character) {
    slots[0] = &fixCamera;
    home = followed = character;
    fixCamera.SetTarget(character);
    followState = kIdle;
    blendTimer = blendFactor = 0.0f;
    fixCamera.blendTo = nullptr;
    fixCamera.blendWeight = 0.0f;
}

void CCameraManager::FollowTarget(CharacterBase* character) {
    followed = character;
    // The fix camera keeps its own character: the look-at is blended over.
    fixCamera.blendTo = character;
    // A new target during a swing or after it replaces the point looked at without restarting the
    // timer.
    if (followState != kIdle) return;
    HostTrace::Event("CCameraManager::FollowTarget", character ? character->scriptId : -1);
    followState = kFollowing;
    blendTimer = 0.0f;
    blendFactor = kBlendSeconds;
}

void CCameraManager::ReleaseTarget() {
    if (followState != kFollowing && followState != kFollowed) return;
    HostTrace::Event("CCameraManager::ReleaseTarget");
    followState = kReturning;
    // blendTimer is left as it is, so a release 0.3 seconds into the swing takes 0.3 seconds to
    // return.
    blendFactor = 0.0f;
    // The return swings back from where the target was last seen: the
    // script that registered it may release it meanwhile.
    fixCamera.blendTo = nullptr;
}

void CCameraManager::Update(float dt) {
    if (followState == kFollowing) {
        blendTimer += dt;
        if (blendTimer >= blendFactor) blendTimer = blendFactor, followState = kFollowed;
    } else if (followState == kReturning) {
        blendTimer -= dt;
        if (blendTimer <= blendFactor) {
            blendTimer = blendFactor;
            followed = home;
            followState = kIdle;
        }
    }
    // The weight is set before the camera update that uses it; 0.3 of 0.6 seconds gives 0.5,
    // halfway between the two characters.
    fixCamera.blendWeight = blendTimer / kBlendSeconds;
    if (current >= 0 && current < kSlots && slots[current]) slots[current]->Update(dt);
}

void CCameraManager::Leave() {
    if (slots[0]) slots[0]->Leave();
}

::Camera* CCameraManager::GetCurrentCameraData() {
    return current >= 0 && current < kSlots && slots[current] ? &slots[current]->camera : nullptr;
}

void CCameraManager::ApplyArea(const uint8_t* record) {
    if (!record) return;
    const CameraArea area(record);
    // Other kinds keep the current slot, the hook and the fixed flag, and change just the view
    // values below.
    if (area.Kind() == 2 || area.Kind() == 3) {
        current = 0;
        fixCamera.hook = nullptr;
        fixCamera.hookUser = nullptr;
        fixCamera.fixed = area.Kind() != 2;
    }
    fixCamera.fieldOfView = area.FieldOfView();
    fixCamera.eye = area.Eye();
    // With kind 2 this look-at lasts only until the next camera update, which replaces it with the
    // followed character's position.
    fixCamera.lookAt = area.LookAt();
}
}  // namespace city
