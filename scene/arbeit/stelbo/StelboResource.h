// The photo-sticker booth (job scene 107): an outing with one of the club's
// hostesses. A countdown takes the picture, the player picks one of seven
// sticker frames, gives the sticker to the hostess, who reacts in her
// scripted sequence, and the sticker goes to the capture service. The
// resource holds what the four states share: the booth, its lights, the
// camera, the two figures, the frame and hostess tables and the request.
#pragma once
#include <cstdint>

#include "host/Archive.h"
#include "host/Lighting.h"
#include "host/Motion.h"
#include "host/ScreenEffect.h"
#include "scene/common/arbeit/ArbeitCabaCharacter.h"
#include "scene/common/arbeit/ArbeitCharacter.h"
#include "scene/common/arbeit/ArbeitEffectModel.h"
#include "scene/common/arbeit/ArbeitResource.h"
#include "scene/common/arbeit/ArbeitState.h"
#include "scene/common/arbeit/SceneArbeit.h"
#include "scene/common/arbeit/StelboCamera.h"

class StageObject;
class StelboResource;

class StelboCabaCharacter : public ArbeitCabaCharacter {
public:
    void Create(StelboResource* res);
    // 0 waiting, 1 the photo, 2 the reaction to the present.
    void SetPose(int pose);
    void ShowReactionFace();
    void Release() { ReleaseFigure(); }
    void DrawLit(int lighting);

    StelboResource* resource = nullptr;
    int pose = 0;
};

class StelboPlayerCharacter : public ArbeitCharacter {
public:
    // The figure type of a costume: 6 gives 2, 11..19 give 3..11, any other 1.
    static int FigureType(int costume);
    void Create(StelboResource* res);
    void SetPose(int pose);
    void Release() { ReleaseFigure(); }
    void DrawLit(int lighting);

    StelboResource* resource = nullptr;
    int pose = 0;
};

class StelboResource : public ArbeitResource {
public:
    enum StateId { kCheese = 0, kEdit = 1, kPresent = 2, kCapture = 3 };
    static constexpr int kFrames = 7;
    static constexpr int kHostesses = 7;
    static constexpr int kCostumes = 4;
    static constexpr int kMotionEntry = 211;
    static constexpr int kFaceEntry = 205;
    static constexpr int kSequenceEntry = 251;
    static constexpr int kPlayCounter = 12;

    explicit StelboResource(SceneArbeit* scene);
    ~StelboResource() override;
    void Load() override;
    void Release() override;
    void Update() override { audio.Update(); }
    JobArchive* GetArchive() override { return &archive; }

    // The request names a hostess 0..6 and a costume 0..3; another request
    // loads nothing and the scene ends.
    bool IsValidRequest() const { return validRequest; }
    void SetNextState(int id) { stateId = id; }
    int GetStateId() const { return stateId; }
    MotionLibrary* GetMotionLibrary() { return &motionLibrary; }
    FaceLibrary* GetFaceLibrary() { return &faceLibrary; }
    MotionRef FindMotion(const char* name);
    void UpdateStage(float dt);
    void DrawStage();
    // 0 the stage's lights, 1 the booth lights, 2 the present light.
    void BeginLight(const Vector3* pos, int lighting);
    void EndLight(int lighting);
    static int GetFramePart(int frame, int which);
    void SetChosenFrame(uint8_t f) { chosenFrame = f < kFrames ? f : 0; }
    uint8_t GetChosenFrame() const { return chosenFrame; }
    bool IsHostessAlone() const { return alone; }
    uint8_t GetCostume() const { return costume; }
    uint8_t GetHostessIndex() const { return hostess; }
    bool IsFirstVisit() const { return firstVisit; }
    int GetPoseIndex() const;
    static int FavouriteFrame(int hostess);
    bool IsFavouriteFrame() const { return FavouriteFrame(hostess) == chosenFrame; }
    // The compiled sequence "name" of the hostess's pack; null when missing.
    const void* FindSequence(const char* name, uint32_t* size);

    int stateId;
    JobArchive archive;
    MotionLibrary motionLibrary;
    ArbeitEffectModelFactory effectFactory;
    ArbeitEffectModel presentEffect;
    FaceLibrary faceLibrary;
    StageObject* stage;
    LightSet boothLights;
    LightSet presentLight;
    StelboCamera camera;
    StelboCabaCharacter hostessFigure;
    StelboPlayerCharacter player;
    ScreenFilter filter;
    float filterSettings[4];
    uint8_t chosenFrame;
    JobEntry sequencePack;
    bool alone;
    uint8_t costume;
    uint8_t hostess;
    bool firstVisit;
    bool validRequest;

private:
    void SetupLights();
};

// The base of the booth's states (no guide layout).
class StelboState : public ArbeitState {
public:
    explicit StelboState(StelboResource* res) : ArbeitState(res), booth(res) {}
    StelboResource* booth;
};

class SceneStelbo : public ArbeitJobScene {
public:
    static constexpr int kSceneId = 107;
    int GetSceneId() override { return kSceneId; }
    StelboResource* Resource() { return static_cast<StelboResource*>(resource_); }
    ArbeitState* State() { return state_; }

protected:
    ArbeitResource* NewResource() override { return new StelboResource(this); }
    int RequestedStateId() override { return Resource()->GetStateId(); }
    ArbeitState* NewState(int id) override;
};
