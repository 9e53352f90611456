/*
 * Runs action 0, the standing and walking state from which a fighter's other actions begin. Each
 * update first settles the marks of a battle that is ending, then a request to drop the weapon,
 * then a boss's orders; the first of these to change the action ends the update. What is left goes
 * to a small step machine: entry (0), free movement and input (1), catching breath (2 and 3),
 * resting for the AI (4) and a boss's rest (10 and 11). Free movement turns the stick into a
 * motion, a displacement and a turn request, with the motion chosen by weapon, exhaustion, stamina
 * and health.
 */
#include "scene/battle/action/ActionWalk.h"

#include <cmath>

#include "host/Trace.h"

#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleEntryQueue.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterLockOn.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/fighter/FighterTurnRequest.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kPlayFlags = 7;
constexpr uint32_t kDirections = 0xF0;
constexpr uint32_t kOptionRest = 0x40;        // the AI asks the fighter to rest
constexpr uint32_t kOptionDropWeapon = 0x80;  // drop the held weapon at the next walk step
constexpr uint32_t kPadClearFlags = 0x10012 | kBattleDecided | kBattleResultShown;
constexpr uint32_t kStandStillFlags = 0x16002;
constexpr size_t kLowHealthRatioOffset = 96;
constexpr int kDropWeaponAction = 60;
constexpr uint32_t kWalkProbe = 0x400;  // the probe stands at the position
constexpr uint32_t kTurnWalking = 266;
constexpr uint32_t kTurnStanding = 274;
constexpr uint32_t kTurnStandingOverDowned = 278;

// Motion keys by weapon kind 1..6 and walk direction 0..3.
constexpr uint32_t kWeaponStand[6] = {0xB96F48AA, 0xB96F48A9, 0xB96F48A8, 0xB96F48AF, 0xB96F48A3, 0xB96F48AE};
// Indexed by fifths of the stamina ratio, 0 being the emptiest; from four fifths up the table is
// not used.
constexpr uint32_t kTiredStand[4] = {0x32188CA2, 0x32188CA3, 0x32188CA4, 0x32188CA5};
constexpr uint32_t kLowHealthStand = 0x7D12396A;
// Indexed by the weapon kind itself, with 0 for empty hands, unlike the weapon tables, which start
// at kind 1.
constexpr uint32_t kCatchBreath[7] = {0x32188CA1, 0x042EC9A1, 0x042EC9A1, 0x0668052B,
                                      0x042EC9A1, 0x83122BFA, 0x042EC9A1};
constexpr uint32_t kLowHealthWalk[4] = {0x37075E1A, 0x37075E19, 0x37075E18, 0x37075E1F};
constexpr uint32_t kWalkSet[2][4] = {{0xF01A188C, 0xF01A188F, 0xF01A188E, 0xF01A1889},
                                     {0x6EFD7AC9, 0x6EFD7ACA, 0x6EFD7ACB, 0x6EFD7ACC}};
// Kinds 1, 4 and 6 share one set of walks.
constexpr uint32_t kWeaponWalk[6][4] = {
    {0xE0D53CF7, 0xE0D53CF4, 0xE0D53CF5, 0xE0D53CF2}, {0xE0D53CF3, 0xE0D53CF0, 0xE0D53CF1, 0xE0D53CFE},
    {0xE0D53CFF, 0x61F1DABB, 0x61F1DABA, 0x61F1DAB9}, {0xE0D53CF7, 0xE0D53CF4, 0xE0D53CF5, 0xE0D53CF2},
    {0xDE9C0105, 0x5FB89F31, 0x5FB89F30, 0x5FB89F33}, {0xE0D53CF7, 0xE0D53CF4, 0xE0D53CF5, 0xE0D53CF2}};
// The walk set of each fighting style: 0 set A, 1 set B.
constexpr uint8_t kStyleWalkSet[44] = {0, 1, 0, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0};
constexpr uint32_t kBossExhaustedMotion = 0x32188CA1;
constexpr float kBossExhaustedTicks = 120.0f;
constexpr float kBossRecoveredTicks = 180.0f;

