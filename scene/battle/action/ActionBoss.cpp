/*
 * Runs a boss fighter's special actions as step machines: each update picks a handler by action
 * id, and the handler moves `step` on as motions end, timers run out or the target comes within
 * reach. The dash catch and the katana finish are played by two fighters at once; the target's own
 * instance finds the boss through `pairPartner` and reads its variant, miss bit and hit entry, so
 * those fields are a contract between the two. `options`, `secondTimer` and `repeatCount` serve
 * several actions, and each action has to set what it relies on. Battle-wide changes such as
 * hidden fighters, cut-in flags and cameras are made in one step and undone in a later one.
 */
#include "scene/battle/action/ActionBoss.h"

#include <cmath>

#include "host/Trace.h"
#include "scene/battle/BattleAnnouncer.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionGrapple.h"
#include "scene/battle/action/ActionHeat.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionNaguriai.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kBossProbeBody = 683;
constexpr uint32_t kBattleCutIn = 0x20;
constexpr uint32_t kBattleDashCatch = 0x80;
constexpr uint32_t kExtensionRest = 0x33075E00;
// Measured in the units of dt. At the carry speed of 0.7815 a unit, 120 of them cover about 94
// units of ground before the catch counts as missed.
constexpr float kDashMissTicks = 120.0f;
// Indexed by boss level. The count is raised before it is compared, so level 0 is at its limit
// after one completed swing, level 1 after three, while level 5 has practically no limit.
const int kSwingLimits[6] = {0, 3, 5, 8, 12, 999};
const ActionLabel kBossLabels[] = {{71, "BOSS_APPEAL"},   {72, "BOSS_PRE"},      {74, "BOSS_EXT"},
                                   {76, "BOSS_DASH_C_1"}, {77, "BOSS_DASH_C_2"}, {92, "DRASK_KATANA_1"},
                                   {93, "DRASK_KATANA_2"}};
// Null when there is no current battle or it has no boss script, so callers test the result before
// using it.
BattleBossControl* Control() {
    BattleManager* m = BattleManager::Current();
    return m ? m->bossScript : nullptr;
}
}  // namespace

const char* ActionBoss::GetName() { return LabelOf(kBossLabels, ""); }

// Levels outside the table are clamped to its ends: -1 reads entry 0 and 7 reads entry 5, which is
// 999.
int ActionBoss::SwingLimit(int level) { return kSwingLimits[level < 0 ? 0 : (level > 5 ? 5 : level)]; }

// The argument is a roll of 0 to 2, clamped so that a stray value still picks a valid entry. The
// motions are not consecutive: a roll of 2 gives 232, not 231.
int ActionBoss::Extension4Motion(int random) {
    static const int kMotions[3] = {229, 230, 232};
    return kMotions[random < 0 ? 0 : (random > 2 ? 2 : random)];
}

// True only during the last four frames of action 72, and false when the fighter or its motion is
// missing.
bool ActionBoss::IsPoseEnding() const {
    return fighter && fighter->motion && fighter->GetActionId() == 72 && fighter->motion->remaining < 4.0f;
}

// Step 32 is where extension 2 lands when the target is close near the end of its motion, so it
// counts as done although action 74 is still playing that motion out. A missing fighter also
// counts as done.
bool ActionBoss::IsExtensionDone() const { return !fighter || fighter->GetActionId() != 74 || step == 32; }

// Steps 44 and 45 belong to extension 3: the timed wait with the back to the target, then the turn
// round for the grab. Changing those step numbers in Extension means changing them here too.
bool ActionBoss::IsTaunt() const {
    return fighter && fighter->GetActionId() == 74 && fighter->IsBossId(25) && (step == 44 || step == 45);
}

namespace {
constexpr uint32_t kKatanaEndKey = 0xEC40D5C8;  // ends by an unlocked change to the walk
}  // namespace

// `n` is an index into the fighter's own motion pack, turned into a key by GetKey. The target's
// side of a paired action cannot use this, since it plays from the boss's pack.
void ActionBoss::PlayOwn(int n, uint32_t flags) {
    if (fighter->motion) fighter->motion->Play(fighter->motion->GetKey(n), flags, false, nullptr);
}

