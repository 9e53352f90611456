/*
 * Enters and leaves through the shared state code and gives the guide layout slot 14, which
 * GelatoResource::Load must have loaded before.
 */
#include "scene/arbeit/gelato/GelatoState.h"

#include "scene/arbeit/gelato/GelatoResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kGelatoStateGuideSlot = 14;
}  // namespace

GelatoState::GelatoState(GelatoResource* r) : ArbeitState(r), res(r) {}
GelatoState::~GelatoState() {}

void GelatoState::Enter() {
    ArbeitState::Enter();
    if (res) guide.SetLayout(res->cse[kGelatoStateGuideSlot].cse, 0);
}

void GelatoState::Leave() { ArbeitState::Leave(); }
