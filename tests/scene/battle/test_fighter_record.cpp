// The fighter record: set-up, links, start values, placement and queries.
#include <set>

#include "fighter_test_support.h"
#include "host/SystemData.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleDifficulty.h"
#include "scene/battle/BattlePendingModel.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterBodyScale.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "tests/support/ParamName.h"

namespace {

// The sides of each vs-mode, by slot (-1: slot not in the fight) and of the
// ad hoc team arrangements.
const int kVsModeTeams[Fighter::kVsModeCount][4] = {
    {0, 1, -1, -1},  // 1_vs_1
    {0, 1, 2, -1},   // 1_vs_1_vs_1
    {0, 1, 2, 3},    // 1_vs_1_vs_1_vs_1
    {0, 1, 1, -1},   // 1_vs_2
    {0, 1, 1, 1},    // 1_vs_3
    {0, 0, 1, -1},   // 2_vs_1
    {0, 0, 1, 1},    // 2_vs_2
};
// All four slots take part here, two to a side. The rows pair slot 0 with slot 1, 2 and 3 in turn,
// and ArrangementName lists its names in the same order.
const int kArrangementTeams[Fighter::kArrangementCount][4] = {{0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 1, 0}};

// Links must point at a fighter of the slot's own side (a fighter alone on
// its side at itself) and the opponent at the other side.
void ExpectLinksFollowTheTeams(const FighterLinks* (*table)(int, int), int column, const int teams[4]) {
    for (int slot = 0; slot < 4; ++slot) {
        // A slot that is not in the fight has no links worth checking.
        if (teams[slot] < 0) continue;
        // Both link tables take the slot first and the mode or arrangement second, which lets one
        // check serve either through a function pointer.
        const FighterLinks* l = table(slot, column);
        ASSERT_NE(l, nullptr);
        std::set<int> side;
        for (int s = 0; s < 4; ++s)
            if (s != slot && teams[s] == teams[slot]) side.insert(s);
        if (side.empty()) side.insert(slot);
        EXPECT_TRUE(side.count(l->teammateA)) << "slot " << slot << " teammate A " << int(l->teammateA);
        EXPECT_TRUE(side.count(l->teammateB)) << "slot " << slot << " teammate B " << int(l->teammateB);
        // With two teammates the links must name both of them. Slot 2 of 1_vs_3 has 1 and 3, and
        // naming 1 twice would leave slot 3 out.
        if (side.size() == 2) {
            EXPECT_NE(l->teammateA, l->teammateB) << "slot " << slot;
        }
        // Must hold before the next lines use the link as an index into teams.
        ASSERT_GE(l->opponent, 0);
        EXPECT_GE(teams[int(l->opponent)], 0) << "slot " << slot;
        // This compares sides and not slots, so in a free-for-all any of the other fighters will
        // do as the opponent.
        EXPECT_NE(teams[int(l->opponent)], teams[slot]) << "slot " << slot;
    }
}

class VsModeLinkTest : public ::testing::TestWithParam<int> {};

TEST_P(VsModeLinkTest, LinksFollowTheSidesOfTheMode) {
    ExpectLinksFollowTheTeams(&Fighter::VsModeLinks, GetParam(), kVsModeTeams[GetParam()]);
}

// The range runs over all the modes, so a mode added to the count needs its own row in
// kVsModeTeams, or the check reads past the table.
INSTANTIATE_TEST_SUITE_P(VsModes, VsModeLinkTest, ::testing::Range(0, Fighter::kVsModeCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string("m") + BattleStartInfo::VsModeName(info.param);
                         });

class AdhocLinkTest : public ::testing::TestWithParam<int> {};

TEST_P(AdhocLinkTest, LinksFollowTheTeamsOfTheArrangement) {
    ExpectLinksFollowTheTeams(&Fighter::AdhocLinks, GetParam(), kArrangementTeams[GetParam()]);
}

std::string ArrangementName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"Teams01_23", "Teams02_13", "Teams03_12"};
    // One name for each arrangement is required: gtest calls this for every index below
    // kArrangementCount.
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Arrangements, AdhocLinkTest, ::testing::Range(0, Fighter::kArrangementCount), ArrangementName);

