#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/Adhoc.h"
#include "host/NetState.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/screen/BattleCseNetBase.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleScreenOverlay.h"
#include "test_flow_fixture.h"

namespace {
using namespace BattleFlow;

// --- the stand-in's sessions ---

TEST(AdhocSession, PassesMessagesBothWaysBetweenLinkedSessions) {
    AdhocSession a, b, stranger;
    AdhocControl::Link(&a, &b);
    AdhocSendMessage(&a, 513, 0, 0);
    AdhocSendMessage(&a, 516, 7, 0);
    EXPECT_EQ(AdhocSession_LastMessage(&b, 0), 516);
    EXPECT_EQ(AdhocControl::CountReceived(&b, 513), 1u);
    EXPECT_EQ(a.LastSentMessage(), 516);
    EXPECT_EQ(a.LastMessage(), 0);
    EXPECT_EQ(stranger.LastMessage(), 0);
    AdhocSendMessage(&b, 517, 0, 0);
    EXPECT_EQ(a.LastMessage(), 517);

    // Only the message last received can be taken, and only once; the last
    // code received stays.
    int value = 0;
    EXPECT_FALSE(b.TakeMessage(513, &value));
    EXPECT_TRUE(b.TakeMessage(516, &value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(b.TakeMessage(516, &value));
    EXPECT_EQ(b.LastMessage(), 516);
    AdhocSendMessage(&a, 516, 9, 0);
    AdhocSendMessage(&a, 517, 0, 0);  // replaces the untaken 516
    EXPECT_FALSE(b.TakeMessage(516, &value));

    AdhocControl::Unlink(&a, &b);
    AdhocSendMessage(&a, 518, 0, 1);
    EXPECT_EQ(b.LastMessage(), 517);
    EXPECT_EQ(AdhocControl::CountReceived(&b, 518), 0u);
}

TEST(AdhocSession, APeerThatGoesAwayIsForgotten) {
    AdhocSession a;
    {
        AdhocSession peer;
        AdhocControl::Link(&a, &peer);
    }
    AdhocSendMessage(&a, 513, 0, 0);  // must not reach the destroyed peer
    EXPECT_EQ(a.LastSentMessage(), 513);
    AdhocSendMessage(nullptr, 513, 0, 0);
    EXPECT_EQ(AdhocSession_LastMessage(nullptr, 0), 0);
}

TEST(AdhocSession, KeepsABoundedHistory) {
    AdhocSession a, b;
    AdhocControl::Link(&a, &b);
    for (int i = 0; i < 1000; ++i) AdhocSendMessage(&a, 513, i, 0);
    EXPECT_LE(AdhocControl::Received(&b).size(), 256u);
    EXPECT_EQ(AdhocControl::Received(&b).back().a, 999);
}

// --- the flow with a peer played by the test ---

class AdhocFlowTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        AdhocControl::SetActive(true);
        AdhocControl::LinkPeer(&peer);
        GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
        GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 2);
    }
    void TearDown() override {
        FlowTest::TearDown();
        AdhocControl::UnlinkAll(&peer);
    }

    // Two players face each other; best-of-five rounds take the next pair of
    // records each round.
    void AdhocBattle(int mode, int seed = 1234) {
        StreetFight();
        for (int round = 0; round < 5; ++round) {
            for (int j = 0; j < 2; ++j) {
                StartFighter r;
                r.Clear();
                r.fighterId = j == 0 ? 101 : 102;
                r.recordId = 600 + 2 * round + j;
                r.health = 300.0f;
                r.enemy = uint8_t(j);
                r.voice = -1;
                r.Write(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(2 * round + j), BattleSetup::kRecordSize));
            }
        }
        BattleSetupPtr->SetS32(BattleSetup::kAdhocEntry, 2);
        BattleSetupPtr->SetU8(BattleSetup::kAdhoc, 1);
        BattleSetupPtr->SetS32(BattleSetup::kAdhocMode, mode);
        BattleSetupPtr->SetS32(BattleSetup::kAdhocSeed, seed);
    }

    // Through the intro handshake to the fight.
    void StartFight() {
        ASSERT_TRUE(RunTo(kStateIntroLoad));
        AdhocSendMessage(&peer, kMsgIntroReady, 0, 0);
        ASSERT_TRUE(RunTo(kStateFight));
    }

    // Up to the intro's second frame, with the skip open.
    void RunToIntroStepOne() {
        ASSERT_TRUE(RunTo(kStateIntroLoad));
        AdhocSendMessage(&peer, kMsgIntroReady, 0, 0);
        ASSERT_TRUE(RunTo(kStateIntro));
        ASSERT_EQ(m->intro->step, BattleIntro::kStepPlayerSide);
    }

    // Decide the fight and answer the end-of-fight message.
    void EndFight(bool playerWins) {
        Decide(playerWins);
        ASSERT_TRUE(RunTo(kStateFightEnd));
        AdhocSendMessage(&peer, kMsgFightEnd, -1, 0);
        ASSERT_TRUE(RunTo(7, 5));
    }

    AdhocSession peer;
};

