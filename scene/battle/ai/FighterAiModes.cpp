// The mode handlers of the fighter AI: each a small step machine that plays
// the virtual pad and returns to mode 58 when the fighter's action is not one
// it expects.
#include <cmath>

#include "host/Trace.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionDown.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionKneel.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/action/ActionNaguriai.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/BattleSkills.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/common/StaticInit.h"

// Plays the chosen mode on the virtual pad, a step at a time, and reads the fighter's action id to
// learn whether a press took effect. The handlers share step, timer and comboMark and count on
// entering with step 0; SetMode moves to another mode, and ModeDecide closes the circle by running
// Decide and entering its answer. Many attack and defence handlers stay in step 0 until Roll lets
// them start. The boss modes mostly give orders to BattleBossControl instead of pressing buttons,
// then wait in the action that follows.
OVERLAY_STATIC_INIT_PLAIN()

namespace {
// These are action ids, compared with currentId, and not AI modes, kModeWalk included.
constexpr int kModeWalk = 0;
constexpr int kStepping = 1;
constexpr int kDashing = 2;
constexpr int kBossPose = 72;
constexpr int kBossCombo = 73;
constexpr int kBossExtension = 74;
constexpr int kBossRush = 75;
constexpr int kLyingDown = 33;
constexpr float kNear = 15.0f;

// A fighter without an action gives -1, which equals no id tested below, so such a fighter fails
// the tests for an expected action.
int ModeActionOf(const Fighter* f) { return f && f->action ? f->action->currentId : -1; }

float OpponentDistance(const Fighter* f) {
    const Fighter* o = f->opponent;
    // The huge distance keeps the tests for being near false without an opponent.
    return o ? DistanceXZ(&f->GetPosition(), &o->GetPosition()) : 1e9f;
}

// Whether the strike in progress has a hit entry and its motion passed
// `frame`. The copied entry outlives the strike it came from: only the hit
// state says whether this strike has one yet.
bool StrikePassed(const Fighter* f, int32_t frame) {
    const ActionK1* k1 = f->action ? f->action->k1 : nullptr;
    // An entry must exist and the motion must have reached the frame; the frame itself already
    // counts as passed.
    return k1 && (k1->attack.hitFlags & kHitEntry) && f->motion && f->motion->frame >= float(frame);
}

int ModeStrikeCount(const Fighter* f) {
    const ActionK1* k1 = f->action ? f->action->k1 : nullptr;
    return k1 ? k1->attack.comboCount : 0;
}

bool ModeDownAboutToRise(const Fighter* f) {
    // The id test stands first because it also proves that f->action is not null.
    return ModeActionOf(f) == kLyingDown && f->action->down && f->action->down->IsAboutToRise();
}

bool ModeKneelAboutToRise(const Fighter* f) {
    return ModeActionOf(f) == 34 && f->action->kneel && f->action->kneel->IsAboutToRise();
}

// The hold's grab bits (front hold, grab-in done, turning round).
uint32_t HoldBits(const Fighter* f) {
    const ActionGrappleWaza* hold = f->action ? f->action->grappleWaza : nullptr;
    // Without a hold no bit is set, so waits for a finished grab-in do not pass.
    return hold ? hold->grabFlags : 0;
}

bool PushContact(const Fighter* f) { return f->push && (f->push->contactFighter || f->push->contactProp); }

float Facing(const Fighter* f) {
    const Fighter* o = f->opponent;
    // Without an opponent the angle is 0, so the weapon modes that wait for the fighter to face
    // him do not wait forever.
    if (!o) return 0.0f;
    return std::fabs(AngleDiff(AngleToXZ(&f->GetPosition(), &o->GetPosition()), f->GetYaw()));
}
}  // namespace

// Waits, then decides. Step 1 runs on the timer, step 2 lasts as long as action 71 does.
void FighterAi::ModeIdle() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        // A fighter about to rise decides at once, so the next mode is ready when he gets up.
        if (own == kLyingDown && ModeDownAboutToRise(fighter)) {
            SetMode(kModeDecide);
        } else if (own == kLyingDown || (own >= 34 && own <= 36) || own == 42 || own == 79 || own == 80 || own == 87 ||
                   own == 88) {
            // In these actions the wait is only 1, so the decision comes round again quickly;
            // other actions wait far longer.
            timer = 1.0f;
            step = 1;
        } else if (own == 71) {
            step = 2;
        } else {
            // A wait of 60 to 120; a draw of 0.5 gives 90. The watch and walk modes draw their
            // times the same way.
            timer = (BattleRandom01() + 1.0f) * 60.0f;
            step = 1;
        }
    } else if (step == 1) {
        timer -= Tick();
        if (timer <= 0.0f) SetMode(kModeDecide);
    } else if (own != 71) {
        SetMode(kModeDecide);
    }
}

// Waits like ModeIdle, but gives up early when the situation it was chosen for changes: the
// opponent's action, the distance class, or the fighter himself lying down and not about to rise.
void FighterAi::ModeWatch() {
    if (step == 0) {
        timer = (BattleRandom01() + 1.0f) * 60.0f;
        step = 1;
        return;
    }
    timer -= Tick();
    if (timer < 0.0f || OpponentAction() != opponentActionAtEntry || GetDistanceClass() != distanceClassAtEntry ||
        (ModeActionOf(fighter) == kLyingDown && !ModeDownAboutToRise(fighter)))
        SetMode(kModeDecide);
}

void FighterAi::ModePressButton() {
    if (step == 0) {
        static const uint32_t kAny[4] = {kKick, kPunch, kGrab, kDash};
        // In action 42 one of four buttons is drawn at random; in any other action it is the dash
        // button. The next call goes back to deciding.
        Press(ModeActionOf(fighter) == 42 ? kAny[BattleRandomInt(4)] : kDash);
        step = 1;
    } else {
        SetMode(kModeDecide);
    }
}

