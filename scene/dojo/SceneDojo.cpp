/*
 * Hands the scene's start, frames and end to one controller, updating it before drawing in each
 * frame.
 */
#include "scene/dojo/SceneDojo.h"

#include "host/FrameClock.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/dojo/DojoController.h"

OVERLAY_STATIC_INIT_PLAIN()

OVERLAY_SCENE_CONSTRUCTOR(SceneDojo)

void SceneDojo::Initialize() {
    controller_ = new DojoController;
    controller_->Init();
}

void SceneDojo::Finalize() {
    // With the pointer nulled below, a second Finalize or a late Update does nothing.
    if (!controller_) return;
    controller_->Term();
    delete controller_;
    controller_ = nullptr;
}

void SceneDojo::Update() {
    if (!controller_) return;
    controller_->Update(FrameClockPtr->frameSeconds);
    controller_->Draw();
}
