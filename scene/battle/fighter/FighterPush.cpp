/*
 * Keeps an ellipse on the ground as a fighter's footprint and uses it to hold bodies apart. Reset
 * rebuilds the ellipse from the body, and the Enable methods choose how and how strongly to push.
 * PushApart then resolves overlaps with other fighters and afterwards with loose weapons, while
 * AttackShove moves attacker and target during an attack's hit window. Both work through the
 * body's Move and leave contact records for others to read; stepFlags is read here but, apart from
 * set-up, not written.
 */
#include "scene/battle/fighter/FighterPush.h"

#include <cmath>

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kNotInPlay = kFighterFadingOut | kFighterHidden;  // 0x10000028
constexpr int32_t kRecordRootOffset = 0x800;
constexpr int32_t kRecordFixedShove = 0x200;
constexpr int32_t kRecordLastHitEnds = 0x2000;
constexpr size_t kLeadInOffset = 484;
constexpr size_t kLeadOutOffset = 488;
constexpr size_t kShoveRateOffset = 492;
constexpr size_t kAttackerShareOffset = 496;
constexpr float kShoveReach = 40.0f;
constexpr float kShoveCone = 30.0f;

int PushSlotOf(const Fighter* f) { return f && f->slot >= 0 && f->slot < 4 ? f->slot : -1; }

float FacingYaw(const Fighter* f) { return f && f->facing ? f->facing->Yaw() : 0.0f; }
// The yaw the animated body shows: the footprint lies along it.
float ShownYaw(const Fighter* f) { return f && f->facing ? f->facing->MotionYaw() : 0.0f; }
}  // namespace

void FighterPush::SetUp(Fighter* f) {
    fighter = f;
    footprint = Ellipse{};
    enabled = 0;
    rate = 0.0f;
    mode = 0;
    fixedAngle = 0.0f;
    partner = nullptr;
    partnerAction = 0;
    contactFighter = nullptr;
    contactProp = nullptr;
    pushVector = Vector3{0, 0, 0};
    stepFlags = 0;
    for (int i = 0; i < 4; ++i) {
        contactHistory[i] = 0;
        pushed[i] = 0;
    }
}

// Point 0 supplies the body radius, scaled; it is 0 without a fighter or its radii.
float FighterPush::BodyRadius() const { return fighter && fighter->nodeRadii ? fighter->nodeRadii->Get(0) : 0.0f; }

void FighterPush::Reset(bool force) {
    footprint = Ellipse{};
    if (!fighter || !fighter->body) return;
    const uint32_t snap = kFighterSnapBody | kFighterPlaced;
    // A round footprint under the body is the default. The feet are fitted only when the fighter
    // asks for it and is neither forced, snapped nor placed.
    if (!(fighter->flags & kFighterFeetFootprint) || force || (fighter->flags & snap)) {
        const FighterBody* b = fighter->body;
        footprint.yaw = ShownYaw(fighter);
        footprint.radii[0] = footprint.radii[2] = BodyRadius();
        footprint.centre[0] = b->centre.x;
        // The height comes from the body's position rather than its centre, so the footprint lies
        // at the position's level.
        footprint.centre[1] = b->position.y;
        footprint.centre[2] = b->centre.z;
    } else {
        FitToFeet();
    }
    // A forced or snapped footprint stays centred on the body, without the motion's forward
    // offset.
    if (!force && !(fighter->flags & snap)) ApplyRootOffset();
}

// Stretches the ellipse from the chest to the feet that trail behind the root. The caller must
// have checked the fighter and its body.
void FighterPush::FitToFeet() {
    const FighterBody* b = fighter->body;
    const float r = BodyRadius();
    const Vector3 root = b->centre;
    const Vector3& chest = b->points[1];
    Vector3 v{chest.x - root.x, 0.0f, chest.z - root.z};
    // With the chest straight above the root there is no direction to normalise, so the shown yaw
    // stands in.
    if (std::sqrt(v.x * v.x + v.z * v.z) < 0.0001f)
        DirectionFromAngle(&v, ShownYaw(fighter), 1.0f);
    else
        Vec3NormalizeSafe(&v);
    const Vector3& left = b->points[16];
    const Vector3& right = b->points[19];
    // Signed distance of each foot along the root-to-chest direction; negative means behind the
    // root.
    const float dL = v.x * (left.x - root.x) + v.z * (left.z - root.z);
    const float dR = v.x * (right.x - root.x) + v.z * (right.z - root.z);
    // Picks the far end of the ellipse. With both feet behind, first and second differ and their
    // midpoint is used; with one behind, both are that foot; with none, both stay at the root. For
    // dL = 3 and dR = -2 the end is the right foot.
    Vector3 first = root, second = root;
    if (dR < 0.0f && dL < 0.0f)
        first = left;
    else if (dR < 0.0f)
        first = right;
    else if (dL < 0.0f)
        first = left;
    if (dR < 0.0f)
        second = right;
    else if (dL < 0.0f)
        second = left;
    const Vector3 m{(first.x + second.x) / 2, (first.y + second.y) / 2, (first.z + second.z) / 2};
    footprint.yaw = AngleToXZ(&chest, &m);
    const float half = DistanceXZ(&chest, &m) / 2.0f;
    footprint.radii[0] = r + 3.0f;
    // The long radius never falls below the body radius plus 3. With a body radius of 4 and 12
    // between chest and end point, the radii are 7 across and 9 along.
    footprint.radii[2] = (half > r ? half : r) + 3.0f;
    footprint.centre[0] = (chest.x + m.x) / 2;
    footprint.centre[1] = b->position.y;
    footprint.centre[2] = (chest.z + m.z) / 2;
}

