/*
 * Plugs the poker table into the casino scene framework by creating its resource and state. The
 * state works on resource_, so the resource has to exist first.
 */
#include "scene/casino/poker/ScenePoker.h"

#include "scene/casino/poker/PokerResource.h"
#include "scene/casino/poker/PokerState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(ScenePoker)

ScenePoker::ScenePoker() {}
ScenePoker::~ScenePoker() {}

int ScenePoker::GetSceneId() { return kSceneId; }

void ScenePoker::CreateState() {
    if (resource_) BuildState(resource_->stateId);
}

CasinoResource* ScenePoker::NewResource() { return new PokerResource(this); }

// The cast relies on NewResource creating a PokerResource.
CasinoState* ScenePoker::NewState(int) { return new PokerGameState(static_cast<PokerResource*>(resource_)); }
