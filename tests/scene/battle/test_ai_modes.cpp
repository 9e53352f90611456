// The fighter AI's mode machine in the real battle scene: the enemy of a
// town street fight is computer-controlled and plays its virtual pad from
// an AI file weighting the modes under test.
#include <cmath>
#include <set>

#include "ai_file_builder.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionNaguriai.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterRecoveryTimer.h"
#include "test_scene_fixture.h"

namespace {

constexpr uint32_t kAttackButtons = FighterAi::kPunch | FighterAi::kKick;

class AiModesTest : public BattleSceneTest {
protected:
    // The enemy (slot 1) runs AI_005 with one row weighting `modes`, full
    // aggression and punch bias `punchBias`.
    void EnterFight(std::vector<int> modes, int punchBias = 0) {
        StartFighter r;
        r.Read(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(0), BattleSetup::kRecordSize));
        r.aiFile = 5;
        r.values[0] = punchBias;
        r.values[3] = 100;
        r.Write(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(0), BattleSetup::kRecordSize));
        AddResource(kFighterArchive,
                    MakePack(BuildManifest(AiFile("AI_005", "1,0,0,0,0,0,0,0,0,0,0,0,0,0", AiRow(1, modes)))));
        EnterLoaded();
        ASSERT_TRUE(RunUntil([this] { return !(manager_->flags & kBattleNotStarted); }, 600))
            << "the fight did not start";
        enemy_ = FighterAt(1);
        ai_ = enemy_->ai;
        ASSERT_NE(ai_, nullptr);
        ASSERT_TRUE(enemy_->IsCpuControlled());
    }

    float Distance() const { return DistanceXZ(&FighterAt(0)->GetPosition(), &enemy_->GetPosition()); }
    Fighter* FighterAt(int slot) const { return manager_->fighters->FighterGet(slot); }

    Fighter* enemy_ = nullptr;
    FighterAi* ai_ = nullptr;
};

// After a reset the first four steps press nothing although mode 58 is set;
// the fifth decides, and the chosen mode runs in the same update.
TEST_F(AiModesTest, FirstFourStepsPressNothing) {
    EnterFight({2});  // a press of the step button
    ai_->Reset();
    ASSERT_EQ(ai_->mode, FighterAi::kModeDecide);
    for (int i = 0; i < 4; ++i) {
        Frame();
        EXPECT_EQ(ai_->runs, i + 1);
        EXPECT_EQ(ai_->mode, FighterAi::kModeDecide);
        EXPECT_EQ(enemy_->pad->held | enemy_->pad->pressed, 0u) << "step " << i + 1;
    }
    Frame();
    EXPECT_EQ(ai_->history[0], 2);
    EXPECT_EQ(ai_->history[1], FighterAi::kModeDecide);
    EXPECT_EQ(enemy_->pad->history[0].pressed & FighterAi::kDash, FighterAi::kDash);
}

// A rule set whose mode gives up at once: decide, give up, decide ... the
// eleventh change of the update is turned into mode 1, which then waits.
TEST_F(AiModesTest, EleventhChangeInOneUpdateWatches) {
    EnterFight({42});  // dropping a weapon the fighter does not hold
    ai_->Reset();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(ai_->mode, FighterAi::kModeWatch);
    EXPECT_EQ(ai_->modeChanges, FighterAi::kModeChangeLimit + 1);
    EXPECT_EQ(ai_->history[0], 42);  // the history keeps the request
    EXPECT_EQ(ai_->history[1], FighterAi::kModeDecide);
    EXPECT_EQ(enemy_->action->rerun, 0);
    Frame();  // the watch holds: one change-free update
    EXPECT_EQ(ai_->mode, FighterAi::kModeWatch);
    EXPECT_EQ(ai_->modeChanges, 0);
}

// A fighter record outside slots 0..3 keeps full aggression and no mode;
// a slot's record gives its settings, the opening phase and mode 58.
TEST_F(AiModesTest, ResetTakesTheSlotsSettings) {
    EnterFight({1}, 37);
    EXPECT_EQ(ai_->settings[0], 37);
    EXPECT_EQ(ai_->settings[3], 100);
    ai_->Reset();
    EXPECT_EQ(ai_->opening, 1);
    EXPECT_EQ(ai_->mode, FighterAi::kModeDecide);

    FighterAi loose;
    loose.Bind(&manager_->fighters->fighters[3]);
    ASSERT_EQ(manager_->fighters->fighters[3].slot, -1);
    loose.Reset();
    EXPECT_EQ(loose.settings[3], 100);
    EXPECT_EQ(loose.settings[0], 0);
    EXPECT_EQ(loose.mode, 0);
    EXPECT_EQ(loose.history[0], 0);
    EXPECT_EQ(loose.modeChanges, 0);
    EXPECT_EQ(loose.opening, 0);
}

