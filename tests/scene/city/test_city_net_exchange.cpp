// The town's record exchange: the players' numbering moved from the
// sender's seat to the viewer's, and a network town that meets a peer
// through the exchange (its character made on its first record, replayed at
// its samples, marked gone when it leaves) while its own record reaches the
// peer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/Console.h"
#include "host/CityState.h"
#include "host/DrawList.h"
#include "host/GameData.h"
#include "host/NetExchange.h"
#include "host/NameHash.h"
#include "host/NetMission.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/Trace.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "hostcore/control/NetMissionControl.h"
#include "hostcore/control/PadControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/CharacterMoveScript.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/ai/CityNetworkExchange.h"
#include "scene/city/ai/EnemyAi.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/ai/PlayerCtrlNetwork.h"
#include "scene/city/character/CDossierNet.h"
#include "scene/city/character/CitizenCharacters.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_event.h"
#include "scene/city/ui/CSlideMoveIcon.h"
#include "scene/city/world/BgMapManager.h"
#include "scene/city/world/CameraAreaTable.h"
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
        if (c.number) {
            EXPECT_EQ(CityNetworkExchange::MemberOf(c.number, c.viewer), c.member);
        }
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
    AdhocControl::Reset();
}

// The fight a roaming enemy hands the session is the one its request names;
// the link keeps the enemy character with it. No character, or a request
// naming no enemy, arranges nothing.
struct StreetDummy : DrawObject {
    void Draw() override {}
};
TEST(CityNetLink, TheEngagingEnemyArrangesTheFightItsRequestNames) {
    struct Case {
        bool character;
        int requestEnemy;
        bool pending;
    };
    const Case cases[] = {{true, 855, true}, {false, 855, false}, {true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << ", request enemy " << c.requestEnemy);
        AdhocControl::Reset();
        HostTrace::Reset();
        StreetDummy enemy;
        NetCityLink* link = GetNetCityLink();
        BattleSetupPtr->SetU16(BattleSetup::kEnemyIdA, uint16_t(c.requestEnemy));
        NetCityLink::StartBattleWith(link, c.character ? &enemy : nullptr);
        EXPECT_EQ(NetCityLink::IsBattlePending(link), c.pending);
        EXPECT_EQ(link->battleEnemy, c.pending ? c.requestEnemy : 0);
        EXPECT_EQ(link->battleCharacter, c.pending ? &enemy : nullptr);
        const TraceRecord* call = HostTrace::Last("NetCityLink::StartBattleWith");
        ASSERT_NE(call, nullptr);
        ASSERT_EQ(call->args.size(), 2u);
        EXPECT_EQ(call->args[0].kind, TraceValue::kObject);
        EXPECT_EQ(call->args[0].i != 0, c.character);
        EXPECT_EQ(call->args[1].AsInt(), c.character ? c.requestEnemy : 0);
    }
    AdhocControl::Reset();
}

// A script is joined once for its citizen: the link refuses the same join
// until the trigger is released, and a locked trigger is joined by nobody.
TEST(CityNetLink, AScriptIsJoinedOncePerTrigger) {
    AdhocControl::Reset();
    NetCityLink* link = GetNetCityLink();
    EXPECT_TRUE(NetCityLink::IsCitizenShared(link, 502));
    EXPECT_FALSE(NetCityLink::IsCitizenShared(link, 0));
    ASSERT_TRUE(NetCityLink::JoinTrigger(link, 502, 0, 1));
    NetCityLink::SetCitizen(link, 502);
    EXPECT_FALSE(NetCityLink::JoinTrigger(link, 502, 0, 1)) << "already joined";
    EXPECT_TRUE(NetCityLink::JoinTrigger(link, 501, 0, 1)) << "another citizen's script";
    NetCityLink::ReleaseTrigger(link);
    EXPECT_TRUE(NetCityLink::JoinTrigger(link, 502, 0, 1));
    link->triggerLocked = 1;
    EXPECT_FALSE(NetCityLink::JoinTrigger(link, 501, 0, 1));
    AdhocControl::Reset();
}
}  // namespace

