/*
 * Runs the hideout scene: loads its resources, then switches between menus behind a black fade.
 * OpenMenu creates the next menu at once but moves the old one to closing; Update waits for the
 * fade, leaves and deletes the old menu, and only then enters the new one. Cursors pushed on the
 * way into a menu wait on a stack until a returning menu asks for a pop. Once leaving is set,
 * Update only waits for the moment the scene can end.
 */
#include "scene/hideout/HideoutMenuController.h"

#include "host/CityState.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/ResourceManager.h"
#include "host/SceneSwitch.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutManuBase.h"
#include "scene/hideout/HideoutMenuResult.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kTexturePack = 0x327C6D2Au;
constexpr uint32_t kLayoutTexturePack = 0x388D4098u;
constexpr uint32_t kLayoutPack = 0xF92B7B1Cu;
constexpr uint32_t kSettingPack = 0x0A322FB1u;
const char* const kHideoutMenuControllerAmbience = "sound/amb_hideout_LR.sgd";
const char* const kSeBank = "sound/se_city.sgd";
constexpr int kHideoutMenuControllerAmbienceFadeFrames = 60;
constexpr int kBackgroundNodes = 5;
constexpr int kOverlayNode = 5;
constexpr uint32_t kClearMask = 23;
constexpr uint32_t kHideoutMenuControllerBlack = 0xFF000000u;
constexpr uint32_t kHideoutMenuControllerClear = 0x00000000u;

// Ids 13 and 16 are refused because OpenMenu turns them into other scenes, not menus; 19 is
// already out of range.
bool IsMenuId(int id) { return id >= 0 && id <= 18 && id != HideoutMenuId::kProfileBook && id != HideoutMenuId::kEdit; }
}  // namespace

bool IsOpeningMenuId(int id) { return IsMenuId(id); }

HideoutMenuController::HideoutMenuController() {}
HideoutMenuController::~HideoutMenuController() {}

bool HideoutMenuController::Initialize() {
    // After a successful start, loading stays begun while the hideout runs. The failure path,
    // LeaveTowards and BeginLeave each end it.
    SceneManager* scenes = GetSceneManager();
    scenes->BeginLoading();
    if (const SceneRequest* r = scenes->GetSceneParameter()) request_ = *r;
    networkMode = NetState::IsNetworkMode(NetStatePtr) ? 1 : 0;
    const int district = CityState::GetDistrict(CityStatePtr);
    const bool flagged = request_.arg[1] != 0;
    // District 1 contributes 2 and a non-zero second argument adds 1, so district 1 with the
    // argument set gives 3 and any other district without it gives 0. The background, caption and
    // leave question are all chosen from this value.
    mode = (district == 1 ? 2 : 0) + (flagged ? 1 : 0);
    current = closing = nullptr;

    resources = MenuResourceManager::GetInstance();
    bool loaded = resources != nullptr;
    if (resources) {
        resources->Allocate();
        // Every loader runs so each missing file is reported.
        loaded = resources->LoadTexturePack(kTexturePack);
        // The load stands left of the && so that an earlier failure cannot short-circuit it.
        loaded = resources->LoadLayoutTexturePack(kLayoutTexturePack) && loaded;
        loaded = resources->LoadLayoutPack(kLayoutPack) && loaded;
        loaded = resources->LoadSettingPack(kSettingPack) && loaded;
        loaded = resources->LoadMotions() && loaded;
        loaded = resources->LoadMessages() && loaded;
        resources->RegisterTextures();
        resources->LoadSettingTables();
        ResultTexts()->Load();
    }
    layout = new CSE;
    if (resources) loaded = resources->LoadLayout(layout, kLayoutKey) && loaded;
    if (!loaded) {
        HostPrintf("hideout: its menu resources are missing; leaving\n");
        HostTrace::Event("Hideout::LoadFailed");
        // No menu exists yet. With leaving set, Update goes straight to waiting for the scene to
        // end, and leaveCue is still -1, so it waits for no sound.
        leaving = 1;
        scenes->EndLoading();
        return false;
    }
    ShowBackground(0);
    ShowOverlayNode(true);

    int first = request_.arg[0];
    if (!IsOpeningMenuId(first)) {
        HostPrintf("hideout: menu %d cannot be opened by a request; opening the top menu\n", first);
        first = HideoutMenuId::kTop;
    }
    OpenMenu(first);

    GetStreamPlayer()->Play(kHideoutMenuControllerAmbience, kHideoutMenuControllerAmbienceFadeFrames, 0);
    GetSoundSystem()->LoadBank(kSeBank, kSeBank);
    GetMessageWindow()->Close();
    GetSceneSwitch()->Set(1);
    return true;
}

HideoutResultTexts* HideoutMenuController::ResultTexts() {
    if (!resultTexts_) resultTexts_.reset(new HideoutResultTexts);
    return resultTexts_.get();
}

// Enter must come before SetupGuide: HideoutMenuItemSort, for one, uses the window made by its
// Enter when it sets up the guide.
void HideoutMenuController::EnterCurrent(uint8_t cursor) {
    HostTrace::Event("Hideout::EnterMenu", currentId, int(cursor));
    current->Enter(cursor);
    current->SetupGuide();
}

