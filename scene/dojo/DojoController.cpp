/*
 * Runs the dojo with one background layout and up to two menus, the current one and the one being
 * replaced. OpenMenu creates the new menu and starts a fade to black; Update completes the switch
 * once the fader is idle, closing the old menu before it opens the new one. Leaving goes through
 * RequestExit, after which Update only waits for the moment the scene can end. Init has to come
 * first, and Term releases what it set up.
 */
#include "scene/dojo/DojoController.h"

#include "host/CityState.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/HostServices.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/NetState.h"
#include "host/ResourceManager.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/dojo/DojoMenus.h"
#include "scene/dojo/DojoResources.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kBlack = 0xFF000000u;
const char* const kAmbience = "sound/amb_dojo_LR.sgd";
constexpr int kAmbienceFadeFrames = 60;
}  // namespace

DojoManuBase* CreateDojoMenu(int id) {
    switch (id) {
        case DojoMenuId::kTop: return new DojoMenuTop;
        case DojoMenuId::kSkillUp: return new DojoMenuSkillUp;
        case DojoMenuId::kPunch: return new DojoMenuPunch;
        case DojoMenuId::kKick: return new DojoMenuKick;
        case DojoMenuId::kStyleUp: return new DojoMenuStyleUp;
        case DojoMenuId::kTutorial: return new DojoMenuTutorial;
        case DojoMenuId::kStyle: return new DojoMenuStyle;
        default: return nullptr;
    }
}

DojoController::~DojoController() {
    // Term nulls these pointers, so the deletes only matter for a controller destroyed without it.
    delete currentMenu;
    delete leavingMenu;
    delete layout;
}

void DojoController::Init() {
    SceneManager* manager = GetSceneManager();
    manager->BeginLoading();
    const SceneRequest* parameter = manager->GetSceneParameter();
    // Without a scene parameter the dojo opens as if asked for the top menu with 0, 0.
    const SceneRequest request = parameter ? *parameter : SceneRequest{kDojoScene, {0, 0, 0}};
    currentMenu = leavingMenu = nullptr;

    resources = DojoResources::GetInstance();
    if (resources) {
        resources->Init();
        resources->LoadTexturePack(kTexturePack);
        resources->LoadCsePack(kCsePack);
        resources->LoadSettingPack(kSettingPack);
        resources->RegisterTextureSet();
        resources->CreatePanels();
        resources->LoadMotionPack();
        resources->LoadMessageFile();
    }
    // Created even when there are no resources, because ShowDistrictLayer uses it without a test.
    layout = new CSE;
    if (resources) resources->BuildLayout(layout, kLayoutKey);
    ShowDistrictLayer();

    // The top menu lists menu n at index n - 1 when every entry before it is
    // shown: the index to come back to from a return request.
    if (request.arg[0] != 0) PushCursor(uint8_t(request.arg[0] - 1));
    // No menu exists yet, so this one opens at once with its arguments: a request of {5, 2, 0}
    // opens the tutorial menu at row 2 with top row 0.
    OpenMenu(request.arg[0], request.arg[1], request.arg[2]);

    GetStreamPlayer()->Play(kAmbience, kAmbienceFadeFrames, 0);
    GetGuideOverlay()->StartCounter(0, 1);
    GetMessageWindow()->Close();
}

void DojoController::ShowDistrictLayer() {
    CSENode* home = layout->GetNodeAt(0);
    CSENode* other = layout->GetNodeAt(1);
    if (home) home->SetVisible(1);
    if (other) other->SetVisible(1);
    CSENode* shown = CityState::GetDistrict(CityStatePtr) == 0 ? home : other;
    if (shown) shown->SetVisible(0);
}

void DojoController::Term() {
    delete layout;
    layout = nullptr;
    if (currentMenu) {
        currentMenu->Close();
        delete currentMenu;
        currentMenu = nullptr;
    }
    if (leavingMenu) {
        leavingMenu->Close();
        delete leavingMenu;
        leavingMenu = nullptr;
    }
    GetGuideOverlay()->Clear();
    // Comes after the menus are closed, since they reach the resources through
    // DojoResources::Current.
    DojoResources::DestroyInstance();
    resources = nullptr;
    GetStreamPlayer()->Stop(0);
}