namespace {
// A peer's encounter enemy stands where the peer's record puts it, or 20 in
// front of the peer when only its session shows one; an id the enemy table
// lacks (outside input) makes nothing, and it goes once neither names one.
TEST_F(CityNetExchangeTown, APeersEncounterEnemyFollowsItsRecord) {
    using M = CityNetworkDataManager;
    NetState::SetActive(NetStatePtr, 1);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 1);  // a guest: the host's town shows no peers' enemies
    city::CityState* town = Enter(1);
    Frame(town);
    city::CompanionManager* companions = town->companions;
    companions->AddNetworkPeer(0, 1000, 5);
    M* r = companions->GetNetRecord(0);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(EnemyTable::Find(855), nullptr);
    city::EncounterSpawnRecord spawn;
    spawn.Set(1, 4000, 855, 1, 160);
    std::memcpy(r->record + M::kEncounterRecord, spawn.bytes, sizeof spawn.bytes);
    const Vector3 at{5.0f, 0.0f, 7.0f};
    M::SetSample(r->record + M::kEncounterSample, &at);
    companions->Update(1.0f / 30.0f);
    EXPECT_EQ(companions->slots[0].peerEnemy, nullptr) << "the network is not active yet";
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
    companions->Update(1.0f / 30.0f);
    city::CharacterBase* enemy = companions->slots[0].peerEnemy;
    ASSERT_NE(enemy, nullptr);
    EXPECT_NEAR(enemy->Position().x, 5.0f, 0.01f);
    EXPECT_NEAR(enemy->Position().z, 7.0f, 0.01f);
    // Listed with the town's people, it is updated and drawn with them.
    auto& listed = town->citizens->lists[city::CitizenManager::kNetworkEnemies];
    EXPECT_TRUE(listed.Contains(enemy));
    enemy->stateFlags &= uint8_t(~city::CharacterBase::kVisible);
    town->citizens->Update(1.0f / 30.0f);
    EXPECT_TRUE(enemy->stateFlags & city::CharacterBase::kVisible);

    // A standing enemy stays while the record names any enemy, and goes
    // only when it names none and the session shows none.
    WriteU16LE(r->record + M::kEncounterEnemyId, 999);
    companions->Update(1.0f / 30.0f);
    EXPECT_EQ(companions->slots[0].peerEnemy, enemy);
    uint8_t* session = r->SessionRecord();
    ASSERT_NE(session, nullptr);
    WriteU16LE(r->record + M::kEncounterEnemyId, 0);
    WriteU16LE(session + NetSession::kRecordShowFlags, 2);
    companions->Update(1.0f / 30.0f);
    EXPECT_EQ(companions->slots[0].peerEnemy, enemy) << "the session still shows it";
    WriteU16LE(session + NetSession::kRecordShowFlags, 0);
    companions->Update(1.0f / 30.0f);
    EXPECT_EQ(companions->slots[0].peerEnemy, nullptr);
    EXPECT_EQ(listed.First(), nullptr) << "a dropped enemy leaves the list";
    WriteU16LE(r->record + M::kEncounterEnemyId, 999);
    Console::Clear();
    companions->Update(1.0f / 30.0f);
    companions->Update(1.0f / 30.0f);
    EXPECT_EQ(companions->slots[0].peerEnemy, nullptr);
    const std::string text = Console::Text();
    const size_t first = text.find("not in the enemy table");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("not in the enemy table", first + 1), std::string::npos) << "told once";
    // The session shows an enemy before the record names one: 851 stands 20
    // in front of the peer's session position, facing the peer.
    WriteU16LE(r->record + M::kEncounterEnemyId, 0);
    WriteS16LE(session + NetSession::kRecordPosition, 100);      // x 10
    WriteS16LE(session + NetSession::kRecordPosition + 4, -50);  // z -5
    WriteS16LE(session + NetSession::kRecordAngle, 900);         // 90 degrees: +x
    WriteU16LE(session + NetSession::kRecordShowFlags, 2);
    companions->Update(1.0f / 30.0f);
    ASSERT_NE(companions->slots[0].peerEnemy, nullptr);
    EXPECT_EQ(ReadU16LE(r->record + M::kEncounterEnemyId), 851);
    EXPECT_NEAR(companions->slots[0].peerEnemy->Position().x, 30.0f, 0.2f);
    EXPECT_NEAR(companions->slots[0].peerEnemy->Position().z, -5.0f, 0.2f);
    EXPECT_NEAR(companions->slots[0].peerEnemy->Yaw(), 270.0f, 0.2f);
    EXPECT_EQ(companions->slots[0].peerEnemy->roleFlags, 16u);
    WriteU16LE(session + NetSession::kRecordShowFlags, 0);
    WriteU16LE(r->record + M::kEncounterEnemyId, 0);
    companions->Update(1.0f / 30.0f);
    EXPECT_EQ(companions->slots[0].peerEnemy, nullptr);
    // One still standing when the town is left is released once.
    WriteU16LE(r->record + M::kEncounterEnemyId, 855);
    companions->Update(1.0f / 30.0f);
    EXPECT_TRUE(listed.Contains(companions->slots[0].peerEnemy));
}
}  // namespace

