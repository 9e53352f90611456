// The karaoke job (job scene 104): one of two songs chosen, its chart sung
// with taps, chords and long notes, the result that raises health and grants
// experience, and the merged top-20 ranking.
#pragma once
#include "scene/common/arbeit/SceneArbeit.h"

class KaraokeResource;

class SceneKaraoke : public ArbeitJobScene {
public:
    static constexpr int kSceneId = 104;

    SceneKaraoke();
    ~SceneKaraoke() override;
    int GetSceneId() override;
    KaraokeResource* Resource();
    ArbeitState* State() { return state_; }

protected:
    ArbeitResource* NewResource() override;
    int RequestedStateId() override;
    ArbeitState* NewState(int id) override;
};
