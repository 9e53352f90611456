/*
 * Runs what a bystander does from frame to frame: idling and cheering, throwing a spare weapon,
 * standing ready to catch a fighter, holding one and letting it go. BattleCrowdAction owns one
 * object of each action and forwards Update to the current one. Each action walks through its
 * `step` value, plays motions on the member's one shared motion object and hands over through
 * RestartBaseAction or ChangeActionNow. Waiting leads to other actions through ChooseReaction. The
 * stance leads to the hold through TryGrab, which changes the bystander's and the fighter's
 * actions together; the hold then watches the fighter's action id to learn when it is over.
 */
#include "scene/battle/crowd/CrowdActions.h"

#include <algorithm>
#include <cmath>

#include "host/Trace.h"

#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/crowd/BattleCrowdManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/SceneMemory.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kCheerPlain[2] = {0xD0C5DA8B, 0xA198C217};
constexpr uint32_t kCheerSpecial[1] = {0x1087C52B};
constexpr uint32_t kRetreatPlain = 0x90ECA8D1;
constexpr uint32_t kRetreatSpecial = 0xDBE6559A;
constexpr uint32_t kStanceTake = 0x26A5D695;
constexpr uint32_t kStanceHold = 0x26A5D696;
constexpr uint32_t kStanceLeave = 0x26A5D697;
// By side: from the front, from behind.
constexpr uint32_t kGrab[2] = {0x203A108E, 0x8F173E67};
constexpr uint32_t kCrowdThrownOff[2] = {0x58E57437, 0x9D934BFE};
constexpr uint32_t kLetGo[2] = {0xD161A42A, 0x4E0BCAFB};
// Hit while holding: every row the same two columns.
constexpr uint32_t kHitWhileHolding[2] = {0xC56ECA89, 0xFF04AABB};

constexpr uint32_t kCrowdDecided = 0x2000 | 0x4000;
constexpr uint32_t kFighterOutOfFight = 0x4000000;
constexpr int kHeldAction = 87;
constexpr int kHeldEscapeAction = 88;
constexpr float kGrabReach = 10.0f;
constexpr float kCrowdFrontArc = 60.0f;

// Null without a battle or a fighter manager as well as for a slot that yields no fighter, so
// callers loop over the slots and test only the result.
Fighter* PresentFighter(int slot) {
    BattleManager* m = BattleManager::Current();
    return m && m->fighters ? m->fighters->AliveFighterGet(slot) : nullptr;
}

// Either of the two bits is enough. It stops new grabs and shortens a stance that is already held.
bool CrowdDecided() {
    BattleManager* m = BattleManager::Current();
    return m && (m->flags & kCrowdDecided);
}

// A null fighter gets id -1 and so counts as not held, which lets the hold end by the same path
// when there is nobody to hold.
bool IsHeld(const Fighter* f) {
    const int id = f ? f->GetActionId() : -1;
    return id == kHeldAction || id == kHeldEscapeAction;
}

// `goal` moved onto the edge of heading +- arc / 2 when outside it.
float OntoArc(float goal, float heading, float arc) {
    // With heading 0 and arc 60, a goal of 20 is kept and a goal of 50 becomes 30; the sign of the
    // difference picks the nearer edge.
    const float d = AngleDiff(goal, heading);
    if (std::fabs(d) <= arc * 0.5f) return goal;
    return AngleAdd(arc * 0.5f * (d < 0.0f ? -1.0f : 1.0f), heading);
}

// The fighter must have a body. ChooseTarget lists only fighters with one, so everything taken
// from its list may be passed here.
const Vector3& ActorChest(const Fighter* f) { return f->body->points[FighterBody::kChestPoint]; }
}  // namespace

bool IsStaggerReaction(int id) { return (id >= 24 && id <= 27) || id == 32 || id == 44; }

// Wait and excite.

