// Settlement of an ended hand through the table record: the results kept for
// display and the points moved.
#include <gtest/gtest.h>

#include "mj_flow_fixture.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/table/mj_tilehall.h"

namespace {

using mjflow::E;
using mjflow::PointTotal;

const char* kNoten = "147m258p369s1357z";

class TableSettle : public mjflow::HandFixture {
protected:
    void SetUp() override {
        mjflow::HandFixture::SetUp();
        mj_Tilehall_Init(&t);
    }
    // Seat 0 discards 3m into two or three waiting hands, which all claim it.
    void RonOnThreeCharacters(int winners) {
        Seat(0, kNoten);
        Seat(1, winners == 3 ? "12m456p789s77744z" : kNoten);
        Seat(2, "12m456p789s55511z");
        Seat(3, "12m456p789s66622z");
        for (int s = 0; s < 4; s++) E().tensu[s] = 24000;
        Draws("3m");
        DrawAndCut(0);
        for (int s = 4 - winners; s < 4; s++) mahjongRegistCpk(s, CPK_LON);
        Resolve();
        ASSERT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
        ASSERT_EQ(winners, E().agari_cnt);
    }
    mj_Tilehall t;
};

TEST_F(TableSettle, DoubleRonKeepsBothResultsInWinnerOrderAndPaysBoth) {
    RonOnThreeCharacters(2);
    const int total = PointTotal();
    mj_Tilehall_AgariProc(&t);
    EXPECT_GT(t.result0.tensu, 0);
    EXPECT_GT(t.result1.tensu, 0);
    EXPECT_GT(E().tensu[E().agari_list[0]], 24000);
    EXPECT_GT(E().tensu[E().agari_list[1]], 24000);
    EXPECT_LT(E().tensu[0], 24000);
    EXPECT_EQ(total, PointTotal());
    EXPECT_NE(0u, E().player[2].flags & MJ_FLAG_OPEN);
    EXPECT_NE(0u, E().player[3].flags & MJ_FLAG_OPEN);
    EXPECT_EQ(0u, E().player[1].flags & MJ_FLAG_OPEN);
    EXPECT_EQ(MJ_END_LON, mj_Tilehall_EndKind());
}

TEST_F(TableSettle, TripleRonUnderTheAbortiveRuleIsADrawWithEveryHandShown) {
    rules.word[MJ_RULE_TRIPLE_RON] = 1;
    StartHand();
    RonOnThreeCharacters(3);
    ASSERT_EQ(1, E().triple_ron);
    mj_Tilehall_AgariProc(&t);
    for (int s = 0; s < 4; s++) {
        EXPECT_EQ(24000, E().tensu[s]) << s;
        EXPECT_NE(0u, E().player[s].flags & MJ_FLAG_OPEN) << s;
    }
    EXPECT_EQ(RYUKYOKU_3LON, E().ryukyoku_reason);
    EXPECT_EQ(0, E().triple_ron);
    EXPECT_EQ(MJ_END_DRAW, mj_Tilehall_EndKind());
}

TEST_F(TableSettle, NothingHappensOutsideAnEndedHand) {
    Seat(0, kNoten);
    const int total = PointTotal();
    t.result1.tensu = 77;
    mj_Tilehall_AgariProc(&t);
    EXPECT_EQ(77, t.result1.tensu);
    EXPECT_EQ(total, PointTotal());
    EXPECT_EQ(1, mj_Tilehall_NextKyoku(&t));
}

}  // namespace
