// The settlement of a shift into the record: promotion, counters, pay,
// best pay and total dishes, by the stand-in's parameter table (rank 1:
// run 3, 3 runs or 1 clear; rank 4: run 10, 5 runs or 4 clears; difficulty
// 0: 10 a dish of the run, clear bonus 500).
#include <gtest/gtest.h>

#include "tests/scene/floorstaff/FloorstaffFixture.h"

namespace {
namespace M = MiniGameRecords;

struct Shift {
    int difficulty, points, run, progress, quota;
};
void Play(FloorstaffFixture& f, const Shift& s) {
    f.G()->difficulty = s.difficulty;
    f.G()->points = s.points;
    f.G()->longestRun = s.run;
    f.G()->progress = s.progress;
    f.G()->quota = s.quota;
    FloorstaffGame_SettleShift(f.G());
}

TEST(Settlement, RankFourMeetingTheClearCountExactlyBecomesRankFive) {
    FloorstaffFixture f;
    f.SetRecord(M::kFloorstaffRank, 4);
    f.SetRecord(M::kFloorstaffCondition1, 2);
    f.SetRecord(M::kFloorstaffCondition2, 3);  // one clear short of 4
    f.G()->startRank = 4;
    Play(f, {3, 500, 4, 10, 10});
    EXPECT_EQ(5, f.Record(M::kFloorstaffRank));
    EXPECT_EQ(1, f.Record(M::kFloorstaffNewMarks + 16));
    for (int r = 0; r < 4; ++r) EXPECT_EQ(0, f.Record(M::kFloorstaffNewMarks + 4 * r)) << r;
    EXPECT_EQ(0, f.Record(M::kFloorstaffCondition1));
    EXPECT_EQ(0, f.Record(M::kFloorstaffCondition2));
    EXPECT_EQ(1, f.G()->promoted);
    EXPECT_EQ(2, f.G()->conditions);      // through condition 2 only
    EXPECT_EQ(4, f.G()->keptCondition2);  // what the rank screen shows
}

TEST(Settlement, OneShortOfTheThresholdCountsWithoutPromoting) {
    FloorstaffFixture f;
    f.SetRecord(M::kFloorstaffRank, 4);
    f.SetRecord(M::kFloorstaffCondition2, 2);
    Play(f, {3, 500, 4, 10, 10});
    EXPECT_EQ(4, f.Record(M::kFloorstaffRank));
    EXPECT_EQ(3, f.Record(M::kFloorstaffCondition2));
    EXPECT_EQ(0, f.G()->promoted);
}

TEST(Settlement, AtRankFiveNoCounterChanges) {
    FloorstaffFixture f;
    f.SetRecord(M::kFloorstaffRank, 5);
    f.SetRecord(M::kFloorstaffCondition1, 7);
    f.SetRecord(M::kFloorstaffCondition2, 9);
    Play(f, {4, 900, 40, 20, 14});
    EXPECT_EQ(5, f.Record(M::kFloorstaffRank));
    EXPECT_EQ(7, f.Record(M::kFloorstaffCondition1));
    EXPECT_EQ(9, f.Record(M::kFloorstaffCondition2));
    EXPECT_EQ(0, f.G()->promoted);
}

// Condition 1 counts the shift once, however long its run.
TEST(Settlement, ConditionOneCountsShiftsNotCombos) {
    FloorstaffFixture f;
    Play(f, {0, 100, 60, 1, 3});
    EXPECT_EQ(1, f.Record(M::kFloorstaffCondition1));
    EXPECT_EQ(1, f.Record(M::kFloorstaffRank));
    Play(f, {0, 100, 2, 1, 3});  // a run short of the target counts nothing
    EXPECT_EQ(1, f.Record(M::kFloorstaffCondition1));
}

struct PayCase {
    const char* name;
    Shift shift;
    int pay;
};
class PayTest : public ::testing::TestWithParam<PayCase> {};

TEST_P(PayTest, PayIsPointsRunBonusAndTheQuotasShareOfTheClearBonus) {
    FloorstaffFixture f;
    const PayCase& c = GetParam();
    Play(f, c.shift);
    EXPECT_EQ(c.pay, f.G()->pay);
}
INSTANTIATE_TEST_SUITE_P(Pays, PayTest,
                         ::testing::Values(PayCase{"full_quota", {0, 210, 3, 3, 3}, 210 + 30 + 500},
                                           PayCase{"half_quota", {0, 100, 0, 2, 4}, 100 + 250},
                                           PayCase{"a_third_rounded_down", {0, 100, 0, 1, 3}, 100 + 166},
                                           PayCase{"quota_zero_no_bonus", {0, 100, 2, 5, 0}, 100 + 20},
                                           PayCase{"no_difficulty_no_bonus", {7, 100, 2, 5, 5}, 100}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Settlement, TheBestPayKeepsTheLargestAndNeverGoesBelowZero) {
    FloorstaffFixture f;
    Play(f, {0, -1000, 0, 0, 3});
    EXPECT_EQ(0, f.Record(M::kFloorstaffBestPay));
    EXPECT_EQ(0, f.G()->newBestPay);
    Play(f, {0, 300, 0, 0, 3});
    EXPECT_EQ(300, f.Record(M::kFloorstaffBestPay));
    EXPECT_EQ(1, f.G()->newBestPay);
    Play(f, {0, 200, 0, 0, 3});
    EXPECT_EQ(300, f.Record(M::kFloorstaffBestPay));
    EXPECT_EQ(0, f.G()->newBestPay);
}

// A new game's first cleared shift at difficulty 0: every word of the
// block as the settlement leaves it.
TEST(Settlement, TheRecordBlockAfterAFirstClearedShift) {
    FloorstaffFixture f;
    ASSERT_EQ(1, f.Record(M::kFloorstaffRank));
    ASSERT_EQ(1, f.Record(M::kFloorstaffFirstPlay));
    f.SetRecord(M::kFloorstaffTotalDishes, 99998);
    Play(f, {0, 210, 3, 3, 3});
    EXPECT_EQ(2, f.Record(1104));
    EXPECT_EQ(0, f.Record(1108));
    EXPECT_EQ(0, f.Record(1112));
    EXPECT_EQ(740, f.Record(1116));
    const int marks[5] = {0, 1, 0, 0, 0};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(marks[r], f.Record(1120 + 4 * size_t(r))) << r;
    EXPECT_EQ(99999, f.Record(1140));  // capped
    EXPECT_EQ(1, f.Record(1144));      // cleared by the menu, not by the settlement
    EXPECT_EQ(2, f.G()->conditions);   // the clear; one run of 3 of the 3 runs needed
}

}  // namespace