// Each index is checked by itself: the slot against 0..3, the mode against 0..6 and the
// arrangement against 0..2. Callers get a null row and have to test for it.
TEST(FighterLinkTableTest, IndexesOutsideTheTablesFindNoRow) {
    EXPECT_EQ(Fighter::VsModeLinks(0, 7), nullptr);
    EXPECT_EQ(Fighter::VsModeLinks(0, -1), nullptr);
    EXPECT_EQ(Fighter::VsModeLinks(4, 0), nullptr);
    EXPECT_EQ(Fighter::AdhocLinks(0, 3), nullptr);
    EXPECT_EQ(Fighter::AdhocLinks(-1, 0), nullptr);
}

class FighterRecordTest : public FighterSceneTest {};

TEST_F(FighterRecordTest, SetUpLinksTheSidesOfTheStartedVsMode) {
    // The mode is an index into the rows above: row 4 is {0, 1, 1, 1}, the player against the
    // other three.
    ASSERT_EQ(manager_->startInfo->vsMode, 4);  // 1_vs_3
    Fighter* player = FighterAt(0);
    EXPECT_EQ(player->opponent, FighterAt(1));
    EXPECT_EQ(player->lastAttacker, FighterAt(1));
    // A fighter alone on its side is linked to itself and so counts as its own teammate. Slot 2
    // below has real teammates and does not.
    EXPECT_TRUE(player->IsTeammate(player));
    EXPECT_FALSE(player->IsOpponent(player));
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(player->IsOpponent(FighterAt(i))) << i;
        EXPECT_EQ(FighterAt(i)->opponent, player) << i;
        EXPECT_TRUE(FighterAt(i)->IsPlayerOpponent()) << i;
    }
    EXPECT_TRUE(FighterAt(2)->IsTeammate(FighterAt(1)));
    EXPECT_TRUE(FighterAt(2)->IsTeammate(FighterAt(3)));
    EXPECT_FALSE(FighterAt(2)->IsTeammate(FighterAt(2)));  // it has two teammates
    EXPECT_TRUE(player->IsPlayer());
    EXPECT_TRUE(FighterAt(1)->IsNotPlayer());
    EXPECT_TRUE(player->IsPlayerTeammate());
}

TEST_F(FighterRecordTest, SetUpStartsPresentWithASnapAndTakesTheStartRecordsSide) {
    Fighter* enemy = FighterAt(2);
    // Leftovers of an earlier fight, written over the record so that the checks below show what
    // SetUp resets.
    enemy->flags |= kFighterWon | kFighterFadingOut;
    enemy->pairPartner = FighterAt(1);
    enemy->attackFlags = 9;
    enemy->killCount = 3;
    enemy->SetUp(2, enemy->code, -1, true);
    // The whole word is compared, so a leftover bit such as kFighterWon would fail here. The CPU
    // and enemy bits are set again by SetUp itself.
    EXPECT_EQ(enemy->flags, kFighterPresent | kFighterSnapBody | kFighterCpu | kFighterEnemy);
    // Present but not ready: a fighter that has been set up does not count as alive until
    // Activate, which also starts action 0.
    EXPECT_FALSE(enemy->IsAlive());
    EXPECT_EQ(enemy->pairPartner, nullptr);
    EXPECT_EQ(enemy->attackFlags, 0u);
    EXPECT_EQ(enemy->killCount, 0);
    EXPECT_EQ(enemy->recordIndex, 1);  // a normal battle: slot - 1
    EXPECT_TRUE(enemy->IsCpuControlled());
    EXPECT_TRUE(FighterAt(0)->IsHumanControlled());
    enemy->Activate(true);
    EXPECT_TRUE(enemy->IsAlive());
    EXPECT_EQ(enemy->GetActionId(), 0);
}

