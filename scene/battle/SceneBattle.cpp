/*
 * Runs one battle as a scene: Initialize builds the manager, its members and the shadow caster,
 * Update advances them and draws the frame, and Finalize takes them down. The battle's state hangs
 * off the BattleManager singleton, whose members are optional, so they are tested for null before
 * use. A frame is drawn in passes: the stage, then the list that SortDrawList fills and DrawList
 * walks, then late effects, then the 2D screens. Leaving takes two flags: leaveAllowed is latched
 * from the manager, and a later frame that finds the battle finished ends the scene once.
 */
#include "scene/battle/SceneBattle.h"

#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/BattleSupport.h"
#include "host/Camera.h"
#include "host/CityState.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/MathBlock.h"
#include "host/MatrixStack.h"
#include "host/Memory.h"
#include "host/ObjectManager.h"
#include "host/SceneManager.h"
#include "host/ScreenEffect.h"
#include "host/Sound.h"
#include "host/StageSetup.h"
#include "scene/battle/BattleHeaps.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleLessons.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/BattlePendingModel.h"
#include "scene/battle/BattleResourceLoader.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/PauseViewCamera.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/screen/BattleButtonPrompt.h"
#include "scene/battle/screen/BattleCaption.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/battle/screen/BattleCseContinue.h"
#include "scene/battle/screen/BattleCseNetBase.h"
#include "scene/battle/screen/BattleResultScreen.h"
#include "scene/battle/screen/BattleMenu.h"
#include "scene/common/battle/BattleQte.h"
#include "scene/battle/screen/BattleTimeDisplay.h"
#include "scene/battle/stage/BattleBackground.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleRenderHolder.h"
#include "scene/battle/stage/BattleScreenOverlay.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_SOUND()

OVERLAY_SCENE_CONSTRUCTOR(SceneBattle)

namespace {
constexpr uint32_t kSwitchNoShadows = 0x100;
constexpr uint32_t kSwitchNoStage = 0x200;
constexpr uint32_t kSwitchHideSlot0 = 0x200000;  // slots 1..3 follow in order
// One of these flags is enough to keep a fighter out of the draw list; SortDrawList tests for any
// bit, not for the whole mask.
constexpr uint32_t kFighterNotDrawn = kFighterSnapBody | kFighterOffStage | kFighterPlaced;
constexpr float kTenDegrees = 0.17453292f;

// Without a pause input the word reads 0, so every test of a pause bit fails and the frame is
// drawn as unpaused.
uint32_t PauseWord(const BattleManager* m) { return m->pauseInput ? m->pauseInput->state : 0; }
}  // namespace

SceneBattle::SceneBattle() : shadowCaster(nullptr), leaving(0), leaveAllowed(0), frameTicks(0) {}

SceneBattle::~SceneBattle() {}

void SceneBattle::Initialize() {
    // The temporary heap is active only while the battle is being built. Both ways out of this
    // function switch it off again, and a new early return has to do the same.
    GetTempHeap()->SetActive(1);
    BattleManager* m = BattleManager::Instance();
    MathBlock* math = GetMathBlock();
    math->Reset();
    math->Refresh();
    // Read before ApplyScreenEffect runs further down; the camera rig is given the value as it
    // stands now.
    int displayBuffer = GetScreenEffect()->displayBuffer;
    if (BattleHeaps* heaps = BattleHeaps::Instance()) heaps->Allocate();
    BattleResourceLoader* loader = BattleResourceLoader::Instance();
    if (loader) {
        loader->Clear();
        loader->ReserveGraphicsMemory(0);
    }
    uint64_t tick = GetSystemTick();
    // The 64-bit tick is folded to 32 bits by adding its halves: 0x1FFFFFFFF gives 0xFFFFFFFF + 1,
    // which wraps to 0. The unsigned operands keep that wrap well defined.
    BattleRandomLock(int(uint32_t(tick) + uint32_t(tick >> 32)));
    NetGameState* net = GetNetGameState();
    if (BattleSetupPtr && BattleSetupPtr->U8(BattleSetup::kAdhoc) && net && net->NetworkMode())
        GetAdhocSession()->BeginBattle();
    if (!m || !loader) {
        // Without its manager or loader the battle cannot be built: the scene
        // only clears the screen until it is left.
        BattleManager::DestroyInstance();
        GetTempHeap()->SetActive(0);
        return;
    }

    m->CreateStartInfo();
    m->CreateMembers(this);

    loader->LoadShadow();
    // The caster is made from the two loaded shadow buffers, so LoadShadow must come first. The
    // scene holds it until Finalize gives it back to the same object manager.
    shadowCaster = GetObjectManager()->CreateShadowCaster(loader->shadow[0].data, loader->shadow[1].data);
    loader->ReleaseTemporary();
    BattleSupport::Prepare();

    m->PrepareFighters();
    m->ApplyScreenEffect();
    if (m->cameraRig) m->cameraRig->SetMode(3, 16, displayBuffer, 2.0f);
    if (m->background) m->background->BeginScene();
    GetTempHeap()->SetActive(0);
    if (m->sound) {
        m->sound->LoadVoices();
        m->sound->StartMusic(true);
    }
    SceneManager* scenes = GetSceneManager();
    scenes->BeginLoading();
    if (IsAdhocActive() && net) {
        net->BeginBattleSync();
        net->SetBattlePhase(0);
        if (net->PeerCount() >= 2) NetSession::SetMode(2);
    }
    const SceneRequest* request = scenes->GetSceneParameter();
    if (request && request->arg[0] != 0 && BattleSetupPtr) BattleSetup::BeginBattle(BattleSetupPtr, request->arg[0]);
}