// Queues the other scene with the hideout behind it. The hideout's own request names menu 0, keeps
// the old second argument and carries the cursor, so leaving for the edit scene with cursor 2
// later reopens the top menu at row 2.
void HideoutMenuController::LeaveTowards(int cursor, int sceneId, int a, int b) {
    const SceneRequest back = {kHideoutScene, {0, request_.arg[1], cursor}};
    const SceneRequest next = {sceneId, {a, b, 0}};
    SceneManager* scenes = GetSceneManager();
    // Pushed to the head: the second push runs first, the hideout after it.
    scenes->PushScene(&back);
    scenes->PushScene(&next);
    scenes->EndLoading();
    leaving = 1;
    // OpenMenu has already moved the outgoing menu to closing, which now owns it. Leaving it in
    // current as well would make Terminate delete it twice.
    current = nullptr;
}

// Expects no switch to be pending, since closing is overwritten here. Menus that call this from
// their Update keep to that, because the controller does not update them while closing is set.
void HideoutMenuController::OpenMenu(int id) {
    if (leaving) return;
    HostTrace::Event("Hideout::OpenMenu", id);
    previousId = currentId;
    currentId = id;
    closing = current;
    if (id == HideoutMenuId::kProfileBook || id == HideoutMenuId::kEdit) {
        if (id == HideoutMenuId::kProfileBook)
            LeaveTowards(5, kProfileBookScene, GetBackgroundIndex(0), mode);
        else
            LeaveTowards(2, kEditScene, 0, 0);
        // The menu being left fades out before the scene ends.
        if (closing) GetScreenFader()->FadeTo(ColorFromArgb(kHideoutMenuControllerBlack), kSwitchFade);
        return;
    }
    HideoutManuBase* menu = CreateHideoutMenu(id);
    if (!menu) {
        // An id without a menu (a bad first-menu argument): the caller's
        // menu comes back at the cursor it pushes.
        const int fallback = previousId >= 0 ? previousId : HideoutMenuId::kTop;
        HostPrintf("hideout: menu %d is not available; back to menu %d\n", id, fallback);
        currentId = fallback;
        menu = CreateHideoutMenu(fallback);
        // The pop is carried out by the switch in Update. A first menu is entered directly and
        // takes its cursor from the request, so it needs none.
        if (closing) popOnSwitch = 1;
    }
    current = menu;
    current->controller = this;
    if (!closing) {
        const uint8_t cursor = uint8_t(request_.arg[2] & 0xFF);
        EnterCurrent(cursor);
        // A non-zero cursor marks a return from another scene, which stays silent; a fresh opening
        // at row 0 plays the sound.
        if (currentId == HideoutMenuId::kTop && request_.arg[2] == 0) PlayHideoutSound(HideoutSound::kOpen);
        return;
    }
    GetScreenFader()->FadeTo(ColorFromArgb(kHideoutMenuControllerBlack), kSwitchFade);
}

void HideoutMenuController::Update(float dt) {
    if (leaving) {
        // Only BeginLeave stores a cue handle, so the other ways out wait just for resources, the
        // scene manager and the fade.
        const bool cuePlaying = leaveCue >= 0 && GetSePlayer()->IsPlayingHandle(leaveCue);
        if (GetResourceManager()->IsLoaded() && !GetSceneManager()->IsChanging() && !cuePlaying &&
            !GetScreenFader()->IsFading())
            GetSceneManager()->EndScene(3);
        return;
    }
    if (layout) layout->Update(dt);
    GetGuideOverlay()->Update(dt);
    // The fade started by OpenMenu has ended here, so the swap happens behind black. The old menu
    // is gone before the new one is entered.
    if (closing && !GetScreenFader()->IsFading()) {
        closing->Leave();
        delete closing;
        closing = nullptr;
        GetScreenFader()->FadeTo(ColorFromArgb(kHideoutMenuControllerClear), kSwitchFade);
        uint8_t cursor = 0;
        if (popOnSwitch) {
            // With a pop requested, the last pushed row is used: 3 pushed by the completion menu
            // puts its cursor back on row 3. An empty stack falls back to 0. Without a request the
            // stack is left alone, so the row stays there for the way back.
            if (!cursorStack.empty()) {
                cursor = cursorStack.back();
                cursorStack.pop_back();
            }
            popOnSwitch = 0;
        }
        EnterCurrent(cursor);
        const int id = currentId;
        // The completion menu is silent only when reached from somewhere other than the top menu,
        // such as one of its lists. previousId still holds the menu just left, as set by OpenMenu.
        const bool silent = id == HideoutMenuId::kTop || id == HideoutMenuId::kFriend ||
                            id == HideoutMenuId::kNetBattle || id == HideoutMenuId::kNetTeam ||
                            id == HideoutMenuId::kNetFriend ||
                            (id == HideoutMenuId::kComplete && previousId != HideoutMenuId::kTop);
        if (!silent) PlayHideoutSound(HideoutSound::kOpen);
    }
    // A menu entered above gets its first Update in this same call. During the fade-out neither
    // menu is updated, so the outgoing one cannot request a second switch.
    if (!closing && current) current->Update(dt);
}