TEST_F(FighterRecordTest, TheBossIsSlotOneOfABossBattle) {
    EXPECT_FALSE(FighterAt(1)->IsBoss());
    // Both values are read at each query, so changing the start record is enough. IsBoss needs the
    // boss battle and slot 1, and IsBossId compares specialId on top of that.
    manager_->startInfo->bossBattle = 1;
    manager_->startInfo->specialId = 25;
    EXPECT_TRUE(FighterAt(1)->IsBoss());
    EXPECT_TRUE(FighterAt(1)->IsBossId(25));
    EXPECT_FALSE(FighterAt(1)->IsBossId(31));
    EXPECT_FALSE(FighterAt(2)->IsBoss());
    // The id matches here but the slot does not, so the answer is still no.
    EXPECT_FALSE(FighterAt(0)->IsBossId(25));
}

TEST_F(FighterRecordTest, ActivationWaitsForTheModelStillLoading) {
    Fighter* f = FighterAt(1);
    // Setting the fighter up again takes it back to the state before activation; otherwise it
    // would be alive already.
    f->SetUp(1, f->code, -1, true);
    // The pointer serves only as a mark that is not null. It is no real figure and must not be
    // followed while it is in place.
    manager_->modelLoad->figure = reinterpret_cast<Figure*>(f);  // any figure: the tracker is busy
    // A refused try changes nothing and is not remembered. The caller has to try again once the
    // tracker is free.
    EXPECT_FALSE(f->TryActivate(true));
    EXPECT_FALSE(f->IsAlive());
    manager_->modelLoad->figure = nullptr;
    EXPECT_TRUE(f->TryActivate(true));
    EXPECT_TRUE(f->IsAlive());
}

struct RecordHealthCase {
    const char* name;
    int playerHealth;
    int playerMax;
    float enemyHealth;
    float playerRatio;
    float enemyCurrent;
    float enemyRatio;
};

// This builds on BattleSceneTest because health is taken when the battle is entered, so the player
// data and the record must be filled in before the test calls Enter.
class FighterHealthStartTest : public BattleSceneTest, public ::testing::WithParamInterface<RecordHealthCase> {};

TEST_P(FighterHealthStartTest, FightersTakeTheirStartHealth) {
    const RecordHealthCase& c = GetParam();
    SetHealth(PlayerDataPtr, c.playerHealth);
    PlayerDataPtr->SetS32(PlayerData::kMaxHealth, c.playerMax);
    StartFighter r;
    r.Clear();
    // The record is read first and then written back whole, so everything except the health and
    // the one skill keeps its sample value.
    r.Read(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(0), BattleSetup::kRecordSize));
    r.health = c.enemyHealth;
    r.freeSkills[6] = 4;  // the health level
    r.Write(BattleSetupPtr->Bytes(BattleSetup::RecordOffset(0), BattleSetup::kRecordSize));
    // Clears the earlier trace, so that a HealthForLevel entry found below comes from this Enter.
    HostTrace::Reset();
    Enter();
    ASSERT_NE(manager_, nullptr);
    // Only a record without health asks for the health of its level.
    const TraceRecord* asked = HostTrace::Last("HealthForLevel");
    // -1 stands for never asked. Only the row with an enemy health of 0 expects the level, 4, to
    // have been looked up, and its 360 comes from there.
    EXPECT_EQ(asked ? asked->args[0].i : -1, c.enemyHealth > 0.0f ? -1 : 4);
    const FighterHealth* player = FighterAt(0)->health;
    const FighterHealth* enemy = FighterAt(1)->health;
    // The player's health is cut to its maximum, not the other way round: 300 of 200 starts as 200
    // with a ratio of 1, and 150 of 200 gives 0.75.
    EXPECT_FLOAT_EQ(player->current, float(c.playerHealth < c.playerMax ? c.playerHealth : c.playerMax));
    EXPECT_FLOAT_EQ(player->maximum, float(c.playerMax));
    EXPECT_FLOAT_EQ(player->ratio, c.playerRatio);
    EXPECT_FLOAT_EQ(enemy->current, c.enemyCurrent);
    EXPECT_FLOAT_EQ(enemy->ratio, c.enemyRatio);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FighterHealthStartTest,
    ::testing::Values(RecordHealthCase{"PlayerHurtEnemyWhole", 150, 200, 600.0f, 0.75f, 600.0f, 1.0f},
                      RecordHealthCase{"SampleValues", 1000, 1000, 600.0f, 1.0f, 600.0f, 1.0f},
                      RecordHealthCase{"PlayerAboveItsMaximum", 300, 200, 100.0f, 1.0f, 100.0f, 1.0f},
                      RecordHealthCase{"NoHealthGiven", 200, 200, 0.0f, 1.0f, 360.0f, 1.0f}),
    test_names::By<RecordHealthCase>([](const RecordHealthCase& c) { return std::string(c.name); }));

