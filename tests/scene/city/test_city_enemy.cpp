// Roaming enemies and avengers: noticing, touching and chasing the player,
// giving up, their speeds, and the contact's hand-over to the battle.
#include <gtest/gtest.h>

#include <cmath>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/BattleSetup.h"
#include "host/GameData.h"
#include "host/GameFlags.h"
#include "host/NetState.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/Random.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/CityState.h"
#include "scene/city/ai/EnemyAi.h"
#include "scene/city/ai/PlayerCtrl.h"
#include "scene/city/character/CharacterBase.h"
#include "scene/city/character/CitizenManager.h"
#include "scene/city/character/CityEnemyBase.h"
#include "scene/city/character/PlayerTypeBMale.h"
#include "scene/city/sequence/CitySequenceManager.h"
#include "scene/city/sequence/city_sequence_charmanager.h"
#include "scene/common/SceneMemory.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city::EnemyAiAvenger;
using city::EnemyAiBase;

// A bare character for the controllers to steer: with both life-cycle methods empty it needs no
// model or spawn data. The tests set its position, facing and motion directly. The fixture holds a
// single one, so each controller placed in a test moves the same figure.
class RoamerFigure : public city::CharacterBase {
public:
    void Initialize(const uint8_t*) override {}
    void Finalize() override {}
};

// The same key files the compiled script in SetUp and goes into the spawn record in Place. The two
// must agree for a contact to start that script.
constexpr uint32_t kRoamerScript = 0xC078B524u;
// Serves both as the row id in the speed table and as the enemy id in the spawn records.
constexpr int kRoamerId = 855;

class CityRoamingEnemy : public city_test::CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        // Enemy 855 runs at 0.60 to 0.99.
        city_test::Record speeds(12);
        // Bytes 10 and 11 are the row's speed limits in hundredths. The upper one is exclusive: 60
        // and 100 give 0.60 up to 0.99.
        speeds.U32(0, 1).S16(8, kRoamerId).U8(10, 60).U8(11, 100);
        files.areaEntries.push_back({EnemyAiBase::kSpeedTableKey, speeds.bytes});
        // The wait keeps the script from ending as soon as it starts, so the contact test can
        // still find the sequence manager busy.
        files.cityScripts.push_back(
            {kRoamerScript, city_test::Compiled("label 0x0E5768AF\n0x067F1153 0 0 0 fight 0 0 0\nend\n"
                                                "label fight\nwait 5\nend\n")});
    }
    // Must run before Place, which measures from the player position copied here. The copy is a
    // snapshot and does not follow the player later. The free-roam check is an EXPECT because
    // ASSERT macros cannot be used in a function that returns a value.
    city::CityState* EnterFree() {
        town = Enter();
        Frame(town);
        EXPECT_TRUE(town->IsFreeRoam());
        player = town->player->Position();
        return town;
    }
    // An enemy `ahead` units along +z of the player, facing `yaw`, ready to look.
    void Place(EnemyAiBase* ai, float ahead, float yaw) {
        ai->SetCharacter(&figure);
        city::EncounterSpawnRecord rec;
        // In order: script, battle id, enemy id, behaviour kind and enemy group. The contact test
        // finds 5003 and 160 again in the battle set-up.
        rec.Set(int32_t(kRoamerScript), 5003, kRoamerId, 1, 160);
        ai->Setup(&rec);
        ai->ChangeState(EnemyAiBase::kWander);
        // Position, facing and cooldown are written last, so nothing that Setup or the state
        // change does to them can shift the test's starting point.
        figure.Position() = Vector3{player.x, player.y, player.z + ahead};
        figure.rotate.angles.y = yaw;
        // Several tests call Update just once, so the enemy has to be able to notice the player on
        // its very first step.
        ai->cooldown = 0.0f;
    }
    city::CityState* town = nullptr;
    Vector3 player{};
    RoamerFigure figure;
};

