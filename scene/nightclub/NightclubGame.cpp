/*
 * Builds, runs and tears down one visit to the club. Initialize makes the members in the order
 * they need each other, then registers their script commands with the state manager's table; a
 * member that could not be made stays null and is skipped wherever it is tested. Each frame Update
 * runs states, layouts and script modules first and then the camera, the characters and the rest,
 * so these act on what the scripts have just decided. An open operation guide holds the visit
 * still by making the frame time 0. Draw goes from the 3D world through the screen layers to
 * messages and guides.
 */
#include "scene/nightclub/NightclubGame.h"

#include <cstdio>

#include "host/FrameClock.h"
#include "host/Graphics.h"
#include "host/GuideOverlay.h"
#include "host/Layout.h"
#include "host/LoadingScreen.h"
#include "host/NameHash.h"
#include "host/PauseMenu.h"
#include "host/Memory.h"
#include "host/Motion.h"
#include "host/Pad.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/SequenceEngine.h"
#include "host/OperationGuide.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"
#include "scene/nightclub/NightclubCamera.h"
#include "scene/nightclub/NightclubEffects.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubMessage.h"
#include "scene/nightclub/NightclubSound.h"
#include "scene/nightclub/NightclubStage.h"
#include "scene/nightclub/NightclubTables.h"
#include "scene/nightclub/character/NightclubCharacterManager.h"
#include "scene/nightclub/hud/NightclubHud.h"
#include "scene/nightclub/state/NightclubStateManager.h"
#include "scene/nightclub/state/event/NightclubItems.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Without a frame clock the time step is 0, so nothing moves.
float FrameSeconds() { return FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f; }

// A library filled from the loaded entry `alias` (motions "MOT", faces "PLM").
template <class Library>
void LoadLibrary(Library* library, const char* alias) {
    // A missing entry leaves the library empty. The pack is loaded while the unpacked data is
    // still in the temporary area, which is freed afterwards even if unpacking failed.
    ResourceManager* rm = GetResourceManager();
    const void* data = rm->GetDataByName(alias);
    const uint32_t size = rm->GetSizeByName(alias);
    if (!data) return;
    const uint32_t n = ResourceUnpackedSize(data, size);
    const void* unpacked = ResourceUnpackTemp(data, size);
    if (unpacked) library->LoadPack(unpacked, n, 0, -1);
    ResourceFreeTemp();
}
}  // namespace

NightclubGame::NightclubGame()
    : tables(nullptr),
      param(nullptr),
      message(nullptr),
      camera(nullptr),
      light(nullptr),
      stage(nullptr),
      sound(nullptr),
      effects(nullptr),
      filter(nullptr),
      hud(nullptr),
      characters(nullptr),
      items(nullptr),
      states(nullptr),
      motions(nullptr),
      faces(nullptr),
      modulesReady_(false) {}

NightclubGame::~NightclubGame() { Terminate(); }

