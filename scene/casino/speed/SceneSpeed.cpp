/*
 * Plugs the Speed table into the casino scene framework: NewResource creates the SpeedResource
 * that NewState casts resource_ back to, and each state id gets the same state class.
 */
#include "scene/casino/speed/SceneSpeed.h"

#include "scene/casino/speed/SpeedResource.h"
#include "scene/casino/speed/SpeedState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneSpeed)

SceneSpeed::SceneSpeed() {}
SceneSpeed::~SceneSpeed() {}
int SceneSpeed::GetSceneId() { return kSceneId; }
CasinoResource* SceneSpeed::NewResource() { return new SpeedResource(this); }
CasinoState* SceneSpeed::NewState(int) { return new SpeedGameState(static_cast<SpeedResource*>(resource_)); }
