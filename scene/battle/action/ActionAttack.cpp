/*
 * Resolves one fighter's strikes and grabs against the others, from the hit entries of its motion
 * to damage, guards, catches, clashes and holds, and turns buttons pressed meanwhile into the next
 * blow of a combo. Update picks the entry for the current frame and, while it is active, passes
 * the first candidate that Touches accepts to StrikeHit or GrabHit. Their outcome is kept in
 * hitFlags, which the combo checks, ApplyWhiffSlowdown and TakeConnectEvent read afterwards. Begin
 * clears this state for a fresh attack, while NextCombo carries part of it into the next blow.
 * Sweeps start from the limb positions that StorePoints saved on an earlier Update.
 */
#include "scene/battle/action/ActionAttack.h"

#include <cmath>
#include <cstring>

#include "host/Trace.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionCatch.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionGrapple.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionKneel.h"
#include "scene/battle/action/ActionNaguriai.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraShake.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// The corridors of the last weapon sweep, by what they were made from: every
// fighter a swing may touch is tested against the same corners in its frame.
constexpr int kSweepSteps = 8;  // sub-steps kept (a usual frame has two)
// Element kept[c][i - 1] belongs to weapon corner c at sub-step i, and only the first `steps` of
// each row are valid. The starting value -1 matches no sub-step count, so the first sweep builds
// its corridors.
struct SweepCorridors {
    Vector3 now[8], before[8], handle;
    int steps = -1;
    Corridor kept[8][kSweepSteps];
    // The kept corridors' ends (every corner's sub-step and the handle) on
    // the ground: a body point this far outside them is in none of them.
    float lowX, highX, lowZ, highZ;
};
// How far outside the corridors' ends a point may be and still be in one of
// them: a corner of its rectangle lies its half width times the root of two
// from the segment; the rest covers the rounding of the corridors' turns.
float SweepReach(float halfWidth) { return halfWidth * 2.0f + 1.0f; }
// Shared by all attackers. Its key is the complete input (both corner sets, the handle and the
// step count), so two fighters swinging in one frame make it rebuild but cannot read each other's
// corridors.
SweepCorridors g_sweep;

// Parameter table entries (byte offsets).
constexpr size_t kStrikeDamageFactor = 228;
// Both whiff values act on the motion's speedScale: the first multiplies it, the second is the
// lowest it may then be.
constexpr size_t kWhiffSlowdown = 232;
constexpr size_t kWhiffSlowdownFloor = 236;
// In seconds, while charge times are counted in ticks; GetVanishChargeFactor multiplies by 60
// before comparing them.
constexpr size_t kVanishChargeSeconds = 240;
constexpr size_t kVanishChargeBase = 244;

// Attack data flags of the attacker's motion.
constexpr int32_t kDataMarksHit = 0x400;
constexpr int32_t kDataSlowsWhiff = 0x80;
constexpr int32_t kDataVanishMarks = 0x2000;
constexpr int32_t kDataTiresBoss = 0x80000;      // a powered boss struck in this motion tires
constexpr uint32_t kBossOrderKeepsPower = 0x800;  // the boss's order bit of its kept power
// The fighter's attack flag that books its next plain blow as a light one.
constexpr uint32_t kAttackerBonusMark = 0x20;

constexpr int kDamageBonusBattle = 20161;
// The cones are half angles in degrees: a teammate is a candidate up to 30 degrees to either side
// of the strike's direction.
constexpr float kTeammateCone = 30.0f;
constexpr float kDashGrabReach = 10.0f;
constexpr float kDashGrabCone = 45.0f;
constexpr float kLeanShift = 2.0f;
constexpr float kSagReach = 5.0f;

// Indices into the fighter's body points, ended by -1. Parts 5 and 6 join two limbs by taking
// their points alternately. The first point of a list also serves as the origin of the contact
// fallback in Touches.
const int kPart1[] = {9, 8, -1};
const int kPart2[] = {13, 12, -1};
const int kPart3[] = {16, 15, 14, -1};
const int kPart4[] = {19, 18, 17, -1};
const int kPart5[] = {9, 13, 8, 12, -1};
const int kPart6[] = {16, 19, 15, 18, 14, 17, -1};
const int kPart7[] = {4, 3, 5, 1, -1};
const int kPart8[] = {1, 3, -1};
const int* const kPartPoints[] = {kPart1, kPart2, kPart3, kPart4, kPart5, kPart6,
                                  kPart7, kPart8, kPart1, kPart2, kPart3, kPart4};
// The one point that stands for a part when a single position is needed. It runs parallel to
// kPartPoints, and in both tables entries 9 to 12 repeat 1 to 4.
const int kMainPoint[] = {9, 13, 16, 19, 9, 16, 3, 1, 9, 13, 16, 19};

// Victim body points by case, ended by -1.
const int kVictimGrab[] = {1, 2, 3, 4, 5, -1};
// The order matters in these lists: sweeps stop at the first point touched, and the contact
// fallback in Touches uses only the first one.
const int kVictimGuarding[] = {1, 2, 3, 4, 5, 8, 12, 9, 13, -1};
const int kVictimStanding[] = {1, 2, 3, 4, 5, 15, 18, 16, 19, -1};  // also the weapon swing's
const int kVictimOther[] = {15, 18, 16, 19, 4, 5, 3, -1};

BattleManager* Manager() { return BattleManager::Current(); }

// A missing manager gives 0 ticks, so turning that is limited per tick stands still.
float FrameTicks() {
    const BattleManager* m = Manager();
    return m ? m->frameTicks : 0.0f;
}

// No fighter reads as action 0, which is also a real action: GrabHit tests it for a resting
// victim.
int ActionOf(const Fighter* f) { return f ? f->GetActionId() : 0; }

// The counter stance, action 5, is not included; StrikeHit handles it separately.
bool IsGuarding(const Fighter* f) {
    const int id = ActionOf(f);
    return id == 3 || id == 4;
}

bool IsStriking(int id) { return id == 8 || id == 9 || id == 10 || id == 12; }

// A victim caught in its own strike takes the attacker's counter-hit factor.
bool IsCounterHit(int id) { return IsStriking(id) || id == 14 || id == 15 || id == 16; }

const BattleSkills* Skills() {
    const BattleManager* m = Manager();
    return m ? m->skillTable : nullptr;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The victim point pushed out toward `toward` (flattened) by `radius`, at `height`.
Vector3 SurfacePoint(const Vector3& point, const Vector3& toward, float radius, float height) {
    // Height is ignored for the direction: from (0, 0, 0) toward (3, 5, 4) it is (0.6, 0, 0.8), so
    // a radius of 2 gives x 1.2 and z 1.6 at the given height.
    Vector3 d{toward.x - point.x, 0.0f, toward.z - point.z};
    Vec3NormalizeSafe(&d);
    return Vector3{point.x + d.x * radius, height, point.z + d.z * radius};
}

const Vector3& BodyPoint(const Fighter* f, int point) { return f->body->points[point]; }

// Without radii the point counts as having no size, so contact then depends on the other fighter's
// radius alone.
float Radius(const Fighter* f, int point) { return f->nodeRadii ? f->nodeRadii->Get(point) : 0.0f; }

ActionOuch* ReactionRecord(Fighter* f) { return (f && f->action) ? f->action->ouch : nullptr; }

ActionK1* StrikeAction(Fighter* f) { return (f && f->action) ? f->action->k1 : nullptr; }

float AbsoluteValue(float v) { return v < 0.0f ? -v : v; }

// For the roads: a strike landed through a guard or an open counter stance:
// attacker slot, victim slot, the victim's action, the vanish kind (0 for
// any other strike) and how far the vanish strike was charged, as a share of
// its limit (1 when it started fully charged).
void TraceStanceBroken(Fighter* attacker, const Fighter* victim, int stance, uint32_t kindFlags) {
    const ActionK1* k1 = (kindFlags & kAttackVanish) ? StrikeAction(attacker) : nullptr;
    const float share = (kindFlags & kAttackVanishFull)  ? 1.0f
                        : (k1 && k1->chargeLimit > 0.0f) ? k1->chargeTime / k1->chargeLimit
                                                         : 0.0f;
    HostTrace::Event("ActionAttack::StanceBroken", attacker->slot, victim->slot, stance, k1 ? k1->GetVanishKind() : 0,
                     share);
}
}  // namespace

// Parts 17 to 28 are the parts 1 to 12 again.
const int* GetAttackPointList(int part) {
    // Returns null for a part outside 1 to 12 after normalising, so callers test the list before
    // walking it.
    part = NormalizeHitPart(part);
    return (part >= 1 && part <= 12) ? kPartPoints[part - 1] : nullptr;
}

