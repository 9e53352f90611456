// A member whose allocation failed stays null: the flow skips what it would
// have done with it and still carries the battle to its end.
#include <string>
#include <tuple>

#include "hostcore/control/SceneManagerControl.h"
#include "scene/battle/screen/BattleCseContinue.h"
#include "test_flow_fixture.h"

namespace {
using namespace BattleFlow;

const MissingMember kStreetMembers[] = {
    MISSING_MEMBER(intro),          MISSING_MEMBER(announcer),
    MISSING_MEMBER(clock),          MISSING_MEMBER(conditionDisplay),
    MISSING_MEMBER(cameras),        MISSING_MEMBER(timeScale),
    MISSING_MEMBER(caption),        MISSING_MEMBER(sound),
    MISSING_MEMBER(background),     MISSING_MEMBER(effects),
    MISSING_MEMBER(statistics),     MISSING_MEMBER(resultScreen),
    MISSING_MEMBER(continueScreen), MISSING_MEMBER(stage),
};

class FlowMissingMemberTest : public FlowTest, public ::testing::WithParamInterface<std::tuple<MissingMember, bool>> {};

// A won fight runs to its end; a lost one through the continue screen to the
// game over (without the screen, straight to it).
TEST_P(FlowMissingMemberTest, BattleStillEnds) {
    const bool won = std::get<1>(GetParam());
    StreetFight();
    BattleSetupPtr->SetU8(BattleSetup::kContinue, 1);
    Enter();
    Hide(std::get<0>(GetParam()));
    ASSERT_TRUE(RunTo(kStateFight));
    Decide(won);
    if (!won) {
        ASSERT_TRUE(RunTo(kStateContinueChoice)) << m->flowState;
        if (m->continueScreen) FinishContinue(m->continueScreen, 0);
    }
    ASSERT_TRUE(won ? RunToTappingCircle(kStateEnd) : RunTo(kStateSceneChange)) << m->flowState;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P(Members, FlowMissingMemberTest,
                         ::testing::Combine(::testing::ValuesIn(kStreetMembers), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<MissingMember, bool>>& i) {
                             return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "Won" : "Lost");
                         });

// Without its judge nothing decides the fight.
TEST_F(FlowTest, FightWithoutItsJudgeGoesOn) {
    StreetFight();
    Enter();
    Hide(MISSING_MEMBER(judge));
    ASSERT_TRUE(RunTo(kStateFight));
    Decide(true);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(m->flowState, kStateFight);
}
}  // namespace
