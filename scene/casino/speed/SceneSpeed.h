// The Speed table (scene 112): its resource and its one table state.
#pragma once
#include "scene/casino/common/SceneCasino.h"

class SceneSpeed : public CasinoGameScene {
public:
    static constexpr int kSceneId = 112;
    SceneSpeed();
    ~SceneSpeed() override;
    int GetSceneId() override;

protected:
    CasinoResource* NewResource() override;
    CasinoState* NewState(int id) override;
};