int GetAttackMainPoint(int part) {
    part = NormalizeHitPart(part);
    return (part >= 1 && part <= 12) ? kMainPoint[part - 1] : 3;
}

void GetAttackPointPosition(Vector3* out, Fighter* f, int part) {
    if (!out) return;
    part = NormalizeHitPart(part);
    if (!f || !f->body) {
        *out = Vector3{0, 0, 0};
        return;
    }
    // The two-limb parts 5 and 6 have no point of their own; they are placed halfway between the
    // main points of their limbs.
    const Vector3* p = f->body->points;
    if (part == 5)
        *out = Lerp(p[9], p[13], 0.5f);
    else if (part == 6)
        *out = Lerp(p[16], p[19], 0.5f);
    else
        *out = p[GetAttackMainPoint(part)];
}

float ClampDamageScale(float scale) {
    // The comparison is written negated because a NaN fails every comparison and so lands on the
    // minimum. Otherwise 0.04 becomes 0.1 and 20 becomes 15.
    if (!(scale >= 0.1f)) return 0.1f;  // NaN too
    return scale > 15.0f ? 15.0f : scale;
}

float GetBattleDamageBonus(Fighter* f) {
    const BattleManager* m = Manager();
    if (f && f->IsPlayer() && m && m->startInfo && m->startInfo->battleId == kDamageBonusBattle) return 1.25f;
    return 1.0f;
}

// The factor is the base raised to the share of a full charge. With 2 seconds and speed 1.5, a
// full charge is 2 * 60 / 1.5 = 80 ticks; held for 40 ticks with base 4 it gives 4 to the power
// 0.5 = 2. Without a strike action or a positive full time the factor is 1.
float GetVanishChargeFactor(Fighter* attacker) {
    const ActionK1* k1 = StrikeAction(attacker);
    const BattleSkills* skills = Skills();
    const float speed = skills ? skills->GetVanishChargeSpeed(attacker) : 1.0f;
    const float full = speed > 0.0f ? BattleParameterTable::GetFloat(kVanishChargeSeconds) * 60.0f / speed : 0.0f;
    if (!k1 || !(full > 0.0f)) return 1.0f;
    // Time held beyond the limit adds nothing.
    const float charge = k1->chargeTime < k1->chargeLimit ? k1->chargeTime : k1->chargeLimit;
    return std::pow(BattleParameterTable::GetFloat(kVanishChargeBase), charge / full);
}

// The spark plays through the victim motion's effect events, as their hit
// effect of the spark number.
void PlayHitFeedback(Fighter* victim, int kind) {
    // Kinds other than 2 to 6 keep cue 1 and spark 1, so an unlisted kind still gives feedback.
    int cue = 1, spark = 1;
    if (kind == 2) {
        cue = 2;
    } else if (kind == 3) {
        cue = 3;
        spark = 2;
    } else if (kind >= 4 && kind <= 6) {
        cue = 4;
        spark = 3;
    }
    BattleManager* m = Manager();
    if (m && m->sound) m->sound->PlayFighterCue(victim, cue);
    if (victim && victim->motion) victim->motion->effectEvents.FireHitEffect(spark, true);
}

// Takes health, then books what follows from the blow: stamina, the striker's heat, stagger and
// the damage log. It does not choose or start a reaction; StrikeHit does that afterwards from the
// values recorded here.
void ApplyDamage(Fighter* attacker, Fighter* victim, const AttackHit* entry, uint32_t kindFlags, float scale) {
    if (!attacker || !victim || !entry) return;
    BattleManager* m = Manager();
    const BattleDifficulty* difficulty = m ? m->difficulty : nullptr;
    const BattleSkills* skills = Skills();
    // The weapon's bonus joins the base, so every multiplier applies to it too: 20 from the entry
    // and 5 from the weapon at a factor of 1.2 give 30 damage.
    const float base = float(entry->hitDamage) +
                       float(attacker->heldWeapon && (attacker->flags & kFighterHoldsWeapon)
                                 ? attacker->heldWeapon->GetDamageBonus()
                                 : 0);
    float f = 1.0f;
    if (kindFlags & kAttackVanish)
        f = GetVanishChargeFactor(attacker) * (skills ? skills->GetVanishDamage(attacker) : 1.0f);
    if (victim->abilities) f *= victim->abilities->Defence();
    if (difficulty) f *= difficulty->GetEnemyLevelFactor9(victim);
    // Armed is decided first and excludes punch. An armed blow uses the punch power without a
    // difficulty factor, and what is neither armed nor a punch counts as a kick here and in the
    // skill lookups below.
    const bool armed = (kindFlags & kAttackClankKinds) != 0;
    const bool punch = !armed && (kindFlags & kAttackPunch);
    if (attacker->abilities) {
        if (armed)
            f *= attacker->abilities->PunchPower();
        else if (punch)
            f *= attacker->abilities->PunchPower() * (difficulty ? difficulty->GetEnemyLevelFactor0(attacker) : 1.0f);
        else
            f *= attacker->abilities->KickPower() * (difficulty ? difficulty->GetEnemyLevelFactor2(attacker) : 1.0f);
    }
    if (skills) {
        f *= armed ? skills->GetWeaponDamage(attacker)
                   : (punch ? skills->GetPunchDamage(attacker) : skills->GetKickDamage(attacker));
        f *= skills->GetLowHealthBonus(attacker) * skills->GetDamageTaken(victim);
        // This depends on the victim still being in its own action, so damage has to be applied
        // before the victim is sent into its reaction.
        if (IsCounterHit(ActionOf(victim))) f *= skills->GetStrikeDamage(attacker);
    }
    if (m && m->bossScript) f *= m->bossScript->GetHitScale(attacker);
    if (m && m->items) {
        if (!armed) f *= m->items->StrikeFactor(attacker, punch);
        f *= m->items->DamageTakenFactor(victim);
    }
    // The limit applies to the product of all factors, the caller's scale included. A product of
    // 0.02 is raised to 0.1, so a base of 30 still deals 3.
    const float multiplier = ClampDamageScale(f * GetBattleDamageBonus(attacker) *
                                              BattleParameterTable::GetFloat(kStrikeDamageFactor) * scale);
    const float damage = base * multiplier;
    if (victim->health) victim->health->Add(false, -damage);
    // StrikeHit reads this record later for its trace and for the strength of the camera shake.
    if (ActionOuch* ouch = ReactionRecord(victim)) ouch->damageDealt = damage;
    // Only blows that are both weak and aimed low wear the stamina maximum, by a twentieth of the
    // damage: 40 damage passes 2.
    if ((kindFlags & kAttackWeak) && (kindFlags & kAttackAimLow) && victim->stamina)
        victim->stamina->ShrinkMaximum(damage * 0.05f);
    const bool vanish = (kindFlags & kAttackVanish) != 0;
    const ActionK1* strike = vanish ? StrikeAction(attacker) : nullptr;
    const int vanishKind = strike ? strike->GetVanishKind() : 0;
    if (vanishKind == 1 && victim->stamina) {
        // For the roads: the victim's slot, its stamina maximum before and after.
        const float before = victim->stamina->currentMaximum;
        // The last argument performs the shrink itself, so this line carries the effect of vanish
        // kind 1 and must not be dropped as a mere trace. The old maximum is copied first because
        // that call changes it.
        HostTrace::Event("ActionAttack::ShrinkStamina", victim->slot, before, victim->stamina->ShrinkMaximum(100.0f));
    }
    // A powered-up boss feeds no heat with plain blows and never staggers;
    // only a vanish strike still pays its striker.
    BattleBossControl* control = m ? m->bossScript : nullptr;
    const bool poweredBoss = control && control->IsBoss(victim) && control->IsPowered();
    const float heatBefore = attacker->heat ? attacker->heat->value : 0.0f;
    if (attacker->heat && (vanish || !poweredBoss)) attacker->heat->AddForHit(float(entry->heat), 0);
    // What the blow paid its striker, for the roads: attacker slot, victim
    // slot, whether the victim was the powered-up boss, whether it was a
    // vanish strike, the attacker's heat before and after.
    HostTrace::Event("ActionAttack::ApplyDamage", attacker->slot, victim->slot, poweredBoss ? 1 : 0, vanish ? 1 : 0,
                     heatBefore, attacker->heat ? attacker->heat->value : 0.0f);
    bool stagger = false;
    // A draw is made only while the log's value for the struck region is below 1, and not against
    // a powered boss.
    if (!poweredBoss && skills && victim->damage && victim->damage->GetValueB(entry->damageSlot) < 1.0f) {
        stagger = BattleRandomChance(armed ? skills->GetWeaponStagger(attacker)
                                           : (punch ? skills->GetPunchStagger(attacker)
                                                    : skills->GetKickStagger(attacker)));
        // The charged vanish punch of kind 3 and kick of kind 4 stagger
        // more the longer they were held; without a limit (no charge speed)
        // the charge counts as full.
        if (!stagger && vanishKind == (punch ? 3 : 4)) {
            // The chance runs from 0.25 to 0.5: held for half the limit it is 0.5 * 0.25 + 0.25 =
            // 0.375. This second draw is made only after the skill's own draw has failed.
            const float held = strike->chargeLimit > 0.0f ? strike->chargeTime / strike->chargeLimit : 1.0f;
            stagger = BattleRandomChance(held * 0.25f + 0.25f);
            // For the roads: attacker and victim slots, the chance drawn and its outcome.
            HostTrace::Event("ActionAttack::VanishStagger", attacker->slot, victim->slot, held * 0.25f + 0.25f,
                             stagger ? 1 : 0);
        }
    }
    // The attacker's bonus mark is spent on the first plain blow that lands.
    bool bonus = false;
    // A vanish strike neither uses nor clears the mark; it waits for the next ordinary blow.
    if (!vanish && (attacker->attackFlags & kAttackerBonusMark)) {
        attacker->attackFlags &= ~kAttackerBonusMark;
        bonus = true;
    }
    // Booked last, since the log entry needs the outcome of the stagger draw and of the bonus
    // mark.
    if (victim->damage) victim->damage->BookHit(*entry, stagger, bonus);
}

