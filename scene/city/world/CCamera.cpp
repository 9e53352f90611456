/*
 * Works out where a town camera looks and loads its matrices into the graphics state. Each update
 * settles the look-at, lets the hook change it, then passes the values to the host camera.
 */
#include "scene/city/world/CCamera.h"

#include "host/Graphics.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
CCamera::CCamera() : eye{0, 0, 0}, lookAt{0, 0, 1}, up{0, 1, 0}, fieldOfView(38.3736f) {}
CCamera::~CCamera() {}

// The field of view is kept in degrees and converted to radians here.
void CCamera::SetPerspective() { camera.SetPerspective(fieldOfView * 0.017453292f, kAspect, 1.0f, 1000.0f); }

void CCamera::ApplyToCamera() {
    camera.eye = eye;
    camera.target = lookAt;
    camera.Update(0);
}

void CCamera::LoadMatrices() {
    Graphics::SetProjectionMatrix(&camera.projection);
    Graphics::SetViewMatrix(&camera.view);
}

void CFixCamera::SetTarget(CharacterBase* character) {
    SetPerspective();
    followed = character;
}

void CFixCamera::Update(float) {
    // The offset from the character's rotation is taken with length 0: the
    // look-at is the position itself.
    if (!fixed && followed) {
        lookAt = followed->Position();
        // blendAt keeps the last position once blendTo is cleared, so a blend back still has a
        // point to start from.
        if (blendTo) blendAt = blendTo->Position();
        if (blendWeight > 0.0f) {
            const float w = blendWeight < 1.0f ? blendWeight : 1.0f;
            const Vector3& to = blendAt;
            lookAt.x += (to.x - lookAt.x) * w;
            lookAt.y += (to.y - lookAt.y) * w;
            lookAt.z += (to.z - lookAt.z) * w;
        }
    }
    // The hook runs before the matrices are built, so its changes to eye, look-at or field of view
    // show in the same frame.
    if (hook) hook(this, hookUser);
    SetPerspective();
    ApplyToCamera();
    LoadMatrices();
}
}  // namespace city