void CrowdActionWait::Update(float dt) {
    CrowdMember* mb = member;
    mb->mayLook = true;
    switch (step) {
        case 0: {
            const bool played = mb->motion.Play(mb->motion.idleMotion, CrowdMotion::kBlend, mb);
            mb->motion.SetLoop(true);
            // The idle motion starts part of the way in, so members with different phases do not
            // move in step: length 120 and phase 0.25 start at frame 30.
            if (mb->flags & CrowdMember::kRandomStart) mb->motion.frame = mb->motion.length * mb->motion.startPhase;
            // The wait before the next choice is 54 to 60 units of dt, for random values from 0 to
            // 1.
            timer2 = (0.9f + 0.1f * BattleRandom01()) * 60.0f;
            if (played)
                mb->ChooseLookTarget();
            else
                mb->Turn();
            step = 1;
            break;
        }
        case 1:
            mb->Turn();
            timer2 -= dt;
            if (timer2 >= 0.0f) break;
            // Only kinds 0 and 2 pick a reaction. The others go back to step 0, which plays the
            // idle motion again and draws a new wait.
            if (mb->kind != 0 && mb->kind != 2) {
                step = 0;
                break;
            }
            reaction = mb->ChooseReaction();
            // A negative reaction means none was chosen and the wait starts over. Otherwise the
            // change is made on the next Update, in step 2.
            step = reaction < 0 ? 0 : 2;
            break;
        case 2:
            mb->Turn();
            mb->actions.ChangeActionNow(reaction);
            break;
        default:
            break;
    }
}

void CrowdActionExcite::Update(float dt) {
    CrowdMember* mb = member;
    // Waiting uses steps 0 to 2 and cheering 100 and 101, so both share `step` without colliding.
    // The wait steps never lead to 100 by themselves; cheering begins when `step` is set to
    // kCheerStep from outside.
    if (step < kCheerStep) {
        CrowdActionWait::Update(dt);
        return;
    }
    mb->mayLook = true;
    if (step == kCheerStep) {
        const bool special = mb->kind != 0 && mb->special;
        const uint32_t* list = special ? kCheerSpecial : kCheerPlain;
        // The count must match the length of the chosen list, since it bounds the random index.
        const unsigned n = special ? 1u : 2u;
        mb->motion.Play(list[BattleRandomInt(n)], CrowdMotion::kBlend, mb);
        mb->motion.SetLoop(true);
        // Cheering lasts 420 to 600 units of dt, after which the member's base action starts
        // afresh.
        timer2 = (7.0f + 3.0f * BattleRandom01()) * 60.0f;
        step = kCheerStep + 1;
        return;
    }
    mb->Turn();
    timer2 -= dt;
    if (timer2 < 0.0f) mb->RestartBaseAction();
}

// Weapon throw.

namespace {
// Indexed by weapon kind; kinds 1 and 6 share a motion, and entry 0 serves a kind outside the
// table.
constexpr uint32_t kThrowMotions[BattleWeapon::kKindCount] = {0,          0x64C11866, 0x64C11865, 0x64C11864,
                                                              0x64C11863, 0x64C11862, 0x64C11866};
constexpr int kThrowableTypes = 24;  // types 1..24 come from the crowd
constexpr uint32_t kThrowBlockingGroup = StageGroupSettings::kHitDisables;
constexpr float kSpecialDrop = 2.0f;

// A stage wall whose group blocks throws stands between the candidate and
// the member.
bool WallBlocks(const CrowdMember* mb, const Fighter* f) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->stage) return false;
    const BgFace* face = m->stage->FindWallOnSegment(&ActorChest(f), &mb->position);
    const StageGroupSettings* g = face ? m->stage->GroupOf(face) : nullptr;
    // A wall whose group lacks the flag does not stop the throw, and neither does a face without a
    // group.
    return g && (g->Flags() & kThrowBlockingGroup);
}

// The player stands in the way of a throw at the candidate: within the
// corridor from the member, nearer to it than the candidate.
bool PlayerBlocks(const CrowdMember* mb, const Fighter* player, const Fighter* f, float distance) {
    if (!player || !player->body || player == f) return false;
    // The corridor reaches two chest radii to each side of the line: a radius of 1.5 gives 3.
    // Without radii it shrinks to the line itself.
    const float halfWidth = 2.0f * (player->nodeRadii ? player->nodeRadii->Get(FighterBody::kChestPoint) : 0.0f);
    return IsInCorridor(&ActorChest(player), &mb->position, &ActorChest(f), halfWidth) &&
           DistanceXZ(&mb->position, &ActorChest(player)) < distance;
}