namespace {
// The player's look at the peers: a greeting peer within 50 flips the
// greeting toggle once per 5 s; a challenger within 15 brings prompt 5, and
// circle on it answers the challenge.
class CityNetPeers : public CityFixture {
protected:
    city::CityState* EnterWithPeer() {
        NetState::SetActive(NetStatePtr, 1);
        GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
        town = Enter(1);
        Frame(town);
        town->companions->AddNetworkPeer(0, 1000, 5);
        peer = town->companions->slots[0].character;
        peerCtrl = static_cast<city::PlayerCtrlBase*>(peer->ai);
        ctrl = town->player->Controller();
        return town;
    }
    // A standing citizen in the active points made from `rec` (kept by the
    // caller: the citizen reads its record from there).
    city::CitizenTypeC* AddCitizen(city_test::Record& rec) {
        auto* citizen = SceneNew<city::CitizenTypeC>();
        citizen->Initialize(rec.bytes.data());
        EXPECT_TRUE(town->citizens->lists[city::CitizenManager::kActivePoints].Add(citizen));
        return citizen;
    }
    void DropCitizen(city::CitizenTypeC* citizen) {
        town->citizens->lists[city::CitizenManager::kActivePoints].Remove(citizen);
        citizen->Finalize();
        SceneDelete(citizen);
    }
    void PeerAt(float distance, int state) {
        peer->Position() = town->player->Position();
        peer->Position().x += distance;
        peerCtrl->state = state;
    }
    city::CityState* town = nullptr;
    city::CharacterBase* peer = nullptr;
    city::PlayerCtrlBase* peerCtrl = nullptr;
    city::PlayerCtrlPc* ctrl = nullptr;
};

TEST_F(CityNetPeers, AGreetingPeerFlipsTheToggleOncePerCooldown) {
    EnterWithPeer();
    ASSERT_TRUE(ctrl->CanBeEngaged(false));
    PeerAt(45.0f, 14);
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->greetingToggle, 0) << "a peer the session does not have";
    AdhocControl::SetPeerState(0, 1);
    PeerAt(60.0f, 14);
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->greetingToggle, 0) << "beyond 50";
    PeerAt(45.0f, 14);
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->greetingToggle, 1);
    EXPECT_FLOAT_EQ(ctrl->greetingCooldown, city::PlayerCtrlPc::kGreetingCooldown);
    for (int i = 0; i < 30; ++i) ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->greetingToggle, 1) << "within the cooldown";
}

