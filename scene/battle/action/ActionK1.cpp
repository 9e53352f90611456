/*
 * Carries out the strikes, bare-handed, with a weapon and by a boss, one step machine per group of
 * action ids, chosen in Update(). The first steps fill the shared attack state, play a motion, set
 * its speed and pay the stamina; later ticks arm the contact, check for hits, try to chain, track
 * the target and wait for the end. That order matters, because speed and cost come from the motion
 * just played. PlayRow() and PlayCommon() also note the motion in rootMotion, which CarryRoot()
 * needs to move the body as far as the motion's root has run.
 */
#include "scene/battle/action/ActionK1.h"

#include <boost/shared_ptr.hpp>
#include <cmath>

#include "host/BattleSetup.h"
#include "host/Trace.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterHitChain.h"
#include "scene/battle/fighter/FighterModelSetup.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleSound.h"
#include "scene/battle/stage/BattleStage.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr size_t kVanishChargeLimitSeconds = 248;  // parameter table
constexpr uint32_t kK1GuardButton = 0x100;
constexpr uint32_t kContactLight = 1;    // probe mask of the plain strikes
constexpr uint32_t kContactHeavy = 683;  // of the others
constexpr int kComboLimit = 20;
constexpr float kFullChargeCost = 150.0f;
constexpr int kDodgeStrikeFlag = 26;  // player event: a step strike after a dodge landed
constexpr int kChargeEffect = 3;      // the fighter effect of a strike charged past half

const uint32_t kStepKeys[4] = {0x319F90AD, 0x319F90A8, 0x319F90AE, 0x319F90A4};

// Weapon strike keys by weapon kind 1..6: weak 1..5, strong, down, dash.
const uint32_t kWeaponKeys[6][8] = {
    {0x0A289B6F, 0x0A289B6C, 0x0A289B6D, 0x0A289B6A, 0, 0x0A289B6B, 0x1CF1FFBB, 0x9BD561F4},
    {0x8B453912, 0x8B453911, 0x8B453910, 0x8B453917, 0, 0x8B453916, 0x1CF1FFBB, 0x9BD561F4},
    {0x07EF5FE5, 0x07EF5FE6, 0x07EF5FE7, 0, 0, 0x07EF5FE1, 0x1CF1FFB8, 0x9BD561F7},
    {0x890BFDA8, 0x890BFDAB, 0x890BFDAA, 0x890BFDAD, 0, 0x890BFDAC, 0x1CF1FFBB, 0x9BD561F4},
    {0x849986B4, 0x849986B7, 0x849986B6, 0, 0, 0x849986B0, 0x1CF1FFB9, 0x9BD561F6},
    {0x86D2C23E, 0x86D2C23D, 0x86D2C23C, 0, 0, 0x86D2C23A, 0x1CF1FFBB, 0x9BD561F4},
};

// The held weapon's kind (0 empty-handed: no strike motions).
int WeaponKindOf(const Fighter* f) {
    return f && (f->flags & kFighterHoldsWeapon) && f->heldWeapon ? f->heldWeapon->GetKind() : 0;
}

// The weak strikes the weapon kind has (its combo's length).
int WeaponComboLength(int weaponKind) {
    // Counts the columns up to the first empty one. Weapon kinds 1, 2 and 4 have four weak
    // strikes, kinds 3, 5 and 6 have three, and kind 0 has none.
    int n = 0;
    while (n < 5 && WeaponStrikeKey(weaponKind, n) != 0) ++n;
    return n;
}

// A target counts as low by its kneeling flag or by a kneeling motion; either is enough.
bool IsLowTarget(const Fighter* target) {
    return target && ((target->flags & kFighterKneeling) || (target->motion && target->motion->IsKneelKind()));
}
}  // namespace

// 0 stands for no such strike, both for an empty cell and for a kind or column out of range, so
// callers need only the one test.
uint32_t WeaponStrikeKey(int weaponKind, int column) {
    if (weaponKind < 1 || weaponKind > 6 || column < 0 || column > 7) return 0;
    return kWeaponKeys[weaponKind - 1][column];
}

// Resets the state for a new owner. The tallies are zeroed here and not by the strike methods, so
// they add up over the strikes.
void ActionK1::SetOwner(Fighter* f) {
    Bind(f);
    attack.SetOwner(f);
    windupTimer = chargeTime = chargeLimit = 0.0f;
    vanishPose = 0;
    vanishRow = 247;
    bossId = comboLength = comboConnected = finisherVariant = 0;
    weakHits = chargeHits = strongHits = dashHits = downHits = getupHits = stepHits = vanishHits = weaponDownHits =
        weaponHits = 0;
    rootMotion = nullptr;
}

// Steps 0 to 2 come before the release; from step 3 on the strike itself is under way.
bool ActionK1::IsChargingVanish() const { return fighter && fighter->GetActionId() == 16 && step < 3; }

int ActionK1::GetVanishKind() const {
    const BattleManager* m = BattleManager::Current();
    if (!fighter || !m || !m->startInfo || fighter->slot < 0 || fighter->slot >= BattleStartInfo::kSlotCount) return 0;
    // Row 247 is the punch and 248 the kick, so vanishRow must already hold this strike's row when
    // the kind is asked for.
    const int kick = vanishRow == 247 ? 0 : 1;
    return BattleSetup::GetVanishKind(m->startInfo->fighters[fighter->slot].vanish[kick], kick);
}

// A fighter that is not rushing counts as done. During the rush only step 2 does, which BossRush()
// enters when it ends near the opponent.
bool ActionK1::IsRushDone() const { return !fighter || fighter->GetActionId() != 75 || step == 2; }

