// Command input: a free fighter's held and pressed buttons become the step,
// dash, strikes, charge, vanish move, guard, grab and counter stance, read
// by the walk one step at a time.
#include <string>

#include "fighter_test_support.h"
#include "common/bytes/Bytes.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "tests/support/ParamName.h"

namespace {

constexpr uint32_t kUp = 0x10, kRight = 0x20, kDown = 0x40, kLeft = 0x80;
constexpr uint32_t kPunch = FighterCommandInput::kPunch, kKick = FighterCommandInput::kKick;
constexpr uint32_t kGrab = FighterCommandInput::kGrab, kStepButton = FighterCommandInput::kStep;

class CommandInputTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        fighter_ = FighterAt(0);
        fighter_->pad->ClearHistory();
        // The fight has started: before it the walk clears the pad record.
        manager_->flags &= ~uint32_t(kBattleNotStarted);
        fighter_->action->ChangeAction(0);
        // Only the fighter steps here, never the loop: forget what the fight's
        // first loops found touching (the fighters stand close at the start).
        fighter_->push->contactFighter = nullptr;
    }

    // One fighter step with `held` on the pad (d-pad directions in 0xF0);
    // returns the action id after it.
    int Frame(uint32_t held) {
        FighterPad* pad = fighter_->pad;
        pad->SetFromVirtualPad(held, held & ~prevHeld_, 0.0f, 0.0f, held, 0.0f, 0);
        pad->Update(1.0f);
        prevHeld_ = held;
        fighter_->action->Step(1.0f);
        return Id();
    }
    // `frames` steps of `held`; the first step after which the action is no
    // longer `id` (the walk when not given), or 0.
    int Hold(uint32_t held, int frames, int id = 0) {
        for (int i = 1; i <= frames; ++i)
            if (Frame(held) != id) return i;
        return 0;
    }
    int Id() const { return fighter_->action->currentId; }
    // The stick turned up, right, down, left, each held `frames` steps with
    // `button`; true when the fighter stayed in the walk throughout.
    bool Rotate(uint32_t button, int frames) {
        bool walked = true;
        for (uint32_t dir : {kUp, kRight, kDown, kLeft}) walked = Hold(button | dir, frames) == 0 && walked;
        return walked;
    }

    // The last vanish check asked about the punch (or kick) set of the player.
    void ExpectVanishAsked(bool kick) {
        const TraceRecord* asked = HostTrace::Last("BattleSetup::GetVanishState");
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->args[0].AsInt(), manager_->startInfo->fighters[0].vanish[kick ? 1 : 0]);
        EXPECT_EQ(asked->args[1].AsInt(), kick ? 1 : 0);
    }

    // Turns the fighter so that the stick direction `bit` points behind it.
    void FaceAwayFrom(uint32_t bit) {
        const float camera = manager_->cameras->GetYawFor(fighter_);
        fighter_->facing->angles.y = AngleAdd(AngleAdd(FighterPad::DirectionYaw(bit), camera), 180.0f);
    }

    Fighter* fighter_ = nullptr;
    uint32_t prevHeld_ = 0;
};

struct StepCase {
    const char* name;
    int heldFrames;
    int idWhileHeld;  // after the last held frame
    int idAfterRelease;
};

class StepHoldTest : public CommandInputTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepHoldTest, TwelveFramesOfStepStillStepAndTheThirteenthDashesAtOnce) {
    const StepCase& c = GetParam();
    EXPECT_EQ(Hold(kStepButton | kRight, c.heldFrames), c.idWhileHeld == 0 ? 0 : c.heldFrames);
    EXPECT_EQ(Id(), c.idWhileHeld);
    if (c.idWhileHeld == 0) {
        EXPECT_EQ(Frame(0), c.idAfterRelease);
    }
    // Both carry the stick direction and its yaw to the action they start.
    const uint32_t bits =
        c.idAfterRelease == 1 ? fighter_->action->stepAction->stickBits : fighter_->action->dash->stickBits;
    const float yaw =
        c.idAfterRelease == 1 ? fighter_->action->stepAction->stickAngle : fighter_->action->dash->stickAngle;
    EXPECT_EQ(bits, kRight);
    EXPECT_FLOAT_EQ(yaw, FighterPad::DirectionYaw(kRight));
}

INSTANTIATE_TEST_SUITE_P(Holds, StepHoldTest,
                         ::testing::Values(StepCase{"Tap", 1, 0, 1}, StepCase{"Twelve", 12, 0, 1},
                                           StepCase{"Thirteen", 13, 2, 2}),
                         test_names::By<StepCase>([](const StepCase& c) { return std::string(c.name); }));

