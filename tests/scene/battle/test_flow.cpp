/*
 * Drives whole battles frame by frame and checks which flow states they pass, how long the timed
 * ones last and how a battle is left. A test usually fills in the set-up with StreetFight before
 * Enter starts the battle, steps to a state with RunTo, settles the fight with Decide and then
 * reads the manager's fields. Several tests overwrite a field such as result shortly before the
 * flow reads it, so one simple fight can stand for many outcomes. The host controls set load
 * progress and frame length, and report scene requests, cues and trace records.
 */
#include <cstring>

#include "host/NameHash.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/LayoutControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/ScreenEffectControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/screen/BattleCaption.h"
#include "scene/battle/screen/BattleCseContinue.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"
#include "scene/battle/screen/BattleResultScreen.h"
#include "test_flow_fixture.h"

namespace {
using namespace BattleFlow;

// Compared with the caption's current animation once the flow has gone from state 9 to 10, when
// the caption must be playing out but is not yet closed.
constexpr uint32_t kFlowCaptionOut = 0x007A8562;

// The caption on screen (-1 none).
int ShownCaption(const BattleManager* m) { return m->caption && m->caption->shown ? m->caption->index : -1; }

TEST_F(FlowTest, WonStreetFightRunsFromIntroToTheEndAndLeavesOnce) {
    StreetFight();
    Enter();
    ASSERT_TRUE(RunTo(kStateFight));
    EXPECT_EQ(m->flags & kBattleNotStarted, 0u);
    Decide(true);
    // The trail begins with the state the flow is in at the call, which is why kStateFight heads
    // the expected list.
    std::vector<int> trail = Trail(400);
    std::vector<int> expected = {kStateFight,  kStateFightEnd, 7,  kStateResult, 9, 10, kStateLeaveBranch,
                                 kStateFinish, kStateRewards,  31};
    EXPECT_EQ(trail, expected);
    // The result screen holds the flow until the player leaves it.
    ASSERT_EQ(m->resultScreen->phase, 23);
    Press(kPadCircle);
    ASSERT_TRUE(RunTo(kStateEnd, 200));
    // Extra frames after the end state show that the end of the scene is requested once, not again
    // in each frame the flow stays there.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(m->finished, 1);
    EXPECT_EQ(m->result, 0);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_TRUE(SceneManagerControl::Pending().empty());
    // The win cue of the battle bank.
    ASSERT_FALSE(SoundControl::PlayedCues().empty());
    EXPECT_EQ(SoundControl::PlayedCues()[0].bankKey, HashName("sound/se_battle.sgd"));
    EXPECT_EQ(SoundControl::PlayedCues()[0].cue, 35);
    EXPECT_EQ(m->cameras->GetCameraType(), 4);
}

// The result screen's end waits for the next scene's data, then for CIRCLE;
// the flow writes the outcome back only once the screen has closed.
TEST_F(FlowTest, WonFightLeavesThroughTheResultScreenOnceDataHasLoaded) {
    // Half-loaded data keeps the result screen in phase 22. It has to be set before the screen
    // gets there, or the wait would be over before the test could see it.
    ResourceControl::SetLoadProgress(0.5f);
    StreetFight();
    Enter();
    ASSERT_TRUE(RunTo(kStateFight));
    Decide(true);
    ASSERT_TRUE(RunTo(31));
    // The loop also stops after 600 frames, so a screen that stays out of phase 22 fails the
    // assertion below instead of hanging the test.
    for (int i = 0; i < 600 && m->resultScreen->phase != 22; ++i) Frame();
    ASSERT_EQ(m->resultScreen->phase, 22);
    // A press made while data is still loading must be dropped, not remembered: once loading
    // completes the screen stops in phase 23, and only a new press takes it to 24.
    Press(kPadCircle);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(m->resultScreen->phase, 22);
    ResourceControl::SetLoadProgress(1.0f);
    Frame();
    EXPECT_EQ(m->resultScreen->phase, 23);
    // Press runs the flow itself, so the new phase can be checked without a Frame call in between.
    Press(kPadCircle);
    EXPECT_EQ(m->resultScreen->phase, 24);
    ASSERT_TRUE(RunTo(kStateEnd, 200));
    EXPECT_FALSE(m->resultScreen->open);
}

// Two separate holds are checked: the pause bits of the input state, and StopFlow, which keeps the
// flow in state 1 even with no pause bit set.
TEST_F(FlowTest, PausedFlowStandsStillExceptTheFirstFrameAfterAReset) {
    StreetFight();
    Enter();
    ASSERT_EQ(m->flowState, kStateStart);
    m->pauseInput->state = 0x20;  // a pause bit
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(m->flowState, 1);         // only the frame with flag 0x1 ran
    m->pauseInput->state = 0x20 | 0x2;  // pause overridden
    Frame();
    EXPECT_EQ(m->flowCounter, 3);
    m->pauseInput->state = 0;
    m->StopFlow();
    // The pause is already cleared here, so StopFlow alone accounts for ten frames without a
    // change of state.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(m->flowState, 1);
    m->ResumeFlow();
    EXPECT_TRUE(RunTo(kStateIntroLoad, 10));
}

// While the flow waits to check the intro's loading it holds the frame to at
// most two ticks, for every member updated after it.
TEST_F(FlowTest, LoadingWaitHoldsLongFramesToTwoTicks) {
    // Five ticks is longer than the two-tick limit, so the limit shows. Shorter frames would pass
    // with or without it.
    FrameClockControl::SetFrameTicks(5);
    StreetFight();
    Enter();
    Frame();
    ASSERT_EQ(m->flowState, 1);
    Frame();
    EXPECT_FLOAT_EQ(m->frameTicks, 2.0f);
    const TraceRecord* advance = HostTrace::Last("SceneObject::Advance");  // the stage, after the flow
    ASSERT_NE(advance, nullptr);
    // The stage gets its step in seconds: two ticks of 1/60 s make about 0.033, where the
    // unlimited five would make 0.083.
    EXPECT_FLOAT_EQ(float(advance->args[2].AsFloat()), 2.0f / 60.0f);
    ASSERT_TRUE(RunTo(kStateFight));
    // Outside the loading wait the full five ticks must come back, so the limit may not outlast
    // the wait.
    Frame();
    EXPECT_FLOAT_EQ(m->frameTicks, 5.0f);
}

// Result timing: tB is when the caption plays out, tA when it closes.
struct TimingCase {
    const char* name;
    int result;
    bool adhoc;
    // Counts only when adhoc is set. Modes 0 to 2 then get the long times, while mode 3 gets the
    // same 144 and 90 as a win outside ad hoc play.
    int adhocMode;
    // In ticks, both counted from the start of state 9. tA is the larger in every row, as the
    // caption has to play out before it closes.
    float tA, tB;
    // Also the index of the caption shown. In the rows below it is the result plus one: 0 won
    // gives 1, 1 lost gives 2, 2 draw gives 3.
    int captionKind;
};

class FlowTimingTest : public FlowTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(FlowTimingTest, CaptionPlaysOutAfterTbAndClosesAfterTa) {
    const TimingCase& c = GetParam();
    StreetFight();
    Enter();
    ASSERT_TRUE(RunTo(kStateFight));
    Decide(true);
    ASSERT_TRUE(RunTo(kStateResult));
    // The fight itself was won outside ad hoc play. The row's values go in after kStateResult is
    // reached but before the frame that picks times and caption, so the same fight serves every
    // row.
    m->result = c.result;
    m->adhoc = c.adhoc ? 1 : 0;
    m->startInfo->adhocMode = c.adhocMode;
    Frame();
    ASSERT_EQ(m->flowState, 9);
    EXPECT_EQ(m->timerA, c.tA);
    EXPECT_EQ(m->timerB, c.tB);
    EXPECT_EQ(m->captionKind, c.captionKind);
    EXPECT_EQ(ShownCaption(m), c.captionKind);

