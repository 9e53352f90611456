/*
 * Plugs the burger shop into the shared job scene by making its resource and its states. A state
 * asks for the next one by storing an id in the resource; RequestedStateId reads it back and
 * NewState builds the matching object.
 */
#include "scene/arbeit/burger/SceneBurger.h"

#include "scene/arbeit/burger/BurgerDifficultSelectState.h"
#include "scene/arbeit/burger/BurgerGameState.h"
#include "scene/arbeit/burger/BurgerRankResultState.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/arbeit/burger/BurgerResultState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneBurger)

SceneBurger::SceneBurger() {}
SceneBurger::~SceneBurger() {}

int SceneBurger::GetSceneId() { return kSceneId; }
// The cast holds because NewResource makes nothing but a BurgerResource.
BurgerResource* SceneBurger::Resource() { return static_cast<BurgerResource*>(resource_); }

ArbeitResource* SceneBurger::NewResource() { return new BurgerResource(this); }
int SceneBurger::RequestedStateId() { return Resource()->GetStateId(); }

ArbeitState* SceneBurger::NewState(int id) {
    BurgerResource* res = Resource();
    switch (id) {
        case BurgerResource::kSelect:
            return new BurgerDifficultSelectState(res);
        case BurgerResource::kPlay:
            return new BurgerGameState(res);
        case BurgerResource::kRank:
            return new BurgerRankResultState(res);
        // Covers kResult and also any id not listed above.
        default:
            return new BurgerResultState(res);
    }
}