struct InterruptCase {
    const char* name;
    int action;       // the fighter's action id
    bool reacting;    // the situation byte of this step
    uint8_t taken;    // an interrupt was handled in the previous step
    float standTime;  // the walk's stand time
    int mode;         // mode before
    bool expected;    // CheckInterrupts' result
    int expectedMode;
};

class AiInterruptTest : public AiModesTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(AiInterruptTest, InterruptsReplaceTheMode) {
    const InterruptCase& c = GetParam();
    EnterFight({1});
    ai_->SetMode(c.mode);
    ai_->opening = 1;
    ai_->interruptTaken = c.taken;
    ai_->selfReacting = c.reacting;
    enemy_->action->currentId = c.action;
    enemy_->action->walk->standTime = c.standTime;
    EXPECT_EQ(ai_->CheckInterrupts(), c.expected);
    EXPECT_EQ(ai_->mode, c.expectedMode);
    if (c.expected) {
        EXPECT_EQ(ai_->interruptTaken, 1);
    }
    if (c.reacting && !c.taken) {
        EXPECT_EQ(ai_->opening, 0);
    }
    if (c.expected && c.standTime >= 360.0f) {
        EXPECT_EQ(enemy_->action->walk->standTime, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Situations, AiInterruptTest,
                         ::testing::Values(InterruptCase{"ReactionDecides", 23, true, 0, 0, 13, true, 58},
                                           InterruptCase{"ReactionKeepsTimedCatch", 23, true, 0, 0, 38, false, 38},
                                           InterruptCase{"ReactionOncePerRun", 23, true, 1, 0, 13, false, 13},
                                           InterruptCase{"Action71Idles", 71, false, 0, 0, 13, true, 0},
                                           InterruptCase{"Action42LeavesStrike", 42, false, 0, 0, 13, false, 58},
                                           InterruptCase{"Action42KeepsWatch", 42, false, 0, 0, 1, false, 1},
                                           InterruptCase{"StoodTooLong", 0, false, 0, 360, 3, true, 58},
                                           InterruptCase{"StoodNotYetLong", 0, false, 0, 359, 3, false, 3}),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) { return info.param.name; });

struct WalkCase {
    const char* name;
    int mode;
    bool nearer;
};

class AiWalkTest : public AiModesTest, public ::testing::WithParamInterface<WalkCase> {};

// The walk modes steer the virtual stick relative to the opponent: the
// fighter's walk heads toward it, or away.
TEST_P(AiWalkTest, WalkHeadsRelativeToTheOpponent) {
    const WalkCase& c = GetParam();
    EnterFight({c.mode});
    FighterAt(0)->body->Move(Vector3{0, 0, 30});  // the player stands apart
    ai_->Reset();
    for (int i = 0; i < 8; ++i) Frame();
    ASSERT_EQ(ai_->mode, c.mode);
    const ActionWalk* walk = enemy_->action->walk;
    EXPECT_EQ(enemy_->action->currentId, 0);
    EXPECT_EQ(walk->walkBits, ActionWalk::kWalking);
    const float toward = AngleToXZ(&enemy_->GetPosition(), &FighterAt(0)->GetPosition());
    EXPECT_NEAR(std::fabs(AngleDiff(walk->moveYaw, toward)), c.nearer ? 0.0f : 180.0f, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, AiWalkTest, ::testing::Values(WalkCase{"Toward", 3, true}, WalkCase{"Away", 5, false}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

// The dash strike and dash grab wait in their strike or grab once the press
// is made; a fighter still dashing then (a dash that took no press, as a
// boss's own run) sends the AI back to deciding.
TEST_F(AiModesTest, DashStrikeAndGrabGiveUpWhenTheDashTookNoPress) {
    for (const int mode : {19, 27}) {
        EnterFight({1});
        for (int i = 0; i < 5; ++i) Frame();  // past the steps that press nothing
        ai_->SetMode(mode);
        ai_->step = 2;
        enemy_->action->ChangeAction(2);
        ASSERT_EQ(enemy_->action->currentId, 2);
        enemy_->action->rerun = 0;
        ai_->modeChanges = 0;
        Frame();
        EXPECT_NE(ai_->mode, mode) << "mode " << mode;
        EXPECT_EQ(ai_->history[1], FighterAi::kModeDecide) << "mode " << mode;
        TearDown();
        SetUp();
    }
}

// Throwing the weapon waits, walking, until the fighter faces its opponent
// within 5 degrees; the mode itself does not turn it.
TEST_F(AiModesTest, WeaponThrowWaitsToFaceWithoutSteering) {
    EnterFight({1});
    for (int i = 0; i < 5; ++i) Frame();  // past the steps that press nothing
    FighterAt(0)->body->Move(Vector3{0, 0, 30});
    const float toward = AngleToXZ(&enemy_->GetPosition(), &FighterAt(0)->GetPosition());
    enemy_->facing->angles.y = enemy_->facing->motionAngles.y = AngleAdd(toward, 90.0f);
    ai_->SetMode(41);
    ai_->step = 2;
    enemy_->action->rerun = 0;
    Frame();
    ASSERT_GT(ai_->runs, 4);
    ASSERT_EQ(enemy_->action->currentId, 0);
    EXPECT_EQ(ai_->mode, 41);
    EXPECT_EQ(ai_->step, 2);
    EXPECT_EQ(enemy_->pad->stickX, 0.0f);
    EXPECT_EQ(enemy_->pad->stickY, 0.0f);
}

// An AI-driven street fight: the enemy closes in and strikes through the
// same command input a pad drives; its strikes reach the player. A press of
// the strike while the walk still holds the stick toward the player makes
// the charge strike (9), else the weak one (8).
TEST_F(AiModesTest, ComputerFighterClosesInAndStrikes) {
    EnterFight({3, 13});  // the strike once the opening phase is over
    std::set<int> modes, actions;
    uint32_t pressed = 0;
    for (int i = 0; i < 1500 && !actions.count(8) && !actions.count(9); ++i) {
        Frame();
        modes.insert(ai_->history[0]);
        actions.insert(enemy_->action->currentId);
        pressed |= enemy_->pad->history[0].pressed;
    }
    EXPECT_TRUE(modes.count(FighterAi::kModeDecide));
    EXPECT_TRUE(modes.count(3));
    EXPECT_TRUE(modes.count(13));
    EXPECT_NE(pressed & kAttackButtons, 0u);
    EXPECT_TRUE(actions.count(8) || actions.count(9)) << "no strike started";
    // The player's pad had nothing to do with it.
    EXPECT_FALSE(FighterAt(0)->IsCpuControlled());
}

// The catch modes against an opponent whose strike hits from tick 20: the
// plain catch (37) takes its counter stance at once from walking; the timed
// catch (38) waits, in whatever action, until the blow is at most 10 ticks
// away, and gives up when there is no blow to meet or it kneels about to
// rise.
struct CatchCase {
    const char* name;
    int mode;
    int step;
    int action;          // the catcher's own action
    bool attacking;      // the opponent strikes ...
    bool grabbing;       // ... or grabs
    float ticksToHit;    // the hit entry's start less the opponent's motion frame
    bool hitEntry;       // the opponent's strike has a current hit entry
    float recoveryTime;  // the catcher's recovery timer (a kneel about to rise: below 15)
    bool pressed;        // the stance's button pressed this step
    int expectedMode;
    int expectedStep;
};

class AiCatchTest : public AiModesTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(AiCatchTest, StanceTakenWhenTheModeAsks) {
    const CatchCase& c = GetParam();
    EnterFight({1});
    Fighter* player = FighterAt(0);
    ASSERT_EQ(enemy_->opponent, player);
    ActionK1* strike = player->action->k1;
    ASSERT_NE(strike, nullptr);
    // A strike without its entry yet still holds the last strike's copy.
    strike->attack.entry = {};
    strike->attack.entry.start = 20;
    strike->attack.entry.end = 26;
    strike->attack.hitFlags = c.hitEntry ? uint32_t(kHitEntry) : 0u;
    player->motion->frame = 20.0f - c.ticksToHit;
    enemy_->action->currentId = c.action;
    enemy_->recoveryTimer->time = c.recoveryTime;
    ai_->SetMode(c.mode);
    ai_->step = c.step;
    ai_->opponentAttacking = c.attacking;
    ai_->opponentGrabbing = c.grabbing;
    ai_->pad = {};
    if (c.mode == 37)
        ai_->ModeCatch();
    else
        ai_->ModeTimedCatch();
    EXPECT_EQ((ai_->pad.pressed & FighterAi::kGrab) != 0, c.pressed);
    EXPECT_EQ(ai_->mode, c.expectedMode);
    if (c.expectedMode == c.mode) {
        EXPECT_EQ(ai_->step, c.expectedStep);
    }
    if (c.pressed) {
        // Steered away from the opponent: the stance's command.
        EXPECT_GT(std::hypot(ai_->pad.stickX, ai_->pad.stickY), 0.5f);
    }
}

constexpr int kDecide = FighterAi::kModeDecide;

INSTANTIATE_TEST_SUITE_P(
    Modes, AiCatchTest,
    ::testing::Values(
        CatchCase{"CatchAtOnceFromWalking", 37, 0, 0, true, false, 30, true, 0, true, 37, 2},
        CatchCase{"CatchWaitsInAGrabReaction", 37, 1, 75, true, false, 5, true, 0, false, 37, 1},
        CatchCase{"CatchGivesUpOutOfWalking", 37, 1, 23, true, false, 5, true, 0, false, kDecide, 0},
        CatchCase{"TimedWaitsFromItsFirstStep", 38, 0, 0, true, false, 30, true, 0, false, 38, 1},
        CatchCase{"TimedWaitsElevenTicksAhead", 38, 1, 0, true, false, 11, true, 0, false, 38, 1},
        CatchCase{"TimedPressesTenTicksAhead", 38, 1, 0, true, false, 10, true, 0, true, 38, 2},
        CatchCase{"TimedPressesAtTheHitsStart", 38, 1, 0, true, false, 0, true, 0, true, 38, 2},
        CatchCase{"TimedPressesFromTheFirstStep", 38, 0, 0, true, false, 4, true, 0, true, 38, 2},
        CatchCase{"TimedWaitsPastTheHitsStart", 38, 1, 0, true, false, -2, true, 0, false, 38, 1},
        CatchCase{"TimedWaitsForAHitEntry", 38, 1, 0, true, false, 5, false, 0, false, 38, 1},
        CatchCase{"TimedPressesInAReaction", 38, 1, 23, true, false, 5, true, 0, true, 38, 2},
        CatchCase{"TimedPressesInAGrabReaction", 38, 1, 75, true, false, 5, true, 0, true, 38, 2},
        CatchCase{"TimedPressesKneelingLong", 38, 1, 34, true, false, 5, true, 100, true, 38, 2},
        CatchCase{"TimedGivesUpKneelingAboutToRise", 38, 1, 34, true, false, 5, true, 10, false, kDecide, 0},
        CatchCase{"TimedGivesUpWithoutABlow", 38, 1, 0, false, false, 5, true, 0, false, kDecide, 0},
        CatchCase{"TimedGivesUpOnAGrab", 38, 1, 0, true, true, 5, true, 0, false, kDecide, 0},
        CatchCase{"TimedStanceGoesOnAsTheCatch", 38, 2, 5, true, false, 30, true, 0, false, 38, 2},
        CatchCase{"TimedCatchGoesOnAsTheCatch", 38, 2, 19, true, false, 30, true, 0, false, 38, 3}),
    [](const ::testing::TestParamInfo<CatchCase>& info) { return info.param.name; });

// The modes that wait on a strike's hit entry: the fighter's own weak (13)
// and charge (15) strikes hand back to the decision once past the motion's
// combo frame (12), the strong strike (14) once past its entry's end (26);
// the dodging step (39) waits until the opponent's blow is at most 6 ticks
// from its entry's start (20). Each strike holds the entry copied from the
// strike before it, so only its hit state tells whether it has one yet.
struct StrikeWaitCase {
    const char* name;
    int mode;
    int step;
    int action;      // the fighter's own action
    bool attacking;  // the opponent strikes
    bool hitEntry;   // the watched strike has a current hit entry
    float offset;    // the watched motion frame less the frame the mode waits for
    int expectedMode;
    int expectedStep;
};

class AiStrikeWaitTest : public AiModesTest, public ::testing::WithParamInterface<StrikeWaitCase> {};

TEST_P(AiStrikeWaitTest, TheModeWaitsForTheStrikesOwnHitEntry) {
    const StrikeWaitCase& c = GetParam();
    EnterFight({1});
    Fighter* player = FighterAt(0);
    ASSERT_EQ(enemy_->opponent, player);
    const bool dodge = (c.mode >= 8 && c.mode <= 11) || c.mode == 39;
    Fighter* striker = dodge ? player : enemy_;
    ActionK1* strike = striker->action->k1;
    ASSERT_NE(strike, nullptr);
    strike->attack.entry = {};
    strike->attack.entry.start = 20;
    strike->attack.entry.end = 26;
    strike->attack.hitFlags = c.hitEntry ? uint32_t(kHitEntry) : 0u;
    strike->attack.comboCount = 2;
    striker->motion->attack.frameSetA[0] = 12;  // the combo frame
    const float waitedFor = dodge ? 20.0f - 6.0f : c.mode == 14 ? 26.0f : 12.0f;
    striker->motion->frame = waitedFor + c.offset;
    enemy_->action->currentId = c.action;
    ai_->SetMode(c.mode);
    ai_->step = c.step;
    ai_->comboMark = 0;
    ai_->opponentAttacking = c.attacking;
    ai_->opponentGrabbing = false;
    ai_->pad = {};
    switch (c.mode) {
        case 13: ai_->ModeWeakStrike(); break;
        case 14: ai_->ModeStrongStrike(); break;
        case 15: ai_->ModeChargeStrike(); break;
        default: ai_->ModeStep(); break;
    }
    EXPECT_EQ(ai_->mode, c.expectedMode);
    if (c.expectedMode == c.mode) {
        EXPECT_EQ(ai_->step, c.expectedStep);
    }
    if (dodge) {
        // The step is taken by holding the dash button.
        EXPECT_EQ((ai_->pad.held & FighterAi::kDash) != 0, c.expectedStep == 2);
    } else if (c.mode != 14) {
        // Handing back marks the strike count, so the next request is a new strike.
        EXPECT_EQ(ai_->comboMark, c.expectedMode == kDecide ? 2 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AiStrikeWaitTest,
    ::testing::Values(StrikeWaitCase{"WeakHandsBackPastTheComboFrame", 13, 1, 8, false, true, 1, kDecide, 0},
                      StrikeWaitCase{"WeakWaitsBeforeTheComboFrame", 13, 1, 8, false, true, -1, 13, 1},
                      StrikeWaitCase{"WeakWaitsForItsHitEntry", 13, 1, 8, false, false, 1, 13, 1},
                      StrikeWaitCase{"ChargeHandsBackPastTheComboFrame", 15, 1, 9, false, true, 1, kDecide, 0},
                      StrikeWaitCase{"ChargeWaitsForItsHitEntry", 15, 1, 9, false, false, 1, 15, 1},
                      StrikeWaitCase{"StrongHandsBackPastTheEntrysEnd", 14, 2, 10, false, true, 1, kDecide, 0},
                      StrikeWaitCase{"StrongWaitsBeforeTheEntrysEnd", 14, 2, 10, false, true, -1, 14, 2},
                      StrikeWaitCase{"StrongWaitsForItsHitEntry", 14, 2, 10, false, false, 1, 14, 2},
                      StrikeWaitCase{"DodgeStepsSixTicksAhead", 39, 1, 0, true, true, 0, 39, 2},
                      StrikeWaitCase{"DodgeWaitsSevenTicksAhead", 39, 1, 0, true, true, -1, 39, 1},
                      StrikeWaitCase{"DodgeWaitsForAHitEntry", 39, 1, 0, true, false, 0, 39, 1},
                      StrikeWaitCase{"DodgeStepsAtOnceWithoutABlow", 39, 1, 0, false, false, -10, 39, 2},
                      StrikeWaitCase{"StepAwayNeverWaits", 10, 1, 0, true, false, -10, 10, 2}),
    [](const ::testing::TestParamInfo<StrikeWaitCase>& info) { return info.param.name; });

// In the fist exchange the computer presses the round's button once its
// share of the press time has passed, once per open window.
TEST_F(AiModesTest, ExchangeModePressesTheAskedButtonAtItsShare) {
    EnterFight({1});
    ActionNaguriai* x = enemy_->action->naguriai;
    enemy_->action->currentId = 90;
    x->options = ActionNaguriai::kInputOpen;
    x->qteTime = 1.0f;  // 60 ticks
    x->requiredButton = 0x1000;
    x->inputTime = 0.0f;
    ai_->SetMode(45);  // share 0.2 +- 0.1
    ai_->pad = {};
    ai_->ModeExchange();
    EXPECT_GE(ai_->pressShare, 0.2f);
    EXPECT_LE(ai_->pressShare, 0.3f);
    EXPECT_EQ(ai_->pad.pressed, 0u);
    x->inputTime = ai_->pressShare * 60.0f;
    ai_->ModeExchange();
    EXPECT_EQ(ai_->pad.pressed, 0x1000u);
    // The window closes: the next round draws its share again.
    x->options = 0;
    ai_->ModeExchange();
    EXPECT_EQ(ai_->step, 0);
}

}  // namespace