TEST_F(CityRoamingEnemy, APlayerInFrontIsTouchedAtNineteenAndChasedAtTwentyOne) {
    // The distances stand one unit either side of the limits at 20 and 120. No case sits on a
    // limit itself.
    const struct {
        float distance;
        int state;
    } cases[] = {{19, EnemyAiBase::kEngaged},
                 {21, EnemyAiBase::kChase},
                 {119, EnemyAiBase::kChase},
                 {121, EnemyAiBase::kWander}};
    for (const auto& k : cases) {
        EnterFree();
        EnemyAiBase ai;
        // The enemy stands on the +z side of the player, so yaw 180 turns it back along -z,
        // straight at the player.
        Place(&ai, k.distance, 180.0f);  // facing the player
        ai.Update(1.0f / 30);
        EXPECT_EQ(ai.state, k.state) << k.distance;
        // A contact changes the town and its player, so each case leaves and destroys the town
        // before the next one enters again.
        town->Leave();
        city::CityState::Destroy();
    }
}

// The enemy sees the player within 80 degrees either side of its facing
// (open at 80), whichever way it turns; 50 ahead, a seen player is chased.
TEST_F(CityRoamingEnemy, TheViewConeReachesEightyDegreesToEitherSide) {
    // Offsets are taken from yaw 180: 100.5 is 79.5 degrees off and sees the player, 99.5 is 80.5
    // off and does not. The last two rows check wrapping: -179.5 is the same facing as 180.5, and
    // 540 the same as 180.
    const struct {
        float yaw;  // the player lies at yaw 180 from the enemy
        int state;
    } cases[] = {{180.0f, EnemyAiBase::kChase},  {140.0f, EnemyAiBase::kChase},  {220.0f, EnemyAiBase::kChase},
                 {100.5f, EnemyAiBase::kChase},  {259.5f, EnemyAiBase::kChase},  {99.5f, EnemyAiBase::kWander},
                 {260.5f, EnemyAiBase::kWander}, {90.0f, EnemyAiBase::kWander},  {270.0f, EnemyAiBase::kWander},
                 {0.0f, EnemyAiBase::kWander},   {-179.5f, EnemyAiBase::kChase}, {540.0f, EnemyAiBase::kChase}};
    for (const auto& k : cases) {
        EnterFree();
        EnemyAiBase ai;
        // Fifty units is beyond touching (20) and within sight (120), so the facing alone decides
        // the result.
        Place(&ai, 50.0f, k.yaw);
        ai.Update(1.0f / 30);
        EXPECT_EQ(ai.state, k.state) << "facing " << k.yaw;
        town->Leave();
        city::CityState::Destroy();
    }
}

TEST_F(CityRoamingEnemy, APlayerBesideTheConeForTwoSecondsStartsTheFightFromBehind) {
    EnterFree();
    EnemyAiBase ai;
    Place(&ai, 25.0f, 0.0f);  // facing away: the player is behind, within 30
    int frames = 0;
    // The cap of 120 frames is 4 s, twice the time needed, so an enemy that never reacts fails the
    // state check instead of looping for ever.
    while (ai.state == EnemyAiBase::kWander && frames < 120) {
        ai.Update(1.0f / 30);
        ++frames;
    }
    EXPECT_EQ(ai.state, EnemyAiBase::kEngaged);
    EXPECT_GT(frames, 60) << "more than 2 s";
    // The first set-up word holds the approach kind; a fight reached through the confrontation
    // state writes 3 there.
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kSetupWords), 1) << "approach kind 1";

    // Outside 30 nothing happens.
    town->Leave();
    city::CityState::Destroy();
    EnterFree();
    EnemyAiBase far;
    Place(&far, 35.0f, 0.0f);
    for (int i = 0; i < 120; ++i) far.Update(1.0f / 30);
    EXPECT_EQ(far.state, EnemyAiBase::kWander);
}

