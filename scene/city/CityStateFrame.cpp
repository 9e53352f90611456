// The town's frame: the update in its fixed order, the free-roam frame, the
// world update, the area refresh and reload, the background update and the
// draw; and the check of what the town's 2D parts may show.
#include "host/CompanionData.h"
#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/NetMode.h"
#include "host/NetState.h"
#include "host/SceneManager.h"
#include "host/Camera.h"
#include "host/CityState.h"
#include "host/FrameClock.h"
#include "host/GameMenu.h"
#include "host/DrawList.h"
#include "host/Graphics.h"
#include "host/Memory.h"
#include "host/MessageWindow.h"
#include "host/ObjectManager.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayerData.h"
#include "host/ResourceManager.h"
#include "host/ScreenEffect.h"
#include "host/MatrixStack.h"
#include "host/SceneOverlay.h"
#include "host/ShopWindow.h"
#include "host/ExpSystem.h"
#include "host/SkillNotice.h"
#include "host/Draw2D.h"
#include "host/ScreenFader.h"
#include "host/Sound.h"
#include "host/Trace.h"
#include "scene/city/CDossierBase.h"
#include "scene/city/ui/CityMissionClear.h"
#include "scene/city/CityArenas.h"
#include "scene/city/CityResourceNames.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityNetworkExchange.h"
#include "scene/city/event/CityEventHub.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/character/CharacterIconManager.h"
#include "scene/city/character/CitizenChatManager.h"
#include "scene/city/event/CallObjects.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/CityStub.h"
#include "scene/city/character/ShadowModel.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "host/MissionPanel.h"
#include "scene/city/event/CityEventManagers.h"
#include "scene/city/event/CrimeEventManager.h"
#include "scene/city/event/MailTriggerManager.h"
#include "scene/city/event/PlaceLoader.h"
#include "scene/city/ui/CrimeWindows.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/ui/AreaNameBanner.h"
#include "scene/city/ui/CCityMap.h"
#include "scene/city/ui/CCityPostEffect.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/CUpdater.h"
#include "scene/city/ui/CXmlCreateScene.h"
#include "scene/city/ui/FogSettings.h"
#include "scene/city/ui/MapMarkManager.h"
#include "scene/city/world/BgCollision.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CCameraManager.h"
#include "scene/city/world/CameraAdjust.h"
#include "scene/city/world/CameraAreaTable.h"
#include "scene/city/world/ScreenViewport.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {

namespace {
bool MessageBusy() { return GetMessageWindow()->IsBusy(); }

// The characters and their items measure and draw from the current camera.
void SetCharacterCamera(Camera* camera) {
    CharacterBase::SetCamera(camera);
    CCharacterItem::SetCamera(camera);
}
}  // namespace

void CityState::Update(float dt) {
    if (loadFailed_) return;
    lastDt = dt;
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
    SetPlayerPosition(PlayerDataPtr, &player->Position());
    SetPlayerAngle(PlayerDataPtr, player->Yaw());
    // Where the player stands, for a reader of the trace (a pad walks until
    // the player is somewhere).
    HostTrace::Event("CityState::PlayerAt", player->Position().x, player->Position().y, player->Position().z);
    // A map pack requested by an earlier frame's area change is installed
    // before this frame looks at the areas: the change and the load are a
    // frame apart.
    LoadPendingMap(dt);
    if (areaRefresh) {
        SetCharacterCamera(cameraManager->GetCurrentCameraData());
        UpdateMap(0.0f);
        RefreshArea(0.0f);
    }
    sequenceManager->Update(dt);
    fader->Update();
    CompanionData::Update(CompanionDataPtr, dt);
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
    if (!MessageBusy()) minimap->Update(player, dt);
    CheckAutoSave();
}

// The menu opens over settled citizens and with the town's map; on the
// street the record citizens' move scripts are kept for the return. Indoors
// (the special places) and outside free roam the menu is restricted.
void CityState::OpenMenuByPad(GameMenu* menu) {
    const uint32_t pressed = GetPad()->pressed;
    const int place = ::CityState::GetPlace(CityStatePtr);
    if (pressed & kPadStart) {
        if (citizens) citizens->Reset();
        AttachMenuMap();
        if (place == 0 && citizens) citizens->SaveScriptStates();
        if (IsSpecialPlace(place) || currentMode != kModeFreeRoam) menu->flags |= GameMenu::kRestricted;
        menu->Open(0, 0, 0, 0);
    } else if ((pressed & kPadSelect) && place == 0) {
        if (citizens) citizens->Reset();
        AttachMenuMap();
        menu->Open(1, 0, 0, 0);
    }
}

