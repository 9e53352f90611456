/*
 * Connects the pole dance to the shared job scene by making its resource and its state objects. A
 * state asks for its successor by storing an id in the resource; the scene reads that id through
 * RequestedStateId and has NewState build the matching object.
 */
#include "scene/arbeit/poledance/ScenePoleDance.h"

#include "scene/arbeit/poledance/PoleDanceGameState.h"
#include "scene/arbeit/poledance/PoleDanceResource.h"
#include "scene/arbeit/poledance/PoleDanceShowStates.h"
#include "scene/arbeit/poledance/PoleDanceWindowStates.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(ScenePoleDance)

ScenePoleDance::ScenePoleDance() {}
ScenePoleDance::~ScenePoleDance() {}

int ScenePoleDance::GetSceneId() { return kSceneId; }
// The unchecked cast relies on NewResource, which makes a PoleDanceResource for this scene.
PoleDanceResource* ScenePoleDance::Resource() { return static_cast<PoleDanceResource*>(resource_); }

ArbeitResource* ScenePoleDance::NewResource() { return new PoleDanceResource(this); }
int ScenePoleDance::RequestedStateId() { return Resource()->GetState(); }

ArbeitState* ScenePoleDance::NewState(int id) {
    PoleDanceResource* res = Resource();
    switch (id) {
        case PoleDanceResource::kSelect:
            return new PoleDanceDifficultSelectState(res);
        case PoleDanceResource::kOpening:
            return new PoleDanceOpeningState(res);
        case PoleDanceResource::kPlay:
            return new PoleDanceGameState(res);
        case PoleDanceResource::kGameOver:
            return new PoleDanceGameOverState(res);
        case PoleDanceResource::kService:
            return new PoleDanceServiceState(res);
        case PoleDanceResource::kLevelUp:
            return new PoleDanceLevelupState(res);
        case PoleDanceResource::kRank:
            return new PoleDanceRankResultState(res);
        // An id without its own case becomes the pay-out, so a newly added state needs a case
        // here.
        default:
            return new PoleDanceResultState(res);
    }
}
