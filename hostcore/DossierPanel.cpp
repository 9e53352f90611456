#include "host/DossierPanel.h"

#include "host/SceneManager.h"
#include "host/Trace.h"

DossierPanel::DossierPanel() : state(0), remaining_(0.0f), finished_(false), loaded_(false) {
    HostTrace::ObjectCreated(this);
}

DossierPanel::~DossierPanel() { HostTrace::ObjectReleased(this); }

void DossierPanel::Load(const void* layoutPack, const void* data, LayoutTexturesPtr textures, int flags) {
    HOST_CALL(layoutPack, data, static_cast<const void*>(textures.get()), flags);
    loaded_ = layoutPack != nullptr;
}

void DossierPanel::Release() {
    HOST_CALL();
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
}

void DossierPanel::Finish() {
    HOST_CALL();
    state &= uint8_t(~kBusyBit);
    finished_ = true;
}

bool DossierPanel::IsFinished() { return HOST_RETURN(finished_); }

bool DossierPanel::IsReady() { return HOST_RETURN(loaded_); }
