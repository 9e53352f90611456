/*
 * Plugs the baccarat resource and its single state class into the casino scene.
 */
#include "scene/casino/baccarat/SceneBaccarat.h"

#include "scene/casino/baccarat/BaccaratResource.h"
#include "scene/casino/baccarat/BaccaratState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneBaccarat)

SceneBaccarat::SceneBaccarat() {}
SceneBaccarat::~SceneBaccarat() {}

int SceneBaccarat::GetSceneId() { return kSceneId; }

// Without a resource no state is built.
void SceneBaccarat::CreateState() {
    if (resource_) BuildState(resource_->stateId);
}

CasinoResource* SceneBaccarat::NewResource() { return new BaccaratResource(this); }

// The id is ignored; the cast holds because NewResource creates a BaccaratResource.
CasinoState* SceneBaccarat::NewState(int) { return new BaccaratGameState(static_cast<BaccaratResource*>(resource_)); }