void FighterPush::ApplyRootOffset() {
    const FighterMotion* motion = fighter->motion;
    if (!motion || !(motion->attack.flags & kRecordRootOffset)) return;
    Vector3 by;
    DirectionFromAngle(&by, footprint.yaw, motion->attack.scaleA);
    footprint.centre[0] += by.x;
    footprint.centre[2] += by.z;
}

void FighterPush::MoveBy(const Vector3& by) {
    footprint.centre[0] += by.x;
    footprint.centre[1] += by.y;
    footprint.centre[2] += by.z;
}

void FighterPush::Enable(int m, float r) {
    enabled = 1;
    mode = m;
    rate = r;
    fixedAngle = 0.0f;
    partner = nullptr;
    partnerAction = 0;
}

void FighterPush::EnableWithPartner(int m, float r) {
    Enable(m, r);
    if (!fighter) return;
    // Set after Enable, which clears the partner. The action id is remembered so that the partner
    // is carried along only while it stays in that action.
    partner = fighter->pairPartner;
    partnerAction = partner ? partner->GetActionId() : 0;
}

void FighterPush::EnableCarry(Fighter* carried, int carriedAction, float r) {
    Enable(kModeApart, r);
    partner = carried;
    partnerAction = carriedAction;
}

// Least form. The rule is "mode 1, rate 0.5; mode 3 instead while the motion
// frame has not passed the push-end frame kept by the grapple action (current
// ids 6 and 7) or by the K1 action", but no step of either action keeps such a
// frame, so an attack always pushes apart (mode 1) and never shoves along the
// target line.
void FighterPush::EnableForAttack() { Enable(kModeApart, 0.5f); }

void FighterPush::Disable() {
    enabled = 0;
    mode = 0;
    partner = nullptr;
    partnerAction = 0;
}

// FighterMotion::Change calls this for a new motion, so these marks tell whom the current motion
// has touched, while contactHistory runs on across motions.
void FighterPush::ClearContactBytes() {
    for (uint8_t& p : pushed) p = 0;
}

void FighterPush::AgeContacts() {
    // Bit 0 is the newest step and older contacts move up: a contact followed by two agings reads
    // 4. After 32 agings it is gone.
    for (uint32_t& h : contactHistory) h <<= 1;
}

uint32_t FighterPush::GetContactHistory(const Fighter* other) const {
    const int s = PushSlotOf(other);
    return s < 0 ? 0 : contactHistory[s];
}

void FighterPush::MarkContact(const Fighter* other) {
    const int s = PushSlotOf(other);
    if (s < 0) return;
    pushed[s] = 1;
    contactHistory[s] |= 1u;
}

void FighterPush::MoveWithPartner(const Vector3& by) {
    if (!fighter->body) return;
    fighter->body->Move(by);
    // The partner is dragged along by the same offset until it changes action or the fighter's
    // motion passes frameF. The fighter itself has already moved by then.
    if (!partner || !partner->body || partner->GetActionId() != partnerAction) return;
    if (fighter->motion && fighter->motion->frame > float(fighter->motion->attack.frameF)) return;
    partner->body->Move(by);
}