// Step 42 is the second part of finisher variant 3, the part that checks for hits.
bool ActionK1::IsBoss23Finisher() const {
    return fighter && fighter->GetActionId() == 78 && fighter->IsBossId(23) && step == 42;
}

// Rows go through the fighter's own motion table, while PlayCommon() takes a key of the common
// pack. rootMotion changes only when the motion was really started, and it serves only to
// recognise that motion later.
void ActionK1::PlayRow(int row, uint32_t blend) {
    if (fighter->motion->Play(fighter->motion->GetKey(row), blend, false, nullptr))
        rootMotion = fighter->motion->motion.Get().get();
}

void ActionK1::PlayCommon(uint32_t key, uint32_t blend) {
    if (fighter->motion->Play(key, blend, true, nullptr)) rootMotion = fighter->motion->motion.Get().get();
}

// The attack's speed times the stamina factor, so 1.2 with a factor of 0.5 gives 0.6. Without
// stamina the factor is 1.
void ActionK1::SetSpeed(bool withStamina) {
    const float stamina = (withStamina && fighter->stamina) ? fighter->stamina->GetActionFactor() : 1.0f;
    fighter->motion->speedScale = attack.GetMotionSpeed() * stamina;
}

// Takes the cost from the first hit entry of the motion now loaded, so it has to follow the play
// call.
void ActionK1::PayCost() {
    if (fighter->stamina) fighter->stamina->DrainForAction(float(fighter->motion->attack.hits[0].staminaCost));
}

// The strikes arm the contact at their full share and make way to the
// others (the attack push).
void ActionK1::ArmContact(uint32_t probeMask) {
    BattleManager* m = BattleManager::Current();
    if (m && m->stage) m->stage->SetContact(fighter, probeMask, nullptr, 1.0f);
    if (fighter->push) {
        fighter->push->SetAttackPush();
        fighter->push->EnableForAttack();
    }
}

// A connect counts in the strike's own tally (the battle statistics read
// the tallies) and in the hit chain.
bool ActionK1::Check(int32_t* counter) {
    if (attack.Update()) return true;
    if (attack.TakeConnectEvent()) {
        if (counter) ++*counter;
        if (fighter->hitChain) fighter->hitChain->Hit();
    }
    return false;
}

bool ActionK1::EndOfMotion() { return fighter->motion->EndMotion(false); }

// A strike that ends on a limb whose region wore to a new stage (a blow taken
// through armour, a blocked blow) leaves the striker nursing that limb. A
// strike that never reached a hit entry struck with no limb: the entry left
// is an earlier strike's.
bool ActionK1::EndWithLimbCheck() {
    if (!EndOfMotion()) return false;
    if (attack.entryIndex == 0) return true;
    // The motion's end changed the action: the strike is the previous one.
    const int strike = fighter->action ? fighter->action->previousId : 0;
    const int region = FighterDamageLog::RegionOfKind(attack.entry.part);
    if (!ActionOuch::TryInjuryHandOver(fighter, region) || !fighter->damage) return true;
    // For the roads: the striker's slot, the strike, the limb's region and its new stage.
    HostTrace::Event("ActionK1::LimbInjury", fighter->slot, strike, region, fighter->damage->GetStage(region));
    return true;
}

// Turns towards the opponent by at most the limit, in degrees: 50 degrees off with a limit of 20
// turns 20. A limit of 360 faces it at once, and an opponent that cannot be targeted is ignored.
void ActionK1::FaceOpponent(float limit) {
    const Fighter* target = fighter->opponent;
    if (!target || !target->body || !fighter->body || !fighter->facing || (target->flags & kFighterNotTargetable))
        return;
    float turn = AngleDiff(AngleToXZ(&fighter->body->position, &target->body->position), fighter->facing->Yaw());
    if (turn > limit) turn = limit;
    if (turn < -limit) turn = -limit;
    fighter->facing->Turn(turn);
}

// The low form of a strike sits in the row after the high one, so 61 becomes 62. The chosen height
// is also noted in kindFlags.
int ActionK1::AimRow(int row, uint32_t pressed) {
    if ((pressed & ActionAttack::kLowButton) || IsLowTarget(fighter->opponent)) {
        attack.kindFlags |= kAttackAimLow;
        return row + 1;
    }
    attack.kindFlags |= kAttackAimHigh;
    return row;
}

// Repeats a stomp inside the same action. Going to step 1 skips the part of step 0 that would
// overwrite the buttons with the old command's, and the flag set in hitFlags makes the next stomp
// start at its skip-in frame.
bool ActionK1::Restomp(uint32_t kind) {
    if (!attack.CheckRepeat()) return false;
    // Must come before the next motion is played, while the finished stomp is still the one
    // loaded.
    CarryRoot();
    attack.Begin();  // keeps the buttons of the new press
    attack.kindFlags = kind;
    attack.hitFlags = kHitAllConnected;
    step = 1;
    if (fighter->action) fighter->action->rerun = 1;
    return true;
}