void CityState::AttachMenuMap() {
    GetGameMenu()->SetMapPages(routeGraph, minimap, FindDistrictEntry("map_move_point.bin"));
}

void CityState::DetachMenuMap() { GetGameMenu()->SetMapPages(nullptr, nullptr, nullptr); }

void CityState::UpdateMap(float dt) {
    const Vector3 eye = cameraManager->fixCamera.eye;
    bgMap->Update(eye, dt, player->Position().x, player->Position().z, player->Yaw());
}

void CityState::LoadPendingMap(float dt) {
    bgMap->LoadPending(dt);
    if (bgMap->reloaded && bgMap->areas) cameraManager->ApplyArea(bgMap->areas->GetCurrentArea());
}

void CityState::UpdateFrame(float dt) {
    placeLoader->Update(dt);
    if (!MessageBusy()) {
        chat->ShowNear(player, FrameClockPtr ? FrameClockPtr->frameTicks : 1, dt);
        UpdateMap(dt);
        eventHub->Update(dt);
    }
    RefreshArea(dt);
    cameraManager->Update(dt);
    MatrixStack::SetMode(MatrixStack::kModel);
    cameraAdjust->Update(dt);
    if (GetGameMenu()->IsBusy()) return;
    if (!MessageBusy()) updaters->Update(dt);
    UpdateWorld(dt);
    bgMap->collision->Update();
    callObjects->Update(dt);
    if (!MessageBusy()) {
        actionWindowA->Update(dt);
        actionWindowB->Update(dt);
        mailIcon->Update(dt);
    }
    if (!MessageBusy()) {
        mailTriggers->Update(dt, player->Position().x, player->Position().z);
        missionPanel->Update(dt);
        informationFilter->Update(dt);
        timerWindow->Update(dt);
    }
    if (dossier) dossier->Update(dt);
    crimeDialog->Update(dt);
    if (stub) stub->Update(dt);
    effects->Update(dt);
    GetSkillNotice()->Update(dt);
    GetExpDisplay()->Update(dt);
}

void CityState::UpdateWorld(float dt) {
    SetCharacterCamera(cameraManager->GetCurrentCameraData());
    shadow->Update(dt);
    if (!MessageBusy()) iconManager->Update(dt);
    if (player) player->Update(dt);
    if (!MessageBusy() && citizens) {
        if (const uint8_t* area = bgMap->areas ? bgMap->areas->GetCurrentArea() : nullptr) {
            const int walkers = CameraArea(area).WalkerCount();
            if (walkers >= 0) citizens->walkerLimit = walkers;
        }
        const int placeWalkers = placeSetup->SceneWord(5);
        if (placeWalkers >= 0) citizens->walkerLimit = placeWalkers;
        // The citizens stand still while the information screen is up; the
        // companions and the banner go on.
        if (!informationFilter->IsOpen()) citizens->Update(dt);
        if (companions) companions->Update(dt);
        if (player) banner->Update(dt, player->Position().x, player->Position().z);
    }
    if (sessionKind == 1) {
        CityNetworkExchange::Update(PlayerNetData(), companions);
        CheckNetworkLink();
        if (!MessageBusy()) missionClear->Update(dt);
    }
}

void CityState::CheckNetworkLink() {
    // A failed link ends the network mode; the town keeps running.
    if (GetNetLink()->inUse && !GetSceneManager()->IsChanging() && NetLink::HasError() && !NetMode::IsClosing()) {
        EndNetworkMode(1);
        NetState::Disconnect(NetStatePtr);
    }
    GetNetSession()->FrameUpdate();
}