// Without a manager no battle flag reads as set, so the walk goes on as in an open fight.
uint32_t ManagerFlags() {
    const BattleManager* m = BattleManager::Current();
    return m ? m->flags : 0;
}

int Clamped(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

// Back on its feet the fighter's dizzy and lean counts in a row start over.
void ActionWalk::Start() {
    FighterActionBase::Start();
    ActionDown::ClearReactionsInRow(fighter);
}

const char* ActionWalk::GetName() { return "WALK_FW"; }

// Returns 0 for empty hands and otherwise 1 to 6, so callers can index the weapon tables with kind
// - 1. The flag decides, not the pointer: a fighter flagged as armed with no weapon object gives
// 1, and so does a kind of 9.
int ActionWalk::HeldWeaponKind(const Fighter* f) {
    if (!f || !(f->flags & kFighterHoldsWeapon)) return 0;
    // A weapon without a kind row walks as kind 1.
    const int kind = f->heldWeapon ? f->heldWeapon->GetKind() : 1;
    return kind >= 1 && kind <= 6 ? kind : 1;
}

// Without a camera manager the yaw is 0 and stick angles are taken as world angles. The step
// action uses this too, so both read the stick in the same way.
float ActionWalk::CameraYaw(const Fighter* f) {
    const BattleManager* m = BattleManager::Current();
    return m && m->cameras ? m->cameras->GetYawFor(f) : 0.0f;
}

bool ActionWalk::BossExhausted() const {
    const BattleManager* m = BattleManager::Current();
    return fighter && fighter->IsBoss() && m && m->bossScript && m->bossScript->IsExhausted();
}

void ActionWalk::ReleaseEffectsUnlessLastVictim() {
    BattleManager* m = BattleManager::Current();
    if (!m || !m->effects) return;
    const BattleJudge* judge = m->judge;
    // The newest judged event names the last victim; that fighter returns here and keeps its
    // effects.
    if (judge && judge->eventCount > 0 && judge->events[judge->eventCount - 1].victimSlot == fighter->slot) return;
    // Only what is there is released: the walk runs this every step.
    BattleEffectManager* effects = m->effects;
    // Either a boss trail on this fighter or one live aura piece is enough. The aura array is read
    // for slots 0 to 3 alone.
    bool held = effects->trailingBoss == fighter;
    if (fighter->slot >= 0 && fighter->slot < 4)
        for (const EffectInstance* p : effects->auras[fighter->slot].pieces) held = held || p != nullptr;
    if (held) effects->ClearFighterEffects(fighter);
}

void ActionWalk::ClearPad() {
    if (fighter->pad) fighter->pad->ClearInput();
}

// Once the battle is decided the fighters' effects go, except the last
// victim's, whose fall the result shows.
void ActionWalk::Update(float dt) {
    if (!fighter || !fighter->action) return;
    if (fighter->push) fighter->push->SetPushable();
    const uint32_t battle = ManagerFlags();
    if (battle & (kBattleDecided | kBattleResultShown)) ReleaseEffectsUnlessLastVictim();
    // The seen marks are set before the pad test below, so the input is already cleared in the
    // update that first finds the fighter won or out.
    if (fighter->flags & kFighterWon) fighter->flags |= kFighterWonSeen;
    if (fighter->flags & kFighterOut) fighter->flags |= kFighterOutSeen;
    // Has to come before the steps run, since they read the pad for attacks and movement in this
    // same update.
    if ((battle & kPadClearFlags) || (fighter->flags & (kFighterWonSeen | kFighterOutSeen))) ClearPad();
    if (battle & kBattleFinisher) {
        // Counts up while the finisher flag stands; once past 60 the time is pinned to the settled
        // value.
        settleTime += dt;
        if (settleTime > 60.0f) settleTime = kSettled;
    }
    if (fighter->optionWord && (fighter->optionWord->bits & kOptionDropWeapon)) {
        // The request is cleared even with empty hands. Left standing, it would make the fighter
        // drop the next weapon it picks up.
        fighter->optionWord->bits &= ~kOptionDropWeapon;
        if (fighter->flags & kFighterHoldsWeapon) {
            fighter->action->ChangeActionLocked(kDropWeaponAction);
            return;
        }
    }
    // An order that was taken ends the update, so no walk step runs after the action has changed.
    if (fighter->IsBoss() && TryBossCommand()) return;
    RunSteps(dt);
}

namespace {
constexpr uint32_t kOrderRest = 0x20;
constexpr uint32_t kOrderCombo = 0x1C0;
constexpr uint32_t kOrderRush = 0x400;
constexpr uint32_t kOrderDash = 0x6000;
}  // namespace

// Takes at most one order per update, the first that stands in this sequence: power-up, special,
// rest, combo, extension 0, dash, rush, the other extensions. The others stay set for later
// updates. Returns true when the update is used up, and false lets the walk go on.
bool ActionWalk::TryBossCommand() {
    BattleManager* m = BattleManager::Current();
    BattleBossControl* control = m ? m->bossScript : nullptr;
    if (!control || !control->IsBoss(fighter) || !fighter->action) return false;
    // A reference, so clearing a bit here clears it in the boss control itself.
    uint32_t& orders = control->orders;
    // While the battle is decided or the boss stands exhausted no new order starts; the power-out
    // below still goes through.
    const bool quiet = (ManagerFlags() & (kBattleDecided | kBattleResultShown)) || IsBossResting();
    if (!quiet) {
        if (orders & (BattleBossControl::kOrderPowerUp | BattleBossControl::kOrderPowerUp5)) {
            fighter->action->ChangeActionLocked(71);
            control->StartPowerTimers();
            return true;
        }
        if (orders & BattleBossControl::kOrderSpecial) {
            orders &= ~BattleBossControl::kOrderSpecial;
            fighter->action->ChangeActionLocked(72);
            control->StartSpecialPhase();
            return true;
        }
        if (orders & kOrderRest) {
            orders &= ~kOrderRest;
            // The rest is a step of the walk, not an action of its own; step 10 first runs in the
            // next update.
            step = 10;
            return true;
        }
        if (orders & kOrderCombo) {
            // The combo clears the request bits as it strikes.
            fighter->action->ChangeActionLocked(73);
            return true;
        }
        static const struct {
            uint32_t bit;
            int variant;
        } kExtensions[] = {{0x200, 0}, {0x8000, 1}, {0x10000, 2}, {0x20000, 3}, {0x40000, 4}, {0x80000, 6}};
        for (const auto& e : kExtensions) {
            // Asked on reaching the second entry, whether or not its own bit is set. With 0x200
            // and 0x400 both standing, extension 0 goes first and the rush waits for a later
            // update.
            if (e.bit == 0x8000) {
                // The dash orders and the rush come between extension 0 and 1;
                // the dash runs while its order bits stand.
                if (orders & kOrderDash) {
                    fighter->action->ChangeActionLocked(2);
                    return true;
                }
                if (orders & kOrderRush) {
                    orders &= ~kOrderRush;
                    fighter->action->ChangeActionLocked(75);
                    return true;
                }
            }
            if (!(orders & e.bit)) continue;
            // Bit 0x200 is left standing here; the others are used up as their extension starts.
            if (e.bit != 0x200) orders &= ~e.bit;
            // Written before the change, so the variant is in place when action 74 begins.
            if (fighter->action->boss) fighter->action->boss->variant = e.variant;
            fighter->action->ChangeActionLocked(74);
            return true;
        }
    }
    // Reached when no order was taken. During the special phase the bit stays set, and the power
    // ends in the first such update after the phase is over.
    if ((orders & BattleBossControl::kOrderPowerOut) && !control->IsSpecialPhase()) {
        control->EndPower(fighter, true);
        orders &= ~BattleBossControl::kOrderPowerOut;
    }
    return false;
}

// An out-of-breath fighter (stamina at or below the low threshold) catches
// breath: no input, the catch-breath motion, until the motion has ended and
// the refill has lifted the stamina over the threshold; then the stamina
// stands at least at its floor.
void ActionWalk::RunSteps(float dt) {
    FighterCommandInput* input = fighter->commandInput;
    FighterStamina* stamina = fighter->stamina;
    FighterMotion* motion = fighter->motion;
    const bool resting = fighter->optionWord && (fighter->optionWord->bits & kOptionRest);
    // In this loop a continue runs the next step within the same update, while a return leaves it
    // for the next one.
    for (;;) {
        switch (step) {
            case 0: {
                walkBits = 0;
                settleTime = idleTime = standTime = 0.0f;
                if (input) input->Reset();
                // Back in the walk, the weapon takes up its hold again.
                if ((fighter->flags & kFighterHoldsWeapon) && fighter->heldWeapon) fighter->heldWeapon->Hold(fighter);
                step = 1;
                const BattleManager* m = BattleManager::Current();
                // On the frame the intro ends, step 1 and its input wait one more update.
                if (m && m->intro && m->intro->endedThisFrame) return;
                continue;
            }
            case 1:
                // Checked before any input, so an out-of-breath fighter cannot attack or guard its
                // way around the rest.
                if ((stamina && stamina->lowMark) || resting) {
                    step = 2;
                    continue;
                }
                if (fighter->lockOn) fighter->lockOn->SwitchTarget();
                if (input) {
                    input->TrackRotation(dt);
                    // The order is the priority: a grab goes before an attack, then guard, then
                    // step. The first one to succeed keeps the rest from being tried and skips the
                    // movement of this update.
                    if (input->TryGrab(dt) || input->TryAttack(dt) || input->TryGuard() || input->TryStep(dt)) return;
                }
                Move(dt);
                return;
            case 2:
                ClearPad();
                if (motion) motion->Change(GetCatchBreathMotion(), kPlayFlags, true, nullptr);
                // A rest asked for by the AI skips the stamina handling and lasts as long as the
                // option bit, not until breath is caught.
                if (resting) {
                    step = 4;
                    return;
                }
                // The stamina is asked to catch breath. Its tired mark takes
                // only while the low mark is clear, and an out-of-breath
                // fighter has it set, so the mark stays as it was.
                if (stamina) stamina->MarkTired();
                // For the roads: the slot, the stamina it starts from and the
                // tired mark.
                HostTrace::Event("ActionWalk::CatchBreath", fighter->slot, stamina ? stamina->current : 0.0f,
                                 stamina ? int(stamina->tiredMark) : 0);
                step = 3;
                return;
            case 3:
                ClearPad();
                // Both conditions must be met: a refill that is done early waits for the motion,
                // and a motion that is done early waits for the refill. Without a motion the
                // stamina alone decides.
                if ((motion && !motion->IsEnd()) || (stamina && stamina->lowMark)) return;
                if (stamina) {
                    const float caught = stamina->current;
                    stamina->RaiseToFloor();
                    stamina->slowRefill = 0;  // a step's slow refill ends with the breath caught
                    HostTrace::Event("ActionWalk::BreathCaught", fighter->slot, caught, stamina->current);
                }
                step = 1;
                // Step 1 runs in this same update, but with the pad just cleared.
                continue;
            case 4:
                ClearPad();
                if (resting) return;
                // If the low mark is up by now, step 1 leads straight back to step 2 and the
                // fighter catches its breath after all.
                step = 1;
                continue;
            case 10:
                ClearPad();
                if (motion) motion->Change(kBossExhaustedMotion, kPlayFlags, true, nullptr);
                // The length is chosen once, on entry: 120 when the boss is exhausted and 180
                // otherwise, even if that changes during the rest.
                exhaustedTimer = BossExhausted() ? kBossExhaustedTicks : kBossRecoveredTicks;
                step = 11;
                return;
            case 11:
                ClearPad();
                if (BossExhausted() && fighter->turnRequest) fighter->turnRequest->Request(kTurnStanding);
                exhaustedTimer -= dt;
                if (exhaustedTimer >= 0.0f) return;
                // Goes back to the entry step rather than to 1, so the timers and the command
                // input are reset and a held weapon is taken up again.
                step = 0;
                continue;
            default:
                return;
        }
    }
}

void ActionWalk::Move(float dt) {
    BattleManager* m = BattleManager::Current();
    FighterPad* pad = fighter->pad;
    FighterMotion* motion = fighter->motion;
    FighterStamina* stamina = fighter->stamina;
    bool common = true;
    if (pad && (pad->heldWithDirections & kDirections)) {
        walkBits = kWalking;
        idleTime = standTime = 0.0f;
        // Walking ends the slow refill that a dodge step switched on.
        if (stamina) stamina->slowRefill = 0;
        moveYaw = AngleAdd(pad->stickYaw, CameraYaw(fighter));
        // Set before the motion is chosen, because GetWalkMotion reads it.
        directionIndex = GetDirectionIndex(moveYaw);
        const BattleManager* bm = BattleManager::Current();
        const float staminaFactor = stamina ? stamina->GetActionFactor() : 1.0f;
        // A powered boss covers more ground; its walk motion keeps the pace
        // of its stamina alone.
        const float moveScale =
            fighter->IsBoss() && bm && bm->bossScript ? bm->bossScript->GetMoveSpeedScale() : 1.0f;
        if (motion) {
            const uint32_t key = GetWalkMotion(&common);
            motion->Change(key, kPlayFlags, common, nullptr);
            motion->speedScale = staminaFactor;
            if (fighter->body) {
                Vector3 by;
                // The distance comes from the attack data of the motion just asked for. With
                // scaleB 2, stamina factor 0.5, move scale 1.5 and dt 1 the body moves 1.5 while
                // the motion runs at half speed. Without a motion the fighter stays where it is.
                DirectionFromAngle(&by, moveYaw, motion->attack.scaleB * staminaFactor * moveScale * dt);
                fighter->body->Move(by);
            }
        }
        // With the lock flag set the fighter turns toward where it walks; otherwise it files the
        // ordinary walking turn request.
        if (fighter->flags & kFighterLockHeld) {
            if (fighter->turnRequest) fighter->turnRequest->TurnTowards(moveYaw, 10.0f * dt);
            if (m) m->SetPlayerFlag(m->eventFlags, fighter, 14);
        } else if (fighter->turnRequest) {
            fighter->turnRequest->Request(kTurnWalking);
        }
        if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    } else {
        walkBits = kStanding;
        const bool introRunning = m && m->intro && m->intro->running;
        // Neither clock runs during the intro or under the stand-still flags, so waiting there
        // does not count as idling.
        if (!(ManagerFlags() & kStandStillFlags) && !introRunning) {
            idleTime += dt;
            standTime += dt;
        }
        if (idleTime > 300.0f) {
            // A long stand forgets the blows taken in a row.
            idleTime = 0.0f;
            if (fighter->action && fighter->action->ouch) fighter->action->ouch->hitsTaken = 0;
        }
        if (standTime > kSettled) standTime = kSettled;
        // A motion still playing may finish up to its window before the stand takes over: with
        // windowC[1] at 30, frame 12 keeps it and frame 30 changes it. A value above 499 lets the
        // stand in at once.
        if (motion && (motion->attack.windowC[1] > 499 || motion->frame >= float(motion->attack.windowC[1]))) {
            const uint32_t key = GetStandMotion(&common);
            motion->Change(key, kPlayFlags, common, nullptr);
        }
        const bool fieldClear = m && m->entryQueue && m->entryQueue->IsFieldClear();
        // With the field clear there is nobody to turn to, so no turn is requested.
        if (!fieldClear && !(fighter->flags & kFighterLockHeld) && fighter->turnRequest) {
            const Fighter* target = fighter->opponent;
            // The different turn needs a target that is out, has been marked as seen out and is
            // still lying; a knockdown alone keeps the normal one.
            const bool overDowned = target && (target->flags & kFighterOut) && (target->flags & kFighterOutSeen) &&
                                    (target->flags & kFighterLying);
            fighter->turnRequest->Request(overDowned ? kTurnStandingOverDowned : kTurnStanding);
        }
        if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.25f);
    }
    if (fighter->body) fighter->body->ApproachStartHeight(0.01f, dt);
    if (m && m->stage) m->stage->SetContact(fighter, kWalkProbe, nullptr, 1.0f);
}

