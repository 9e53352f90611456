// The burger shop (job scene 103): the counter with five lanes, played from
// the difficulty choice through one shift to the pay-out and rank windows.
#pragma once
#include "scene/common/arbeit/SceneArbeit.h"

class BurgerResource;

class SceneBurger : public ArbeitJobScene {
public:
    static constexpr int kSceneId = 103;

    SceneBurger();
    ~SceneBurger() override;
    int GetSceneId() override;
    BurgerResource* Resource();
    ArbeitState* State() { return state_; }

protected:
    ArbeitResource* NewResource() override;
    int RequestedStateId() override;
    ArbeitState* NewState(int id) override;
};
