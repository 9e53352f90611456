/*
 * Plugs the blackjack resource and state into the common casino scene through its two creation
 * hooks.
 */
#include "scene/casino/blackjack/SceneBlackjack.h"

#include "scene/casino/blackjack/BlackjackResource.h"
#include "scene/casino/blackjack/BlackjackState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneBlackjack)

SceneBlackjack::SceneBlackjack() {}
SceneBlackjack::~SceneBlackjack() {}

int SceneBlackjack::GetSceneId() { return kSceneId; }

void SceneBlackjack::CreateState() {
    // Without a resource there is no state id to read, so the call does nothing.
    if (resource_) BuildState(resource_->stateId);
}

CasinoResource* SceneBlackjack::NewResource() { return new BlackjackResource(this); }

CasinoState* SceneBlackjack::NewState(int) {
    // The cast holds because NewResource creates a BlackjackResource.
    return new BlackjackGameState(static_cast<BlackjackResource*>(resource_));
}