TEST_F(CityRoamingEnemy, AChaseGivesUpAfterTwoHundredUnitsAndAnAvengersAfterThreeHundred) {
    const struct {
        bool avenger;
        float limit;
    } cases[] = {{false, 200.0f}, {true, 300.0f}};
    for (const auto& k : cases) {
        EnterFree();
        EnemyAiBase roamer;
        EnemyAiAvenger avenger;
        // A reference, not a copy, so the avenger case runs the avenger's own behaviour through
        // the base type.
        EnemyAiBase& ai = k.avenger ? static_cast<EnemyAiBase&>(avenger) : roamer;
        Place(&ai, -60.0f, 0.0f);  // 60 behind the player, facing it
        ai.cooldown = 0.0f;
        const float start = figure.Position().z;
        int frames = 0;
        // Moving the player after each step holds the gap at 60, too far to touch and near enough
        // to see, so only the distance run can end the chase. The test on frame 1 lets the loop
        // continue if the first update has not yet begun it, and 2000 frames bound it.
        do {
            ai.Update(1.0f / 30);
            // The player keeps 60 ahead.
            town->player->Position().z = figure.Position().z + 60.0f;
            ++frames;
        } while ((ai.state == EnemyAiBase::kChase || frames == 1) && frames < 2000);
        EXPECT_EQ(ai.state, EnemyAiBase::kGiveUp) << k.limit;
        // The two units of tolerance leave room for the last step to carry the figure past the
        // limit.
        EXPECT_NEAR(figure.Position().z - start, k.limit, 2.0f);
        town->Leave();
        city::CityState::Destroy();
    }
}

TEST_F(CityRoamingEnemy, AnEnemyCharacterBuildsItsControllerFromItsSpawnRecord) {
    EnterFree();
    city::EncounterSpawnRecord rec;
    rec.Set(int32_t(kRoamerScript), 5003, kRoamerId, 2, 160);
    // Set before Initialize, which is where the new enemy takes its scale from the citizen
    // manager.
    town->citizens->defaultScale = Vector3{1.2f, 1.2f, 1.2f};
    city::CityEnemyBase* enemy = SceneNew<city::CityEnemyBase>();
    enemy->Initialize(rec.bytes);
    EXPECT_FLOAT_EQ(enemy->scale.y, 1.2f) << "the town's scale for the enemy's model";
    const auto* ai = dynamic_cast<const EnemyAiBase*>(enemy->ai);
    // Fatal on failure, because the lines below read through the pointer.
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->state, EnemyAiBase::kWander);
    EXPECT_EQ(enemy->motion.playing, 1);
    EXPECT_EQ(ai->spawn.EnemyIdA(), kRoamerId);
    EXPECT_EQ(ai->spawn.BehaviourKind(), 2);
    // The default speed of 1.4 would fail the upper check, so passing shows that the row for 855
    // was used.
    EXPECT_GE(ai->speed, 0.6f);
    EXPECT_LT(ai->speed, 1.0f) << "from the speed table";
    town->citizens->AddEnemy(enemy);
    EXPECT_EQ(town->citizens->lists[city::CitizenManager::kEnemies].Count(), 1);
}

TEST_F(CityRoamingEnemy, SpeedsAreDrawnFromTheRowsLimitsInHundredths) {
    EnterFree();
    EnemyAiBase ai;
    ai.SetCharacter(&figure);
    // Both start outside the possible range, so the first draw replaces them.
    float lo = 10.0f, hi = 0.0f;
    // The row allows forty values, 0.60 to 0.99 in hundredths. If they are equally likely, 400
    // draws miss a given end only about once in 25,000 runs.
    for (int i = 0; i < 400; ++i) {
        ai.RollSpeed(kRoamerId);
        lo = std::fmin(lo, ai.speed);
        hi = std::fmax(hi, ai.speed);
    }
    EXPECT_NEAR(lo, 0.60f, 1e-5f);
    EXPECT_NEAR(hi, 0.99f, 1e-5f);
    EnemyAiBase unknown;
    unknown.RollSpeed(12);
    EXPECT_FLOAT_EQ(unknown.speed, 1.4f) << "no row: the default stays";
}

