/*
 * Moves a companion that walks or runs after the character it follows. In Update a frozen state or
 * a move script takes over the frame; otherwise FollowPlayer sets speed and heading from the
 * distance, the handler of the current state runs, and the motion advances last. Move turns speed
 * and heading into a sub-state, a facing and a step. speed is the wish, while currentSpeed
 * remembers the pace last carried out. Types B and C differ in how they pick motions and in the
 * special state.
 */
#include "scene/city/ai/CompanionAi.h"

#include <cmath>

#include "host/CityState.h"
#include "host/GameData.h"
#include "host/Motion.h"
#include "scene/city/CityHelpers.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/world/BgCollision.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CityAngles.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace city {
namespace {
constexpr int kDirections = 20;

BgMapManager* MapManager() {
    CityState* cs = CityState::Current();
    return cs ? cs->bgMap : nullptr;
}
BgCollision* Collision() {
    BgMapManager* m = MapManager();
    return m ? m->collision : nullptr;
}
// The heading here runs along (cos h, -sin h); the collision's line bearing
// is 0 along +z and a quarter turn along +x, so the line looks where the
// companion heads only turned by that quarter.
float LineBearing(float headingRadians) { return headingRadians + 1.5707964f; }

bool ScriptRunning() {
    CityState* cs = CityState::Current();
    return cs && cs->sequenceManager && !cs->sequenceManager->IsIdle();
}
}  // namespace

// State 9 is one that ChangeState does not accept, so the first change to kStand in SetCharacter
// is not dropped as a repeat.
CompanionAiBase::CompanionAiBase()
    : subState(kSubStand),
      stateTime(0.0f),
      idleTime(0.0f),
      speed(0.0f),
      currentSpeed(0.0f),
      heading(0.0f),
      facing(0.0f),
      motion(nullptr),
      state(9),
      followed(nullptr),
      followEnabled(1),
      followDistance(kNear),
      followActive(0),
      pathPlanned(0) {}

void CompanionAiBase::SetCharacter(CharacterBase* c) {
    character = c;
    motion = c ? &c->motion : nullptr;
    // The facing starts as the character stands: left at 0, the first move
    // would set the yaw from it and snap the companion round at once.
    if (c) facing = AngleNormalize360(c->Yaw() - 90.0f);
    ChangeState(kStand);
    speed = 0.0f;
    stateTime = 0.0f;
}

void CompanionAiBase::Notify() {
    ChangeState(kStand);
    // ChangeState does not touch subState on the way to kStand, so it is reset here.
    subState = kSubStand;
    followEnabled = 1;
}

void CompanionAiBase::SetNavigationGraph() {
    CityState* cs = CityState::Current();
    PathFinder::SetGraph(&pathFinder, cs ? cs->routeGraph : nullptr);
}

void CompanionAiBase::Update(float dt) {
    if (!character) return;
    if (state == kFrozen) {
        character->motion.Update(dt);
        UpdateScriptFade(dt);
        return;
    }
    // A move script owns the frame: following and the state handlers are skipped and cannot
    // overwrite what it sets.
    if (UpdateMoveScript(dt)) {
        character->motion.Update(dt);
        return;
    }
    // Comes before the state handler, so a speed set here takes a standing companion into kMove in
    // the same frame.
    if (followEnabled && followActive) FollowPlayer(dt);
    switch (state) {
        case kStand:
            UpdateStand(dt);
            break;
        case kMove:
            UpdateMove(dt);
            break;
        case kHeld:
            UpdateHeld(dt);
            break;
        case kHeldSecond:
            UpdateHeldSecond(dt);
            break;
        case kSpecial:
            UpdateSpecial(dt);
            break;
        case kMoveHeld:
            UpdateMoveHeld(dt);
            UpdateMove(dt);
            break;
        default:
            break;
    }
    character->motion.Update(dt);
    UpdateScriptFade(dt);
}

// Sets the companion down near the followed character. followed must not be null; FollowPlayer
// checks that before the call.
void CompanionAiBase::CatchUp() {
    BgCollision* col = Collision();
    const Vector3 centre = followed->Position();
    float free[kDirections];
    if (col) {
        col->GetFreeDistances(&centre, free, kDirections, kFar);
    } else {
        for (float& f : free) f = kFar;
    }
    // Yaw plus 90 is opposite to the facing as Move relates the two, so the preferred side is
    // behind the followed character. Directions are 18 degrees apart: yaw 30 gives 120 * 20 / 360
    // = 6.67, so index 6.
    const int preferred =
        (int(std::floor(AngleNormalize360(followed->Yaw() + 90.0f) * kDirections / 360.0f)) + kDirections) %
        kDirections;
    int dir = -1;
    float reach = 0.0f;
    if (free[preferred] > 10.0f) {
        // Stops 5 units short of the obstacle: 30 units free give a reach of 25.
        reach = free[preferred] - 5.0f;
        dir = preferred;
    } else {
        reach = kFar;
        // Each pass lowers the required clearance by 5 and tries directions outward from the
        // preferred one, so more room wins first and nearness to the preferred side breaks ties. A
        // direction found at 30 is used at 25.
        while (reach > 15.0f && dir < 0) {
            reach -= 5.0f;
            for (int k = 0; k < kDirections && dir < 0; ++k) {
                // 0, +1, -1, +2, -2, ...
                const int offset = (k + 1) / 2 * (k % 2 ? 1 : -1);
                // The second modulo is needed because % keeps a negative sign: preferred 0 with
                // offset -1 must give 19.
                const int i = ((preferred + offset) % kDirections + kDirections) % kDirections;
                if (free[i] > reach) dir = i;
            }
            if (dir >= 0) reach -= 5.0f;
        }
        if (dir < 0) {
            reach = 5.0f;
            dir = preferred;
        }
    }
    const float a = float(dir) * 18.0f / kDegrees;
    Vector3 p{centre.x + reach * std::cos(a), centre.y, centre.z - reach * std::sin(a)};
    if (col) col->SnapToGround(&p, 7.0f);
    character->Position() = p;
    // The old path began at the position just left, so it must be planned again.
    pathPlanned = 0;
}