// The difficulty's health factor scales an enemy-side fighter's maximum (and
// its full start); the player's own character keeps the player data's.
TEST_F(BattleSceneTest, AtAHigherDifficultyTheEnemyStartsWithScaledHealth) {
    // Set before Enter, since the enemies are scaled as the battle starts.
    SystemData::SetDifficulty(SystemDataPtr, 2);
    std::vector<uint8_t> table = NeutralParameterTable();
    // The difficulty rows start at byte 500 and are 52 bytes long. This is the float at index 8 of
    // row 2: 500 + 104 + 32 = byte 636.
    WriteF32LE(table.data() + 500 + 2 * 52 + 8 * 4, 1.25f);
    AddResource(kBattleDataPack, MakePack({{0x0EE4E624, table}}));
    SetHealth(PlayerDataPtr, 150);
    Enter();
    ASSERT_NE(manager_, nullptr);
    ASSERT_EQ(manager_->difficulty->GetLevel(), 2);
    const FighterHealth* enemy = FighterAt(1)->health;
    // 100 x 1.25 = 125. The current health is scaled along with the maximum, which keeps the ratio
    // at 1.
    EXPECT_FLOAT_EQ(enemy->maximum, 125.0f);  // the record's 100
    EXPECT_FLOAT_EQ(enemy->current, 125.0f);
    EXPECT_FLOAT_EQ(enemy->ratio, 1.0f);
    const FighterHealth* player = FighterAt(0)->health;
    EXPECT_FLOAT_EQ(player->maximum, 200.0f);
    EXPECT_FLOAT_EQ(player->current, 150.0f);
    // The system data outlives the test, so the difficulty goes back to 0 for the tests after it.
    SystemData::SetDifficulty(SystemDataPtr, 0);
}