// The played motion's root run so far (all of it once the motion has ended),
// put into the body position. The figure moves only the skeleton with its
// root, and the next motion starts its root afresh: without the carry a
// strike that steps in would spring back where it began as it ends, chains,
// hands over or is cut short (and a chained strike's blend would start from
// the spot the first one left). Every change of action away from a strike
// carries it (Leave); a strike that plays its next motion itself (another
// stomp, the rush again, a finisher's second part) carries it first.
void ActionK1::CarryRoot() {
    const FighterMotion* motion = fighter->motion;
    const MotionRef& played = motion->motion.Get();
    // Only the motion noted when it was started counts. A motion played by other code in the
    // meantime is not this strike's, and its root must not move the body.
    if (!played || played.get() != rootMotion || !fighter->body) return;
    // Cleared before the move, so a second call for the same motion adds nothing.
    rootMotion = nullptr;
    float at = float(played->GetFrameCount());
    if (!motion->IsEnd()) {
        // The frame the skeleton was last posed at.
        const BattleManager* m = BattleManager::Current();
        const bool slowMotion = m && m->timeScale && m->timeScale->active;
        at = FighterModelSetup::ModelFrame(motion->frame, motion->IsWholeFrames(), slowMotion);
    }
    float run = played->RootOffset(at);
    // The root run lies along the facing, so the body's z scale applies: a run of 4 at scale 0.95
    // moves the body 3.8.
    if (fighter->bodyScale) run *= fighter->bodyScale->whole.z;
    if (run == 0.0f) return;
    Vector3 step;
    DirectionFromAngle(&step, fighter->GetYaw(), run);
    fighter->body->Move(step);
}

// Forgets the motion even when nothing could be carried, so that no later strike is matched
// against an old pointer.
void ActionK1::Leave() {
    if (fighter && fighter->motion) CarryRoot();
    rootMotion = nullptr;
}

void ActionK1::Neutral() {
    if (fighter->action) fighter->action->ChangeActionLocked(0);
}

void ActionK1::Update(float dt) {
    if (!fighter || !fighter->motion) return;
    switch (fighter->GetActionId()) {
        case 8:
            Weak(dt);
            break;
        case 9:
        case 10:
            Command(dt);
            break;
        case 11:
            Down(dt, false);
            break;
        case 12:
            Dash(dt);
            break;
        case 13:
            Down(dt, true);
            break;
        case 14:
            Getup(dt);
            break;
        case 15:
            StepStrike(dt);
            break;
        case 16:
            Vanish(dt);
            break;
        case 63:
        case 64:
        case 65:
        case 66:
            WeaponStrike(dt);
            break;
        case 73:
            BossCombo(dt);
            break;
        case 75:
            BossRush(dt);
            break;
        case 78:
            BossFinisher(dt);
            break;
        default:
            break;
    }
}

// Step 0 runs on into step 1 in the same tick. Step 1 chooses the motion from the buttons and the
// combo count, so a chained strike can start there without losing the count.
void ActionK1::Weak(float dt) {
    (void)dt;
    if (step == 0) {
        attack.buttons = commandButtons;
        attack.Begin();
        // Set before the motion is chosen, since the choice adds its own bits to the same flags.
        attack.kindFlags = kAttackWeak;
        attack.hitFlags = kHitAllConnected;
        step = 1;
    }
    if (step == 1) {
        ArmContact(kContactLight);
        const int row = attack.ChooseComboMotion(attack.buttons, attack.comboCount, &attack.kindFlags);
        if (row < 0) {
            // A first strike whose row has no motion: nothing to strike with.
            Neutral();
            return;
        }
        PlayRow(row, uint32_t(ActionAttack::GetBlendFlags(attack.comboCount)));
        attack.SkipIn();
        SetSpeed();
        PayCost();
        step = 2;
        return;
    }
    ArmContact(kContactLight);
    // The hit check goes first, then the chain. Once either takes over, the rest of the tick must
    // not steer or end the motion.
    if (Check(&weakHits) || attack.CheckComboInput(kComboLimit)) return;
    attack.TrackTarget(2.0f);
    attack.ApplyWhiffSlowdown();
    // Only a combo whose blocked blow hurt an injured limb checks it.
    if (attack.hitFlags & kHitLimbStops)
        EndWithLimbCheck();
    else
        EndOfMotion();
}

// Runs the charge strike (9) and the strong strike (10), which differ in rows, flags and tally but
// share the ticks after the start.
void ActionK1::Command(float dt) {
    (void)dt;
    const bool charge = fighter->GetActionId() == 9;
    if (step == 0) {
        attack.buttons = commandButtons;
        attack.Begin();
        attack.kindFlags = charge ? kAttackCharge : kAttackStrong;
        attack.hitFlags = kHitAllConnected;
        step = 1;
    }
    if (step == 1) {
        ArmContact(kContactLight);
        const bool punch = (attack.buttons & ActionAttack::kPunchButton) != 0;
        attack.kindFlags |= punch ? kAttackPunch : kAttackKick;
        if (charge) {
            attack.kindFlags |= kAttackChargeUsed;
            const int row = punch ? 60 : 115;
            // The charge has one motion for both heights, row 60 or 115, so a low target or the
            // low button changes only the flag.
            const bool low = (attack.buttons & ActionAttack::kLowButton) || IsLowTarget(fighter->opponent);
            attack.kindFlags |= low ? kAttackAimLow : kAttackAimHigh;
            PlayRow(row, uint32_t(ActionAttack::GetBlendFlags(attack.comboCount)));
        } else {
            attack.kindFlags |= kAttackStrongUsed;
            // No buttons are passed, so only the opponent's posture picks the low row: a punch at
            // a kneeling opponent plays 62, a kick at a standing one 116.
            const int row = AimRow(punch ? 61 : 116, 0);
            PlayRow(row, uint32_t(ActionAttack::GetBlendFlags(attack.comboCount)));
            // A strike from the high row is judged again by its first hit entry: a hitStrength
            // other than 0 marks it as aimed low after all.
            if (attack.kindFlags & kAttackAimHigh) {
                attack.kindFlags &= ~uint32_t(kAttackAimHigh);
                attack.kindFlags |= fighter->motion->attack.hits[0].hitStrength ? kAttackAimLow : kAttackAimHigh;
            }
        }
        attack.SkipIn();
        SetSpeed();
        PayCost();
        step = 2;
        return;
    }
    ArmContact(kContactLight);
    if (Check(charge ? &chargeHits : &strongHits) || attack.CheckComboInput(kComboLimit)) return;
    attack.TrackTarget(2.0f);
    attack.ApplyWhiffSlowdown();
    EndWithLimbCheck();
}

