// The gelato stand (job scene 102): customers' cones scooped on a timing
// gauge, from the difficulty choice through one shift to the pay-out and
// rank windows.
#pragma once
#include "scene/common/arbeit/SceneArbeit.h"

class GelatoResource;

class SceneGelato : public ArbeitJobScene {
public:
    static constexpr int kSceneId = 102;

    SceneGelato();
    ~SceneGelato() override;
    int GetSceneId() override;
    GelatoResource* Resource();
    ArbeitState* State() { return state_; }

protected:
    ArbeitResource* NewResource() override;
    int RequestedStateId() override;
    ArbeitState* NewState(int id) override;
};
