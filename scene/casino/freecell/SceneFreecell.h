// The FreeCell table (scene 113): its resource and its one table state.
#pragma once
#include "scene/casino/common/SceneCasino.h"

class SceneFreecell : public CasinoGameScene {
public:
    static constexpr int kSceneId = 113;
    SceneFreecell();
    ~SceneFreecell() override;
    int GetSceneId() override;

protected:
    CasinoResource* NewResource() override;
    CasinoState* NewState(int id) override;
};
