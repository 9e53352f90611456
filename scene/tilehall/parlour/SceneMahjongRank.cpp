/*
 * Runs the league screen as a scene. Initialize loads three textures and no layout, then prepares
 * the league state. Each Update gives the shell frame one callback that tests for a scene change
 * and steps the league, and another that draws it. Once the league reports that it has finished,
 * it is no longer stepped, and the scene queues its successor and ends.
 */
#include "scene/tilehall/parlour/SceneMahjongRank.h"

#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilFade.h"

OVERLAY_STATIC_INIT_SOUND()

OVERLAY_SCENE_CONSTRUCTOR(SceneMahjongRank)
OVERLAY_SCENE_REQUEST(SceneMahjongRank)

namespace {
const char* const kSceneMahjongRankTextures[] = {"mj_menu_00.gim", "mj_hanyou_obj_00.gim", "button_white.gim"};
}  // namespace

SceneMahjongRank::SceneMahjongRank() : request_{kSceneId, {0, 0, 0}}, league_() {}

SceneMahjongRank::~SceneMahjongRank() { res_.textures.reset(); }

void SceneMahjongRank::SetSceneRequest(const SceneRequest* request) {
    if (request) request_ = *request;
}

void SceneMahjongRank::Initialize() {
    ParlourShell_Load(&res_, kSceneMahjongRankTextures, 3, nullptr, nullptr, 0);
    M1League_InitM1LeagueScene(&league_);
    ParlourShell_Start();
}

void SceneMahjongRank::Finalize() { ParlourShell_Release(&res_); }

void SceneMahjongRank::Update() {
    // The change is checked before the league's update: it follows one
    // frame after the screen reports that it finished.
    ParlourShell_Frame(
        false,
        [this] {
            RequestNextScene();
            UpdateLeague();
        },
        [this] { M1League_DrawM1LeagueScene(&league_); });
}

void SceneMahjongRank::UpdateLeague() {
    if (!M1League_IsFinished(&league_)) M1League_UpdateM1LeagueScene(&league_);
}

// A chosen match leads to scene 130 with 3 as its first argument; otherwise scene 136 follows.
// IsChanging keeps the successor from being pushed twice.
void SceneMahjongRank::RequestNextScene() {
    SceneManager* mgr = GetSceneManager();
    if (mgr->IsChanging() || !M1League_IsFinished(&league_)) return;
    const SceneRequest next =
        M1League_IsMatchChosen(&league_) ? SceneRequest{130, {3, 0, 0}} : SceneRequest{136, {0, 0, 0}};
    mgr->PushScene(&next);
    mgr->EndScene(3);
}
