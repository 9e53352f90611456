/*
 * On entry, points the operation guide at the burger's own layout, held in a slot that
 * BurgerResource::Load fills, once the base state has entered.
 */
#include "scene/arbeit/burger/BurgerState.h"

#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kGuideSlot = 11;
}  // namespace

BurgerState::BurgerState(BurgerResource* r) : ArbeitState(r), res(r) {}
BurgerState::~BurgerState() {}

void BurgerState::Enter() {
    ArbeitState::Enter();
    if (res) guide.SetLayout(res->cse[kGuideSlot].cse, 0);
}

void BurgerState::Leave() { ArbeitState::Leave(); }
