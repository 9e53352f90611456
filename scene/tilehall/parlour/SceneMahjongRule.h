// The rule scene: holds the rule-setting task, then starts the game or
// returns to the menu it came from (param1 0 local, 1 network host, 2 guest).
#pragma once
#include "host/SceneManager.h"
#include "host/IScene.h"
#include "scene/common/minigame/LayoutSlot.h"
#include "scene/tilehall/parlour/ParlourShell.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"

class SceneMahjongRule : public IScene {
public:
    static constexpr int kSceneId = 131;

    SceneMahjongRule();
    ~SceneMahjongRule() override;
    void SetSceneRequest(const SceneRequest* request);
    void Initialize() override;
    void Finalize() override;
    void Update() override;

    MahjongRuleTask* Task() { return &task_; }

private:
    void RequestNextScene();
    void UpdateRule();
    void DrawRule();

    ParlourResources res_;
    SceneRequest request_;
    LayoutSlot layouts_[2];
    MahjongRuleTask task_;
};
