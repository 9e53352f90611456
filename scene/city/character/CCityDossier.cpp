#include "scene/city/character/CCityDossier.h"

#include "scene/city/CityState.h"
#include "scene/city/ui/CCityPostEffect.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
// The town's root as it stands, never built here: the window lives in that
// root and may call a hook while the root is being destroyed, when building
// a new one would leave a second town state behind the ended scene.
CCityPostEffect* PostEffect() {
    CityState* cs = CityState::Current();
    return cs ? cs->postEffect : nullptr;
}
}  // namespace

void CCityDossier::StartCapture() {
    if (CCityPostEffect* e = PostEffect()) e->StartWithCapture(2, 1, 1.0f, 0.0f);
}

void CCityDossier::ToggleCapture() {
    if (CCityPostEffect* e = PostEffect()) e->ToggleCapture();
}

void CCityDossier::StartBlend() {
    if (CCityPostEffect* e = PostEffect()) e->Blend(7, 5, 1.0f, 0.0f);
}

void CCityDossier::ClearEffect() {
    if (CCityPostEffect* e = PostEffect()) e->Clear();
}

void CCityDossier::StartSway(const float* cameraData) {
    CCityPostEffect* e = PostEffect();
    if (e && cameraData) e->StartCameraSway(16, 1.0f, cameraData[37], 0.2617994f, 0.3f);
}

void CCityDossier::StopSway() {
    if (CCityPostEffect* e = PostEffect()) e->StopCameraSway();
}
}  // namespace city