// Compares the way the victim faces with the way the blow travels. A small difference means that
// the blow comes from behind: facing 0 and struck along 30 gives the back half and straight
// behind, struck along 170 the front half and straight front. Bits are only added, so older
// direction bits must already be gone. With null flags only the angle is returned.
float ActionAttack::SetHitDirection(Fighter* victim, uint32_t* flags, float yaw) {
    const float bodyYaw = (victim && victim->facing) ? victim->facing->MotionYaw() : 0.0f;
    const float d = AngleDiff(bodyYaw, yaw);
    const float a = AbsoluteValue(d);
    if (!flags) return a;
    *flags |= a <= 90.0f ? kHitBackHalf : kHitFrontHalf;
    // Exactly 45 and exactly 135 degrees count as sides.
    if (a < 45.0f)
        *flags |= kHitStraightBehind;
    else if (a > 135.0f)
        *flags |= kHitStraightFront;
    else
        *flags |= d < 0.0f ? kHitSideA : kHitSideB;
    return a;
}

void ActionAttack::ClearComboFields() { comboButtonState = comboButtons = commandState = commandButtons = 0; }

void ActionAttack::ClearVictims() {
    for (Fighter*& v : victims) v = nullptr;
}

// The fighter must not be null, because unused victim slots hold null and would match it.
bool ActionAttack::IsVictim(const Fighter* f) const {
    for (const Fighter* v : victims)
        if (v == f) return true;
    return false;
}

// For the first blow of an attack. A follow-up goes through NextCombo instead, as this would lose
// the combo count and the kinds already used.
void ActionAttack::Begin() {
    kindFlags = hitFlags = grabFlags = 0;
    ClearComboFields();
    comboCount = hitChain = entryIndex = 0;
    ClearVictims();
    whiffed = false;
}

void ActionAttack::NextCombo() {
    // hitChain counts blows connected in a row, comboCount all blows so far: two connects and a
    // miss leave them at 0 and 3. A miss also removes kHitAllConnected before the mask below keeps
    // that bit alone.
    if (hitFlags & kHitConnected) {
        ++hitChain;
    } else {
        hitChain = 0;
        hitFlags &= ~uint32_t(kHitAllConnected);
    }
    ++comboCount;
    kindFlags &= kAttackComboKept;
    hitFlags &= kHitAllConnected;
    ClearComboFields();
    entryIndex = 0;
    ClearVictims();
    whiffed = false;
}

// Finds the motion row for a blow and adds its kinds: the third kick aimed low, count 2, is row 2
// + 75 + 20 = 97. If both buttons are down, punch wins. A result of -1 means that the fighter has
// no motion there, but the kinds have been written even then.
int ActionAttack::ChooseComboMotion(uint32_t pressed, int count, uint32_t* kinds) const {
    int row;
    uint32_t k;
    if (pressed & kPunchButton) {
        row = count + 20;
        k = kAttackPunch;
    } else {
        row = count + 75;
        k = kAttackKick;
    }
    const Fighter* target = owner ? owner->opponent : nullptr;
    // A kneeling opponent makes the blow low even without the low button.
    const bool low =
        (pressed & kLowButton) ||
        (target && ((target->flags & kFighterKneeling) || (target->motion && target->motion->IsKneelKind())));
    if (low) {
        row += 20;
        k |= kAttackAimLow;
    } else {
        k |= kAttackAimHigh;
    }
    if (kinds) *kinds |= k;
    return (owner && owner->motion && owner->motion->GetKey(row) != 0) ? row : -1;
}

void ActionAttack::SkipIn() {
    // Only a follow-up jumps to the skip-in frame; the first blow plays from its start.
    if (comboCount > 0 && owner && owner->motion) owner->motion->frame = float(owner->motion->attack.skipInFrame());
}

// Abilities set the basic speed. Difficulty and skills scale it for everyone but bosses, and
// bosses take the boss script's two scales instead. Whatever is not a punch is timed as a kick.
float ActionAttack::GetMotionSpeed() const {
    if (!owner || !owner->abilities) return 1.0f;
    const BattleManager* m = Manager();
    const bool punch = (kindFlags & kAttackPunch) != 0;
    float speed = punch ? owner->abilities->PunchSpeed() : owner->abilities->KickSpeed();
    if (!owner->IsBoss() && m && m->difficulty)
        speed *= punch ? m->difficulty->GetEnemyLevelFactor1(owner) : m->difficulty->GetEnemyLevelFactor3(owner);
    if (!owner->IsBoss() && m && m->skillTable)
        speed *= punch ? m->skillTable->GetPunchSpeed(owner) : m->skillTable->GetKickSpeed(owner);
    if (owner->IsBoss() && m && m->bossScript)
        speed *= m->bossScript->GetStrikeSpeedScale() * m->bossScript->GetExhaustedScale();
    return speed;
}

// Turns the owner toward the opponent during the strike, by at most rate times the frame's ticks:
// a rate of 3 over 2 ticks allows 6 degrees. It does nothing when the opponent is more than 90
// degrees off, so a strike does not swing round to someone behind.
void ActionAttack::TrackTarget(float rate) {
    if (!owner || !owner->motion || !owner->facing || !owner->body) return;
    Fighter* target = owner->opponent;
    if (!target || !target->body || (target->flags & kFighterNotTargetable)) return;
    const FighterMotion* motion = owner->motion;
    // Only the first hit's end counts, so a motion with several hits stops tracking once that one
    // has passed.
    if (motion->frame < 0.0f || motion->frame > float(motion->attack.hits[0].end)) return;
    const float toTarget = AngleToXZ(&owner->body->position, &target->body->position);
    if (AbsoluteValue(AngleDiff(toTarget, owner->facing->Yaw())) > 90.0f) return;
    // The angle test above uses the target's body position, but the turn aims at its chest point.
    const float aim = AngleToXZ(&owner->body->position, &target->body->points[FighterBody::kChestPoint]);
    const float limit = rate * FrameTicks();
    float turn = AngleDiff(aim, owner->facing->Yaw());
    if (turn > limit) turn = limit;
    if (turn < -limit) turn = -limit;
    owner->facing->Turn(turn);
}

// Applied once, when the entry has passed without connecting.
void ActionAttack::ApplyWhiffSlowdown() {
    if (!owner || !owner->motion || whiffed) return;
    FighterMotion* motion = owner->motion;
    if (!(motion->attack.flags & kDataSlowsWhiff) || !(hitFlags & kHitEntry) || motion->frame <= float(entry.end))
        return;
    // A missed grab is only marked as whiffed; its motion keeps its speed.
    if (kindFlags & kAttackGrab) {
        if (!(hitFlags & kHitTouched)) whiffed = true;
        return;
    }
    // A guarded blow does not set kHitConnected, so it is slowed like a miss.
    if (hitFlags & kHitConnected) return;
    whiffed = true;
    // With a factor of 0.5 and a floor of 0.4, a scale of 1 drops to 0.5, while 0.6 would drop to
    // 0.3 and is held at 0.4.
    motion->speedScale *= BattleParameterTable::GetFloat(kWhiffSlowdown);
    const float floor = BattleParameterTable::GetFloat(kWhiffSlowdownFloor);
    if (motion->speedScale < floor) motion->speedScale = floor;
}

