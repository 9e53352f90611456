// The companions: placing the current one beside the player, selecting who
// follows, temporary companions and their record flags, the request event,
// fading in, and the companion controller's following and catching up.
#include <gtest/gtest.h>

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/BattleRecords.h"
#include "host/Camera.h"
#include "host/CityState.h"
#include "host/CompanionData.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/NameHash.h"
#include "host/NetState.h"
#include "host/SceneManager.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "scene/city/CityState.h"
#include "scene/city/character/CCharacterItem.h"
#include "scene/city/ai/CityNetworkDataManager.h"
#include "scene/city/ai/CompanionAi.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CompanionManager.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/city/world/BgCollision.h"
#include "scene/city/world/BgMapManager.h"
#include "tests/scene/city/city_test_env.h"
#include "tests/support/TownCollisionFixture.h"

namespace {
using city::CompanionAiBase;
using city::CompanionManager;

constexpr int kId = 5;
constexpr uint32_t kCompanionFlag = 0x0C0FFEE1u;

class CityCompanions : public city_test::CityFixture {
protected:
    // Companion kId has an entry (model 803, flag A kCompanionFlag, flag B
    // HashName("0"), parameters 1) and is current.
    city::CityState* EnterWithCompanion() {
        city::CityState* town = Enter();
        GameRecord* r = CompanionDataPtr;
        r->SetS32(CompanionData::kEntryCount, 1);
        r->SetS32(CompanionData::kEntries, kId);
        r->SetS32(CompanionData::kEntries + 4, 803);
        r->SetU32(CompanionData::kEntries + 8, kCompanionFlag);
        r->SetU32(CompanionData::kEntries + 12, HashName("0"));
        r->SetS32(CompanionData::kEntries + 16, 1);
        CompanionData::SetCurrent(r, kId);
        town->player->Position() = Vector3{100.0f, 0.0f, -50.0f};
        town->player->rotate.angles.y = 0.0f;
        town->companions->AddById(kId, false);
        return town;
    }
    static CompanionAiBase* Ai(city::CharacterBase* c) { return static_cast<CompanionAiBase*>(c->ai); }
};

TEST_F(CityCompanions, TheCurrentCompanionStandsEightToThePlayersSideFacingItsWay) {
    // Free space alike all round: the start direction wins even when every
    // direction has someone near (a figure on the player's spot).
    city::CityState* town = EnterWithCompanion();
    for (bool crowded : {false, true}) {
        if (crowded) {
            town->companions->Create(1, 9, 0, 0, false);
            city::CharacterBase* blocker = town->companions->GetCharacter(1);
            blocker->Position() = town->player->Position();
            blocker->roleFlags = 4;
            town->citizens->RegisterCompanions();
            town->RebuildCollisionList(true);
        }
        Console::Clear();
        town->companions->PlaceNearPlayer();
        const city::CharacterBase* c = town->companions->GetCurrent();
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->Position().x - 100.0f, 8.0f, 1e-3f) << crowded;
        EXPECT_NEAR(c->Position().z + 50.0f, 0.0f, 1e-3f) << crowded;
        EXPECT_NEAR(c->Yaw(), 0.0f, 1e-3f);
        EXPECT_EQ(Console::Text().find("chara collision 5 NG") != std::string::npos, crowded);
        EXPECT_EQ(Console::Text().find("chara collision 15 OK") != std::string::npos, !crowded);
    }
}

