// The ranking battle's scene: hosts the league screen and turns its outcome
// into a ranking match or the way back to the parlour counter.
#pragma once
#include "host/SceneManager.h"
#include "host/IScene.h"
#include "scene/tilehall/parlour/ParlourShell.h"
#include "scene/tilehall/parlour/mj_m1league.h"

class SceneMahjongRank : public IScene {
public:
    static constexpr int kSceneId = 134;

    SceneMahjongRank();
    ~SceneMahjongRank() override;
    void SetSceneRequest(const SceneRequest* request);
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    M1LEAGUE_SCENE* League() { return &league_; }

private:
    void RequestNextScene();
    void UpdateLeague();

    ParlourResources res_;
    SceneRequest request_;
    M1LEAGUE_SCENE league_;
};
