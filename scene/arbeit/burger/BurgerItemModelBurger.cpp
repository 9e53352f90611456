/*
 * Slides one ingredient down its lane, grades a catch and plays the outcome. Start takes a free
 * item to moving; Update then turns the time left into progress, which sets the position, the ring
 * colour, the grade and the miss check. Finish stops the slide for a one-shot effect. The item is
 * free again when that effect ends or the slide runs out. The manager in the shared resource
 * decides whether the kind is still wanted, and so whether its cues show.
 */
#include "scene/arbeit/burger/BurgerItemModelBurger.h"

#include <algorithm>
#include <cstdio>

#include "host/Graphics.h"
#include "host/NameHash.h"
#include "host/Random.h"
#include "host/Trace.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr float kTilt = 0.17453294f;  // 10 degrees
const ColorArgb kOrange = {0xFFF55500u};
const ColorArgb kBurgerItemModelBurgerWhite = {0xFFFFFFFFu};
constexpr int kMissCue = 173;

bool InWindow(float p) { return p >= BurgerItemModelBurger::kWindowStart && p <= BurgerItemModelBurger::kWindowEnd; }
}  // namespace

BurgerItemModelBurger::BurgerItemModelBurger()
    : resource(nullptr), lane(0), phase(kFree), kind(0), missed(false), duration(1.0f), remaining(0.0f) {}

BurgerItemModelBurger::~BurgerItemModelBurger() {}

void BurgerItemModelBurger::Init(BurgerResource* res) {
    resource = res;
    if (!res) return;
    res->effectFactory.Create(HashName("ear004_02_a"), false, &ring);
    const Vector3 tilt = {kTilt, 0.0f, 0.0f};
    ring.SetRotation(&tilt);
    ring.SetInitialColor(kBurgerItemModelBurgerWhite);
}

void BurgerItemModelBurger::SetLane(int l) {
    lane = l;
    UpdatePosition();
}

// A zero duration counts as arrived and avoids a division by zero. With 2.0 s in all and 0.5 s
// left, progress is 0.75.
float BurgerItemModelBurger::GetProgress() const { return duration > 0.0f ? 1.0f - remaining / duration : 1.0f; }

void BurgerItemModelBurger::Start(int k) {
    // A busy item ignores the call. Set duration beforehand, since it is copied into remaining
    // here.
    if (phase != kFree) return;
    phase = kMoving;
    remaining = duration;
    kind = k;
    char name[24];  // room for any kind's number
    std::snprintf(name, sizeof name, "iar004_%02d", k + 1);
    if (resource) resource->itemFactory.Create(int(HashName(name)), &model);
    // Whole degrees from 0 to 45, less 22.5: a raw 50 leaves 4, so the yaw is -18.5 degrees.
    const float yaw = float(GetRandom()->Raw() % 46u) * 0.017453292f - 0.3926991f;
    const Vector3 angles = {kTilt, yaw, 0.0f};
    model.SetRotation(&angles);
    result.Release();
}

void BurgerItemModelBurger::SetResultEffect(const char* name, bool once) {
    if (resource) resource->effectFactory.Create(HashName(name), once, &result);
    Vector3 at;
    model.GetPosition(&at);
    result.SetPosition(&at);
}

void BurgerItemModelBurger::Finish(int outcome) {
    // Outside kMoving, Update no longer advances the slide and GetGrade returns 0, so one item
    // can't be graded twice.
    phase = kFinishing;
    char name[16];
    if (outcome == 2)
        std::snprintf(name, sizeof name, "ear004_11_a");
    else
        std::snprintf(name, sizeof name, "ear004_%02d_a", outcome);
    SetResultEffect(name, true);
}

int BurgerItemModelBurger::GetGrade() const {
    if (phase != kMoving) return 0;
    const float p = GetProgress();
    // The ranges nest, so the narrowest is tested first: 0.71 gives 3, 0.60 gives 2 and 0.55 gives
    // 1.
    if (p >= 0.70f && p <= 0.72f) return 3;
    if (p >= 0.58f && p <= 0.80f) return 2;
    if (InWindow(p)) return 1;
    return 0;
}

void BurgerItemModelBurger::Update(float dt) {
    // The flag lasts from one Update to the next, so it must be read in between.
    missed = false;
    model.Update(dt);
    result.Update(dt);
    ring.Update(dt);
    if (phase == kFinishing) {
        if (!result.IsPlaying()) phase = kFree;
        return;
    }
    if (phase != kMoving) return;
    // Progress before and after the step shows the frame in which the window is entered or left.
    const float p0 = GetProgress();
    remaining = std::max(remaining - dt, 0.0f);
    const float p = GetProgress();
    ring.SetColor(p >= 0.58f && p <= 0.80f ? kOrange : kBurgerItemModelBurgerWhite);
    if (InWindow(p) && !InWindow(p0)) {
        SetResultEffect("ear004_06_a", false);
        // A wanted ingredient lights up as it comes within the cook's reach:
        // the moment a player steps to its lane.
        if (resource && resource->manager.IsWanted(kind)) HostTrace::Event("Burger::InReach", lane);
    } else if (!InWindow(p) && InWindow(p0)) {
        result.Release();
        if (resource && resource->manager.IsWanted(kind)) {
            missed = true;
            resource->audio.PlaySe(kMissCue, -1, 0.0f);
            SetResultEffect("ear004_03_a", true);
        }
    }
    if (remaining <= 0.0f) phase = kFree;
    UpdatePosition();
}

void BurgerItemModelBurger::UpdatePosition() {
    // Lane 2 at progress 0.5 gives along 7.5, so x is 0.7, y about 11.5 and z about -7.95.
    const float along = 15.0f * GetProgress();
    const Vector3 at = {float(lane) * 2.1f - 3.5f, 13.0f - 0.200166f * along, -15.3f + 0.979762f * along};
    model.SetPosition(&at);
}

void BurgerItemModelBurger::Draw() {
    if (phase == kFree) return;
    Vector3 at;
    model.GetPosition(&at);
    if (phase == kFinishing) {
        result.SetPosition(&at);
        result.Draw();
        return;
    }
    Graphics::SetFlag(0);
    model.Draw();
    Graphics::SetFlag(1);
    // Asked each frame, so the ring and effect vanish as soon as the order needs no more of this
    // kind.
    if (!resource || !resource->manager.IsWanted(kind)) return;
    result.SetPosition(&at);
    result.Draw();
    ring.SetPosition(&at);
    ring.Draw();
}

void BurgerItemModelBurger::Release() {
    model.Release();
    result.Release();
    ring.Release();
}