// Strikes a downed opponent, either on its own (11) or out of a dash (13). Only the first form
// takes the command's buttons, has its own motion rows and can be repeated.
void ActionK1::Down(float dt, bool dashDown) {
    (void)dt;
    if (step == 0) {
        if (!dashDown) attack.buttons = commandButtons;
        attack.Begin();
        attack.kindFlags = dashDown ? kAttackDashDown : kAttackDown;
        step = 1;
    }
    ArmContact(kContactHeavy);
    if (step == 1) {
        // Out of a dash the button held on the pad decides, and without a pad it is the kick.
        const bool punch = dashDown ? (fighter->pad && (fighter->pad->held & ActionAttack::kPunchButton))
                                    : (attack.buttons & ActionAttack::kPunchButton) != 0;
        attack.kindFlags |= punch ? kAttackPunch : kAttackKick;
        if (dashDown)
            PlayCommon(punch ? 0x394DB811 : 0x394DB812, 7);
        else
            PlayRow(punch ? 70 : 125, 7);
        // Restomp() sets this flag, so a repeated stomp leaves out the start of its motion.
        if (!dashDown && (attack.hitFlags & kHitAllConnected))
            fighter->motion->frame = float(fighter->motion->attack.skipInFrame());
        SetSpeed();
        PayCost();
        step = 2;
        return;
    }
    if (Check(&downHits)) return;
    // It steers by up to 10 only until the first hit entry begins, then keeps its line.
    if (fighter->motion->frame < float(fighter->motion->attack.hits[0].start)) attack.TrackTarget(10.0f);
    attack.ApplyWhiffSlowdown();
    if (!dashDown && Restomp(kAttackDown)) return;
    EndOfMotion();
}

// Reads the held buttons instead of a stored command. The low button or a kneeling opponent moves
// the punch from row 63 to 64 and the kick from 118 to 119.
void ActionK1::Dash(float dt) {
    (void)dt;
    ArmContact(kContactLight);
    if (step == 0) {
        attack.Begin();
        attack.kindFlags = kAttackDash;
        // Against an opponent left dizzy with its marker, the dash strike finishes.
        const Fighter* target = fighter->opponent;
        if (target && target->action && target->action->dizzy && target->action->dizzy->IsTimerless())
            attack.kindFlags |= kAttackFinishing;
        const uint32_t latched = fighter->pad ? fighter->pad->held : 0;
        const bool punch = (latched & ActionAttack::kPunchButton) != 0;
        attack.kindFlags |= punch ? kAttackPunch : kAttackKick;
        PlayRow(AimRow(punch ? 63 : 118, latched), 7);
        SetSpeed();
        PayCost();
        step = 1;
        return;
    }
    if (Check(&dashHits)) return;
    attack.TrackTarget(2.0f);
    attack.ApplyWhiffSlowdown();
    EndWithLimbCheck();
}

// This strike reads attack.buttons but never sets them, so they have to be in place before the
// action starts.
void ActionK1::Getup(float dt) {
    ArmContact(kContactHeavy);
    if (step == 0) {
        attack.Begin();
        attack.kindFlags = kAttackGetup;
        const bool punch = (attack.buttons & ActionAttack::kPunchButton) != 0;
        attack.kindFlags |= punch ? kAttackPunch : kAttackKick;
        PlayRow(punch ? 69 : 124, 7);
        // There is one motion per button, so the height is not chosen but read from the loaded
        // motion's first hit entry.
        attack.kindFlags |= fighter->motion->attack.hits[0].hitStrength ? kAttackAimLow : kAttackAimHigh;
        SetSpeed();
        PayCost();
        step = 1;
        return;
    }
    if (Check(&getupHits)) return;
    const Fighter* target = fighter->opponent;
    if (target && !(target->flags & kFighterNotTargetable)) {
        // Up to frame 10 it turns by as much as 20 degrees per unit of dt, so 10 at a dt of 0.5.
        // After that only the normal tracking is left.
        if (fighter->motion->frame <= 10.0f)
            FaceOpponent(20.0f * dt);
        else
            attack.TrackTarget(2.0f);
    }
    attack.ApplyWhiffSlowdown();
    EndWithLimbCheck();
}