TEST_F(CityRoamingEnemy, ContactWritesTheRequestRegistersBothAndStartsTheEncounterScript) {
    EnterFree();
    // Set beforehand so that finding it clear at the end proves the contact cleared it.
    GameFlagSet(EnemyAiBase::kEngagedFlag);
    const int fights = PlayRecords_GetCount(PlayRecordsPtr, 0);
    EnemyAiBase ai;
    Place(&ai, 10.0f, 180.0f);
    // Reset after entering and placing, so the trace holds only what this one update calls.
    HostTrace::Reset();
    ai.Update(1.0f / 30);
    ASSERT_EQ(ai.state, EnemyAiBase::kEngaged);
    EXPECT_TRUE(BattleRequest::IsPending(BattleSetupPtr));
    // The request in its order: approach kind, group, set-up, online, enemy ids.
    std::vector<std::string> order;
    // The prefix is 15 characters long. IsPending is left out because it is a query, which the
    // test itself makes just above.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op.substr(0, 15) == "BattleRequest::" && r.op != "BattleRequest::IsPending") order.emplace_back(r.op);
    EXPECT_EQ(order, (std::vector<std::string>{"BattleRequest::SetApproach", "BattleRequest::SetEnemyGroup",
                                               "BattleRequest::SetEnemyGroup", "BattleRequest::Setup",
                                               "BattleRequest::SetOffline", "BattleRequest::SetEnemyIds"}));
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kBattleId), 5003);
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kEnemyGroup), 160);
    EXPECT_EQ(BattleSetupPtr->U16(BattleSetup::kEnemyIdA), kRoamerId);
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 0), fights + 1);
    EXPECT_FALSE(GameFlagTest(EnemyAiBase::kEngagedFlag));
    CCitySequenceCharManager* reg = town->sequenceManager->Registry();
    EXPECT_EQ(reg->count, 2);
    EXPECT_EQ(reg->Find(1), town->player);
    EXPECT_EQ(reg->Find(kRoamerId), &figure);
    // The script key does not fit a positive 32-bit signed value, so it is cast to the signed form
    // the manager stores. The label below is cast the other way.
    EXPECT_EQ(town->sequenceManager->lastStartScriptId, int32_t(kRoamerScript));
    EXPECT_EQ(uint32_t(town->sequenceManager->lastStartQueryLabel), city::CitySequenceManager::kEncounterLabel);
    EXPECT_FALSE(town->sequenceManager->IsIdle());
    // The player's record holds the spawn record and where the enemy stood.
    const uint8_t* rec = town->player->Controller()->NetRecord()->record;
    EXPECT_EQ(ReadU16LE(rec + city::CityNetworkDataManager::kEncounterEnemyId), kRoamerId);
    EXPECT_FALSE(town->player->Controller()->flags & city::PlayerCtrlBase::kInputEnabled);
}

TEST_F(CityRoamingEnemy, ANetworkTownHandsTheFightToTheLinkAndThePlayerCannotBeEngagedAgain) {
    NetState::SetActive(NetStatePtr, 1);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 1);
    // EnterFree enters without the network argument, so its steps are repeated here, including the
    // position copy that Place relies on.
    town = Enter(1);
    Frame(town);
    ASSERT_TRUE(town->IsFreeRoam());
    player = town->player->Position();
    // Without this check first, the refusal expected after the contact could have been there from
    // the start.
    ASSERT_TRUE(town->player->Controller()->CanBeEngaged(false));
    EnemyAiBase ai;
    Place(&ai, 10.0f, 180.0f);
    HostTrace::Reset();
    ai.Update(1.0f / 30);
    ASSERT_EQ(ai.state, EnemyAiBase::kEngaged);
    EXPECT_TRUE(BattleRequest::IsPending(BattleSetupPtr));
    EXPECT_EQ(GetNetCityLink()->battleEnemy, kRoamerId);
    EXPECT_EQ(town->sequenceManager->Registry()->Find(kRoamerId), nullptr) << "the session arranges the fight";
    EXPECT_TRUE(town->sequenceManager->IsIdle()) << "no encounter script in a network town";
    EXPECT_FALSE(town->player->Controller()->CanBeEngaged(false));
    // The request is this console's network fight, and the battle loads at once.
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kNetArgument), 0);
    // Matches the own-player number set at the top of the test.
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kNetworkId), 1);
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kBattleId), 5003);
    EXPECT_EQ(BattleSetupPtr->U8(BattleSetup::kOffline), 0);
    EXPECT_EQ(HostTrace::Count("SceneManager::BeginLoading"), 1u);
}

