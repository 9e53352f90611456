/*
 * Supplies the job scene base with the massage's own resource and states. NewResource makes the
 * data the states share, and NewState turns an id into a state; a state asks for its successor by
 * setting the id in the resource, which RequestedStateId reads back.
 */
#include "scene/arbeit/massage/SceneMassage.h"

#include "scene/arbeit/massage/MassageGameState.h"
#include "scene/arbeit/massage/MassageResource.h"
#include "scene/arbeit/massage/MassageResultState.h"
#include "scene/arbeit/massage/MassageStageStates.h"
#include "scene/arbeit/massage/MassageViewerState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneMassage)

SceneMassage::SceneMassage() {}
SceneMassage::~SceneMassage() {}

int SceneMassage::GetSceneId() { return kSceneId; }
// The cast is unchecked and relies on resource_ holding what NewResource made.
MassageResource* SceneMassage::Resource() { return static_cast<MassageResource*>(resource_); }

ArbeitResource* SceneMassage::NewResource() { return new MassageResource(this); }
int SceneMassage::RequestedStateId() { return Resource()->GetStateId(); }

ArbeitState* SceneMassage::NewState(int id) {
    MassageResource* res = Resource();
    switch (id) {
        case MassageResource::kViewer:
            return new MassageViewerState(res);
        case MassageResource::kBonus:
            return new MassageBonusState(res);
        case MassageResource::kPreresult:
            return new MassagePreresultState(res);
        case MassageResource::kResult:
            return new MassageResultState(res);
        // An id without a case of its own starts the game.
        default:
            return new MassageGameState(res);
    }
}
