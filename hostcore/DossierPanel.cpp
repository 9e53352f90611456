#include "host/DossierPanel.h"

#include <boost/shared_ptr.hpp>

#include "host/SceneManager.h"
#include "host/Trace.h"

DossierPanel::DossierPanel() : figure(&figure_), state(0), remaining_(0.0f), finished_(false), loaded_(false) {
    HostTrace::ObjectCreated(this);
}

DossierPanel::~DossierPanel() { HostTrace::ObjectReleased(this); }

void DossierPanel::Load(const void* layoutPack, const void* data, LayoutTexturesPtr textures, int flags) {
    HOST_CALL(layoutPack, data, static_cast<const void*>(textures.get()), flags);
    loaded_ = layoutPack != nullptr;
}

// A presentation cut short ends its camera sway too: the owner's sway
// follows the figure, which goes with the panel.
void DossierPanel::Release() {
    HOST_CALL();
    if (state & kBusyBit) StopCameraSway();
    ClearEffect();
    StopSway();
    cameraData_ = nullptr;
    loaded_ = false;
    state = 0;
}

// The presentation is only its time: no enemy is shown. When it ends the town
// is ended for whatever scene is pending; the request is not checked to be
// the battle's.
void DossierPanel::Update(float dt) {
    if (!(state & kBusyBit)) return;
    remaining_ -= dt;
    if (remaining_ > 0.0f) return;
    HOST_CALL();
    Finish();
    SceneManager* scenes = GetSceneManager();
    if (scenes->GetPendingScene() && !scenes->IsChanging()) scenes->EndScene(3);
}

// The stand-in's panel has no layout or camera work to show: it draws nothing,
// in either pass, while its presentation time runs.
void DossierPanel::Draw3D() {}
void DossierPanel::Draw2D() {}

void DossierPanel::StartEncounter(const float* cameraData, uint8_t network) {
    HOST_CALL(static_cast<const void*>(cameraData), network);
    state |= kBusyBit;
    remaining_ = kPresentSeconds;
    finished_ = false;
    cameraData_ = cameraData;
    StartCapture();
    StartBlend();
}

void DossierPanel::Finish() {
    HOST_CALL();
    const bool presenting = (state & kBusyBit) != 0;
    state &= uint8_t(~kBusyBit);
    finished_ = true;
    if (!presenting) return;
    StopCameraSway();
    ToggleCapture();
    StartSway(cameraData_);
}

void DossierPanel::Setup(const void* layoutPack, const void* dossierPack, LayoutTexturesPtr textures, int boss) {
    HOST_CALL(layoutPack, dossierPack, static_cast<const void*>(textures.get()), boss);
    loaded_ = layoutPack != nullptr && dossierPack != nullptr;
    if (textures) textures->Request(kFigureTexture);
}

void DossierPanel::Start(Camera* camera, int network) {
    HOST_CALL(static_cast<const void*>(camera), network);
    state |= kBusyBit;
    remaining_ = kPresentSeconds;
    finished_ = false;
    StartCameraSway();
}

bool DossierPanel::IsFinished() { return HOST_RETURN(finished_); }

bool DossierPanel::IsReady() { return HOST_RETURN(loaded_); }