TEST_F(CityRoamingEnemy, AFightThroughTheConfrontationKeepsTheFlagAndWritesOneRequest) {
    EnterFree();
    EnemyAiBase ai;
    Place(&ai, 50.0f, 180.0f);
    HostTrace::Reset();
    // Entering this state already writes the request; the fight itself waits for the figure's
    // motion to end.
    ai.ChangeState(EnemyAiBase::kConfront);
    EXPECT_EQ(BattleSetupPtr->S32(BattleSetup::kSetupWords), 3) << "approach kind 3";
    EXPECT_EQ(ai.state, EnemyAiBase::kConfront) << "request only";
    figure.motion.ended = 1;
    ai.Update(1.0f / 30);
    EXPECT_EQ(ai.state, EnemyAiBase::kEngaged);
    // Unlike a direct contact, which clears this flag, the confrontation leaves it set.
    EXPECT_TRUE(GameFlagTest(EnemyAiBase::kEngagedFlag));
    // Counted over both steps: the request made on entering is not written again when the fight
    // starts.
    EXPECT_EQ(HostTrace::Count("BattleRequest::Setup"), 1u);
}

// An outmatched enemy (its fighter value more than ten below the player's
// level) flees on an odd raw 32-bit draw and fights on an even one; a match
// fights whatever the draw. The raw value's top bit must not stand in for it.
TEST_F(CityRoamingEnemy, AnOutmatchedEnemyFleesOnAnOddRawDraw) {
    struct Case {
        const char* what;
        int fighter;
        uint32_t raw;
        int state;
    } cases[] = {
        {"outmatched, odd", 5, 0x80000001u, EnemyAiBase::kFlee},
        {"outmatched, even", 5, 0x00000002u, EnemyAiBase::kEngaged},
        {"outmatched, even with the top bit", 5, 0x80000000u, EnemyAiBase::kEngaged},
        {"ten below, odd", 10, 0x00000001u, EnemyAiBase::kEngaged},
    };
    EnterFree();
    // Puts the player at level 20 on this track, so fighter 5 is fifteen below and outmatched,
    // while fighter 10 is exactly ten below and still a match.
    SetTrackExp(PlayerDataPtr, 6, GetTrackLevelExp(PlayerDataPtr, 6, 20));
    ASSERT_EQ(GetFreeSkill(PlayerDataPtr, 6), 20);
    for (const Case& c : cases) {
        EnemyAiBase ai;
        Place(&ai, 50.0f, 180.0f);
        // The cases share one town, so the flag left by the previous one is removed here.
        GameFlagClear(EnemyAiBase::kEngagedFlag);
        ai.ChangeState(EnemyAiBase::kConfront);
        // Must follow the state change, whose request fills the battle set-up; the case's fighter
        // value then replaces what was written.
        BattleSetupPtr->SetS32(BattleSetup::RecordOffset(0), c.fighter);
        figure.motion.ended = 1;
        HostTrace::SetResult("RandomGenerator::Raw", c.raw);
        const size_t draws = HostTrace::Count("RandomGenerator::Raw");
        ai.Update(1.0f / 30);
        HostTrace::ClearResults();
        EXPECT_EQ(ai.state, c.state) << c.what;
        // An outmatched enemy draws exactly once and a match draws nothing, so the odd value
        // forced in the last case is never used.
        EXPECT_EQ(HostTrace::Count("RandomGenerator::Raw"), draws + (c.fighter < 10 ? 1u : 0u)) << c.what;
    }
}
}  // namespace