// Saves where the striking limb is, as the start of the next sweep. Update also calls it before
// the entry's window opens, so the first active frame already has a position to sweep from. Only
// the points of the current part are refreshed.
void ActionAttack::StorePoints() {
    if (!owner || !owner->body) return;
    const int* list = GetAttackPointList(NormalizeHitPart(entry.part));
    for (; list && *list >= 0; ++list) previousPoints[*list] = owner->body->points[*list];
}

// The direction from the body to the striking limb, not the way the fighter faces, so a hook or a
// turning kick is judged by where the limb is.
float ActionAttack::StrikeYaw() const {
    Vector3 at;
    GetAttackPointPosition(&at, owner, NormalizeHitPart(entry.part));
    return AngleToXZ(&owner->body->position, &at);
}

// Fills out, which needs room for kCount fighters, and returns how many were written. Attacks on a
// lying fighter consider the opponent alone. All others take every fighter present, except
// teammates outside the cone around the strike.
int ActionAttack::SelectCandidates(Fighter** out) const {
    BattleManager* m = Manager();
    if (!owner || !m || !m->fighters) return 0;
    int n = 0;
    if (kindFlags & kAttackDownKinds) {
        Fighter* target = owner->opponent;
        if (target && target->IsAlive() && !(target->flags & kFighterGone) && target != owner) out[n++] = target;
        return n;
    }
    const float yaw = StrikeYaw();
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = m->fighters->AliveFighterGet(slot);
        if (!f || f == owner || (f->flags & kFighterGone) || !f->body) continue;
        if (owner->IsTeammate(f) &&
            AbsoluteValue(AngleDiff(AngleToXZ(&owner->body->position, &f->body->position), yaw)) > kTeammateCone)
            continue;
        out[n++] = f;
    }
    // The opponent is swapped to the front because Update stops at the first fighter touched: with
    // the opponent at index 2, A, B, C becomes C, B, A. Index 0 needs no swap, so the search
    // starts at 1.
    for (int i = 1; i < n; ++i)
        if (out[i] == owner->opponent) {
            Fighter* first = out[0];
            out[0] = out[i];
            out[i] = first;
            break;
        }
    return n;
}

// One step of the strike. Returns true when the contact has moved the owner into another action,
// such as a clash, catch, struggle, hold or heat action, and false in every other case, a landed
// ordinary blow included.
bool ActionAttack::Update() {
    if (!owner || !owner->motion || !owner->body) return false;
    FighterMotion* motion = owner->motion;
    const AttackData& data = motion->attack;

    bool taken = false;
    // Takes the first entry that has not ended: with ends at 10 and 20, frame 12 selects the
    // second. The entry is therefore current before its window opens. A part of 0 ends the table.
    for (int i = 0; i < AttackData::kHits; ++i) {
        const AttackHit& h = data.hits[i];
        if (h.part == 0) break;
        if (float(h.end) < motion->frame) continue;
        entry = h;
        taken = true;
        // Entry 0 sets entryIndex to 1, so the same entry does not clear the flags again on the
        // next frame. Jumping straight to entry 2 sets it to 3.
        if (i >= entryIndex) {
            // A new entry: counted up to its own index, so a skipped entry is not entered again.
            hitFlags &= kHitAllConnected;
            ClearVictims();
            entryIndex = i + 1;
        }
        break;
    }
    // Past the last end the entry last entered stays current, which lets ApplyWhiffSlowdown see a
    // frame beyond its end.
    if (!taken && entryIndex > 0) {
        entry = data.hits[entryIndex - 1];
        taken = true;
    }
    if (!taken || entry.part < 1 || entry.part > 28) return false;
    hitFlags |= kHitEntry;
    if (kindFlags & kAttackChecksOff) return false;

    bool active;
    // Mode 6 strikes repeatedly, each time the motion crosses a multiple of 4 frames: from 7 to 9
    // it does, from 9 to 11 it does not. Clearing the flags and the victims lets the same fighter
    // be struck again.
    if (entry.mode == 6 && motion->frame >= float(entry.start) && motion->frame <= float(entry.end)) {
        hitFlags = (hitFlags & kHitAllConnected) | kHitEntry;
        active = std::floor(motion->frame / 4.0f) > std::floor(motion->prevFrame / 4.0f);
        if (active) ClearVictims();
    } else {
        active = motion->IsInFrameWindow(entry.start, entry.end);
    }
    hitFlags &= ~uint32_t(kHitActive);

    if (active) {
        hitFlags |= kHitActive;
        // A touch closes the entry for later frames. A grab refused before it sets this bit leaves
        // the check open for other fighters, while the refused one stays in victims and is not
        // tested again during this entry.
        if (!(hitFlags & kHitTouched)) {
            Fighter* candidates[BattleFighterManager::kCount];
            const int n = SelectCandidates(candidates);
            for (int i = 0; i < n; ++i) {
                Fighter* victim = candidates[i];
                if (IsVictim(victim) || !Touches(victim)) continue;
                for (Fighter*& v : victims)
                    if (!v) {
                        v = victim;
                        break;
                    }
                // A new contact starts lying or kneeling afresh unless its reaction marks it.
                if (victim->action && victim->action->down) victim->action->down->pendingFollowUp = 0;
                if (victim->action && victim->action->kneel) victim->action->kneel->pendingFollowUp = 0;
                // At most one fighter is handled per call, and the limb positions are not stored
                // on this path.
                return (kindFlags & kAttackGrab) ? GrabHit(victim) : StrikeHit(victim);
            }
        }
    }
    StorePoints();
    return false;
}

// Decides contact and, except for the dash grab, leaves the place in hitPoint. The quick
// exclusions by flags come first, then the test that suits the kind: lying target, dash grab,
// weapon sweep or limb sweep.
bool ActionAttack::Touches(Fighter* victim) {
    if (!victim || !victim->body || !owner->body) return false;
    const uint32_t vf = victim->flags;
    if (kindFlags & kAttackVanish) {
        // A vanish strike is avoided only with the whole evading mask set. Any other strike misses
        // as soon as the evade flag for its own height is set.
        if ((vf & kFighterEvading) == kFighterEvading) return false;
    } else if (((kindFlags & kAttackAimHigh) && (vf & kFighterEvadeHigh)) ||
               ((kindFlags & kAttackAimLow) && (vf & kFighterEvadeLow))) {
        return false;
    }
    const bool lying = (vf & kFighterLying) != 0;
    // Attacks on a lying fighter need no geometry; the opponent has only to be lying. All other
    // attacks pass over a lying one.
    if (kindFlags & kAttackDownKinds) {
        if (!lying) return false;
        const Vector3& p = BodyPoint(victim, 1);
        hitPoint = p;
        return true;
    }
    if (lying) return false;
    if (kindFlags & kAttackGrab) {
        if (owner->IsTeammate(victim)) return false;
        // This kind of grab ignores the hand and asks only for distance and direction: less than
        // 10 away and within 45 degrees of where the owner faces.
        if (grabFlags & 0x2) {
            const float yaw = AngleToXZ(&owner->body->position, &victim->body->position);
            return DistanceXZ(&owner->body->position, &victim->body->position) < kDashGrabReach &&
                   AbsoluteValue(AngleDiff(yaw, owner->facing ? owner->facing->Yaw() : 0.0f)) <= kDashGrabCone;
        }
    }
    if (kindFlags & kAttackSwingKinds) {
        const BattleWeapon* weapon = (owner->flags & kFighterHoldsWeapon) ? owner->heldWeapon : nullptr;
        const BattleManager* m = BattleManager::Current();
        return weapon && m && SweepWeapon(victim, weapon->corners, weapon->cornersBefore, m->frameTicks);
    }
    if (SweepPoints(victim)) {
        // Recorded so that the contact history consulted below also knows about contacts found by
        // the sweep.
        if (owner->push) owner->push->MarkContact(victim);
        return true;
    }
    // A strike that swept past still touches a victim the owner's body was
    // in contact with in one of the last three fighter loops.
    if ((kindFlags & kAttackGrab) || !owner->push || !(owner->push->GetContactHistory(victim) & 0x7u)) return false;
    const int* parts = GetAttackPointList(NormalizeHitPart(entry.part));
    const int* victimPoints = IsGuarding(victim) ? kVictimGuarding
                              : (kindFlags & kAttackAimHigh) ? kVictimStanding
                                                             : kVictimOther;
    if (!parts || parts[0] < 0) return false;
    const Vector3& from = owner->body->points[parts[0]];
    const Vector3& point = BodyPoint(victim, victimPoints[0]);
    float height = from.y;
    // Repeated hits spread their hit points by up to half a unit up or down.
    if (entry.mode == 6) height += BattleRandom01() - 0.5f;
    hitPoint = SurfacePoint(point, from, Radius(victim, victimPoints[0]), height);
    return true;
}

