/*
 * Sets a still camera at the origin looking along negative Z and passes its matrices to the
 * renderer.
 */
#include "scene/common/arbeit/KaraokeCamera.h"

#include "host/Graphics.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void KaraokeCamera::Setup() {
    // 0.5235988 radians is 30 degrees; 1.7647059 is 480 / 272.
    SetPerspective(0.5235988f, 1.7647059f, 1.0f, 300.0f);
    eye = Vector3{0.0f, 0.0f, 0.0f};
    target = Vector3{0.0f, 0.0f, -10.0f};
    Camera::Update(0);
}
void KaraokeCamera::Update(float dt) {
    Camera::Update(dt);
}
void KaraokeCamera::ApplyProjection() { Graphics::SetProjectionMatrix(&projection); }
void KaraokeCamera::ApplyView() { Graphics::SetViewMatrix(&view); }