// Unlike LeaveTowards, this queues no scene and keeps current, so the menu is still drawn during
// the fade. The cue's handle is kept so that Update can let the sound finish.
void HideoutMenuController::BeginLeave() {
    if (leaving) return;
    leaving = 1;
    GetScreenFader()->FadeTo(ColorFromArgb(kHideoutMenuControllerBlack), kLeaveFade);
    GetSceneManager()->EndLoading();
    leaveCue = GetSePlayer()->PlayCueHandle(HashName(kSeBank), kLeaveCue, 0);
    HostTrace::Event("Hideout::BeginLeave", leaveCue);
}

void HideoutMenuController::Draw() {
    Graphics::SetClearColor(ColorFromArgb(kHideoutMenuControllerBlack));
    Graphics::SetClearStencil(0);
    Graphics::ClearScreen(kClearMask);
    Graphics::SetAmbientColor(ColorFromArgb(kHideoutMenuControllerBlack));
    if (layout) layout->Draw();
    // While closing is set, the new menu has not been entered and may have nothing to draw yet, so
    // the old one is shown instead.
    if (closing)
        closing->Draw();
    else if (current)
        current->Draw();
    GetGuideOverlay()->Draw();
    if (!closing && current) current->DrawOverlay();
}

void HideoutMenuController::Terminate() {
    GetSceneSwitch()->Set(0);
    delete layout;
    layout = nullptr;
    // Both pointers are set if the scene ends in the middle of a switch. The new menu then gets
    // Leave without ever having had Enter, so every menu's Leave must cope with that. Menus go
    // before the resource manager is destroyed.
    for (HideoutManuBase** menu : {&current, &closing}) {
        if (!*menu) continue;
        (*menu)->Leave();
        delete *menu;
        *menu = nullptr;
    }
    GetGuideOverlay()->Clear();
    MenuResourceManager::DestroyInstance();
    resources = nullptr;
    resultTexts_.reset();
    GetStreamPlayer()->Stop(0);
    GetSoundSystem()->UnloadBanks();
}

// Picks one of the five background nodes. Variant 1 is node 3 in every mode; variant 0 follows the
// mode, and network mode matters only for mode 0, which moves from node 0 to node 1. OpenMenu also
// passes the result to the profile book scene.
int HideoutMenuController::GetBackgroundIndex(int variant) const {
    if (variant == 1) return 3;
    if (variant != 0) return 0;
    switch (mode) {
        case 0:
            return networkMode ? 1 : 0;
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 4;
        default:
            return 0;
    }
}

// The node to show is given 0 and the others 1, the same sense ShowOverlayNode uses. Only nodes 0
// to 4 are touched, so the overlay node 5 keeps its state.
void HideoutMenuController::ShowBackground(int variant) {
    if (!layout) return;
    for (int i = 0; i < kBackgroundNodes; ++i) layout->GetNodeAt(i)->SetVisible(1);
    layout->GetNodeAt(GetBackgroundIndex(variant))->SetVisible(0);
}

void HideoutMenuController::ShowOverlayNode(bool shown) {
    if (layout) layout->GetNodeAt(kOverlayNode)->SetVisible(shown ? 0 : 1);
}

// Network mode changes the text only for modes 0 and 2. A mode outside 0-3 gives null, which
// callers must handle, as HideoutMenuFriend does.
const char* HideoutMenuController::GetModeCaption() const {
    switch (mode) {
        case 0:
            return MessageTable::GetTextByLabel(networkMode ? "YC0_0037" : "AHI_0006");
        case 1:
            return MessageTable::GetTextByLabel("AHI_0007");
        case 2:
            return MessageTable::GetTextByLabel(networkMode ? "YC0_0038" : "AHI_0008");
        case 3:
            return MessageTable::GetTextByLabel("AHI_0009");
        default:
            return nullptr;
    }
}

const char* HideoutMenuController::GetLeaveQuestion() const {
    switch (mode) {
        case 0:
            return MessageTable::GetTextByLabel(networkMode ? "YD0_0100" : "AZZ_0001");
        case 1:
            return MessageTable::GetTextByLabel("AZZ_0004");
        case 2:
            return MessageTable::GetTextByLabel(networkMode ? "YD0_0100" : "AZZ_0005");
        case 3:
            return MessageTable::GetTextByLabel("AZZ_0006");
        default:
            return nullptr;
    }
}

bool HideoutMenuController::IsOutfitChangeable() const {
    const int costume = CityState::GetCostume(CityStatePtr);
    return costume != 2 && costume != 3 && costume != 7 && costume != 35;
}

// In network mode only the host qualifies and the costume is not considered; otherwise the costume
// rule alone decides.
bool HideoutMenuController::CanUseFriends() const {
    return networkMode ? NetState::IsHost(NetStatePtr) : IsOutfitChangeable();
}