// After a dodge (the step countered the target's strike) the strike runs at
// full speed whatever the stamina, and its connect is the player's dodge
// strike.
void ActionK1::StepStrike(float dt) {
    (void)dt;
    ArmContact(kContactHeavy);
    // Decides the strike's form at step 0, where it is kept as a bit in kindFlags. Later ticks
    // test that bit, so a change of counterFlag during the strike has no effect.
    const bool dodged = fighter->action && fighter->action->stepAction && fighter->action->stepAction->counterFlag;
    if (step == 0) {
        attack.Begin();
        attack.kindFlags = kAttackStep | (dodged ? kAttackDodgeStep : 0u) | kAttackAimHigh | kAttackPunch;
        // A direction outside 0 to 3 takes the first key.
        PlayCommon(kStepKeys[(stepDirection >= 0 && stepDirection < 4) ? stepDirection : 0], 7);
        SetSpeed(!dodged);
        PayCost();
        step = 1;
        return;
    }
    // Check() does not tell its caller about a connect, so the tally is compared before and after.
    const int32_t before = stepHits;
    if (Check(&stepHits)) return;
    if (stepHits != before && (attack.kindFlags & kAttackDodgeStep)) {
        if (BattleManager* m = BattleManager::Current()) m->SetPlayerFlag(m->eventFlags, fighter, kDodgeStrikeFlag);
    }
    attack.TrackTarget(2.0f);
    attack.ApplyWhiffSlowdown();
    EndWithLimbCheck();
}

// Steps: 0 sets up, 1 winds up, 2 holds the charge, 3 releases and 4 strikes. A strike started
// with the kFullyCharged option goes from 0 straight to 3.
void ActionK1::Vanish(float dt) {
    BattleManager* m = BattleManager::Current();
    // As every strike: the release reaches a victim at body contact through
    // the contact its shove leaves.
    ArmContact(kContactHeavy);
    if (step == 0) {
        attack.buttons = commandButtons;
        chargeTime = 0.0f;
        const float chargeSpeed = m && m->skillTable ? m->skillTable->GetVanishChargeSpeed(fighter) : 1.0f;
        // Turns seconds into ticks, with a faster charge shortening them: 2 seconds at a speed of
        // 1.25 give 2 * 60 / 1.25 = 96. A speed of 0 or less gives a limit of 0 and avoids the
        // division.
        chargeLimit = chargeSpeed > 0.0f ? BattleParameterTable::GetFloat(kVanishChargeLimitSeconds) * 60.0f / chargeSpeed
                                         : 0.0f;
        attack.Begin();
        const bool punch = (attack.buttons & ActionAttack::kPunchButton) != 0;
        vanishRow = punch ? 247 : 248;
        attack.kindFlags = kAttackVanish | kAttackAimHigh | (punch ? kAttackPunch : kAttackKick);
        if (options & kFullyCharged) {
            attack.kindFlags |= kAttackVanishFull;
            step = 3;
        } else {
            // Played only to load the strike's attack data. The next lines read the pose index
            // from it, and then the charging pose replaces the motion.
            PlayRow(vanishRow, 7);
            attack.savedSpeed = fighter->stamina ? fighter->stamina->GetActionFactor() : 1.0f;
            windupTimer = 26.0f;
            vanishPose = fighter->motion->attack.vanishIndex;
            PlayCommon(vanishPose == 2 ? 0x33075E00 : 0xB423FBCB, 7);
            fighter->motion->speedScale = attack.savedSpeed;
            // Depends on vanishRow, set above. Kind 7 cuts the limit to 0.4 of itself, so 120
            // ticks become 48.
            if (GetVanishKind() == 7) {
                chargeLimit *= 0.4f;
                // For the roads: the fighter's slot and the shortened limit, in ticks.
                HostTrace::Event("ActionK1::ShortCharge", fighter->slot, chargeLimit);
            }
            step = 1;
            return;
        }
    }
    if (step == 1) {
        FaceOpponent(5.0f * dt);
        // The wind-up counts towards the charge whether or not a button is held, and the release
        // cannot come before it is over.
        chargeTime += dt;
        windupTimer -= dt;
        if (windupTimer < 0.0f) step = 2;
        return;
    }
    if (step == 2) {
        // A charge still held when the battle is decided is dropped without a strike.
        if (m && (m->flags & (kBattleDecided | kBattleResultShown))) {
            Neutral();
            return;
        }
        FaceOpponent(5.0f * dt);
        if (GetVanishKind() == 6 && fighter->heat) fighter->heat->Upkeep(true, dt);
        const uint32_t held = fighter->pad ? fighter->pad->held : 0;
        // Letting go of the attack buttons skips this block and releases the strike in the same
        // tick.
        if (held & ActionAttack::kAttackButtons) {
            chargeTime += dt;
            // The cue and the effect come once, on passing half the limit, so after 60 ticks of
            // 120. The option bit keeps them from repeating on the ticks that follow.
            if (!(options & kHalfCuePlayed) && chargeTime > chargeLimit * 0.5f) {
                options |= kHalfCuePlayed;
                if (m && m->sound) m->sound->PlayCue(32);
                if (m && m->effects) m->effects->AttachFighterEffect(fighter, kChargeEffect, false);
            }
            // Pressing guard gives up the charge for action 3, but only until the limit is passed.
            if (chargeTime <= chargeLimit && fighter->pad && (fighter->pad->pressed & kK1GuardButton)) {
                if (fighter->action) fighter->action->ChangeActionLocked(3);
                return;
            }
            // Past the limit the strike is released even with the button still held.
            if (chargeTime <= chargeLimit) return;
        }
        step = 3;
    }
    if (step == 3) {
        PlayRow(vanishRow, 7);
        // The charging pose has stood in for the start of the strike, so the motion is entered at
        // its release frame. A strike begun fully charged had no pose and plays from the
        // beginning.
        if (!(attack.kindFlags & kAttackVanishFull))
            fighter->motion->frame = float(fighter->motion->attack.vanishStartFrame);
        SetSpeed();
        // This method sets the flag only from the option, so a charge held up to its limit still
        // pays the motion's normal cost.
        if (attack.kindFlags & kAttackVanishFull) {
            if (fighter->stamina) fighter->stamina->DrainForAction(kFullChargeCost);
        } else {
            PayCost();
        }
        // There is no return here: the hit check below already runs in the tick of the release.
        step = 4;
    }
    int32_t ignored = 0;
    if (Check(&ignored)) return;
    // The strike may connect more than once, but the option bit lets it count only once in
    // vanishHits.
    if (ignored && !(options & kVanishCounted)) {
        options |= kVanishCounted;
        ++vanishHits;
    }
    attack.TrackTarget(2.0f);
    attack.ApplyWhiffSlowdown();
    EndWithLimbCheck();
}