// The extension swing's blow: its effect at the striking point as the hit
// window opens, and a standing target within reach of it thrown into its
// reaction (91). Extension 6 swings wider and harder than extension 1.
bool ActionBoss::SwingStrikes(const Swing& swing) {
    FighterMotion* motion = fighter->motion;
    // Relies on `hit` having been filled when the swing motion started. The blow is judged only on
    // the update where the start frame is passed, so a target that walks into reach later in the
    // swing is not struck.
    if (!fighter->body || !motion->PassedFrame(hit.start)) return false;
    const Vector3& at = fighter->body->points[swing.point];
    BattleManager* m = BattleManager::Current();
    if (m && m->effects) m->effects->SpawnScaled(&at, swing.effectScale);
    Fighter* t = fighter->opponent;
    // Distance is taken on the ground plane from the striking body point, not from the boss's
    // centre, so height plays no part. A lying target is left alone.
    const bool struck =
        t && t->body && t->action && !(t->flags & kFighterLying) && DistanceXZ(&at, &t->body->position) < swing.reach;
    HostTrace::Event("ActionBoss::Swing", fighter->slot, step, struck ? 1 : 0);
    if (!struck) return false;
    t->action->ChangeAction(kSwingReaction);
    return true;
}

// With no target the result is a huge distance, so every "close enough" test fails and the
// extensions take their out-of-reach branch without a separate null check.
float ActionBoss::TargetDistance() const {
    const Fighter* t = fighter->opponent;
    return t && t->body && fighter->body ? DistanceXZ(&fighter->body->position, &t->body->position) : 1.0e9f;
}

// No heading can differ by more than 180 degrees, so that step limit lets one call cover the whole
// turn, unlike the gradual turns of TurnToTarget.
void ActionBoss::Aim(int n) {
    PlayOwn(n, 7);
    const Fighter* t = fighter->opponent;
    if (t && t->body && fighter->body && fighter->turnRequest)
        fighter->turnRequest->TurnTowards(AngleToXZ(&fighter->body->position, &t->body->position), 180.0f);
}

// The grab's trace says whether it is the finishing one (the boss in its
// special phase reaches with its own grab row).
void ActionBoss::BossGrab() {
    fighter->action->ChangeActionLocked(6);
    // Set after the change of action, so the mark lands on the grapple state once the new action
    // has been entered.
    if (fighter->action->grapple) fighter->action->grapple->bossGrab = true;
    const BattleBossControl* control = Control();
    HostTrace::Event("ActionBoss::SpecialGrab", fighter->slot, control && control->IsSpecialPhase() ? 1 : 0);
}

// The extension has settled on its grab: at the swing's end (52) or once
// turned to the target (45). A player who grabs now meets it.
void ActionBoss::GrabReady(int phase) {
    // `phase` is both the next step and the traced value, so it must be a step that Extension
    // handles; 45 and 52 are the ones passed.
    step = phase;
    HostTrace::Event("ActionBoss::GrabReady", fighter->slot, phase);
}

void ActionBoss::Finisher() {
    fighter->action->ChangeActionLocked(78);
    if (fighter->action->k1) fighter->action->k1->finisherVariant = 4;
}

// The limit applies to either side of the boss's yaw, so 90 degrees accepts the whole front half.
// Without a target the answer is no.
bool ActionBoss::TargetAhead(float degrees) const {
    const Fighter* t = fighter->opponent;
    if (!t || !t->body || !fighter->body) return false;
    const float d = AngleDiff(AngleToXZ(&fighter->body->position, &t->body->position), fighter->GetYaw());
    return d <= degrees && d >= -degrees;
}

bool ActionBoss::TurnToTarget(float offset, float maxStep) {
    const Fighter* t = fighter->opponent;
    // Reports the turn as finished when there is nothing to turn to; otherwise step 45 of the
    // extension would wait for a turn that cannot complete.
    if (!t || !t->body || !fighter->body || !fighter->turnRequest) return true;
    return fighter->turnRequest->TurnTowards(AngleWrap(AngleToXZ(&fighter->body->position, &t->body->position) + offset),
                                             maxStep);
}

