// Serving a round from memory, the order draws, and how a round's end
// leads on: the next round, the end of the shift or the talk skipped.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/RandomControl.h"
#include "tests/scene/floorstaff/FloorstaffFixture.h"

namespace {
using namespace ckpad;

struct PressCase {
    const char* name;
    std::initializer_list<int> order;
    std::initializer_list<int> presses;  // dish ids
    int served;                          // orders served after the presses
    int miss;
};
std::string PressName(const PressCase& c) { return c.name; }

class ServePressTest : public ::testing::TestWithParam<PressCase> {};

// One order, pressed dish by dish: an order's dishes in any order, each
// dish once, one press for a dish the order holds twice.
TEST_P(ServePressTest, TheOrderIsServedOrMissed) {
    FloorstaffFixture f;
    const PressCase& c = GetParam();
    f.SetOrders({c.order, {6}});
    for (int dish : c.presses) FloorstaffGame_Press(f.G(), dish);
    EXPECT_EQ(c.served, f.G()->serving);
    EXPECT_EQ(c.miss, f.G()->miss);
}

const PressCase kPresses[] = {
    {"two_dishes_in_order", {1, 2}, {1, 2}, 1, 0},
    {"two_dishes_reversed", {1, 2}, {2, 1}, 1, 0},
    {"the_same_dish_twice_for_one", {1, 2}, {1, 1}, 0, 1},
    {"one_dish_twice_in_one_press", {3, 3}, {3}, 1, 0},
    {"a_dish_the_order_lacks", {1}, {2}, 0, 1},
    {"the_next_order_after_the_first", {4}, {4, 6}, 2, 0},
};
INSTANTIATE_TEST_SUITE_P(Orders, ServePressTest, ::testing::ValuesIn(kPresses),
                         [](const auto& i) { return PressName(i.param); });

// The press loop reads the pad: a wrong button ends the round as a miss,
// and the points stay as they were.
TEST(ServeRound, AWrongButtonEndsTheShiftsRound) {
    FloorstaffFixture f;
    f.SetOrders({{1}, {2}});
    f.EnterServe();
    f.Press(kCircle);
    f.Frame(kTriangle);
    EXPECT_EQ(1, f.G()->miss);
    ASSERT_TRUE(f.RunUntil([&] { return f.State() == 35; }, 400));
    EXPECT_EQ(1, f.G()->finishReason);
    EXPECT_EQ(0, f.G()->points);
    EXPECT_EQ(0, f.G()->progress);
}

// Some correct presses, then the time bar runs out: the round ends without
// its points; with no progress from earlier rounds the talk is skipped and
// the shift goes to its end.
TEST(ServeRound, ATimedOutRoundScoresNothingAndAFailedFirstRoundSkipsTheTalk) {
    FloorstaffFixture f;
    f.SetOrders({{1}, {2}});
    f.EnterServe();
    f.Press(kCircle);
    EXPECT_EQ(1, f.G()->serving);
    ASSERT_TRUE(f.RunUntil([&] { return f.State() == 36; }, 600));
    EXPECT_EQ(2, f.G()->finishReason);
    EXPECT_EQ(0, f.G()->points);
    EXPECT_EQ(0, f.G()->progress);
    ASSERT_TRUE(f.RunUntil([&] { return f.State() == 51 || f.State() == 37; }, 5));
    EXPECT_EQ(51, f.State());
}

TEST(ServeRound, AFailedLaterRoundStillHasTheTalkWhenThereWasProgress) {
    FloorstaffFixture f;
    f.SetOrders({{1}});
    f.G()->progress = 2;
    f.G()->finishReason = 1;
    f.Enter(36);
    f.Frame();
    f.Frame();
    EXPECT_EQ(37, f.State());
}

// A fully served round: points by the round's orders, the quota progress by
// the difficulty, the longest run by the round's dishes.
TEST(ServeRound, AFullyServedRoundRaisesTheProgressByItsDifficulty) {
    const int step[6] = {1, 1, 1, 2, 2, 2};
    for (int d = 0; d <= 5; ++d) {
        FloorstaffFixture f;
        f.G()->difficulty = d;
        f.SetOrders({{1}});
        f.EnterServe();
        f.Frame(kCircle);
        EXPECT_EQ(step[d], f.G()->progress) << "difficulty " << d;
        EXPECT_EQ(9, f.G()->scene.req[1]) << "difficulty " << d;  // on to the end of the round
    }
}

TEST(ServeRound, PointsFollowTheOrderCountAndTheLongestRunTheDishes) {
    FloorstaffFixture f;
    f.G()->difficulty = 3;  // factor 2.0 in our table
    f.SetOrders({{1, 2}, {4, 4}, {3, 1}});
    f.EnterServe();
    for (uint32_t b : {kCircle, kCross, kSquare, kTriangle}) f.Press(b);
    f.Frame(kCircle);
    EXPECT_EQ(int((3 * 10 + 50) * 2.0f), f.G()->points);
    EXPECT_EQ(6, f.G()->longestRun);
    EXPECT_EQ(5, f.G()->combo);  // one press served the order of the same dish twice
}

struct EndCase {
    int orders, progress, quota, finish;
    int next;  // top state after step 13 (14 stays in 37)
};
class RoundEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RoundEndTest, TheRoundsGoOnOrTheShiftEnds) {
    FloorstaffFixture f;
    const EndCase& c = GetParam();
    f.G()->orderCount = c.orders;
    f.G()->progress = c.progress;
    f.G()->quota = c.quota;
    f.G()->finishReason = c.finish;
    f.Enter(37, 13);
    f.Frame();
    f.Frame();
    EXPECT_EQ(c.next, f.State());
    if (c.next == 37) {
        EXPECT_EQ(14, f.Step());
    }
}
INSTANTIATE_TEST_SUITE_P(Ends, RoundEndTest,
                         ::testing::Values(EndCase{39, 5, 20, 0, 30},   // on to the next round
                                           EndCase{40, 5, 20, 0, 37},   // the 40th order ends it
                                           EndCase{3, 3, 3, 0, 37},     // quota reached
                                           EndCase{3, 2, 20, 1, 37}));  // a miss

