/*
 * Puts the normal session's dossier behind the town's interface by passing the overridden calls to
 * one CCityDossier member, which holds the state; LoadNetwork is left with the base class's empty
 * body.
 */
#include "scene/city/CDossierCommon.h"

#include <boost/shared_ptr.hpp>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
CDossierCommon::CDossierCommon() {}
CDossierCommon::~CDossierCommon() {}

void CDossierCommon::Load(const void* layoutPack, const void* data, LayoutTexturesPtr textures) {
    panel.Load(layoutPack, data, textures, 0);
}
void CDossierCommon::Release() { panel.Release(); }
void CDossierCommon::Update(float dt) { panel.Update(dt); }
void CDossierCommon::Draw3D() { panel.Draw3D(); }
void CDossierCommon::Draw2D() { panel.Draw2D(); }
void CDossierCommon::StartEncounter(const float* cameraData, bool network) {
    panel.StartEncounter(cameraData, network ? 1 : 0);
}
void CDossierCommon::Finish() { panel.Finish(); }
bool CDossierCommon::IsFinished() { return panel.IsFinished(); }
bool CDossierCommon::IsReady() { return panel.IsReady(); }
// Busy is one bit of the panel's state word, read directly rather than through a panel method.
bool CDossierCommon::IsBusy() { return (panel.state & DossierPanel::kBusyBit) != 0; }
}  // namespace city