// A network town puts the own player (0) and the peer (player 1, slot 0)
// at the session's start places when the town is opened to start (its
// first argument 1, or the city record's start byte), else where they were.
TEST_F(CityCompanions, ANetworkTownPlacesThePlayersAtTheStartOrWhereTheyWere) {
    struct Case {
        const char* name;
        int argument;
        uint8_t startByte;
        bool start;
    } cases[] = {{"argument 1", 1, 0, true}, {"start byte", 0, 1, true}, {"neither", 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetState::SetActive(NetStatePtr, 1);
        NetStatePtr->SetF32(NetState::TownPlace(0), 12.0f);
        NetStatePtr->SetF32(NetState::TownPlace(0) + 4, 34.0f);
        NetStatePtr->SetF32(NetState::TownPlace(0) + 8, 450.0f);
        NetStatePtr->SetF32(NetState::TownPlace(1), -5.0f);
        NetStatePtr->SetF32(NetState::TownPlace(1) + 4, 6.0f);
        for (int i = 0; i < 3; ++i) NetStatePtr->SetF32(NetState::TownPlace(1) + 12 + 4 * size_t(i), 7.0f + float(i));
        NetStatePtr->SetF32(NetState::TownPlace(1) + 24, -30.0f);
        const Vector3 stored{-60.0f, 1.0f, 25.0f};
        SetPlayerPosition(PlayerDataPtr, &stored);
        SetPlayerAngle(PlayerDataPtr, -90.0f);
        CityStatePtr->SetU8(::CityState::kNetworkStart, c.startByte);
        const SceneRequest opened{1, {c.argument, 0, 0}};
        SceneManagerControl::OpenScene(&opened);
        city::CityState* town = Enter(1);
        CompanionManager* companions = town->companions;
        companions->AddNetworkPeer(0, 1001, 6);
        companions->entered = false;
        town->player->scale = Vector3{2.0f, 2.0f, 2.0f};
        companions->Enter(town->player);
        const Vector3& p = town->player->Position();
        const city::CharacterBase* peer = companions->GetCharacter(0);
        ASSERT_NE(peer, nullptr);
        if (c.start) {
            EXPECT_FLOAT_EQ(p.x, 12.0f);
            EXPECT_FLOAT_EQ(p.y, 0.0f);
            EXPECT_FLOAT_EQ(p.z, 34.0f);
            EXPECT_FLOAT_EQ(town->player->Yaw(), 90.0f);
            Vector3 kept;
            GetPlayerPosition(PlayerDataPtr, &kept);
            EXPECT_FLOAT_EQ(kept.x, 12.0f) << "hostcore keeps the start";
            EXPECT_FLOAT_EQ(peer->Position().x, -5.0f);
            EXPECT_FLOAT_EQ(peer->Position().z, 6.0f);
        } else {
            EXPECT_FLOAT_EQ(p.x, -60.0f);
            EXPECT_FLOAT_EQ(p.z, 25.0f);
            EXPECT_FLOAT_EQ(town->player->Yaw(), 270.0f);
            EXPECT_FLOAT_EQ(peer->Position().x, 7.0f);
            EXPECT_FLOAT_EQ(peer->Position().z, 9.0f);
            EXPECT_FLOAT_EQ(peer->Yaw(), 330.0f);
        }
        EXPECT_FLOAT_EQ(peer->scale.x, 2.0f);
        // Both network records begin where their characters stand: every sample.
        const city::CityNetworkDataManager* own = town->player->Controller()->NetRecord();
        const city::CityNetworkDataManager* theirs = companions->GetNetRecord(0);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(theirs, nullptr);
        for (int k : {0, city::CityNetworkDataManager::kSamples - 1}) {
            Vector3 at;
            city::CityNetworkDataManager::GetSamplePosition(own->Sample(k), &at);
            EXPECT_NEAR(at.x, p.x, 0.1f);
            EXPECT_NEAR(at.z, p.z, 0.1f);
            EXPECT_NEAR(city::CityNetworkDataManager::GetSampleAngle(own->Sample(k)),
                        town->player->Yaw(), 0.1f);
            city::CityNetworkDataManager::GetSamplePosition(theirs->Sample(k), &at);
            EXPECT_NEAR(at.x, peer->Position().x, 0.1f);
            EXPECT_NEAR(at.z, peer->Position().z, 0.1f);
        }
        TearDown();
        SetUp();
        files = city_test::CityFiles();
    }
}

TEST_F(CityCompanions, SelectingAnIndexOutsideTheCompanionsSelectsNone) {
    city::CityState* town = EnterWithCompanion();
    CompanionManager* m = town->companions;
    EXPECT_TRUE(m->SetSelectedById(kId));
    EXPECT_EQ(m->selected, 0);
    EXPECT_TRUE(Ai(m->GetCharacter(0))->followActive);
    EXPECT_FALSE(m->SetSelected(3));
    EXPECT_EQ(m->selected, -1);
    EXPECT_EQ(m->GetSelectedId(), -1);
    EXPECT_FALSE(Ai(m->GetCharacter(0))->followActive);
}

TEST_F(CityCompanions, ATemporaryCompanionLeavesOnPlaceAllAndClearsItsFlagsButTheZeroFlag) {
    GameFlagSet(HashName("0"));
    city::CityState* town = EnterWithCompanion();
    CompanionManager* m = town->companions;
    ASSERT_NE(m->GetCharacter(0), nullptr);
    EXPECT_TRUE(m->slots[0].flags & CompanionManager::kTemporary);
    EXPECT_TRUE(GameFlagTest(kCompanionFlag)) << "adding sets the companion's flags";
    EXPECT_EQ(town->citizens->lists[city::CitizenManager::kCompanions].Count(), 1);
    // Added twice, it is still one companion.
    m->AddById(kId, false);
    EXPECT_EQ(m->GetCharacter(1), nullptr);
    EXPECT_FALSE(m->PlaceAll(false));
    EXPECT_EQ(m->GetCharacter(0), nullptr);
    EXPECT_EQ(town->citizens->lists[city::CitizenManager::kCompanions].Count(), 0);
    EXPECT_FALSE(GameFlagTest(kCompanionFlag));
    EXPECT_TRUE(GameFlagTest(HashName("0")));
}

TEST_F(CityCompanions, ARipeRequestShowsTheChatOfItsUrgency) {
    city::CityState* town = EnterWithCompanion();
    GameRecord* r = CompanionDataPtr;
    // Parameters 1: a 200 s request with chats 101, 102, 103.
    r->SetS32(CompanionData::kParamCount, 1);
    r->SetU16(CompanionData::kParams, 1);
    r->SetU16(CompanionData::kParams + 12, 200);
    for (int k = 0; k < 3; ++k) r->SetS32(CompanionData::kParams + 36 + 4 * size_t(k), 101 + k);
    town->companions->SetSelectedById(kId);
    const struct {
        float timer;
        int chat, stage;
    } cases[] = {{40, 101, 0}, {120, 102, 1}, {150, 103, 2}};
    for (const auto& c : cases) {
        CompanionData::SetFlag(r, 0);
        CompanionData::SetRequestTimer(r, c.timer);
        HostTrace::Reset();
        town->companions->Update(0.0f);
        EXPECT_EQ(CompanionData::GetRequestStage(r), c.stage) << c.timer;
        int shown = -1;
        for (const TraceRecord& t : HostTrace::Calls())
            if (t.op == "CompanionManager::ShowChat") shown = int(t.args[0].AsInt());
        EXPECT_EQ(shown, c.chat) << c.timer;
        ASSERT_NE(town->companions->GetCurrent()->item, nullptr) << "the request's icon";
        ASSERT_EQ(town->companions->GetCurrent()->item->index, city::CCharacterItem::kHungry);
        EXPECT_EQ(static_cast<city::HungryIcon*>(town->companions->GetCurrent()->item)->level, c.stage);
    }
    // At its duration the request ends and the icon goes.
    CompanionData::SetRequestTimer(r, 200.0f);
    town->companions->Update(0.0f);
    EXPECT_FALSE(CompanionData::IsRequestActive(r));
    EXPECT_EQ(town->companions->GetCurrent()->item, nullptr);
}

TEST_F(CityCompanions, AnIdleRequestRisesAStageEveryFiveMinutesUntilItsChanceHolds) {
    city::CityState* town = EnterWithCompanion();
    GameRecord* r = CompanionDataPtr;
    // Stage chances 0 (never) for stages 0..4: stage 5 starts it anyway.
    r->SetS32(CompanionData::kParamCount, 1);
    r->SetU16(CompanionData::kParams, 1);
    r->SetU16(CompanionData::kParams + 12, 200);
    town->companions->SetSelectedById(kId);
    int started = -1;
    for (int step = 0; step < 80 && started < 0; ++step) {
        town->companions->Update(30.0f);
        if (CompanionData::IsRequestActive(r)) started = step;
    }
    // The first check (at 30 s) puts the next at 330; the checks at 330,
    // 630, ... raise the stage 0 -> 5 and the sixth, at 1830 s, starts it.
    EXPECT_EQ(started, 1830 / 30 - 1);
    EXPECT_EQ(CompanionData::GetRequestStage(r), 0);
    EXPECT_NE(town->companions->GetCurrent()->item, nullptr);
}

// A team member walks as a companion with its own model, variant and
// parameters, found by its character id; an id the roster does not hold (or
// holds only past its count) walks with the default model and parameters.
TEST_F(CityCompanions, ATeamCompanionTakesItsMembersModelAndParameters) {
    city::CityState* town = Enter();
    CompanionManager* m = town->companions;
    GameRecord* r = CompanionDataPtr;
    // Parameters by id: 1 (the default, first), 3 and 4; reward chances 0,
    // so the event's reward is the fallback.
    const struct {
        int id, fallback;
    } params[] = {{1, 101}, {3, 301}, {4, 401}};
    r->SetS32(CompanionData::kParamCount, 3);
    for (size_t i = 0; i < 3; ++i) {
        r->SetU16(CompanionData::kParams + i * CompanionData::kParamSize, uint16_t(params[i].id));
        r->SetU16(CompanionData::kParams + i * CompanionData::kParamSize + 14, uint16_t(params[i].fallback));
    }
    const struct {
        int character, model, variant, params;
    } members[] = {{9, 831, 1, 4}, {7, 830, 2, 3}, {7, 840, 5, 4}, {11, 832, 3, 99}, {12, 833, 4, 4}};
    for (const auto& t : members) {
        uint8_t record[NetTeam::kMemberSize] = {};
        WriteS32LE(record + 0, 2000 + t.character);  // fighter id: not what is looked up
        WriteS32LE(record + NetTeam::kMemberCharacter, t.character);
        WriteS32LE(record + NetTeam::kMemberParams, t.params);
        WriteS16LE(record + NetTeam::kMemberModel, int16_t(t.model));
        record[NetTeam::kMemberVariant] = uint8_t(t.variant);
        ASSERT_TRUE(NetTeam::AddMember(NetTeamPtr, record));
    }
    // The last member lies past the roster's count.
    NetTeamPtr->SetS32(NetTeam::kMemberCount, 4);
    CompanionData::SetFlag(r, 3);
    const struct {
        int id, model, variant, reward;
    } cases[] = {
        {9, 831, 1, 401},
        {7, 830, 2, 301},   // the first of two members with that id
        {11, 832, 3, 101},  // its parameter id names no record: the default
        {12, 812, 0, 101},  // past the count
        {2009, 812, 0, 101},
    };
    for (const auto& c : cases) {
        m->AddById(c.id, true);
        const city::CharacterBase* companion = m->GetCharacterById(c.id);
        ASSERT_NE(companion, nullptr) << c.id;
        ASSERT_NE(companion->record, nullptr) << c.id;
        EXPECT_EQ(ReadS16LE(companion->record + 0), c.model) << c.id;
        EXPECT_EQ(ReadS16LE(companion->record + 2), c.variant) << c.id;
        ASSERT_TRUE(m->SetSelectedById(c.id));
        EXPECT_EQ(m->DrawEventReward(), c.reward) << c.id;
        m->PlaceAll(false);
    }
    // Without the team flag the companion entry's parameters count, not the
    // member's: companion 7 has no entry, so the default.
    CompanionData::ClearFlag(r, 3);
    m->AddById(7, false);
    ASSERT_TRUE(m->SetSelectedById(7));
    EXPECT_EQ(m->DrawEventReward(), 101);
}

TEST_F(CityCompanions, AppearingFadesInOverASecondOrAtOnce) {
    city::CityState* town = EnterWithCompanion();
    city::CharacterBase* c = town->companions->GetCurrent();
    town->companions->Appear(false);
    EXPECT_EQ(c->blend.alpha, 0.0f);
    EXPECT_TRUE(c->blend.running);
    EXPECT_NEAR(c->blend.speed * 60.0f, 1.0f, 1e-5f);
    town->companions->Appear(true);
    EXPECT_EQ(c->blend.alpha, 1.0f);
}

// A companion a running script has not taken in is not free: it must not
// fade in over the scene the script plays.
TEST_F(CityCompanions, ACompanionThatIsNotFreeAppearsInvisibleAndStaysSo) {
    files.AddCityScript("long", "label go\nwait 20\nend\n");
    city::CityState* town = EnterWithCompanion();
    city::CharacterBase* c = town->companions->GetCurrent();
    ASSERT_NE(c, nullptr);
    town->sequenceManager->StartScriptById(int(HashName("long")), int(HashName("go")));
    ASSERT_FALSE(town->sequenceManager->IsIdle());
    ASSERT_FALSE(c->IsFree());
    c->blend.alpha = 1.0f;
    town->companions->Appear(false);
    EXPECT_EQ(c->blend.alpha, 0.0f);
    EXPECT_FALSE(c->blend.running);
    for (int i = 0; i < 120; ++i) c->blend.Apply();
    EXPECT_EQ(c->blend.alpha, 0.0f) << "no fade started behind the script";
}

// The controller's wish by distance to the player (no collision: the way is free).
TEST_F(CityCompanions, TheCompanionStandsWalksOrRunsByItsDistance) {
    city::CityState* town = EnterWithCompanion();
    town->companions->SetSelectedById(kId);
    city::CharacterBase* c = town->companions->GetCurrent();
    CompanionAiBase* ai = Ai(c);
    const struct {
        float distance, speed;
    } cases[] = {{10, 0.0f}, {19.9f, 0.0f}, {20, 0.72f}, {35, 0.72f}, {49.9f, 0.72f}, {50, 1.6f}, {110, 1.6f}};
    for (const auto& k : cases) {
        c->Position() = Vector3{100.0f - k.distance, 0.0f, -50.0f};
        ai->speed = 0.0f;
        ai->FollowPlayer(1.0f / 60.0f);
        EXPECT_NEAR(ai->speed, k.speed, 1e-5f) << k.distance;
        if (k.speed > 0.0f) {
            EXPECT_NEAR(ai->heading, 0.0f, 1.0f) << "towards the player, east";
        }
    }
    // Followed over frames from 35 away it walks up and stops short of 20.
    c->Position() = Vector3{65.0f, 0.0f, -50.0f};
    ai->ChangeState(CompanionAiBase::kStand);
    c->rotate.angles.y = 90.0f;
    ai->facing = 0.0f;
    for (int i = 0; i < 600; ++i) town->companions->GetCurrent()->Update(1.0f / 60.0f);
    const float left = 100.0f - c->Position().x;
    EXPECT_LT(left, 20.0f);
    EXPECT_GT(left, 10.0f);
    EXPECT_EQ(ai->GetState(), CompanionAiBase::kStand);
}

// Between 20 and 50 away it walks only when the way towards the player is
// free beyond 30 (the fixture's wall stands at x = 200).
TEST_F(CityCompanions, BetweenTwentyAndFiftyAWallWithinThirtyHoldsTheWalk) {
    city::CityState* town = EnterWithCompanion();
    const std::vector<uint8_t> pack =
        city_test::PackFromManifest(std::string(town_fixture::kMaterials) + town_fixture::kCollision);
    PackReader reader;
    ASSERT_TRUE(reader.Attach(pack.data(), uint32_t(pack.size())));
    town->bgMap->collision->LoadForAngle(0, 1, 13, &reader);
    town->companions->SetSelectedById(kId);
    city::CharacterBase* c = town->companions->GetCurrent();
    CompanionAiBase* ai = Ai(c);
    const struct {
        float companionX;
        float speed;
    } cases[] = {{155.0f, 0.72f}, {170.0f, 0.0f}, {185.0f, 0.0f}};  // the wall 45, 30, 15 ahead
    for (const auto& k : cases) {
        c->Position() = Vector3{k.companionX, 0.0f, -50.0f};
        town->player->Position() = Vector3{k.companionX + 35.0f, 0.0f, -50.0f};
        ai->speed = 0.0f;
        ai->FollowPlayer(1.0f / 60.0f);
        EXPECT_NEAR(ai->speed, k.speed, 1e-5f) << k.companionX;
    }
}

TEST_F(CityCompanions, AfterAReloadAFarCompanionIsPutBehindThePlayer) {
    city::CityState* town = EnterWithCompanion();
    town->companions->SetSelectedById(kId);
    city::CharacterBase* c = town->companions->GetCurrent();
    CompanionAiBase* ai = Ai(c);
    c->Position() = Vector3{-200.0f, 0.0f, -50.0f};
    town->bgMap->reloaded = true;
    ai->FollowPlayer(1.0f / 60.0f);
    town->bgMap->reloaded = false;
    const float dx = c->Position().x - 100.0f, dz = c->Position().z + 50.0f;
    const float d = std::sqrt(dx * dx + dz * dz);
    EXPECT_LE(d, 45.0f + 1e-3f);
    EXPECT_GE(d, 5.0f);
    // Behind a player facing yaw 0: direction 5 (90 degrees).
    EXPECT_NEAR(dz, -45.0f, 1e-3f);
    // Without the reload it runs instead.
    c->Position() = Vector3{-200.0f, 0.0f, -50.0f};
    ai->FollowPlayer(1.0f / 60.0f);
    EXPECT_EQ(c->Position().x, -200.0f);
    EXPECT_NEAR(ai->speed, 1.6f, 1e-5f);
}

TEST_F(CityCompanions, InsideAPlaceTheCompanionStands) {
    city::CityState* town = EnterWithCompanion();
    town->companions->SetSelectedById(kId);
    city::CharacterBase* c = town->companions->GetCurrent();
    CompanionAiBase* ai = Ai(c);
    c->Position() = Vector3{0.0f, 0.0f, -50.0f};
    ai->speed = 1.0f;
    ai->ChangeState(CompanionAiBase::kMove);
    CityStatePtr->SetS32(::CityState::kPlace, 501);
    ai->FollowPlayer(1.0f / 60.0f);
    EXPECT_EQ(ai->GetState(), CompanionAiBase::kStand);
    EXPECT_EQ(ai->speed, 0.0f);
    CityStatePtr->SetS32(::CityState::kPlace, 0);
}

TEST_F(CityCompanions, AnOutOfRangeTypeMakesNoCharacter) {
    city::CityState* town = EnterWithCompanion();
    Console::Clear();
    town->companions->Create(2, 30, 9, 0, false);
    EXPECT_EQ(town->companions->GetCharacter(2), nullptr);
    EXPECT_NE(Console::Text().find("out of range"), std::string::npos);
    town->companions->Create(2, 30, 3, 0, false);
    EXPECT_NE(dynamic_cast<city::CompanionTypeBFemale*>(town->companions->GetCharacter(2)), nullptr);
}

// Leaving stores the selected companion to hostcore's slots; entering again
// brings it back where it stood.
TEST_F(CityCompanions, TheCompanionIsStoredOnLeavingAndComesBackWhereItStood) {
    city::CityState* town = EnterWithCompanion();
    town->companions->SetSelectedById(kId);
    town->companions->GetCurrent()->Position() = Vector3{130.0f, 0.0f, -20.0f};
    town->citizens->ClearPlaced();
    EXPECT_EQ(town->companions->GetCharacter(0), nullptr);
    const int slot = CompanionData::FindSlot(CompanionDataPtr, kId);
    ASSERT_EQ(slot, 0);
    float xyz[3];
    CompanionData::GetSlotPosition(CompanionDataPtr, slot, xyz);
    EXPECT_EQ(xyz[0], 130.0f);
    EXPECT_EQ(xyz[2], -20.0f);
    EXPECT_EQ(CompanionData::GetCurrent(CompanionDataPtr), kId);
    EXPECT_TRUE(town->companions->LoadFromRecord());
    const city::CharacterBase* c = town->companions->GetCharacterById(kId);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Position().x, 130.0f);
    EXPECT_EQ(c->Position().z, -20.0f);
}