// Serves modes 3 to 6, steering anew in each call so the walk follows a moving opponent.
void FighterAi::ModeWalk() {
    if (step == 0) {
        timer = 0.0f;
        duration = (BattleRandom01() + 1.0f) * 60.0f;
        step = 1;
    }
    timer += Tick();
    if (timer >= duration) {
        SetMode(kModeDecide);
        return;
    }
    static const int kDirection[4] = {0, 2, 1, 3};  // toward, +90, away, -90
    // The subtraction requires a mode from 3 to 6: mode 5 gives index 2, thus direction 1, away.
    SteerRelative(kDirection[mode - 3]);
    // Changes on the opponent's side count only after 18, so a walk is not dropped as soon as it
    // starts. The distance class matters only to modes 3 and 5, which walk toward and away and so
    // change it themselves.
    if (timer > 18.0f) {
        if (OpponentAction() != opponentActionAtEntry ||
            ((mode == 3 || mode == 5) && GetDistanceClass() != distanceClassAtEntry)) {
            SetMode(kModeDecide);
            return;
        }
    }
    // After 30 a walk that still pushes against a fighter, a prop or the stage is given up.
    if (timer > 30.0f && (PushContact(fighter) || fighter->stageResult.hit)) SetMode(kModeDecide);
}

// Walks round to a point behind the opponent's back, for at most 180 and only while the fighter's
// action is the walk.
void FighterAi::ModeFlank() {
    const Fighter* o = fighter->opponent;
    if (ModeActionOf(fighter) != kModeWalk || !o) {
        SetMode(kModeDecide);
        return;
    }
    if (step == 0) {
        timer = 180.0f;
        step = 1;
    }
    timer -= Tick();
    if (timer <= 0.0f || PushContact(fighter)) {
        // A timeout or a contact leads to watching rather than straight to a new decision.
        SetMode(kModeWatch);
        return;
    }
    const Vector3& own = fighter->GetPosition();
    const Vector3& target = o->GetPosition();
    const float toOpponent = AngleToXZ(&own, &target);
    const float behind = AngleAdd(o->GetYaw(), 180.0f);
    Vector3 offset{0, 0, 0};
    // Compares the opponent's facing with the direction from the fighter to him: a small angle
    // means that both look the same way, so the fighter is already behind. Then the goal lies 16
    // behind the opponent, and coming within 4 of it ends the mode.
    if (std::fabs(AngleDiff(o->GetYaw(), toOpponent)) <= 95.0f) {
        DirectionFromAngle(&offset, behind, 16.0f);
        Vector3 goal{target.x + offset.x, target.y, target.z + offset.z};
        if (DistanceXZ(&own, &goal) <= 4.0f) {
            SetMode(kModeDecide);
            return;
        }
        SteerTo(AngleToXZ(&own, &goal));
        return;
    }
    const float side = AngleAdd(toOpponent, 180.0f);
    // From the front a straight line to the back would run into the opponent, so the goal lies on
    // a circle of 20 around him, halfway by angle between the fighter's side and the back. With
    // the opponent at yaw 0 and the fighter at bearing 60 from him, the back is 180 and the goal
    // is at 120.
    DirectionFromAngle(&offset, AngleAdd(behind, AngleDiff(side, behind) * 0.5f), 20.0f);
    Vector3 goal{target.x + offset.x, target.y, target.z + offset.z};
    SteerTo(AngleToXZ(&own, &goal));
}

// Serves modes 8 to 11, each with a fixed direction, and mode 39, which steps in a random one and
// times the step to the opponent's strike.
void FighterAi::ModeStep() {
    const int own = ModeActionOf(fighter);
    switch (step) {
        case 0:
            if (!Roll()) return;
            step = 1;
            // fall through
        case 1: {
            // Against a strike mode 39 waits until 6 frames before the hit entry starts: with a
            // start of 20 it steps from frame 14 on. If the opponent is not attacking, or is
            // grabbing, it steps at once.
            if (mode == 39 && opponentAttacking && !opponentGrabbing) {
                const Fighter* o = fighter->opponent;
                const ActionK1* k1 = o && o->action ? o->action->k1 : nullptr;
                if (!k1 || !(k1->attack.hitFlags & kHitEntry) || !o->motion ||
                    o->motion->frame < float(k1->attack.entry.start) - 6.0f)
                    return;
            }
            Hold(kDash);
            static const int kDirection[4] = {0, 2, 1, 3};
            // Modes 8 to 11 use the same table as the walk: mode 9 gives index 1, thus direction
            // 2, at +90 degrees.
            SteerRelative(mode == 39 ? BattleRandomInt(4) : kDirection[mode - 8]);
            step = 2;
            return;
        }
        case 2:
            // The step is given up only when the opponent changes his action before it has begun.
            if (own == kStepping)
                step = 3;
            else if (OpponentAction() != opponentActionAtEntry)
                SetMode(kModeDecide);
            return;
        default:
            // The counter flag ends the mode while the step still runs, so the next decision can
            // use it.
            if (own != kStepping || (fighter->action->stepAction && fighter->action->stepAction->counterFlag))
                SetMode(kModeDecide);
    }
}