// The draws: dish ids from the difficulty's list, and an order's picture
// never the one before it, whatever the clock and the seed.
TEST(NewOrder, ConsecutivePicturesNeverRepeatAndEveryPictureComesFirstSometimes) {
    std::set<int> firsts;
    for (int seed = 1; seed <= 60; ++seed) {
        FloorstaffFixture f;
        RandomControl::Seed(uint32_t(seed));
        FrameClockControl::SetCalendarTime(1700000000 + seed * 7);
        f.G()->difficulty = seed % 6;
        FloorstaffGame_ClearOrders(f.G());
        for (int i = 0; i < CK_MAX_ORDERS; ++i) {
            FrameClockControl::SetCalendarTime(1700000000 + seed * 7 + i);
            FloorstaffGame_NewOrder(f.G());
        }
        ASSERT_EQ(CK_MAX_ORDERS, f.G()->orderCount);
        firsts.insert(f.G()->pictures[0]);
        for (int i = 0; i < CK_MAX_ORDERS; ++i) {
            ASSERT_GE(f.G()->pictures[i], CK_PIC_ORDER0);
            ASSERT_LE(f.G()->pictures[i], CK_PIC_ORDER0 + 5);
            if (i) {
                ASSERT_NE(f.G()->pictures[i - 1], f.G()->pictures[i]) << "seed " << seed << " order " << i;
            }
            const int kinds[6] = {2, 4, 6, 4, 6, 6};
            for (int k = 0; k < f.G()->dishCount[i]; ++k) {
                const int dish = f.G()->dishes[i][k];
                ASSERT_TRUE(dish >= 1 && dish <= 6);
                if (kinds[f.G()->difficulty] == 2) {
                    ASSERT_LE(dish, 2);
                }
                if (kinds[f.G()->difficulty] == 4) {
                    ASSERT_LT(dish, 5);
                }
            }
        }
        FloorstaffGame_NewOrder(f.G());  // a 41st order is not taken
        EXPECT_EQ(CK_MAX_ORDERS, f.G()->orderCount);
    }
    EXPECT_EQ(6u, firsts.size());
}

}  // namespace