// The target is the opponent or nobody: alive, in play, marked pushable or firm, nearer than 40
// and within 30 degrees to either side of the fighter's facing.
Fighter* FighterPush::GetShoveTarget() const {
    Fighter* t = fighter->opponent;
    if (!t || t == fighter || !t->IsAlive() || !t->push || !t->body || !fighter->body) return nullptr;
    if (t->flags & kNotInPlay) return nullptr;
    if (!(t->push->stepFlags & (kStepPushable | kStepFirm))) return nullptr;
    if (DistanceXZ(&fighter->body->position, &t->body->position) >= kShoveReach) return nullptr;
    const float toward = AngleToXZ(&fighter->body->position, &t->body->position);
    if (std::fabs(AngleDiff(FacingYaw(fighter), toward)) > kShoveCone) return nullptr;
    return t;
}

void FighterPush::AttackShove(float dt) {
    if (!fighter || !(stepFlags & kStepAttackShove) || !fighter->motion || !fighter->body) return;
    const AttackData& rec = fighter->motion->attack;
    const AttackHit& first = rec.hits[0];
    if (first.part == 0) return;
    float s0 = float(first.start), s1 = float(first.end);
    // For action 16 with this record flag the window lasts until the end of the last hit in use,
    // found by searching backwards, instead of the first hit's end.
    if (fighter->GetActionId() == 16 && (rec.flags & kRecordLastHitEnds))
        for (int i = AttackData::kHits - 1; i >= 0; --i)
            if (rec.hits[i].part != 0) {
                s1 = float(rec.hits[i].end);
                break;
            }
    Fighter* target = GetShoveTarget();
    if (!target) return;
    const float t = fighter->motion->frame;
    const bool fixed = (rec.flags & kRecordFixedShove) != 0;
    // A fixed shove keeps to the hit frames. Otherwise the parameter table widens the window at
    // both ends.
    const float from = fixed ? s0 : s0 - float(BattleParameterTable::GetInt(kLeadInOffset));
    const float to = fixed ? s1 : s1 + float(BattleParameterTable::GetInt(kLeadOutOffset));
    if (t < from || t > to) return;
    const float shoveRate = BattleParameterTable::GetFloat(kShoveRateOffset);
    const bool leadIn = !fixed && t < s0;
    float h;
    // The rate climbs from 0.1 to the full shove rate as the hit approaches. With a shove rate of
    // 0.5, a window opening at 10 and a hit at 14, frame 12 gives 0.3. A lead-in implies from <= t
    // < s0, so the divisor is never 0.
    if (fixed)
        h = 0.05f;
    else if (leadIn)
        h = (shoveRate - 0.1f) * (t - from) / (s0 - from) + 0.1f;
    else if (t <= s1)
        h = shoveRate;
    else
        h = 0.25f;
    const float scale5 = fighter->bodyScale ? fighter->bodyScale->GetNodeScale(5) : 1.0f;
    float reach = rec.scaleA * scale5;
    // Free ground between the attacker's position and the target's footprint, taken with the
    // footprint's long radius whatever its heading.
    const float gap = DistanceXZ(&fighter->body->position, &target->body->position) - target->push->footprint.radii[2];
    // From the hit's start a reach that falls just short is lengthened by 5 percent. A reach of 10
    // against a gap of 10.2 becomes 10.5 and shoves by 0.3; during the lead-in the same case does
    // nothing.
    if (!fixed && reach < gap && t >= s0) reach *= 1.05f;
    if (gap >= reach) return;
    Vector3 d;
    // The offset points back from the attacker's facing, as long as the reach exceeds the gap. The
    // target receives it with the sign reversed.
    DirectionFromAngle(&d, AngleAdd(FacingYaw(fighter), 180.0f), reach - gap);
    const float blend = FrameBlend(h, dt);
    d = Vector3{d.x * blend, 0.0f, d.z * blend};
    if (fixed) {
        // A fixed shove puts the whole offset on the attacker and leaves the target in place.
        fighter->body->Move(d);
    } else {
        // The offset is split between the two: with a share of 0.25 and an offset of 4, the
        // attacker goes back 1 and the target 3. Both parts are halved in the lead-in. A firm
        // target stays put, and its part is not passed to the attacker.
        float share = BattleParameterTable::GetFloat(kAttackerShareOffset);
        float other = 1.0f - share;
        if (leadIn) {
            share *= 0.5f;
            other *= 0.5f;
        }
        fighter->body->Move(Vector3{d.x * share, 0.0f, d.z * share});
        if (!(target->push->stepFlags & kStepFirm)) target->body->Move(Vector3{-d.x * other, 0.0f, -d.z * other});
    }
    MarkContact(target);
}