bool InCameraView(const CrowdMember* mb) {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->cameras) return false;
    Vector3 eye{}, target{};
    m->cameras->GetEyeAndTarget(&eye, &target);
    Vector3 view{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    Vector3 toMember{mb->position.x - eye.x, mb->position.y - eye.y, mb->position.z - eye.z};
    if (!Vec3NormalizeSafe(&view) || !Vec3NormalizeSafe(&toMember)) return false;
    const float cosine = view.x * toMember.x + view.y * toMember.y + view.z * toMember.z;
    // A larger cosine means a smaller angle, so this accepts a cone around the view direction. A
    // field of view of 40 gives a half angle of about 35.3 degrees and a limit of about 0.816.
    return cosine > std::cos(m->cameras->GetFov() * 1.7647059f * 0.5f * 3.14159265f / 180.0f);
}
}  // namespace

// Gathers the fighters within kReach and then applies one of three rules. In ad hoc battles it is
// any of them at random; the guest prefers the player's opponent and otherwise picks at random
// among those it does not spare; other members take the opponent or, failing that, the player.
// Null means no throw.
Fighter* CrowdActionWeaponThrow::ChooseTarget() const {
    BattleManager* m = BattleManager::Current();
    const CrowdMember* mb = member;
    struct Candidate {
        Fighter* f;
        float distance;
    };
    Candidate list[BattleFighterManager::kCount];
    int n = 0;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = PresentFighter(slot);
        if (!f || !f->body) continue;
        const float d = DistanceXZ(&mb->position, &ActorChest(f));
        if (d < kReach) list[n++] = Candidate{f, d};
    }
    // Equal distances keep their slot order, so the same positions and random number give the same
    // pick.
    std::stable_sort(list, list + n, [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    if (n == 0) return nullptr;
    Fighter* player = m && m->fighters ? m->fighters->PlayerFighterGet() : nullptr;
    Fighter* aim = player ? player->opponent : nullptr;
    const auto find = [&](const Fighter* f) {
        for (int i = 0; i < n; ++i)
            if (list[i].f == f) return i;
        return -1;
    };
    // Draws once: if a wall covers the fighter drawn, the throw is given up instead of trying
    // another.
    const auto random = [&]() -> Fighter* {
        if (n == 0) return nullptr;
        Fighter* f = list[BattleRandomInt(unsigned(n))].f;
        return WallBlocks(mb, f) ? nullptr : f;
    };
    if (m && m->adhoc) return random();
    if (mb->kind == 2) {
        // The guest spares the player and whoever the player covers.
        int k = 0;
        // Compacts the list in place; k never passes i, so no entry is overwritten before it has
        // been read.
        for (int i = 0; i < n; ++i)
            if (list[i].f != player && !PlayerBlocks(mb, player, list[i].f, list[i].distance)) list[k++] = list[i];
        n = k;
        const int at = find(aim);
        if (at >= 0) {
            if (!WallBlocks(mb, aim)) return aim;
            // The opponent is behind a wall, so it is taken out before the random draw, which
            // could otherwise pick it and waste the throw.
            for (int i = at; i + 1 < n; ++i) list[i] = list[i + 1];
            --n;
        }
        return random();
    }
    const int at = find(aim);
    if (at >= 0 && !PlayerBlocks(mb, player, aim, list[at].distance) && !WallBlocks(mb, aim)) return aim;
    // The player is the second choice, and only for a member inside the camera's view cone, so an
    // ordinary bystander does not hit the player from off screen.
    if (find(player) >= 0 && InCameraView(mb) && !WallBlocks(mb, player)) return player;
    return nullptr;
}

BattleWeapon* CrowdActionWeaponThrow::ChooseWeapon() const {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->weapons) return nullptr;
    BattleWeapon* choice[BattleWeaponManager::kCount];
    int n = 0;
    for (int i = 0; i < BattleWeaponManager::kCount; ++i) {
        BattleWeapon* w = m->weapons->GetWeapon(i);
        // A broken weapon is out of the fight as well: thrown in, it comes
        // back whole (Init).
        if (!w || w->type < 1 || w->type > kThrowableTypes || w->IsInUse() || w->IsClaimed()) continue;
        if (member->special ? w->IsThrowPickB() : w->IsThrowPickA()) choice[n++] = w;
    }
    return n > 0 ? choice[BattleRandomInt(unsigned(n))] : nullptr;
}