void ActionBoss::Update(float dt) {
    // The handlers use `motion` and `action` without testing them again, so this check has to stay
    // ahead of the dispatch.
    if (!fighter || !fighter->motion || !fighter->action) return;
    switch (fighter->GetActionId()) {
    case 71:
        Appeal(dt);
        break;
    case 72:
        Pose();
        break;
    case 74:
        Extension(dt);
        break;
    case 76:
        DashCatch(dt);
        break;
    case 77:
        DashCarried(dt);
        break;
    case 92:
        KatanaFinish();
        break;
    case 93:
        KatanaCut();
        break;
    default:
        HoldOneStepThenWalk();
        break;
    }
}

// Shared by the boss and the target so both derive the same two motions from one variant. Variants
// outside 0 to 2 fall back to the first pair, 229 and 232.
void ActionBoss::KatanaPair(int v, int* first, int* second) {
    static const int kPairs[3][2] = {{229, 232}, {229, 238}, {235, 238}};
    const int* pair = kPairs[v >= 0 && v <= 2 ? v : 0];
    *first = pair[0];
    *second = pair[1];
}

// The finish is staged in the scene's own frame: both fighters at the origin.
void ActionBoss::PlaceAtOrigin() {
    if (fighter->body) fighter->body->position = fighter->body->centre = Vector3{0, 0, 0};
    if (fighter->facing) fighter->facing->angles.y = fighter->facing->motionAngles.y = 0.0f;
}

// Each entry of a pair has its camera motion two entries before it.
void ActionBoss::PlayKatana(int index) {
    katanaIndex = index;
    PlayOwn(index, 0);
    BattleManager* m = BattleManager::Current();
    const Vector3 origin{0, 0, 0};
    // For index 232 the camera plays entry 230 of the same pack; entry 231, between them, is the
    // target's motion.
    if (m && m->cameras)
        m->cameras->StartMotionCamera(2, fighter->motion->GetKey(index - 2), &origin, false, fighter, false, 0.0f);
}

// The finish hands both fighters to the exchange of blows as its scripted
// boss exchange.
void ActionBoss::KatanaFinish() {
    BattleManager* m = BattleManager::Current();
    BattleBossControl* control = Control();
    FighterMotion* motion = fighter->motion;
    int first = 0, second = 0;
    KatanaPair(katanaVariant, &first, &second);
    // Variants 1 and 2 end with the boss losing its weapon and going on alone; the others lead
    // into the paired exchange of blows.
    const bool disarming = katanaVariant == 1 || katanaVariant == 2;
    switch (step) {
    case 0:
        PlaceAtOrigin();
        PlayKatana(first);
        // Variant 2 keeps the weapon in hand through the first motion and gives it up at the start
        // of the second. The pointer and the holding flag are cleared together because both
        // describe the same state.
        if (katanaVariant != 2 && fighter->heldWeapon) {
            fighter->heldWeapon->Release(3, 1.0f);
            fighter->heldWeapon = nullptr;
            fighter->flags &= ~uint32_t(kFighterHoldsWeapon);
        }
        step = 1;
        return;
    case 1:
        if (!motion->IsEnd()) return;
        PlayKatana(second);
        if (disarming && m && m->weapons)
            if (BattleWeapon* katana = m->weapons->FindByType(13, true)) {
                // Taken into the boss's hold first and released from there, which also covers
                // variant 1, where it was already let go in step 0.
                katana->Hold(fighter);
                katana->Release(4, 1.0f);
                fighter->heldWeapon = nullptr;
                fighter->flags &= ~uint32_t(kFighterHoldsWeapon);
            }
        step = 2;
        return;
    default:
        if (disarming) {
            bool ended;
            // This one motion is ended by hand with an unlocked change to action 0; the rest go
            // through EndMotion. Both paths report through `ended`, so the disarming below happens
            // whichever was taken.
            if (motion->motionKey == kKatanaEndKey) {
                ended = motion->IsEnd();
                if (ended) fighter->action->ChangeAction(0);
            } else {
                ended = motion->EndMotion(false);
            }
            if (ended && control) {
                control->Disarm();
                control->ResetCountdown();
                control->SetLevel1(fighter);
            }
            return;
        }
        // The hand-over needs the partner as well as the end of the motion. The scripted mark is
        // set after the paired change, and on both fighters, since each has its own exchange
        // state.
        if (motion->IsEnd() && fighter->pairPartner) {
            Fighter* target = fighter->pairPartner;
            fighter->action->ChangePairedAction(89, target, 90);
            for (Fighter* f : {fighter, target})
                if (f->action && f->action->naguriai) f->action->naguriai->bossScripted = 1;
        }
        return;
    }
}

