/*
 * Runs a table's frame loop and its changes of state. The base scene ends the loading screen on
 * its first update; CasinoGameScene adds the resource and the current state. Each frame updates
 * the resource, rebuilds the state if the requested id has changed, and then updates and draws the
 * state. An id written during a state's update therefore takes effect in the next frame, after the
 * old state has been drawn once more.
 */
#include "scene/casino/common/SceneCasino.h"

#include "host/InputState.h"
#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/common/StateSlot.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoState.h"

SceneCasino::SceneCasino() {}
SceneCasino::~SceneCasino() {}

void SceneCasino::Init() {
    GuideOverlay_Commit(GetGuideOverlay());
    Graphics::SetClearColor(ColorFromArgb(0));
}

void SceneCasino::Term() { GuideOverlay_Commit(GetGuideOverlay()); }

void SceneCasino::Update() {
    if (loadingEnded) return;
    loadingEnded = true;
    OnLoaded();
}

void SceneCasino::OnLoaded() { EndLoading(); }

void SceneCasino::EndLoading() { GetSceneManager()->EndLoading(); }

void SceneCasino::Leave() { GetSceneManager()->EndScene(3); }

CasinoGameScene::CasinoGameScene() {}

CasinoGameScene::~CasinoGameScene() {
    delete state_;
    delete resource_;
}

void CasinoGameScene::Initialize() {
    SceneCasino::Init();
    // A resource that already exists is kept and not initialised a second time.
    if (!resource_) {
        resource_ = NewResource();
        if (!resource_) return;
        resource_->Init();
    }
    BuildState(resource_->stateId);
}

void CasinoGameScene::Update() {
    SceneCasino::Update();
    if (!resource_) return;
    resource_->Update();
    if (resource_->stateId != stateId_) BuildState(resource_->stateId);
    if (state_) {
        const InputState* input = GetInputState();
        // Card input mode 1 holds only for the state's update; the earlier mode is put back right
        // after.
        const int previous = CardInput::SwapMode(input, 1);
        state_->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f);
        CardInput::SwapMode(input, previous);
    }
    Graphics::ClearScreen(7);
    if (state_) state_->Draw();
}

void CasinoGameScene::Finalize() {
    // The state goes first because it holds a pointer to the resource.
    LeaveState(state_);
    ReleaseResource(resource_);
    SceneCasino::Term();
}

void CasinoGameScene::BuildState(int id) {
    // Stored even if NewState gives null, so an unknown id is tried once and not again every
    // frame.
    stateId_ = id;
    // The old state is left before the new one is made, so the two never overlap.
    LeaveState(state_);
    state_ = NewState(id);
    HostTrace::Event("Casino::State", id);
    if (state_) state_->Enter();
}