void CrowdActionWeaponThrow::Update(float dt) {
    CrowdMember* mb = member;
    if (step == 0) {
        weapon = nullptr;
        // The target comes first, and without one no weapon is looked for. Either one missing ends
        // the action before any weapon has been touched.
        Fighter* target = ChooseTarget();
        BattleWeapon* w = target ? ChooseWeapon() : nullptr;
        if (!w) {
            mb->RestartBaseAction();
            return;
        }
        const int kind = w->GetKind();
        mb->motion.Play(kThrowMotions[(kind > 0 && kind < BattleWeapon::kKindCount) ? kind : 0], CrowdMotion::kBlend,
                        mb);
        mb->motion.SetLoop(false);
        goalHeading = AngleToXZ(&mb->position, &ActorChest(target));
        // The weapon is made ready, put in the bystander's hand and released within this one
        // update, while the throw motion is only starting. Release is passed the motion speed as
        // it stands after Play, so Play has to stay above it.
        w->Init(w->type);
        w->ResetFlags(true);
        w->HoldByBystander(mb);
        w->Release(2, mb->motion.speed * mb->motion.speedScale);
        // A small bystander throws from lower down.
        if (mb->special) w->base.y -= kSpecialDrop;
        weapon = w;
        HostTrace::Event("CrowdActionWeaponThrow::Throw", mb->index, target->slot, w->type, kind);
        step = 1;
        return;
    }
    // Until the weapon leaves the hand the member turns toward its target
    // and the weapon's flight turns with it.
    if (weapon) {
        const int throwFrame = mb->motion.attack.frameSetC[0];
        if (mb->motion.frame < float(throwFrame)) {
            mb->TurnTowards(goalHeading, 2.0f * dt);
            weapon->rotation.y = mb->angles[1];
        } else {
            // From the throw frame on the weapon is no longer steered. Dropping the pointer ends
            // both the turning and the writes to its rotation, even while the motion plays out.
            weapon = nullptr;
        }
    }
    if (mb->motion.IsDone()) {
        weapon = nullptr;
        mb->RestartBaseAction();
    }
}

// Pinion stance.

bool CrowdActionPinionPosture::TryGrab() {
    if (CrowdDecided()) return false;
    CrowdMember* mb = member;
    for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
        Fighter* f = PresentFighter(slot);
        if (!f || !f->body || (f->flags & kFighterOutOfFight)) continue;
        const Vector3& at = f->body->points[0];
        if (DistanceXZ(&mb->position, &at) >= kGrabReach) continue;
        // The arc counts to each side of the member's heading, so the catching zone is 120 degrees
        // wide in all.
        if (std::fabs(AngleDiff(AngleToXZ(&mb->position, &at), mb->angles[1])) > kCrowdFrontArc) continue;
        const FighterMotion* mo = f->motion;
        if (!mo) continue;
        const float t = mo->frame;
        bool open;
        // A fighter in a paired move or evading can be caught only strictly between the two
        // frames: with 10 and 25, frame 10 is refused and frame 11 accepted. Anyone else is judged
        // by action id, and the refused ids include 87 and 88, so a held fighter is not grabbed by
        // a second bystander.
        if (f->flags & (kFighterPairLead | kFighterPairPartner | kFighterEvading)) {
            open = t > float(mo->attack.windowA[0]) && t < float(mo->attack.recoverFrame);
        } else {
            const int id = f->GetActionId();
            open = !(id == 33 || id == 34 || (id >= 53 && id <= 55) || id == 71 || (id >= 87 && id <= 90)) &&
                   !mo->IsDownKind();
        }
        if (!open) continue;
        // Read before the change to the held action below, because the count for the attacker
        // depends on what the fighter was doing when caught.
        const int before = f->GetActionId();
        mb->actions.ChangeActionNow(kCrowdPinion);
        // `held` must be in place before the new action's first Update, whose step 0 measures the
        // fighter's position and facing.
        static_cast<CrowdActionPinion*>(mb->actions.Action(kCrowdPinion))->held = f;
        // Only a fighter knocked into the crowd by its opponent counts for
        // that opponent; one that walked in by itself counts for nobody.
        Fighter* by = f->lastAttacker;
        int32_t counted = -1;
        if (IsStaggerReaction(before) && by && by != f && f->IsOpponent(by) && by->action && by->action->pinion)
            counted = ++by->action->pinion->opponentsHeld;
        HostTrace::Event("CrowdActionPinionPosture::Grab", mb->index, f->slot, before, by ? by->slot : -1, counted);
        // The holder is set before the fighter changes action, so the held action finds it from
        // its start.
        if (f->action && f->action->pinion) f->action->pinion->holder = mb;
        if (f->action) f->action->ChangeAction(kHeldAction);
        return true;
    }
    return false;
}