// Sorts a world yaw into quarters around the facing: under 45 degrees off is 0, from 45 to 135
// inclusive is a side, and beyond that is 2. The sign picks the side: a difference of 90 gives 1
// and -90 gives 3. The dodge step uses the same index for its motions.
int ActionWalk::GetDirectionIndex(float yaw) const {
    const float d = AngleDiff(fighter ? fighter->GetYaw() : 0.0f, yaw);
    if (std::fabs(d) < 45.0f) return 0;
    if (std::fabs(d) <= 135.0f) return d < 0.0f ? 3 : 1;
    return 2;
}

// The first match wins: weapon, boss exhaustion, tiredness, low health, then the fighter's own
// stand. An armed fighter therefore shows neither tiredness nor low health. The out value is false
// where the key comes from the fighter's own motion set, and the caller must pass it on together
// with the key.
uint32_t ActionWalk::GetStandMotion(bool* common) const {
    *common = true;
    const int weapon = HeldWeaponKind(fighter);
    if (weapon) return kWeaponStand[weapon - 1];
    if (BossExhausted()) {
        *common = false;
        return fighter->motion ? fighter->motion->GetKey(2) : 0;
    }
    // A ratio of 0.5 gives level 2 and a tired stand, while 0.9 gives 4 and none. A fighter
    // without stamina counts as fresh.
    int level = fighter && fighter->stamina ? int(fighter->stamina->ratio / 0.2f) : 5;
    // A winner stands upright at the end however tired it is.
    if ((ManagerFlags() & (kBattleDecided | kBattleResultShown)) && fighter && (fighter->flags & kFighterWon))
        level = 5;
    if (level >= 0 && level < 4) return kTiredStand[level];
    if (GetHealthMood() == 1) return kLowHealthStand;
    *common = false;
    return fighter && fighter->motion ? fighter->motion->GetKey(0) : 0;
}

