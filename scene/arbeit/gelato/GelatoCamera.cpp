/*
 * Keeps a fixed view of the counter and shifts it up and down for a moment after Shake. Shake only
 * sets a timer; Update turns it into an offset and rebuilds the camera, and Apply hands over the
 * matrices.
 */
#include "scene/arbeit/gelato/GelatoCamera.h"

#include <algorithm>
#include <cmath>

#include "host/Graphics.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const Vector3 kEye = {20.2f, 20.5f, 32.7f};
const Vector3 kTarget = {20.2f, -9.5f, 0.0f};
}  // namespace

GelatoCamera::GelatoCamera() : shakeTimer(0.0f) {}
GelatoCamera::~GelatoCamera() {}

void GelatoCamera::Init() {
    // 28 degrees over the 480 x 272 screen.
    SetPerspective(0.4886922f, 1.7647059f, 1.0f, 300.0f);
    eye = kEye;
    target = kTarget;
    Camera::Update(0);
}

void GelatoCamera::Term() {}

void GelatoCamera::Update(float dt) {
    if (shakeTimer > 0.0f) {
        shakeTimer = std::max(0.0f, shakeTimer - dt);
        // Two whole waves over the shake.
        const float offset = std::sin(shakeTimer / kShakeSeconds * 12.566368f) * 0.2f;
        // Eye and target move together, so the viewing angle stays the same. The first swing is
        // downward, reaching -0.2 with 0.2625 seconds left; at 0 the sine is 0 and the camera is
        // back at rest.
        eye = Vector3{kEye.x, kEye.y + offset, kEye.z};
        target = Vector3{kTarget.x, kTarget.y + offset, kTarget.z};
    }
    Camera::Update(dt);
}

void GelatoCamera::Shake() { shakeTimer = kShakeSeconds; }

void GelatoCamera::Apply() {
    Graphics::SetProjectionMatrix(&projection);
    Graphics::SetViewMatrix(&view);
}