// Moves each point of the limb from its stored to its present position in small steps and tests a
// sphere at each, so a fast limb cannot jump through a body between frames. Grabs use smaller
// spheres: radii 2 and 3 reach 1 + 2.1 = 3.1 instead of 5.
bool ActionAttack::SweepPoints(Fighter* victim) {
    const bool grab = (kindFlags & kAttackGrab) != 0;
    const int* victimPoints = grab                           ? kVictimGrab
                              : IsGuarding(victim)           ? kVictimGuarding
                              : (kindFlags & kAttackAimHigh) ? kVictimStanding
                                                             : kVictimOther;
    // A victim catching its breath or an exhausted boss sags: the grabbing
    // hand reaches down and up through where it is now, not along its sweep.
    const ActionWalk* walk = victim->action ? victim->action->walk : nullptr;
    const bool sagging = grab && walk && (walk->IsResting() || walk->IsBossResting());
    const bool leaning = grab && ActionOf(victim) == 36;
    for (const int* a = GetAttackPointList(NormalizeHitPart(entry.part)); a && *a >= 0; ++a) {
        Vector3 from = previousPoints[*a];
        Vector3 to = owner->body->points[*a];
        if (sagging) {
            // The stored position is dropped altogether: the path becomes a vertical line through
            // the hand, from 5 below to 5 above it.
            from = Vector3{to.x, to.y - kSagReach, to.z};
            to.y += kSagReach;
        } else if (leaning) {
            from.y += kLeanShift;
            to.y -= kLeanShift;
        }
        const float attackRadius = Radius(owner, *a) * (grab ? 0.5f : 1.0f);
        // Step 0 is left out, being the place where the previous sweep ended.
        for (int s = 1; s <= kSubSteps; ++s) {
            const Vector3 at = Lerp(from, to, float(s) / float(kSubSteps));
            for (const int* v = victimPoints; *v >= 0; ++v) {
                const float victimRadius = Radius(victim, *v) * (grab ? 0.7f : 1.0f);
                const Vector3& point = BodyPoint(victim, *v);
                if (Distance(at, point) < attackRadius + victimRadius) {
                    hitPoint = SurfacePoint(point, at, victimRadius, at.y);
                    return true;
                }
            }
        }
    }
    return false;
}

// Tests the victim's body points against strips on the ground that run from the handle to each
// weapon corner, at two sub-steps per tick. The handle is the owner's chest point as it is now,
// for the earlier sub-steps too.
bool ActionAttack::SweepWeapon(Fighter* victim, const Vector3* cornersNow, const Vector3* cornersBefore,
                               float frameStep) {
    if (!victim || !victim->body || !owner || !owner->body || !cornersNow || !cornersBefore) return false;
    // Whole sub-steps only: a frame step below 0.5 tests none.
    const int n = int(frameStep * 2.0f);
    const Vector3& handle = owner->body->points[FighterBody::kChestPoint];
    // Each corner's corridors from the handle, made once for every body
    // point and every fighter tested against the same corners.
    SweepCorridors& sweep = g_sweep;
    // More than eight sub-steps, from a frame step of 4.5 upward, do not fit the store. Corridors
    // are then made one at a time inside the loop below, and the bounds test is skipped because no
    // bounds exist.
    const bool keep = n <= kSweepSteps;
    // Compared byte for byte, so the smallest movement rebuilds the corridors; a difference such
    // as 0 against -0 only costs a needless rebuild.
    if (keep && (sweep.steps != n || std::memcmp(sweep.now, cornersNow, sizeof sweep.now) != 0 ||
                 std::memcmp(sweep.before, cornersBefore, sizeof sweep.before) != 0 ||
                 std::memcmp(&sweep.handle, &handle, sizeof handle) != 0)) {
        std::memcpy(sweep.now, cornersNow, sizeof sweep.now);
        std::memcpy(sweep.before, cornersBefore, sizeof sweep.before);
        sweep.handle = handle;
        sweep.steps = n;
        // Bounds start at the handle because every corridor has one end there; the corners then
        // widen them.
        sweep.lowX = sweep.highX = handle.x;
        sweep.lowZ = sweep.highZ = handle.z;
        for (int c = 0; c < 8; ++c)
            for (int i = 1; i <= n; ++i) {
                const Vector3 q = Lerp(cornersBefore[c], cornersNow[c], float(i) / float(n));
                MakeCorridor(&sweep.kept[c][i - 1], &q, &handle);
                sweep.lowX = std::fmin(sweep.lowX, q.x), sweep.highX = std::fmax(sweep.highX, q.x);
                sweep.lowZ = std::fmin(sweep.lowZ, q.z), sweep.highZ = std::fmax(sweep.highZ, q.z);
            }
    }
    for (const int* v = kVictimStanding; *v >= 0; ++v) {
        const Vector3& point = BodyPoint(victim, *v);
        const float radius = Radius(victim, *v);
        if (keep) {
            // A quick rejection only, so it must never be narrower than the real test. For a
            // radius of 2 the reach is 5, while the corridor's corner lies about 2.83 out.
            const float reach = SweepReach(radius);
            if (point.x < sweep.lowX - reach || point.x > sweep.highX + reach || point.z < sweep.lowZ - reach ||
                point.z > sweep.highZ + reach)
                continue;
        }
        for (int c = 0; c < 8; ++c)
            for (int i = 1; i <= n; ++i) {
                Corridor made;
                if (!keep) {
                    const Vector3 q = Lerp(cornersBefore[c], cornersNow[c], float(i) / float(n));
                    MakeCorridor(&made, &q, &handle);
                }
                if (InCorridor(keep ? sweep.kept[c][i - 1] : made, &point, radius)) {
                    // The height comes from the body point, since the corridor test works on the
                    // ground and knows no height.
                    hitPoint = SurfacePoint(point, handle, radius, point.y);
                    return true;
                }
            }
    }
    return false;
}

// False means that the guard is broken and the strike goes on as a hit. A vanish strike breaks it
// when started fully charged, charged past half, or of kind 10. One charged less is judged like
// any other strike by the last line.
bool ActionAttack::GuardHolds(Fighter* victim) {
    const ActionK1* k1 = StrikeAction(owner);
    if ((kindFlags & kAttackVanish) &&
        ((kindFlags & kAttackVanishFull) || (k1 && (k1->IsChargedPastHalf() || k1->GetVanishKind() == 10)))) {
        // Breaking an armed guard also wears the weapon that held it. When Wear reports it gone,
        // pointer and flag are cleared together. Boss 31 is exempt.
        if ((victim->flags & kFighterHoldsWeapon) && victim->heldWeapon && !victim->IsBossId(31) &&
            victim->heldWeapon->Wear(true, true)) {
            victim->heldWeapon = nullptr;
            victim->flags &= ~uint32_t(kFighterHoldsWeapon);
        }
        return false;
    }
    // An armed guard holds against everything that gets here; bare hands give way to strong and
    // dashing weapon blows.
    return (victim->flags & kFighterHoldsWeapon) || !(kindFlags & (kAttackWeaponStrong | kAttackWeaponDash));
}

// A guarded blow wears both fighters on the region of the striking part (a
// fist the arms, a foot the legs): the guard where it took the blow, and a
// bare striker its own limb. A striker whose limb wore to a new stage stops
// its combo, and the strike's end hands it over to the injury of that limb.
void ActionAttack::GuardedHit(Fighter* victim) {
    WearWeapon(victim, owner);
    if (victim->heat) victim->heat->AddForHit(float(entry.heat), 1);
    if (victim->damage) victim->damage->BookByKind(entry);
    // The strike is handed over before the change to action 4, so that its data is in place when
    // the action begins.
    if (victim->action && victim->action->guard) victim->action->guard->SetGuardedStrike(kindFlags, hitFlags, entry);
    if (victim->action) victim->action->ChangeActionLocked(4);
    // These boss attacks cost the striker nothing when guarded: no weapon wear, no limb wear and
    // no heat.
    if (kindFlags & (kAttackBossRush | kAttackBossStyle1 | kAttackBossStyle2 | kAttackBossStyle3)) return;
    if (owner->flags & kFighterHoldsWeapon) {
        // With a weapon in hand the weapon wears instead of the limb.
        WearWeapon(owner, victim);
        return;
    }
    if (owner->heat) owner->heat->AddForHit(float(entry.heat), 3);
    if (!owner->damage) return;
    owner->damage->BookByKind(entry);
    // CheckComboInput refuses to chain while this bit is set.
    if (owner->damage->IsStageNew(FighterDamageLog::RegionOfKind(entry.part))) hitFlags |= kHitLimbStops;
}

