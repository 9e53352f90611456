/*
 * Runs the title overlay as one scene. Initialize starts the music, loads the layouts and motions,
 * then starts the state manager with the three arguments of the scene request. On each update the
 * manager applies what is pending and advances, the screen is cleared, and the manager draws.
 * Finalize unloads and destroys the resource, motion and manager singletons.
 */
#include "scene/title/SceneTitle.h"

#include "host/FrameClock.h"
#include "host/SystemData.h"
#include "host/Graphics.h"
#include "host/SceneManager.h"
#include "host/Sound.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/title/TitleResource.h"
#include "scene/title/TitleStateFactory.h"
#include "scene/common/title/TitleStateManager.h"

OVERLAY_STATIC_INIT_PLAIN()

OVERLAY_SCENE_CONSTRUCTOR(SceneTitle)

namespace {
constexpr int kMusicFadeFrames = 60;
constexpr uint32_t kClearMask = 23;  // colour, stencil, depth, fast clear
}  // namespace

const char* TitleMusicPath() {
    return SystemData::UseSecondTitleMusic(SystemDataPtr) ? "sound/title_zarn_2.sgd" : "sound/title_zarn.sgd";
}

SceneTitle::SceneTitle() {}
SceneTitle::~SceneTitle() {}

void SceneTitle::Initialize() {
    GetStreamPlayer()->Play(TitleMusicPath(), kMusicFadeFrames, 0);
    // The title is always opened with a request; without one it opens the logos.
    const SceneRequest* request = GetSceneManager()->GetSceneParameter();
    // Copied by value, so the arguments no longer depend on the scene manager's storage when
    // ClearScenes runs below.
    const SceneRequest opened = request ? *request : SceneRequest{0, {0, 0, 0}};
    if (TitleResource* r = TitleResource::Get()) r->Load();
    if (TitleMotion* m = TitleMotion::Get()) m->Load();
    if (TitleStateManager* manager = TitleStateManager::Get()) {
        manager->SetFactory(&CreateTitleState);
        manager->Start(opened.arg[0], opened.arg[1], opened.arg[2]);
    }
    GetSceneManager()->ClearScenes();
}

void SceneTitle::Update() {
    const float dt = FrameClockPtr->frameSeconds;
    TitleStateManager* manager = TitleStateManager::Current();
    if (manager) {
        manager->ApplyPending();
        manager->Update(dt);
    }
    Graphics::SetClearColor(ColorFromArgb(0xFF000000));
    Graphics::ClearScreen(kClearMask);
    // Drawing follows the clear; in the other order the clear would wipe the frame.
    if (manager) manager->Draw();
}

void SceneTitle::Finalize() {
    if (TitleResource* r = TitleResource::Current()) r->Unload();
    TitleResource::Destroy();
    if (TitleMotion* m = TitleMotion::Current()) m->Clear();
    TitleMotion::Destroy();
    // The resource and motion singletons are already gone here, so nothing Shutdown runs may count
    // on them.
    if (TitleStateManager* manager = TitleStateManager::Current()) manager->Shutdown();
    TitleStateManager::Destroy();
}