// Holds the dash button from the walk into the dash until the opponent is nearer than 15.
void FighterAi::ModeDash() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (own == kModeWalk) {
            Hold(kDash);
        } else if (own == kDashing) {
            Hold(kDash);
            step = 1;
        } else {
            SetMode(kModeDecide);
        }
        return;
    }
    if (own != kDashing) {
        SetMode(kModeDecide);
        return;
    }
    // The button is held anew in each call; the distance is tested only once the dash runs.
    Hold(kDash);
    // Against boss 32 the dash runs on into an opponent reeling without a timer.
    const Fighter* o = fighter->opponent;
    const BattleManager* m = BattleManager::Current();
    const bool runThrough = m && m->GetBossId() == 32 && o && o->action && o->action->dizzy &&
                            o->action->dizzy->IsTimerless();
    if (OpponentDistance(fighter) < kNear && !runThrough) SetMode(kModeDecide);
}

// One call of this mode adds one strike. When the strike can take its next input the mode hands
// back to ModeDecide, and if that chooses a strike again, the chain goes on from comboMark.
void FighterAi::ModeWeakStrike() {
    const int own = ModeActionOf(fighter);
    const bool striking = own == 8 || own == 63;
    switch (step) {
        case 0:
            if (!Roll()) return;
            Aim();
            Press(AttackButton());
            // A press during a running strike asks for the next one in the chain, so step 2 first
            // waits for the count to move. From any other action step 1 waits for the strike to
            // start.
            step = striking ? 2 : 1;
            return;
        case 1:
            // Still walking means that the press has not become a strike yet, so wait instead of
            // giving up.
            if (own == kModeWalk) return;
            if (!striking || !fighter->motion) {
                SetMode(kModeDecide);
                return;
            }
            if (StrikePassed(fighter, fighter->motion->attack.comboInputFrame())) {
                // The count is kept across the change of mode: if it is 1 here, step 2 of the next
                // strike mode waits until it is no longer 1 before it watches for the input frame.
                comboMark = ModeStrikeCount(fighter);
                SetMode(kModeDecide);
            }
            return;
        default:
            if (!striking)
                SetMode(kModeDecide);
            else if (ModeStrikeCount(fighter) != comboMark)
                step = 1;
    }
}

// The button with the stick away from the opponent; actions 10 and 64 are the strikes accepted.
void FighterAi::ModeStrongStrike() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (!Roll()) return;
        Press(AttackButton());
        SteerRelative(1);
        step = 1;
        return;
    }
    if (step == 1) {
        // Any action other than the walk and the expected strikes goes to ModeIdle, which waits
        // before the next decision.
        if (own == kModeWalk) return;
        if (own == 10 || own == 64)
            step = 2;
        else
            SetMode(kModeIdle);
        return;
    }
    if (own != 10 && own != 64) {
        SetMode(kModeDecide);
        return;
    }
    const ActionK1* k1 = fighter->action->k1;
    // Decides once the motion has reached the end of the hit entry, without waiting for the
    // strike's action to finish.
    if (k1 && StrikePassed(fighter, k1->attack.entry.end)) SetMode(kModeDecide);
}

// Like the weak strike, but with the stick toward the opponent and action 9 as the strike. It
// shares comboMark, so a chain can pass from one mode to the other.
void FighterAi::ModeChargeStrike() {
    const int own = ModeActionOf(fighter);
    switch (step) {
        case 0:
            if (!Roll()) return;
            Press(AttackButton());
            SteerRelative(0);
            // Action 63 counts as a running strike here, but step 1 accepts only action 9 as the
            // result.
            step = (own == 9 || own == 63) ? 2 : 1;
            return;
        case 1:
            if (own == kModeWalk) return;
            if (own != 9 || !fighter->motion) {
                SetMode(kModeIdle);
                return;
            }
            if (StrikePassed(fighter, fighter->motion->attack.comboInputFrame())) {
                comboMark = ModeStrikeCount(fighter);
                SetMode(kModeDecide);
            }
            return;
        default:
            if (own != 9 && own != 63)
                SetMode(kModeDecide);
            else if (ModeStrikeCount(fighter) != comboMark)
                step = 1;
    }
}

// The vanish strike: held (steps 1-2) or, where the command input offers
// it, the stick rotated once round and the button pressed (steps 10-16).
void FighterAi::ModeVanishStrike() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (!Roll()) return;
        // The button is stored so that the later steps keep holding the same one.
        strikeButton = int32_t(AttackButton());
        if (fighter->commandInput && fighter->commandInput->CanVanish(uint32_t(strikeButton)) == 1) {
            // The turn's direction follows from the side on which the camera lies from the
            // fighter's facing; it is fixed here for all four stick positions.
            turnSide = AngleDiff(ActionWalk::CameraYaw(fighter), fighter->GetYaw()) >= 0.0f ? 1 : 0;
            step = 10;
        } else {
            step = 1;
        }
    }
    // Steps 10 and up belong to the rotation. A start chosen just above runs on in the same call,
    // into either branch.
    if (step >= 10) {
        VanishRotation(own);
        return;
    }
    if (step == 1) {
        if (own == kModeWalk) {
            Hold(uint32_t(strikeButton));
        } else if (own == 16) {
            Hold(uint32_t(strikeButton));
            // Draws how long mode 17 holds the charge: 75 to 105, and 90 for a draw of 0.5.
            timer = (BattleRandom01() * 0.5f + 1.25f) * 60.0f;
            step = 2;
        } else {
            SetMode(kModeDecide);
        }
        return;
    }
    if (own != 16) {
        SetMode(kModeDecide);
        return;
    }
    const ActionK1* k1 = fighter->action->k1;
    // The timer does not run before the charge itself does, so the start of the strike takes
    // nothing off the hold.
    if (!k1 || !k1->IsChargingVanish()) return;
    // Mode 18 holds the charge for as long as it lasts; mode 17 stops holding when its time is up.
    // Both then stay until action 16 ends.
    if (mode == 18) {
        Hold(uint32_t(strikeButton));
    } else if (mode == 17) {
        timer -= Tick();
        if (timer > 0.0f) Hold(uint32_t(strikeButton));
    }
}

