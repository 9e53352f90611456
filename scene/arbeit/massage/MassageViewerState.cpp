/*
 * Lets the player browse the hostess's poses and camera motions freely. Enter starts the fade-in
 * and sets up the first pose with its camera; from then on the pose index, camera index and two
 * variant flags are what input changes and what ApplyPose and PlayCamera read. UpdateMain advances
 * the models and moves the steps on when the fader reports an end, while buttons act in the
 * browsing step alone. START begins the fade-out, whose end asks the resource for the outcome
 * state.
 */
#include "scene/arbeit/massage/MassageViewerState.h"

#include <algorithm>
#include <cstdio>

#include "host/NameHash.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kMassageViewerStateStart = 0x8, kMassageViewerStateUp = 0x10, kMassageViewerStateRight = 0x20, kMassageViewerStateDown = 0x40, kMassageViewerStateLeft = 0x80, kMassageViewerStateL = 0x100, kMassageViewerStateR = 0x200,
                   kMassageViewerStateTriangle = 0x1000, kMassageViewerStateCircle = 0x2000, kMassageViewerStateSquare = 0x8000;
}  // namespace

void MassageViewerState::Enter() {
    MassageState::Enter();
    massage->fader.StartFadeIn();
    poseCount = 6;
    ApplyPose();
    PlayCamera();
}

void MassageViewerState::ApplyPose() {
    const uint8_t pose = massage->GetParameters()->GetPoseSetAt(poseIndex).pose;
    char name[16];
    std::snprintf(name, sizeof name, "FA_Y29%02d", int(pose));
    massage->SetHostessPose(name);
    massage->ApplyPoseLights(pose);
    // Pose 5 shares the effect of pose 4, so its name becomes ear006_04_a. A pose outside 1..5
    // creates no effect and leaves the effect model as it was.
    if (pose >= 1 && pose <= 5) {
        std::snprintf(name, sizeof name, "ear006_%02d_a", std::min(int(pose), 4));
        massage->GetEffectFactory()->Create(HashName(name), false, massage->GetEffect());
    }
}

void MassageViewerState::PlayCamera() {
    const MassagePoseSet set = massage->GetParameters()->GetPoseSetAt(poseIndex);
    uint8_t counts[4];
    massage->GetParameters()->GetCameraGroup(set.cameraGroup, counts);
    // The counts are ordered plain, medium, special, both. An index kept from another pose or
    // variant may lie past this count: 4 with three motions goes back to 0. PlayMotion is given a
    // number starting at 1.
    if (cameraIndex >= counts[special * 2 + medium]) cameraIndex = 0;
    massage->GetCamera()->PlayMotion(set.pose, cameraIndex + 1, special, medium);
    massage->GetCamera()->Play();
}

void MassageViewerState::UpdateMain(float dt) {
    const float d = GetDeltaTime(dt);
    massage->GetCamera()->Update(d);
    massage->GetHostess()->Update(d);
    massage->GetEffect()->Update(d);
    if (step == kFadeIn && massage->fader.state == 3) {
        massage->fader.quad.colour = ColorFromArgb(0xFFFFFFFFu);
        step = kBrowsing;
    } else if (step == kFadeOut && massage->fader.state == 1) {
        massage->SetStateId(MassageResource::kPreresult);
    }
    GetScreenEffect()->Update(d);
}

bool MassageViewerState::IsInputEnabled(const InputState* input, float dt) {
    if (!ArbeitState::IsInputEnabled(input, dt)) return false;
    if (step != kBrowsing) return true;
    const uint32_t pressed = input->pressed;
    // START returns before the other buttons are read, so a press made with it can't change the
    // pose under the fade-out.
    if (pressed & kMassageViewerStateStart) {
        step = kFadeOut;
        massage->fader.StartFadeOut();
        return false;
    }
    if (pressed & (kMassageViewerStateL | kMassageViewerStateR)) {
        // Adding poseCount before taking 1 keeps the remainder from going negative: with 6 poses,
        // L from 0 gives 5 and R from 5 gives 0. L wins when both are pressed.
        poseIndex = pressed & kMassageViewerStateL ? (poseIndex + poseCount - 1) % poseCount : (poseIndex + 1) % poseCount;
        ApplyPose();
        PlayCamera();
    }
    if (pressed & (kMassageViewerStateRight | kMassageViewerStateLeft)) {
        const MassagePoseSet set = massage->GetParameters()->GetPoseSetAt(poseIndex);
        uint8_t counts[4];
        massage->GetParameters()->GetCameraGroup(set.cameraGroup, counts);
        const int n = counts[special * 2 + medium];
        // A variant of no motions in the tuning data would divide by zero
        // (a crash); the index then stays on the first motion.
        if (n > 0)
            cameraIndex = pressed & kMassageViewerStateRight ? (cameraIndex + 1) % n : (cameraIndex + n - 1) % n;
        PlayCamera();
    }
    ScreenEffect* screen = GetScreenEffect();
    if (pressed & kMassageViewerStateUp)
        screen->SetLevel(std::min(1.0f, screen->GetLevel() + 0.1f));
    else if (pressed & kMassageViewerStateDown)
        screen->SetLevel(std::max(0.0f, screen->GetLevel() - 0.1f));
    if (pressed & kMassageViewerStateSquare) {
        special = !special;
        PlayCamera();
    }
    if (pressed & kMassageViewerStateTriangle) {
        medium = !medium;
        PlayCamera();
    }
    if (pressed & kMassageViewerStateCircle) massage->GetCamera()->Restart();
    return true;
}
