// The massage job (job scene 105): keep the needle in its zones while the
// hostess's body drifts it, a bonus stage of rapid presses, the outcome
// scene and the graded result that raises health and grants experience.
#pragma once
#include "scene/common/arbeit/SceneArbeit.h"

class MassageResource;

class SceneMassage : public ArbeitJobScene {
public:
    static constexpr int kSceneId = 105;

    SceneMassage();
    ~SceneMassage() override;
    int GetSceneId() override;
    MassageResource* Resource();
    ArbeitState* State() { return state_; }

protected:
    ArbeitResource* NewResource() override;
    int RequestedStateId() override;
    ArbeitState* NewState(int id) override;
};
