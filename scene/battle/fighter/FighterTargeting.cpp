/*
 * Lets a fighter in flight strike the others it is thrown into. Begin or BeginWide seeds the list
 * of fighters to spare, then Update looks for an active hit window in the motion, tests each
 * living fighter for contact and passes those touched to Hit. Hit makes the victim block or take
 * damage and react, and after an unblocked hit hands it the list, so a victim flung in turn spares
 * those already involved.
 */
#include "scene/battle/fighter/FighterTargeting.h"

#include <cmath>

#include "host/Trace.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleItemUse.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kKnockIntoKind = 16;
constexpr uint32_t kFromFront = 0x02028000;
constexpr uint32_t kFromBehind = 0x02090000;
constexpr uint32_t kNotHittable = 0x8000 | 0x10000 | 0x1000 | 0x2000;  // evading or lying
constexpr int kThrowStagger = 25;
constexpr int kFlungPoints[] = {1, 3, 4, 5, 7, 8, 11, 12, 14, 15, 17, 18};
constexpr int kStruckPoints[] = {1, 3, 4, 5};

// The eleven values are placed by position, so the window's order must match the members of
// AttackHit.
AttackHit FromWindow(const int32_t (&w)[11]) {
    return AttackHit{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10]};
}

// The first hit entry whose window holds the motion time.
const AttackHit* ActiveEntry(const FighterMotion* motion) {
    if (!motion || !(motion->frame > 0.0f)) return nullptr;
    for (const AttackHit& h : motion->attack.hits)
        if (h.end > 0 && motion->frame >= float(h.start) && motion->frame <= float(h.end)) return &h;
    return nullptr;
}
}  // namespace

void FighterTargeting::SetUp(Fighter* f) {
    fighter = f;
    flags = 0;
    knocker = nullptr;
    for (Fighter*& h : hitList) h = nullptr;
}

void FighterTargeting::Begin() {
    // A fighter already struck by a chain keeps the list it was handed. Seeding afresh would
    // forget the earlier victims.
    if (flags & kChainHit) return;
    hitList[0] = fighter;
    hitList[1] = fighter ? fighter->lastAttacker : nullptr;
    hitList[2] = hitList[3] = nullptr;
}

void FighterTargeting::BeginWide() {
    Begin();
    flags |= kWide;
}

bool FighterTargeting::InHitList(const Fighter* f) const {
    for (const Fighter* h : hitList)
        if (h && h == f) return true;
    return false;
}

void FighterTargeting::Update() {
    BattleManager* m = BattleManager::Current();
    if (!fighter || !fighter->motion || !fighter->body || !m || !m->fighters) return;
    const AttackHit* active = ActiveEntry(fighter->motion);
    if (!active) return;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* v = m->fighters->AliveFighterGet(slot);
        if (!v || v == fighter || !v->body || (v->flags & kFighterGone)) continue;
        if ((v->targeting && v->targeting->IsHit()) || InHitList(v)) continue;
        const Fighter* thrower = fighter->lastAttacker;
        // A staggering throw victim passes by its opponent when that opponent's teammate threw it
        // and the opponent faces it. All of these must hold for the skip.
        if (fighter->GetActionId() == kThrowStagger && v == fighter->opponent && thrower && thrower->IsTeammate(v) &&
            v->IsFacingPoint(fighter->body->centre))
            continue;
        // Copied anew for each victim, as the lines below may replace it. A flight that is neither
        // wide nor chained takes its values from the fighter's own reaction window, while the
        // motion's entry still decides when it can hit.
        AttackHit record = *active;
        if (!(flags & (kChainHit | kWide)) && fighter->action && fighter->action->ouch)
            record = FromWindow(fighter->action->ouch->window);
        if (Touches(v)) Hit(v, record);
    }
}