// While a move script walks the player, the peers are not looked at.
TEST_F(CityNetPeers, APlayerOnAMoveScriptLooksAtNoPeer) {
    EnterWithPeer();
    AdhocControl::SetPeerState(0, 1);
    PeerAt(45.0f, 14);
    // A route that waits 10 s (op 7, 600 ticks), then ends.
    std::vector<uint8_t> route(8 + 24, 0);
    std::memcpy(route.data(), "CCMV", 4);
    WriteU32LE(&route[4], 2);
    WriteU16LE(&route[8], 7);
    WriteU32LE(&route[12], 0xA198C219u);
    WriteF32LE(&route[16], 600.0f);
    WriteU16LE(&route[20], 25);
    auto* script = SceneNew<city::CharacterMoveScript>();
    script->Attach(route.data(), uint32_t(route.size()), town->player);
    ctrl->SetMoveScript(script);
    ASSERT_FALSE(ctrl->IsIdle());
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->greetingToggle, 0);
    ctrl->SetMoveScript(nullptr);
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->greetingToggle, 1);
}

TEST_F(CityNetPeers, AChallengerInReachIsAnsweredWithCircleOnItsPrompt) {
    using M = CityNetworkDataManager;
    EnterWithPeer();
    town->companions->GetNetRecord(0)->record[M::kTriggerFlags] = 2;
    PeerAt(12.0f, 12);
    AdhocControl::SetPeerState(0, 1);
    EXPECT_FALSE(ctrl->CheckChallengeAndGreeting()) << "the session's peer is not in state 3";
    AdhocControl::SetPeerState(0, 3);
    PeerAt(16.0f, 12);
    EXPECT_FALSE(ctrl->CheckChallengeAndGreeting()) << "beyond 15";
    PeerAt(12.0f, 12);
    AdhocControl::PeerLeft(0);
    EXPECT_FALSE(ctrl->CheckChallengeAndGreeting()) << "the session's peer has left it";
    NetStatePtr->SetU32(NetState::kPeerGoneWord, 0);
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(town->actionWindowA->CurrentIndex(), city::PlayerCtrlPc::kChallengePrompt);
    EXPECT_EQ(ctrl->GetState(), 0);
    HostTrace::Reset();
    PadControl::SetHeld(kPadCircle);
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->GetState(), 13);
    EXPECT_EQ(HostTrace::Count("NetSession::SendRequest"), 1u);
    PadControl::SetHeld(0);
}
}  // namespace

namespace {
using M = CityNetworkDataManager;

// State 11: the players agree on position 0 and the challenge opens once
// with them; nobody answering ends the wait after 4 s.
TEST_F(CityNetPeers, TheWaitOpensTheChallengeWithThePlayersThatAgreed) {
    EnterWithPeer();
    M* peerRecord = town->companions->GetNetRecord(0);
    peerRecord->record[M::kPositionFlags + 0] = 0x09;  // the peer (bit 0) and this player (bit 3)
    ctrl->ChangeState(11);
    HostTrace::Reset();
    for (int i = 0; i < 55; ++i) ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->GetState(), 11) << "the first 2 s are waited";
    for (int i = 0; i < 10 && ctrl->GetState() == 11; ++i) ctrl->Update(1.0f / 30.0f);
    ASSERT_EQ(ctrl->GetState(), 12);
    EXPECT_EQ(ctrl->NetRecord()->PositionFlag(0), 0x09);
    EXPECT_EQ(HostTrace::Count("NetSession::SendRequest"), 1u);
    EXPECT_FALSE(ctrl->flags & city::PlayerCtrlBase::kChallengeDue);
    // A later entry into 12 without the agreement sends nothing.
    ctrl->ChangeState(13);
    ctrl->ChangeState(12);
    EXPECT_EQ(HostTrace::Count("NetSession::SendRequest"), 1u);

    ctrl->ChangeState(0);
    peerRecord->record[M::kPositionFlags + 0] = 0;
    ctrl->ChangeState(11);
    for (int i = 0; i < 115; ++i) ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->GetState(), 11);
    for (int i = 0; i < 10 && ctrl->GetState() == 11; ++i) ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->GetState(), 0) << "nobody answered within 4 s";
}