// Steps 10 to 13 give one stick direction per call, 14 presses the button, 15 waits for action 16
// and 16 follows it to its end.
void FighterAi::VanishRotation(int own) {
    if (step <= 13) {
        if (own != kModeWalk) {
            SetMode(kModeDecide);
            return;
        }
        // Earlier stick movement is cleared first, so that only the four directions below make up
        // the rotation.
        if (step == 10 && fighter->commandInput) fighter->commandInput->ClearRotation();
        static const uint32_t kTurn[2][4] = {{kDown, kLeft, kUp, kRight}, {kDown, kRight, kUp, kLeft}};
        // The index is the step less 10: with turnSide 1, steps 10 to 13 give down, right, up and
        // left.
        Hold(kTurn[turnSide ? 1 : 0][step - 10]);
        ++step;
        return;
    }
    if (step == 14) {
        Hold(uint32_t(strikeButton));
        timer = 30.0f;
        step = 15;
        return;
    }
    if (step == 15) {
        // The strike has 30 to begin while the fighter still walks; any other action ends the mode
        // at once.
        if (own == 16) {
            step = 16;
        } else if (own == kModeWalk) {
            timer -= Tick();
            if (timer <= 0.0f) SetMode(kModeDecide);
        } else {
            SetMode(kModeDecide);
        }
        return;
    }
    if (own != 16) SetMode(kModeDecide);
}

// Step 1 of the dash modes: the dash is held until it runs near the
// opponent (true: the caller strikes or grabs); a dash that ended, or never
// started, sends the AI back to deciding.
bool FighterAi::DashNear(int own) {
    // The walk is accepted because the dash has not started yet; holding the button is what starts
    // it.
    if (own == kModeWalk) {
        Hold(kDash);
        return false;
    }
    if (own != kDashing) {
        SetMode(kModeDecide);
        return false;
    }
    Hold(kDash);
    const ActionDash* dash = fighter->action->dash;
    // The dash action alone is not enough: it must have reached its running or stopping part, and
    // the opponent must be nearer than 15.
    return dash && (dash->dashBits & (ActionDash::kRunning | ActionDash::kStopping)) &&
           OpponentDistance(fighter) < kNear;
}

// Dashes until DashNear reports the opponent in reach, then strikes once; actions 12 and 66 are
// the strikes it follows.
void FighterAi::ModeDashStrike() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        // A boss skips the roll and starts dashing in the first call.
        if (!fighter->IsBoss() && !Roll()) return;
        step = 1;
    }
    if (step == 1) {
        if (DashNear(own)) {
            Aim();
            Press(AttackButton());
            step = 2;
        }
        return;
    }
    if (own != 12 && own != 66) SetMode(kModeDecide);
}

// Steps in a random direction, then strikes out of the step. Step 1 is passed twice: from the walk
// it asks for the step and goes to 2, and once the step runs 2 returns to 1, where the attack is
// held until action 15 appears.
void FighterAi::ModeStepStrike() {
    const int own = ModeActionOf(fighter);
    switch (step) {
        case 0:
            if (!Roll()) return;
            step = 1;
            // fall through
        case 1:
            if (own == kModeWalk) {
                Hold(kDash);
                SteerRelative(BattleRandomInt(4));
                step = 2;
            } else if (own == kStepping) {
                Aim();
                // The attack is held in each call for as long as the step lasts, and step does not
                // advance until the strike is seen.
                Hold(AttackButton());
            } else if (own == 15) {
                step = 3;
            } else {
                SetMode(kModeDecide);
            }
            return;
        case 2:
            if (own == kStepping)
                step = 1;
            else if (OpponentAction() != opponentActionAtEntry)
                SetMode(kModeDecide);
            return;
        default:
            if (own != 15) SetMode(kModeDecide);
    }
}

// Presses only from the walk, then checks that one of the actions 11, 13 or 65 has followed.
void FighterAi::ModeDownStrike() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (!Roll()) return;
        if (own != kModeWalk) {
            SetMode(kModeDecide);
            return;
        }
        Press(AttackButton());
        step = 1;
    } else if (step == 1) {
        // One call passes without a check, because testing at once could still see the walk and
        // give up.
        step = 2;
    } else if (own != 11 && own != 13 && own != 65) {
        SetMode(kModeDecide);
    }
}

// Keeps pressing attack while the fighter is in action 38 or kneels and is about to rise; once
// neither holds, action 14 must be the one that follows.
void FighterAi::ModeGetupStrike() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (!Roll()) return;
        step = 1;
    }
    if (step == 1) {
        if (own == 38 || ModeKneelAboutToRise(fighter))
            Press(AttackButton());
        else
            step = 2;
        return;
    }
    if (own != 14) SetMode(kModeDecide);
}

// Presses grab from the walk and tries again until the grab, action 6, begins.
void FighterAi::ModeGrab() {
    const int own = ModeActionOf(fighter);
    switch (step) {
        case 0:
            if (!Roll()) return;
            step = 1;
            // fall through
        case 1:
            // The boss rush is waited out here and in step 2 rather than taken as a failure.
            if (own == 75) return;
            if (own != kModeWalk) {
                SetMode(kModeDecide);
                return;
            }
            Press(kGrab);
            step = 2;
            return;
        case 2:
            if (own == 75) return;
            // Still walking means that the press was not taken: step 1 presses again in the next
            // call, thus in every other call while the walk lasts.
            if (own == 6)
                step = 3;
            else if (own == kModeWalk)
                step = 1;
            else
                SetMode(kModeDecide);
            return;
        default:
            if (own != 6) SetMode(kModeDecide);
    }
}

