/*
 * Ends the loading once: started is set before OnLoaded runs, so later calls to Update return at
 * once.
 */
#include "scene/book/common/SceneBook.h"

#include "host/SceneManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

SceneBook::SceneBook() : started(false) {}
SceneBook::~SceneBook() {}

void SceneBook::Update() {
    if (started) return;
    started = true;
    OnLoaded();
}

void SceneBook::OnLoaded() { GetSceneManager()->EndLoading(); }

void SceneBook::EndWith(int transition) { GetSceneManager()->EndScene(transition); }