void CityState::RefreshArea(float dt) {
    CameraAreaTable* areas = bgMap->areas;
    // The change the map's last update reported is taken once.
    if (!areas || !areas->changed) return;
    areas->changed = false;
    // A script that moves the player to another camera area may ask for a
    // zoom on him; the request is taken either way.
    if (PlayerData::IsZoomRequested(PlayerDataPtr)) {
        if (!sequenceManager->IsIdle()) {
            cameraAdjust->EndZoom();
            cameraAdjust->StartZoom(player);
        }
        PlayerData::ClearZoomRequest(PlayerDataPtr);
    }
    if (citizens) citizens->OnSceneStep();
    const int id = areas->GetCurrentAngle();
    // The companion goes to the place's companion spot after a place change,
    // and on the refresh that enters the town; before ChangeTo, which takes
    // the change as seen.
    if ((placeLoader->placeChanged && sequenceManager->IsIdle()) || dt <= 0.0f) {
        if (companions) companions->Update(0.0f);
        placeLoader->PlaceCompanion();
    }
    // A building's camera area carries its place id; the events get their
    // chance at every new camera area.
    placeLoader->ChangeTo(id);
    if (eventHub) eventHub->OnPlaceEntered(id);
    if (const uint8_t* record = areas->GetCurrentArea()) {
        const CameraArea area(record);
        const float placeZoom = placeSetup->SceneFloat(0);
        cameraAdjust->baseZoom = placeZoom > 0.0f ? placeZoom : area.Zoom();
        cameraManager->ApplyArea(record);
        cameraAdjust->distanceZoom = !area.DistanceZoomOff();
    }
    banner->SetDistrictTable(id);
    ::CityState::SetCameraArea(CityStatePtr, id);
    CharacterBase::SetDepthTestOff(id == 551 && ::CityState::GetDistrict(CityStatePtr) == 0);
    areaRefresh = 0;
}

void CityState::BackgroundUpdate(float dt) {
    if (loadFailed_ || sessionKind != 1) return;
    RebuildCollisionList(true);
    sequenceManager->Update(dt);
    LoadPendingMap(dt);
    UpdateMap(dt);
    RefreshArea(dt);
    cameraManager->Update(dt);
    cameraAdjust->Update(dt);
    bgMap->collision->Update();
    if (dossier) dossier->Update(dt);
    effects->Update(dt);
    SetCharacterCamera(cameraManager->GetCurrentCameraData());
    CheckNetworkLink();
}

void CityState::Draw() {
    Graphics::SetClearColor(ColorFromArgb(0xFF000000));
    Graphics::SetClearStencil(0);
    Graphics::SetAlphaFunc(6, 0, 255);
    Graphics::EnableState(Graphics::kAlphaTest);
    Graphics::SetTextureFunction(0, 1);
    Graphics::ClearScreen(23);
    if (drawSuppressed || loadFailed_) return;
    ScreenEffect* effect = GetScreenEffect();
    effect->DisableMode(2);
    ScreenViewport::Instance()->Apply();
    drawList->Begin();
    FogSettings* fog = FogSettings::Instance();
    bgMap->PrepareDraw();
    bgMap->Draw();
    fog->Apply();
    postEffect->BeginBlurPass();
    drawList->Add(player);
    if (citizens) citizens->Draw();
    if (!GetGameMenu()->IsOpen() && !GetSceneOverlay()->IsOpen()) iconManager->Draw();
    eventHub->Draw3D();
    fog->Disable();
    effects->Draw();
    fog->Apply();
    drawList->DrawPassA();
    fog->Disable();
    postEffect->EndBlurPass();
    bgMap->DrawLate();
    drawList->DrawPassB();
    effects->DrawLate();
    drawList->DrawPassC();
    // The overhead markers of a network town: the player's when it carries an
    // item, the companions' on a guest.
    if (!GetGameMenu()->IsOpen() && !GetSceneOverlay()->IsOpen()) {
        if (IsNetworkMode() && player && player->item) player->DrawMarker();
        if (citizens) citizens->DrawCompanionMarkers();
    }
    postEffect->RenderBlurPass();
    postEffect->followTarget = cameraManager->GetCurrentCameraData();
    postEffect->Update(lastDt);
    fader->Draw();
    // The 2D layer: nothing under a hostcore overlay view, only the enemy
    // information's 3D part under the game menu, and the HUD only while no
    // shop window is up.
    if (!GetSceneOverlay()->IsOpen()) {
        if (dossier) dossier->Draw3D();
        if (!GetGameMenu()->IsOpen()) {
            const bool shopDone = shopWindow->IsFinished();
            if (shopDone) {
                updaters->Draw();
                mailIcon->Draw();
                minimap->Draw();
                banner->Draw();
                TextRenderer* text = GetTextRenderer();
                text->Begin(480, 272);
                sequenceManager->Draw();
                if (chatVisible) chat->Draw();
                text->End();
                if (dossier) dossier->Draw2D();
                crimeDialog->Draw();
            }
            callObjects->Draw();
            if (shopDone) {
                missionPanel->Draw();
                timerWindow->Draw();
                actionWindowA->Draw();
                actionWindowB->Draw();
                eventHub->Draw2D();
                GetSkillNotice()->Draw();
                GetExpDisplay()->Draw();
                informationFilter->Draw();
                if (stub) stub->Draw();
            }
        }
    }
    if (IsNetworkMode()) missionClear->Draw();
    if (sessionKind == 1) GetNetSession()->Draw();
    effect->EnableMode(2);
}

