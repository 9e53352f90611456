#include "scene/city/character/PlayerTypeBMale.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
PlayerTypeBMale::PlayerTypeBMale() : modelIndex(0), controllerState(0), inputEnabled(1) {}

void PlayerTypeBMale::Initialize(const uint8_t*) { CreateModel(modelIndex, 0); }

void PlayerTypeBMale::Finalize() {
    DetachItem();
    ReleaseModel();
}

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