TEST_F(FighterRecordTest, BodyScaleComesFromTheSetUpRecordOrTheFirstStartSlot) {
    GameRecord* s = BattleSetupPtr;
    uint8_t* r = s->Bytes(BattleSetup::RecordOffset(1), BattleSetup::kRecordSize);
    // Three floats in a row: the whole body, node 1, and nodes 9 and 13. Each fills x, y and z of
    // its scale, which is why the checks below look at a different axis each time.
    WriteF32LE(r + 76, 1.5f);
    WriteF32LE(r + 80, 0.5f);
    WriteF32LE(r + 84, 2.0f);
    Fighter* f = FighterAt(2);  // record 1
    f->SetUp(2, f->code, -1, false);
    f->ApplyBodyScale();
    // SetUp sets the record index that ApplyBodyScale reads from, so it has to come first.
    EXPECT_FLOAT_EQ(f->bodyScale->whole.y, 1.5f);
    EXPECT_FLOAT_EQ(f->bodyScale->node1.x, 0.5f);
    EXPECT_FLOAT_EQ(f->bodyScale->node9And13.z, 2.0f);
    // The player's record index -1 reads the first start slot.
    manager_->startInfo->fighters[0].scaleBody[0] = 1.25f;
    Fighter* player = FighterAt(0);
    // The check on the start slot means something only while the index is -1. The value written
    // above, 1.25, differs from those in the record, so the source is plain.
    ASSERT_EQ(player->recordIndex, -1);
    player->ApplyBodyScale();
    EXPECT_FLOAT_EQ(player->bodyScale->whole.x, 1.25f);
    // A record index outside the set-up's records reads nothing.
    f->recordIndex = 40;
    f->ApplyBodyScale();
    // The scale falls back to 1 and does not keep the 1.5 of the earlier call.
    EXPECT_FLOAT_EQ(f->bodyScale->whole.x, 1.0f);
    // Only -1 stands for the start slot. Another negative index is out of range like 40 and gives
    // a scale of 1.
    f->recordIndex = -7;
    f->ApplyBodyScale();
    EXPECT_FLOAT_EQ(f->bodyScale->node1.x, 1.0f);
}

TEST_F(FighterRecordTest, PlacementTakesTheStartPointOfTheModesRowAndFacesTheOpponent) {
    std::vector<uint8_t> points(Fighter::kStartPointBytes, 0);
    // Start point rows are not numbered like the modes: mode 4 uses row 2, and StartPointRow makes
    // the translation.
    const int row = 2;  // 1_vs_3
    for (int slot = 0; slot < 4; ++slot) {
        // Rows of four points lie one after another, so slot 1 of row 2 is point 2 x 4 + 1 = 9.
        // Its three integers put it at (10, 1, 10).
        uint8_t* p = points.data() + (row * 4 + slot) * Fighter::kStartPointSize;
        WriteS32LE(p, 10 * slot);
        WriteS32LE(p + 4, 1);
        WriteS32LE(p + 8, slot == 0 ? -10 : 10);
    }
    Fighter::LoadStartPoints(points.data(), uint32_t(points.size()));
    EXPECT_EQ(Fighter::StartPointRow(), row);
    Fighter* player = FighterAt(0);
    Fighter* enemy = FighterAt(1);
    player->PlaceForEntry(false);
    enemy->PlaceForEntry(false);
    EXPECT_FLOAT_EQ(enemy->body->position.x, 10.0f);
    EXPECT_FLOAT_EQ(enemy->body->centre.z, 10.0f);
    // Placement also fills in the stage contact with the start point, so the height there is right
    // before any stage check has run.
    EXPECT_FLOAT_EQ(enemy->stageResult.contact[1].y, 1.0f);
    // Both fighters must have been placed by now, as the yaw is worked out from their two
    // positions: atan2(10, 20) is 26.565 degrees.
    player->FaceOpponent();
    // From (0, -10) towards (10, 10): 26.57 degrees from +z toward +x.
    EXPECT_NEAR(player->facing->angles.y, 26.565f, 0.01f);
    // The motion yaw is set together with the yaw. IsFacingPoint goes by the motion yaw and would
    // otherwise answer for the old heading until the next update.
    EXPECT_FLOAT_EQ(player->facing->motionAngles.y, player->facing->angles.y);
    EXPECT_TRUE(player->IsFacingPoint(enemy->body->position));
    Fighter::LoadStartPoints(nullptr, 0);
}