void ActionAttack::WearWeapon(Fighter* holder, Fighter* struck) {
    if (!holder || !(holder->flags & kFighterHoldsWeapon) || !holder->heldWeapon || !struck) return;
    BattleWeapon* weapon = holder->heldWeapon;
    bool hit = true;
    // A blow that knocks the struck fighter out does not count as a hit for the weapon's wear,
    // unless it is a short-lived ad hoc weapon and more than two fighters still stand: three
    // standing count, two do not.
    if (struck->flags & kFighterKoNow) {
        hit = false;
        BattleManager* m = Manager();
        if (weapon->IsAdhocShortLived() && m && m->fighters) {
            int standing = 0;
            for (int i = 0; i < BattleFighterManager::kCount; ++i) {
                const Fighter* f = m->fighters->FighterGet(i);
                if (f && f->slot != -1 && (f->flags & kFighterPresent) && !(f->flags & kFighterOut)) ++standing;
            }
            hit = standing > 2;
        }
    }
    if (!weapon->Wear(hit, false)) return;
    // Other methods take the flag as leave to use the weapon, so the pointer and the flag must go
    // together.
    holder->heldWeapon = nullptr;
    holder->flags &= ~uint32_t(kFighterHoldsWeapon);
    if (holder == owner)
        hitFlags |= 0x4000;
    else if (ActionK1* k1 = StrikeAction(holder))
        k1->attack.hitFlags |= 0x4000;
}

// Two strikes clash when the victim's first hit is active or about to be, and the exchange action
// agrees to start.
bool ActionAttack::ClashPossible(Fighter* victim) const {
    const ActionK1* k1 = StrikeAction(victim);
    if (!k1 || !(k1->attack.hitFlags & kHitEntry) || !victim->motion) return false;
    const ActionNaguriai* exchange = owner->action ? owner->action->naguriai : nullptr;
    if (!exchange || !exchange->CanStart(victim)) return false;
    const BattleSkills* skills = Skills();
    const float a = skills ? skills->GetClashValue(owner) : 0.0f;
    const float b = skills ? skills->GetClashValue(victim) : 0.0f;
    // The owner's clash value decides, and the victim's is used only when the owner has none. An
    // owner value of 3 gives a margin of 5, so a first hit from frame 10 to 14 can clash from
    // frame 5 to 14. With neither value the margin is 2.
    const float margin = a > 0.0f ? a + 2.0f : (b > 0.0f ? b + 2.0f : 2.0f);
    const AttackHit& first = victim->motion->attack.hits[0];
    const float frame = victim->motion->frame;
    return frame >= float(first.start) - margin && frame <= float(first.end);
}

// No boss action allows a catch (the boss dash's catch carries its target;
// it catches no strike), so only the counter stance catches.
bool ActionAttack::TryCounterCatch(Fighter* victim) {
    // A catch needs a bare-handed victim, and an armed boss 31 cannot be caught.
    if ((owner->IsBossId(31) && (owner->flags & kFighterHoldsWeapon)) || (victim->flags & kFighterHoldsWeapon))
        return false;
    if (!victim->action || !victim->action->catchAction) return false;
    if (const BattleSkills* skills = Skills()) {
        // These skills let the strike slip out of the catch. Returning false sends it on as a
        // landed blow.
        if (((kindFlags & kAttackCharge) && skills->HasChargeCatchGuard(owner)) ||
            ((kindFlags & kAttackStrong) && skills->HasStrongCatchGuard(owner))) {
            hitFlags |= kHitCatchEscaped;
            return false;
        }
    }
    if (victim->heat) victim->heat->AddForHit(float(entry.heat), 2);
    // The first number is the catcher's action, the second the caught striker's. An armed striker
    // has a pair of its own.
    int catcher = 17, caught = 18;
    if (owner->flags & kFighterHoldsWeapon) {
        catcher = 68, caught = 69;
    } else {
        // Parts above 16 repeat the lower ones, so 19 becomes 3. The parts listed are those whose
        // points are 14 to 19, the legs, and they use the second pair.
        const int part = entry.part > 16 ? entry.part - 16 : entry.part;
        if (part == 3 || part == 4 || part == 6 || part == 11 || part == 12) catcher = 19, caught = 20;
    }
    // Handed over before the actions change, while kindFlags and entry still describe the caught
    // strike.
    victim->action->catchAction->SetCaughtStrike(kindFlags, entry);
    victim->action->ChangePairedAction(catcher, owner, caught);
    BattleManager* m = Manager();
    if (BattleBossControl* control = m ? m->bossScript : nullptr) {
        if (control->IsBoss(victim) && (control->orders & kBossOrderKeepsPower)) control->StartTimedFlag(0.5f);
        // A powered boss pays for a successful catch by becoming exhausted.
        if (control->IsBoss(victim) && control->IsPowered()) control->StartExhausted();
    }
    return true;
}

void ActionAttack::WeaponClank() const {
    BattleManager* m = Manager();
    if ((kindFlags & kAttackClankKinds) && owner->heldWeapon && owner->heldWeapon->type == 11 && m && m->sound)
        m->sound->PlayCue(61);
}

// The first match wins, so the order is the priority: a vanish strike that is also a punch gives
// 9, never 4. A result of -1 means there is nothing to record.
int ActionAttack::PlayerEventFlag() const {
    const uint32_t k = kindFlags;
    if (k & kAttackVanish) return 9;
    if (k & 0xA30) return 8;
    if (k & kAttackChargeUsed) return 7;
    if (k & (kAttackDown | kAttackDashDown)) return (k & kAttackPunch) ? 4 : 5;
    if (k & kAttackWeaponKinds) return 20;
    if (k & kAttackWeak) return (k & kAttackAimLow) ? 6 : (k & kAttackKick) ? 5 : 4;
    return -1;
}

