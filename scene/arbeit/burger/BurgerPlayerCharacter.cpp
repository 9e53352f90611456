/*
 * Turns a requested lane into sideways movement of one figure and picks the motion that figure
 * plays. The figure's x position is the record of where the player stands: lane positions are
 * worked out from it and written back to it, with no second copy to keep in step. SetTargetLane
 * only stores a goal; Update compares it with the position each frame, slides, then advances the
 * figure. Create has to come first, since it supplies the resource that motions and lighting come
 * from.
 */
#include "scene/arbeit/burger/BurgerPlayerCharacter.h"

#include <algorithm>

#include "host/Graphics.h"
#include "host/NameHash.h"
#include "scene/arbeit/burger/BurgerResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
const char* const kServeMotion = "MA_Y2401";
const char* const kCatchMotion = "MA_Y2402";
const char* const kCheerMotion = "MA_Y2403";
constexpr float kBlend = 0.3f;

// Lane 0 lies at x = -3.5, lane 2 at 0.7 and lane 4 at 4.9. GetLanePosition is the inverse, so the
// two constants must change in both places.
float LaneX(float lane) { return lane * 2.1f - 3.5f; }
}  // namespace

BurgerPlayerCharacter::BurgerPlayerCharacter()
    : motionState(kStanding), resource(nullptr), targetLane(2), serving(true) {}

BurgerPlayerCharacter::~BurgerPlayerCharacter() {}

MotionRef BurgerPlayerCharacter::FindMotion(const char* name) {
    MotionRef motion;
    MotionLibrary::Find(resource ? resource->GetMotionLibrary() : nullptr, &motion, HashName(name));
    return motion;
}

// The figure starts at the origin and slides to lane 2 in its first frames.
void BurgerPlayerCharacter::Create(BurgerResource* res) {
    resource = res;
    figure.Create(res, kFigureType);
    figure.SetLoopMotion(FindMotion(kServeMotion), 0.0f);
    StartServing();
}

void BurgerPlayerCharacter::Release() { figure.ReleaseFigure(); }

// Out-of-range requests stop at the nearest end: -1 becomes lane 0 and 7 becomes lane 4.
void BurgerPlayerCharacter::SetTargetLane(int lane) { targetLane = std::min(std::max(lane, 0), 4); }

float BurgerPlayerCharacter::GetLanePosition() {
    Vector3 at;
    figure.GetPosition(&at);
    return (at.x + 3.5f) / 2.1f;
}

void BurgerPlayerCharacter::SetLanePosition(float lane) {
    Vector3 at;
    figure.GetPosition(&at);
    at.x = LaneX(lane);
    figure.SetPosition(&at);
}

int BurgerPlayerCharacter::CompareLane() {
    const float target = float(targetLane), at = GetLanePosition();
    if (target == at) return 0;
    return target < at ? -1 : 1;
}

void BurgerPlayerCharacter::StartServing() {
    serving = true;
    figure.SetLoopMotion(FindMotion(kServeMotion), kBlend);
}

void BurgerPlayerCharacter::PlayCatch() {
    // A catch asked for after EndServing, or while the figure reports a motion playing, is dropped
    // and not queued.
    if (!serving || figure.IsMotionPlaying()) return;
    const MotionRef motion = FindMotion(kCatchMotion);
    figure.PlayMotionUntil(motion, 0.0f, ArbeitMotion::Length(motion));
}

void BurgerPlayerCharacter::EndServing(bool flawless) {
    serving = false;
    // Without a flawless shift the figure keeps the motion it already has.
    if (flawless) figure.SetLoopMotion(FindMotion(kCheerMotion), kBlend);
}

void BurgerPlayerCharacter::Update(float dt) {
    // A new target costs one frame: the standing branch only switches to kSliding, and movement
    // begins with the next Update.
    if (motionState == kSliding) {
        float p = GetLanePosition();
        const float target = float(targetLane);
        switch (CompareLane()) {
            case -1:
                // Clamping to the target prevents overshoot. Sliding from 2.0 to lane 1 with dt =
                // 0.05 steps by 0.4: 1.6, 1.2, then 1.0 and not 0.8.
                p = std::max(p - kSlideSpeed * dt, target);
                break;
            case 1:
                p = std::min(p + kSlideSpeed * dt, target);
                break;
            default:
                motionState = kStanding;
                break;
        }
        SetLanePosition(p);
    } else if (CompareLane() != 0) {
        motionState = kSliding;
    }
    figure.Update(dt);
}

void BurgerPlayerCharacter::Draw() {
    Vector3 at;
    figure.GetPosition(&at);
    if (resource) resource->BeginLight(&at);
    Graphics::SetFlag(0);
    figure.Draw();
    Graphics::SetFlag(1);
    if (resource) resource->EndLight();
}