// A linked machine's fight that the game set up for it alone (its request's
// ad hoc byte clear: the town's own fight, which the partner did not join)
// is fought without the partner, won or lost: nothing of it goes to the
// partner, and its end waits for no word of the partner's, who is not in it.
class AloneFlowTest : public AdhocFlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AloneFlowTest, AFightSetUpForThisMachineAloneIsFoughtWithoutThePartner) {
    const bool won = GetParam();
    StreetFight();
    Enter();
    ASSERT_FALSE(m->adhoc);
    ASSERT_TRUE(RunTo(kStateFight, 600));
    Decide(won);
    ASSERT_TRUE(RunTo(kStateFightEnd, 5));
    EXPECT_TRUE(RunTo(7, 3)) << "the fight's end waited in state " << m->flowState;
    ASSERT_TRUE(RunToTappingCircle(kStateEnd));
    EXPECT_EQ(m->result, won ? 0 : 1);
    EXPECT_EQ(AdhocControl::Received(&peer).size(), 0u);
    EXPECT_EQ(HostTrace::Count("AdhocSession::StartExchange"), 0u);
    EXPECT_FALSE(GetAdhocSession()->IsExchangeActive());
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, AloneFlowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return std::string(i.param ? "Won" : "Lost"); });

TEST_F(AdhocFlowTest, IntroWaitsForThePeersReadyAndSeedsTheSharedRandom) {
    AdhocBattle(1, 4321);
    Enter();
    ASSERT_TRUE(m->adhoc);
    ASSERT_TRUE(RunTo(kStateIntroLoad));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(m->flowState, kStateIntroLoad);
    // Once loaded, "ready" goes out every frame.
    ASSERT_GT(AdhocControl::CountReceived(&peer, kMsgIntroReady), 0u);
    EXPECT_EQ(AdhocControl::Received(&peer).back().a, 0);
    EXPECT_EQ(AdhocControl::NetBattlePhase(), 0);  // set as the battle was entered

    AdhocSendMessage(&peer, kMsgIntroReady, 0, 0);
    Frame();
    EXPECT_EQ(m->flowState, kStateIntro);
    const AdhocMessage& answer = AdhocControl::Received(&peer).back();
    EXPECT_EQ(answer.code, kMsgIntroReady);
    EXPECT_EQ(answer.a, 1);
    EXPECT_EQ(answer.b, 1);
    EXPECT_EQ(g_battleRandom.seed, 4321);
    EXPECT_EQ(AdhocControl::NetBattlePhase(), 1);
    EXPECT_EQ(AdhocControl::NetSessionMode(), 1);
}

TEST_F(AdhocFlowTest, AConnectionNotYetReadyHoldsTheIntro) {
    AdhocBattle(1);
    AdhocControl::SetConnection(GetAdhocSession(), true);
    AdhocControl::SetConnectionReady(GetAdhocSession(), false);
    Enter();
    ASSERT_TRUE(RunTo(kStateIntroLoad));
    AdhocSendMessage(&peer, kMsgIntroReady, 0, 0);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(m->flowState, kStateIntroLoad);
    EXPECT_EQ(AdhocControl::Received(&peer).back().a, 1);  // answering meanwhile
    AdhocControl::SetConnectionReady(GetAdhocSession(), true);
    Frame();
    EXPECT_EQ(m->flowState, kStateIntro);
}

TEST_F(AdhocFlowTest, StartDisplayOpensTheExchange) {
    AdhocBattle(1);
    Enter();
    StartFight();
    EXPECT_TRUE(GetAdhocSession()->IsExchangeActive());
    EXPECT_EQ(HostTrace::Count("AdhocSession::StartExchange"), 1u);
    EXPECT_EQ(HostTrace::Count("AdhocSession::ResetInputQueue"), 1u);
}

