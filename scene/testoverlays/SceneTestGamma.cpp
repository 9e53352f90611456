// Test scene 9002. Request {9002, frames, 0, 0}: lends hostcore what a scene
// can lend it (a screen filter over the image's own table, a layout texture
// manager over a pack reader in the image, a sound bank, crowd models,
// graphics memory, a window shared with the layout manager) and leaves its
// shadow caster for hostcore to release.
// Runs `frames` frames (at least one) and ends.

#include <boost/shared_ptr.hpp>
#include "host/Graphics.h"
#include "host/Layout.h"
#include "host/NameHash.h"
#include "host/ObjectManager.h"
#include "host/PackReader.h"
#include "host/SceneManager.h"
#include "host/ScreenEffect.h"
#include "host/Sound.h"
#include "host/UiWindow.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/testoverlays/TestOverlay.h"

// The image's own data: the filter table and the pack reader live in it.
static const uint8_t kGammaFilter[16] = {0x47, 0x41, 0x4D, 0x41, 1, 2, 3, 4};
OVERLAY_GLOBAL_OBJECT(PackReader, g_gammaPack)

static void ConstructGlobals() {
    RecordStaticInit("SceneTestGamma");
    OVERLAY_GLOBAL_CONSTRUCT(g_gammaPack);
}
OVERLAY_STATIC_INIT_PLAIN_EX(ConstructGlobals)

class SceneTestGamma : public IScene {
public:
    SceneTestGamma() { HostTrace::Event("TestOverlay::Construct", "gamma"); }
    ~SceneTestGamma() override { HostTrace::Event("TestOverlay::Destroy", "gamma"); }

    void Initialize() override {
        const SceneRequest* r = GetSceneManager()->GetSceneParameter();
        if (r) request_ = *r;
        ScreenFilterLibrary::Register(HashName("gamma_filter"), kGammaFilter);
        textures_ = Layout_CreateTextureManager(&g_gammaPack);
        layout_ = Layout_Create(HashName("gamma.cse"), nullptr, 0);
        GetSoundSystem()->LoadBank("sound/se_gamma.sgd");
        GetObjectManager()->RegisterModelData(kGammaFilter, sizeof kGammaFilter);
        Graphics::Allocate(0x1000, 16);
        GetObjectManager()->CreateShadowCaster(nullptr, nullptr);
        window_.reset(new NullWindow);
        GetLayoutManager()->Register(window_);
        HostTrace::Event("TestOverlay::Initialize", "gamma", request_.sceneId, request_.arg[0]);
    }
    void Finalize() override { HostTrace::Event("TestOverlay::Finalize", "gamma", frames_); }
    void Update() override {
        ++frames_;
        layout_->SetPartVisible(frames_, true);
        if (frames_ >= request_.arg[0]) GetSceneManager()->EndScene(0);
    }

private:
    SceneRequest request_ = {-1, {0, 0, 0}};
    int frames_ = 0;
    LayoutTexturesPtr textures_;
    LayoutPtr layout_;
    boost::shared_ptr<NullWindow> window_;
};

OVERLAY_SCENE_CONSTRUCTOR(SceneTestGamma)
