// Test scene 9000. Request {9000, frames, next, nextArg}: runs `frames` frames
// (at least one); when `next` is non-zero it then queues itself {1, 0, 0}
// behind and scene 9001 {next, nextArg, 0} in front, and ends. Initialize
// reports its request, a global object and the size of its pack's entry; the
// first Update opens the pack's nested pack and unpacks its packed entry, as
// a scene opens its resources (a damaged one is an error of the run).
#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "host/SceneManager.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/testoverlays/TestOverlay.h"

static void RecordInit() { RecordStaticInit("SceneTestAlpha"); }
OVERLAY_STATIC_INIT_PLAIN_EX(RecordInit)

extern TestGlobal& g_alphaFirst;

class SceneTestAlpha : public IScene {
public:
    SceneTestAlpha() { HostTrace::Event("TestOverlay::Construct", "alpha"); }
    ~SceneTestAlpha() override { HostTrace::Event("TestOverlay::Destroy", "alpha"); }

    void Initialize() override {
        const SceneRequest* r = GetSceneManager()->GetSceneParameter();
        if (r) request_ = *r;
        HostTrace::Event("TestOverlay::Initialize", "alpha", request_.sceneId, request_.arg[0], request_.arg[1],
                         request_.arg[2], g_alphaFirst.Name(), GetResourceManager()->GetSize(HashName("greeting.txt")));
    }
    void Finalize() override { HostTrace::Event("TestOverlay::Finalize", "alpha", frames_); }
    void Update() override {
        if (frames_ == 0) OpenResources();
        ++frames_;
        HostTrace::Event("TestOverlay::Update", "alpha", frames_);
        if (frames_ < request_.arg[0]) return;
        if (request_.arg[1] != 0) {
            SceneRequest back = {9000, {1, 0, 0}};
            SceneRequest next = {9001, {request_.arg[1], request_.arg[2], 0}};
            GetSceneManager()->AppendScene(&back);
            GetSceneManager()->PushScene(&next);
        }
        GetSceneManager()->EndScene(3);
    }
    void BackgroundUpdate() override { HostTrace::Event("TestOverlay::BackgroundUpdate", "alpha"); }

private:
    static void OpenResources() {
        ResourceManager* resources = GetResourceManager();
        PackReader nested(resources->GetDataByName("nested.pack"), resources->GetSizeByName("nested.pack"));
        const void* packed = resources->GetDataByName("packed.txt");
        if (packed) ResourceUnpackTemp(packed, resources->GetSizeByName("packed.txt"));
        ResourceFreeTemp();
    }

    SceneRequest request_ = {-1, {0, 0, 0}};
    int frames_ = 0;
};

OVERLAY_SCENE_CONSTRUCTOR(SceneTestAlpha)