// Acts out of a hold, action 41, after a delay that depends on the fighter's hold level. Mode 25
// presses punch, kick or grab at random, and any other mode that runs this handler presses dash.
void FighterAi::ModeHoldStrike() {
    static const float kDelay[9] = {60, 45, 30, 15, 6, 60, 72, 84, 96};
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (own != 41) {
            SetMode(kModeDecide);
            return;
        }
        const BattleManager* m = BattleManager::Current();
        const int level = m && m->skillTable ? m->skillTable->GetHoldLevel(fighter) : 0;
        // A level outside 0 to 8 falls back to entry 0, a delay of 60; level 4 has the shortest,
        // 6.
        timer = kDelay[level >= 0 && level <= 8 ? level : 0];
        step = 1;
        return;
    }
    if (step == 1) {
        if (own != 41) {
            SetMode(kModeDecide);
            return;
        }
        timer -= Tick();
        // The delay alone is not enough: the press waits until the grab-in is done.
        if (timer < 0.0f && (HoldBits(fighter) & ActionGrappleWaza::kGrabInDone)) {
            static const uint32_t kAny[3] = {kPunch, kKick, kGrab};
            Press(mode == 25 ? kAny[BattleRandomInt(3)] : kDash);
            step = 2;
        }
        return;
    }
    // Still in the hold means that the press had no effect. The timer is already below 0, so step
    // 1 presses again as soon as the grab-in bit allows.
    if (own == 41)
        step = 1;
    else if (own != 43 && own != 47 && own != 51)
        SetMode(kModeDecide);
}

// Works only on a front hold: waits for the grab-in to finish, lets 6 pass, presses guard, and
// stays while the turning bit is set.
void FighterAi::ModeHoldRelease() {
    const int own = ModeActionOf(fighter);
    const uint32_t bits = HoldBits(fighter);
    if (own != 41) {
        SetMode(kModeDecide);
        return;
    }
    if (step == 0) {
        // The test for a front hold is made only in step 0; the later steps rely on it.
        if (!(bits & ActionGrappleWaza::kGrabFront)) {
            SetMode(kModeDecide);
        } else if (bits & ActionGrappleWaza::kGrabInDone) {
            timer = 6.0f;
            step = 1;
        }
    } else if (step == 1) {
        timer -= Tick();
        if (timer < 0.0f) {
            Press(kGuard);
            step = 2;
        }
    } else if (!(bits & ActionGrappleWaza::kGrabTurning)) {
        SetMode(kModeDecide);
    }
}

// The same approach as the dash strike, with grab in place of the attack; actions 7 and 45 are the
// results it follows.
void FighterAi::ModeDashGrab() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (!Roll()) return;
        step = 1;
    }
    if (step == 1) {
        if (DashNear(own)) {
            Press(kGrab);
            step = 2;
        }
        return;
    }
    if (own != 7 && own != 45) SetMode(kModeDecide);
}

void FighterAi::ModeHoldPush() { ModeHoldStrike(); }

// Checks for an opponent leaning near before pressing dash, and expects action 49 by the next
// call. With no such opponent it goes to ModeIdle, not straight to a new decision.
void FighterAi::ModeWallAttack() {
    if (step == 0) {
        if (fighter->commandInput && fighter->commandInput->OpponentLeaningNear()) {
            Press(kDash);
            step = 1;
        } else {
            SetMode(kModeIdle);
        }
    } else if (ModeActionOf(fighter) != 49) {
        SetMode(kModeDecide);
    }
}

// Serves modes 31 to 34, one for each kind of nearby target: mode 32 steers toward the crowd
// member. Grab is pressed in the hold, action 41; after that action 47 is only steered.
void FighterAi::ModeCarryToward() {
    const NearTarget* targets[4] = {&teammateNear, &crowdNear, &unspentFaceNear, &spentFaceNear};
    const NearTarget& target = *targets[mode - 31];
    const int own = ModeActionOf(fighter);
    if (own == 41) {
        Press(kGrab);
        // The yaw was measured by the last Survey and is not taken again here, so the direction
        // stays fixed while the fighter moves.
        SteerTo(target.yaw);
    } else if (own == 47) {
        SteerTo(target.yaw);
    } else {
        SetMode(kModeDecide);
    }
}

void FighterAi::ModeRollAway() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (own == kLyingDown) {
            const Fighter* o = fighter->opponent;
            const float toward = o ? AngleToXZ(&fighter->GetPosition(), &o->GetPosition()) : fighter->GetYaw();
            // Away from the opponent is the fallback that stays when all three probes meet a wall.
            float yaw = AngleAdd(toward, 180.0f);
            static const float kOffsets[3] = {180.0f, -90.0f, 90.0f};
            for (float off : kOffsets) {
                // Tries away first, then the two sides, each over a length of 20, and takes the
                // first free one. Rolling toward the opponent is not tried.
                if (!IsWallAhead(AngleAdd(toward, off), 20.0f)) {
                    yaw = AngleAdd(toward, off);
                    break;
                }
            }
            // The stick is set in each call while the fighter lies, until action 38 shows that the
            // roll has begun.
            SteerTo(yaw);
        } else if (own == 38) {
            step = 1;
        } else {
            SetMode(kModeDecide);
        }
    } else if (own != 38) {
        SetMode(kModeDecide);
    }
}

