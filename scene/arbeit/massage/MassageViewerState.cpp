#include "scene/arbeit/massage/MassageViewerState.h"

#include <algorithm>
#include <cstdio>

#include "host/NameHash.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kStart = 0x8, kUp = 0x10, kRight = 0x20, kDown = 0x40, kLeft = 0x80, kL = 0x100, kR = 0x200,
                   kTriangle = 0x1000, kCircle = 0x2000, kSquare = 0x8000;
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
    if (pose >= 1 && pose <= 5) {
        std::snprintf(name, sizeof name, "ear006_%02d_a", std::min(int(pose), 4));
        massage->GetEffectFactory()->Create(HashName(name), false, massage->GetEffect());
    }
}

void MassageViewerState::PlayCamera() {
    const MassagePoseSet set = massage->GetParameters()->GetPoseSetAt(poseIndex);
    uint8_t counts[4];
    massage->GetParameters()->GetCameraGroup(set.cameraGroup, counts);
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
    if (pressed & kStart) {
        step = kFadeOut;
        massage->fader.StartFadeOut();
        return false;
    }
    if (pressed & (kL | kR)) {
        poseIndex = pressed & kL ? (poseIndex + poseCount - 1) % poseCount : (poseIndex + 1) % poseCount;
        ApplyPose();
        PlayCamera();
    }
    if (pressed & (kRight | kLeft)) {
        const MassagePoseSet set = massage->GetParameters()->GetPoseSetAt(poseIndex);
        uint8_t counts[4];
        massage->GetParameters()->GetCameraGroup(set.cameraGroup, counts);
        const int n = counts[special * 2 + medium];
        cameraIndex = pressed & kRight ? (cameraIndex + 1) % n : (cameraIndex + n - 1) % n;
        PlayCamera();
    }
    ScreenEffect* screen = GetScreenEffect();
    if (pressed & kUp)
        screen->SetLevel(std::min(1.0f, screen->GetLevel() + 0.1f));
    else if (pressed & kDown)
        screen->SetLevel(std::max(0.0f, screen->GetLevel() - 0.1f));
    if (pressed & kSquare) {
        special = !special;
        PlayCamera();
    }
    if (pressed & kTriangle) {
        medium = !medium;
        PlayCamera();
    }
    if (pressed & kCircle) massage->GetCamera()->Restart();
    return true;
}