// One machine for the weak (63), strong (64), down (65) and dash (66) strikes with a weapon. The
// action id picks the column of the key table, and a weak strike uses its combo count as the
// column.
void ActionK1::WeaponStrike(float dt) {
    (void)dt;
    const int id = fighter->GetActionId();
    if (step == 0) {
        // The dash strike keeps the buttons it already has.
        if (id != 66) attack.buttons = commandButtons;
        attack.Begin();
        attack.kindFlags = id == 63   ? kAttackWeaponWeak | kAttackAimHigh
                           : id == 64 ? kAttackWeaponStrong | kAttackAimHigh
                           : id == 65 ? kAttackWeaponDown
                                      : kAttackWeaponDash | kAttackAimHigh;
        if (id == 63) attack.hitFlags = kHitAllConnected;
        step = 1;
    }
    if (step == 1) {
        ArmContact(id == 63 || id == 64 ? kContactLight : kContactHeavy);
        const int column = id == 63 ? attack.comboCount : id == 64 ? 5 : id == 65 ? 6 : 7;
        const uint32_t key = WeaponStrikeKey(WeaponKindOf(fighter), column);
        // A lost weapon or an empty cell ends the strike here. A key other than 0 also proves that
        // heldWeapon is set, which the swing below relies on, because WeaponKindOf() gives 0
        // without it.
        if (key == 0 || !(fighter->flags & kFighterHoldsWeapon)) {
            Neutral();
            return;
        }
        if (id == 64) attack.kindFlags |= kAttackStrongUsed;
        PlayCommon(key, 7);
        if (id == 63) attack.SkipIn();
        if (id == 65 && (attack.hitFlags & kHitAllConnected))
            fighter->motion->frame = float(fighter->motion->attack.skipInFrame());
        BattleManager* m = BattleManager::Current();
        const float skill = m && m->skillTable ? m->skillTable->GetWeaponSpeed(fighter) : 1.0f;
        const float stamina = fighter->stamina ? fighter->stamina->GetActionFactor() : 1.0f;
        // Weapon strikes use the weapon skill in place of the attack's own speed: stamina 0.8 and
        // skill 1.1 give 0.88.
        fighter->motion->speedScale = stamina * skill;
        PayCost();
        // The weapon swings along: its play motion by strike (weak n, strong 4, dash 5, down 6).
        const int weaponMotion = id == 63 ? attack.comboCount : id == 64 ? 4 : id == 65 ? 6 : 5;
        // The weapon runs a motion of its own and keeps time with the fighter only at the same
        // product of speeds, so speedScale must be set before this.
        fighter->heldWeapon->PlayMotion(weaponMotion, fighter->motion->speed * fighter->motion->speedScale);
        step = 2;
        return;
    }
    const int32_t hitsBefore = weaponHits;
    if (Check(&weaponHits)) return;
    // A hit on a downed opponent counts in both tallies.
    if (id == 65 && weaponHits != hitsBefore) ++weaponDownHits;
    // With the weapon broken there is no chain, repeat or tracking. Before the strike's end frame
    // the motion plays on; from that frame the fighter goes straight to neutral.
    if (attack.hitFlags & kHitWeaponBroke) {
        if (fighter->motion->frame >= float(fighter->motion->attack.weaponStrikeEndFrame()))
            Neutral();
        else
            EndOfMotion();
        return;
    }
    // The combo may be no longer than the weapon's row of weak strikes, three for kind 3 and four
    // for kind 1.
    if (id == 63 && attack.CheckComboInput(WeaponComboLength(WeaponKindOf(fighter)))) return;
    // The down strike steers only in its first 10 frames, but harder; the other strikes steer
    // throughout.
    if (id != 65)
        attack.TrackTarget(2.0f);
    else if (fighter->motion->frame < 10.0f)
        attack.TrackTarget(10.0f);
    attack.ApplyWhiffSlowdown();
    if (id == 65 && Restomp(kAttackWeaponDown)) return;
    EndOfMotion();
}

namespace {
const ActionLabel kK1Labels[] = {{8, "K1_WEAK"},      {9, "K1_CHARGE"},     {10, "K1_STRONG"},     {11, "K1_DOWN"},
                               {12, "K1_DASH"},     {13, "K1_DASH_DOWN"}, {14, "K1_GETUP"},      {15, "K1_STEP"},
                               {16, "K1_VANISH"},   {63, "WPN_K1_WEAK"},  {64, "WPN_K1_STRONG"}, {65, "WPN_K1_DOWN"},
                               {66, "WPN_K1_DASH"}, {73, "BOSS_COMB"},    {75, "BOSS_ZENTEN"},   {78, "BOSS_EXT_ATK"}};
}  // namespace

const char* ActionK1::GetName() { return LabelOf(kK1Labels, ""); }

