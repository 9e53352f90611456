#include "scene/book/hitman/SceneHitmanBook.h"

#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "scene/book/hitman/HitmanBookMainState.h"
#include "scene/book/hitman/HitmanBookResource.h"
#include "scene/common/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

SceneHitmanBook::SceneHitmanBook() : resource_(nullptr), state_(nullptr), stateId_(0) {}

SceneHitmanBook::~SceneHitmanBook() {
    delete state_;
    delete resource_;
}

void SceneHitmanBook::Initialize() {
    SceneArbeit::Initialize();
    resource_ = new HitmanBookResource(this);
    if (!resource_) return;
    resource_->Load();
    ChangeState(resource_->stateId);
}

// Every id gives the main state: the book has one page view.
void SceneHitmanBook::ChangeState(int id) {
    stateId_ = id;
    if (state_) {
        GraphicsSync(4, 0);
        state_->Leave();
        delete state_;
    }
    state_ = new HitmanBookMainState(resource_);
    if (state_) state_->Enter();
}

void SceneHitmanBook::Update() {
    SceneBook::Update();
    if (!resource_) return;
    if (resource_->stateId != stateId_) ChangeState(resource_->stateId);
    resource_->Update();
    if (!state_) return;
    state_->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 1.0f / 30.0f);
    state_->Draw();
}

void SceneHitmanBook::Finalize() {
    if (state_) {
        state_->Leave();
        delete state_;
        state_ = nullptr;
    }
    if (resource_) {
        resource_->Release();
        delete resource_;
        resource_ = nullptr;
    }
}

OVERLAY_SCENE_CONSTRUCTOR(SceneHitmanBook)