// The end of the fight: the local result goes out only in sub-mode 2.
struct FightEndCase {
    const char* name;
    int subMode;
    int sent;
};

class AdhocFightEndTest : public AdhocFlowTest, public ::testing::WithParamInterface<FightEndCase> {};

TEST_P(AdhocFightEndTest, SendsTheEndAndWaitsForThePeers) {
    NetStatePtr->SetS32(NetState::kSubModeWord, GetParam().subMode);
    AdhocBattle(1);
    Enter();
    StartFight();
    Decide(true);
    ASSERT_TRUE(RunTo(kStateFightEnd));
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(m->flowState, kStateFightEnd);
    ASSERT_GT(AdhocControl::CountReceived(&peer, kMsgFightEnd), 0u);
    EXPECT_EQ(AdhocControl::Received(&peer).back().a, GetParam().sent);
    EXPECT_TRUE(GetAdhocSession()->IsExchangeActive());
    AdhocSendMessage(&peer, kMsgFightEnd, -1, 0);
    Frame();
    EXPECT_EQ(m->flowState, 7);
    EXPECT_FALSE(GetAdhocSession()->IsExchangeActive());
    EXPECT_EQ(m->result, 0);  // the peer's message after our own forces nothing
}

INSTANTIATE_TEST_SUITE_P(SubModes, AdhocFightEndTest,
                         ::testing::Values(FightEndCase{"Plain", 0, -1}, FightEndCase{"SubMode2", 2, 0}),
                         [](const ::testing::TestParamInfo<FightEndCase>& i) { return std::string(i.param.name); });

TEST_F(AdhocFlowTest, PeerEndingTheFightForcesADraw) {
    AdhocBattle(1);
    Enter();
    StartFight();
    Frame();
    ASSERT_EQ(m->flowState, kStateFight);
    AdhocSendMessage(&peer, kMsgFightEnd, -1, 0);
    Frame();
    EXPECT_EQ(m->flowState, kStateFightEnd);
    EXPECT_EQ(m->result, 2);
    EXPECT_NE(m->flags & kBattleDecided, 0u);
    EXPECT_NE(Console::Text().find("Set force result : DRAW\n"), std::string::npos);
    EXPECT_EQ(AdhocControl::Received(&peer).back().code, kMsgFightEnd);
    EXPECT_EQ(AdhocControl::Received(&peer).back().a, -1);
    EXPECT_EQ(m->cameras->resultPair.first, FighterAt(0));
    EXPECT_EQ(m->cameras->resultPair.second, FighterAt(1));
    EXPECT_EQ(m->judge->eventCount, 1);
    // No second round of waiting for the peer.
    Frame();
    EXPECT_EQ(m->flowState, 7);
    ASSERT_TRUE(RunTo(9));
    EXPECT_EQ(m->captionKind, 3);
}

TEST_F(AdhocFlowTest, SessionEndedSkipsTheResultDisplay) {
    AdhocBattle(1);
    Enter();
    StartFight();
    Decide(false);
    ASSERT_TRUE(RunTo(kStateFightEnd));
    AdhocControl::SetEnded(GetAdhocSession(), true);
    AdhocSendMessage(&peer, kMsgFightEnd, -1, 0);
    Frame();
    EXPECT_EQ(m->flowState, kStateLeaveBranch);
    uint32_t want = kBattleMayLeave | kBattleResultShown | kBattleResultDone;
    EXPECT_EQ(m->flags & want, want);
}

