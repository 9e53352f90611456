// The special conditions of a limit battle: their rows, which entry decides,
// the judge's branch and the knockout and stamina rules they change.
#include <gtest/gtest.h>

#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleLimitConditions.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "test_scene_fixture.h"

namespace {

// Row numbers run on from kind to kind: kind 1 takes rows 1 to 12, so kind 2 starts at 13 and kind
// 3 at 17. For example, kind 2 with subtype 4 gives 12 + 4 = 16. A pair that names no condition
// gives row 0.
TEST(SpecialConditionRows, KindAndSubtypeNameARowOrNone) {
    struct Case {
        int kind, subType, row;
        uint8_t flags;
    };
    const Case cases[] = {
        {1, 1, 1, 0x00},
        {1, 2, 2, 0x82},
        {1, 12, 12, 0x82},
        {2, 1, 13, 0x82},
        {2, 4, 16, 0x82},
        {3, 1, 17, 0x84},
        {3, 4, 20, 0x84},
        {4, 3, 23, 0x00},
        {5, 1, 24, 0x01},
        {6, 1, 25, 0x00},
        {10, 3, 39, 0x00},
        {11, 1, 40, 0x00},
        // No condition: kinds outside 1..11, subtypes outside the kind's range.
        {0, 1, 0, 0},
        {12, 1, 0, 0},
        {-1, 1, 0, 0},
        {1, 0, 0, 0},
        {1, 13, 0, 0},
        {5, 2, 0, 0},
        {11, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.subType);
        EXPECT_EQ(BattleSpecialConditions::RowIndex(c.kind, c.subType), c.row);
        // This runs for the rejected pairs too, so row 0 has to give flags 0.
        EXPECT_EQ(BattleSpecialConditions::RowFlags(c.row), c.flags);
    }
    // 41 is one past row 40, the highest in the table above. Rows outside the table, negative ones
    // included, must give 0 flags.
    EXPECT_EQ(BattleSpecialConditions::RowFlags(41), 0);
    EXPECT_EQ(BattleSpecialConditions::RowFlags(-7), 0);

    BattleSpecialConditions conditions;
    // Kind 12 does not exist, and kind 2 ends at subtype 4 because row 17 already belongs to kind
    // 3. Both entries must therefore be stored with kind 0, which means no condition.
    const int32_t bad[2][3] = {{12, 1, 5}, {2, 9, 5}};
    conditions.SetEntries(bad);
    for (const BattleSpecialCondition& e : conditions.entries) EXPECT_EQ(e.kind, 0);
}

class SpecialConditionTest : public BattleSceneTest {
protected:
    // A fatal assertion in EnterLoaded ends only that function, so HasFailure is checked before
    // manager_ is dereferenced.
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        ASSERT_FALSE(HasFailure());
        conditions_ = manager_->specialConditions;
        player_ = FighterAt(0);
        enemy_ = FighterAt(1);
    }
    // Each list is kind, subtype and value, and may hold at most three numbers because std::copy
    // does not check the row's size. Leaving out the second list gives an entry of kind 0.
    void Set(std::initializer_list<int32_t> first, std::initializer_list<int32_t> second = {0, 0, 0}) {
        int32_t t[2][3] = {};
        std::copy(first.begin(), first.end(), t[0]);
        std::copy(second.begin(), second.end(), t[1]);
        conditions_->SetEntries(t);
    }
    // The player broke region `region` of its target, striking it last.
    void BreakRegion(int region) {
        // The link is made from both sides, the player's opponent and the enemy's last attacker,
        // so the break counts as the player's doing.
        player_->opponent = enemy_;
        enemy_->lastAttacker = player_;
        enemy_->damage->regions[region].ratio = 1.0f;
        enemy_->damage->lastRegion = region;
    }
    BattleSpecialConditions* conditions_ = nullptr;
    Fighter* player_ = nullptr;
    Fighter* enemy_ = nullptr;
};

TEST_F(SpecialConditionTest, OnlyTheFirstDecidingEntryCounts) {
    // The kill count of 5 is well above the second entry's value of 1, yet the result follows
    // counterCount alone: false at 1, true at 2.
    Set({1, 3, 2}, {1, 1, 1});  // two kind-1 entries: the step counters decide
    player_->killCount = 5;
    player_->action->stepAction->counterCount = 1;
    EXPECT_FALSE(conditions_->IsSucceeded());
    player_->action->stepAction->counterCount = 2;
    EXPECT_TRUE(conditions_->IsSucceeded());

    // counterCount is still 2 from above, short of the 3 asked for here, so the first check fails
    // until it is raised.
    Set({6, 1, 150}, {1, 3, 3});  // a rule entry first: the second decides
    EXPECT_FALSE(conditions_->IsSucceeded());
    player_->action->stepAction->counterCount = 3;
    EXPECT_TRUE(conditions_->IsSucceeded());
    EXPECT_FALSE(conditions_->IsFailed());
}