bool FighterTargeting::Touches(Fighter* v) const {
    if (v->flags & kNotHittable) return false;
    // Only ahead of the flight: the way from the fighter's feet to its centre.
    const FighterBody* b = fighter->body;
    const float flight = AngleToXZ(&b->position, &b->centre);
    // A flight at 10 degrees misses a victim at 120, since 110 is more than a quarter turn.
    if (std::fabs(AngleDiff(AngleToXZ(&b->centre, &v->body->centre), flight)) > 90.0f) return false;
    // The narrow test has no distance check of its own; it relies on the contact the push-out
    // recorded.
    if (!(flags & kWide)) return fighter->push && fighter->push->contactFighter == v;
    if (!fighter->nodeRadii || !v->nodeRadii) return false;
    for (int a : kFlungPoints)
        for (int c : kStruckPoints) {
            const Vector3& p = b->points[a];
            const Vector3& q = v->body->points[c];
            const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
            // Compares squares to avoid a root. Radii of 0.3 and 0.2 touch below a distance of
            // 0.5, and exactly 0.5 is a miss.
            const float reach = fighter->nodeRadii->Get(a) + v->nodeRadii->Get(c);
            if (dx * dx + dy * dy + dz * dz < reach * reach) return true;
        }
    return false;
}

void FighterTargeting::Hit(Fighter* v, const AttackHit& record) {
    v->lastAttacker = fighter;
    const float toFlung = AngleToXZ(&v->body->centre, &fighter->body->position);
    const bool front = v->facing && std::fabs(AngleDiff(toFlung, v->facing->Yaw())) <= 90.0f;
    const uint32_t direction = front ? kFromFront : kFromBehind;
    ActionOuch* ouch = v->action ? v->action->ouch : nullptr;
    if (ouch) {
        // The blow is stored before the guard test and before ChooseReaction is called on the same
        // object.
        ouch->TakeHit(kKnockIntoKind, direction, record);
        // The record also keeps the flung body's push-out move, blocked or not.
        ouch->pushVector = fighter->push ? fighter->push->pushVector : Vector3{0, 0, 0};
        // For the roads: flung slot, struck slot, the vector's ground x and z.
        HostTrace::Event("FighterTargeting::Push", fighter->slot, v->slot, ouch->pushVector.x, ouch->pushVector.z);
    }
    const int id = v->GetActionId();
    // A victim in one of these two actions blocks a blow from the front. The early return skips
    // the damage, the knocker and the hit list.
    if ((id == 3 || id == 4) && front && v->action) {
        if (v->action->guard) v->action->guard->SetGuardedStrike(kKnockIntoKind, direction, record);
        v->action->ChangeActionLocked(4);
        // Marked after the action change, because every change of action clears the flags and
        // would wipe the mark.
        if (v->targeting) v->targeting->MarkHit();
        return;
    }
    BattleManager* m = BattleManager::Current();
    // A plain first flight deals a quarter of the damage, a wide or chained one all of it. A hit
    // damage of 80 thus starts at 20 before the victim's factors.
    float scale = (flags & (kChainHit | kWide)) ? 1.0f : 0.25f;
    if (v->abilities) scale *= v->abilities->Defence();
    if (m && m->difficulty) scale *= m->difficulty->GetEnemyLevelFactor9(v);
    if (m && m->items) scale *= m->items->DamageTakenFactor(v);
    if (m && m->skillTable) scale *= m->skillTable->GetDamageTaken(v);
    const float damage = float(record.hitDamage) * scale;
    if (v->health) v->health->Add(false, -damage);
    // Who was flung into whom, for the roads: flung slot, struck slot, damage
    // dealt, the struck fighter's health left.
    HostTrace::Event("FighterTargeting::Hit", fighter->slot, v->slot, damage, v->health ? v->health->current : 0.0f);
    if (ouch) {
        ouch->damageDealt = damage;
        int feedback = 1;
        const int reaction = ouch->ChooseReaction(&feedback);
        // A negative reaction leaves the victim in its current action.
        if (reaction >= 0 && v->action) v->action->ChangeActionLocked(reaction);
    }
    if (v->targeting) {
        v->targeting->knocker = fighter;
        v->targeting->MarkHit();
    }
    // Takes the first free slot. When the list is full the victim is not recorded, and only its
    // hit mark keeps it from being struck again.
    for (Fighter*& h : hitList)
        if (!h) {
            h = v;
            break;
        }
    if (v->targeting)
        for (int i = 0; i < kListSize; ++i) v->targeting->hitList[i] = hitList[i];
}
