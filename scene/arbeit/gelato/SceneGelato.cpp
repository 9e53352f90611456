/*
 * Builds the gelato job's resource and its states. The resource holds the requested state id,
 * which RequestedStateId reports and NewState turns into a new state object.
 */
#include "scene/arbeit/gelato/SceneGelato.h"

#include "scene/arbeit/gelato/GelatoGameState.h"
#include "scene/arbeit/gelato/GelatoResource.h"
#include "scene/arbeit/gelato/GelatoWindowStates.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneGelato)

SceneGelato::SceneGelato() {}
SceneGelato::~SceneGelato() {}

int SceneGelato::GetSceneId() { return kSceneId; }
// The unchecked cast holds because NewResource creates a GelatoResource.
GelatoResource* SceneGelato::Resource() { return static_cast<GelatoResource*>(resource_); }

ArbeitResource* SceneGelato::NewResource() { return new GelatoResource(this); }
int SceneGelato::RequestedStateId() { return Resource()->GetStateId(); }

ArbeitState* SceneGelato::NewState(int id) {
    GelatoResource* res = Resource();
    switch (id) {
        case GelatoResource::kSelect:
            return new GelatoDifficultSelectState(res);
        case GelatoResource::kPlay:
            return new GelatoGameState(res);
        case GelatoResource::kRank:
            return new GelatoRankResultState(res);
        // Every id not listed above opens the wage window.
        default:
            return new GelatoResultState(res);
    }
}