// Carries a contact through in fixed order: links and direction, then guard, counter stance or
// clash, and only if none of these ends it, damage and reaction. True means that the owner itself
// has been moved into another action.
bool ActionAttack::StrikeHit(Fighter* victim) {
    BattleManager* m = Manager();
    hitFlags |= kHitTouched;
    // Touching someone resets the owner's own count of hits taken.
    if (ActionOuch* own = ReactionRecord(owner)) own->hitsTaken = 0;
    SetTargetLinks(victim);
    if (ActionOuch* own = ReactionRecord(owner)) own->hitPoint = hitPoint;
    if (ActionOuch* theirs = ReactionRecord(victim)) theirs->hitPoint = hitPoint;
    // Must come before the stance checks, which rely on the front-half bit.
    SetHitDirection(victim, &hitFlags, StrikeYaw());
    // A powered-up boss's own catch needs no step here: no boss action
    // allows one.
    // Boss 23's finisher hands its victim to its heat action.
    if (owner->action && owner->action->k1 && owner->action->k1->IsBoss23Finisher() && owner->action->heat &&
        owner->action->heat->TryStart())
        return true;

    const int id = ActionOf(victim);
    if (id == 3 || id == 4) {
        // A guard covers only the front, and style 3 boss attacks ignore it. In both cases the
        // blow lands as if there were no guard.
        if (!(kindFlags & kAttackBossStyle3) && (hitFlags & kHitFrontHalf)) {
            WeaponClank();
            hitFlags |= kHitGuarded;
            if (GuardHolds(victim)) {
                GuardedHit(victim);
                // Returning here leaves kHitConnected unset, so for combos and the whiff slowdown
                // a guarded blow has not landed.
                return false;
            }
            TraceStanceBroken(owner, victim, id, kindFlags);
        }
    } else if (id == 5) {
        const ActionGuard* stance = victim->action ? victim->action->guard : nullptr;
        const bool vanish9 = (kindFlags & kAttackVanish) && owner->action && owner->action->k1 &&
                             owner->action->k1->GetVanishKind() == 9;
        if (!(kindFlags & (kAttackBossRush | kAttackBossStyle2 | kAttackBossStyle3)) && (hitFlags & kHitFrontHalf) &&
            stance && stance->IsCounterOpen() && owner->IsOpponent(victim)) {
            // Vanish kind 9 goes through an open counter stance instead of being caught.
            if (vanish9) {
                TraceStanceBroken(owner, victim, id, kindFlags);
            } else {
                // Set before the attempt, so it stays even when the catch fails and the blow
                // lands.
                hitFlags |= kHitCatchTried;
                if (TryCounterCatch(victim)) return true;
            }
        }
    } else if (IsStriking(id)) {
        // ClashPossible has already found the victim's strike action, which is why its entry can
        // be read below without another test.
        if (ClashPossible(victim) && owner->action) {
            owner->action->ChangePairedAction(89, victim, 90);
            // Each side's first blow is the other's strike at the clash.
            if (ActionNaguriai* own = owner->action->naguriai) own->window = StrikeAction(victim)->attack.entry;
            if (ActionNaguriai* theirs = victim->action ? victim->action->naguriai : nullptr) theirs->window = entry;
            return true;
        }
    } else if ((id == 87 || id == 88) && victim->action && victim->action->pinion && victim->action->pinion->IsHeld()) {
        hitFlags |= kHitPinned;
    }

    // Past the stances the blow counts as landed; the combo chain, CheckRepeat and
    // TakeConnectEvent depend on this bit.
    hitFlags |= kHitConnected;
    const int32_t dataFlags = owner->motion->attack.flags;
    if (dataFlags & kDataMarksHit) hitFlags |= kHitMarked;
    if ((kindFlags & kAttackVanish) && (dataFlags & kDataVanishMarks) && (entry.mode < 3 || entry.mode > 5))
        hitFlags |= kHitMarked;
    if (ActionOuch* ouch = ReactionRecord(victim)) ouch->TakeHit(kindFlags, hitFlags, entry);

    if (owner->stamina) {
        const float cost = AbsoluteValue(owner->stamina->lastActionDrain);
        // A landed blow passes part of the action's stamina cost to Change as a positive amount:
        // after a drain of 20 a dash attack passes all 20, any other blow 2.
        owner->stamina->Change((kindFlags & (kAttackDash | kAttackDashDown | kAttackWeaponDash)) ? cost : cost * 0.1f);
    }
    ApplyDamage(owner, victim, &entry, kindFlags, 1.0f);
    // Who landed what on whom, for the roads: attacker slot, victim slot,
    // damage dealt, the victim's health left.
    {
        const ActionOuch* ouch = ReactionRecord(victim);
        HostTrace::Event("ActionAttack::StrikeHit", owner->slot, victim->slot, ouch ? ouch->damageDealt : 0.0f,
                         victim->health ? victim->health->current : 0.0f);
    }
    // The armed boss 31 is never knocked out by a strike.
    if (victim->IsBossId(31) && (victim->flags & kFighterHoldsWeapon)) victim->flags &= ~uint32_t(kFighterKoNow);
    WeaponClank();
    // Runs after the line above may have cleared the knock-out flag, because WearWeapon reads that
    // flag on the struck fighter.
    WearWeapon(owner, victim);
    const BattleSkills* skills = Skills();
    const bool shrugged = skills && skills->IsGrabGuarded(victim);
    if (!shrugged && entry.mode != 6 && m && m->cameras && m->cameras->shake) {
        const ActionOuch* ouch = ReactionRecord(victim);
        m->cameras->shake->StartForHit(owner, victim, ouch ? ouch->damageDealt : 0.0f);
    }
    const int flag = PlayerEventFlag();
    if (flag >= 0 && m) m->SetPlayerFlag(m->eventFlags, owner, flag);
    int feedback = 1;
    ActionOuch* ouch = ReactionRecord(victim);
    // Fills feedback as well as choosing the action. A negative result leaves the victim in its
    // current action.
    const int reaction = ouch ? ouch->ChooseReaction(&feedback) : -1;
    if (reaction < 0 || !victim->action) return false;
    BattleBossControl* control = m ? m->bossScript : nullptr;
    if ((kindFlags & kAttackFinishing) && control) control->StartTimedFlag(0.25f);
    // Only a blow the victim shrugs off sounds and sparks here: a reaction
    // plays its own from its motion's events.
    if (KeepsAction(victim)) {
        PlayHitFeedback(victim, feedback);
        return false;
    }
    // Reached only if the victim did not keep its action, so a blow absorbed by armour does not
    // tire the boss.
    if (control && control->IsBoss(victim) && control->IsPowered() && victim->motion &&
        (victim->motion->attack.flags & kDataTiresBoss))
        control->StartExhausted();
    // A new wear stage of the struck region is the injury the reaction hands
    // over to; the hand that took it lets the weapon go first.
    if (!(hitFlags & kHitPinned) && victim->damage && victim->damage->IsStageNew(entry.damageSlot) &&
        !victim->IsBossId(31) && m && m->weapons)
        m->weapons->DropFighterWeapon(victim);
    victim->action->ChangeActionLocked(reaction);
    return false;
}

// Tells whether the victim carries on with what it is doing. For a powered boss this depends on
// flags of its current motion, one for grabs and one for each of three groups of strikes. For
// other victims it depends on their action and armour level, which count against strikes only.
bool ActionAttack::KeepsAction(Fighter* victim) const {
    const BattleManager* m = Manager();
    const BattleBossControl* control = m ? m->bossScript : nullptr;
    const int32_t flags = victim->motion ? victim->motion->attack.flags : 0;
    const bool poweredBoss = control && control->IsBoss(victim) && control->IsPowered();
    if (kindFlags & kAttackGrab) return poweredBoss && (flags & 0x8000);
    if (poweredBoss && (((flags & 0x10000) && (kindFlags & 0x4808)) || ((flags & 0x20000) && (kindFlags & 0x230)) ||
                        ((flags & 0x40000) && (kindFlags & kAttackVanish))))
        return true;
    const int id = ActionOf(victim);
    const ActionK1* charging = id == 16 ? StrikeAction(victim) : nullptr;
    // A vanish strike of kind 8 in its first steps is not interrupted by weak blows.
    if (charging && charging->step <= 2 && charging->GetVanishKind() == 8 && (kindFlags & kAttackWeak)) return true;
    const BattleSkills* skills = Skills();
    const int level = skills ? skills->GetArmourLevel(victim) : 0;
    // The level needed depends on the action: 1 for action 12, 2 for actions 6 and 7, 3 for action
    // 8. Level 2 therefore keeps 6, 7 and 12 but not 8.
    return ((id == 6 || id == 7) && level >= 2) || (id == 12 && level >= 1) || (id == 8 && level >= 3);
}

void ActionAttack::SetTargetLinks(Fighter* victim) {
    const BattleSkills* skills = Skills();
    // A victim in a guarded grab keeps its links. kHitOpponent then stays unset too, so
    // TakeConnectEvent reports nothing for this contact.
    if (skills && skills->IsGrabGuarded(victim)) return;
    if (owner->IsOpponent(victim)) {
        victim->opponent = owner;
        hitFlags |= kHitOpponent;
    }
    victim->lastAttacker = owner;
}

// True means that the pair has entered a struggle or a hold. The refusals at the top come before
// kHitTouched is set, so the grab may still take another fighter while it is active.
bool ActionAttack::GrabHit(Fighter* victim) {
    BattleManager* manager = Manager();
    BattleBossControl* control = manager ? manager->bossScript : nullptr;
    ActionGrapple* own = owner->action ? owner->action->grapple : nullptr;
    // A victim still in its own guarded grab slips out, unless the grabber is
    // guarded in the same way.
    if (const BattleSkills* skills = Skills())
        if (skills->IsGrabGuarded(victim) && !skills->IsGrabGuarded(owner)) return false;
    // The armed boss 31 and its grabber bounce off each other.
    if (control && control->IsArmedBoss31(victim) && (victim->flags & kFighterHoldsWeapon)) {
        if (own) own->BounceAttacker();
        if (victim->action && victim->action->grapple) victim->action->grapple->BounceVictim();
        return false;
    }
    // Boss 27's special grab takes any grab that meets it into the struggle:
    // neither its armour nor its tiring applies.
    const bool bossGrab = victim->action && victim->action->grapple && victim->action->grapple->IsBoss27Grab();
    if (!bossGrab) {
        // A grab that meets super armour bounces.
        if (KeepsAction(victim)) {
            if (own) own->BounceAttacker();
            return false;
        }
        if (control && control->IsBoss(victim) && control->IsPowered() && victim->motion &&
            (victim->motion->attack.flags & kDataTiresBoss))
            control->StartExhausted();
    }
    hitFlags |= kHitTouched;
    SetTargetLinks(victim);
    const float a = SetHitDirection(victim, &hitFlags, StrikeYaw());
    // The side goes into the grab flags as well, 0x200 for behind and 0x100 for the front, because
    // these are what SetGrabInfo receives.
    grabFlags |= a <= 90.0f ? 0x200 : 0x100;
    if ((kindFlags & kAttackFinishing) && control) control->StartTimedFlag(0.25f);
    const int id = ActionOf(victim);
    const ActionWalk* walk = victim->action ? victim->action->walk : nullptr;
    // A resting victim sets 0x400. Action 36 below sets 0x400 and 0x800 together.
    if (id == 34 || id == 35 || id == 37 || (id == 0 && walk && walk->IsResting())) grabFlags |= 0x400;
    if (id == 36) grabFlags |= 0xC00;
    if (!owner->action || !owner->action->grappleWaza || !victim->action) return false;
    // Grab meets grab: the pair locks into the struggle instead of a hold. A
    // finishing grab takes its hold; boss 27's special grab always struggles,
    // and the struggle's result then tires or emboldens the boss.
    if ((id == 6 || id == 7) && owner->action->tukamiai &&
        (bossGrab || (!(kindFlags & kAttackFinishing) && CanStartStruggle(victim)))) {
        owner->action->ChangePairedAction(79, victim, 80);
        if (bossGrab) {
            // Both sides are marked, so either fighter's struggle action can tell that it is the
            // boss's.
            owner->action->tukamiai->bossStruggle = 1;
            if (ActionTukamiai* theirs = victim->action->tukamiai) theirs->bossStruggle = 1;
        }
        owner->action->tukamiai->SetStarted(true);
        return true;
    }
    // Copied so that SetGrabInfo gets the flags as they were before the actions changed.
    const uint32_t flags = grabFlags;
    BattleManager* m = Manager();
    if (m && m->weapons) m->weapons->DropFighterWeapon(victim);
    if (flags & 0x2)
        owner->action->ChangePairedAction(45, victim, 46);
    else
        owner->action->ChangePairedAction(41, victim, 42);
    owner->action->grappleWaza->SetGrabInfo(flags, 0);
    return true;
}