// State 12 once the enemy-information page has finished: the network
// battle request from this player's encounter block, the page's hand-over
// and state 13.
TEST_F(CityNetPeers, TheFinishedPageHandsTheEncounterToANetworkBattleRequest) {
    EnterWithPeer();
    city::EncounterSpawnRecord spawn;
    spawn.Set(1, 4000, 855, 1, 160);
    std::memcpy(ctrl->NetRecord()->record + M::kEncounterRecord, spawn.bytes, sizeof spawn.bytes);
    ctrl->state = 12;
    auto* page = static_cast<CDossierNet*>(town->dossier);
    ASSERT_NE(page, nullptr);
    page->pageState = 3;  // open, not finished
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->GetState(), 12);
    EXPECT_FALSE(BattleRequest::IsPending(BattleSetupPtr));
    page->pageState = 7;
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->GetState(), 13);
    EXPECT_TRUE(BattleRequest::IsPending(BattleSetupPtr));
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kBattleId), 4000);
    EXPECT_EQ(BattleSetupPtr->U16(BattleSetup::kEnemyIdA), 855);
    EXPECT_EQ(ctrl->NetRecord()->localFlags & 2u, 2u);
}

// Without an encounter the request is the set-up's own battle, for this
// console's network id, offline.
TEST_F(CityNetPeers, AFinishedPageWithoutAnEncounterRequestsTheSetUpsBattle) {
    EnterWithPeer();
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 1);
    BattleSetupPtr->SetS32(BattleSetup::kBattleId, 4001);
    ctrl->state = 12;
    auto* page = static_cast<CDossierNet*>(town->dossier);
    ASSERT_NE(page, nullptr);
    page->pageState = 7;
    ctrl->Update(1.0f / 30.0f);
    EXPECT_EQ(ctrl->GetState(), 13);
    EXPECT_TRUE(BattleRequest::IsPending(BattleSetupPtr));
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kBattleId), 4001);
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kNetworkId), 1);
    EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kOffline), 1);
    EXPECT_EQ(ctrl->NetRecord()->localFlags & 2u, 0u) << "no encounter";
}
}  // namespace

namespace {
// The follower greets a network player in reach (its bit in position 0,
// state 10) and takes the session's challenge answer into the farewell.
TEST_F(CityNetPeers, TheFollowerGreetsAPlayerInReachAndTakesTheAnswer) {
    EnterWithPeer();
    town->companions->Create(1, 77, 0, 2, false);  // a follower of the local player
    city::CharacterBase* follower = town->companions->slots[1].character;
    auto* npc = static_cast<city::PlayerCtrlNetworkNpc*>(follower->ai);
    follower->Position() = town->player->Position();
    follower->Position().z += 20.0f;  // near its owner: it stands
    npc->greetWithoutWaiting = 1;
    PeerAt(16.0f, 0);
    peer->Position().z += 20.0f;  // 16 from the follower
    peer->stateFlags |= city::CharacterBase::kActive;
    npc->Update(1.0f / 30.0f);
    EXPECT_EQ(npc->GetState(), 0) << "beyond 15";
    peer->Position().x -= 4.0f;  // 12 from the follower
    npc->Update(1.0f / 30.0f);
    EXPECT_EQ(npc->GetState(), 10);
    EXPECT_EQ(npc->NetRecord()->PositionFlag(0), 0x01) << "the peer in slot 0";

    AdhocControl::SetChallengeAnswer(1);
    npc->Update(1.0f / 30.0f);
    EXPECT_EQ(npc->GetState(), 16);
}
}  // namespace