// The cut from the target's side: the boss's pair played from its pack.
void ActionBoss::KatanaCut() {
    Fighter* boss = fighter->pairPartner;
    const ActionBoss* lead = boss && boss->action ? boss->action->boss : nullptr;
    FighterMotion* motion = fighter->motion;
    // A target whose boss is gone, or has no motion pack to read from, has nothing to play and is
    // sent back to the walk.
    if (!lead || !boss->motion) {
        HoldOneStepThenWalk();
        return;
    }
    // The boss's pair is read from its variant rather than its current index:
    // the target may update before the boss has started or moved on.
    int first = 0, second = 0;
    KatanaPair(lead->katanaVariant, &first, &second);
    switch (step) {
    case 0:
        PlaceAtOrigin();
        // The target's motion sits one entry before the boss's. For variant 1 the boss plays 229
        // then 238, and the target 228 then 237.
        motion->Play(boss->motion->GetKey(first - 1), 0, false, boss);
        motion->SetWholeFrames();
        step = 1;
        return;
    case 1:
        if (!motion->IsEnd()) return;
        motion->Play(boss->motion->GetKey(second - 1), 0, false, boss);
        step = 2;
        return;
    default:
        motion->EndMotion(false);
        return;
    }
}

// Step 0 either skips the scene or sets it up, and later updates wait for its motion to end and
// undo the set-up. Whatever step 0 hides, pauses or moves needs its counterpart after the
// EndMotion test.
void ActionBoss::Appeal(float dt) {
    (void)dt;
    BattleManager* m = BattleManager::Current();
    BattleBossControl* control = Control();
    FighterMotion* motion = fighter->motion;
    if (fighter->push) {
        fighter->push->SetAttackPush();
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    }
    if (m && m->stage) m->stage->SetContact(fighter, kBossProbeBody, nullptr, 0.5f);
    Fighter* first = m && m->fighters ? m->fighters->FighterGet(0) : nullptr;
    if (step == 0) {
        if (fighter->stamina) fighter->stamina->ChangeShare(1.0f);
        if (fighter->optionWord) fighter->optionWord->bits |= kOptionKeepStamina;
        const int style = control ? control->GetStyle() : 0;
        if (fighter->heat) fighter->heat->SetLevel(style);
        if (m && m->sound) m->sound->PlayHeatCue(fighter, style);
        if (m && m->weapons) m->weapons->DropFighterWeapon(fighter);
        // Capped so the counter cannot overflow; only whether it has passed 1 matters below.
        if (appealCount < 10000) ++appealCount;
        // Kept from the start of the appeal, so the ending acts on the same order that let the
        // scene play even if the control's orders change meanwhile.
        orderBits = control ? control->orders : 0;
        // The full scene plays on the first appeal or under the power-up order. A second appeal
        // without that order shows only the effect and returns to action 0, before anything has
        // been hidden or moved.
        if (appealCount > 1 && !(orderBits & BattleBossControl::kOrderPowerUp5)) {
            if (m && m->effects) m->effects->SpawnAtFighter(fighter);
            fighter->action->ChangeActionLocked(0);
            return;
        }
        if (m) m->flags |= kBattleCutIn;
        // Must be saved before the move to the origin below, where the motion camera is staged;
        // the ending puts the fighter back from these values.
        if (fighter->body) savedPosition = fighter->body->position;
        if (fighter->facing) savedFacing = fighter->facing->angles;
        if (fighter->body) fighter->body->position = fighter->body->centre = Vector3{0, 0, 0};
        if (fighter->facing) fighter->facing->angles.y = 0.0f;
        PlayOwn(203, 0);
        motion->SetWholeFrames();
        const Vector3 origin{0, 0, 0};
        if (m && m->cameras) m->cameras->StartMotionCamera(2, motion->GetKey(204), &origin, false, fighter, false, 0.0f);
        // The fighter in slot 0 is hidden and paused for the scene, unless it is the one
        // appealing, which would otherwise freeze its own motion and the scene would not end.
        if (first && first != fighter) {
            first->flags |= kFighterHidden;
            if (first->motion) first->motion->SetPaused(true);
        }
        if (m && m->weapons) m->weapons->active = 0;
        if (m && m->effects) m->effects->SetDrawEnabled(false);
        step = 1;
        return;
    }
    if (motion->PassedFrame(2) && m && m->effects) m->effects->SpawnAtFighter(fighter);
    // From here on the scene is undone: flag, hidden fighter, position, push, camera, effects and
    // weapons. An early return added among these lines would leave part of the battle switched
    // off.
    if (!motion->EndMotion(false)) return;
    if (m) m->flags &= ~kBattleCutIn;
    if (first && first != fighter) {
        first->flags &= ~uint32_t(kFighterHidden);
        if (first->motion) first->motion->SetPaused(false);
    }
    if (fighter->body) fighter->body->position = fighter->body->centre = savedPosition;
    if (fighter->facing) fighter->facing->angles = savedFacing;
    if (fighter->push) fighter->push->Reset(true);
    if (m && m->cameras) m->cameras->Start(0, 0, true, nullptr);
    if (m && m->effects) m->effects->SetDrawEnabled(true);
    if (m && m->weapons) m->weapons->active = 1;
    motion->SetNoSetupOnce();
    // Under the power-up order the boss tries to start its heat action and a full share is taken
    // from the opponent's health. The order is then cleared so the next appeal does not repeat
    // this.
    if (orderBits & BattleBossControl::kOrderPowerUp5) {
        if (fighter->action->heat) fighter->action->heat->TryStart();
        if (fighter->opponent && fighter->opponent->health) fighter->opponent->health->AddShare(-1.0f);
        if (control) control->orders &= ~BattleBossControl::kOrderPowerUp5;
    } else if (m && m->announcer) {
        m->announcer->SayBossAppeal(fighter);
    }
}