// The victim's own grab must be within 4 frames of its first hit: a window from 8 to 12 allows
// frames 4 to 16.
bool ActionAttack::CanStartStruggle(const Fighter* victim) const {
    if (!victim || !victim->motion || !owner->action || !owner->action->tukamiai) return false;
    if (!owner->action->tukamiai->CanStart(const_cast<Fighter*>(victim), false)) return false;
    const AttackHit& first = victim->motion->attack.hits[0];
    const float frame = victim->motion->frame;
    return frame >= float(first.start) - 4.0f && frame <= float(first.end) + 4.0f;
}

// Reports a connection once per entry: the taken bit blocks repeats until the flags are cleared
// for a new entry. The event is used up even when false is returned because the one struck was not
// an opponent.
bool ActionAttack::TakeConnectEvent() {
    const uint32_t all = kHitEntry | kHitActive | kHitTouched | kHitConnected;
    if ((hitFlags & all) != all || (hitFlags & kHitConnectTaken)) return false;
    hitFlags |= kHitConnectTaken;
    return (hitFlags & kHitOpponent) != 0;
}

// NextCombo must run before the new kinds are added, as it strips kindFlags down to the kept ones.
// Setting step 1 passes over the action's start step.
void ActionAttack::ChainTo(int id, uint32_t kinds, uint32_t newButtons) {
    buttons = newButtons;
    NextCombo();
    kindFlags |= kinds;
    if (owner && owner->action) {
        owner->action->ChangeActionLocked(id);
        owner->action->SetActionStep(1);
    }
}

// Chains the next blow after an attack button has been pressed and released again and the chain
// frame is reached; holding the button does not chain. The limit is the number of blows: with 3,
// comboCount 0 and 1 may continue and 2 may not. Direction commands are asked first and can take
// or block the chain.
bool ActionAttack::CheckComboInput(int limit) {
    if (!owner || !owner->motion || !owner->pad) return false;
    if (comboCount >= limit - 1 || (hitFlags & kHitLimbStops)) return false;
    const int command = CheckCommandInput();
    if (command == 1) return true;
    if (command == 2) return false;
    const FighterMotion* motion = owner->motion;
    const FighterPad* pad = owner->pad;
    if (motion->frame >= float(motion->attack.comboInputFrame())) {
        if (pad->pressed & kAttackButtons) {
            comboButtonState |= 0x1;
            // A later press replaces the stored buttons, so the last one before the chain decides
            // the blow. Held directions are stored with it.
            comboButtons =
                (pad->pressed & kAttackButtons) | (pad->heldWithDirections & FighterCommandInput::kDirections);
        } else if ((comboButtonState & 0x1) && !(pad->held & kAttackButtons)) {
            comboButtonState |= 0x2;
        }
    }
    if (motion->frame < float(motion->attack.chainFrame()) || !(comboButtonState & 0x2)) return false;

    const bool armed = (owner->flags & kFighterHoldsWeapon) != 0;
    const Fighter* target = owner->opponent;
    // A lying opponent within reach turns the follow-up into a down attack, before the ordinary
    // chain is considered.
    if (target && target->IsAlive() && (target->flags & kFighterLying) && owner->commandInput &&
        owner->commandInput->InDownAttackReach(false, 0.0f)) {
        // A fresh down attack (its start step runs) with the combo's buttons.
        buttons = comboButtons;
        if (ActionK1* k1 = StrikeAction(owner)) k1->commandButtons = comboButtons;
        if (owner->action) owner->action->ChangeActionLocked(armed ? 65 : 11);
        return true;
    }
    if (armed) {
        ChainTo(63, kAttackWeaponWeak | kAttackAimHigh, comboButtons);
        return true;
    }
    uint32_t kinds = 0;
    // Without a motion for the next blow the combo ends here instead of changing into an action
    // that has nothing to play.
    if (ChooseComboMotion(comboButtons, comboCount + 1, &kinds) < 0) return false;
    ChainTo(8, kAttackWeak, comboButtons);
    return true;
}

// Reads an attack button combined with a direction. It returns 0 for no usable command, 1 when a
// blow has been chained, and 2 when the command was given but its kind is already used, which also
// keeps CheckComboInput from chaining a weak blow in its place.
int ActionAttack::CheckCommandInput() {
    const FighterMotion* motion = owner->motion;
    const FighterPad* pad = owner->pad;
    if (motion->frame >= float(motion->attack.comboInputFrame())) {
        if (pad->pressed & kAttackButtons) {
            commandState |= 0x1;
            commandButtons = pad->pressed & kAttackButtons;
        }
        if (commandState & 0x1) {
            // The look back over 6.5 ticks lets the direction come shortly before the button as
            // well as after it.
            const uint32_t recent = pad->GetRecentPresses(6.5f) & FighterCommandInput::kDirections;
            if (recent && owner->commandInput) {
                const int d = owner->commandInput->ClassifyDirection(recent);
                // Back and forward clear each other, so the direction entered last counts.
                if (d == FighterCommandInput::kBack) commandState = (commandState | 0x2) & ~0x4u;
                if (d == FighterCommandInput::kForward) commandState = (commandState | 0x4) & ~0x2u;
            }
        }
    }
    if (motion->frame < float(motion->attack.chainFrame())) return 0;
    const bool seen = (commandState & 0x6) != 0;
    if (owner->flags & kFighterHoldsWeapon) {
        // With a weapon only the back command exists; forward falls through to the ordinary chain.
        if (!(commandState & 0x2)) return 0;
        if (kindFlags & kAttackStrongUsed) return 2;
        ChainTo(64, kAttackWeaponStrong | kAttackAimHigh, commandButtons);
        return 1;
    }
    uint32_t kinds = 0;
    if (!seen || ChooseComboMotion(commandButtons, comboCount + 1, &kinds) < 0) return 0;
    // Each of the two special kinds can be chained once while its used bit is kept in kindFlags.
    if ((commandState & 0x2) && !(kindFlags & kAttackStrongUsed)) {
        ChainTo(10, kAttackStrong, commandButtons);
        return 1;
    }
    if ((commandState & 0x4) && !(kindFlags & kAttackChargeUsed)) {
        ChainTo(9, kAttackCharge, commandButtons);
        return 1;
    }
    return 2;
}

// Only records the new buttons and reports that a repeat is wanted; the caller has to start it. It
// needs a landed blow, the chain frame and a press in this very frame, since nothing is stored
// from earlier ones.
bool ActionAttack::CheckRepeat() {
    if (!owner || !owner->motion || !owner->pad) return false;
    if (!(hitFlags & kHitConnected) || owner->motion->frame < float(owner->motion->attack.chainFrame())) return false;
    const uint32_t pressed = owner->pad->pressed & kAttackButtons;
    if (!pressed) return false;
    buttons = pressed;
    return true;
}
