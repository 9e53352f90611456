// The pole dance (job scene 100): the waiter of a dance bar serves the
// counter's customers while the dancer performs, from the difficulty choice
// through the play, its dances and the game over to the pay-out and rank
// windows.
#pragma once
#include "scene/common/arbeit/SceneArbeit.h"

class PoleDanceResource;

class ScenePoleDance : public ArbeitJobScene {
public:
    static constexpr int kSceneId = 100;

    ScenePoleDance();
    ~ScenePoleDance() override;
    int GetSceneId() override;
    PoleDanceResource* Resource();
    ArbeitState* State() { return state_; }

protected:
    ArbeitResource* NewResource() override;
    int RequestedStateId() override;
    ArbeitState* NewState(int id) override;
};