void CityState::ReloadArea() {
    StreamPlayer* stream = GetStreamPlayer();
    stream->Stop(60);
    if (stream->IsPlaying() || TownSoundsPlaying()) return;
    eventHub->nightclub->OnDistrictReload();
    if (companions && companions->GetCurrent() && !CompanionData::TestFlag(CompanionDataPtr, 2)) {
        CompanionData::SetMode(CompanionDataPtr, 0, -1);
        companions->Dismiss();
    }
    eventHub->crimes->Abort();
    eventHub->repayments->Abort();
    arenas->ClearAreaData();
    citizens->Clear();
    ObjectManager* objects = GetObjectManager();
    objects->ReleaseCityModels();
    objects->ReleaseFigures();
    objects->FlushReleased();
    CompactHeaps();
    ::CityState::SetAreaState(CityStatePtr, 0);
    ReleasePlaceAndSounds();
    GetTempHeap()->SetActive(1);
    ResourceManager* rm = GetResourceManager();
    rm->SetArchive("city.cpk");
    ResetArchiveQueue();
    QueueCityFiles();
    rm->StartLoad();
    rm->WaitLoad();
    uint32_t size = 0;
    void* minimapTexture = nullptr;
    const void* area = nullptr;
    bool ok = LoadNpcSets();
    ok = ok && resourceNames->MinimapTexture("MINIMAP_TEXTURE", &minimapTexture, &size) != nullptr;
    if (ok) minimap->ChangeDistrict(minimapTexture, size);
    // The scripts go with the area data: read again before the area data.
    ok = ok && LoadScripts();
    if (ok) area = resourceNames->AreaData(&size);
    ok = ok && area && areaReader->Attach(area, size);
    // The menu map's move points are an entry of the area data: attached
    // before the new data is bound, the menu would keep a pointer into the
    // area data just cleared.
    if (ok) AttachMenuMap();
    if (ok) bgMap->marks->Reload();
    // The district's routes and its restriction table were in the area data.
    if (ok) LoadDistrictRoutes();
    GetTempHeap()->SetActive(0);
    if (!ok) {
        Failed();
        return;
    }
    placeLoader->Restart();
    eventHub->Reenter(resourceNames);
    // The new district's place file, door sounds and banks; its place's sounds start.
    LoadPlaceAndSounds();
    placeLoader->EnterQuick(::CityState::GetPlace(CityStatePtr));
    RebuildCollisionList(true);
    StartPendingScript();
    areaRefresh = 1;
}

void CityState::UpdateUiVisibility() {
    banner->visible = 1;
    const bool free = sequenceManager && sequenceManager->IsIdle() &&
                      !(sequenceManager->flags & CitySequenceManager::kFlagEncounter) &&
                      !sequenceManager->IsSkipRequested(false);
    // A crime's result dialog or its held player hides all three; else the
    // map shows on the street, the banner while the mission panel shows
    // nothing, the balloons whenever the town is free.
    if (crimeDialog->IsBusy() || eventHub->crimes->IsHoldingPlayer()) {
        minimap->visible = banner->visible = chatVisible = 0;
    } else {
        minimap->visible = free && ::CityState::GetPlace(CityStatePtr) == 0;
        banner->visible = free && !missionPanel->IsOpen();
        chatVisible = free;
    }
    if (GetNetGameState()->NetworkMode() && GetNetSession()->GetState() == 6)
        minimap->visible = banner->visible = chatVisible = 0;
}
}  // namespace city
