/*
 * Turns a fighter to face its opponent on request. An action sets bits in the request word, and
 * Update turns them into a target yaw and a step limit, passes both to TurnTowards, then clears
 * the word, so a gradual turn has to be asked for again each frame.
 */
#include "scene/battle/fighter/FighterTurnRequest.h"

#include <cmath>

#include "scene/battle/BattleMath.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kDownActionId = 33;
}  // namespace

bool FighterTurnRequest::TurnTowards(float yaw, float maxStep) {
    if (!fighter || !fighter->facing) return false;
    FighterFacing* facing = fighter->facing;
    const float d = AngleDiff(AngleWrap(yaw), facing->angles.y);
    // Within reach the yaw is set outright, so a turn ends exactly on target: with maxStep 10, a
    // gap of 8 snaps and a gap of 25 leaves 15.
    if (std::fabs(d) <= maxStep) {
        facing->angles.y = AngleWrap(yaw);
        return true;
    }
    facing->Turn(d < 0.0f ? -maxStep : maxStep);
    return false;
}

void FighterTurnRequest::Update(float frameStep) {
    if (!(request & (kTurnAtOnce | kTurnGradual)) || !fighter) return;
    Fighter* opponent = fighter->opponent;
    if (!opponent || !opponent->IsAlive() || (opponent->flags & kFighterWithdrawn) || !fighter->body ||
        !opponent->body) {
        request = 0;
        return;
    }
    const FighterBody* own = fighter->body;
    const FighterBody* other = opponent->body;
    float target;
    float maxStep;
    if (request & kTurnAtOnce) {
        const Vector3* to =
            opponent->GetActionId() == kDownActionId ? &other->position : &other->points[FighterBody::kChestPoint];
        target = AngleToXZ(&own->points[FighterBody::kChestPoint], to);
        maxStep = 180.0f;
    } else {
        target = AngleToXZ(&own->centre, (request & kTurnToPosition) ? &other->position : &other->centre);
        // At a frameStep of 1 this is 15 degrees when fast and 10 otherwise.
        maxStep = (request & kTurnFast) ? 180.0f / 12.0f : 180.0f / 18.0f;
    }
    TurnTowards(target, maxStep * frameStep);
    request = 0;
}