TEST_F(CommandInputTest, AnAttackHeldOverSixteenFramesChargesWithoutWaitingForRelease) {
    EXPECT_EQ(Hold(kPunch | kUp, 16), 0);
    EXPECT_EQ(Frame(kPunch | kUp), 16);
    EXPECT_EQ(fighter_->action->k1->commandButtons, kPunch | kUp);
    EXPECT_FALSE(fighter_->action->k1->IsPrecharged());
}

TEST_F(CommandInputTest, WhileTheVanishIsAvailableHoldingDoesNotChargeAndReleaseStrikes) {
    HostTrace::SetResult("BattleSetup::GetVanishState", 1);  // the vanish move is available
    EXPECT_EQ(Hold(kKick, 40), 0);
    EXPECT_EQ(Frame(0), 8);   // no rotation: the plain strike
    ExpectVanishAsked(true);  // the kick asks about the kick set with the kick flag
}

TEST_F(CommandInputTest, ARotationWithinSixtyFramesThenAReleaseGivesThePrechargedVanishMove) {
    HostTrace::SetResult("BattleSetup::GetVanishState", 1);  // the vanish move is available
    EXPECT_TRUE(Rotate(kPunch, 10));
    EXPECT_EQ(fighter_->commandInput->rotationDone, 1);
    EXPECT_EQ(Frame(0), 16);
    EXPECT_TRUE(fighter_->action->k1->IsPrecharged());
    EXPECT_EQ(fighter_->action->k1->commandButtons, kPunch | kLeft);
    ExpectVanishAsked(false);
}

TEST_F(CommandInputTest, ARotationTooSlowOrTooLongAgoGivesNoVanishMove) {
    HostTrace::SetResult("BattleSetup::GetVanishState", 1);  // the vanish move is available
    // Each quarter held 20 frames: the fourth direction comes after 60.
    EXPECT_TRUE(Rotate(kPunch, 20));
    EXPECT_EQ(fighter_->commandInput->rotationDone, 0);
    EXPECT_NE(Frame(0), 16);

    // A rotation done, then the button held beyond the 15 frames it stays done.
    fighter_->action->ChangeAction(0);
    EXPECT_TRUE(Rotate(kPunch, 5));
    EXPECT_EQ(fighter_->commandInput->rotationDone, 1);
    EXPECT_EQ(Hold(kPunch | kLeft, 20), 0);
    EXPECT_EQ(fighter_->commandInput->rotationDone, 0);
    EXPECT_NE(Frame(0), 16);
}

TEST_F(CommandInputTest, ARotationTurnsEitherWayAndTiesTakeUpFirst) {
    FighterCommandInput* in = fighter_->commandInput;
    Frame(kUp | kLeft);  // both given: up before left
    EXPECT_EQ(in->rotationIndex, 0);
    Frame(kLeft);
    EXPECT_EQ(in->rotationSense, -1);
    Frame(kDown);
    Frame(kRight);
    EXPECT_EQ(in->rotationDone, 1);
    EXPECT_EQ(in->rotationIndex, 1);
}

TEST_F(CommandInputTest, GrabWithTheStickPointingBackGivesTheCounterStance) {
    FaceAwayFrom(kLeft);
    EXPECT_EQ(Frame(kLeft), 0);
    EXPECT_EQ(Frame(kLeft | kGrab), 5);
}

TEST_F(CommandInputTest, GrabWithoutABackDirectionGrabsOnRelease) {
    FaceAwayFrom(kLeft);
    EXPECT_EQ(Frame(kRight), 0);
    EXPECT_EQ(Hold(kRight | kGrab, 5), 0);
    EXPECT_EQ(Frame(0), 6);
}

struct StrikeCase {
    const char* name;
    uint32_t direction;  // pressed with the tap; 0 none
    int id;
};

class DirectedStrikeTest : public CommandInputTest, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(DirectedStrikeTest, ATapStrikesByTheDirectionPressedAgainstTheFacing) {
    FaceAwayFrom(kLeft);  // left is back, right forward, up and down to the side
    const StrikeCase& c = GetParam();
    EXPECT_EQ(Frame(kPunch | c.direction), 0);
    EXPECT_EQ(Frame(0), c.id);
    EXPECT_EQ(fighter_->action->k1->commandButtons, kPunch | c.direction);
}

INSTANTIATE_TEST_SUITE_P(Directions, DirectedStrikeTest,
                         ::testing::Values(StrikeCase{"None", 0, 8}, StrikeCase{"Side", kUp, 8},
                                           StrikeCase{"Forward", kRight, 9}, StrikeCase{"Back", kLeft, 10}),
                         test_names::By<StrikeCase>([](const StrikeCase& c) { return std::string(c.name); }));

