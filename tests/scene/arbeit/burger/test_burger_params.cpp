// The tuning record and the resource's play values: entry sizes, look-ups
// that fall back to the first row, the rank ladder, clear bonus and pay.
#include "host/PlayRecords.h"
#include "tests/scene/arbeit/burger/burger_test_env.h"

namespace burger_test {
namespace {

struct TuningSizeCase {
    size_t size;
    bool kept;
};

class BurgerTuningSize : public BurgerTest, public ::testing::WithParamInterface<TuningSizeCase> {};

// Only an entry of exactly 6,256 bytes is taken; any other gives the zero
// block, in which every look-up finds key 0 in the first row.
TEST_P(BurgerTuningSize, OnlyTheExactSizeIsTaken) {
    std::vector<uint8_t> bytes = Tuning::Standard().bytes;
    bytes.resize(GetParam().size, 0x5A);
    UseTuning(bytes);
    Enter();
    const BurgerParameterFile& p = Res()->params;
    if (GetParam().kept) {
        EXPECT_EQ(p.GetOrderCount(), 2);
        EXPECT_EQ(p.GetWage3(1), 30);
        EXPECT_EQ(p.GetLifeUpPoints(1), 80);
        EXPECT_EQ(Res()->manager.GetOrdersLeft(), 2);
    } else {
        EXPECT_EQ(p.GetOrderCount(), 0);
        EXPECT_EQ(p.FindLevel(7), p.block + BurgerParameterFile::kLevelTable);
        EXPECT_EQ(p.FindDifficulty(3), p.block + BurgerParameterFile::kDifficultyTable);
        EXPECT_EQ(p.GetLaneTime(0, 2), 0.0f);
        EXPECT_EQ(p.GetWage1(0), 0);
        EXPECT_EQ(p.GetLifeUpPoints(0), 0);
        EXPECT_EQ(Res()->manager.GetOrdersLeft(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BurgerTuningSize,
                         ::testing::Values(TuningSizeCase{6256, true}, TuningSizeCase{6255, false},
                                           TuningSizeCase{6257, false}, TuningSizeCase{0, false}));

TEST_F(BurgerTest, LookUpsByKeyFallBackToTheFirstRow) {
    Tuning t = Tuning::Standard();
    t.SetLevel(5, 9, 0, 9, 3.5f);
    BurgerParameterFile p;
    p.Assign(t.bytes.data(), uint32_t(t.bytes.size()));
    EXPECT_EQ(p.GetLaneTime(9, 4), 3.5f);   // found in row 5
    EXPECT_EQ(p.GetLaneTime(77, 4), 1.0f);  // unknown: row 0
    EXPECT_EQ(p.GetTargetPay(200), 100);    // unknown difficulty: row 0
    EXPECT_EQ(p.GetStreakNeed(250), 3);     // unknown rank: row 0
    EXPECT_EQ(p.GetLaneTime(9, 7), 3.5f);   // a lane outside 0..4 reads lane 0
}

TEST_F(BurgerTest, TheRankLadderEndsOnARankThatNamesItself) {
    BurgerParameterFile p;
    Tuning t = Tuning::Standard();
    p.Assign(t.bytes.data(), uint32_t(t.bytes.size()));
    EXPECT_EQ(p.GetNextRankKey(0), 1);
    EXPECT_EQ(p.GetNextRankKey(1), 2);
    EXPECT_EQ(p.GetNextRankKey(2), 2);
    // A row naming an index no row has leads to the first row's key.
    t.Rank(1)[1] = 44;
    p.Assign(t.bytes.data(), uint32_t(t.bytes.size()));
    EXPECT_EQ(p.GetNextRankKey(1), 0);
}

TEST_F(BurgerTest, ClearBonusIsGivenForThreeMissesAtMost) {
    BurgerParameterFile p;
    const Tuning t = Tuning::Standard();
    p.Assign(t.bytes.data(), uint32_t(t.bytes.size()));
    const int want[6][2] = {{0, 200}, {1, 150}, {2, 100}, {3, 50}, {4, 0}, {-1, 0}};
    for (const auto& row : want) EXPECT_EQ(p.GetClearBonus(0, row[0]), row[1]) << row[0] << " misses";
    EXPECT_EQ(p.GetPay(0, 7), 35);
}

TEST_F(BurgerTest, TotalPayAddsTheBonusOnlyWhenClearedAndStaysWithinTheMoneyRange) {
    Enter();
    BurgerResource* r = Res();
    r->SetEarned(300);
    r->SetCatches(4);
    r->SetMisses(1);
    EXPECT_EQ(r->GetTotalPay(), 300 + 4 * 5);
    r->cleared = 1;
    EXPECT_EQ(r->GetTotalPay(), 300 + 150 + 4 * 5);
    r->SetMisses(4);
    EXPECT_EQ(r->GetTotalPay(), 300 + 4 * 5);
    r->SetEarned(2000000000);
    EXPECT_EQ(r->earned, 99999999);
    r->SetCatches(999);
    EXPECT_EQ(r->GetTotalPay(), 99999999);
}

TEST_F(BurgerTest, EveryVisitStartsAFreshShiftAndCountsOnePlay) {
    Enter();
    Res()->SetLives(1);
    Res()->SetCatches(12);
    Res()->SetEarned(400);
    scene->Finalize();
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 29), 1);
    Enter();
    EXPECT_EQ(Res()->lives, 4);
    EXPECT_EQ(Res()->catches, 0);
    EXPECT_EQ(Res()->earned, 0);
    EXPECT_EQ(Res()->GetStateId(), BurgerResource::kSelect);
    EXPECT_EQ(PlayRecords_GetCount(PlayRecordsPtr, 29), 2);
}

TEST_F(BurgerTest, AMissingJobPackageIsReportedAndTheShiftHasNoTuning) {
    DiskControl::ClearMappings();
    DiskControl::SetRoot(::testing::TempDir() + "no_such_disc");
    Enter();
    EXPECT_EQ(Res()->params.GetOrderCount(), 0);
    EXPECT_FALSE(Res()->archive.IsAttached());
}

}  // namespace
}  // namespace burger_test
