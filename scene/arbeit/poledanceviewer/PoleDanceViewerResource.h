// The pole-dance viewer (job scene 106): the dancer's two dances replayed on
// the club stage without a game, four camera motions to switch between and
// the screen capture. The resource holds the stages, the capture sprite, the
// camera rig and the dancer; the base state stops its clock while a capture
// runs.
#pragma once
#include "host/Archive.h"
#include "host/Camera.h"
#include "host/Lighting.h"
#include "host/Motion.h"
#include "host/ScreenEffect.h"
#include "scene/common/arbeit/ArbeitCharacter.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitState.h"
#include "scene/common/arbeit/PoleDanceCamera.h"
#include "scene/common/arbeit/SceneArbeit.h"

class ArbeitSprite;
class StageObject;
class PoleDanceViewerResource;

class PoleDanceViewerCamera {
public:
    static constexpr int kCount = 4;
    static constexpr float kSwitchEvery = 3.0f;

    ~PoleDanceViewerCamera() { Term(); }
    void Setup(PoleDanceViewerResource* res);
    void Term() { PoleDanceCamera::ForgetView(cameras); }
    // 0 the first dance's motions, 1 the second's.
    void SetMode(int mode);
    void Play();
    void Update(float dt);
    void ApplyProjection();
    void ApplyView();
    void SetCurrent(int i) { current = i < 0 ? 0 : i > 3 ? 3 : i; }
    int GetCurrent() const { return current; }
    static int GetCount() { return kCount; }

    PoleDanceViewerResource* resource = nullptr;
    int mode = 0;
    Camera cameras[kCount];
    bool running = false;
    float motionTime = 0.0f;
    float switchClock = 0.0f;
    int current = 0;
};

class PoleDanceViewerDancerCharacter : public ArbeitCharacter {
public:
    void Create(PoleDanceViewerResource* res);
    void Release() { ReleaseFigure(); }
    void DrawDancer();

    PoleDanceViewerResource* resource = nullptr;
};

class PoleDanceViewerResource : public ArbeitResource {
public:
    static constexpr int kMotionEntry = 206;

    explicit PoleDanceViewerResource(SceneArbeit* scene);
    ~PoleDanceViewerResource() override;
    void Load() override;
    void Release() override;
    void Update() override { audio.Update(); }
    JobArchive* GetArchive() override { return &archive; }

    void SetNextState(int id) { stateId = id; }
    int GetStateId() const { return stateId; }
    MotionLibrary* GetMotionLibrary() { return &motionLibrary; }
    MotionRef FindMotion(const char* name);
    void UpdateStages(float dt);
    void DrawStage(bool first);
    void SetPoleVisible(bool visible);
    PoleDanceViewerCamera* GetCamera() { return camera; }
    PoleDanceViewerDancerCharacter* GetDancer() { return dancer; }
    ArbeitSprite* GetCaptureSprite() { return captureSprite; }
    void BeginLight(const Vector3* pos);
    void EndLight();

    int stateId;
    JobArchive archive;
    MotionLibrary motionLibrary;
    StageObject* stages[2];
    ArbeitSprite* captureSprite;
    PoleDanceViewerCamera* camera;
    PoleDanceViewerDancerCharacter* dancer;
    ScreenFilter filter;
    float filterSettings[3];
};

// The viewer's states: time stands still while a capture runs.
class PoleDanceViewerState : public ArbeitState {
public:
    explicit PoleDanceViewerState(PoleDanceViewerResource* res) : ArbeitState(res), viewer(res) {}
    float GetDeltaTime(float dt) override;
    // Starts a capture; false when the service is busy or refuses it.
    bool TryCapture();

    PoleDanceViewerResource* viewer;
};

class ScenePoleDanceViewer : public ArbeitJobScene {
public:
    static constexpr int kSceneId = 106;

    ScenePoleDanceViewer() {}
    int GetSceneId() override { return kSceneId; }
    PoleDanceViewerResource* Resource() { return static_cast<PoleDanceViewerResource*>(resource_); }
    ArbeitState* State() { return state_; }

protected:
    ArbeitResource* NewResource() override { return new PoleDanceViewerResource(this); }
    int RequestedStateId() override { return Resource()->GetStateId(); }
    ArbeitState* NewState(int id) override;
};
