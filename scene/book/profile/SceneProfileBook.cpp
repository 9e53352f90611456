/*
 * Runs the profile book as a scene that owns one resource and one state. Initialize loads the
 * resource before it builds the state, which works on that resource; Update then advances and
 * draws the state each frame, and Finalize takes both down in reverse order. A new state is
 * requested by writing stateId in the resource.
 */
#include "scene/book/profile/SceneProfileBook.h"

#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "scene/book/profile/ProfileBookMainState.h"
#include "scene/book/profile/ProfileBookResource.h"
#include "scene/common/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

SceneProfileBook::SceneProfileBook() : resource_(nullptr), state_(nullptr), stateId_(0) {}

SceneProfileBook::~SceneProfileBook() {
    delete state_;
    delete resource_;
}

void SceneProfileBook::Initialize() {
    SceneArbeit::Initialize();
    resource_ = new ProfileBookResource(this);
    if (!resource_) return;
    resource_->Load();
    ChangeState(resource_->stateId);
}

// Every id gives the main state: the book has one view.
void SceneProfileBook::ChangeState(int id) {
    stateId_ = id;
    if (state_) {
        GraphicsSync(4, 0);
        state_->Leave();
        delete state_;
    }
    state_ = new ProfileBookMainState(resource_);
    if (state_) state_->Enter();
}

void SceneProfileBook::Update() {
    SceneBook::Update();
    if (!resource_) return;
    // The request is checked before the state's update, so a replacement state is already updated
    // and drawn in this frame.
    if (resource_->stateId != stateId_) ChangeState(resource_->stateId);
    resource_->Update();
    if (!state_) return;
    state_->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 1.0f / 30.0f);
    state_->Draw();
}

void SceneProfileBook::Finalize() {
    // The state goes first because it holds a pointer to the resource. Nulling both members keeps
    // the destructor from deleting them again.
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

OVERLAY_SCENE_CONSTRUCTOR(SceneProfileBook)
