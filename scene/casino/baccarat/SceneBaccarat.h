// The baccarat table (scene 111): its resource and its one table state.
#pragma once
#include "scene/casino/common/SceneCasino.h"

class SceneBaccarat : public CasinoGameScene {
public:
    static constexpr int kSceneId = 111;
    SceneBaccarat();
    ~SceneBaccarat() override;
    int GetSceneId() override;
    void CreateState();

protected:
    CasinoResource* NewResource() override;
    CasinoState* NewState(int id) override;
};
