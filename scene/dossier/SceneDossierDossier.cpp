/*
 * Runs a camera sway that follows the dossier figure. The model's start and stop overrides both
 * reach one shared sway through GetInstance; starting hands it the figure and the tuning
 * constants, and Update then lets the rig follow that figure's position.
 */
#include "scene/dossier/SceneDossierDossier.h"

#include <cstdint>

#include "scene/common/CameraSway.h"
#include "host/OverlayModule.h"
#include "scene/common/StaticInit.h"
#include "scene/common/SceneMemory.h"

namespace {
// Holds the sway made on first use; hostcore destroys the holder, and with
// it the sway, when it unloads the overlay.
struct SwayHolder {
    ~SwayHolder() { SceneDelete(sway); }
    DossierCameraSway* sway = nullptr;
};
}  // namespace

OVERLAY_GLOBAL_OBJECT(SwayHolder, g_swayHolder)
namespace {
void ConstructSwayHolder() { OVERLAY_GLOBAL_CONSTRUCT(g_swayHolder); }
}  // namespace
OVERLAY_STATIC_INIT_PLAIN_EX(ConstructSwayHolder)

namespace {
constexpr int kSwayMode = 16;
constexpr float kSwayValue = 1.0f;
constexpr float kSwayLimit = 0.2617994f;
constexpr float kSwayRate = 0.3f;
}  // namespace

DossierCameraSway* DossierCameraSway::GetInstance() {
    // While the pointer is null each call tries the allocation again, so callers test the result.
    if (!g_swayHolder.sway) g_swayHolder.sway = SceneNew<DossierCameraSway>();
    return g_swayHolder.sway;
}

void DossierCameraSway::Start(int modeParameter, float value, float firstLimit, float secondLimit, float rateValue) {
    CameraSwayStart(rig, modeParameter, value, firstLimit, secondLimit);
    rate = rateValue;
}

void DossierCameraSway::Stop() { CameraSwayStop(rig); }

void DossierCameraSway::Update(float t) {
    // Without a target, which StartCameraSway sets, or without an enabled rig, the call does
    // nothing.
    if (rig && target && rig->IsEnabled()) rig->Follow(&target->position, t, rate);
}

void SceneDossierDossier::StartCameraSway() {
    DossierCameraSway* sway = DossierCameraSway::GetInstance();
    if (!sway) return;
    sway->target = figure;
    // The figure's own angle serves as the first limit, or 0 without a figure.
    sway->Start(kSwayMode, kSwayValue, figure ? figure->angle : 0.0f, kSwayLimit, kSwayRate);
}

void SceneDossierDossier::StopCameraSway() {
    if (DossierCameraSway* sway = DossierCameraSway::GetInstance()) sway->Stop();
}