// A script names the current companion by key -1 without registering it;
// with the companion dismissed the key finds no one.
TEST_F(CityCompanions, ScriptsFindTheCurrentCompanionByKeyMinusOne) {
    city::CityState* town = EnterWithCompanion();
    CCitySequenceCharManager* reg = town->sequenceManager->Registry();
    ASSERT_NE(town->companions->GetCurrent(), nullptr);
    EXPECT_FALSE(reg->ContainsKey(-1));
    EXPECT_EQ(reg->Find(-1), town->companions->GetCurrent());
    town->companions->Dismiss();
    EXPECT_EQ(reg->Find(-1), nullptr);
}

// The type-B companions' own update: the male keeps its draw distance to the
// camera current, the female keeps the one it had; both move whatever their
// flag bits say.
TEST(CityTypeBCompanions, OnlyTheMaleFollowsTheCameraAndBothMoveWithFlagsOff) {
    Camera camera;
    camera.eye = Vector3{0.0f, 50.0f, 0.0f};
    city::CharacterBase::SetCamera(&camera);
    city::CompanionTypeBMale male;
    city::CompanionTypeBFemale female;
    for (city::CharacterBase* c : {static_cast<city::CharacterBase*>(&male), static_cast<city::CharacterBase*>(&female)}) {
        c->cameraDistance = 7.0f;
        c->stateFlags = 0;
        c->Position() = Vector3{30.0f, 0.0f, 40.0f};
        c->translate.Start(Vector3{30.0f, 0.0f, 140.0f}, 1.0f);
        c->Update(0.5f);
    }
    city::CharacterBase::SetCamera(nullptr);
    EXPECT_FLOAT_EQ(male.cameraDistance, 50.0f);
    EXPECT_FLOAT_EQ(female.cameraDistance, 7.0f);
    EXPECT_GT(male.Position().z, 40.0f);
    EXPECT_GT(female.Position().z, 40.0f);
}
// A run that starts keeps its speed for half a second even when the wish
// drops to a walk; after that the walk is taken.
TEST(CityTypeBCompanions, AStartedRunHoldsItsSpeedForHalfASecond) {
    city::CompanionTypeBMale c;
    city::CompanionAiTypeBBase ai;
    ai.SetCharacter(&c);
    ai.ChangeState(CompanionAiBase::kMove);
    ai.subState = CompanionAiBase::kSubWalk;
    ai.stateTime = 2.0f;
    ai.facing = ai.heading = 0.0f;
    ai.speed = 1.6f;
    ai.currentSpeed = 0.72f;
    const float dt = 1.0f / 60.0f;
    ai.UpdateMove(dt);
    ASSERT_EQ(ai.subState, CompanionAiBase::kSubRun);
    EXPECT_EQ(ai.stateTime, 0.0f);
    for (int i = 0; i < 25; ++i) {
        ai.speed = 0.72f;
        ai.UpdateMove(dt);
        ASSERT_EQ(ai.subState, CompanionAiBase::kSubRun) << "frame " << i;
        EXPECT_NEAR(ai.speed, 1.6f, 1e-5f) << "frame " << i;
    }
    for (int i = 0; i < 10; ++i) {
        ai.speed = 0.72f;
        ai.UpdateMove(dt);
    }
    EXPECT_EQ(ai.subState, CompanionAiBase::kSubWalk);
}

}  // namespace
