// Settlement of an ended hand through the table record: the results kept for
// display and the points moved.
#include <gtest/gtest.h>

#include "mj_flow_fixture.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/table/mj_tilehall.h"

namespace {

using mjflow::E;
using mjflow::PointTotal;

using mjflow::kNoten;

// Checks how an ended hand is settled and how claims on a discard are resolved. The tests lay out
// hands and draws in the engine through HandFixture. They then either register the claims there
// and call mj_Tilehall_AgariProc, or let mj_Tilehall_PlayManageFunc carry answers from the record
// into the engine. Both routes share the one engine state, so points, flags and the end kind are
// read from it afterwards.
class TableSettle : public mjflow::HandFixture {
protected:
    void SetUp() override {
        mjflow::HandFixture::SetUp();
        mj_Tilehall_Init(&t);
    }
    // Seat 0 discards 3m into two or three waiting hands, which all claim it.
    void RonOnThreeCharacters(int winners) {
        Seat(0, kNoten);
        // The claiming hands hold 12m and need the 3m. With two winners seat 1 gets the hand
        // without a wait instead.
        Seat(1, winners == 3 ? "12m456p789s77744z" : kNoten);
        Seat(2, "12m456p789s55511z");
        Seat(3, "12m456p789s66622z");
        // Equal scores let a gain or a loss be read straight off against 24000.
        for (int s = 0; s < 4; s++) E().tensu[s] = 24000;
        Draws("3m");
        DrawAndCut(0);
        // Two winners are seats 2 and 3, three are seats 1 to 3.
        for (int s = 4 - winners; s < 4; s++) mahjongRegistCpk(s, CPK_LON);
        Resolve();
        ASSERT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
        ASSERT_EQ(winners, E().agari_cnt);
    }
    mj_Tilehall t;
};

TEST_F(TableSettle, DoubleRonKeepsBothResultsInWinnerOrderAndPaysBoth) {
    RonOnThreeCharacters(2);
    // Taken before the settlement, which may move points between seats but must not change their
    // sum.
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
    // Seat 1 did not win, so its hand stays closed.
    EXPECT_EQ(0u, E().player[1].flags & MJ_FLAG_OPEN);
    EXPECT_EQ(MJ_END_LON, mj_Tilehall_EndKind());
}

TEST_F(TableSettle, TripleRonUnderTheAbortiveRuleIsADrawWithEveryHandShown) {
    // The rule is set before StartHand, which begins the hand anew, so that the hand is played
    // under it.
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
    // The settlement turns the triple ron into a draw: it clears the mark, records the reason and
    // leaves the points alone.
    EXPECT_EQ(0, E().triple_ron);
    EXPECT_EQ(MJ_END_DRAW, mj_Tilehall_EndKind());
}

// The answer round driven by the table record: a ron sets the ron effect
// alone, with the first winner as the call seat.
TEST_F(TableSettle, RonRoundSetsOnlyTheRonEffect) {
    Seat(0, kNoten);
    Seat(1, kNoten);
    Seat(2, "12m456p789s55511z");
    Seat(3, "12m456p789s66622z");
    E().mahjong_mode = MAHJONG_MODE_KYOKU;
    Draws("3m");
    DrawAndCut(0);
    ASSERT_EQ(KYOKU_MODE_SELECT_NAKI, E().kyoku_mode);
    for (int s = 0; s < 4; ++s) t.player[s].m_kind = MJ_SEAT_CPU;
    mj_Tilehall_PlayManageFunc(&t);  // answers pending: nothing yet
    EXPECT_EQ(-1, t.call_seat);
    mj_Tilehall_SetCpk(&t, 3, CPK_LON);
    mj_Tilehall_SetCpk(&t, 2, CPK_LON);
    mj_Tilehall_PlayManageFunc(&t);
    EXPECT_EQ(1, t.effect[MJ_EFFECT_LON]);
    EXPECT_EQ(0, t.effect[MJ_EFFECT_CHI] + t.effect[MJ_EFFECT_PON] + t.effect[MJ_EFFECT_KAN]);
    // Compared with the engine's winner list, because seat 3 answers before seat 2 here.
    EXPECT_EQ(E().agari_list[0], t.call_seat);
    mj_Tilehall_PlayManageFunc(&t);
    EXPECT_EQ(MJSTATE_SYUKYOKU, t.mjstate);
}

// A pon on the discard that declared a double riichi makes it a plain riichi.
TEST_F(TableSettle, CallOnADoubleRiichiDeclarationMakesItAPlainRiichi) {
    Seat(0, "123m456p789s1122z");
    Seat(1, "55m147p258s13579z");
    E().mahjong_mode = MAHJONG_MODE_KYOKU;
    // The riichi declared below counts as double only with this first-turn flag on the seat.
    E().player[0].flags |= MJ_FLAG_FIRST;
    Draws("5m");
    E().teban = 0;
    E().kyoku_mode = KYOKU_MODE_TUMO;
    for (int s = 0; s < 4; ++s) t.player[s].m_kind = MJ_SEAT_CPU;
    mj_Tilehall_PlayManageFunc(&t);  // seat 0 draws
    ASSERT_EQ(KYOKU_MODE_SELECT_TE, E().kyoku_mode);
    // The last tile index plus the riichi bit: seat 0 declares with that discard.
    const int te = mahjong_tehai_count(0) - 1 + MJ_TE_RICHI;
    ASSERT_TRUE(mahjongIsLegalMove(te));
    mj_Tilehall_SetTe(&t, 0, te);
    mj_Tilehall_PlayManageFunc(&t);
    ASSERT_EQ(1, t.richi_declared);
    ASSERT_NE(0u, E().player[0].flags & MJ_FLAG_WRICHI);
    ASSERT_TRUE(mj_Tilehall_MustAnswer(1));
    // Seat 1 calls with its pair of 5m. Other seats are answered for only if asked, and they pass.
    for (int s = 1; s < 4; ++s)
        if (mj_Tilehall_MustAnswer(s)) mj_Tilehall_SetCpk(&t, s, s == 1 ? CPK_PON : CPK_PASS);
    mj_Tilehall_PlayManageFunc(&t);
    EXPECT_EQ(1, t.effect[MJ_EFFECT_PON]);
    EXPECT_EQ(1, t.call_seat);
    // The call takes away the double flag but leaves the riichi itself in force.
    EXPECT_EQ(0u, E().player[0].flags & MJ_FLAG_WRICHI);
    EXPECT_NE(0u, E().player[0].flags & MJ_FLAG_RICHI);
}

TEST_F(TableSettle, NothingHappensOutsideAnEndedHand) {
    Seat(0, kNoten);
    const int total = PointTotal();
    // A marker value: still finding 77 afterwards shows that the call left the stored result
    // untouched.
    t.result1.tensu = 77;
    mj_Tilehall_AgariProc(&t);
    EXPECT_EQ(77, t.result1.tensu);
    EXPECT_EQ(total, PointTotal());
    EXPECT_EQ(1, mj_Tilehall_NextKyoku(&t));
}

}  // namespace