TEST_F(AdhocFlowTest, BestOfFivePlaysRoundsUntilTheMatchIsWon) {
    AdhocBattle(0);
    Enter();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        StartFight();
        EndFight(true);
        ASSERT_TRUE(RunTo(kStateBestOfFive));
        Frame();
        EXPECT_EQ(m->round, round);
        EXPECT_EQ(m->judge->rounds[round - 1].result, 0);
        // The peer's end message of an earlier round never forces a draw.
        EXPECT_EQ(m->judge->eventCount, 0);
        EXPECT_EQ(Console::Text().find("Set force result"), std::string::npos);
        if (round == 3) break;
        ASSERT_EQ(m->flowState, 101);
        // The series' progress shows first (until CIRCLE), then the peers
        // agree on the next round.
        for (int i = 0; i < 40; ++i) Frame();
        EXPECT_EQ(m->flowState, 101);
        EXPECT_TRUE(m->netTeamProgress->shown);
        Press(kPadCircle);
        for (int i = 0; i < 5 && AdhocControl::Received(&peer).back().code != kMsgNextRound; ++i) Frame();
        EXPECT_EQ(AdhocControl::Received(&peer).back().code, kMsgNextRound);
        AdhocSendMessage(&peer, kMsgNextRound, 0, 0);
        Frame();
        EXPECT_EQ(m->flowState, 1);
        EXPECT_EQ(m->retryCount, round);
    }
    EXPECT_EQ(m->flowState, 102);
    std::vector<int> trail = Trail(600);
    std::vector<int> expected = {102, 103, 104, 105, 106, 107};
    EXPECT_EQ(trail, expected);
    // The series' result page waits for CIRCLE.
    ASSERT_TRUE(RunToTappingCircle(kStateEnd, 200));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(m->judge->matchOutcome, 0);
    EXPECT_NE(m->flags & kBattleMayLeaveAdhoc, 0u);
    EXPECT_EQ(m->netResult->mode, 2);
    EXPECT_EQ(AdhocControl::CountReceived(&peer, kMsgMatchOver), 1u);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
}

// The other ad hoc modes announce the end of the match and show the team screen.
struct ModeCase {
    const char* name;
    int mode;
    int result;
    std::vector<int> trail;
    int resultMode;  // -1: not shown
};

