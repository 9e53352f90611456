// Test scene 9001. Request {9001, frames, x, y}: runs `frames` frames (at
// least one), reporting the buttons held in each, and ends without queueing
// anything.
#include "host/Pad.h"
#include "host/SceneManager.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/testoverlays/TestOverlay.h"

static void RecordInit() { RecordStaticInit("SceneTestBeta"); }
OVERLAY_STATIC_INIT_PLAIN_EX(RecordInit)

class SceneTestBeta : public IScene {
public:
    SceneTestBeta() { HostTrace::Event("TestOverlay::Construct", "beta"); }
    ~SceneTestBeta() override { HostTrace::Event("TestOverlay::Destroy", "beta"); }

    void Initialize() override {
        const SceneRequest* r = GetSceneManager()->GetSceneParameter();
        // Without a request the defaults stay: scene id -1 and a frame count of 0, so the first
        // Update already asks for the end.
        if (r) request_ = *r;
        HostTrace::Event("TestOverlay::Initialize", "beta", request_.sceneId, request_.arg[0], request_.arg[1],
                         request_.arg[2]);
    }
    void Finalize() override { HostTrace::Event("TestOverlay::Finalize", "beta", frames_); }
    void Update() override {
        // Counted before the trace and the test, so the first Update reports 1 and a request for 0
        // frames still runs one; with arg[0] = 3 the third Update is the one that calls EndScene.
        ++frames_;
        HostTrace::Event("TestOverlay::Update", "beta", frames_, GetPad()->held);
        if (frames_ >= request_.arg[0]) GetSceneManager()->EndScene(0);
    }

private:
    SceneRequest request_ = {-1, {0, 0, 0}};
    int frames_ = 0;
};

OVERLAY_SCENE_CONSTRUCTOR(SceneTestBeta)