// The order matters: the leave check comes first, then pad and sound, then the manager, and only
// then drawing, so the picture shows this frame's state. The early colour clear stays visible only
// when the function returns before the second, black clear: without a manager, or when the busy
// pause menu has drawn the frame itself.
void SceneBattle::Update() {
    Graphics::SetClearColor(ColorFromArgb(0xFFA00000));
    Graphics::ClearScreen(23);
    BattleManager* m = BattleManager::Current();
    if (!m) return;
    SceneManager* scenes = GetSceneManager();

    // Tested before leaveAllowed is latched below, so the scene ends at the earliest one frame
    // after the manager first allows it. The leaving flag makes EndScene run once only.
    if (!leaving && m->finished && leaveAllowed) {
        if (!m->adhoc && m->result == 1 && BattleSetupPtr && BattleRequest::Test(BattleSetupPtr, 1)) {
            if (CityStatePtr) CityState::PrepareReturn(CityStatePtr);
            // The queued scenes are cleared before the town is appended; the other way round the
            // new request would be cleared with them.
            scenes->ClearScenes();
            SceneRequest town = {1, {0, 0, 0}};
            scenes->AppendScene(&town);
        }
        scenes->EndScene(3);
        leaving = 1;
    }
    // A latch: once the manager has allowed leaving, it is not asked again and cannot take it
    // back.
    if (!leaveAllowed && m->IsLeaveAllowed()) leaveAllowed = 1;

    float clockTicks = float(FrameClockPtr ? FrameClockPtr->frameTicks : 0);
    // The pad input receives the clock's ticks and returns the ticks the battle runs on. Without
    // it the clock's value is used unchanged.
    frameTicks = m->padInput ? m->padInput->Update(clockTicks) : clockTicks;
    if (m->sound) m->sound->Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f);
    StageSetup* setup = GetStageSetup();
    setup->BeginBuild();
    if (m->modelLoad) m->modelLoad->Update();
    setup->EndBuild();
    m->Update(frameTicks);

    // The pause word is read afresh at each step: the menu's update may change it.
    if ((PauseWord(m) & BattlePauseInput::kMenuBit) && m->menu && m->menu->IsBusy() && m->menu->Draw()) return;

    Graphics::SetClearColor(ColorFromArgb(0xFF000000));
    Graphics::SetClearStencil(1);
    Graphics::ClearScreen(23);
    Graphics::EnableState(Graphics::kAlphaTest);
    Graphics::SetTextureFunction(0, 1);
    Graphics::SetAlphaFunc(6, Graphics::GetAlphaReference(), 255);

    // The pause view takes precedence over the battle cameras. With neither present no matrix is
    // set here.
    if ((PauseWord(m) & BattlePauseInput::kPauseView) && m->pauseCamera) {
        Graphics::SetProjectionMatrix(m->pauseCamera->ProjectionMatrix());
        Graphics::SetViewMatrix(m->pauseCamera->ViewMatrix());
    } else if (m->cameras) {
        Graphics::SetProjectionMatrix(m->cameras->ProjectionMatrix());
        Graphics::SetViewMatrix(m->cameras->ViewMatrix());
    }
    StageObject* stageObject = m->stage ? m->stage->GetStageObject() : nullptr;
    if (stageObject) Graphics::SetAmbientColor(stageObject->GetLightColor());
    MatrixStack::SetMode(2);

    // This switch also stops the camera rig from following the camera, not just the drawing of the
    // stage.
    if (!(m->SwitchWord() & kSwitchNoStage)) {
        if (stageObject) {
            Graphics::EnableState(Graphics::kDither);
            stageObject->Draw();
            Graphics::DisableState(Graphics::kDither);
        }
        if (m->cameraRig && m->cameras) {
            float a = m->cameras->Angle();
            m->cameraRig->SetAngleLimits(a, a - kTenDegrees, kTenDegrees);
            m->cameraRig->Follow(&m->cameras->Position(), FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f, 0.4f);
        }
    }
    if (m->effects) m->effects->Draw();
    if (m->background) m->background->DrawOverlayPass();

    // Must run before DrawList, which opens and closes this light set around each fighter and
    // hands it to weapons and bystanders.
    if (m->stage) m->stage->lightSet.Prepare(4);
    DrawListEntry list[kDrawListSize];
    SortDrawList(list);
    DrawList(list);

    if (m->effects) m->effects->DrawLate();
    // From here the manager's frame time is used, which slow motion can scale; the scene's own
    // frameTicks is the value that was handed to the manager.
    if (m->background) m->background->Update(m->frameTicks);
    if (m->renderHolder && m->renderHolder->HasObject()) {
        // Ticks become seconds at 60 to the second: a frame of 2 ticks advances the object by 2 /
        // 60 = 0.033.
        m->renderHolder->Advance(m->frameTicks / 60.0f);
        m->renderHolder->Draw(m->cameras ? &m->cameras->block : nullptr, m->judge ? m->judge->GetResultName() : "");
    }
    if (m->lowHealthEffect) m->lowHealthEffect->Update(m->frameTicks);

    // The fight's own displays are hidden while the menu is open or its pause bit is set. The
    // continue screen, the menu and the low-health effect below are drawn in either case.
    if (m->pauseInput && m->pauseInput->menuOpen == 0 && !(PauseWord(m) & BattlePauseInput::kMenuBit)) {
        for (int slot = 0; slot < BattleFighterManager::kCount && m->fighters; ++slot)
            if (Fighter* f = m->fighters->AliveFighterGet(slot))
                if (f->damage) f->damage->DrawIcons();
        if (m->resultScreen) m->resultScreen->Draw();
        if (m->caption) m->caption->Draw();
        if (m->netResult) m->netResult->Draw();
        if (m->netTeamProgress) m->netTeamProgress->Draw();
        if (m->conditionDisplay) m->conditionDisplay->Update();
        if (m->buttonPrompt) m->buttonPrompt->Update();
        if (m->qte) m->qte->Update();
        if (m->lessons) m->lessons->Draw();
        if (m->choicePrompt) m->choicePrompt->Draw();
        if (m->timeDisplay) m->timeDisplay->Draw();
    }
    if (m->continueScreen) m->continueScreen->Draw();
    if (m->menu) m->menu->Draw();
    if (m->lowHealthEffect) m->lowHealthEffect->Draw();
}

