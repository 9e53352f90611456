/*
 * Plans and carries out the short slide and turn that brings a fighter into place for a paired
 * move. Start picks an anchor point, a direction from it and a final heading by layout type, then
 * divides the way there into equal steps. Step applies one share per call from the stored plan.
 * Both fighters of a pair may plan their own half, and some types then depend on what the other
 * one's Start left in its grapple action.
 */
#include "scene/battle/fighter/FighterPairAlign.h"

#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/crowd/CrowdActions.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
struct PairLayout {
    float distance;
    float frames;
};
const PairLayout kLayouts[FighterPairAlign::kTypeCount] = {
    {7.1f, 10}, {7.1f, 10}, {2.8f, 10},  {2.8f, 10},  {2.8f, 10}, {2.8f, 10},  {7.1f, 10},  {7.0f, 10},
    {9.6f, 10}, {9.6f, 10}, {8.5f, 10},  {8.5f, 10},  {9.6f, 10}, {9.6f, 10},  {12.5f, 20}, {0.0f, 20},
    {7.0f, 20}, {0.0f, 20}, {12.0f, 10}, {12.0f, 10}, {7.1f, 10}, {7.1f, 10},  {6.3f, 20},  {6.3f, 20},
    {9.0f, 10}, {9.0f, 10}, {4.8f, 10},  {3.5f, 10},  {8.0f, 12}, {14.0f, 40}, {3.0f, 12},  {0.0f, 12},
};

Vector3 Midpoint(const Vector3& a, const Vector3& b) {
    return Vector3{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f};
}

float AlignYawOf(const Fighter* f) { return f->facing ? f->facing->angles.y : 0.0f; }

ActionGrappleWaza* HoldOf(Fighter* f) { return f->action ? f->action->grappleWaza : nullptr; }

// The yaw from a fighter towards its opponent, as its opponent values keep it.
float YawToOpponent(const Fighter* f) {
    // The yaw array has four entries, so any other slot falls back to the fighter's own heading,
    // as does a missing opponent.
    if (!f->opponentValues || !f->opponent || f->opponent->slot < 0 || f->opponent->slot > 3) return AlignYawOf(f);
    return f->opponentValues->yaw[f->opponent->slot];
}

// The layouts' frames are at motion speed 1: a faster or slowed motion
// shortens or stretches the move with it. A motion held still gives no pace
// to count by (the move would never end), so the battle's step alone counts.
float MotionSpeed(const Fighter* f) {
    const FighterMotion* motion = f->motion;
    const float pace = motion ? motion->speed * motion->speedScale : 1.0f;
    return pace > 0.0f ? pace : 1.0f;
}
}  // namespace

void FighterPairAlign::SetUp(Fighter* f) {
    fighter = f;
    stepOffset = Vector3{0, 0, 0};
    turnPerStep = 0.0f;
    stepsLeft = 0;
}