namespace {
// A script running in a network town publishes its trigger once, as current
// and last trigger with its seconds; a trigger the link holds locked is not
// published, and only scripts the town knows are taken.
// A script started for an event publishes the label it was asked for, not
// the one the event's lookup chose: that is what its citizen's record names.
TEST_F(CityNetPeers, AnEventsTriggerNamesTheLabelItWasAskedFor) {
    using M = CityNetworkDataManager;
    files.AddCityScript("vendor", "label ask\n0x806C54F8 0 0 0 talk 0 0 0 0\nend\nlabel talk\nwait 20\nend\n");
    EnterWithPeer();
    const int id = int(HashName("vendor"));
    ASSERT_EQ(town->sequenceManager->StartScript(id, int(HashName("ask"))), 1);
    EXPECT_EQ(uint32_t(town->sequenceManager->currentLabel), HashName("talk")) << "the lookup chose talk";
    for (int i = 0; i < 3; ++i) Frame(town);
    M* rec = ctrl->NetRecord();
    EXPECT_EQ(ReadS32LE(rec->record + M::kTrigger), id);
    EXPECT_EQ(ReadU32LE(rec->record + M::kTrigger + 4), HashName("ask"));
}

TEST_F(CityNetPeers, ARunningScriptsTriggerIsPublishedUnlessTheLinkHoldsOne) {
    using M = CityNetworkDataManager;
    files.AddCityScript("long", "label go\nwait 20\nend\n");
    EnterWithPeer();
    const int id = int(HashName("long"));
    const int label = int(HashName("go"));
    EXPECT_TRUE(town->sequenceManager->AcceptsTrigger(id, label));
    EXPECT_FALSE(town->sequenceManager->AcceptsTrigger(int(HashName("nowhere")), label));
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        GetNetCityLink()->triggerLocked = locked ? 1 : 0;
        ASSERT_EQ(town->sequenceManager->StartScriptById(id, label), 1);
        for (int i = 0; i < 3; ++i) Frame(town);
        M* rec = ctrl->NetRecord();
        EXPECT_EQ(ReadS32LE(rec->record + M::kTrigger), locked ? 0 : id);
        EXPECT_EQ(ReadS32LE(rec->record + M::kLastTrigger + 4), locked ? 0 : label);
        EXPECT_EQ(rec->triggerCount, locked ? 0 : 1);
        EXPECT_GT(ReadF32LE(rec->record + M::kTriggerSeconds), 0.05f);
        for (int i = 0; i < 30 && !town->sequenceManager->IsIdle(); ++i) Frame(town);
        Frame(town);
        EXPECT_EQ(ReadS32LE(rec->record + M::kTrigger), 0) << "withdrawn once the script ended";
    }
}
}  // namespace

namespace {
// Another player's published trigger whose citizen stands here is joined:
// its script starts, the trigger is taken over and claimed, position 1
// holds the peer's bit, the citizen's two ids become the fight's enemies and
// the session tells that player. A trigger naming a script this town does
// not know starts nothing and is reported.
TEST_F(CityNetPeers, APeersTriggerIsJoinedOnlyForAScriptTheTownKnows) {
    using M = CityNetworkDataManager;
    files.AddCityScript("long", "label go\nwait 20\nend\n");
    EnterWithPeer();
    peer->stateFlags |= city::CharacterBase::kActive;
    city_test::Record rec(68);
    rec.S16(0, 1).S16(2, 7).U32(4, 501).S16(16, 50);
    city::CitizenTypeC* citizen = AddCitizen(rec);
    M* r = town->companions->GetNetRecord(0);
    for (const char* script : {"nowhere", "long"}) {
        SCOPED_TRACE(script);
        const bool known = std::string(script) == "long";
        WriteU32LE(rec.bytes.data() + 36, HashName(script));
        WriteU32LE(rec.bytes.data() + 40, HashName("go"));
        WriteU32LE(r->record + M::kTrigger, HashName(script));
        WriteU32LE(r->record + M::kTrigger + 4, HashName("go"));
        Console::Clear();
        ctrl->Update(1.0f / 30.0f);
        EXPECT_EQ(!town->sequenceManager->IsIdle(), known);
        EXPECT_EQ(HostTrace::EventCount("PlayerCtrlPc::JoinTrigger"), known ? 1u : 0u);
        EXPECT_EQ(Console::Text().find("not a script of this town") != std::string::npos, !known);
        EXPECT_EQ(ctrl->NetRecord()->record[M::kTriggerFlags] & 1u, known ? 1u : 0u);
        EXPECT_EQ(ReadU32LE(ctrl->NetRecord()->record + M::kTrigger), known ? HashName("long") : 0u);
        EXPECT_EQ(ctrl->NetRecord()->PositionFlag(1) & 0x01, known ? 0x01 : 0x00) << "the peer's bit";
    }
    EXPECT_EQ(GetNetCityLink()->citizen, 501);
    EXPECT_EQ(NetSession::QueryOwner(GetNetSession(), true), ctrl->NetRecord()->playerNumber);
    EXPECT_EQ(BattleSetupPtr->U16(BattleSetup::kEnemyIdA), 1);
    EXPECT_EQ(BattleSetupPtr->U16(BattleSetup::kEnemyIdB), 7);
    uint8_t status[AdhocControl::kTownStatusSize];
    AdhocControl::TownStatus(status);
    EXPECT_EQ(status[5], 4) << "the joined notice";
    EXPECT_EQ(status[6], 0x02) << "to member 1, the player in slot 0 of member 0";
    DropCitizen(citizen);
}
}  // namespace

