#include "scene/city/character/CDossierNet.h"

#include "host/Adhoc.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

CDossierNet::CDossierNet() : state(0), layout(nullptr) {}

void CDossierNet::LoadNetwork(const void* data, uint32_t, LayoutTexturesPtr) { layout = data; }

void CDossierNet::Release() {
    layout = nullptr;
    state = 0;
}

void CDossierNet::Update(float) {}

void CDossierNet::StartEncounter(const float*, bool) {}

void CDossierNet::Finish() { state = 7; }

bool CDossierNet::IsReady() { return GetNetGameState()->NetworkMode() == 0; }
