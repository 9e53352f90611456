/*
 * Keeps four cameras in step and shows one of them. SetMode gives them either one shared fixed
 * view or a motion each; StartSwitching then starts the clocks that move the motions and pick the
 * current camera. Update applies the motion time, lets the shake overwrite the current camera,
 * updates all four and then hands the current one to the host.
 */
#include "scene/common/arbeit/PoleDanceCamera.h"

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cmath>

#include "host/Graphics.h"
#include "host/Motion.h"
#include "host/NameHash.h"
#include "host/Random.h"

namespace {
constexpr float kAspect = 480.0f / 272.0f;
const Vector3 kPlayEye{0.0f, 19.0f, -17.5f};
const Vector3 kPlayTarget{0.0f, 16.7f, 3.8f};
const char* const kOpening[PoleDanceCamera::kCount] = {"CA_Y2101", "CB_Y2101", "CC_Y2101", "CD_Y2101"};
const char* const kDance[PoleDanceCamera::kCount] = {"CA_Y2102", "CB_Y2102", "CC_Y2102", "CD_Y2102"};
}  // namespace

bool PoleDanceCamera::IsMotionDone(const Camera& camera) {
    return camera.GetMotionLength() <= camera.GetMotionTime();
}

void PoleDanceCamera::Create(MotionLibrary* library) {
    motions = library;
    SetMode(0);
}

void PoleDanceCamera::SetFixed(float fov, float nearZ, const Vector3& eye, const Vector3& target) {
    switching = false;
    // All four get the same view, so the current index left over from a show needs no reset.
    for (Camera& c : cameras) {
        c.Reset();
        c.SetPerspective(fov, kAspect, nearZ, 10000.0f);
        c.eye = eye;
        c.target = target;
    }
}

void PoleDanceCamera::SetMotions(const char* const names[kCount]) {
    for (int i = 0; i < kCount; ++i) {
        Camera& c = cameras[i];
        c.SetPerspective(1.2217305f, kAspect, 1.0f, 10000.0f);
        MotionRef motion;
        MotionLibrary::Find(motions, &motion, HashName(names[i]));
        c.SetMotion(motion);
        c.StartMotion();
        c.SetMotionTime(0.0f);
    }
}

void PoleDanceCamera::SetMode(int m) {
    mode = m;
    switch (m) {
        case 0:
            SetFixed(0.58294f, 10.0f, kPlayEye, kPlayTarget);
            break;
        case 1:
            SetFixed(0.7853982f, 1.0f, Vector3{-3.0f, 15.2f, 23.6f}, Vector3{0.0f, 15.3f, 5.1f});
            break;
        case 3:
        case 4:
            SetMotions(kDance);
            break;
        default:
            SetMotions(kOpening);
            break;
    }
}

void PoleDanceCamera::StartSwitching() {
    switching = true;
    motionClock = 0.0f;
    switchClock = 0.0f;
}

void PoleDanceCamera::Update(float dt) {
    if (switching) {
        switchClock += dt;
        if (switchClock >= kSwitchEvery) {
            // The overshoot is dropped. Cameras 0 to 2 share the other half, about one sixth each,
            // and the pick may be the camera already shown.
            switchClock = 0.0f;
            // Half of the switches go to camera 3.
            current = (GetRandom()->Raw() & 1u) == 0 ? 3 : int(GetRandom()->Raw() % 3u);
        }
        // Camera 0 speaks for all four, which share one clock; when its motion ends, the last pick
        // stays.
        if (!IsMotionDone()) {
            motionClock += dt;
            // The motion time runs at 33.33 units a second, so 3 seconds give 100.
            for (Camera& c : cameras) c.SetMotionTime(motionClock * 1000.0f / 30.0f);
        } else {
            switching = false;
        }
    }
    if (shakeTime > 0.0f) {
        shakeTime = std::max(shakeTime - dt, 0.0f);
        // Nothing moves for the first 0.1 s. From 0.3 down to 0 the sine runs through one and a
        // half waves: 0.25 gives sin(2.5 pi) = 1 and lifts eye and target by 0.2. The clamp to 0
        // makes the last step end at sine 0, back on the play position.
        if (shakeTime <= 0.3f) {
            const float s = 0.2f * std::sin(shakeTime / kShakeTime * 4.0f * 3.14159265f);
            Camera& c = cameras[current];
            c.eye = Vector3{kPlayEye.x, kPlayEye.y + s, kPlayEye.z};
            c.target = Vector3{kPlayTarget.x, kPlayTarget.y + s, kPlayTarget.z};
        }
    }
    for (Camera& c : cameras) c.Update(0);
    ViewCamera::Set(&cameras[current]);
}

void PoleDanceCamera::Release() { ForgetView(cameras); }

// The host must not keep drawing against a camera that is gone.
void PoleDanceCamera::ForgetView(const Camera (&set)[kCount]) {
    for (const Camera& c : set)
        if (ViewCamera::Get() == &c) ViewCamera::Set(nullptr);
}

void PoleDanceCamera::ApplyProjection() { Graphics::SetProjectionMatrix(&cameras[current].projection); }
void PoleDanceCamera::ApplyView() { Graphics::SetViewMatrix(&cameras[current].view); }
