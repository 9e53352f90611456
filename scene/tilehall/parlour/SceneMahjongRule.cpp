/*
 * Runs the rule-setting task as a scene and picks the next scene from its result. The request's
 * first argument is used twice: Initialize turns it into the kind of task, and RequestNextScene
 * uses it to choose the way out. Each frame tests for the change, steps the task until it is
 * finished, then draws it.
 */
#include "scene/tilehall/parlour/SceneMahjongRule.h"

#include "host/Adhoc.h"
#include "host/GameData.h"
#include "host/NetExchange.h"
#include "host/NetState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/tilehall/parlour/MhScene.h"
#include "scene/tilehall/parlour/mj_net_game.h"

OVERLAY_STATIC_INIT_SOUND()

OVERLAY_SCENE_CONSTRUCTOR(SceneMahjongRule)
OVERLAY_SCENE_REQUEST(SceneMahjongRule)

namespace {
const char* const kSceneMahjongRuleTextures[] = {"mj_hanyou_obj_00.gim"};
const char* const kSceneMahjongRuleLayouts[] = {"mj_menu2.cse", "mj_manual.cse"};
}  // namespace

SceneMahjongRule::SceneMahjongRule() : request_{kSceneId, {0, 0, 0}}, task_() {}

SceneMahjongRule::~SceneMahjongRule() {
    MhTrace("rule scene dector\n\n");
    for (LayoutSlot& l : layouts_) CseSlot_Destroy(&l);
    // The task was handed the layouts in Initialize, so its own reference is dropped as well,
    // before the textures go.
    task_.layout.reset();
    res_.textures.reset();
}

void SceneMahjongRule::SetSceneRequest(const SceneRequest* request) {
    if (request) request_ = *request;
}

void SceneMahjongRule::Initialize() {
    ParlourShell_Load(&res_, kSceneMahjongRuleTextures, 1, layouts_, kSceneMahjongRuleLayouts, 2);
    // Any argument other than 1 or 2 counts as local play.
    const int kind = request_.arg[0] == 1   ? MJ_RULE_NET_DECIDE
                     : request_.arg[0] == 2 ? MJ_RULE_NET_JOIN
                                            : MJ_RULE_LOCAL;
    // The task draws the rule layout, and the manual's pages as its help.
    mj_ReleSetting_InitScene(&task_, layouts_[0].cse, layouts_[1].cse, kind);
    MahjongNetGame::SetNickname();
    UpdateLivebitmap();
    ParlourShell_Start();
}

void SceneMahjongRule::Finalize() { ParlourShell_Release(&res_); }

void SceneMahjongRule::Update() {
    ParlourShell_Frame(
        true,
        [this] {
            RequestNextScene();
            UpdateRule();
        },
        [this] { DrawRule(); });
}

void SceneMahjongRule::UpdateRule() {
    if (!mj_ReleSetting_IsFinished(&task_)) mj_ReleSetting_Update(&task_);
}

void SceneMahjongRule::DrawRule() { mj_ReleSetting_Draw(&task_); }

void SceneMahjongRule::RequestNextScene() {
    SceneManager* mgr = GetSceneManager();
    if (mgr->IsChanging()) return;
    const int side = request_.arg[0];
    // A guest that is leaving ends network mode and pushes no successor. Otherwise result 1 starts
    // scene 130, passing on side 1 or 2, or 0 for local play; other results go back to 138 with
    // the same side, or to 136 locally.
    if (mj_ReleSetting_IsFinished(&task_)) {
        if (side == 2 && task_.leaving) {
            EndNetworkMode(1);
            ResetMahjongNetData(MiniGameRecordsPtr);
            mgr->EndScene(3);
            return;
        }
        SceneRequest next = {136, {0, 0, 0}};
        if (mj_ReleSetting_GetResult(&task_) == 1)
            next = {130, {side == 1 || side == 2 ? side : 0, 0, 0}};
        else if (side == 1 || side == 2)
            next = {138, {side, 0, 0}};
        mgr->PushScene(&next);
        mgr->EndScene(3);
        return;
    }
    // Reached only while the task is unfinished. A lost link clears the network state but does not
    // end the scene, which still waits for the task to finish.
    if (mj_ReleSetting_IsNetLost(&task_)) {
        NetState::SetActive(NetStatePtr, 0);
        ResetMahjongNetData(MiniGameRecordsPtr);
    }
}
