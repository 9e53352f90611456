/*
 * Ties the club's game object to the life of the scene: Initialize creates it, Update runs its
 * logic and then its drawing, and Finalize, which the destructor also calls, terminates it before
 * deleting it.
 */
#include "scene/nightclub/SceneNightclub.h"

#include "host/ClubState.h"
#include "host/SceneManager.h"
#include "host/OverlayModule.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubGame.h"

OVERLAY_STATIC_INIT_PLAIN()

OVERLAY_SCENE_CONSTRUCTOR(SceneNightclub)

SceneNightclub::SceneNightclub() : game_(nullptr) {}

SceneNightclub::~SceneNightclub() { Finalize(); }

void SceneNightclub::Initialize() {
    game_ = SceneNew<NightclubGame>();
    if (game_) game_->Initialize();
    GetTextVariables()->clubFlag = 1;
    GetSceneManager()->BeginLoading();
}

void SceneNightclub::Finalize() {
    if (!game_) return;
    game_->Terminate();
    SceneDelete(game_);
    GetTextVariables()->clubFlag = 0;
    GetSceneManager()->EndLoading();
}

void SceneNightclub::Update() {
    // A failed allocation leaves no game, and the scene then does nothing.
    if (!game_) return;
    game_->Update();
    game_->Draw();
}