namespace {
// A script this player does not take part in (the link holds its trigger):
// its citizen turns to the player running it and plays the trigger's
// target motion; nothing is joined.
TEST_F(CityNetPeers, AScriptNotJoinedTurnsItsCitizenToThePlayerRunningIt) {
    using M = CityNetworkDataManager;
    files.AddCityScript("long", "label go\nwait 20\nend\n");
    EnterWithPeer();
    peer->stateFlags |= city::CharacterBase::kActive;
    city_test::Record rec(68);
    rec.S16(0, 1).U32(4, 501).S16(16, 50).U32(36, HashName("long")).U32(40, HashName("go"));
    city::CitizenTypeC* citizen = AddCitizen(rec);
    M* r = town->companions->GetNetRecord(0);
    WriteU32LE(r->record + M::kTrigger, HashName("long"));
    WriteU32LE(r->record + M::kTrigger + 4, HashName("go"));
    WriteU16LE(r->record + M::kEncounterEnemyId, 851);
    GetNetCityLink()->triggerLocked = 1;
    PeerAt(30.0f, 0);
    // A trigger naming no motion (0) has its citizen fall back on its stand.
    for (uint32_t target : {city::PlayerCtrlBase::kStand, 0u}) {
        SCOPED_TRACE(target);
        citizen->PlayMotion(city::PlayerCtrlBase::kWalk, false);
        ASSERT_EQ(citizen->motionKey, city::PlayerCtrlBase::kWalk);
        WriteU32LE(r->record + M::kTargetMotion, target);
        ctrl->Update(1.0f / 30.0f);
        EXPECT_TRUE(town->sequenceManager->IsIdle()) << "not joined";
        if (target)
            EXPECT_EQ(citizen->motionKey, target);
        else
            EXPECT_NE(citizen->motionKey, city::PlayerCtrlBase::kWalk);
        EXPECT_TRUE(citizen->rotate.IsTurning());
    }
    DropCitizen(citizen);
}
}  // namespace

namespace {
// The scripts' flag synchronisation on the network data: raising a flag
// sets the player's own bit; a wait ends when a partner raised the flag or
// the abort flag 4, and after 60 s without one the own flag goes down.
TEST_F(CityNetPeers, SyncFlagsTravelInTheNetworkData) {
    using city::CitySequenceEvent;
    using M = CityNetworkDataManager;
    EnterWithPeer();
    M* own = ctrl->NetRecord();
    M* partner = town->companions->GetNetRecord(0);
    CitySequenceEvent::TestNetwork(CitySequenceEvent::kTestRaise, 0x3BB54551u, 0, nullptr);  // flag 3
    EXPECT_EQ(own->PositionFlag(3), own->MyBit());
    for (int raised : {3, 4, -1}) {
        SCOPED_TRACE(raised);
        SequenceWaitRef wait;
        CitySequenceEvent::TestNetwork(CitySequenceEvent::kTestSync, 0x3BB54551u, 0, &wait);
        auto* sync = static_cast<city::CitySequenceSyncNetFlagWait*>(wait.get());
        partner->ClearPositionFlag(3);
        partner->ClearPositionFlag(4);
        EXPECT_TRUE(sync->Update(1.0f)) << "nobody raised it yet";
        if (raised >= 0) {
            partner->SetPositionBit(raised, 0);
            EXPECT_FALSE(sync->Update(1.0f));
            EXPECT_NE(own->PositionFlag(3), 0) << "the own flag stays up";
        } else {
            EXPECT_FALSE(sync->Update(59.0f));
            EXPECT_EQ(own->PositionFlag(3), 0) << "lowered after the time-out";
        }
    }
}
}  // namespace

