/*
 * Drives the town's root object through the scene's life: entering, running per frame, leaving.
 * Both update paths apply a requested mode change before updating, so the frame already runs in
 * the new mode, and only the foreground one draws. They do nothing while no town exists.
 */
#include "scene/city/SceneCity.h"

#include "host/Adhoc.h"
#include "host/FrameClock.h"
#include "scene/city/CityState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

OVERLAY_SCENE_CONSTRUCTOR(SceneCity)

namespace {
// Without a frame clock the town still updates, but with a time step of 0.
float FrameSeconds() { return FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f; }
}  // namespace

SceneCity::SceneCity() : word(0) {}
SceneCity::~SceneCity() {}

// A network town tells the session before it enters, and the city link and
// the network game state after.
void SceneCity::Initialize() {
    const int kind = city::CityState::IsNetworkMode() ? 1 : 0;
    if (kind == 1) GetNetSession()->SceneEntered(0, 0, 0);
    if (city::CityState* city = city::CityState::Instance()) city->Enter(kind);
    if (kind != 1) return;
    NetCityLink::SceneEntered(GetNetCityLink());
    if (GetNetGameState()->NetworkMode()) GetNetGameState()->SceneEntered();
}

// The town leaves before it is destroyed, and the session hears of it last.
void SceneCity::Finalize() {
    if (city::CityState* city = city::CityState::Current()) city->Leave();
    city::CityState::Destroy();
    if (city::CityState::IsNetworkMode()) GetNetSession()->SceneLeft();
}

void SceneCity::Update() {
    const float dt = FrameSeconds();
    city::CityState* city = city::CityState::Current();
    if (!city) return;
    city->ApplyRequestedMode();
    city->Update(dt);
    city->Draw();
}

void SceneCity::BackgroundUpdate() {
    const float dt = FrameSeconds();
    city::CityState* city = city::CityState::Current();
    if (!city) return;
    city->ApplyRequestedMode();
    city->BackgroundUpdate(dt);
}
