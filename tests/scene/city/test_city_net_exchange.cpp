// The town's record exchange: the players' numbering moved from the
// sender's seat to the viewer's, and a network town that meets a peer
// through the exchange (its character made on its first record, replayed at
// its samples, marked gone when it leaves) while its own record reaches the
// peer.
#include <gtest/gtest.h>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/CityState.h"
#include "host/GameData.h"
#include "host/NetExchange.h"
#include "host/NetState.h"
#include "host/Trace.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/ai/CityNetworkExchange.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "tests/scene/city/city_test_env.h"
#include "tests/support/ParamName.h"

namespace {
using city::CityNetworkDataManager;
using city::CityNetworkExchange;
using city_test::CityFixture;

TEST(CityNetExchange, PlayersAreNumberedFromEachSeat) {
    struct Case {
        int member, viewer, number;
    };
    const Case cases[] = {{0, 0, 4}, {1, 0, 1}, {3, 0, 3}, {0, 2, 1}, {1, 2, 2}, {3, 2, 3}, {2, 2, 4}, {4, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CityNetworkExchange::PlayerNumberOf(c.member, c.viewer), c.number) << c.member << " " << c.viewer;
        if (c.number) EXPECT_EQ(CityNetworkExchange::MemberOf(c.number, c.viewer), c.member);
    }
    EXPECT_EQ(CityNetworkExchange::MemberOf(0, 1), -1);
    EXPECT_EQ(CityNetworkExchange::MemberOf(5, 1), -1);
}

TEST(CityNetExchange, ARecordsPlayerBitsAreMovedToTheViewersNumbering) {
    uint8_t r[CityNetworkDataManager::kRecordSize] = {};
    // Member 2 sends: itself is its player 4, members 0, 1, 3 its 1, 2, 3.
    r[CityNetworkDataManager::kPositionFlags + 0] = 0x08 | 0x01;  // itself and member 0
    r[CityNetworkDataManager::kPositionFlags + 1] = 0x04;         // member 3
    r[CityNetworkDataManager::kPositionFlags + 8] = 14;           // the forced state is no set
    for (int n = 0; n < 4; ++n) r[CityNetworkDataManager::kStatusBytes + n] = uint8_t(10 + n);
    CityNetworkExchange::RenumberPlayers(r, 2, 0);
    // Member 0 sees member 2 as player 2, itself as 4, member 3 as 3.
    EXPECT_EQ(r[CityNetworkDataManager::kPositionFlags + 0], 0x02 | 0x08);
    EXPECT_EQ(r[CityNetworkDataManager::kPositionFlags + 1], 0x04);
    EXPECT_EQ(r[CityNetworkDataManager::kPositionFlags + 8], 14);
    // Status by the sender's number: 1 (member 0) 10, 2 (member 1) 11, 3 (member 3) 12, 4 (itself) 13.
    const uint8_t status[4] = {11, 13, 12, 10};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(r[CityNetworkDataManager::kStatusBytes + n], status[n]) << n;
}

class CityNetExchangeTown : public CityFixture {};

TEST_F(CityNetExchangeTown, APeersRecordsBringItsCharacterAndOursReachIt) {
    using M = CityNetworkDataManager;
    NetExchangeControl::Open(2);  // this town is member 0
    NetState::SetActive(NetStatePtr, 1);
    city::CityState* town = Enter(1);
    ASSERT_FALSE(town->LoadFailed());
    Frame(town);
    EXPECT_EQ(town->companions->GetNetRecord(0), nullptr) << "no peer before its first record";

    // Member 1's record: standing at (20, 30) on the town's place, agreeing on position 0.
    M peer;
    const Vector3 at{20.0f, 0.0f, 30.0f};
    M::FillSamples(peer.record, &at, 90.0f);
    const int place = ::CityState::GetPlace(CityStatePtr);
    for (int i = 0; i < M::kSamples; ++i) WriteU16LE(peer.record + i * M::kSampleSize + 16, uint16_t(place));
    peer.record[M::kPositionFlags + 0] = 0x08 | 0x01;  // itself and member 0
    NetExchangeControl::Select(1);
    GetNetGameState()->StartExchange(CityNetworkExchange::kChannel, int(M::kRecordSize), 4, 0, 2, 0);
    for (int frame = 0; frame < 10; ++frame) {
        NetExchangeControl::Select(1);
        GetNetGameState()->SendRecord(peer.record, int(M::kRecordSize), 1, 0);
        NetExchangeControl::Select(0);
        NetExchangeControl::Deliver();
        Frame(town);
    }
    M* seen = town->companions->GetNetRecord(0);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->playerNumber, 1);
    EXPECT_EQ(seen->PositionFlag(0), 0x01 | 0x08) << "the peer is player 1 here, this town player 4";
    city::CharacterBase* c = town->companions->slots[0].character;
    EXPECT_EQ(c->roleFlags, 0x40u);
    EXPECT_NEAR(c->Position().x, 20.0f, 0.01f);
    EXPECT_NEAR(c->Position().z, 30.0f, 0.01f);

