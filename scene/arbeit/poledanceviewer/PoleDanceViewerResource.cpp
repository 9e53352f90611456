/*
 * Loads and owns what the viewer's two dances share: stages, dancer, camera rig, capture sprite
 * and screen filter. Load fills the motion library first, since the rig and the dancer find their
 * motions in it by name, and Release takes everything down again. The dance states then update and
 * draw these parts through the resource. The rig runs four cameras on one clock and shows one of
 * them, changing it at random every few seconds.
 */
#include "scene/arbeit/poledanceviewer/PoleDanceViewerResource.h"

#include "host/Graphics.h"
#include "host/Layout.h"
#include "host/Memory.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/Random.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/UtilityService.h"
#include "scene/arbeit/poledanceviewer/PoleDanceViewerStates.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "scene/common/arbeit/PoleDanceCamera.h"

OVERLAY_STATIC_INIT_PLAIN()
OVERLAY_SCENE_CONSTRUCTOR(ScenePoleDanceViewer)

ArbeitState* ScenePoleDanceViewer::NewState(int id) {
    return new PoleDanceViewerDanceState(Resource(), id != 0);
}

// The camera rig.

void PoleDanceViewerCamera::Setup(PoleDanceViewerResource* res) {
    resource = res;
    SetMode(0);
}

// Gives the four cameras their motions and sets them to time 0; a mode other than 1 takes the
// first row. The rig's own running flag and motionTime are left alone, so Play has to follow to
// start the new motion from its beginning.
void PoleDanceViewerCamera::SetMode(int m) {
    mode = m;
    static const char* const kNames[2][kCount] = {{"CA_Y2101", "CB_Y2101", "CC_Y2101", "CD_Y2101"},
                                                  {"CA_Y2102", "CB_Y2102", "CC_Y2102", "CD_Y2102"}};
    for (int i = 0; i < kCount; ++i) {
        Camera& c = cameras[i];
        c.SetPerspective(1.2217305f, 1.7647059f, 1.0f, 10000.0f);
        c.SetMotion(resource ? resource->FindMotion(kNames[m == 1 ? 1 : 0][i]) : MotionRef());
        c.StartMotion();
        c.SetMotionTime(0.0f);
    }
}

// The chosen camera and switchClock are kept, so a new dance goes on with both.
void PoleDanceViewerCamera::Play() {
    running = true;
    motionTime = 0.0f;
}

void PoleDanceViewerCamera::Update(float dt) {
    switchClock += dt;
    // The clock counts on when a camera is picked by hand: one chosen at 2.9 s may be replaced 0.1
    // s later. The mask below yields 0 to 3 and so depends on kCount being 4.
    if (switchClock >= kSwitchEvery) {
        switchClock = 0.0f;
        // The same camera may come again.
        current = int(GetRandom()->Raw() & 3u);
    }
    if (running) {
        // Camera 0 speaks for all four, as they share motionTime. When its motion is done the
        // others stop too, but the random switching goes on.
        if (PoleDanceCamera::IsMotionDone(cameras[0])) {
            running = false;
        } else {
            motionTime += dt;
            // Converts seconds to motion frames of 30 ms: 3 s become frame 100. The dance state
            // uses the inverse to get its length in seconds.
            for (Camera& c : cameras) c.SetMotionTime(motionTime * 1000.0f / 30.0f);
        }
    }
    for (Camera& c : cameras) c.Update(dt);
    // Hands out the address of a camera inside this rig, which is why Term calls ForgetView before
    // the rig is deleted.
    ViewCamera::Set(&cameras[current]);
}

void PoleDanceViewerCamera::ApplyProjection() { Graphics::SetProjectionMatrix(&cameras[current].projection); }
void PoleDanceViewerCamera::ApplyView() {
    Matrix4 view = cameras[current].view;
    Graphics::SetViewMatrix(&view);
}

// The dancer.

void PoleDanceViewerDancerCharacter::Create(PoleDanceViewerResource* res) {
    resource = res;
    ArbeitCharacter::Create(res, 13);
    const Vector3 zero{0.0f, 0.0f, 0.0f};
    SetPosition(&zero);
    SetRotation(&zero);
}

void PoleDanceViewerDancerCharacter::DrawDancer() {
    Vector3 at;
    GetPosition(&at);
    // The light is begun for the dancer's own position, and the mask encloses her figure alone.
    // Both are closed again before the second stage is drawn.
    if (resource) resource->BeginLight(&at);
    GetScreenEffect()->BeginMask();
    Draw();
    GetScreenEffect()->EndMask();
    if (resource) resource->EndLight();
}

// The resource.

PoleDanceViewerResource::PoleDanceViewerResource(SceneArbeit* owner)
    : ArbeitResource(owner),
      stateId(0),
      stages{nullptr, nullptr},
      captureSprite(nullptr),
      camera(nullptr),
      dancer(nullptr),
      filterSettings{0.0f, 0.0f, 0.0f} {}

PoleDanceViewerResource::~PoleDanceViewerResource() {
    // Release sets both pointers to null, so after it these deletes do nothing.
    delete camera;
    delete dancer;
}

