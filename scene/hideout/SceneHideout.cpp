/*
 * Owns the menu controller and drives it: Initialize creates it, Update advances it by the frame
 * time and then draws it, and Finalize terminates and frees it. Without a controller, Update and
 * Finalize do nothing.
 */
#include "scene/hideout/SceneHideout.h"

#include "host/FrameClock.h"
#include "host/NetState.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/hideout/HideoutMenuController.h"

OVERLAY_STATIC_INIT_PLAIN()

OVERLAY_SCENE_CONSTRUCTOR(SceneHideout)

SceneHideout::SceneHideout() {}
SceneHideout::~SceneHideout() { delete controller_; }

void SceneHideout::Initialize() {
    if (NetState::IsHost(NetStatePtr)) NetState::SetFlag(NetStatePtr, 1);
    controller_ = new HideoutMenuController;
    controller_->Initialize();
}

void SceneHideout::Finalize() {
    if (!controller_) return;
    controller_->Terminate();
    delete controller_;
    // Cleared so that the destructor does not delete it again.
    controller_ = nullptr;
}

void SceneHideout::Update() {
    if (!controller_) return;
    controller_->Update(FrameClockPtr->frameSeconds);
    controller_->Draw();
}
