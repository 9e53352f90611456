// The judge the manager owns: knockouts, time-up and rewards.
#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "test_scene_fixture.h"
#include "tests/support/ParamName.h"

namespace {

class JudgeTest : public BattleSceneTest {
protected:
    // The factors are floats 11 and 12 of a row, at byte offsets 44 and 48. Setting them to 1 in
    // four rows keeps rewards unscaled whichever of those rows the battle uses. This must follow
    // EnterLoaded, which provides the manager and its table.
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        ASSERT_NE(manager_, nullptr);
        judge_ = manager_->judge;
        // Rewards scale by the difficulty's money and experience factors.
        for (int row = 0; row < 4; ++row)
            for (int k : {11, 12})
                WriteF32LE(manager_->parameterTable + BattleParameterTable::kDifficultyRows +
                               BattleParameterTable::kDifficultyRowSize * row + 4 * k,
                           1.0f);
        player_ = FighterAt(0);
        enemy_ = FighterAt(1);
    }
    BattleJudge* judge_ = nullptr;
    Fighter* player_ = nullptr;
    Fighter* enemy_ = nullptr;
};

// A knockout is a handshake over several Judge calls: the loser is out, the loser's out is seen,
// the judge marks the winner, and the winner's mark is seen. Judge returns false until the last
// step.
TEST_F(JudgeTest, KnockoutIsDecidedOnlyOnceTheWinnersAreSeen) {
    enemy_->flags |= kFighterOut;
    EXPECT_FALSE(judge_->Judge());
    enemy_->flags |= kFighterOutSeen;
    EXPECT_FALSE(judge_->Judge());
    EXPECT_NE(player_->flags & kFighterWon, 0u);  // the winner is told, then waited for
    player_->flags |= kFighterWonSeen;
    EXPECT_TRUE(judge_->Judge());
    EXPECT_EQ(manager_->result, 0);
}

struct ManagerTimeUpCase {
    const char* name;
    float playerHealth;
    float enemyHealth;
    bool limitBattle;
    int result;
    // These two hold the expected won and out bits after masking, so 0 means that the fighter got
    // neither.
    uint32_t playerBit;
    uint32_t enemyBit;
};

class JudgeTimeUpTest : public JudgeTest, public ::testing::WithParamInterface<ManagerTimeUpCase> {};

TEST_P(JudgeTimeUpTest, HealthDecidesAtTheTimeLimit) {
    const ManagerTimeUpCase& c = GetParam();
    player_->health->ratio = c.playerHealth;
    enemy_->health->ratio = c.enemyHealth;
    manager_->limitBattle = c.limitBattle ? 1 : 0;
    manager_->clock->limit = 30;
    manager_->clock->seconds = 29;
    EXPECT_FALSE(judge_->Judge());
    // The limit is inclusive: 29 of 30 seconds is still running, 30 of 30 is time up.
    manager_->clock->seconds = 30;
    manager_->flags |= kBattleResultShown;  // a final blow is still shown
    EXPECT_FALSE(judge_->Judge());
    // The decision is already recorded while Judge still returns false, so the flag and the return
    // value are separate signals. Clearing kBattleResultShown lets the next call return true.
    EXPECT_NE(manager_->flags & kBattleDecided, 0u);
    manager_->flags &= ~uint32_t(kBattleResultShown);
    EXPECT_TRUE(judge_->Judge());
    EXPECT_EQ(manager_->result, c.result);
    EXPECT_EQ(player_->flags & (kFighterWon | kFighterOut), c.playerBit);
    EXPECT_EQ(enemy_->flags & (kFighterWon | kFighterOut), c.enemyBit);
}

// 0.505 and 0.509 both truncate to 50 percent, so that case is a draw, with result 2 and both
// fighters out. A limit battle is lost at time-up even at 0.9 against 0.1, and neither fighter is
// marked.
INSTANTIATE_TEST_SUITE_P(
    Healths, JudgeTimeUpTest,
    ::testing::Values(ManagerTimeUpCase{"PlayerAhead", 0.8f, 0.3f, false, 0, kFighterWon, kFighterOut},
                      ManagerTimeUpCase{"EnemyAhead", 0.2f, 0.3f, false, 1, kFighterOut, kFighterWon},
                      ManagerTimeUpCase{"Equal", 0.5f, 0.5f, false, 2, kFighterOut, kFighterOut},
                      // Percentages are truncated before they are compared.
                      ManagerTimeUpCase{"EqualAfterTruncation", 0.505f, 0.509f, false, 2, kFighterOut, kFighterOut},
                      ManagerTimeUpCase{"LimitBattleIsLost", 0.9f, 0.1f, true, 1, 0u, 0u}),
    [](const ::testing::TestParamInfo<ManagerTimeUpCase>& info) { return info.param.name; });

// One event more than the log can hold is sent. The log stops at kMaxEvents, but the kill count
// goes on to kMaxEvents + 1, so kills must not be counted from the log.
TEST_F(JudgeTest, FullLogStillCountsKnockouts) {
    for (int i = 0; i < BattleJudge::kMaxEvents + 1; ++i) judge_->LogEvent(0x200, player_, enemy_);
    EXPECT_EQ(judge_->eventCount, BattleJudge::kMaxEvents);
    EXPECT_EQ(player_->killCount, BattleJudge::kMaxEvents + 1);
    EXPECT_EQ(judge_->events[0].kind, 0x201);  // side bit 1: the player's side
}

struct MoneyCase {
    int32_t reward;
    int32_t money;
};

class JudgeMoneyTest : public JudgeTest, public ::testing::WithParamInterface<MoneyCase> {};

// The reward is written to record 0 and the enemy is pointed at that record, so knocking the enemy
// out earns it. The expected amounts hold only with the money factor of 1 from SetUp.
TEST_P(JudgeMoneyTest, MoneyIsRoundedUpToHundreds) {
    BattleSetupPtr->SetS32(BattleSetup::RecordOffset(0) + 60, GetParam().reward);
    enemy_->recordIndex = 0;
    judge_->LogEvent(0x200, player_, enemy_);
    judge_->ComputeRewards();
    EXPECT_EQ(judge_->money, GetParam().money);
}

// 1234 goes up to 1300 and 1 to 100, while 1200 and 0 are already multiples of a hundred and stay
// as they are.
INSTANTIATE_TEST_SUITE_P(Rewards, JudgeMoneyTest,
                         ::testing::Values(MoneyCase{1234, 1300}, MoneyCase{1200, 1200}, MoneyCase{1, 100},
                                           MoneyCase{0, 0}),
                         [](const auto& i) { return "Reward" + NamePart(i.param.reward); });

}  // namespace