void ActionBoss::Pose() {
    BattleManager* m = BattleManager::Current();
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    }
    if (fighter->turnRequest) fighter->turnRequest->Request(258);
    if (m && m->stage) m->stage->SetContact(fighter, kBossProbeBody, nullptr, 0.5f);
    if (step == 0) {
        if (m && m->weapons) m->weapons->DropFighterWeapon(fighter);
        PlayOwn(205, 7);
        step = 1;
        return;
    }
    // The effect matches the heat level, or level 0 for a fighter without heat, and is attached
    // only once the pose has ended.
    if (fighter->motion->EndMotion(false) && m && m->effects)
        m->effects->AttachFighterEffect(fighter, fighter->heat ? fighter->heat->GetLevel() : 0, false);
}

void ActionBoss::Extension(float dt) {
    BattleManager* m = BattleManager::Current();
    BattleBossControl* control = Control();
    FighterMotion* motion = fighter->motion;
    if (fighter->push) {
        fighter->push->SetPushable();
        fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    }
    if (m && m->stage) m->stage->SetContact(fighter, kBossProbeBody, nullptr, 0.5f);
    // The rest and the swings keep the boss turned to its target.
    if ((step == 11 || step == 21 || step == 71) && fighter->turnRequest) fighter->turnRequest->Request(258);
    const int level = control ? control->GetLevel() : 0;
    // A `continue` enters the next step within the same update, so no update is lost between
    // motions. The bound keeps a wrong chain of steps from hanging the game; the chains here take
    // two passes, such as 71 to 73.
    for (int guard = 0; guard < 4; ++guard) {
        switch (step) {
        case 0:
            // Each variant owns a block of ten steps: variant 1 starts at 20, variant 3 at 40 and
            // variant 6 at 70. Any other value goes to the plain rest at 10.
            step = (variant >= 1 && variant <= 6) ? variant * 10 + 10 : 10;
            // The swings of 1 and 6 count afresh; the rush of 5 goes on from the
            // count its grab left (the turn to the grab clears it).
            if (variant == 1 || variant == 6) repeatCount = 0;
            continue;
        case 10:
            motion->Play(kExtensionRest, 7, true, nullptr);
            restTimer = control && control->GetStyle() == 2 ? 120.0f : 60.0f;
            step = 11;
            return;
        case 11:
            restTimer -= dt;
            if (restTimer < 0.0f) fighter->action->ChangeActionLocked(0);
            return;
        case 20:
        case 70:
            PlayOwn(227, 7);
            // Read after the motion is started, so it is the hit entry of this swing and not of
            // the motion before it. SwingStrikes takes its start frame from here.
            hit = motion->attack.hits[0];
            ++step;
            return;
        case 21:
            if (SwingStrikes(kSwing1)) {
                // Step 22 has no case of its own: the default lets the motion play out, so a swing
                // that struck is not counted. Steps 32 and 72 work the same way.
                step = 22;
                return;
            }
            if (!motion->EndMotion(false)) return;
            if (++repeatCount >= SwingLimit(level) && control) {
                control->EndPowerEffect(fighter, true);
                control->SetOrder(BattleBossControl::kOrderBossHit);
            }
            return;
        case 71:
            if (SwingStrikes(kSwing6)) {
                step = 72;
                return;
            }
            // Extension 6 chains its swings itself: the motion's end is not
            // handed over.
            if (!motion->IsEnd()) return;
            // Allows level + 2 swings without a hit. At level 1 the counts 1 and 2 chain another
            // swing, and 3 ends the power effect and returns to action 0.
            if (++repeatCount < level + 2) {
                step = 73;
                continue;
            }
            if (control) {
                control->EndPowerEffect(fighter, true);
                control->SetOrder(BattleBossControl::kOrderBossHit);
            }
            fighter->action->ChangeActionLocked(0);
            return;
        case 73:
            // Turns to the target again between swings, since each swing restarts from step 70
            // with no aiming of its own.
            Aim(228);
            step = 74;
            return;
        case 74:
            if (motion->IsEnd()) step = 70;
            return;
        case 30:
            // Extension 2 opens with an even chance of the finisher; otherwise it closes in with
            // motion 227 and decides again at its end.
            if (BattleRandomInt(2) == 1) {
                Finisher();
                return;
            }
            Aim(227);
            step = 31;
            return;
        case 31:
            if (motion->remaining < 8.0f && TargetDistance() < 8.0f) {
                step = 32;
                return;
            }
            if (!motion->IsEnd()) return;
            // The roll is made only when the target is in the front half. Failing either test
            // returns to step 30, which rolls again without looking at the angle.
            if (TargetAhead(90.0f) && BattleRandomInt(2) == 1) {
                Finisher();
                return;
            }
            step = 30;
            return;
        case 40:
            Aim(227);
            step = 41;
            return;
        case 41:
            // Extension 3 repeats its approach until the target is within 15 units during the last
            // 8 frames of a pass; a target that is near only earlier in the motion does not count.
            if (motion->remaining < 8.0f && TargetDistance() < 15.0f) {
                step = 42;
                return;
            }
            if (!motion->IsEnd()) return;
            step = 40;
            continue;
        case 42:
            if (!motion->IsEnd()) return;
            PlayOwn(228, 7);
            step = 43;
            return;
        case 43:
            if (!motion->IsEnd()) return;
            if (BattleRandomInt(2) == 1) {
                PlayOwn(229, 7);
                // Bit 0 records which of the two motions was chosen. The dash catch uses the same
                // bit as its miss signal and therefore clears it when it starts.
                options &= ~1u;
            } else {
                PlayOwn(232, 7);
                options |= 1u;
            }
            // Higher levels wait less: 300 at level 1 down to 60 at level 5.
            secondTimer = float(6 - level) * 60.0f;
            step = 44;
            return;
        case 44:
            // The offset of 180 degrees turns the boss's back to the target, at up to 3 degrees
            // per unit of dt. Step 45 then swings round to face it ten times as fast.
            TurnToTarget(180.0f, 3.0f * dt);
            secondTimer -= dt;
            if (secondTimer >= 0.0f) return;
            if (TargetDistance() < 20.0f)
                GrabReady(45);
            else
                fighter->action->ChangeActionLocked(0);
            return;
        case 45:
            if (!TurnToTarget(0.0f, 30.0f * dt)) return;
            repeatCount = 0;
            BossGrab();
            return;
        case 60:
            Aim(230);
            step = 61;
            return;
        case 61:
            if (!motion->IsEnd()) return;
            // Starting from a count of 0, the rush repeats after the first and second pass and
            // stops after the third, or sooner once the target is 30 units away or more.
            if (++repeatCount < 3 && TargetDistance() < 30.0f) {
                step = 60;
                continue;
            }
            fighter->action->ChangeActionLocked(0);
            return;
        case 50:
            Aim(Extension4Motion(BattleRandomInt(3)));
            step = 51;
            return;
        case 51:
            // The decision falls in the last 8 frames. Within 10 units the motion is left to
            // finish and leads to the grab; otherwise it is cut short by a newly rolled and aimed
            // one.
            if (motion->remaining >= 8.0f) return;
            if (TargetDistance() < 10.0f)
                GrabReady(52);
            else
                step = 50;
            return;
        case 52:
            if (motion->EndMotion(false)) BossGrab();
            return;
        default:
            motion->EndMotion(false);
            return;
        }
    }
}