// Walks the list in its given order up to the first -1 or the end of the array. The kind is in the
// high bits and the index in the low byte: 0x8002 is fighter slot 2. The manager is not tested
// here, since Update has already returned if there is none.
void SceneBattle::DrawList(const DrawListEntry list[kDrawListSize]) {
    BattleManager* m = BattleManager::Current();
    BattleStage* stage = m->stage;
    for (int i = 0; i < kDrawListSize && list[i].tag != -1; ++i) {
        int32_t tag = list[i].tag;
        int index = tag & 0xFF;
        if (tag & kDrawTagFighter) {
            Fighter* f = m->fighters ? m->fighters->AliveFighterGet(index) : nullptr;
            if (!f) continue;
            Graphics::EnableState(Graphics::kLighting);
            if (stage) {
                // The two light scopes nest: the heat light is opened with the running light set,
                // so it has to be closed before it.
                stage->lightSet.Begin(f->body ? f->body->lightReference : 0);
                stage->heatLight.Begin(f->heat ? f->heat->GetLevel() : 0, &stage->lightSet,
                                       f->facing ? &f->facing->angles : nullptr);
            }
            f->DrawModel();
            if (stage) {
                stage->heatLight.End();
                stage->lightSet.End();
            }
            Graphics::DisableState(Graphics::kLighting);
            if (m->adhoc || (m->SwitchWord() & kSwitchNoShadows) || !stage) continue;
            stage->probe.Query(&f->GetPosition());
            if (!stage->probe.Found()) continue;
            // The cap of 0.95 keeps a shadow from becoming fully opaque; an intensity of 1.2 gives
            // 0.95. A strength of 0 is still stored on the fighter, but no shadow is drawn for it.
            const float s = ClampFloat(stage->probe.Intensity(), 0.0f, 0.95f);
            f->SetShadeStrength(s);
            if (s > 0.0f) {
                Vector3 up = {0.0f, 1.0f, 0.0f};
                Vector3 offset = {0.0f, -0.1f, 0.0f};
                Graphics::EnableState(Graphics::kDither);
                Graphics::BeginPlanarShadow(&up, &offset, stage->probe.Plane(), f->GetShadeStrength());
                if (shadowCaster) shadowCaster->DrawModel(f);
                Graphics::EndPlanarShadow();
                Graphics::DisableState(Graphics::kDither);
            }
        } else if (tag & kDrawTagWeapon) {
            if (m->weapons) m->weapons->Draw(index, stage ? &stage->lightSet : nullptr);
        } else if (tag & kDrawTagBystander) {
            if (m->crowd) m->crowd->DrawMember(index, stage ? &stage->lightSet : nullptr);
        }
    }
}