// Chosen in the same order as the stand, but without tired versions: low stamina shows in the
// speed that Move sets.
uint32_t ActionWalk::GetWalkMotion(bool* common) const {
    *common = true;
    // Keeps the index inside the four columns of the tables below.
    const int dir = Clamped(directionIndex, 0, 3);
    const int weapon = HeldWeaponKind(fighter);
    if (weapon) return kWeaponWalk[weapon - 1][dir];
    if (BossExhausted()) {
        *common = false;
        return fighter->motion ? fighter->motion->GetKey(3 + dir) : 0;
    }
    if (GetHealthMood() == 1) return kLowHealthWalk[dir];
    const int style = fighter ? fighter->style : 0;
    // A style outside the table walks with set A.
    const int set = style >= 0 && style < 44 ? kStyleWalkSet[style] : 0;
    return kWalkSet[set][dir];
}

uint32_t ActionWalk::GetCatchBreathMotion() const { return kCatchBreath[HeldWeaponKind(fighter)]; }

int ActionWalk::GetHealthMood() const {
    if (!fighter || !fighter->health) return 0;
    const float low = BattleParameterTable::GetFloat(kLowHealthRatioOffset);
    const float damage = fighter->damage ? fighter->damage->GetValue() : 0.0f;
    // Either sign is enough. With a low ratio of 0.3, health at 0.25 gives 1, and so does health
    // at 0.8 with a damage value of 0.75, since that is above 0.7.
    return fighter->health->ratio < low || damage > 1.0f - low ? 1 : 0;
}

// Covers catching breath, the AI's rest and the boss's rest, since those are the steps from 2 up.
bool ActionWalk::IsResting() const { return fighter && fighter->GetActionId() == 0 && step >= 2; }

// Means the exhausted boss standing in the free step, which makes TryBossCommand hold back new
// orders. Steps 10 and 11 do not count here.
bool ActionWalk::IsBossResting() const {
    return fighter && fighter->GetActionId() == 0 && step == 1 && IsStanding() && BossExhausted();
}
