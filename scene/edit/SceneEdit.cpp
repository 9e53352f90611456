/*
 * Ties the edit context's lifetime to the scene and brackets it with the scene manager's loading
 * state, running the context once per frame.
 */
#include "scene/edit/SceneEdit.h"

#include "host/Console.h"
#include "host/SceneManager.h"
#include "host/OverlayModule.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/edit/EditContext.h"

OVERLAY_STATIC_INIT_SOUND()

SceneEdit::~SceneEdit() {
    if (context_) context_->Destroy();
    SceneDelete(context_);
}

void SceneEdit::Initialize() {
    context_ = SceneNew<EditContext>();
    if (context_) context_->Create(EditorDebugLevel);
    GetSceneManager()->BeginLoading();
}

void SceneEdit::Finalize() {
    if (context_) context_->Destroy();
    SceneDelete(context_);
    GetSceneManager()->EndLoading();
}

void SceneEdit::Update() {
    if (!context_) return;
    // Editing pauses during a scene change, but drawing goes on so the picture does not vanish.
    if (!GetSceneManager()->IsChanging()) context_->Update();
    context_->Draw();
}

OVERLAY_SCENE_CONSTRUCTOR(SceneEdit)