void CompanionAiBase::FollowPlayer(float dt) {
    if (!followed || ::CityState::GetPlace(CityStatePtr) != 0 || ScriptRunning()) {
        ChangeState(kStand);
        return;
    }
    const Vector3 from = character->Position();
    float dx = followed->Position().x - from.x, dz = followed->Position().z - from.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    BgMapManager* map = MapManager();
    if (dist > kCatchUp && map && map->reloaded) CatchUp();
    BgCollision* col = Collision();
    // Read again because CatchUp may have moved the companion; dx, dz and dist keep their earlier
    // values.
    const Vector3 at = character->Position();
    if (dist < followDistance) {
        pathPlanned = 0;
        speed = 0.0f;
    } else if (dist < kFar) {
        // dz is negated because headings run along (cos h, -sin h): a target at dx 0, dz -10 lies
        // at 90 degrees.
        const float h = std::atan2(-dz, dx);
        const float free = col ? col->CastLine(&at, kFar, LineBearing(h)) : kFar;
        pathPlanned = 0;
        // Slows a run by 5 per second, down to walking pace while the way is open. With 30 units
        // or less free the old heading stays and the speed may sink to 0.
        speed -= 5.0f * dt;
        if (free > 30.0f) {
            speed = std::fmax(speed, kWalkSpeed);
            heading = h * kDegrees;
        } else {
            speed = std::fmax(speed, 0.0f);
        }
    } else {
        // The nearer ranges clear pathPlanned, so a companion that falls behind again plans
        // afresh.
        if (!pathPlanned || PathFinder::NeedsReplan(&pathFinder, 5.0f, followed->Position())) {
            PathFinder::Plan(&pathFinder, at, followed->Position());
            pathPlanned = 1;
        }
        heading = PathFinder::NextHeading(&pathFinder, at, followed->Position(), 10.0f);
        speed = kRunSpeed;
        // dist is at least kFar in this branch, so the divisions below cannot meet a zero.
        if (col && col->CastLine(&at, kFar, LineBearing(heading / kDegrees)) < 20.0f) {
            // Blocked ahead: plan from the point 50 units away from the player.
            const Vector3 away{at.x - kFar * dx / dist, at.y, at.z - kFar * dz / dist};
            PathFinder::Plan(&pathFinder, away, followed->Position());
            heading = PathFinder::NextHeading(&pathFinder, at, followed->Position(), 10.0f);
        }
    }
}