void NightclubGame::Initialize() {
    // Stays active over all the loading below and is switched off once the characters are made.
    GetTempHeap()->SetActive(1);
    motions = SceneNew<MotionLibrary>();
    if (motions) LoadLibrary(motions, "MOT");
    faces = SceneNew<FaceLibrary>();
    if (faces) LoadLibrary(faces, "PLM");

    // The tables are loaded before the visit parameters, whose Initialize asks them for the
    // present in the bag and the favourite item.
    tables = SceneNew<NightclubTables>(this);
    if (tables) tables->Load();
    param = SceneNew<NightclubLocalParam>(this);
    if (param) param->Initialize();
    message = SceneNew<NightclubMessage>(this);

    states = SceneNew<NightclubStateManager>(this);
    if (states) states->Initialize();

    camera = SceneNew<NightclubCamera>(this);
    if (camera) camera->Initialize();
    light = SceneNew<NightclubLight>(this);
    if (light) light->Initialize();
    stage = SceneNew<NightclubStage>(this);
    // Buffer 4 is whatever graphics memory was left after the four fixed buffers, so the
    // parameters must be initialised before the stage.
    if (stage && param) stage->Initialize(param->graphicsBuffer[4], param->graphicsBufferSize[4]);
    effects = SceneNew<NightclubEffects>(this);
    if (effects) effects->Initialize();
    filter = SceneNew<NightclubScreenFilter>(this);
    if (filter) filter->Initialize();
    hud = SceneNew<NightclubHud>(this);
    if (hud) hud->Initialize();
    items = SceneNew<NightclubItems>(this);
    if (items) items->Load();
    PrepareScriptSystem();

    characters = SceneNew<NightclubCharacterManager>(this);
    if (characters) characters->Create();
    GetTempHeap()->SetActive(0);

    // Registration waits until the members exist, because a command is registered with a pointer
    // to the object that carries it out.
    SequenceCommandTable* table = states ? states->GetCommandTable() : nullptr;
    if (table && param) param->RegisterCommands(table);
    if (table && camera) camera->RegisterCommands(table);
    if (table && light) light->RegisterCommands(table);
    if (table && characters) characters->RegisterCommands(table);
    moduleH.Init();
    moduleH.RegisterCommands(table);
    moduleA.Init();
    moduleA.RegisterCommands(table);
    moduleC.Init();
    moduleC.RegisterCommands(table);
    moduleD.Init();
    moduleD.RegisterCommands(table);
    moduleB.Init();
    moduleB.RegisterCommandSet(table);
    // Tells Terminate that the modules have been started. It is cleared there, so the destructor's
    // own call to Terminate does not end them twice.
    modulesReady_ = true;

    // Made last, so the cues of the members above stay silent until here.
    sound = SceneNew<NightclubSound>(this);
    if (sound) {
        sound->Initialize();
        sound->RegisterCommands(table);
        sound->StartMusic();
    }
}

void NightclubGame::Update() {
    float dt = FrameSeconds();
    NightclubHudOperationGuide* guide = hud ? hud->operationGuide : nullptr;
    bool guideOpen = false;
    if (guide) {
        // The flag changes only while the guide is closed, and is set only when there is a message
        // box that is not busy.
        if (!guide->IsOpen()) guide->SetFlag(message && !message->IsBusy());
        // The open state is taken before and after the guide's update, so both the frame in which
        // it opens and the one in which it closes count as open. A button press that closes the
        // guide therefore can't also skip a scene below.
        guideOpen = guide->IsOpen();
        guide->Update(states ? states->GetGuideMode() : 0, dt);
        guideOpen = guideOpen || guide->IsOpen();
    }
    if (guideOpen) {
        // States, layouts and modules are left out altogether; the members further down are still
        // updated, but with no time passing.
        dt = 0.0f;
    } else {
        // A skip must also undo what the cut scene left running: the camera motion is stopped, the
        // characters go back to their base and the screen turns black at once, with a fade time of
        // 0.
        if (states && states->IsSkippable() && (GetPad()->pressed & kPadCircle)) {
            states->Skip();
            if (camera) camera->StopMotion();
            if (characters) characters->ReturnAllToBase();
            moduleA.FadeOut(ColorFromArgb(0xFF000000), 0.0f);
        }
        // Done before the states run, so scripts go on with the rebuilt figure. The reload blocks
        // inside this frame, and the flag is cleared after it so that one request gives one
        // reload.
        if (param && param->changeClothes) {
            ReloadHostess();
            param->changeClothes = false;
        }
        if (states) states->Update(dt);
        GetLayoutManager()->Update(dt);
        moduleH.Update(dt);
        moduleA.Update(dt);
        moduleD.Update(dt);
        moduleB.Update(dt);
    }
    if (message) message->Update();
    if (camera) camera->Update(GetClubVisitMode() == 1, dt);
    if (light) light->Update(dt);
    if (sound) sound->Update(dt);
    if (stage) stage->Update(dt);
    if (characters) {
        float t = 0.0f;
        // The camera was updated just above, so its motion time is this frame's. In visit mode 1
        // the characters take that time while a motion plays, which keeps figures and camera in
        // step; otherwise they run on their own time.
        if (GetClubVisitMode() == 1 && camera && camera->GetMotionTime(&t))
            characters->UpdateSynced(t, dt);
        else
            characters->Update(dt);
    }
    if (items) items->Update(dt);
    if (effects) effects->Update(dt);
    if (filter) filter->Update(dt);
    if (hud) hud->Update(dt);
    SceneManager* mgr = GetSceneManager();
    // Asked again every frame while the states are idle, but not while a scene change is already
    // under way.
    if (states && states->IsIdle() && !mgr->IsChanging()) mgr->EndScene(3);
    // The guide overlay animates on while an open operation guide holds the world still.
    GetGuideOverlay()->Update(FrameSeconds());
}