// a and b reach the menu only when there is no menu to replace. In a switch Update opens it with
// the popped cursor, or -1, and -1, which is why the menus pass -1 for both.
void DojoController::OpenMenu(int id, int a, int b) {
    DojoManuBase* menu = CreateDojoMenu(id);
    if (!menu) {
        // No caller of the dojo's own flow asks for another id; a damaged
        // return request must not leave the dojo without a menu.
        HostPrintf("dojo: no menu %d\n", id);
        return;
    }
    HostTrace::Event("Dojo::OpenMenu", id, a, b);
    currentMenuId = id;
    if (leavingMenu) {
        // A second switch before the first one ended: the older menu goes
        // (overwritten, it would never be closed nor freed).
        leavingMenu->Close();
        delete leavingMenu;
    }
    leavingMenu = currentMenu;
    currentMenu = menu;
    // Must be set before Open, as a shop menu hands its owner on to the shop there.
    menu->owner = this;
    if (!leavingMenu) {
        menu->Open(a, b);
        menu->SetupGuide();
        // Sounds only for a plain entry to the top menu; coming back to a submenu from a fight
        // stays silent.
        if (id == 0 && a == 0 && b == 0) GetSePlayer()->PlayByKey(kOpenCue);
        return;
    }
    GetScreenFader()->FadeTo(ColorFromArgb(kBlack), kSwitchFade);
}

void DojoController::Update(float dt) {
    if (exitRequested) {
        SceneManager* manager = GetSceneManager();
        // Both conditions can take several frames, so the test is repeated until the scene may
        // end.
        if (GetResourceManager()->IsLoaded() && !manager->IsChanging()) manager->EndScene(3);
        return;
    }
    if (layout) layout->Update(dt);
    GetGuideOverlay()->Update(dt);
    // The fader being idle means the screen is black, so the menus can be exchanged unseen.
    if (leavingMenu && !GetScreenFader()->IsFading()) {
        leavingMenu->Close();
        delete leavingMenu;
        leavingMenu = nullptr;
        GetScreenFader()->FadeFromTo(ColorFromArgb(GetScreenFader()->CurrentColor()), ColorFromArgb(0), kSwitchFade);
        int cursor = -1;
        // The pop is resolved here and not in RequestPop, so a menu may call OpenMenu and
        // RequestPop in either order. If index 2 was pushed when a submenu was chosen, cancelling
        // that submenu reopens the top menu at 2.
        if (popRequested) {
            popRequested = 0;
            if (cursorStack.empty()) {
                HostPrintf("dojo: no cursor to return to\n");
            } else {
                cursor = cursorStack.back();
                cursorStack.pop_back();
            }
        }
        currentMenu->Open(cursor, -1);
        currentMenu->SetupGuide();
        if (currentMenuId != 0) GetSePlayer()->PlayByKey(kOpenCue);
    }
    // During the fade-out neither menu is updated, so neither takes input. A menu opened just
    // above gets its first Update in the same frame.
    if (!leavingMenu && currentMenu) currentMenu->Update(dt);
}

void DojoController::Draw() {
    Graphics::SetClearColor(ColorFromArgb(kBlack));
    Graphics::SetClearStencil(0);
    Graphics::ClearScreen(23);
    Graphics::SetAmbientColor(ColorFromArgb(kBlack));
    if (layout) layout->Draw();
    GetGuideOverlay()->Draw();
    // The new menu is not open until the old one is closed, so the old one stays on screen during
    // the fade.
    if (leavingMenu)
        leavingMenu->Draw();
    else if (currentMenu)
        currentMenu->Draw();
}

void DojoController::RequestExit() {
    if (exitRequested) return;
    exitRequested = 1;
    HostTrace::Event("Dojo::RequestExit");
    GetScreenFader()->FadeTo(ColorFromArgb(kBlack), kLeaveFade);
    GetSceneManager()->EndLoading();
}

void DojoController::QueueScenes(const SceneRequest* destination, const SceneRequest* returnTo) {
    SceneManager* manager = GetSceneManager();
    // The order matters: the scene to come back to is pushed before the destination, which has to
    // run first.
    manager->PushScene(returnTo);
    manager->PushScene(destination);
    RequestExit();
}

void DojoController::RequestBattle(int battleId, int menuId, int a, int b) {
    const SceneRequest destination = {kBattleScene, {battleId, 0, NetState::IsNetworkMode(NetStatePtr) ? 1 : 0}};
    // Init receives these values again on the return: menuId picks the menu, and a and b go to its
    // Open.
    const SceneRequest returnTo = {kDojoScene, {menuId, a, b}};
    QueueScenes(&destination, &returnTo);
}
