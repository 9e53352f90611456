// The blackjack table (scene 110): its resource and its one table state.
#pragma once
#include "scene/casino/common/SceneCasino.h"

class SceneBlackjack : public CasinoGameScene {
public:
    static constexpr int kSceneId = 110;
    SceneBlackjack();
    ~SceneBlackjack() override;
    int GetSceneId() override;
    // A new table state for the resource's state id (every id gets the same one).
    void CreateState();

protected:
    CasinoResource* NewResource() override;
    CasinoState* NewState(int id) override;
};
