#include "scene/common/arbeit/SceneArbeit.h"

#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "host/SceneManager.h"
#include "host/Trace.h"
#include "scene/common/StateSlot.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitState.h"

SceneArbeit::SceneArbeit() {}
SceneArbeit::~SceneArbeit() {}
void SceneArbeit::Initialize() { Graphics::SetClearColor(ColorFromArgb(0xFF000000u)); }
void SceneArbeit::Finalize() {}
void SceneArbeit::Update() {}
void SceneArbeit::Leave() { GetSceneManager()->EndScene(3); }

ArbeitJobScene::ArbeitJobScene() {}
ArbeitJobScene::~ArbeitJobScene() {
    delete state_;
    delete resource_;
}

void ArbeitJobScene::Initialize() {
    SceneArbeit::Initialize();
    // The resource is loaded once, when it is made: loading it again on a
    // second Initialize would count the game twice and make anew what the
    // first loading made over what it holds (the pole dance's eleven HUD
    // sprites would leak). A second Initialize only builds the state again.
    if (!resource_) {
        resource_ = NewResource();
        if (resource_) resource_->Load();
    }
    if (resource_) BuildState(RequestedStateId());
}

void ArbeitJobScene::Update() {
    SceneArbeit::Update();
    const float dt = FrameClockPtr->frameSeconds;
    if (resource_) {
        const int wanted = RequestedStateId();
        if (wanted != stateId_) BuildState(wanted);
        resource_->Update();
    }
    if (state_) {
        state_->Update(dt);
        state_->Draw();
    }
}

void ArbeitJobScene::Finalize() {
    LeaveState(state_);
    ReleaseResource(resource_);
    SceneArbeit::Finalize();
}

void ArbeitJobScene::BuildState(int id) {
    stateId_ = id;
    // The renderer may still draw from the old state's sprites.
    if (state_) GraphicsSync(4, 0);
    LeaveState(state_);
    state_ = NewState(id);
    HostTrace::Event("Arbeit::State", id);
    if (state_) state_->Enter();
}
