// The ramen stall (job scene 101): bowls judged on a three-target gauge, the
// soul level and the special move, from the difficulty choice through one
// shift to the pay-out and rank windows.
#pragma once
#include "scene/common/arbeit/SceneArbeit.h"

class RamenResource;

class SceneRamen : public ArbeitJobScene {
public:
    static constexpr int kSceneId = 101;

    SceneRamen();
    ~SceneRamen() override;
    int GetSceneId() override;
    RamenResource* Resource();
    ArbeitState* State() { return state_; }

protected:
    ArbeitResource* NewResource() override;
    int RequestedStateId() override;
    ArbeitState* NewState(int id) override;
};