void CompanionAiBase::Move(float dt) {
    int s = subState;
    // Without a wish to move the companion coasts: speed follows currentSpeed down by 1.7 per
    // second while idleTime grows, and past 0.2 s the last line changes to kStand. A turn also has
    // speed 0 but must not count as idle.
    if (speed == 0.0f && s != kSubTurn) {
        currentSpeed -= 1.7f * dt;
        idleTime += dt;
        speed = std::fmax(currentSpeed, 0.0f);
    } else {
        idleTime = 0.0f;
    }
    stateTime += dt;
    // stateTime restarts on entering a state and when a run begins, so a new speed from
    // FollowPlayer takes hold half a second later.
    if (stateTime < 0.5f) speed = currentSpeed;
    float step = speed;
    character->motion.speed = 1.0f;
    if (s == kSubStand || s == kSubTurn) {
        const float diff = std::fabs(AngleNormalize180(facing - heading));
        // A turn starts above 80 degrees but ends below 1, so once begun it does not stop halfway.
        if (diff > 80.0f || s == kSubTurn) {
            if (diff < 1.0f) {
                // Both PlaySub versions below use the walk motion for a turn, so walking goes on
                // without another call.
                s = kSubWalk;
            } else {
                // Turn on the spot before setting off.
                if (s != kSubTurn) PlaySub(kSubTurn);
                s = kSubTurn;
                step = kWalkSpeed;
                speed = currentSpeed = 0.0f;
                facing = AngleApproach(facing, heading, dt, 30.0f);
            }
        }
    }
    if (speed > kWalkSpeed) {
        if (s == kSubStand || s == kSubWalk) {
            // A run that starts holds its speed for the first half second.
            if (PlaySub(kSubRun)) stateTime = 0.0f;
            s = kSubRun;
        }
        if (s == kSubRun) {
            // Playback scales with the pace: a speed of 1.7 plays at the normal rate, 2.04 at 1.2
            // times.
            character->motion.speed = speed / 1.7f;
            currentSpeed = speed;
            facing = AngleApproach(facing, heading, dt, 30.0f);
        }
    } else if (speed > 0.0f) {
        if (s == kSubStand || s == kSubRun) {
            PlaySub(kSubWalk);
            s = kSubWalk;
        }
        if (s == kSubWalk) {
            character->motion.speed = speed / kWalkSpeed;
            currentSpeed = speed;
            facing = AngleApproach(facing, heading, dt, 30.0f);
        }
    }
    subState = s;
    // Yaw is a quarter turn ahead of facing: 300 gives 390, stored as 30. SetCharacter applies the
    // reverse.
    character->rotate.angles.y = AngleNormalize360(facing + 90.0f);
    float sx = 0.0f, sz = 0.0f;
    // Speeds are in units per 1/30 s: a step of 1.7 covers 1.7 units at dt = 1/30 and 51 units in
    // a second.
    character->rotate.GetDirection(&sx, &sz, step * 30.0f * dt, 270.0f);
    character->Position().x += sx;
    character->Position().z += sz;
    character->lastStep[0] = sx;
    character->lastStep[1] = sz;
    if (idleTime > 0.2f) ChangeState(kStand);
}

// Asking for the current state again neither restarts its motion nor resets stateTime. Without a
// character just the state and its time change.
void CompanionAiBase::ChangeState(int s) {
    if (s == state || s >= 8) return;
    state = s;
    stateTime = 0.0f;
    if (!character) return;
    switch (s) {
        case kStand:
            PlayStand(0);
            // UpdateStand goes to kMove on a positive speed, so a leftover one would end the stand
            // at once.
            speed = 0.0f;
            break;
        case kMove:
            // Move picks its first motion from kSubStand, and it holds currentSpeed for the first
            // half second, so both are prepared here.
            subState = kSubStand;
            currentSpeed = speed;
            character->motion.loop = 1;
            break;
        case kHeld:
            PlayStand(0);
            break;
        case kHeldSecond:
            PlayStand(1);
            break;
        case kMoveHeld:
            character->motion.loop = 1;
            break;
        default:
            break;
    }
}

void CompanionAiBase::UpdateHeld(float) { character->motion.speed = 1.0f; }
void CompanionAiBase::UpdateHeldSecond(float) { character->motion.speed = 1.0f; }

// Type B.

void CompanionAiTypeBBase::PlayStand(int which) {
    character->ChangeMotion(which ? kStand2Key : kStandKey, true);
    character->motion.loop = 1;
}

void CompanionAiTypeBBase::UpdateStand(float) {
    character->motion.speed = 1.0f;
    character->ChangeMotion(kStandKey, true);
    if (speed > 0.0f) ChangeState(kMove);
}
void CompanionAiTypeBBase::UpdateSpecial(float) { character->motion.speed = 1.0f; }

bool CompanionAiTypeBBase::PlaySub(int sub) {
    // A turn shares the walk motion. The result tells Move whether a run has really begun, which
    // restarts the half-second hold.
    const bool started = character->ChangeMotion(sub == kSubRun ? kRunKey : kWalkKey, true);
    character->motion.loop = 1;
    return started;
}

// Type C: state 6 plays out a special motion with following off.

void CompanionAiTypeCBase::ChangeState(int s) {
    // The base can ignore the request, so the state is compared before and after to act just on a
    // real entry into kSpecial.
    const int before = state;
    CompanionAiBase::ChangeState(s);
    if (state == kSpecial && before != kSpecial && character) {
        // Without looping the motion can end, which UpdateSpecial waits for. With following off,
        // FollowPlayer cannot put the companion back to kStand in the meantime.
        character->motion.loop = 0;
        followEnabled = 0;
    }
}

void CompanionAiTypeCBase::PlayStand(int which) {
    character->PlayMotionIndex(which);
    character->motion.loop = 1;
}

void CompanionAiTypeCBase::UpdateStand(float) {
    character->motion.speed = 1.0f;
    if (speed > 0.0f) ChangeState(kMove);
}
void CompanionAiTypeCBase::UpdateSpecial(float) {
    character->motion.speed = 1.0f;
    if (character->motion.ended) {
        followEnabled = 1;
        ChangeState(kStand);
    }
}

bool CompanionAiTypeCBase::PlaySub(int sub) {
    // Index 2 is the walk, used for turning too, and 3 the run; PlayStand passes 0 or 1 for the
    // two stands.
    const bool started = character->PlayMotionIndex(sub == kSubRun ? 3 : 2);
    character->motion.loop = 1;
    return started;
}
}  // namespace city