void CrowdActionPinionPosture::Update(float dt) {
    CrowdMember* mb = member;
    switch (step) {
        case 0: {
            mb->motion.Play(kStanceTake, 0, mb);
            mb->motion.SetLoop(false);
            target = nullptr;
            float best = 0.0f;
            for (int slot = 0; slot < BattleFighterManager::kCount; ++slot) {
                Fighter* f = PresentFighter(slot);
                if (!f || !f->body) continue;
                const float d = DistanceXZ(&mb->position, &ActorChest(f));
                // The first fighter found sets `best`, since `target` is still null then; later
                // ones replace it only when strictly nearer.
                if (!target || d < best) target = f, best = d;
            }
            if (target && mb->spot)
                goalHeading =
                    OntoArc(AngleToXZ(&mb->position, &ActorChest(target)), mb->spot->heading, mb->spot->stanceArc);
            step = 1;
            break;
        }
        case 1:
            mb->TurnTowards(goalHeading, 3.0f * dt);
            if (mb->motion.IsDone()) {
                // kMovesRoot moves the member to where the previous motion carried its root node;
                // ReturnToSpot takes it back when the stance ends.
                mb->motion.Play(kStanceHold, CrowdMotion::kBlend | CrowdMotion::kMovesRoot, mb);
                mb->motion.SetLoop(true);
                timer = (10.0f + 5.0f * BattleRandom01()) * 60.0f;
                step = 2;
            }
            break;
        case 2:
            // After a grab the hold is the current action, so this returns before the timer can
            // start the leaving motion over it.
            if (TryGrab()) return;
            // Once the battle is decided the time left is cut to a quarter, 480 to 120 for
            // example. The option bit keeps this from being repeated on every frame.
            if (CrowdDecided() && !(options & 1)) {
                timer *= 0.25f;
                options |= 1;
            }
            timer -= dt;
            if (timer < 0.0f) {
                mb->motion.Play(kStanceLeave, 0, mb);
                mb->motion.SetLoop(false);
                step = 3;
            }
            break;
        case 3:
            if (mb->motion.IsDone()) {
                mb->ReturnToSpot();
                mb->RestartBaseAction();
            }
            break;
        default:
            break;
    }
}

// Holding a fighter.

void CrowdActionPinion::PlayHitReaction(int row, int column) {
    if (row < 0 || row > 2 || column < 0 || column > 1) return;
    // Restart rather than Play, so a second hit with the same motion begins again from its first
    // frame. Step 20 then lasts until Hold is called or the fighter is no longer held.
    member->motion.Restart(kHitWhileHolding[column], 0, member);
    member->motion.SetLoop(false);
    step = 20;
}

// Goes straight to step 3, skipping the opening delay of step 2, and puts the member back on the
// stand point fixed at the grab.
void CrowdActionPinion::Hold() {
    member->motion.Restart(kGrab[side ? 1 : 0], 0, member);
    member->motion.SetLoop(true);
    member->position = standPoint;
    step = 3;
}