float ActionBoss::CarryHeading(const Vector3& at) {
    // The angle of the boss's position seen from the origin, which is taken as the middle of the
    // arena.
    const float degrees = std::atan2(at.x, at.z) * 180.0f / 3.14159265f;
    // The sum lies between 45 and 405, so the cast rounds down and the mask turns 4 back into 0.
    // At x = 10, z = 0 the angle is 90, 135 / 90 is 1.5, and quarter 1 is chosen; at x = 0, z = 10
    // it is quarter 2.
    return GetQuarterHeading(int((180.0f - degrees + 45.0f) / 90.0f) & 3);
}

// The boss moves both fighters during the carry, steps 0 and 1. Steps 2 and 3 play the miss, and
// the target's side follows by watching bit 0 of `options`.
void ActionBoss::DashCatch(float dt) {
    BattleManager* m = BattleManager::Current();
    Fighter* target = fighter->pairPartner;
    FighterMotion* motion = fighter->motion;
    if (m && m->stage) m->stage->SetContactWithTarget(fighter, kBossProbeBody, nullptr, 0, 1.0f);
    // `step` stays at 0 through the carry, so the comparison with motion 173 is what keeps this
    // set-up from running again on every update and resetting the miss timer.
    if (step == 0 && restTimer == 0.0f && motion->motionKey != motion->GetKey(173)) {
        PlayOwn(173, 0);
        if (m && m->cameras) m->cameras->Start(0, 6, true, fighter);
        if (m) m->flags |= kBattleDashCatch;
        secondTimer = 0.0f;
        options &= ~1u;
    }
    if (step <= 1) {
        // Carry: forward, the target held 7.1 ahead facing the boss, bent
        // toward the nearest side of the arena so the run ends at a wall.
        if (fighter->body && fighter->turnRequest) {
            const float heading = CarryHeading(fighter->body->position);
            const float off = AngleDiff(heading, fighter->GetYaw());
            // The run is bent only when that heading is already near the boss's own; otherwise it
            // goes straight on instead of swinging round through the arena.
            if (off <= kCarryTurnWithin && off >= -kCarryTurnWithin)
                fighter->turnRequest->TurnTowards(heading, kCarryTurnRate * dt);
        }
        const float yaw = fighter->GetYaw();
        const float rad = yaw * 3.14159265f / 180.0f;
        if (fighter->body) {
            fighter->body->position.x += std::sin(rad) * 0.7815f * dt;
            fighter->body->position.z += std::cos(rad) * 0.7815f * dt;
        }
        if (target && target->body && fighter->body) {
            // Placed from the boss's position after this update's move, so the gap stays at 7.1.
            // The target keeps its own height.
            target->body->position = Vector3{fighter->body->position.x + std::sin(rad) * 7.1f,
                                             target->body->position.y,
                                             fighter->body->position.z + std::cos(rad) * 7.1f};
            if (target->facing) target->facing->angles.y = AngleAdd(yaw, 180.0f);
        }
        // The contact tested is the target's, as it is carried in front and meets the wall first.
        if (target && target->stageResult.hit && target->stageResult.wall) {
            if (m) m->flags &= ~kBattleDashCatch;
            // When the heat action starts, the miss bit stays clear, so the carried side is not
            // sent into its miss motion.
            if (fighter->action->heat && fighter->action->heat->TryStart()) return;
            // A boss without the heat to finish at the wall would press the
            // target into it for good: the catch ends as a missed one.
            options |= 1u;
            step = 2;
            return;
        }
        // The miss time runs while the target touches no wall, not only
        // while it touches nothing: held against a border or a prop (a
        // contact that is no wall) the carry would otherwise never end.
        secondTimer += dt;
        if (secondTimer > kDashMissTicks) {
            options |= 1u;
            step = 2;
        }
        return;
    }
    if (step == 2) {
        PlayOwn(175, 0);
        // The target applies this entry through its pointer to the boss, so it must be filled
        // before the target reaches its last step.
        hit = motion->attack.hits[0];
        if (fighter->pairAlign && target) fighter->pairAlign->Start(target, 0, dt);
        step = 3;
        return;
    }
    if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
    if (motion->EndMotion(false)) {
        if (BattleBossControl* control = Control()) {
            control->EndPowerEffect(fighter, true);
            // An unpowered boss keeps its orders through EndPowerEffect; the
            // catch is over all the same, or the walk would run at once again.
            control->orders &= ~ActionDash::kBossRunOrders;
        }
        if (m && m->cameras) m->cameras->Start(0, 0, true, nullptr);
        if (m) m->flags &= ~kBattleDashCatch;
    }
}