MotionRef PoleDanceViewerResource::FindMotion(const char* name) {
    MotionRef motion;
    MotionLibrary::Find(&motionLibrary, &motion, HashName(name));
    return motion;
}

void PoleDanceViewerResource::Load() {
    GetTempHeap()->SetActive(1);
    ScreenEffect* screen = GetScreenEffect();
    screen->cameraSide.Attach(screen);
    screen->cameraSide.SetEnabled(0);
    // The values have to be in place before Setup receives them. The screen effect is then given
    // the address of this resource's own filter, and Release resets the effect.
    filterSettings[0] = 0.7f, filterSettings[1] = 0.05f, filterSettings[2] = 1.0f;
    filter.Setup(filterSettings, 3);
    screen->SetFilterA(HashName("pole_viewer"), &filter);
    screen->SetOption(0);
    screen->SetParamA(1.0f);
    screen->SetParamB(0.1f);
    screen->SetLevel(0.8f);
    screen->EnableMode(6);
    archive.Open();
    // The motion pack has to be loaded before the camera's Setup, which looks up four motions by
    // name at once, and before a dance state asks for the dancer's.
    JobEntry motions = {nullptr, 0};
    archive.GetEntry(kMotionEntry, &motions, 1);
    motionLibrary.LoadPack(motions.data, motions.size, 0, -1);
    GetTempHeap()->Reset();
    LoadCse(0);
    LoadCse(25);
    // Objects are made only where none exist, so a repeated Load keeps them, while Setup and
    // Create run again.
    if (!captureSprite) {
        captureSprite = new ArbeitSprite(this);
        if (captureSprite) captureSprite->SetAnimation(141);
    }
    if (!camera) camera = new PoleDanceViewerCamera();
    camera->Setup(this);
    if (!dancer) dancer = new PoleDanceViewerDancerCharacter();
    dancer->Create(this);
    stages[0] = LoadStage(11, 12);
    stages[1] = LoadStage(13, 14);
    ResourceManager* loader = GetResourceManager();
    loader->SetArchive("arbeit.cpk");
    // The four files are queued, started and waited for together, so the audio is loaded only when
    // the loader is through.
    for (int entry : {23, 24, 228, 241}) loader->QueueFile(archive.GetFileName(entry), 0);
    loader->StartLoad();
    loader->WaitLoad();
    LoadAudio();
    GetSceneManager()->BeginLoading();
}

// Each pointer becomes null once its object is gone, which lets Release run again and keeps the
// destructor from deleting twice.
void PoleDanceViewerResource::Release() {
    if (camera) camera->Term();
    delete camera;
    camera = nullptr;
    for (StageObject*& s : stages) {
        ReleaseStage(s);
        s = nullptr;
    }
    if (dancer) dancer->Release();
    delete dancer;
    dancer = nullptr;
    delete captureSprite;
    captureSprite = nullptr;
    ReleaseAllCse();
    archive.Close();
    ReleaseAudio();
    QwTextureManager::Clear(GetTextureManager());
    ScreenEffect* screen = GetScreenEffect();
    screen->cameraSide.Detach();
    screen->Reset();
}

void PoleDanceViewerResource::UpdateStages(float dt) {
    for (StageObject* s : stages)
        if (s) {
            s->Advance(30.0f, dt);
            s->Update(dt);
        }
}

void PoleDanceViewerResource::DrawStage(bool first) {
    StageObject* s = stages[first ? 0 : 1];
    if (s) s->Draw();
}

void PoleDanceViewerResource::SetPoleVisible(bool visible) {
    // The pole and the lights both belong to the first stage, so without it this call and the
    // light calls do nothing.
    if (stages[0]) stages[0]->SetPartVisible(HashName("pole"), visible ? 1 : 0);
}

void PoleDanceViewerResource::BeginLight(const Vector3* pos) {
    // EndLight makes the same test, so the pair stays balanced as long as the stage is not swapped
    // in between.
    if (!stages[0]) return;
    Graphics::SetAmbientColor(stages[0]->GetLightColor());
    Graphics::EnableState(Graphics::kLighting);
    stages[0]->GetLightSet()->Begin(pos);
}

void PoleDanceViewerResource::EndLight() {
    if (!stages[0]) return;
    stages[0]->GetLightSet()->End();
    Graphics::DisableState(Graphics::kLighting);
}

// The base state.

float PoleDanceViewerState::GetDeltaTime(float dt) {
    // A zero step, not a skipped update: the sub-state machine keeps running during a capture and
    // can notice when the service is free again.
    return UtilityService::IsBusy() ? 0.0f : ArbeitState::GetDeltaTime(dt);
}

bool PoleDanceViewerState::TryCapture() {
    unsigned char block[UtilityService::kCaptureBlockSize];
    UtilityService::PrepareCapture(block, sizeof block);
    // The busy test comes first, so no capture is started while the service works. StartCapture
    // reports success as 0.
    return !UtilityService::IsBusy() && UtilityService::StartCapture(block) == 0;
}