void CrowdActionPinion::Update(float dt) {
    CrowdMember* mb = member;
    const int s = side ? 1 : 0;
    switch (step) {
        case 0: {
            const Vector3 at = held && held->body ? held->body->points[0] : mb->position;
            const float facing = held && held->facing ? held->facing->Yaw() : 0.0f;
            // Compares the direction from member to fighter with the fighter's facing. If the
            // direction is 0 and the fighter faces 180, they are face to face and `side` is 0; if
            // it faces 0, its back is to the member and `side` is 1.
            front = std::fabs(AngleDiff(AngleToXZ(&mb->position, &at), facing)) > 90.0f;
            side = front ? 0 : 1;
            brokenFree = false;
            const Vector3 stand{front ? 1.2f : 0.0f, 0.0f, 0.0f};
            const Vector3 hold{0.0f, 0.0f, front ? 4.8f : 3.5f};
            TransformOffsetXZ(&mb->position, &stand, &standPoint, mb->angles[1]);
            TransformOffsetXZ(&mb->position, &hold, &holdPoint, mb->angles[1]);
            step = 1;
            break;
        }
        case 1:
            mb->motion.Play(kGrab[side ? 1 : 0], 0, mb);
            mb->motion.SetLoop(true);
            mb->position = standPoint;
            timer = 30.0f;
            step = 2;
            break;
        case 2:
            if (!IsHeld(held)) {
                step = 10;
                break;
            }
            // For the first 30 units `brokenFree` is not acted on. The flag stays set, so an early
            // escape takes effect in step 3.
            timer -= dt;
            if (timer < 0.0f) step = 3;
            break;
        case 3:
            // Losing the fighter is tested first: the thrown-off motion plays only if the fighter
            // is still in a held action when it breaks free; otherwise the member just lets go.
            if (!IsHeld(held)) {
                step = 10;
            } else if (brokenFree) {
                mb->motion.Play(kCrowdThrownOff[s], 0, mb);
                mb->motion.SetLoop(false);
                step = 4;
            }
            break;
        case 4:
        case 11:
            if (mb->motion.IsDone()) {
                mb->ReturnToSpot();
                mb->RestartBaseAction();
            }
            break;
        case 10:
            mb->motion.Play(kLetGo[s], 0, mb);
            mb->motion.SetLoop(false);
            step = 11;
            break;
        case 20:
            if (!IsHeld(held)) step = 10;
            break;
        default:
            break;
    }
}

// Backing away.

void CrowdActionRetreat::Update(float /*dt*/) {
    CrowdMember* mb = member;
    if (step == 0) {
        mb->motion.Play(mb->special ? kRetreatSpecial : kRetreatPlain, 0, mb);
        mb->motion.SetLoop(false);
        step = 1;
    } else if (step == 1 && mb->motion.IsDone()) {
        mb->RestartBaseAction();
    }
}

// The controller.

BattleCrowdAction::BattleCrowdAction(CrowdMember* owner) : currentId(-1), changed(false), current(nullptr) {
    actions[kCrowdWait] = SceneNew<CrowdActionWait>(owner);
    actions[kCrowdExcite] = SceneNew<CrowdActionExcite>(owner);
    actions[kCrowdWeaponThrow] = SceneNew<CrowdActionWeaponThrow>(owner);
    actions[kCrowdPinionPosture] = SceneNew<CrowdActionPinionPosture>(owner);
    actions[kCrowdPinion] = SceneNew<CrowdActionPinion>(owner);
    actions[kCrowdRetreat] = SceneNew<CrowdActionRetreat>(owner);
}

BattleCrowdAction::~BattleCrowdAction() {
    for (CrowdActionBase*& a : actions) SceneDelete(a);
}

CrowdActionBase* BattleCrowdAction::Action(int id) const {
    return id >= 0 && id < kCrowdActionCount ? actions[id] : nullptr;
}

void BattleCrowdAction::Update(float dt) {
    // A change made inside an update runs the new action in the same frame;
    // a bounded number of times, so two actions handing over to each other
    // cannot stall the frame.
    for (int runs = 0; current && runs < kCrowdActionCount * 2; ++runs) {
        // Cleared before each run, so only a change made during that run causes another. A
        // ChangeActionNow from outside Update therefore adds no extra run.
        changed = false;
        current->Update(dt);
        if (!changed) break;
    }
}

void BattleCrowdAction::ChangeAction(int id) {
    CrowdActionBase* next = Action(id);
    // An id out of range leaves the current action running. The current action's own id is
    // accepted and starts it again.
    if (!next) return;
    currentId = id;
    changed = false;
    current = next;
    current->Start();
}

void BattleCrowdAction::ChangeActionNow(int id) {
    ChangeAction(id);
    // Set after ChangeAction, which clears the flag; set before it, the request would be lost.
    changed = true;
}