// The carried side does not move itself; it plays the matching motions from the boss's pack, 174
// against the boss's 173 and 176 against 175.
void ActionBoss::DashCarried(float dt) {
    BattleManager* m = BattleManager::Current();
    Fighter* boss = fighter->pairPartner;
    ActionBoss* lead = boss && boss->action ? boss->action->boss : nullptr;
    FighterMotion* motion = fighter->motion;
    if (m && m->stage) m->stage->SetContactWithTarget(fighter, 3, nullptr, 0, 1.0f);
    if (!lead || !boss->motion) {
        HoldOneStepThenWalk();
        return;
    }
    switch (step) {
    case 0:
        motion->Play(boss->motion->GetKey(174), 0, false, boss);
        step = 1;
        return;
    case 1:
        // The bit is set one update before the boss fills its hit entry. With one update each per
        // tick, the two steps still to pass here keep the entry from being read too early,
        // whichever fighter updates first.
        if (lead->options & 1u) step = 2;
        return;
    case 2:
        motion->Play(boss->motion->GetKey(176), 0, false, boss);
        fighter->flags |= kFighterStayDown;
        if (fighter->pairAlign) fighter->pairAlign->Start(boss, 1, dt);
        step = 3;
        return;
    default:
        if (fighter->pairAlign) fighter->pairAlign->Step(nullptr);
        // Called on every update of the miss motion, ahead of the end test, so the hit is still
        // handled on the motion's last update. The injury hand-over comes only after EndMotion has
        // reported the end.
        ActionOuch::ApplyGrappleHit(boss, fighter, &lead->hit);
        if (motion->EndMotion(false)) ActionOuch::TryInjuryHandOver(fighter, lead->hit.damageSlot);
        return;
    }
}
