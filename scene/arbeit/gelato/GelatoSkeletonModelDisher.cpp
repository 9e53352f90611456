#include "scene/arbeit/gelato/GelatoSkeletonModelDisher.h"

#include <algorithm>
#include <cstdio>

#include "host/Matrix.h"
#include "host/NameHash.h"
#include "scene/arbeit/gelato/GelatoResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const Vector3 kTubs[GelatoSkeletonModelDisher::kFlavours] = {
    {16.7938f, 7.674995f, 19.8735f},  {18.97295f, 7.674995f, 19.8735f}, {21.1521f, 7.674995f, 19.8735f},
    {23.33125f, 7.674995f, 19.8735f}, {16.7938f, 8.42501f, 23.47355f},  {18.97295f, 8.42501f, 23.47355f},
    {21.1521f, 8.42501f, 23.47355f},  {23.3313f, 8.42501f, 23.47355f},
};
constexpr int kScoopCue = 125;
// The scooping motion runs at two and a half times normal speed.
constexpr float kToolSpeed = 2.5f;

MotionRef FindMotion(GelatoResource* res, const char* name) {
    MotionRef motion;
    MotionLibrary::Find(res ? res->GetMotionLibrary() : nullptr, &motion, HashName(name));
    return motion;
}
}  // namespace

GelatoSkeletonModelDisher::GelatoSkeletonModelDisher()
    : resource(nullptr), flavour(0), attachTimer(0.0f), alpha(0.0f), scale(1.0f) {}
GelatoSkeletonModelDisher::~GelatoSkeletonModelDisher() {}

void GelatoSkeletonModelDisher::Create(GelatoResource* res) {
    resource = res;
    disher.Create(int(HashName("sar003_02")));
    disher.SetLoopMotion(FindMotion(res, "IY2201"), 0.0f);
    const Vector3 away = {999.0f, 999.0f, 999.0f};
    disher.SetPosition(&away);
    disher.SetVisibleFlag(0);
    const MotionRef ball = FindMotion(res, "IY2202");
    for (int i = 0; i < kFlavours; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "sar003_%02d", i + 3);
        balls[i].Create(int(HashName(name)));
        balls[i].SetLoopMotion(ball, 0.0f);
    }
}

void GelatoSkeletonModelDisher::Release() {
    disher.Release();
    for (ArbeitSkeletonModel& b : balls) b.Release();
}

void GelatoSkeletonModelDisher::Scoop(int f, bool big) {
    scale = big ? 1.5f : 1.0f;
    attachTimer = 0.0f;
    flavour = std::min(std::max(f, 0), kFlavours - 1);
    disher.PlayMotion(FindMotion(resource, "IY2201"), 0.0f);
    disher.SetPosition(&kTubs[flavour]);
    if (resource) resource->audio.PlaySe(kScoopCue, -1, 0.0f);
}

void GelatoSkeletonModelDisher::Update(float dt) {
    // The timer is added to itself: it passes 1.0 within a few frames.
    attachTimer = attachTimer + std::min(attachTimer + kToolSpeed * dt, 1.0f);
    if (disher.IsMotionPlaying()) {
        const float frame = disher.GetMotionFrame();
        const float remaining = disher.GetRemainingFrames();
        if (frame <= 4.0f)
            alpha = std::min(1.0f, frame * 0.25f);
        else if (remaining <= 4.0f)
            alpha = std::min(1.0f, remaining * 0.25f);
        else
            alpha = 1.0f;
    } else {
        alpha = 0.0f;  // the tool disappears between scoops
    }
    disher.SetTranslucent(true);
    disher.SetOpacity(alpha);
    const Vector3 s = {scale, scale, scale};
    disher.SetScale(&s);
    // Mends a stall: the disher is made hidden (never drawn) and a skeleton
    // model steps only while shown, so its scoop would never end and the cone,
    // waiting for the tool, would never take another scoop. It is shown for
    // its step alone.
    disher.SetVisibleFlag(1);
    disher.Update(kToolSpeed * dt);
    disher.SetVisibleFlag(0);
    for (ArbeitSkeletonModel& b : balls) {
        b.SetTranslucent(true);
        b.SetOpacity(alpha);
        b.Update(dt);
    }
}

void GelatoSkeletonModelDisher::Draw() {
    Vector3 at;
    disher.GetPosition(&at);
    if (resource) resource->BeginModelLighting(&at);
    disher.Draw();
    if (attachTimer >= 1.0f) {
        // The bone "bone" is the head of the scoop that carries the ball.
        Matrix4 bone, scaling, scaled, m;
        disher.GetBoneMatrix(&bone, int(HashName("bone")));
        const Vector3 s = {scale, scale, scale};
        Matrix::SetScaling(&scaling, &s);
        Matrix::Multiply(&scaled, &scaling, &bone);
        Matrix::Copy(&m, &scaled);
        m.m[12] += at.x;
        m.m[13] += at.y;
        m.m[14] += at.z;
        balls[flavour].SetMatrix(&m);
        balls[flavour].Draw();
    }
    if (resource) resource->EndModelLighting();
}