// Raises the guard, holds it while the attack lasts, then lingers for 6 before deciding.
void FighterAi::ModeGuard() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (!Roll()) return;
        Press(kGuard);
        timer = 30.0f;
        step = 1;
        return;
    }
    timer -= Tick();
    if (step == 1) {
        // Checked from the call after the press on: a fighter not in action 3 or 4 by then is not
        // guarding, and the mode ends.
        if (own != 3 && own != 4) {
            SetMode(kModeDecide);
            return;
        }
        const Fighter* o = fighter->opponent;
        const ActionK1* k1 = o && o->action ? o->action->k1 : nullptr;
        // The guard is dropped when the attack stops, turns out to be a grab or has missed, and in
        // any case after 30.
        const bool ends = !opponentAttacking || opponentGrabbing || timer <= 0.0f || (k1 && k1->attack.whiffed);
        if (!ends) {
            Hold(kGuard);
            return;
        }
        // The timer is reused for the short wait of step 2, during which the guard is no longer
        // held.
        timer = 6.0f;
        step = 2;
        return;
    }
    if (timer < 0.0f) SetMode(kModeDecide);
}

// Grab with the stick away from the opponent takes the counter stance; actions 17 and 19 show that
// it was reached.
void FighterAi::ModeCatch() {
    const int own = ModeActionOf(fighter);
    switch (step) {
        case 0:
            if (!Roll()) return;
            step = 1;
            // fall through
        case 1:
            if (own == 75) return;
            if (own != kModeWalk) {
                SetMode(kModeDecide);
                return;
            }
            Press(kGrab);
            SteerRelative(1);
            step = 2;
            return;
        case 2:
            // Action 5 comes before the stance and is waited out. A fighter still walking has
            // failed and decides anew, with no second try as in ModeGrab.
            if (own == 5) return;
            if (own == 17 || own == 19)
                step = 3;
            else
                SetMode(kModeDecide);
            return;
        default:
            // The stance may lead into strikes or throws, so the mode stays through these actions
            // and decides after them.
            if (own != 8 && own != 9 && own != 17 && own != 19 && own != 21 && own != 43 && own != 47)
                SetMode(kModeDecide);
    }
}

// Takes the counter stance just before the opponent's blow can land, so
// its counter window meets the blow; mode 37 shares only the later steps.
void FighterAi::ModeTimedCatch() {
    if (step == 0) {
        if (!Roll()) return;
        step = 1;
    } else if (step != 1) {
        // From step 2 on both modes are alike, so ModeCatch takes over, with step already at the
        // value it expects.
        ModeCatch();
        return;
    }
    const Fighter* o = fighter->opponent;
    // Checked again in each call until the press, so the wait ends when the opponent stops
    // attacking or turns to a grab.
    if (!opponentAttacking || opponentGrabbing || !o || ModeKneelAboutToRise(fighter)) {
        SetMode(kModeDecide);
        return;
    }
    // The copied entry outlives the strike it came from: only the hit state
    // says whether this strike has one yet.
    const ActionK1* k1 = o->action ? o->action->k1 : nullptr;
    if (!k1 || !(k1->attack.hitFlags & kHitEntry) || !o->motion) return;
    const float before = float(k1->attack.entry.start) - o->motion->frame;
    // Presses from 10 frames before the hit entry's start up to the start itself: with a start of
    // 20, frame 5 is too early, frame 12 leaves 8 and presses, and frame 23 is too late. Outside
    // that range the mode keeps waiting rather than giving up.
    if (before < 0.0f || before > 10.0f) return;
    Press(kGrab);
    SteerRelative(1);
    step = 2;
}

// The weapon modes press the weapon buttons and give up when the weapon
// action does not follow.
void FighterAi::ModePickUpWeapon() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (!Roll()) return;
        step = 1;
    }
    if (step == 1) {
        const bool armed = (fighter->flags & kFighterHoldsWeapon) != 0;
        // The pickup action is tested before the weapon flag, so a flag set during the pickup does
        // not end the mode.
        if (own == 61) {
            step = 2;
        } else if (!armed && (own == kModeWalk || own == 3 || own == 4)) {
            // Pressed in each call until action 61 appears; the walk and the guard actions 3 and 4
            // are the ones it is pressed from.
            Press(kWeaponPair);
        } else {
            SetMode(kModeDecide);
        }
        return;
    }
    if (step == 2) {
        if (own == kModeWalk)
            step = 3;
        else if (own != 61)
            SetMode(kModeDecide);
        return;
    }
    // After the pickup the mode stays in the walk until the fighter faces the opponent within 5
    // degrees, and then decides.
    if (own != kModeWalk || Facing(fighter) <= 5.0f) SetMode(kModeDecide);
}

// Waits with a weapon in hand until the fighter faces the opponent within 5 degrees, then presses
// grab to throw it.
void FighterAi::ModeThrowWeapon() {
    const int own = ModeActionOf(fighter);
    switch (step) {
        case 0:
            if (!Roll()) return;
            step = 1;
            return;
        case 1:
            if ((fighter->flags & kFighterHoldsWeapon) && own == kModeWalk)
                step = 2;
            else
                SetMode(kModeDecide);
            return;
        case 2:
            if (own != kModeWalk) {
                SetMode(kModeDecide);
            } else if (Facing(fighter) <= 5.0f) {
                Press(kGrab);
                step = 3;
            }
            return;
        case 3:
            // One call passes after the press before action 62 is demanded.
            step = 4;
            return;
        default:
            if (own != 62) SetMode(kModeDecide);
    }
}

// The counterpart of the pickup: the same button, but only with a weapon in hand, and action 60 as
// the result.
void FighterAi::ModeDropWeapon() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (!Roll()) return;
        step = 1;
    }
    if (step == 1) {
        if (own == 60)
            step = 2;
        else if ((fighter->flags & kFighterHoldsWeapon) && (own == kModeWalk || own == 3 || own == 4))
            Press(kWeaponPair);
        else
            SetMode(kModeDecide);
        return;
    }
    if (own != 60) SetMode(kModeDecide);
}

