/*
 * Moves, turns and draws one card sprite. StartMove derives a velocity from position and target,
 * and MoveStep applies it each update until the target is reached, where it may start a turn.
 * StartFlip and FlipStep run the turn through the x scale. Draw takes a fresh clone from the
 * current set on each call, so nothing of the sprite's state lives in the clone.
 */
#include "scene/casino/common/TrumpObj.h"

#include <cmath>

#include "host/FrameClock.h"
#include "host/NodeClone.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/common/TrumpCseSet.h"

TrumpObj::TrumpObj() {}
TrumpObj::~TrumpObj() {}

void TrumpObj::SetPosition(float x, float y) {
    AbstractTrumpObj::SetPosition(x, y);
    // The target follows the position; otherwise the next update would move the sprite back
    // towards its old target.
    target.x = x;
    target.y = y;
}
void TrumpObj::SetPosition(const float pos[2]) { TrumpObj::SetPosition(pos[0], pos[1]); }
void TrumpObj::SetPosition(const Vector3& pos) {
    AbstractTrumpObj::SetPosition(pos);
    target = pos;
}

// From (0, 0) to (30, 40) at speed 100 the velocity is (75, 100), so both axes arrive together
// after 0.4 seconds. Either division is by the longer distance, which is above zero there. The z
// axis gets no velocity.
float TrumpObj::StartMove(float speed) {
    velocity = Vector3{0.0f, 0.0f, 0.0f};
    const float dx = std::fabs(position.x - target.x);
    const float dy = std::fabs(position.y - target.y);
    if (dx < dy) {
        velocity.y = speed;
        if (dx > 0.0f) velocity.x = dx / dy * speed;
    } else {
        velocity.x = speed;
        if (dy > 0.0f) velocity.y = dy / dx * speed;
    }
    if (target.x < position.x) velocity.x = -velocity.x;
    if (target.y < position.y) velocity.y = -velocity.y;
    return dy;
}

namespace {
bool SamePoint(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

void TrumpObj::MoveStep() {
    if (SamePoint(position, target)) return;
    const float dt = FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f;
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
    position.z += velocity.z * dt;
    // Reaching or passing the target on one axis is enough, because StartMove gives both axes the
    // same travel time.
    bool arrived = (velocity.x > 0.0f && target.x <= position.x) || (velocity.x < 0.0f && target.x >= position.x);
    if (!arrived)
        arrived = (velocity.y > 0.0f && target.y <= position.y) || (velocity.y < 0.0f && target.y >= position.y);
    if (!arrived) return;
    // Snapping removes the overshoot: from 98 towards 100 a step of 5 lands on 103 and is set to
    // 100. It also makes the positions exactly equal, which is what IsMoving and Update test for.
    position = target;
    velocity = Vector3{0.0f, 0.0f, 0.0f};
    if (flipOnArrival) {
        // Cleared first, so the turn happens once and a later move does not repeat it.
        flipOnArrival = false;
        StartFlip(arrivalFlipRate);
    }
}

// Restarts from full width even in the middle of a turn. A rate of zero or below toggles no face.
void TrumpObj::StartFlip(float rate) {
    flipRate = rate;
    scale.x = 1.0f;
    flipStep = 0.0f;
}

// The step grows while closing and shrinks while opening. At rate 0.25 the x scale goes 0.75,
// 0.25, -0.5, where the face toggles, then 0, 0.25, 0.25 and finally 1.
void TrumpObj::FlipStep() {
    if (flipRate > 0.0f) {
        flipStep += flipRate;
        scale.x -= flipStep;
        if (scale.x <= 0.0f) {
            flipRate = -flipRate;
            if (face == 0)
                face = 1;
            else if (face == 1)
                face = 0;
        }
    } else if (flipRate < 0.0f) {
        flipStep += flipRate;
        scale.x += flipStep;
        // The opening steps add back less than the closing ones took, so it is normally the step
        // falling below zero that ends the turn, and the scale is then set to exactly 1.
        if (scale.x >= 1.0f || flipStep < 0.0f) {
            scale.x = 1.0f;
            flipStep = 0.0f;
            flipRate = 0.0f;
        }
    }
}

void TrumpObj::Draw() {
    if (!card || !shown) return;
    TrumpCseSet* set = TrumpCseSet::Current();
    if (!set) return;
    if (size != 0 && size != 1) return;
    // Taken only after the checks above, so empty or hidden sprites use up no clone of the pool.
    const CseNodeRef* clone = set->TakeCardClone(size);
    if (!clone || !*clone) return;
    const float s[2] = {scale.x, scale.y};
    const float p[2] = {position.x, position.y};
    if (face == 0)
        DrawTrumpFace(*clone, card->GetSuit(), card->GetNumber(), s, p, colour);
    else if (face == 1)
        DrawTrumpBack(*clone, s, p, colour);
}