TEST_F(CommandInputTest, GuardHeldGuardsAndGrabBeforeAttackIsTriedFirst) {
    EXPECT_EQ(Frame(0x100), 3);
    fighter_->action->ChangeAction(0);
    prevHeld_ = 0;
    // Attack and grab together long enough start the appeal.
    EXPECT_EQ(Hold(kKick | kGrab, 12), 11);
    EXPECT_EQ(Id(), 70);
}

TEST_F(CommandInputTest, EnteringTheWalkForgetsHoldsBegunInAnotherAction) {
    EXPECT_EQ(Hold(kStepButton, 10), 0);
    fighter_->action->ChangeAction(3);
    fighter_->action->ChangeAction(0);
    EXPECT_EQ(Hold(kStepButton, 5), 0);  // counts from 0 again: no dash at 15
    EXPECT_FLOAT_EQ(fighter_->commandInput->stepTime, 5.0f);
}

TEST_F(CommandInputTest, AStrikeHandsBackToTheWalkAtItsMotionsEndSoCommandsGoOn) {
    EXPECT_EQ(Frame(kPunch), 0);
    EXPECT_EQ(Frame(0), 8);
    EXPECT_EQ(Frame(0x100), 8);  // the strike plays its motion
    fighter_->motion->flags |= kMotionEnded;
    EXPECT_EQ(Frame(0), 0);
    EXPECT_EQ(Frame(0x100), 3);  // the walk reads commands again
}

// The dash the step button starts: 12 ticks of start, running while the
// button stays held, 12 ticks of stopping, then the walk.
TEST_F(CommandInputTest, ADashReleasedAtOnceStillRunsItsStartThenStopsAndWalks) {
    ActionDash* dash = fighter_->action->dash;
    EXPECT_EQ(Hold(kStepButton | kRight, 13), 13);
    EXPECT_EQ(dash->dashBits, ActionDash::kStarting);
    int frames = 0;
    while (Frame(0) == 2 && dash->dashBits == ActionDash::kStarting) ++frames;
    EXPECT_EQ(frames, 11);  // the entry step counted one tick; the 13th leaves the start
    EXPECT_EQ(dash->dashBits, ActionDash::kRunning);
    EXPECT_EQ(Frame(0), 2);
    EXPECT_EQ(dash->dashBits, ActionDash::kStopping);
    EXPECT_EQ(Hold(0, 20, 2), 13);
}

TEST_F(CommandInputTest, ADashRunsAlongTheStickWhileTheButtonIsHeld) {
    WriteF32LE(manager_->parameterTable + 188, 2.0f);  // dash speed
    fighter_->stamina->current = fighter_->stamina->currentMaximum;
    EXPECT_EQ(Hold(kStepButton | kRight, 13), 13);
    const Vector3 start = fighter_->GetPosition();
    EXPECT_EQ(Hold(kStepButton | kRight, 30, 2), 0);
    EXPECT_EQ(fighter_->action->dash->dashBits, ActionDash::kRunning);
    const Vector3& now = fighter_->GetPosition();
    EXPECT_GT(DistanceXZ(&start, &now), 30.0f);
    // Run toward the stick's world yaw (turned through the camera).
    const float stick = AngleAdd(FighterPad::DirectionYaw(kRight), manager_->cameras->GetYawFor(fighter_));
    EXPECT_NEAR(AngleDiff(AngleToXZ(&start, &now), stick), 0.0f, 10.0f);
    // A strike out of the run is the dash strike.
    EXPECT_EQ(Frame(kStepButton | kPunch), 12);
}

struct WalkDirectionCase {
    const char* name;
    float offset;  // facing yaw minus the walk yaw
    int index;
};

class WalkDirectionTest : public CommandInputTest, public ::testing::WithParamInterface<WalkDirectionCase> {};

TEST_P(WalkDirectionTest, TheWalkYawAgainstTheFacingPicksTheDirection) {
    const WalkDirectionCase& c = GetParam();
    for (float facing : {0.0f, 170.0f, -100.0f}) {  // the same across the -180..180 seam
        fighter_->facing->angles.y = facing;
        EXPECT_EQ(fighter_->action->walk->GetDirectionIndex(AngleAdd(facing, -c.offset)), c.index) << facing;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, WalkDirectionTest,
    ::testing::Values(WalkDirectionCase{"Ahead", 0.0f, 0}, WalkDirectionCase{"JustAhead", 44.9f, 0},
                      WalkDirectionCase{"Exactly45", 45.0f, 1}, WalkDirectionCase{"ExactlyMinus45", -45.0f, 3},
                      WalkDirectionCase{"Exactly135", 135.0f, 1}, WalkDirectionCase{"ExactlyMinus135", -135.0f, 3},
                      WalkDirectionCase{"JustBehind", 135.1f, 2}, WalkDirectionCase{"Against", 180.0f, 2}),
    test_names::By<WalkDirectionCase>([](const WalkDirectionCase& c) { return std::string(c.name); }));

}  // namespace