// The boss's combo: each strike's style comes from the AI's request bits
// (0x1C0), and the next strike chains only when the AI asks again.
namespace {
constexpr uint32_t kBossComboOrders = 0x1C0;
constexpr uint32_t kBossPowerOut = 0x8;
constexpr uint32_t kBossHitMark = 0x20;
constexpr uint32_t kBossKeepsPower = 0x800;
constexpr float kRushNearTicks = 16.0f;
constexpr float kRushNear = 12.0f;

// The highest bit wins, and with none set the first style is used. Orders of 0x180 with a count of
// 2 give row 208.
int ComboRow(uint32_t orders, int count, uint32_t* styleKind) {
    if (orders & 0x100) {
        *styleKind = kAttackBossStyle3;
        return 206 + count;
    }
    if (orders & 0x80) {
        *styleKind = kAttackBossStyle2;
        return 192 + count;
    }
    *styleKind = kAttackBossStyle1;
    return 182 + count;
}
}  // namespace

// Gives the control only for a fighter it knows as its boss, so callers must be ready for null.
BattleBossControl* ActionK1::BossControl() const {
    BattleManager* m = BattleManager::Current();
    BattleBossControl* control = m ? m->bossScript : nullptr;
    return control && control->IsBoss(fighter) ? control : nullptr;
}

void ActionK1::BossCombo(float dt) {
    (void)dt;
    BattleManager* m = BattleManager::Current();
    BattleBossControl* control = BossControl();
    if (step == 0) {
        attack.Begin();
        attack.kindFlags = 0;
        attack.hitFlags = kHitAllConnected;
        // The boss id and the combo length are read once, so a combo keeps the same length to its
        // end.
        bossId = m ? m->GetBossId() : 0;
        comboLength = fighter->ai ? fighter->ai->GetBossComboLength() : 1;
        comboConnected = 0;
        step = 1;
    }
    if (step == 1) {
        ArmContact(kContactLight);
        uint32_t style = 0;
        const uint32_t orders = control ? control->orders : 0;
        const int row = ComboRow(orders, attack.comboCount, &style);
        // Cleared once they have chosen this strike's style. Otherwise BossComboChains() would
        // take the same request for a new one.
        if (control) control->orders &= ~kBossComboOrders;
        attack.kindFlags |= kAttackAimHigh | kAttackPunch | style;
        // The last strike of the planned length finishes: with length 3, the one at count 2. For
        // boss 4 each strike does.
        if (comboLength == attack.comboCount + 1 || bossId == 4) attack.kindFlags |= kAttackFinishing;
        const bool first = attack.comboCount == 0;
        PlayRow(row, first ? 7u : 3u);
        if (!first) attack.SkipIn();
        const int heat = fighter->heat ? fighter->heat->GetLevel() : 0;
        // Stamina plays no part in the boss's speed; only a heat level of exactly 2 raises it from
        // 1.05 to 1.1.
        fighter->motion->speedScale = attack.GetMotionSpeed() * (heat == 2 ? 1.1f : 1.05f);
        PayCost();
        step = 2;
        return;
    }
    ArmContact(kContactLight);
    if (Check(nullptr) || BossComboChains(control)) return;
    attack.TrackTarget(3.0f);
    // comboConnected rises only when a strike that connected chains on, so the pull starts with
    // the strike after it.
    if ((bossId == 28 || bossId == 29) && comboConnected > 0) PullOpponent();
    attack.ApplyWhiffSlowdown();
    if (!EndOfMotion()) return;
    const bool lost = m && m->result == 1;
    // The boss keeps its power after the combo in these cases. Otherwise the power ends with the
    // motion.
    if (bossId == 28 || bossId == 29 || lost || !control || (control->orders & kBossKeepsPower)) return;
    control->EndPowerEffect(fighter, true);
    control->SetOrder(kBossHitMark);
}

// Moves on to the next strike when the AI has asked for one, the chain frame is reached and the
// length allows it: length 3 chains at counts 0 and 1.
bool ActionK1::BossComboChains(BattleBossControl* control) {
    BattleManager* m = BattleManager::Current();
    if (!control || (m && (m->flags & (kBattleDecided | kBattleResultShown)))) return false;
    if (attack.comboCount >= comboLength - 1 || !(control->orders & kBossComboOrders)) return false;
    if (fighter->motion->frame < float(fighter->motion->attack.chainFrame())) return false;
    uint32_t style = 0;
    // Looks up the very row that step 1 will play, before anything is changed. A style with no
    // motion at that count lets the present strike run out.
    if (!fighter->motion->GetKey(ComboRow(control->orders, attack.comboCount + 1, &style))) return false;
    // Counted before NextCombo() moves the attack state on to the next strike.
    if (attack.hitFlags & kHitConnected) ++comboConnected;
    CarryRoot();
    attack.NextCombo();
    step = 1;
    if (fighter->action) fighter->action->rerun = 1;
    return true;
}

// Draws the struck opponent to 5 in front of the boss.
void ActionK1::PullOpponent() {
    Fighter* target = fighter->opponent;
    if (!target || !target->body || !fighter->body) return;
    const Vector3& own = fighter->body->points[FighterBody::kChestPoint];
    const Vector3& other = target->body->points[FighterBody::kChestPoint];
    const float dx = other.x - own.x, dy = other.y - own.y, dz = other.z - own.z;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // With both points in one place there is no direction to pull in, and the division would fail.
    if (len <= 0.0f) return;
    const Vector3 spot{own.x + 5.0f * dx / len, own.y + 5.0f * dy / len, own.z + 5.0f * dz / len};
    // Covers 40 percent of the way per call. From 10 apart the spot is 5 away, so the opponent
    // moves 2, and 1.2 on the next call. An opponent nearer than 5 is pushed outwards.
    target->body->Move(Vector3{0.4f * (spot.x - other.x), 0.4f * (spot.y - other.y), 0.4f * (spot.z - other.z)});
}

