// The counter's rules: catch grades by progress, what counts as a miss,
// orders, waves and the level after an order.
#include "host/Random.h"
#include "tests/scene/arbeit/burger/burger_test_env.h"

namespace burger_test {
namespace {

struct GradeCase {
    float progress;
    int grade;
};

class BurgerCatchGrade : public BurgerTest, public ::testing::WithParamInterface<GradeCase> {};

// The window bounds are inclusive; before it nothing is caught and the
// ingredient keeps moving.
TEST_P(BurgerCatchGrade, ProgressGivesTheGrade) {
    Serving(3);
    BurgerItemModelBurger& item = Place(2, 0, GetParam().progress);
    EXPECT_EQ(item.GetGrade(), GetParam().grade);
    EXPECT_EQ(Res()->manager.Catch(2), GetParam().grade);
    if (GetParam().grade == 0) {
        EXPECT_EQ(item.phase, BurgerItemModelBurger::kMoving);
        EXPECT_FLOAT_EQ(item.remaining, 1.0f - GetParam().progress);
        EXPECT_EQ(Res()->manager.GetKindCount(0), 3);
    } else {
        EXPECT_EQ(item.phase, BurgerItemModelBurger::kFinishing);
        EXPECT_EQ(Res()->manager.GetKindCount(0), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, BurgerCatchGrade,
                         ::testing::Values(GradeCase{0.70f, 3}, GradeCase{0.72f, 3}, GradeCase{0.71f, 3},
                                           GradeCase{0.58f, 2}, GradeCase{0.80f, 2}, GradeCase{0.69f, 2},
                                           GradeCase{0.54f, 1}, GradeCase{0.84f, 1}, GradeCase{0.57f, 1},
                                           GradeCase{0.539f, 0}, GradeCase{0.85f, 0}, GradeCase{0.1f, 0}));

TEST_F(BurgerTest, AWrongCatchCostsTheFlawlessOrderAndCountsNothing) {
    Serving(1);
    Place(1, 4, 0.70f);
    EXPECT_EQ(Res()->manager.Catch(1), -1);
    EXPECT_FALSE(Res()->manager.flawless);
    EXPECT_EQ(Res()->manager.GetRemainingCount(), 1);
    EXPECT_EQ(CuePlays(172), 1u);
}

// The first ingredient in the window is caught, in slot order; completing a
// kind clears its other ingredients, completing the order ends serving.
TEST_F(BurgerTest, CompletingTheOrderFinishesTheKindAndCountsTheOrderDone) {
    Serving(1);
    Place(3, 0, 0.30f, 0);
    BurgerItemModelBurger& caught = Place(3, 0, 0.75f, 1);
    BurgerItemModelBurger& other = Place(0, 0, 0.20f);
    EXPECT_EQ(Res()->manager.Catch(3), 2);
    EXPECT_EQ(caught.phase, BurgerItemModelBurger::kFinishing);
    EXPECT_EQ(other.phase, BurgerItemModelBurger::kFinishing);
    EXPECT_EQ(Res()->manager.phase, BurgerBurgerManager::kOrderDone);
    EXPECT_EQ(Res()->manager.GetOrdersLeft(), 1);
    Res()->manager.ordersLeft = 0;
    Res()->manager.phase = BurgerBurgerManager::kServing;
    Res()->manager.kinds[0].count = 1;
    Place(3, 0, 0.75f, 2);
    Res()->manager.Catch(3);
    EXPECT_EQ(Res()->manager.GetOrdersLeft(), 0);
}

// Leaving the window: a wanted ingredient is a miss (whatever the order still
// needs), a decoy is not, and once the order is done nothing counts.
TEST_F(BurgerTest, OnlyWantedIngredientsPastTheirWindowWhileServingAreMisses) {
    Serving(2);
    BurgerBurgerManager& m = Res()->manager;
    Place(0, 0, 0.839f);
    Place(4, 5, 0.839f);
    m.Update(1.0f / 30.0f);
    EXPECT_EQ(m.CountMissed(), 1);
    EXPECT_TRUE(m.HasMissInLane(0));
    EXPECT_FALSE(m.HasMissInLane(4));
    EXPECT_TRUE(m.flawless);  // the miss is seen on the next update
    m.Update(0.0f);
    EXPECT_FALSE(m.flawless);
    EXPECT_EQ(CuePlays(173), 1u);

    Place(1, 0, 0.839f);
    m.phase = BurgerBurgerManager::kOrderDone;
    m.Update(1.0f / 30.0f);
    EXPECT_EQ(m.CountMissed(), 0);
    EXPECT_FALSE(m.HasMissInLane(1));
}

TEST_F(BurgerTest, AWaveSkipsALaneHoldingFourIngredients) {
    Serving(9);
    BurgerBurgerManager& m = Res()->manager;
    // Lane 2 is full and every other lane's slots are taken but one free slot
    // in lane 4: a wave with one wanted ingredient can only use lane 4.
    for (int lane = 0; lane < 5; ++lane)
        for (int slot = 0; slot < 4; ++slot)
            if (!(lane == 4 && slot == 3)) Place(lane, 5, 0.05f, slot);
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        m.items[4][3].phase = BurgerItemModelBurger::kFree;
        m.lastWantedLane = -1;
        m.spawnTimer = 0.0f;
        m.spawnInterval = 0.01f;
        m.Update(0.02f);
        EXPECT_EQ(m.items[4][3].phase, BurgerItemModelBurger::kMoving) << seed;
        EXPECT_EQ(m.items[4][3].kind, 0);
        EXPECT_EQ(m.lastWantedLane, 4);
    }
}

// Wanted ingredients are spaced in time: a lane whose catch window would
// overlap a moving wanted one is not given another.
TEST_F(BurgerTest, AWantedIngredientIsNotSpawnedIntoAnotherOnesCatchTime) {
    Serving(9);
    BurgerBurgerManager& m = Res()->manager;
    Place(1, 0, 0.0f);  // its window lies 0.54..0.84 s ahead, as a new one's would
    m.spawnInterval = 0.0f;
    m.Update(0.0f);
    int moving = 0;
    for (auto& lane : m.items)
        for (auto& item : lane) moving += item.phase == BurgerItemModelBurger::kMoving;
    EXPECT_EQ(moving, 1);
}

struct LevelCase {
    bool flawless;
    uint8_t level;
    uint8_t after;
    bool upShown;
    bool downShown;
};

class BurgerLevelChange : public BurgerTest, public ::testing::WithParamInterface<LevelCase> {};

// Difficulty 0 spans levels 0..1 (the standard tuning): the level never
// leaves that range and a level that names itself shows no banner.
TEST_P(BurgerLevelChange, TheClearedOrderMovesTheLevel) {
    Tuning t = Tuning::Standard();
    t.SetLevel(2, 7, 7, 7);
    t.Difficulty(0)[3] = 0, t.Difficulty(0)[4] = 1;
    UseTuning(t.bytes);
    Serving(1);
    BurgerBurgerManager& m = Res()->manager;
    Res()->level = GetParam().level;
    m.flawless = GetParam().flawless;
    m.ClearOrder();
    m.Update(0.0f);
    EXPECT_EQ(m.phase, BurgerBurgerManager::kIdle);
    EXPECT_EQ(Res()->level, GetParam().after);
    EXPECT_EQ(m.levelUpShown, GetParam().upShown);
    EXPECT_EQ(m.levelDownShown, GetParam().downShown);
    EXPECT_TRUE(m.flawless);
}

INSTANTIATE_TEST_SUITE_P(Levels, BurgerLevelChange,
                         ::testing::Values(LevelCase{true, 0, 1, true, false}, LevelCase{true, 1, 1, false, false},
                                           LevelCase{false, 1, 0, false, true}, LevelCase{false, 0, 0, false, false},
                                           LevelCase{true, 7, 7, false, false}));

TEST_F(BurgerTest, ClearingWaitsForEveryIngredientToFinish) {
    Serving(1);
    BurgerBurgerManager& m = Res()->manager;
    BurgerItemModelBurger& item = Place(2, 0, 0.3f);
    m.ClearOrder();
    EXPECT_EQ(item.phase, BurgerItemModelBurger::kFinishing);
    m.Update(0.5f);
    EXPECT_EQ(m.phase, BurgerBurgerManager::kClearing);
    m.Update(3.0f);  // the one-shot effect has played out
    m.Update(0.0f);
    EXPECT_EQ(m.phase, BurgerBurgerManager::kIdle);
}

// The counter's draws take the generator's raw 32-bit value.
TEST_F(BurgerTest, DrawsTakeTheGeneratorsRawValue) {
    Serving(1);
    BurgerBurgerManager& m = Res()->manager;
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        GetRandom()->Seed(seed);
        RandomGenerator next = *GetRandom();
        const uint32_t r1 = next.Raw(), r2 = next.Raw();
        EXPECT_FLOAT_EQ(m.RandomFloat(2.0f, 4.0f), 2.0f + 2.0f * float(r1 % 1001u) / 1000.0f) << seed;
        EXPECT_EQ(m.RandomRange(3, 9), 3u + r2 % 7u) << seed;
    }
}

TEST_F(BurgerTest, OrdersDrawTheirKindsAndCount) {
    Tuning t = Tuning::Standard();
    t.Level(0)[32] = 6, t.Level(0)[33] = 12, t.Level(0)[34] = 12;
    UseTuning(t.bytes);
    Serving(1);
    BurgerBurgerManager& m = Res()->manager;
    m.NewOrder();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(m.GetKindCount(k), 9) << k;  // counts stop at 9
    int kind = -1, count = 0;
    EXPECT_TRUE(m.GetOrderLine(5, &kind, &count));
    EXPECT_EQ(kind, 5);
    EXPECT_FALSE(m.GetOrderLine(6, &kind, &count));
}

}  // namespace
}  // namespace burger_test
