// The poker table (scene 114): its resource and its one table state.
#pragma once
#include "scene/casino/common/SceneCasino.h"

class ScenePoker : public CasinoGameScene {
public:
    static constexpr int kSceneId = 114;
    ScenePoker();
    ~ScenePoker() override;
    int GetSceneId() override;
    // A new table state for the resource's state id (every id gets the same one).
    void CreateState();

protected:
    CasinoResource* NewResource() override;
    CasinoState* NewState(int id) override;
};