// Later draws lie over earlier ones, so the order of the calls is the order of the layers.
void NightclubGame::Draw() {
    Graphics::SetClearColor(ColorFromArgb(0xFF000000));
    Graphics::ClearScreen(23);
    if (camera) camera->Apply();
    if (stage) stage->Draw();
    if (effects) effects->DrawWorld();
    if (characters) characters->Draw();
    if (items) items->Draw();
    if (effects) effects->DrawWorldLate();
    // With the pause menu open, the world and moduleA are still drawn, but the screen layers, HUD,
    // messages and guides are not.
    const bool paused = PauseMenu::Get()->IsOpen();
    if (!paused) {
        if (effects) {
            effects->DrawScreenLayers();
            effects->DrawScreenEffect();
        }
        if (filter && states && states->IsGaugeVisible()) filter->DrawGauge();
        if (hud) hud->Draw();
    }
    // Drawn even when paused, so a fade that is on stays over the world.
    moduleA.Draw();
    if (paused) return;
    if (effects) effects->DrawFrontLayer();
    GetLayoutManager()->Draw();
    if (states) states->Draw();
    if (hud) hud->DrawOverlay();
    if (message) message->Draw();
    GetGuideOverlay()->Draw();
    if (hud && hud->operationGuide) hud->operationGuide->Draw();
}

// The new clothes are loaded behind two black frames and the loading
// screen, under the aliases the hostess's figure is rebuilt from.
void NightclubGame::ReloadHostess() {
    Graphics::SetClearColor(ColorFromArgb(0xFF000000));
    // A frame is already open when this is called, so the first pass only ends it, while the
    // second begins its own. The BeginFrame at the end opens one again for the rest of the game's
    // frame.
    for (int i = 0; i < 2; ++i) {
        if (i) Graphics::BeginFrame();
        Graphics::ClearScreen(23);
        Graphics::EndFrame();
        Graphics::SwapBuffers();
    }
    LoadingScreen::Start(0);
    ResourceManager* rm = GetResourceManager();
    rm->SetArchive("nightclub.cpk");
    char name[32];
    // Hostess 0 gives "QZIW111_02_MDL". The entries are stored under fixed aliases, so the rebuild
    // need not know which hostess it is.
    std::snprintf(name, sizeof name, "QZIW11%d_02_MDL", GetClubHostess() + 1);
    rm->QueueFile(name, HashName("C1_MDL"));
    std::snprintf(name, sizeof name, "QZIW11%d_02_TEX", GetClubHostess() + 1);
    rm->QueueFile(name, HashName("C1_TEX"));
    rm->StartLoad();
    // The load has to finish before ReloadMain rebuilds the figure from the new entries.
    rm->WaitLoad();
    if (characters) characters->ReloadMain();
    LoadingScreen::Stop();
    Graphics::BeginFrame();
}

void NightclubGame::Terminate() {
    if (modulesReady_) {
        moduleH.Term();
        moduleA.Term();
        moduleC.Term();
        moduleD.Term();
        moduleB.Term();
        modulesReady_ = false;
    }
    // The states go before the members they work with. The parameters go late, because their
    // Terminate still sends the mail and writes to the hostess's record, and the tables they point
    // to through the game go last.
    SceneDelete(sound, &NightclubSound::Terminate);
    if (faces) faces->Clear();
    SceneDelete(faces);
    if (motions) motions->Clear();
    SceneDelete(motions);
    SceneDelete(states, &NightclubStateManager::Terminate);
    SceneDelete(items, &NightclubItems::Terminate);
    SceneDelete(characters, &NightclubCharacterManager::Destroy);
    SceneDelete(hud, &NightclubHud::Terminate);
    SceneDelete(filter, &NightclubScreenFilter::Terminate);
    SceneDelete(effects, &NightclubEffects::Terminate);
    SceneDelete(stage, &NightclubStage::Terminate);
    SceneDelete(light, &NightclubLight::Terminate);
    SceneDelete(camera, &NightclubCamera::Terminate);
    SceneDelete(message, &NightclubMessage::Terminate);
    SceneDelete(param, &NightclubLocalParam::Terminate);
    SceneDelete(tables, &NightclubTables::Unload);
    GetLayoutManager()->Clear();
}
