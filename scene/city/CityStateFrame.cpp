// The town's frame: the update in its fixed order, the free-roam frame, the
// world update, the area refresh and reload, the background update and the
// draw; and the check of what the town's 2D parts may show.
#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/GameMenu.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/ResourceManager.h"
#include "host/ScreenEffect.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CDossierBase.h"
#include "scene/city/CityArenas.h"
#include "scene/city/CityResourceNames.h"
#include "scene/city/CityState.h"
#include "scene/city/CityStub.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

void CityState::Update(float dt) {
    if (loadFailed_) return;
    GameMenu* menu = GetGameMenu();
    if (menu->flags & GameMenu::kOpen) return;
    if (::CityState::GetAreaState(CityStatePtr) != 3 && sequenceManager->IsIdle() &&
        !sequenceManager->IsSkipRequested(true)) {
        ReloadArea();
        drawSuppressed = 1;
        return;
    }
    drawSuppressed = 0;
    if (CanOpenMenu()) OpenMenuByPad(menu);
    if (currentMode == kModeFreeRoam) {
        const int trigger = FreeRoamTrigger();
        if (trigger != kNoMode) RequestMode(trigger);
    }
    RebuildCollisionList(false);
    SetPlayerPosition(CityStatePtr, &player->position);
    SetPlayerAngle(CityStatePtr, player->angle);
    if (areaRefresh) RefreshArea(0.0f);
    sequenceManager->Update(dt);
    // The screen fader runs on the frame clock: it needs no update. The
    // companion record has no per-frame work in hostcore.
    switch (currentMode) {
        case kModeNetworkExit:
            CheckNetworkExit(dt);
            break;
        case kModeRewards:
            GrantRewards(dt);
            break;
        case kModeLeave:
            LeaveScene(dt);
            break;
        case kModeCompanionChange:
            ChangeCompanion(dt);
            break;
        case kModeCompanionParting:
            PartCompanion(dt);
            break;
        case kModeCompanionEvent:
            RunCompanionEvent(dt);
            break;
        case kModeMailNotice:
            NoticeMail(dt);
            break;
        default:
            UpdateFrame(dt);
            break;
    }
    UpdateUiVisibility();
    // The minimap is not built yet.
    CheckAutoSave();
}

// The citizens, the menu map and the place kinds are not built yet: the
// menu opens without them, restricted only outside free roam.
void CityState::OpenMenuByPad(GameMenu* menu) {
    const uint32_t pressed = GetPad()->pressed;
    if (pressed & kPadStart) {
        if (currentMode != kModeFreeRoam) menu->flags |= GameMenu::kRestricted;
        menu->Open(0, 0, 0, 0);
    } else if ((pressed & kPadSelect) && ::CityState::GetPlace(CityStatePtr) == 0) {
        menu->Open(1, 0, 0, 0);
    }
}

void CityState::UpdateFrame(float dt) {
    // The place loader, chat balloons, background map and event hub are not built yet.
    RefreshArea(dt);
    // The camera manager and camera adjust are not built yet.
    if (GetGameMenu()->IsBusy()) return;
    UpdateWorld(dt);
    // Collision, shop, windows, mail triggers, mission panel, information
    // filter and timer window are not built yet.
    if (dossier) dossier->Update(dt);
    if (stub) stub->Update(dt);
}

void CityState::UpdateWorld(float dt) {
    // Cameras, shadows, icons, citizens, companions and the area-name banner are not built yet.
    if (player) player->Update(dt);
    if (sessionKind == 1) CheckNetworkLink();
}

void CityState::CheckNetworkLink() {
    // The network link's error test is not in hostcore yet: only the
    // session's frame slot runs.
    GetNetSession()->FrameUpdate();
}

void CityState::RefreshArea(float) {
    // The background map's camera areas are not built yet: the area never
    // changes after the first refresh.
    if (!areaRefresh) return;
    ::CityState::SetCameraArea(CityStatePtr, 0);
    areaRefresh = 0;
}

void CityState::BackgroundUpdate(float dt) {
    if (loadFailed_ || sessionKind != 1) return;
    RebuildCollisionList(true);
    sequenceManager->Update(dt);
    RefreshArea(dt);
    if (dossier) dossier->Update(dt);
    CheckNetworkLink();
}

void CityState::Draw() {
    Graphics::SetClearColor(ColorFromArgb(0xFF000000));
    Graphics::SetClearStencil(0);
    Graphics::SetAlphaFunc(6, 0, 255);
    Graphics::EnableState(0);
    Graphics::SetTextureFunction(0, 1);
    Graphics::ClearScreen(23);
    if (drawSuppressed || loadFailed_) return;
    ScreenEffect* effect = GetScreenEffect();
    effect->DisableMode(2);
    // The map, fog, characters, effects and draw list are not built yet.
    GetScreenFader()->Draw();
    if (dossier) {
        dossier->Draw3D();
        // Does not draw the sequence text or the balloons yet.
        dossier->Draw2D();
    }
    if (stub) stub->Draw();
    if (sessionKind == 1) GetNetSession()->Draw();
    effect->EnableMode(2);
}

void CityState::ReloadArea() {
    StreamPlayer* stream = GetStreamPlayer();
    stream->Stop(60);
    if (stream->IsPlaying() || TownSoundsPlaying()) return;
    // Late clubs, companions, crimes, repayments, citizens and city models are not built yet.
    arenas->ClearAreaData();
    ::CityState::SetAreaState(CityStatePtr, 0);
    GetTempHeap()->SetActive(1);
    ResourceManager* rm = GetResourceManager();
    rm->SetArchive("city.cpk");
    QueueCityFiles();
    rm->StartLoad();
    rm->WaitLoad();
    uint32_t size = 0;
    void* minimap = nullptr;
    const void* area = nullptr;
    bool ok = resourceNames->MinimapTexture("MINIMAP_TEXTURE", &minimap, &size) != nullptr;
    // The scripts go with the area data: read again before the area data.
    ok = ok && LoadScripts();
    if (ok) area = resourceNames->AreaData(&size);
    ok = ok && area && areaReader->Attach(area, size);
    GetTempHeap()->SetActive(0);
    if (!ok) {
        Failed();
        return;
    }
    // The place loader, event hub, place sounds and citizens are not built yet.
    StartPendingScript();
    areaRefresh = 1;
}

void CityState::UpdateUiVisibility() {
    bannerVisible = 1;
    const bool free = sequenceManager && sequenceManager->IsIdle() &&
                      !(sequenceManager->flags & CitySequenceManager::kFlagEncounter) &&
                      !sequenceManager->IsSkipRequested(false);
    // The crime dialog and the crime events are not built yet: they hide nothing.
    minimapVisible = free && ::CityState::GetPlace(CityStatePtr) == 0;
    // The mission panel is not in hostcore yet: it shows nothing.
    bannerVisible = free;
    chatVisible = free;
    if (GetNetGameState()->NetworkMode() && GetNetSession()->GetState() == 6)
        minimapVisible = bannerVisible = chatVisible = 0;
}
}  // namespace city
