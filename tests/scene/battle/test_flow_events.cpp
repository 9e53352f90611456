// What a reader of the trace learns about a battle: every change of the
// flow's state (once, not per frame), how the fight was decided and the
// caption shown.
#include <string>
#include <vector>

#include "hostcore/control/TraceControl.h"
#include "test_flow_fixture.h"

namespace {
using namespace BattleFlow;

// The test plays one street fight to each of these endings and compares the recorded trace with
// the row's expectations. The ending picks how the fight is decided: by a one-unit time limit set
// up before the battle is entered, or by flags put on the fighters once the fight state is
// reached.
enum class Ending { kTimeUp, kPlayerWins, kPlayerLoses };

struct EventCase {
    const char* name;
    Ending ending;
    const char* result;
    const char* how;
    int caption;
    const char* captionName;
    std::vector<int> states;  // from the fight on
};

// WithParamInterface only adds the parameter; FlowTest already brings the ::testing::Test base,
// which TestWithParam would bring in a second time.
class FlowEventTest : public FlowTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(FlowEventTest, TraceTellsTheStatesTheResultAndTheCaption) {
    const EventCase& c = GetParam();
    HostTrace::SetMemoryLimit(1u << 20);
    StreetFight();
    if (c.ending == Ending::kTimeUp) {
        // Written before Enter(), like the rest of the request. SetUp leaves the player at 100 of
        // 200 health, so without the refill to 200 the sides would not be level.
        BattleSetupPtr->SetS32(BattleSetup::kTime, 1);
        SetHealth(PlayerDataPtr, 200);  // both unhurt: the time limit finds them level
    }
    Enter();
    ASSERT_TRUE(RunTo(kStateFight));
    if (c.ending != Ending::kTimeUp) Decide(c.ending == Ending::kPlayerWins);
    // A win leaves through the result screen, which waits for CIRCLE.
    ASSERT_TRUE(c.ending == Ending::kPlayerWins ? RunTo(31) && RunToTappingCircle(kStateEnd) : RunTo(kStateEnd));
    // Frames past the end state give a repeated state, result or caption the chance to show up and
    // fail the exact checks below.
    for (int i = 0; i < 5; ++i) Frame();

    std::vector<int> states;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "BattleFlow::State") states.push_back(int(r.args[0].AsInt()));
    // All endings share these four states before the fight. The whole list must match in order, so
    // a state recorded on every frame would fail: a draw gives 4 + 8 = 12 records, a win 4 + 11 =
    // 15.
    std::vector<int> expected = {1, kStateIntroLoad, kStateIntro, 4};
    expected.insert(expected.end(), c.states.begin(), c.states.end());
    EXPECT_EQ(states, expected);

    // Stops the test unless there is exactly one record, so the pointer from Last() is not used
    // without one.
    ASSERT_EQ(HostTrace::EventCount("BattleFlow::Result"), 1u);
    const TraceRecord* result = HostTrace::Last("BattleFlow::Result");
    EXPECT_EQ(result->args[0].Text(), c.result);
    EXPECT_EQ(result->args[1].Text(), c.how);
    ASSERT_EQ(HostTrace::EventCount("BattleFlow::Caption"), 1u);
    const TraceRecord* caption = HostTrace::Last("BattleFlow::Caption");
    EXPECT_EQ(caption->args[0].AsInt(), c.caption);
    EXPECT_EQ(caption->args[1].Text(), c.captionName);
}

// Only the win passes through kStateFinish, kStateRewards and 31. The loss goes from
// kStateLeaveBranch straight to the end, as this test does not set BattleSetup::kContinue.
INSTANTIATE_TEST_SUITE_P(
    Endings, FlowEventTest,
    ::testing::Values(EventCase{"TimeUpDraw",
                                Ending::kTimeUp,
                                "draw",
                                "time up",
                                3,
                                "draw",
                                {kStateFight, kStateFightEnd, 7, kStateResult, 9, 10, kStateLeaveBranch, kStateEnd}},
                      EventCase{"KnockoutWin",
                                Ending::kPlayerWins,
                                "won",
                                "knockout",
                                1,
                                "won",
                                {kStateFight, kStateFightEnd, 7, kStateResult, 9, 10, kStateLeaveBranch, kStateFinish,
                                 kStateRewards, 31, kStateEnd}},
                      EventCase{"KnockoutLoss",
                                Ending::kPlayerLoses,
                                "lost",
                                "knockout",
                                2,
                                "lost",
                                {kStateFight, kStateFightEnd, 7, kStateResult, 9, 10, kStateLeaveBranch, kStateEnd}}),
    [](const ::testing::TestParamInfo<EventCase>& i) { return std::string(i.param.name); });

}  // namespace
