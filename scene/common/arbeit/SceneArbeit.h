// The base of every part-time-job scene. A job scene holds its resource, its
// current state and that state's id; it swaps states only at the start of an
// update, when the id the resource holds differs from its own (the calling
// contract below is what the framework's states, fader and sound rely on).
#pragma once
#include "host/IScene.h"

class SceneArbeit : public IScene {
public:
    SceneArbeit();
    ~SceneArbeit() override;
    // Opaque black clear colour.
    void Initialize() override;
    void Finalize() override;
    void Update() override;
    // Ends the scene with transition 3; hostcore then opens the pending scene.
    virtual void Leave();
    // The job: 100 pole dance, 101 ramen, 102 gelato, 103 burger, 104 karaoke,
    // 105 massage, 106 pole-dance viewer, 107 photo booth.
    virtual int GetSceneId() = 0;
};

// The calling contract every job scene follows, written once: a job scene
// derives from ArbeitJobScene and says how its resource is made, which state
// id the resource asks for and which state an id stands for.
class ArbeitResource;
class ArbeitState;

class ArbeitJobScene : public SceneArbeit {
public:
    ArbeitJobScene();
    ~ArbeitJobScene() override;
    // SceneArbeit::Initialize; the resource made once and loaded; the state
    // the resource asks for.
    void Initialize() override;
    // The state's Leave and deletion, the resource's Release and deletion,
    // then SceneArbeit::Finalize.
    void Finalize() override;
    // A changed state id rebuilds the state first (Leave of the old one
    // before Enter of the new one); then the resource's update, then the
    // state's update and draw.
    void Update() override;

protected:
    virtual ArbeitResource* NewResource() = 0;
    // The state id the resource holds now.
    virtual int RequestedStateId() = 0;
    // The job's state for an id; null for an id the job does not know.
    virtual ArbeitState* NewState(int id) = 0;
    void BuildState(int id);

    ArbeitResource* resource_ = nullptr;
    ArbeitState* state_ = nullptr;
    int stateId_ = -1;
};