    // The town's own record reached the peer.
    NetExchangeControl::Select(1);
    const uint8_t* ours = NetExchange::Record(0);
    ASSERT_NE(ours, nullptr);
    Vector3 p;
    M::GetSamplePosition(ours, &p);
    EXPECT_NEAR(p.x, town->player->Position().x, 0.1f);

    // The peer leaves: it is gone and its last record does not bring it back.
    NetExchangeControl::Select(0);
    NetExchangeControl::Leave(1);
    Frame(town);
    Frame(town);
    EXPECT_TRUE(seen->IsGone());
    EXPECT_FALSE(c->stateFlags & city::CharacterBase::kActive);
}
}  // namespace

namespace {
struct AnswerCase {
    const char* name;
    int answer;
    uint32_t script;
};
class CityNetChallenge : public CityFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CityNetChallenge, TheAnswerStartsItsScriptAndTheFarewellEndsTheNetworkMode) {
    using Pc = city::PlayerCtrlPc;
    const AnswerCase& c = GetParam();
    for (uint32_t script : {uint32_t(Pc::kAcceptedScript), uint32_t(Pc::kRefusedScript), uint32_t(Pc::kFarewellScript)})
        files.cityScripts.push_back({script, city_test::Compiled("label 0x5A054AFA\nend\n")});
    NetState::SetActive(NetStatePtr, 1);
    city::CityState* town = Enter(1);
    Frame(town);
    Pc* ctrl = town->player->Controller();
    ctrl->state = 15;
    const float dt = 1.0f / 30.0f;
    ctrl->Update(dt);
    EXPECT_EQ(ctrl->GetState(), 15) << "no answer yet";
    AdhocControl::SetChallengeAnswer(c.answer);
    HostTrace::Reset();
    ctrl->Update(dt);
    ASSERT_EQ(ctrl->GetState(), 16);
    EXPECT_EQ(HostTrace::EventCount("CitySequenceManager::Start"), 1u);
    EXPECT_EQ(uint32_t(town->sequenceManager->currentScriptId), c.script);
    EXPECT_EQ(uint32_t(town->sequenceManager->currentLabel), uint32_t(Pc::kChallengeLabel));
    // 2.9 s on the network mode still runs; past 3 s it ends and the farewell starts.
    for (int i = 0; i < 87; ++i) ctrl->Update(dt);
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), -1);
    for (int i = 0; i < 5; ++i) ctrl->Update(dt);
    EXPECT_EQ(AdhocControl::EndNetworkModeCalled(), 1);
    EXPECT_EQ(ctrl->GetState(), 17);
    EXPECT_EQ(uint32_t(town->sequenceManager->currentScriptId), uint32_t(Pc::kFarewellScript));
}

const AnswerCase kAnswers[] = {
    {"accepted", 1, uint32_t(city::PlayerCtrlPc::kAcceptedScript)},
    {"refused", 2, uint32_t(city::PlayerCtrlPc::kRefusedScript)},
};
INSTANTIATE_TEST_SUITE_P(Answer, CityNetChallenge, ::testing::ValuesIn(kAnswers),
                         test_names::By<AnswerCase>([](const AnswerCase& c) { return c.name; }));

// A citizen another player talks to is not offered here; one this player
// takes is claimed on the link.
TEST(CityNetLink, AccessClaimsKeepACitizenToOnePlayer) {
    AdhocControl::Reset();
    NetCityLink* link = GetNetCityLink();
    EXPECT_TRUE(NetCityLink::CanAccess(link, 77));
    AdhocControl::SetPeerClaim(1, 77);
    EXPECT_FALSE(NetCityLink::CanAccess(link, 77));
    EXPECT_TRUE(NetCityLink::IsAccessTaken(link, 77));
    NetCityLink::ClaimAccess(link, 77);
    EXPECT_EQ(link->ownClaim, 0) << "taken by another";
    NetCityLink::ClaimAccess(link, 78);
    EXPECT_EQ(link->ownClaim, 78);
    EXPECT_FALSE(NetCityLink::IsBattlePending(link));
    NetCityLink::StartBattleWith(link, 855);
    EXPECT_TRUE(NetCityLink::IsBattlePending(link));
    AdhocControl::Reset();
}
}  // namespace
