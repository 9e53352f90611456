/*
 * Creates the ramen job's resource and turns the state id kept on it into the next state object. A
 * state asks for a change by setting that id, and every state built here shares the one resource.
 */
#include "scene/arbeit/ramen/SceneRamen.h"

#include "scene/arbeit/ramen/RamenGameState.h"
#include "scene/arbeit/ramen/RamenResource.h"
#include "scene/arbeit/ramen/RamenWindowStates.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneRamen)

SceneRamen::SceneRamen() {}
SceneRamen::~SceneRamen() {}

int SceneRamen::GetSceneId() { return kSceneId; }
// The cast holds because NewResource makes nothing but a RamenResource.
RamenResource* SceneRamen::Resource() { return static_cast<RamenResource*>(resource_); }

ArbeitResource* SceneRamen::NewResource() { return new RamenResource(this); }
int SceneRamen::RequestedStateId() { return Resource()->GetStateId(); }

ArbeitState* SceneRamen::NewState(int id) {
    RamenResource* res = Resource();
    switch (id) {
        case RamenResource::kSelect:
            return new RamenDifficultSelectState(res);
        case RamenResource::kPlay:
            return new RamenGameState(res);
        case RamenResource::kRank:
            return new RamenRankResultState(res);
        // Any id not named above opens the pay-out window.
        default:
            return new RamenResultState(res);
    }
}