// Each entry starts as the end marker, so the list is terminated wherever filling stops. Nothing
// checks the bound while adding: kDrawListSize must stay at least the sum of the fighter, weapon
// and bystander counts.
void SceneBattle::SortDrawList(DrawListEntry list[kDrawListSize]) {
    for (int i = 0; i < kDrawListSize; ++i) list[i] = DrawListEntry{-1, 0.0f};
    BattleManager* m = BattleManager::Current();
    if (!m || !m->cameras) return;
    const Vector3 eye = m->cameras->EyePosition();
    uint32_t switches = m->SwitchWord();
    int n = 0;
    for (int slot = 0; slot < BattleFighterManager::kCount && m->fighters; ++slot) {
        // The hide bits are consecutive: slot 2 is tested with 0x200000 << 2 = 0x800000.
        if (switches & (kSwitchHideSlot0 << slot)) continue;
        Fighter* f = m->fighters->AliveFighterGet(slot);
        if (!f || (f->flags & kFighterNotDrawn)) continue;
        list[n++] = DrawListEntry{kDrawTagFighter | slot, DistanceXZ(&eye, &f->GetPosition())};
    }
    for (int i = 0; i < BattleWeaponManager::kCount && m->weapons; ++i) {
        BattleWeapon* w = m->weapons->GetWeapon(i);
        if (w && w->IsInUse()) list[n++] = DrawListEntry{kDrawTagWeapon | i, DistanceXZ(&eye, &w->position)};
    }
    for (int i = 0; i < BattleCrowdManager::kMemberCount && m->crowd; ++i) {
        BattleBystander* b = m->crowd->GetMember(i);
        if (b && (b->flags & BattleCrowdManager::kActive))
            list[n++] = DrawListEntry{kDrawTagBystander | i, DistanceXZ(&eye, &b->position)};
    }
    // Exchange sort, farthest first; equal distances are never exchanged.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (list[i].distance < list[j].distance) {
                // Distances 3, 9, 5 become 9, 3, 5 in the first pass and 9, 5, 3 in the second.
                // Tag and distance move together, as one entry.
                DrawListEntry t = list[i];
                list[i] = list[j];
                list[j] = t;
            }
}

// Members are released first, while the heaps, the loader and the manager still exist; the heaps
// are freed before their instance is destroyed, and the manager goes last. Current() is tested
// because Initialize may already have destroyed the manager.
void SceneBattle::Finalize() {
    if (BattleSetupPtr) BattleSetup::EndBattle(BattleSetupPtr);
    GetStreamPlayer()->Stop(60);
    GetSoundSystem()->UnloadBanks();
    GetSceneManager()->EndLoading();
    if (BattleManager* m = BattleManager::Current()) m->ReleaseMembers();
    if (shadowCaster) {
        GetObjectManager()->Release(shadowCaster);
        // Cleared so that DrawList's null test holds and a second Finalize cannot release the
        // caster again.
        shadowCaster = nullptr;
    }
    GetAdhocSession()->EndBattle();
    if (BattleHeaps* heaps = BattleHeaps::Current()) heaps->Free();
    BattleHeaps::DestroyInstance();
    BattleResourceLoader::DestroyInstance();
    GetStageSetup()->Apply();
    BattleManager::DestroyInstance();
}
