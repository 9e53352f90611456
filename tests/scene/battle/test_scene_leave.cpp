// Leaving the battle: the outcome decides whether the town is queued; the
// end request is made once.
#include "host/CityState.h"
#include "scene/battle/BattlePendingModel.h"
#include "test_scene_fixture.h"

namespace {

struct LeaveCase {
    const char* name;
    bool playerWins;
    int requestOrigin;  // the request test passes for origin 1
    bool townQueued;
};

class SceneLeaveTest : public BattleSceneTest, public ::testing::WithParamInterface<LeaveCase> {};

// The fight is decided through the fighters' won and out bits, as the
// fighters' own actions set them.
void Decide(Fighter* player, Fighter* enemy, bool playerWins) {
    Fighter* winner = playerWins ? player : enemy;
    Fighter* loser = playerWins ? enemy : player;
    winner->flags |= kFighterWon | kFighterWonSeen;
    loser->flags |= kFighterOut | kFighterOutSeen;
}

TEST_P(SceneLeaveTest, OutcomeDecidesTheQueueAndEndsOnce) {
    const LeaveCase& c = GetParam();
    BattleSetupPtr->SetS32(BattleSetup::kRequestOrigin, c.requestOrigin);
    SceneRequest queued = {9, {1, 2, 3}};
    GetSceneManager()->AppendScene(&queued);
    Enter();
    ASSERT_NE(manager_, nullptr);
    Fighter* player = FighterAt(0);
    Fighter* enemy = FighterAt(1);
    ASSERT_TRUE(player->IsAlive());
    ASSERT_TRUE(enemy->IsAlive());

    Frame();
    Decide(player, enemy, c.playerWins);
    ASSERT_TRUE(RunUntil([] { return GetSceneManager()->EndRequests() > 0; }));
    EXPECT_EQ(manager_->result, c.playerWins ? 0 : 1);
    EXPECT_EQ(GetSceneManager()->Transition(), 3);

    const std::vector<SceneRequest>& pending = GetSceneManager()->Pending();
    ASSERT_EQ(pending.size(), 1u);
    if (c.townQueued) {
        EXPECT_EQ(pending[0].sceneId, 1);
        EXPECT_EQ(pending[0].arg[0], 0);
        EXPECT_EQ(pending[0].arg[1], 0);
        EXPECT_EQ(pending[0].arg[2], 0);
        EXPECT_NE(CityStatePtr->U8(CityState::kReturnPending), 0);
    } else {
        EXPECT_EQ(pending[0].sceneId, 9);
        EXPECT_EQ(CityStatePtr->U8(CityState::kReturnPending), 0);
    }

    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(GetSceneManager()->EndRequests(), 1);
    EXPECT_EQ(GetSceneManager()->Pending().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SceneLeaveTest,
                         ::testing::Values(LeaveCase{"LostTownFight", false, 1, true},
                                           LeaveCase{"WonTownFight", true, 1, false},
                                           LeaveCase{"LostFailedRequestTest", false, 0, false}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

// An ad hoc battle never queues the town, whatever its result.
TEST_F(SceneLeaveTest, AdhocLossOnlyEndsTheScene) {
    Enter();
    Frame();
    manager_->adhoc = 1;
    manager_->result = 1;
    manager_->flowState = 999;
    manager_->flags |= kBattleMayLeave | kBattleMayLeaveAdhoc;
    ASSERT_TRUE(RunUntil([] { return GetSceneManager()->EndRequests() > 0; }, 10));
    EXPECT_TRUE(GetSceneManager()->Pending().empty());
    EXPECT_EQ(HostTrace::Count("BattleRequest::Test"), 0u);
}

// A finished flow waits for the manager's leave flag and for the pending
// fighter model before the scene asks to end.
TEST_F(SceneLeaveTest, WaitsUntilLeavingIsAllowed) {
    Enter();
    Frame();
    manager_->flowState = 999;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(manager_->finished);
    EXPECT_EQ(GetSceneManager()->EndRequests(), 0);

    Figure figure;
    HostTrace::SetResult("Figure::IsDone", false);
    ASSERT_FALSE(manager_->modelLoad->Set(&figure));
    manager_->flags |= kBattleMayLeave;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(GetSceneManager()->EndRequests(), 0);

    HostTrace::SetResult("Figure::IsDone", true);
    ASSERT_TRUE(RunUntil([] { return GetSceneManager()->EndRequests() > 0; }, 5));
    EXPECT_EQ(GetSceneManager()->EndRequests(), 1);
}

}  // namespace