float FighterPairAlign::Start(Fighter* partner, int type, float frameStep) {
    stepOffset = Vector3{0, 0, 0};
    turnPerStep = 0.0f;
    // An early return below leaves this one empty step: the next Step moves nothing and reports
    // the move as done, so a failed plan cannot keep an action waiting.
    stepsLeft = 1;
    Fighter* a = fighter;
    Fighter* p = partner;
    // The pinion's and the wall's moves lead to points the fighter's own
    // actions keep; every other type places it against its partner.
    const bool ownPoint = type == 26 || type == 27 || type == 31;
    if (!a || !a->body || type < 0 || type >= kTypeCount) return 0.0f;
    if (!ownPoint && (!p || !p->body)) return 0.0f;
    const FighterBody& ab = *a->body;
    // For an own-point type the partner may be null, so the reference is bound to the fighter's
    // own body to keep it valid.
    const FighterBody& pb = ownPoint ? ab : *p->body;
    Vector3 t = ab.position;
    float d = kLayouts[type].distance;
    float offsetYaw = 0.0f;
    float finalYaw = AlignYawOf(a);
    switch (type) {
        // The first half of a hold. The anchor lies midway between the chests at the fighter's own
        // height, and the fighter stands half the distance back from it, facing it: 7.1 for type 0
        // means 3.55. Anchor and heading are kept in the grapple action for the partner's types 1,
        // 3 and 5.
        case 0:
        case 2:
        case 4: {
            t = Midpoint(ab.points[FighterBody::kChestPoint], pb.points[FighterBody::kChestPoint]);
            t.y = ab.position.y;
            finalYaw = AngleToXZ(&ab.points[FighterBody::kChestPoint], &t);
            offsetYaw = finalYaw + 180.0f;
            d /= 2.0f;
            if (ActionGrappleWaza* hold = HoldOf(a)) {
                hold->holdPoint = t;
                hold->holdYaw = finalYaw;
            }
            break;
        }
        case 1:
        case 3:
        case 5: {
            // Reads what the other fighter's Start stored, so that one must run first. Standing
            // along holdYaw puts this fighter on the far side of the anchor, the other half of the
            // distance away. Type 1 turns it to face back; types 3 and 5 give both the same
            // heading.
            ActionGrappleWaza* hold = HoldOf(p);
            if (!hold) return 0.0f;
            t = hold->holdPoint;
            offsetYaw = hold->holdYaw;
            finalYaw = type == 1 ? hold->holdYaw + 180.0f : hold->holdYaw;
            d /= 2.0f;
            break;
        }
        // These stand the layout's distance ahead of the partner, turned to face it.
        case 6:
        case 24:
        case 29:
        case 30:
            t = pb.position;
            offsetYaw = AlignYawOf(p);
            finalYaw = AlignYawOf(p) + 180.0f;
            break;
        // Ahead of the partner like type 6, but with the partner's own heading, so the partner is
        // at its back.
        case 7:
            t = pb.position;
            offsetYaw = finalYaw = AlignYawOf(p);
            break;
        // Behind the partner, with the same heading.
        case 25:
            t = pb.position;
            offsetYaw = AlignYawOf(p) + 180.0f;
            finalYaw = AlignYawOf(p);
            break;
        case 14:
        case 16:
            // The partner's position is the anchor, but the line comes from the cached yaw to the
            // opponent. The fighter stops on its own side of that line, 12.5 away for type 14 and
            // 7 for type 16.
            t = pb.position;
            finalYaw = YawToOpponent(a);
            offsetYaw = finalYaw + 180.0f;
            break;
        // Types 15 and 17 have a layout distance of 0 and start from the own position, so the
        // fighter turns on the spot over the layout's 20 frames.
        case 15:
            t = ab.position;
            finalYaw = YawToOpponent(p) + 180.0f;
            offsetYaw = 0.0f;
            break;
        case 17:
            t = ab.position;
            finalYaw = YawToOpponent(p);
            offsetYaw = 0.0f;
            break;
        case 26:
        case 27: {
            // The bystander's hold point and heading.
            const ActionPinion* pinion = a->action ? a->action->pinion : nullptr;
            const CrowdMember* by = pinion ? pinion->holder : nullptr;
            const CrowdActionPinion* hold =
                by ? static_cast<const CrowdActionPinion*>(by->actions.Action(kCrowdPinion)) : nullptr;
            // Without a bystander holding the fighter there is no point to go to, and the empty
            // one-step plan stands.
            if (!hold) return 0.0f;
            t = hold->holdPoint;
            offsetYaw = by->angles[1];
            finalYaw = type == 26 ? by->angles[1] + 180.0f : by->angles[1];
            break;
        }
        case 31: {
            // The stand point in front of the wall the reaction met.
            const ActionOuch* ouch = a->action ? a->action->ouch : nullptr;
            if (!ouch) return 0.0f;
            t = ouch->wallStandPoint;
            finalYaw = ouch->wallYaw;
            offsetYaw = 0.0f;
            break;
        }
        // The remaining types use the midpoint of the body centres. Each fighter planning this way
        // backs off half the distance along its own side, so the two end up facing each other at
        // the full distance.
        default:
            t = Midpoint(ab.centre, pb.centre);
            finalYaw = AngleToXZ(&ab.centre, &t);
            offsetYaw = finalYaw + 180.0f;
            d /= 2.0f;
            break;
    }
    Vector3 goal;
    const Vector3 ahead{0.0f, 0.0f, d};
    TransformOffsetXZ(&t, &ahead, &goal, offsetYaw);
    goal.y = t.y;
    const float speed = frameStep * MotionSpeed(a);
    // The fraction is dropped: 10 frames at a speed of 3 per step give 3 steps. A result of 0 is
    // raised to 1, which also keeps the divisions below from dividing by zero.
    int steps = speed > 0.0f ? int(kLayouts[type].frames / speed) : 1;
    if (steps < 1) steps = 1;
    stepsLeft = steps;
    stepOffset = Vector3{(goal.x - ab.position.x) / float(steps), (goal.y - ab.position.y) / float(steps),
                         (goal.z - ab.position.z) / float(steps)};
    // The final yaws above are sums such as yaw + 180, so the difference is wrapped before it is
    // shared out over the steps.
    const float turn = AngleWrap(finalYaw - AlignYawOf(a));
    turnPerStep = turn / float(steps);
    return turn;
}

bool FighterPairAlign::Step(Fighter* partner) {
    if (stepsLeft > 0 && fighter) {
        if (fighter->body) fighter->body->Move(stepOffset);
        // The partner gets the fighter's offset, not one of its own, so the pair keeps its spacing
        // while it slides.
        if (partner && partner->body) partner->body->Move(stepOffset);
        if (fighter->facing) fighter->facing->Turn(turnPerStep);
    }
    // Counts down even when nothing moved. A plan of 3 steps returns false, false, true; later
    // calls move nothing and keep returning true.
    --stepsLeft;
    return stepsLeft <= 0;
}
