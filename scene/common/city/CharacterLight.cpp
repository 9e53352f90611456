/*
 * Brackets a draw with lighting: Begin switches on lighting and light 0, then places and begins
 * the stage light, and End closes the stage light before switching both off.
 */
#include "scene/common/city/CharacterLight.h"

#include "host/Graphics.h"
#include "host/Lighting.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
void CharacterLight::Begin(const Vector3* position) {
    Graphics::EnableState(Graphics::kLighting);
    Graphics::EnableState(Graphics::kLight0);
    const Vector3 at = *position;
    StageLight::SetPosition(&at);
    StageLight::Begin();
}

void CharacterLight::End() {
    StageLight::End();
    Graphics::DisableState(Graphics::kLighting);
    Graphics::DisableState(Graphics::kLight0);
}
}  // namespace city