// The boss's forward rush: no hit checks; it repeats until it ends near the
// opponent, or ends with the power once the power runs out. Near is the gap
// between the footprints, which the motion's root carries forward.
void ActionK1::BossRush(float dt) {
    (void)dt;
    if (fighter->push) fighter->push->Enable(FighterPush::kModeApart, 0.5f);
    BattleManager* m = BattleManager::Current();
    if (m && m->stage) m->stage->SetContact(fighter, kContactHeavy, nullptr, 1.0f);
    BattleBossControl* control = BossControl();
    if (step == 0) {
        attack.Begin();
        attack.kindFlags = kAttackBossRush | kAttackAimHigh | kAttackPunch;
        PlayRow(218, 7);
        // Each power level adds a tenth, so level 2 runs at 1.2.
        fighter->motion->speedScale = 1.0f + 0.1f * float(control ? control->GetLevel() : 0);
        FaceOpponent(360.0f);
        step = 1;
        return;
    }
    FighterMotion* motion = fighter->motion;
    if (step == 1) {
        // With the power out, the current rush still plays to its end, and then the power and the
        // action end together.
        if (control && (control->orders & kBossPowerOut)) {
            if (motion->IsEnd()) {
                control->EndPowerEffect(fighter, true);
                control->SetOrder(kBossHitMark);
                EndOfMotion();
            }
            return;
        }
        // Without an opponent or its measured distance this is false, so the rush goes on.
        const bool near =
            fighter->opponent && fighter->opponentValues && fighter->opponentValues->GetOpponentDistance() < kRushNear;
        // Near counts only in the last 16 ticks of the motion. Step 2 then lets it finish, while a
        // motion that ends too far away is started again from step 0, which also turns the boss to
        // the opponent again.
        if (motion->length - motion->frame < kRushNearTicks && near) {
            step = 2;
        } else if (motion->IsEnd()) {
            // Carried first, so that the next rush starts where this one got to.
            CarryRoot();
            step = 0;
            if (fighter->action) fighter->action->rerun = 1;
        }
        return;
    }
    EndOfMotion();
}

// The boss finishers, one step machine per variant (0..4 from steps 10..50).
void ActionK1::BossFinisher(float dt) {
    (void)dt;
    FighterMotion* motion = fighter->motion;
    if (step == 0) {
        attack.Begin();
        // Variant 2 starts at step 30, and a variant out of range uses the first machine at step
        // 10. The switch below runs in the same tick.
        step = 10 * ((finisherVariant >= 0 && finisherVariant <= 4 ? finisherVariant : 0) + 1);
    }
    const auto shove = [this]() {
        if (fighter->push) fighter->push->SetAttackPush();
    };
    switch (step) {
        case 10:
            attack.kindFlags = kAttackFinishing | kAttackBossStyle3 | kAttackAimHigh | kAttackKick;
            PlayRow(126, 7);
            step = 11;
            return;
        case 11:
            // IsEnd() is asked here and not EndOfMotion(), which would leave the action before the
            // second part could play. The first part checks for no hits.
            if (!motion->IsEnd()) return;
            CarryRoot();
            PlayRow(127, 7);
            FaceOpponent(360.0f);
            step = 12;
            return;
        case 12:
            if (Check(nullptr)) return;
            BossFinisherEnds();
            return;
        // Variants 1 and 2 run alike, differing only in row and in kick or punch, so adding 1 to
        // the step leads to 21 or 31.
        case 20:
        case 30:
            attack.kindFlags = kAttackFinishing | kAttackAimHigh | (step == 20 ? kAttackKick : kAttackPunch);
            PlayRow(step == 20 ? 227 : 228, 7);
            step += 1;
            return;
        case 21:
        case 31:
            shove();
            if (Check(nullptr)) return;
            attack.TrackTarget(2.0f);
            BossFinisherEnds();
            return;
        case 40:
            PlayRow(229, 7);
            step = 41;
            return;
        case 41:
            ArmContact(kContactHeavy);
            if (!motion->IsEnd()) return;
            CarryRoot();
            // The kind is set only now, as the first part of this variant makes no hit checks.
            // Unlike the other variants it carries no finishing flag.
            attack.kindFlags = kAttackAimHigh | kAttackPunch;
            PlayRow(230, 7);
            FaceOpponent(360.0f);
            step = 42;
            return;
        case 42:
            shove();
            if (Check(nullptr)) return;
            BossFinisherEnds();
            return;
        // Plays the same row as variant 2, but as a kick and after turning fully to the opponent.
        // It ends through EndOfMotion() alone, so the boss's power is left untouched.
        case 50:
            attack.kindFlags = kAttackFinishing | kAttackAimHigh | kAttackKick;
            PlayRow(228, 7);
            FaceOpponent(360.0f);
            step = 51;
            return;
        case 51:
            shove();
            if (Check(nullptr)) return;
            attack.TrackTarget(2.0f);
            ArmContact(kContactHeavy);
            EndOfMotion();
            return;
        default:
            Neutral();
            return;
    }
}

// The common end: back to neutral at the motion's end, the power spent.
void ActionK1::BossFinisherEnds() {
    ArmContact(kContactHeavy);
    if (!EndOfMotion()) return;
    if (BattleBossControl* control = BossControl()) {
        control->EndPowerEffect(fighter, true);
        control->SetOrder(kBossHitMark);
    }
}