// Starts the taunt from the walk and stays until it ends.
void FighterAi::ModeTaunt() {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (own != kModeWalk) {
            SetMode(kModeDecide);
            return;
        }
        Press(kTaunt);
        step = 1;
    } else if (step == 1) {
        // After the first press the button is held for as long as the walk goes on, until action
        // 70 shows the taunt.
        if (own == kModeWalk)
            Hold(kTaunt);
        else if (own == 70)
            step = 2;
        else
            SetMode(kModeDecide);
    } else if (own != 70) {
        SetMode(kModeDecide);
    }
}

void FighterAi::ModeLockOn() {
    // A single press, and only from the walk; the next call decides.
    if (step == 0 && ModeActionOf(fighter) == kModeWalk) {
        Press(kLockOn);
        step = 1;
    } else {
        SetMode(kModeDecide);
    }
}

// In the fist exchange: presses the round's button once the share of its
// press time has passed (the exchange takes only the first press).
void FighterAi::ModeExchange() {
    const int own = ModeActionOf(fighter);
    const ActionNaguriai* exchange = fighter->action ? fighter->action->naguriai : nullptr;
    if ((own != 89 && own != 90) || !exchange) {
        SetMode(kModeDecide);
        return;
    }
    if (step == 0) {
        static const float kShare[4] = {0.2f, 0.5f, 0.7f, 0.9f};
        // Adds a spread of 0.1 to either side of the mode's share, then keeps the result within
        // 0.2 and 0.9. Mode 47 with a draw of 0.75 gives 0.7 + 0.15 - 0.1 = 0.75; mode 45 with
        // 0.25 gives 0.15, raised to 0.2.
        float share = kShare[mode - 45] + BattleRandom01() * 0.2f - 0.1f;
        pressShare = share < 0.2f ? 0.2f : (share > 0.9f ? 0.9f : share);
        step = 1;
    }
    // Step 1 waits for the round's window, step 2 presses in it; a closed
    // window draws the next round's share.
    if (!exchange->IsInputOpen()) {
        // Only a window that was seen open ends a round. Before it opens step stays 1 and the
        // share drawn is kept.
        if (step == 2) step = 0;
        return;
    }
    step = 2;
    const float limit = exchange->qteTime * 60.0f;
    // qteTime is scaled by 60 to match inputTime: 0.5 makes a limit of 30, and a share of 0.7
    // presses from 21 on. The test for a positive limit avoids a division by 0.
    if (limit > 0.0f && exchange->inputTime / limit >= pressShare) Press(exchange->requiredButton);
}

// The boss modes give the boss control its orders; the boss's walk turns
// them into the boss actions, and the mode waits in them.
namespace {
BattleBossControl* BossControlOf(const Fighter* f) {
    BattleManager* m = BattleManager::Current();
    BattleBossControl* control = m ? m->bossScript : nullptr;
    // Null unless this fighter is the boss that the control leads, so the boss modes cannot give
    // orders through another fighter.
    return control && control->IsBoss(f) ? control : nullptr;
}
}  // namespace

void FighterAi::ModeBossPhase() {
    const int own = ModeActionOf(fighter);
    BattleBossControl* control = BossControlOf(fighter);
    if (step == 0) {
        if (own == kBossPose) {
            step = 1;
        } else if (own == kModeWalk && control) {
            // Asked again in each call while the fighter walks, until the pose, action 72, begins.
            control->RequestSpecialPhase();
        } else if (own != kModeWalk || !control) {
            SetMode(kModeDecide);
        }
        return;
    }
    const ActionBoss* boss = fighter->action ? fighter->action->boss : nullptr;
    // Ends with the pose or slightly before, as soon as the pose reports that it is ending.
    if (own != kBossPose || !boss || boss->IsPoseEnding()) SetMode(kModeDecide);
}

// The combo chains a strike only when asked again: the mode hands back to the
// decision once a strike can take the next request, and follows the strikes
// while one is asked for; a combo that keeps the power plays out to its end.
void FighterAi::ModeBossCombo() {
    const int own = ModeActionOf(fighter);
    switch (step) {
        case 0: {
            BattleBossControl* control = BossControlOf(fighter);
            if (!control) {
                SetMode(kModeDecide);
                return;
            }
            static const uint32_t kOrders[3] = {0x40, 0x80, 0x100};
            // Modes 50 to 52 pick the order by their distance from 50; no other mode may enter
            // here, or the index leaves the table.
            control->SetOrder(kOrders[mode - 50]);
            // As with the weak strike, an order given during a running combo first waits for the
            // strike count to move on from comboMark.
            step = own == kBossCombo ? 2 : 1;
            return;
        }
        case 1:
            if (own == kModeWalk) return;
            if (own != kBossCombo || !fighter->motion) {
                SetMode(kModeDecide);
                return;
            }
            if (fighter->attackFlags & 0x800) {
                // This flag keeps the mode away from the usual hand-back at the input frame. With
                // a motion of length 60 the last step begins after frame 56, and from there the
                // mode waits for action 73 to end.
                if (fighter->motion->length - fighter->motion->frame < 4.0f) step = 3;
                return;
            }
            if (StrikePassed(fighter, fighter->motion->attack.comboInputFrame())) {
                comboMark = ModeStrikeCount(fighter);
                SetMode(kModeDecide);
            }
            return;
        case 2:
            if (own != kBossCombo)
                SetMode(kModeDecide);
            else if (ModeStrikeCount(fighter) != comboMark)
                step = 1;
            return;
        default:
            if (own != kBossCombo) SetMode(kModeDecide);
    }
}

namespace {
// Must list the same ids as the switch in ModeBossMove: an id missing here never reaches its case,
// and one listed only here would do nothing there.
bool HasBossMove(int bossId) {
    switch (bossId) {
        case 3: case 4: case 5: case 7: case 8: case 10: case 11: case 23:
        case 25: case 27: case 28: case 29: case 30: case 32:
            return true;
        default:
            return false;
    }
}
}  // namespace