TEST(FighterStartPointTest, PointsOutsideTheTableAreTheOrigin) {
    // Every byte is non-zero, so an origin returned below can come only from the range check and
    // not from the table.
    std::vector<uint8_t> points(Fighter::kStartPointBytes, 0x11);
    Fighter::LoadStartPoints(points.data(), uint32_t(points.size()));
    for (int index : {-1, Fighter::kStartPointCount, 1000}) {
        Vector3 p = Fighter::GetStartPoint(index);
        EXPECT_EQ(p.x, 0.0f) << index;
        EXPECT_EQ(p.z, 0.0f) << index;
    }
    // The last valid index still reads the table, which fixes the limit at exactly
    // kStartPointCount.
    EXPECT_NE(Fighter::GetStartPoint(Fighter::kStartPointCount - 1).z, 0.0f);
    Fighter::LoadStartPoints(nullptr, 0);
}

// A single fighter outside any battle, with no opponent and no model: the queries below need
// nothing but its own parts.
class FighterQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        f_.BuildParts();
        f_.slot = 0;
        f_.flags = kFighterPresent | kFighterReady;
    }
    Fighter f_;
};

TEST_F(FighterQueryTest, ShadeStrengthIsKeptWhileTheMotionHoldsIt) {
    EXPECT_FALSE(f_.SetShadeStrength(0.4f));
    f_.motion->flags |= kMotionHold;
    // True means that the motion held the old value and the new one was dropped. It is not stored
    // for later: after the hold ends, 0.9 has to be set again.
    EXPECT_TRUE(f_.SetShadeStrength(0.9f));
    EXPECT_FLOAT_EQ(f_.GetShadeStrength(), 0.4f);
    f_.motion->flags &= ~uint32_t(kMotionHold);
    EXPECT_FALSE(f_.SetShadeStrength(0.9f));
    EXPECT_FLOAT_EQ(f_.GetShadeStrength(), 0.9f);
    // Activation resets the strength, so a fighter that enters does not bring its old shade along.
    f_.Activate(false);
    EXPECT_FLOAT_EQ(f_.GetShadeStrength(), 0.0f);
}

TEST_F(FighterQueryTest, VoicelessFightersByCode) {
    for (int code : {36101, 38001, 38101, 38201}) EXPECT_TRUE(f_.IsVoiceless(code)) << code;
    // Near neighbours such as 36100 and 38002 are not voiceless, so the codes are matched one by
    // one and not as a range.
    for (int code : {101, 36100, 38002, 0}) EXPECT_FALSE(f_.IsVoiceless(code)) << code;
    f_.code = 38101;
    // Called without an argument, the query uses the fighter's own code.
    EXPECT_TRUE(f_.IsVoiceless());
}

TEST_F(FighterQueryTest, FacingAPointIsJudgedByTheMotionYaw) {
    f_.facing->angles.y = 0.0f;
    f_.facing->motionAngles.y = 90.0f;  // the body shows +x
    // The point lies at atan2(10, 1) = 84 degrees, within 6 of the motion yaw but far from the yaw
    // of 0. Judged by the yaw, the answer would be different.
    EXPECT_TRUE(f_.IsFacingPoint(Vector3{10, 0, 1}));
    EXPECT_FALSE(f_.IsFacingPoint(Vector3{-10, 0, 1}));
    f_.facing->motionAngles.y = 170.0f;  // across the -180/180 seam
    // The point lies at about -174 degrees. Subtracted plainly, that is 344 away from 170;
    // wrapped, it is only about 16.
    EXPECT_TRUE(f_.IsFacingPoint(Vector3{-1, 0, -10}));
}

TEST_F(FighterQueryTest, ABuiltFighterGivesBackAllItsMemory) {
    // Taken after the fixture has built its own fighter, so only the objects of the second one
    // make a difference.
    const size_t before = MemoryControl::LiveObjects();
    Fighter other;
    other.BuildParts();
    EXPECT_GT(MemoryControl::LiveObjects(), before);
    other.DestroyParts();
    EXPECT_EQ(MemoryControl::LiveObjects(), before);
    // The part pointers are set to null when the parts are destroyed, so the second call below
    // finds nothing left to free.
    EXPECT_EQ(other.action, nullptr);
    other.DestroyParts();  // twice is harmless
}

}  // namespace
