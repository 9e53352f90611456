// Leaving the battle: the outcome decides whether the town is queued; the
// end request is made once.
#include "host/CityState.h"
#include "host/Figure.h"
#include "host/Motion.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattlePendingModel.h"
#include "test_scene_fixture.h"

namespace {

struct SceneLeaveCase {
    const char* name;
    bool playerWins;
    int requestOrigin;  // the request test passes for origin 1
    bool townQueued;
};

class SceneLeaveTest : public BattleSceneTest, public ::testing::WithParamInterface<SceneLeaveCase> {};

// The fight is decided through the fighters' won and out bits, as the
// fighters' own actions set them.
void Decide(Fighter* player, Fighter* enemy, bool playerWins) {
    Fighter* winner = playerWins ? player : enemy;
    Fighter* loser = playerWins ? enemy : player;
    winner->flags |= kFighterWon | kFighterWonSeen;
    loser->flags |= kFighterOut | kFighterOutSeen;
}

TEST_P(SceneLeaveTest, OutcomeDecidesTheQueueAndEndsOnce) {
    const SceneLeaveCase& c = GetParam();
    BattleSetupPtr->SetS32(BattleSetup::kRequestOrigin, c.requestOrigin);
    SceneRequest queued = {9, {1, 2, 3}};
    GetSceneManager()->AppendScene(&queued);
    EnterLoaded();
    Fighter* player = FighterAt(0);
    Fighter* enemy = FighterAt(1);
    ASSERT_TRUE(player->IsAlive());
    ASSERT_TRUE(enemy->IsAlive());

    Frame();
    Decide(player, enemy, c.playerWins);
    ASSERT_TRUE(RunUntilTappingCircle([] { return SceneManagerControl::EndRequests() > 0; }));
    EXPECT_EQ(manager_->result, c.playerWins ? 0 : 1);
    EXPECT_EQ(SceneManagerControl::Transition(), 3);

    const std::vector<SceneRequest>& pending = SceneManagerControl::Pending();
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
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_EQ(SceneManagerControl::Pending().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SceneLeaveTest,
                         ::testing::Values(SceneLeaveCase{"LostTownFight", false, 1, true},
                                           SceneLeaveCase{"WonTownFight", true, 1, false},
                                           SceneLeaveCase{"LostFailedRequestTest", false, 0, false}),
                         [](const ::testing::TestParamInfo<SceneLeaveCase>& info) { return info.param.name; });

// An ad hoc battle never queues the town, whatever its result.
TEST_F(SceneLeaveTest, AdhocLossOnlyEndsTheScene) {
    Enter();
    Frame();
    manager_->adhoc = 1;
    manager_->result = 1;
    manager_->flowState = 999;
    manager_->flags |= kBattleMayLeave | kBattleMayLeaveAdhoc;
    ASSERT_TRUE(RunUntil([] { return SceneManagerControl::EndRequests() > 0; }, 10));
    EXPECT_TRUE(SceneManagerControl::Pending().empty());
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
    EXPECT_EQ(SceneManagerControl::EndRequests(), 0);

    Figure figure;
    HostTrace::SetResult("Figure::IsDone", false);
    ASSERT_FALSE(manager_->modelLoad->Set(&figure));
    manager_->flags |= kBattleMayLeave;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(SceneManagerControl::EndRequests(), 0);

    HostTrace::SetResult("Figure::IsDone", true);
    ASSERT_TRUE(RunUntil([] { return SceneManagerControl::EndRequests() > 0; }, 5));
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

// Entering and leaving bracket the battle in a fixed order: loading is begun
// after the members are built, the requested battle is begun last; leaving
// ends the battle record and the sounds before the members go, the shadow
// caster and the ad hoc session after them, and the screen's stage set-up
// last.
struct BracketCase {
    const char* name;
    bool adhoc;
    int requestedBattle;  // 0: no request opened the scene
};

class SceneBracketTest : public BattleSceneTest, public ::testing::WithParamInterface<BracketCase> {
protected:
    void TearDown() override {
        BattleSceneTest::TearDown();
        AdhocControl::Reset();
    }

    // The calls of `ops` appear in this order; each is recorded.
    static void ExpectInOrder(const std::vector<std::string>& ops, long from) {
        long at = from;
        for (const std::string& op : ops) {
            long next = FirstCall(op, at);
            EXPECT_GT(next, at) << op;
            if (next > at) at = next;
        }
    }
};

TEST_P(SceneBracketTest, EnterAndLeaveInTheirOrder) {
    const BracketCase& c = GetParam();
    if (c.adhoc) {
        BattleSetupPtr->SetU8(BattleSetup::kAdhoc, 1);
        GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
        GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 2);
        AdhocControl::SetActive(true);
    }
    if (c.requestedBattle) {
        SceneRequest request = {2, {c.requestedBattle, 0, 0}};
        SceneManagerControl::OpenScene(&request);
    }
    Enter();
    ASSERT_NE(manager_, nullptr);

    std::vector<std::string> entered = {"SwitchBlock::Load", "ObjectManager::CreateShadowCaster", "CameraRig::SetMode",
                                        "SceneManager::BeginLoading"};
    if (c.adhoc) {
        entered.insert(entered.begin(), "AdhocSession::BeginBattle");
        entered.insert(entered.end(),
                       {"NetGameState::BeginBattleSync", "NetGameState::SetBattlePhase", "NetSession::SetMode"});
    }
    if (c.requestedBattle) entered.push_back("BattleSetup::BeginBattle");
    ExpectInOrder(entered, -1);
    EXPECT_EQ(HostTrace::Count("AdhocSession::BeginBattle"), c.adhoc ? 1u : 0u);
    EXPECT_EQ(HostTrace::Count("NetGameState::BeginBattleSync"), c.adhoc ? 1u : 0u);
    if (c.adhoc) {
        EXPECT_EQ(HostTrace::Last("NetGameState::SetBattlePhase")->args[0].AsInt(), 0);
        EXPECT_EQ(HostTrace::Last("NetSession::SetMode")->args[0].AsInt(), 2);
    }
    const TraceRecord* begun = HostTrace::Last("BattleSetup::BeginBattle");
    if (c.requestedBattle) {
        ASSERT_NE(begun, nullptr);
        EXPECT_EQ(begun->args[0].AsInt(), c.requestedBattle);
    } else {
        EXPECT_EQ(begun, nullptr);
    }

    Frame();
    const long mark = long(HostTrace::Calls().size()) - 1;
    Leave();
    ExpectInOrder({"BattleSetup::EndBattle", "StreamPlayer::Stop", "SoundSystem::UnloadBanks",
                   "SceneManager::EndLoading", "SwitchBlock::Unload", "CameraRig::~CameraRig", "ObjectManager::Release",
                   "AdhocSession::EndBattle", "StageSetup::Apply"},
                  mark);
    const TraceRecord* stop = HostTrace::Last("StreamPlayer::Stop");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->args[0].AsInt(), 60);
    EXPECT_EQ(BattleManager::Current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SceneBracketTest,
                         ::testing::Values(BracketCase{"StreetFight", false, 0},
                                           BracketCase{"RequestedBattle", false, 10101},
                                           BracketCase{"AdhocRequestedBattle", true, 20202}),
                         [](const ::testing::TestParamInfo<BracketCase>& info) { return info.param.name; });

}  // namespace