class AdhocModeTest : public AdhocFlowTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AdhocModeTest, EndsTheMatch) {
    const ModeCase& c = GetParam();
    AdhocBattle(c.mode);
    Enter();
    StartFight();
    EndFight(c.result == 0);
    ASSERT_TRUE(RunTo(kStateLeaveBranch));
    m->result = c.result;
    Frame();
    std::vector<int> trail = Trail(200);
    EXPECT_EQ(trail, c.trail);
    // The result page waits for CIRCLE.
    if (c.resultMode >= 0) {
        ASSERT_TRUE(RunToTappingCircle(kStateEnd, 200));
    }
    EXPECT_EQ(AdhocControl::CountReceived(&peer, kMsgMatchOver), 1u);
    EXPECT_EQ(AdhocControl::Received(&peer).back().a, 0);
    EXPECT_EQ(AdhocControl::Received(&peer).back().b, 1);
    if (c.resultMode >= 0) {
        EXPECT_EQ(m->netResult->mode, c.resultMode);
        EXPECT_EQ(m->netResult->state, 4);
    } else {
        EXPECT_FALSE(m->netResult->shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AdhocModeTest,
                         ::testing::Values(ModeCase{"Mode1", 1, 0, {110, 111}, 1},
                                           ModeCase{"Mode2Won", 2, 0, {120, 121, 122, 123}, 0},
                                           ModeCase{"Mode2Draw", 2, 2, {120, 122, 123}, 0},
                                           ModeCase{"Mode3", 3, 1, {130, 131, kStateEnd}, -1}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

// Leaving a network battle: the ad hoc write-back reports the win and the
// health bonus exactly once, whichever way the battle is left.
struct LeaveCase {
    const char* name;
    int result;
    bool endByte;
    int teamIndex;
    int netKind;
    bool closed;
    int requested;  // scene argument of the network request, 0 none
    bool flowEndsScene;
    int writeBacks;
};

class NetworkLeaveTest : public AdhocFlowTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(NetworkLeaveTest, WritesBackOnce) {
    const LeaveCase& c = GetParam();
    AdhocBattle(1);
    NetStatePtr->SetU32(NetState::kModeWord, 0x200);
    NetStatePtr->SetS32(NetState::kTeamIndexWord, c.teamIndex);
    BattleSetupPtr->SetU8(BattleSetup::kNetworkEnd, c.endByte ? 1 : 0);
    AdhocControl::SetNetGameKind(c.netKind);
    Enter();
    StartFight();
    EndFight(c.result == 0);
    ASSERT_TRUE(RunTo(kStateLeaveBranch));
    m->result = c.result;
    GetAdhocSession()->SetOffline(c.closed ? 1 : 0);
    ASSERT_TRUE(RunToTappingCircle(kStateEnd, 1000)) << m->flowState;
    Frame();
    EXPECT_EQ(m->finished, 1);
    EXPECT_EQ(AdhocControl::NetGameReports(), c.writeBacks);
    EXPECT_EQ(AdhocControl::CloseCount(GetAdhocSession()), 1);
    SceneRequest r;
    if (c.requested) {
        ASSERT_TRUE(AdhocControl::LastNetRequest(&r));
        EXPECT_EQ(r.sceneId, 1);
        EXPECT_EQ(r.arg[0], c.requested);
    } else {
        EXPECT_FALSE(AdhocControl::LastNetRequest(&r));
    }
    if (c.flowEndsScene) {
        EXPECT_GE(SceneManagerControl::EndRequests(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Leaves, NetworkLeaveTest,
                         ::testing::Values(LeaveCase{"LostThroughWriteBackState", 1, true, 0, 0, false, 0, true, 1},
                                           LeaveCase{"WonThroughResults", 0, true, 0, 0, false, 0, true, 1},
                                           LeaveCase{"LostNoTeam", 1, true, -1, 0, false, 3, false, 1},
                                           LeaveCase{"WonNoTeam", 0, true, -1, 0, false, 2, false, 1},
                                           LeaveCase{"KindSixNoTeam", 1, true, -1, 6, false, 1, false, 1},
                                           LeaveCase{"LeaveWithoutEndByte", 1, false, 0, 0, false, 0, true, 1},
                                           LeaveCase{"DrawNoTeamWithoutEndByte", 2, false, -1, 0, false, 4, false, 0},
                                           LeaveCase{"ClosedAfterWriteBack", 1, true, 0, 0, true, 0, false, 1},
                                           LeaveCase{"ClosedWithoutEndByte", 1, false, 0, 0, true, 0, false, 0}),
                         [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

// A member whose allocation failed stays null; the match still ends.
struct AdhocMissingCase {
    MissingMember member;
    int mode;
    int roundsPlayed;  // 4: the next round ends the best of five
    bool peerForcesDraw;
    int end;  // 1: the next round begins
};

class AdhocMissingMemberTest : public AdhocFlowTest, public ::testing::WithParamInterface<AdhocMissingCase> {};

TEST_P(AdhocMissingMemberTest, MatchStillEnds) {
    const AdhocMissingCase& c = GetParam();
    AdhocBattle(c.mode);
    Enter();
    Hide(c.member);
    m->round = c.roundsPlayed;
    StartFight();
    if (c.peerForcesDraw) {
        Frame();
        AdhocSendMessage(&peer, kMsgFightEnd, -1, 0);
        ASSERT_TRUE(RunTo(7, 5));
    } else {
        EndFight(true);
    }
    for (int i = 0; i < 1000 && m->flowState != c.end; ++i) {
        if (m->flowState == 101) AdhocSendMessage(&peer, kMsgNextRound, 0, 0);
        PadControl::SetHeld(i % 2 == 0 ? uint32_t{kPadCircle} : 0u);
        Frame();
    }
    PadControl::SetHeld(0);
    EXPECT_EQ(m->flowState, c.end);
}

INSTANTIATE_TEST_SUITE_P(Members, AdhocMissingMemberTest,
                         ::testing::Values(AdhocMissingCase{MISSING_MEMBER(netResult), 0, 0, false, 1},
                                           AdhocMissingCase{MISSING_MEMBER(renderHolder), 0, 4, false, kStateEnd},
                                           AdhocMissingCase{MISSING_MEMBER(cameraRig), 0, 4, false, kStateEnd},
                                           AdhocMissingCase{MISSING_MEMBER(netTeamProgress), 0, 4, false, kStateEnd},
                                           AdhocMissingCase{MISSING_MEMBER(netTeamProgress), 1, 0, false, kStateEnd},
                                           AdhocMissingCase{MISSING_MEMBER(netTeamProgress), 2, 0, false, kStateEnd},
                                           AdhocMissingCase{MISSING_MEMBER(judge), 1, 0, true, kStateEnd},
                                           AdhocMissingCase{MISSING_MEMBER(cameras), 1, 0, true, kStateEnd},
                                           AdhocMissingCase{MISSING_MEMBER(fighters), 1, 0, true, kStateEnd}),
                         [](const ::testing::TestParamInfo<AdhocMissingCase>& i) {
                             return std::string(i.param.member.name) + "Mode" + std::to_string(i.param.mode);
                         });
// The skip is read from the exchanged records: the own press goes out as
// the skip message and in the own record, and ends the intro only in the
// frame that record comes back through the exchange, as on every peer.
TEST_F(AdhocFlowTest, ASkipEndsTheIntroInTheFrameItsRecordIsExchanged) {
    AdhocBattle(1);
    Enter();
    RunToIntroStepOne();
    Frame();  // nothing pressed, nothing received: the intro goes on
    ASSERT_TRUE(m->intro->running);
    Press(kPadCircle);
    EXPECT_TRUE(m->intro->running);
    EXPECT_EQ(AdhocControl::CountReceived(&peer, BattleIntro::kSkipMessage), 1u);
    Frame();
    EXPECT_FALSE(m->intro->running);
    EXPECT_TRUE(m->intro->skipped);
    EXPECT_EQ(m->padInput->clearFrames, 3);
    ASSERT_TRUE(RunTo(kStateFight, 20));
}

// A linked battle's intro shows the skip prompt in network mode or with the
// network game state's mode byte set, and not otherwise.
struct SkipPromptCase {
    const char* name;
    bool networkMode;  // the network state's mode word bit 0x100
    uint8_t modeByte;  // the network game state's mode byte
    bool shown;
};

class AdhocSkipPromptTest : public AdhocFlowTest, public ::testing::WithParamInterface<SkipPromptCase> {};

TEST_P(AdhocSkipPromptTest, TheIntroShowsThePromptInNetworkModeOrWithTheModeByte) {
    const SkipPromptCase& c = GetParam();
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, c.modeByte);
    AdhocBattle(1);
    Enter();
    ASSERT_TRUE(RunTo(kStateIntroLoad));
    NetStatePtr->SetU32(NetState::kModeWord, c.networkMode ? 0x100u : 0u);
    AdhocSendMessage(&peer, kMsgIntroReady, 0, 0);
    ASSERT_TRUE(RunTo(kStateIntro));
    ASSERT_EQ(m->intro->step, BattleIntro::kStepPlayerSide);
    EXPECT_EQ(m->lowHealthEffect->promptShown != 0, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Modes, AdhocSkipPromptTest,
                         ::testing::Values(SkipPromptCase{"Neither", false, 0, false},
                                           SkipPromptCase{"NetworkMode", true, 0, true},
                                           SkipPromptCase{"ModeByte", false, 1, true},
                                           SkipPromptCase{"Both", true, 1, true}),
                         [](const ::testing::TestParamInfo<SkipPromptCase>& i) { return std::string(i.param.name); });

// While records are exchanged a message alone, which reaches the machines
// at different frames, skips nothing; a battle on local input takes it.
class AdhocSkipMessageTest : public AdhocFlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AdhocSkipMessageTest, ThePeersMessageEndsTheIntroOnlyOnLocalInput) {
    const bool local = GetParam();
    GetNetGameState()->SetU8(NetGameState::kLocalInputByte, local ? 1 : 0);
    AdhocBattle(1);
    Enter();
    RunToIntroStepOne();
    AdhocSendMessage(&peer, BattleIntro::kSkipMessage, 0, 0);
    Frame();
    EXPECT_EQ(m->intro->running, local ? 0 : 1);
    EXPECT_EQ(m->intro->skipped, local ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Input, AdhocSkipMessageTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Local" : "Exchanged"; });

// --- the peers' words over the exchange ---

// A transport as the runners' link: the messages ride with the own record,
// and the peer answers each own record with its record of the same frame,
// carrying the words the test has it say. Both sides' words are taken in
// when their frame completes.
class CarryingTransport : public AdhocTransport {
public:
    explicit CarryingTransport(AdhocSession* game) : game_(game) {}
    uint32_t PeerMask() const override { return 1u << kPeer; }
    void SendMessage(const AdhocMessage& m) override { outgoing_.push_back(m); }
    void SendInput(const AdhocInput& in) override {
        if (in.relayed) return;
        for (const AdhocMessage& m : outgoing_)
            if (!carriedAt_.count(m.code)) carriedAt_[m.code] = in.frame;
        outgoing_.clear();
        AdhocInput answer{};
        answer.frame = in.frame;
        answer.peer = kPeer;
        for (const AdhocMessage& m : peerWords_)
            if (!peerAt_.count(m.code)) peerAt_[m.code] = in.frame;
        AdhocControl::DeliverInput(game_, answer, peerWords_);
        peerWords_.clear();
    }
    void Receive(AdhocSession*, int) override {}
    void Close() override {}

    void PeerSays(int code, int a = 0, int b = 0) { peerWords_.push_back(AdhocMessage{code, a, b}); }
    // The words of earlier waits count no more.
    void Forget() {
        carriedAt_.clear();
        peerAt_.clear();
    }
    // The exchange frame whose record first carried the game's (or the peer's) `code`; 0 none.
    uint32_t CarriedAt(int code) const { return carriedAt_.count(code) ? carriedAt_.at(code) : 0; }
    uint32_t PeerAt(int code) const { return peerAt_.count(code) ? peerAt_.at(code) : 0; }

private:
    static constexpr int kPeer = 1;
    AdhocSession* game_;
    std::vector<AdhocMessage> outgoing_;
    std::vector<AdhocMessage> peerWords_;
    std::map<int, uint32_t> carriedAt_, peerAt_;
};

struct WordCase {
    const char* name;
    int word;        // what both sides say before the wait ends
    bool peerFirst;  // the peer's word is in before the game's goes out
};

// The next round and the intro's start wait for both words. The machines
// leave the wait in the exchange frame in which the later of the two words
// completes, whichever side said it: the peer takes the game's word in that
// same frame. Leaving on the peer's word alone (it came first) would start
// the game's round, and lock its random, frames before the peer's.
class AdhocWordTest : public AdhocFlowTest, public ::testing::WithParamInterface<WordCase> {
protected:
    void SetUp() override {
        AdhocFlowTest::SetUp();
        AdhocControl::UnlinkAll(&peer);
        AdhocControl::SetTransport(GetAdhocSession(), &link);
        AdhocControl::SetConnection(GetAdhocSession(), true);
    }
    uint32_t FrameWord() { return GetAdhocSession()->GetConnection()->FrameWord(); }

    CarryingTransport link{GetAdhocSession()};
};

TEST_P(AdhocWordTest, BothMachinesLeaveTheWaitInTheSameExchangeFrame) {
    const WordCase& c = GetParam();
    AdhocBattle(0, 77);
    Enter();
    // Round 1 up to the round's result.
    ASSERT_TRUE(RunTo(kStateIntroLoad));
    link.PeerSays(kMsgIntroReady);
    ASSERT_TRUE(RunTo(kStateFight, 400));
    Decide(true);
    ASSERT_TRUE(RunTo(kStateFightEnd));
    link.PeerSays(kMsgFightEnd, -1, 0);
    ASSERT_TRUE(RunTo(101, 1200));
    const int wait = c.word == kMsgNextRound ? 101 : int(kStateIntroLoad);
    if (c.word == kMsgIntroReady) {
        // On to the next round; the game's models then load.
        link.PeerSays(kMsgNextRound);
        ASSERT_TRUE(RunToTappingCircle(kStateIntroLoad, 400));
    }
    link.Forget();
    if (c.peerFirst) {
        link.PeerSays(c.word);
        for (int i = 0; i < 5; ++i) Frame();
        ASSERT_EQ(m->flowState, wait);
    }
    for (int i = 0; i < 200 && m->flowState == wait; ++i) {
        PadControl::SetHeld(i % 2 == 0 ? uint32_t{kPadCircle} : 0u);
        Frame();
        if (!c.peerFirst && link.CarriedAt(c.word) && !link.PeerAt(c.word) && m->flowState == wait)
            link.PeerSays(c.word);
    }
    PadControl::SetHeld(0);
    ASSERT_NE(m->flowState, wait);
    const uint32_t both = std::max(link.CarriedAt(c.word), link.PeerAt(c.word));
    ASSERT_GT(link.CarriedAt(c.word), 0u);
    ASSERT_GT(link.PeerAt(c.word), 0u);
    EXPECT_EQ(FrameWord(), both) << "the game left the wait in exchange frame " << FrameWord()
                                 << ", its word reached the peer in " << link.CarriedAt(c.word)
                                 << " and the peer's word came in " << link.PeerAt(c.word);
    if (c.word == kMsgIntroReady) {
        EXPECT_EQ(g_battleRandom.seed, 77);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, AdhocWordTest,
                         ::testing::Values(WordCase{"NextRoundPeerFirst", kMsgNextRound, true},
                                           WordCase{"NextRoundGameFirst", kMsgNextRound, false},
                                           WordCase{"IntroReadyPeerFirst", kMsgIntroReady, true},
                                           WordCase{"IntroReadyGameFirst", kMsgIntroReady, false}),
                         [](const ::testing::TestParamInfo<WordCase>& i) { return std::string(i.param.name); });

}  // namespace
