#include "scene/city/character/PlayerTypeBMale.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
PlayerTypeBMale::PlayerTypeBMale()
    : position{0.0f, 0.0f, 0.0f}, angle(0.0f), scale(1.0f), modelIndex(0), controllerState(0), inputEnabled(1) {}

void PlayerTypeBMale::Update(float) {}

void PlayerTypeBMale::FreezeControl() {
    controllerState = 3;
    inputEnabled = 0;
}

int PlayerTypeBMale::ReleaseControl() {
    controllerState = 0;
    inputEnabled = 1;
    return 1;
}
}  // namespace city