void FighterAi::ModeBossMove() {
    const int own = ModeActionOf(fighter);
    BattleBossControl* control = BossControlOf(fighter);
    const BattleManager* m = BattleManager::Current();
    // The pose is waited out with step unchanged.
    if (own == kBossPose || !m) return;
    const int bossId = m->GetBossId();
    // A boss without a move of its own leaves the mode as it is: the mode
    // stays until an interrupt replaces it.
    if (!HasBossMove(bossId)) return;
    if (!control) {
        SetMode(kModeDecide);
        return;
    }
    const ActionBoss* boss = fighter->action ? fighter->action->boss : nullptr;
    switch (bossId) {
        case 3:
        case 8:
            BossRush(control);
            return;
        case 4:
        case 10:
            // These two may leave action 74 a little early, once its rest timer is below 4.
            BossOrderThenWait(control, 0x200, [boss] { return boss && boss->GetRestTimer() < 4.0f; });
            return;
        case 5:
        case 7:
        case 11:
        case 23:
            if (step == 0 && own == kModeWalk) {
                // The same steps for all four bosses, but 5 and 7 are sent off by one call and 11
                // and 23 by another.
                if (m->GetBossId() <= 7)
                    control->MarkBossDown();
                else
                    control->SetOrder4000();
                step = 1;
            } else if (step == 1 && own != kModeWalk && own != kDashing && own != 76 && own != 78) {
                SetMode(kModeDecide);
            } else if (step == 0) {
                SetMode(kModeDecide);
            }
            return;
        case 25:
            // A condition that is never met means waiting until action 74 ends by itself; bosses
            // 27, 30 and 32 do the same with their own orders.
            BossOrderThenWait(control, 0x20000, [] { return false; });
            return;
        case 27:
            BossOrderThenWait(control, 0x40000, [] { return false; });
            return;
        case 28:
        case 29:
            BossOrderThenWait(control, 0x10000, [boss] { return boss && boss->IsExtensionDone(); });
            return;
        case 30:
            BossOrderThenWait(control, 0x8000, [] { return false; });
            return;
        case 32:
            BossOrderThenWait(control, 0x80000, [] { return false; });
            return;
        default:
            return;
    }
}

// Walking: give the order (the walk starts the extension 74); then wait in
// 74 until `done`.
template <typename Done>
void FighterAi::BossOrderThenWait(BattleBossControl* control, uint32_t order, Done done) {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (own != kModeWalk) {
            SetMode(kModeDecide);
            return;
        }
        control->SetOrder(order);
        step = 1;
        return;
    }
    // done is asked only during action 74, so its answer before the extension has started does not
    // matter.
    if (own == kBossExtension && !done()) return;
    // Allows one call in the walk after the order. If the fighter still walks in the call after
    // that, the order was not taken and the mode decides anew.
    if (own == kModeWalk && step == 1) {
        step = 2;  // the walk takes the order in its next update
        return;
    }
    SetMode(kModeDecide);
}

// The forward rush: rushes (75) until the counter passes the style's limit.
void FighterAi::BossRush(BattleBossControl* control) {
    const int own = ModeActionOf(fighter);
    if (step == 0) {
        if (own == kBossRush) {
            step = 1;
        } else if (own == kModeWalk) {
            control->CountUp();
            // The counter belongs to the boss control, not to the mode, so it runs on between
            // rushes. With the limit of 3 the counts 1 to 3 ask for a rush and the fourth ends the
            // power effect; style 2 allows 5.
            if (control->counter <= (control->GetStyle() == 2 ? 5 : 3)) {
                // step stays 0 here, so a fighter still walking at the next call is counted again.
                control->MarkBossC00();
            } else {
                control->EndPowerEffect(fighter, true);
                // No rush was asked for, so the next call finds an action other than 75 and
                // decides.
                step = 1;
            }
        } else {
            SetMode(kModeDecide);
        }
        return;
    }
    const ActionK1* k1 = fighter->action ? fighter->action->k1 : nullptr;
    if (own != kBossRush || !k1 || k1->IsRushDone()) SetMode(kModeDecide);
}

// Modes 54 and 55 are boss 10's own: for any other boss they leave the
// mode as it is until an interrupt replaces it.
void FighterAi::ModeBossDash() {
    const BattleManager* m = BattleManager::Current();
    BattleBossControl* control = BossControlOf(fighter);
    if (!m || m->GetBossId() != 10) return;
    if (!control) {
        SetMode(kModeDecide);
        return;
    }
    const int own = ModeActionOf(fighter);
    // Given again in each call until the walk has turned into the dash.
    if (step == 0 && own == kModeWalk) control->MarkBossDown();
    if (step == 0 && own == kDashing) step = 1;
    if (step == 1 && own != kDashing) SetMode(kModeDecide);
}

void FighterAi::ModeBossRush() {
    const BattleManager* m = BattleManager::Current();
    BattleBossControl* control = BossControlOf(fighter);
    if (!m || m->GetBossId() != 10) return;
    if (!control) {
        SetMode(kModeDecide);
        return;
    }
    BossRush(control);
}

void FighterAi::ModeRest() {
    // Nothing is pressed: the mode lasts exactly as long as selfReacting stays set.
    if (!selfReacting) SetMode(kModeDecide);
}

void FighterAi::ModeDecide() {
    // Decide only chooses; entering the mode is left to SetMode below, after the choice has been
    // traced with the fighter's slot.
    const int next = Decide();
    HostTrace::Event("FighterAi::Decide", fighter->slot, next);
    SetMode(next);
}