void FighterPush::PushApart(float dt) {
    // Cleared before the checks, so a disabled push leaves no contact from an earlier step. Being
    // disabled also skips the loose weapons.
    contactFighter = nullptr;
    contactProp = nullptr;
    pushVector = Vector3{0, 0, 0};
    if (!fighter || !enabled || !fighter->body) return;
    BattleManager* m = BattleManager::Current();
    if (!m || !m->fighters) return;
    Vector3 total{0, 0, 0};
    float deepest = 0.0f;
    const float blend = FrameBlend(rate, dt);
    for (int i = 0; i < BattleFighterManager::kCount; ++i) {
        Fighter* other = m->fighters->AliveFighterGet(i);
        // The partner is left out, as its body is meant to stay close and would otherwise push the
        // fighter away.
        if (!other || other == fighter || other == partner || !other->push) continue;
        if (other->flags & (kNotInPlay | kFighterWithdrawn)) continue;
        // Read again for each fighter because the footprint's centre moves inside the loop: a
        // later overlap is measured from where the earlier pushes led.
        const Vector3 own = Centre();
        const Vector3 theirs = other->push->Centre();
        // Overlap is the two radii towards each other minus the distance: 5 + 4 - 7 = 2. Exactly 0
        // still counts as contact but pushes nowhere.
        const float c = EllipseRadiusToward(&footprint, &theirs) + EllipseRadiusToward(&other->push->footprint, &own) -
                        DistanceXZ(&own, &theirs);
        if (c < 0.0f) continue;
        if (mode & kModeApart) {
            float e;
            if (mode & kModeFixedAngle) {
                e = fixedAngle;
            } else {
                const float facing = FacingYaw(fighter);
                float b;
                if ((mode & kModeAlongFacing) || ((mode & kModeAwayTarget) && other == fighter->opponent)) {
                    b = facing;
                } else {
                    b = AngleToXZ(&own, &theirs);
                    // Someone roughly ahead pushes the fighter straight back instead of sideways.
                    // Facing 0 with the other at 30, the push goes to 180, not 210.
                    if (std::fabs(AngleDiff(facing, b)) < 45.0f) b = facing;
                }
                e = AngleAdd(b, 180.0f);
            }
            Vector3 d;
            DirectionFromAngle(&d, e, c * blend);
            total.x += d.x;
            total.z += d.z;
            footprint.centre[0] += d.x;
            footprint.centre[2] += d.z;
        }
        // The deepest overlap names the contact fighter, even in a mode that does not push apart.
        if (!contactFighter || c > deepest) {
            contactFighter = other;
            deepest = c;
        }
    }
    if (contactFighter && (mode & kModeApart)) {
        // The working centre moved already; the body's move moves it again.
        footprint.centre[0] -= total.x;
        footprint.centre[2] -= total.z;
        // One call moves the fighter by at most half its body radius. With a radius of 4 and a
        // total of 5, the vector is scaled by 0.4 to a length of 2.
        const float limit = BodyRadius() / 2.0f;
        const float len = std::sqrt(total.x * total.x + total.z * total.z);
        if (len > limit && len > 0.0f) {
            total.x *= limit / len;
            total.z *= limit / len;
        }
        pushVector = total;
        MoveWithPartner(total);
    }
    PushOutOfProps(dt);
}

// Loose weapons of a kind that can be moved push the fighter out of their
// footprints; the one overlapped least becomes the contact prop.
void FighterPush::PushOutOfProps(float dt) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->weapons || !fighter || !fighter->body) return;
    const float b = FrameBlend(0.5f, dt);
    // Taken once, unlike in PushApart, so the pushes of several weapons are all measured from the
    // same centre and added up.
    const Vector3 own = Centre();
    Vector3 total{0, 0, 0};
    BattleWeapon* nearest = nullptr;
    float least = 0.0f;
    for (int i = 0; i < BattleWeaponManager::kCount; ++i) {
        BattleWeapon* w = m->weapons->GetWeapon(i);
        if (!w || !w->IsInUse() || !w->IsLoose() || w->IsFixed()) continue;
        const float gap = DistanceXZ(&own, &w->position);
        const float d = EllipseRadiusToward(&footprint, &w->position) + w->radius - gap;
        if (d < 0.0f) continue;
        // At a gap of 0 there is no direction to push in and the division would fail; the weapon
        // can still become the contact prop.
        if (gap > 0.0f) {
            total.x += (own.x - w->position.x) / gap * d * b;
            total.z += (own.z - w->position.z) / gap * d * b;
        }
        if (!nearest || d < least) {
            nearest = w;
            least = d;
        }
    }
    if (!nearest) return;
    // This move is not added to pushVector, which holds the push from other fighters alone, and it
    // has no length limit of its own.
    MoveWithPartner(total);
    contactProp = nearest;
}