namespace {
// The proceed test in a network town: a guest goes on only when every
// present partner stands on its place and in its camera area and the
// session reports everyone ready; the host goes on at once.
TEST_F(CityNetPeers, TheProceedTestWaitsForThePartyGatheredAndReady) {
    using city::CitySequenceEvent;
    using M = CityNetworkDataManager;
    // The network street's file, with the street's camera areas.
    files.areaEntries.push_back({HashName("Place_vesmor_000_net.plce"), files.place.Build()});
    EnterWithPeer();
    ASSERT_NE(town->bgMap->areas->GetCurrentArea(), nullptr);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 1);
    GetNetGameState()->SetS32(NetGameState::kOwnPlayerWord, 1);
    GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 2);
    M* own = ctrl->NetRecord();
    M* partner = town->companions->GetNetRecord(0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(partner, nullptr);
    const Vector3 here = town->player->Position();
    auto at = [](M* m, Vector3 p, int place) {
        M::FillSamples(m->record, &p, 0.0f);
        for (int i = 0; i < M::kSamples; ++i) WriteU16LE(m->record + i * M::kSampleSize + 16, uint16_t(place));
    };
    at(own, here, 0);
    struct Case {
        const char* what;
        float dx;
        int place;
        bool ready;
        bool host;
        int stored;
    } cases[] = {
        {"gathered and ready", 0.0f, 0, true, false, 0x55}, {"not ready", 0.0f, 0, false, false, 0},
        {"on another place", 0.0f, 501, true, false, 0},    {"outside the camera area", 5000.0f, 0, true, false, 0},
        {"the host", 5000.0f, 501, false, true, 0x55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at(partner, Vector3{here.x + c.dx, here.y, here.z}, c.place);
        for (int seat = 0; seat < 2; ++seat) AdhocControl::PlayerRecord(seat + 1)[NetSession::kRecordFlags] = 1;
        if (!c.ready) AdhocControl::PlayerRecord(1)[NetSession::kRecordFlags] = 0;
        NetStatePtr->SetS32(NetState::kOwnPlayerWord, c.host ? 0 : 1);
        EXPECT_EQ(CitySequenceEvent::TestNetwork(CitySequenceEvent::kTestProceed, 0, 0x55, nullptr), c.stored);
    }
}

// The mission tests: the arranged battle (the mission object's word at 48,
// -1 none) and the mission's readiness, both only in network mode.
TEST_F(CityNetPeers, TheMissionTestsReadTheBattleWordAndReadiness) {
    using city::CitySequenceEvent;
    EXPECT_EQ(ReadS32LE(NetMission::Get()->Bytes() + NetMission::kBattleWord), -1) << "none arranged at first";
    struct Case {
        bool network;
        int battle;
        bool ready;
        int arranged, missionReady;
    } cases[] = {
        {true, -1, false, 0, 0},
        {true, 0, true, 0x55, 0x55},
        {true, 3, false, 0x55, 0},
        {false, 3, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.network << " " << c.battle << " " << c.ready);
        NetState::SetActive(NetStatePtr, c.network ? 1 : 0);
        NetMissionControl::SetBattle(c.battle, 7);
        NetMissionControl::SetReady(c.ready);
        EXPECT_EQ(NetMission::Get()->GetBattleState(), c.battle);
        EXPECT_EQ(CitySequenceEvent::TestNetwork(CitySequenceEvent::kTestBattleArranged, 0, 0x55, nullptr), c.arranged);
        EXPECT_EQ(CitySequenceEvent::TestNetwork(CitySequenceEvent::kTestMissionReady, 0, 0x55, nullptr),
                  c.missionReady);
    }
    NetState::SetActive(NetStatePtr, 0);
}
}  // namespace