TEST_F(SpecialConditionTest, DecisiveOnlyOnFailureWithKnockoutsAndARegionFailure) {
    // Entry order matters: with row 1 first a success is not decisive, and with row 18 first it
    // is. Row 1 alone does not make a failure decisive either; that takes the pair.
    Set({1, 1, 1}, {3, 2, 0});  // rows 1 and 18
    EXPECT_FALSE(conditions_->IsDecisive(true));
    EXPECT_TRUE(conditions_->IsDecisive(false));
    Set({3, 2, 0}, {1, 1, 1});  // the other order
    EXPECT_TRUE(conditions_->IsDecisive(true));
    Set({1, 1, 1});
    EXPECT_FALSE(conditions_->IsDecisive(false));

    // The pair has to be set again because the last Set replaced it. Region 2 is broken to match
    // subtype 2 of the kind 3 entry.
    Set({1, 1, 1}, {3, 2, 0});
    EXPECT_FALSE(conditions_->IsFailed());
    BreakRegion(2);
    EXPECT_TRUE(conditions_->IsFailed());
}

// Both rows are decisive: the judge marks the loser out.
TEST_F(SpecialConditionTest, TheJudgeWinsTheFightByAMetCondition) {
    Set({1, 3, 1});
    player_->action->stepAction->counterCount = 1;
    ASSERT_TRUE(RunUntil([this] { return (manager_->flags & kBattleDecided) != 0; }, 30));
    EXPECT_EQ(manager_->result, 0);
    EXPECT_TRUE(enemy_->flags & kFighterOut);
}

TEST_F(SpecialConditionTest, TheJudgeLosesTheFightByAFailedCondition) {
    Set({3, 1, 0});
    // The battle must stay undecided at first, which shows that the later loss comes from the
    // broken region and not from the entry merely being present.
    ASSERT_FALSE(RunUntil([this] { return (manager_->flags & kBattleDecided) != 0; }, 5));
    BreakRegion(1);
    ASSERT_TRUE(RunUntil([this] { return (manager_->flags & kBattleDecided) != 0; }, 30));
    EXPECT_EQ(manager_->result, 1);
    EXPECT_TRUE(player_->flags & kFighterOut);
}

// Set replaces the entries but leaves the fighters as they are, so the enemy keeps its reaction
// mark and broken region in the blocks that follow.
TEST_F(SpecialConditionTest, KnockoutAndWallCrashRulesBySide) {
    Set({2, 1, 0});  // only the player's side can be knocked out
    EXPECT_TRUE(conditions_->CanBeKnockedOut(player_));
    EXPECT_FALSE(conditions_->CanBeKnockedOut(enemy_));
    EXPECT_FALSE(conditions_->CanBeWallCrashed(enemy_));

    Set({5, 1, 3});  // enemies only with the reaction mark
    EXPECT_TRUE(conditions_->CanBeKnockedOut(player_));
    EXPECT_FALSE(conditions_->CanBeKnockedOut(enemy_));
    enemy_->flags |= kFighterReactionMark;
    EXPECT_TRUE(conditions_->CanBeKnockedOut(enemy_));
    EXPECT_TRUE(conditions_->CanBeWallCrashed(enemy_));

    Set({3, 1, 0});  // no knockout of the target once the region failure holds
    EXPECT_TRUE(conditions_->CanBeKnockedOut(enemy_));
    BreakRegion(1);
    EXPECT_FALSE(conditions_->CanBeKnockedOut(enemy_));

    // Region 1 is still broken here, so the ban on the knockout came from the entry and goes away
    // with it.
    Set({0, 0, 0});
    EXPECT_TRUE(conditions_->CanBeKnockedOut(enemy_));
}

TEST_F(SpecialConditionTest, SideRulesScaleHealthAndKeepStamina) {
    // Both entries apply at once, and their values are percentages: 50 turns the enemy's 100
    // health into 50, and 200 turns the player's loss of 1 into 2.
    Set({6, 2, 50}, {8, 3, 200});
    EXPECT_FLOAT_EQ(conditions_->ScaleStartHealth(enemy_, 100.0f), 50.0f);
    EXPECT_FLOAT_EQ(conditions_->ScaleStartHealth(player_, 100.0f), 100.0f);
    EXPECT_FLOAT_EQ(conditions_->ScaleStaminaLoss(player_, 1.0f), 2.0f);

    Set({7, 1, 0});
    EXPECT_TRUE(conditions_->HasCondition7(player_));
    EXPECT_FALSE(conditions_->HasCondition7(enemy_));
    // The same loss is applied to both fighters and compared with their own starting values. The
    // enemy's drop proves that Change works and that the entry shields the player.
    const float playerBefore = player_->stamina->current, enemyBefore = enemy_->stamina->current;
    player_->stamina->Change(-30.0f);
    enemy_->stamina->Change(-30.0f);
    EXPECT_FLOAT_EQ(player_->stamina->current, playerBefore);
    EXPECT_LT(enemy_->stamina->current, enemyBefore);
}

}  // namespace