    const float step = 2.0f;  // ticks per frame
    int out = FramesInState();
    EXPECT_EQ(m->flowState, 10);
    // Together with the next check this pins the exact frame: the state ends on the first frame
    // whose total is past tB. For 90 ticks that is frame 46, since 46 * 2 = 92 is past it and 45 *
    // 2 = 90 only reaches it.
    EXPECT_GT(out * step, c.tB);
    EXPECT_LE((out - 1) * step, c.tB);
    EXPECT_EQ(m->caption->current->Animation(), kFlowCaptionOut);
    // The frames of both states are added because tA runs from the start of state 9, not of state
    // 10. For 144 ticks the caption closes on frame 73, at 146 ticks.
    int closed = out + FramesInState();
    EXPECT_GT(closed * step, c.tA);
    EXPECT_LE((closed - 1) * step, c.tA);
    EXPECT_EQ(ShownCaption(m), -1);
    EXPECT_NE(m->flags & kBattleResultDone, 0u);
}

INSTANTIATE_TEST_SUITE_P(Results, FlowTimingTest,
                         ::testing::Values(TimingCase{"Won", 0, false, 0, 144, 90, 1},
                                           TimingCase{"WonAdhocMode0", 0, true, 0, 300, 240, 1},
                                           TimingCase{"WonAdhocMode1", 0, true, 1, 300, 240, 1},
                                           TimingCase{"WonAdhocMode2", 0, true, 2, 300, 240, 1},
                                           TimingCase{"WonAdhocMode3", 0, true, 3, 144, 90, 1},
                                           TimingCase{"Lost", 1, false, 0, 300, 240, 2},
                                           TimingCase{"Draw", 2, false, 0, 174, 120, 3}),
                         [](const ::testing::TestParamInfo<TimingCase>& i) { return std::string(i.param.name); });

TEST_F(FlowTest, LostBoss28WhitesOutBeforeTheLossCaption) {
    StreetFight();
    // The request flags and the id go into the set-up before Enter. The check on GetBossId below
    // makes sure the battle took them, as the detour through kStateBoss28 depends on it.
    BattleSetupPtr->SetU32(BattleSetup::kRequestFlags, 8);  // boss battle
    BattleSetupPtr->SetS32(BattleSetup::kSpecialId, 28);
    Enter();
    ASSERT_EQ(m->GetBossId(), 28);
    ASSERT_TRUE(RunTo(kStateFight));
    Decide(false);
    ASSERT_TRUE(RunTo(kStateResult));
    Frame();
    ASSERT_EQ(m->flowState, kStateBoss28);
    EXPECT_EQ(ShownCaption(m), -1);
    // At two ticks a frame, 90 frames only reach 180, and the state is left once the time is
    // passed, so it takes one more. The 121 frames further down follow the same rule for 240.
    EXPECT_EQ(FramesInState(), 91);  // 180 ticks
    EXPECT_EQ(m->flowState, 16);
    const TraceRecord* a = HostTrace::Last("ScreenEffect::SetFilterA");
    const TraceRecord* b = HostTrace::Last("ScreenEffect::SetFilterB");
    // Last can give null when nothing was recorded, so both records are checked before their
    // arguments are read.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(uint32_t(a->args[0].AsInt()), HashName("Normal"));
    EXPECT_EQ(uint32_t(b->args[0].AsInt()), HashName("White"));
    EXPECT_NE(ScreenEffectControl::Modes() & 1u, 0u);
    EXPECT_EQ(FramesInState(), 121);  // 240 ticks
    EXPECT_EQ(m->flowState, 9);
    EXPECT_EQ(ShownCaption(m), 2);
    // The same time as the plain loss in the timing table: the white-out comes before the loss
    // display and does not shorten it.
    EXPECT_EQ(m->timerA, 300.0f);
    std::vector<int> rest = Trail(400);
    // rest[0] is state 9, where the trail starts. The size is asserted first because the next
    // checks index up to 2.
    ASSERT_GE(rest.size(), 3u);
    EXPECT_EQ(rest[1], 10);
    EXPECT_EQ(rest[2], kStateLeaveBranch);
    // No continue screen for this request: the battle ends and is left.
    EXPECT_EQ(m->flowState, kStateEnd);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

TEST_F(FlowTest, LostFightWithoutContinueWritesBackAndEnds) {
    StreetFight();
    // The fighter starts at 10 % of its health. The write-back lifts it to the 30 % floor, 0.3 *
    // 200 = 60, which is the value checked at the end.
    SetHealth(PlayerDataPtr, 20);  // below 30 % of 200
    Enter();
    ASSERT_TRUE(RunTo(kStateFight));
    Decide(false);
    ASSERT_TRUE(RunTo(kStateEnd));
    Frame();
    EXPECT_EQ(m->finished, 1);
    Frame();  // the scene sees the end in its next frame
    EXPECT_EQ(GetHealth(PlayerDataPtr), 60);
    EXPECT_NE(m->flags & kBattleMayLeave, 0u);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

// A lost fight whose battle offers no continue (a story battle) still gets
// the continue screen when it is a lesson; without the marker it writes back
// and ends.
struct MarkerCase {
    const char* name;
    int battleId;
    bool lessonMarker;
    int state;  // where the leave branch goes
};

class FlowLessonMarkerTest : public FlowTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(FlowLessonMarkerTest, LostFightTakesTheContinueRouteByTheMarker) {
    const MarkerCase& c = GetParam();
    StreetFight(c.battleId);
    // Set in all rows, so the different routes come from the battle id and the marker alone.
    BattleSetupPtr->SetU8(BattleSetup::kContinue, 1);
    Enter();
    ASSERT_TRUE(RunTo(kStateFight));
    // Written after the battle has been entered, so it replaces whatever value entry gave, and
    // before the leave branch picks its route.
    m->lessonBattle = c.lessonMarker ? 1 : 0;
    Decide(false);
    ASSERT_TRUE(RunTo(kStateLeaveBranch));
    Frame();
    EXPECT_EQ(m->flowState, c.state);
}

INSTANTIATE_TEST_SUITE_P(Routes, FlowLessonMarkerTest,
                         ::testing::Values(MarkerCase{"StoryBattleLesson", 11404, true, kStateContinue},
                                           MarkerCase{"StoryBattleNoLesson", 11404, false, kStateEnd},
                                           MarkerCase{"StreetFightNoLesson", 10101, false, kStateContinue}),
                         [](const ::testing::TestParamInfo<MarkerCase>& i) { return std::string(i.param.name); });

// Kept as it stands: outside ad hoc play a draw is treated as a loss.
TEST_F(FlowTest, DrawOutsideAdhocTakesTheLostBranch) {
    StreetFight();
    BattleSetupPtr->SetU8(BattleSetup::kContinue, 1);
    Enter();
    ASSERT_TRUE(RunTo(kStateFight));
    Decide(true);
    ASSERT_TRUE(RunTo(kStateResult));
    // Decide(true) won this fight. Changing the result here shows that the leave branch goes by
    // the field's current value, not by how the fight ended.
    m->result = 2;
    ASSERT_TRUE(RunTo(kStateLeaveBranch));
    Frame();
    EXPECT_EQ(m->flowState, kStateContinue);
}

// Continue results: 1 and 2 retry, 3 and 5 write back and let the continue
// screen end the battle, everything else is game over.
struct ChoiceCase {
    const char* name;
    int choice;
    int next;
    // A bit that must be set in the manager's flags after the frame that acts on the choice.
    uint32_t flag;
};

class FlowContinueTest : public FlowTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FlowContinueTest, ChoiceSelectsTheBranch) {
    const ChoiceCase& c = GetParam();
    SetHealth(PlayerDataPtr, 20);  // the write-back raises it to 30 % of 200
    LoseToContinueScreen();
    BattleCseContinue* cs = m->continueScreen;
    ASSERT_EQ(cs->requestedState, BattleCseContinue::kList);
    // Hands the choice over directly rather than through a menu item, which lets the table try
    // values such as -1 and 6.
    FinishContinue(cs, c.choice);
    Frame();
    EXPECT_EQ(m->flowState, c.next);
    EXPECT_NE(m->flags & c.flag, 0u);
    // Only the write-back route touches the player's health, lifting 20 to 60. Retry and game over
    // must leave it at 20.
    EXPECT_EQ(GetHealth(PlayerDataPtr), c.next == kStateContinueWriteBack ? 60 : 20);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FlowContinueTest,
    ::testing::Values(ChoiceCase{"Retry", 1, kStateRetry, kBattleRetrySame},
                      ChoiceCase{"RetryChanged", 2, kStateRetry, kBattleRetryChanged},
                      ChoiceCase{"WriteBack3", 3, kStateContinueWriteBack, kBattleContinueWriteBack},
                      ChoiceCase{"WriteBack5", 5, kStateContinueWriteBack, kBattleContinueWriteBack},
                      ChoiceCase{"Quit4", 4, kStateGameOver, kBattleMayLeave},
                      ChoiceCase{"Zero", 0, kStateGameOver, kBattleMayLeave},
                      ChoiceCase{"Negative", -1, kStateGameOver, kBattleMayLeave},
                      ChoiceCase{"Six", 6, kStateGameOver, kBattleMayLeave}),
    [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST_F(FlowTest, RetryKeepsItsChoiceBitForTheRebuildAndStartsAgain) {
    LoseToContinueScreen();
    // The player changed the set-up before retrying.
    PlayerDataPtr->SetS32(PlayerData::kStyleParts + 8, 77);
    // The offsets are in bytes and the entries are four bytes wide, so + 4 here is vanish[1], and
    // + 8 above is styleParts[2].
    PlayerDataPtr->SetS32(PlayerData::kVanish + 4, 5);
    // The test passes no choice value. The changed player data has to turn this retry into the
    // changed kind, which the flag below confirms.
    ChooseContinueItem(0);
    ASSERT_TRUE(RunTo(kStateRetry, 300));
    EXPECT_NE(m->flags & kBattleRetryChanged, 0u);
    // This one frame uses up the retry: it clears both choice bits, counts the retry and goes back
    // to state 1. A bit left set would still be there at the next retry.
    Frame();
    EXPECT_EQ(m->flowState, 1);
    EXPECT_EQ(m->retryCount, 1);
    EXPECT_EQ(m->flags & (kBattleRetrySame | kBattleRetryChanged), 0u);
    // The start information was rebuilt from the screen's values.
    EXPECT_EQ(m->continueValues.styleParts[2], 77);
    EXPECT_EQ(m->continueValues.vanish[1], 5);
    // The edited values travel from the player data to continueValues and from there to the first
    // fighter's start information. Checking both stages shows where a value got lost.
    EXPECT_EQ(m->startInfo->fighters[0].styleParts[2], 77);
    EXPECT_EQ(m->startInfo->fighters[0].vanish[1], 5);
    // Two frames later the intro's loading is checked again.
    EXPECT_TRUE(RunTo(kStateIntroLoad, 3));
    EXPECT_TRUE(RunTo(kStateFight));
}

// A retry that keeps its fighters rebuilds no model: its loading only waits
// out 120 frames.
TEST_F(FlowTest, ARetryWithItsFightersKeptLoadsInJustOver120Frames) {
    LoseToContinueScreen();
    // Choice 1 retries with the set-up unchanged, the case in which the fighters are kept.
    FinishContinue(m->continueScreen, 1);
    ASSERT_TRUE(RunTo(kStateIntroLoad, 300));
    // One tick per frame, where the timing tests above count two, makes the tick count and the
    // frame count the same number here.
    FrameClockControl::SetFrameTicks(1);
    // Clears the records of the first load, which would otherwise be counted in the
    // CreateCharacter check below.
    HostTrace::Reset();
    int frames = 0;
    for (; frames < 500 && m->flowState == kStateIntroLoad; ++frames) Frame();
    // The bounds accept 121 to 124 frames: the wait must be passed in full, with a few frames left
    // for the steps around it.
    EXPECT_GT(frames, 120);
    EXPECT_LE(frames, 124);
    EXPECT_EQ(HostTrace::Count("ObjectManager::CreateCharacter"), 0u);
    EXPECT_EQ(m->flowState, kStateIntro);
}

TEST_F(FlowTest, DeathMatchEndLeavesThroughTheContinueScreen) {
    LoseToContinueScreen();
    m->continueScreen->deathMatch = true;
    ChooseContinueItem(1);
    ASSERT_TRUE(RunTo(kStateContinueWriteBack, 300));
    // The flow must stay in this state and leave finished at 0 however long it runs. The single
    // end request checked below is therefore not the flow reaching its own end.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(m->flowState, kStateContinueWriteBack);
    EXPECT_EQ(m->finished, 0);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
}

// Game over: with a valid request the title is queued unless the choice was 4.
struct GameOverCase {
    const char* name;
    int choice;
    bool requestValid;
    bool titleQueued;
    int end;
};

class FlowGameOverTest : public FlowTest, public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(FlowGameOverTest, EndsAsTheRequestSays) {
    const GameOverCase& c = GetParam();
    LoseToContinueScreen();
    // A marker already in the queue. If the title is queued it must have replaced this entry,
    // leaving one request; otherwise scene 7 must still be there.
    SceneRequest other = {7, {1, 2, 3}};
    GetSceneManager()->AppendScene(&other);
    // Cleared only once the continue screen is up, so the flow has to read the byte at game over
    // and not rely on its value at entry.
    if (!c.requestValid) BattleSetupPtr->SetU8(BattleSetup::kRequestValid, 0);
    FinishContinue(m->continueScreen, c.choice);
    Frame();
    ASSERT_EQ(m->flowState, kStateGameOver);
    Frame();
    EXPECT_NE(m->flags & kBattleGameOver, 0u);
    EXPECT_EQ(ShownCaption(m), 0);
    // 75 frames of two ticks only reach 150, so the state is left on the 76th, counted after the
    // frame above.
    EXPECT_EQ(FramesInState(), 76);  // 150 ticks
    EXPECT_EQ(m->flowState, c.end);
    const auto& pending = SceneManagerControl::Pending();
    if (c.titleQueued) {
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].sceneId, 0);
        EXPECT_EQ(pending[0].arg[0], 1);
    } else {
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].sceneId, 7);
    }
    // More frames in the end state must not ask for the end of the scene a second time.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

// The end state follows the request's validity, not the choice: Quit4 still goes to
// kStateSceneChange although it queues no title, and only the row with an invalid request goes to
// kStateEnd.
INSTANTIATE_TEST_SUITE_P(Choices, FlowGameOverTest,
                         ::testing::Values(GameOverCase{"Zero", 0, true, true, kStateSceneChange},
                                           GameOverCase{"Quit4", 4, true, false, kStateSceneChange},
                                           GameOverCase{"Seven", 7, true, true, kStateSceneChange},
                                           GameOverCase{"DebugStart", 0, false, false, kStateEnd}),
                         [](const ::testing::TestParamInfo<GameOverCase>& i) { return std::string(i.param.name); });
}  // namespace
