/*
 * Plugs the karaoke job into the shared job scene by supplying its resource and its states. The
 * resource holds the wanted state id, starting with song selection; the scene reads it through
 * RequestedStateId, and NewState builds the matching object around the same resource.
 */
#include "scene/arbeit/karaoke/SceneKaraoke.h"

#include "scene/arbeit/karaoke/KaraokeGameState.h"
#include "scene/arbeit/karaoke/KaraokeMenuStates.h"
#include "scene/arbeit/karaoke/KaraokeResource.h"
#include "scene/arbeit/karaoke/KaraokeResultState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(SceneKaraoke)

SceneKaraoke::SceneKaraoke() {}
SceneKaraoke::~SceneKaraoke() {}

int SceneKaraoke::GetSceneId() { return kSceneId; }
// The cast is unchecked and relies on NewResource creating a KaraokeResource.
KaraokeResource* SceneKaraoke::Resource() { return static_cast<KaraokeResource*>(resource_); }

ArbeitResource* SceneKaraoke::NewResource() { return new KaraokeResource(this); }
int SceneKaraoke::RequestedStateId() { return Resource()->GetStateId(); }

ArbeitState* SceneKaraoke::NewState(int id) {
    KaraokeResource* res = Resource();
    switch (id) {
        case KaraokeResource::kSelect:
            return new KaraokeMusicSelectState(res);
        case KaraokeResource::kResult:
            return new KaraokeResultState(res);
        case KaraokeResource::kRanking:
            return new KaraokeRankingState(res);
        // Covers kPlay and also ids not named above.
        default:
            return new KaraokeGameState(res);
    }
}
