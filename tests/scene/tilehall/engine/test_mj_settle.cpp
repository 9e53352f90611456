/*
 * Checks how the end of a hand becomes points, from a single win up to the final ranking. The work
 * has two steps: an evaluation such as mahjongAgariTumo, mahjongAgariLon or mahjongRyukyokuTenpai
 * puts the changes in d_tensu and honba_pay, and mahjongKaten then applies them to tensu.
 * Everything runs on the shared engine state behind E(), so a test that changes a rule word does
 * so before StartHand and places hands, sticks and points after it. Several tests compare
 * PointTotal before and after, so that no points appear or vanish.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mj_flow_fixture.h"
#include "tests/support/ParamName.h"

using mjflow::E;
using mjflow::PointTotal;

namespace {

using mjflow::kNoten;
// Three runs and two pairs: a third 1z or 2z completes the hand.
const char* kTenpai = "123m456p789s1122z";

}  // namespace

class MjSettle : public mjflow::HandFixture {
protected:
    // Seat 1 (not the dealer): riichi, self-draw, all simples; 30 fu 3 fan, base 960.
    AgariInfo* NonDealerTumo960() {
        // The drawn 5p gives 234m 567p 444s 678s and the pair 55p. Fu are 20, plus 4 for the
        // concealed 444s, 2 for the self-draw and 2 for the pair wait, so 28 rounds up to 30, and
        // 30 x 2^(3+2) = 960.
        Seat(1, "234m5567p444678s", {}, MJ_FLAG_RICHI);
        E().player[1].drawn = 0x15;
        E().teban = 1;
        AgariInfo* ap = mahjongAgariTumo(1);
        // ASSERT macros need a function returning void, so this helper uses EXPECT, guards the
        // read and leaves stopping to the caller's ASSERT_NE.
        EXPECT_NE(nullptr, ap);
        if (ap) {
            EXPECT_EQ(960, ap->tensu);
        }
        return ap;
    }

    // Dealer (seat 0): riichi, pinfu, all simples, double run by ron on 4m
    // from seat 2; 30 fu 4 fan, base 1920.
    AgariInfo* DealerRon1920() {
        // The 4m makes 234m twice, beside 567p, 678s and the pair 55p; 30 x 2^(4+2) = 1920.
        Seat(0, "22334m567p55p678s", {}, MJ_FLAG_RICHI);
        E().teban = 2;
        E().lon_hai = 0x04;
        AgariInfo* ap = mahjongAgariLon(0, 2);
        EXPECT_NE(nullptr, ap);
        if (ap) {
            EXPECT_EQ(1920, ap->tensu);
        }
        return ap;
    }
};

TEST_F(MjSettle, NonDealerSelfDraw) {
    const int total = PointTotal();
    ASSERT_NE(nullptr, NonDealerTumo960());
    // Each share is rounded up to 100 by itself: the dealer owes 2 x 960 = 1920, so 2000, and the
    // others 960, so 1000. The winner gets the sum.
    EXPECT_EQ(-2000, E().d_tensu[0]);
    EXPECT_EQ(4000, E().d_tensu[1]);
    EXPECT_EQ(-1000, E().d_tensu[2]);
    EXPECT_EQ(-1000, E().d_tensu[3]);
    EXPECT_EQ(0, E().yakitori[1]);
    mahjongKaten(1);
    EXPECT_EQ(29000, E().tensu[1]);
    EXPECT_EQ(23000, E().tensu[0]);
    EXPECT_EQ(total, PointTotal());
}

TEST_F(MjSettle, DealerRonRoundsUp) {
    ASSERT_NE(nullptr, DealerRon1920());
    // A dealer's ron is six times the base, 6 x 1920 = 11520, rounded up once and paid by the
    // discarder alone.
    EXPECT_EQ(11600, E().d_tensu[0]);
    EXPECT_EQ(-11600, E().d_tensu[2]);
    EXPECT_EQ(0, E().d_tensu[1]);
    EXPECT_EQ(11600, E().kyoku_total[0]);
}

TEST_F(MjSettle, CounterSticksAreNeverDoubled) {
    E().honba = 2;
    // The discarder is also the wall-break seat, so its payment is multiplied. The two counters
    // are kept apart in honba_pay at 300 each and stay 600.
    E().warene = 2;
    E().warene_x4 = 1;
    ASSERT_NE(nullptr, DealerRon1920());
    EXPECT_EQ(46400, E().d_tensu[0]);  // 11600 x 4 with the big wall break
    EXPECT_EQ(600, E().honba_pay[0]);
    EXPECT_EQ(-600, E().honba_pay[2]);
    E().kyotaku = 0;
    mahjongKaten(0);
    EXPECT_EQ(25000 + 46400 + 600, E().tensu[0]);

    StartHand();
    E().honba = 1;
    ASSERT_NE(nullptr, NonDealerTumo960());
    EXPECT_EQ(300, E().honba_pay[1]);
    for (int s : {0, 2, 3}) EXPECT_EQ(-100, E().honba_pay[s]);
}

struct DoublingCase {
    int warene, x4, dokasen, doka_pn;
    int d0, d1, d2, d3;  // changes of the non-dealer self-draw by seat 1
};

class MjDoubling : public MjSettle, public ::testing::WithParamInterface<DoublingCase> {};

// Shares start at 2000, 1000 and 1000, and each doubles when its payer or the winner is the
// wall-break seat. With warene 0 only the dealer doubles, 4000 + 1000 + 1000 = 6000; with warene 1
// the winner is marked and all three double to 8000. Dokasen does the same for the seat in doka_pn
// and stacks with it: seat 2 in both roles pays 1000 x 4.
TEST_P(MjDoubling, WallBreakAndDokasenPayments) {
    const DoublingCase& c = GetParam();
    rules.word[MJ_RULE_DOKASEN] = c.dokasen;
    StartHand();
    E().warene = c.warene;
    E().warene_x4 = c.x4;
    E().doka_pn = c.doka_pn;
    const int total = PointTotal();
    ASSERT_NE(nullptr, NonDealerTumo960());
    EXPECT_EQ(c.d0, E().d_tensu[0]);
    EXPECT_EQ(c.d1, E().d_tensu[1]);
    EXPECT_EQ(c.d2, E().d_tensu[2]);
    EXPECT_EQ(c.d3, E().d_tensu[3]);
    mahjongKaten(1);
    EXPECT_EQ(total, PointTotal());
}

INSTANTIATE_TEST_SUITE_P(Table, MjDoubling,
                         ::testing::Values(DoublingCase{-1, 0, 0, 3, -2000, 4000, -1000, -1000},
                                           DoublingCase{0, 0, 0, 3, -4000, 6000, -1000, -1000},
                                           DoublingCase{0, 1, 0, 3, -8000, 10000, -1000, -1000},
                                           DoublingCase{1, 0, 0, 3, -4000, 8000, -2000, -2000},
                                           DoublingCase{1, 1, 0, 3, -8000, 16000, -4000, -4000},
                                           DoublingCase{-1, 0, 1, 3, -2000, 5000, -1000, -2000},
                                           DoublingCase{2, 0, 1, 2, -2000, 7000, -4000, -1000},
                                           DoublingCase{-1, 0, 1, 1, -4000, 8000, -2000, -2000}),
                         test_names::By<DoublingCase>([](const DoublingCase& c) {
                             return "warene" + std::to_string(c.warene) + " x4 " + std::to_string(c.x4) + " dokasen" +
                                    std::to_string(c.dokasen) + " seat" + std::to_string(c.doka_pn);
                         }));

// On a self-draw the seat in pao_daisangen pays the whole 32000, four times the base of 8000,
// instead of the usual split among three.
TEST_F(MjSettle, ResponsibleSeatPaysForFedBigThreeDragons) {
    const auto melds = {mjtest::Meld{MJ_MELD_PON + 2, "555z"}, mjtest::Meld{MJ_MELD_PON, "666z"},
                        mjtest::Meld{MJ_MELD_PON + 1, "777z"}};
    Seat(1, "234m5p", melds);
    E().player[1].drawn = 0x15;
    E().pao_daisangen = 3;
    E().teban = 1;
    AgariInfo* ap = mahjongAgariTumo(1);
    ASSERT_NE(nullptr, ap);
    ASSERT_EQ(8000, ap->tensu);
    EXPECT_EQ(32000, E().d_tensu[1]);
    EXPECT_EQ(-32000, E().d_tensu[3]);
    EXPECT_EQ(0, E().d_tensu[0]);
    EXPECT_EQ(0, E().d_tensu[2]);

    // By ron the discarder and the responsible seat share it.
    StartHand();
    Seat(1, "234m5p", melds);
    E().pao_daisangen = 3;
    E().teban = 2;
    E().lon_hai = 0x15;
    ASSERT_NE(nullptr, mahjongAgariLon(1, 2));
    EXPECT_EQ(32000, E().d_tensu[1]);
    EXPECT_EQ(-16000, E().d_tensu[2]);
    EXPECT_EQ(-16000, E().d_tensu[3]);
}

// Seats 2 and 3 both wait on the 3m that seat 0 cuts. Seat 2 is evaluated and applied before seat
// 3 is evaluated, so it takes both sticks. The counter is paid to each winner in full, which costs
// seat 0 600.
TEST_F(MjSettle, DoubleRonPaysBothAndSticksGoToTheFirst) {
    Seat(0, kNoten);
    Seat(1, kNoten);
    Seat(2, "12m456p789s55511z");
    Seat(3, "12m456p789s66622z");
    E().kyotaku = 2;
    E().honba = 1;
    for (int s = 0; s < 4; s++) E().tensu[s] = 24000;
    // Taken with the sticks already on the table; PointTotal has to count them, since the scores
    // alone rise by 2000 here.
    const int total = PointTotal();
    Draws("3m");
    DrawAndCut(0);
    mahjongRegistCpk(2, CPK_LON);
    mahjongRegistCpk(3, CPK_LON);
    Resolve();
    ASSERT_EQ(2, E().agari_cnt);
    AgariInfo* a2 = mahjongAgariLon(2, 0);
    ASSERT_NE(nullptr, a2);
    // Kept now, because the second win is worked out in the same d_tensu.
    int pay2 = E().d_tensu[2];
    EXPECT_EQ(2000, E().d_ribou_2[2]);
    mahjongKaten(2);
    EXPECT_EQ(24000 + pay2 + 300 + 2000, E().tensu[2]);
    AgariInfo* a3 = mahjongAgariLon(3, 0);
    ASSERT_NE(nullptr, a3);
    int pay3 = E().d_tensu[3];
    EXPECT_EQ(0, E().d_ribou_2[3]);
    mahjongKaten(3);
    EXPECT_EQ(24000 + pay3 + 300, E().tensu[3]);
    EXPECT_EQ(24000 - pay2 - pay3 - 600, E().tensu[0]);
    EXPECT_EQ(0, E().kyotaku);
    EXPECT_EQ(total, PointTotal());
}

// With the rule at 1, three wins on one discard make the hand a draw. Four scores of 24250 and
// three sticks of 1000 come to 100000.
TEST_F(MjSettle, TripleRonDrawKeepsTheSticksOnTheTable) {
    rules.word[MJ_RULE_TRIPLE_RON] = 1;
    StartHand();
    Seat(0, kNoten);
    Seat(1, "12m456p789s77744z");
    Seat(2, "12m456p789s55511z");
    Seat(3, "12m456p789s66622z");
    E().kyotaku = 3;
    for (int s = 0; s < 4; s++) E().tensu[s] = 24250;
    const int total = PointTotal();
    Draws("3m");
    DrawAndCut(0);
    for (int s = 1; s < 4; s++) mahjongRegistCpk(s, CPK_LON);
    Resolve();
    ASSERT_EQ(1, E().triple_ron);
    EXPECT_EQ(0, E().renchan_flag);
    // The table layer evaluates each win for display and applies none of them.
    for (int i = 0; i < E().agari_cnt; i++) ASSERT_NE(nullptr, mahjongAgariLon(E().agari_list[i], 0));
    for (int s = 0; s < 4; s++) EXPECT_EQ(24250, E().tensu[s]);
    EXPECT_EQ(3, E().kyotaku);
    EXPECT_EQ(total, PointTotal());
    // The sticks wait for the next hand's winner.
    mahjongNextKyoku();
    EXPECT_EQ(3, E().kyotaku);
}

TEST_F(MjSettle, RefusedSettlementChangesNothing) {
    Seat(1, kNoten);
    E().player[1].drawn = 0x3D;
    E().lon_hai = 0x3D;
    static MahjongEngine before;
    before = g_mahjong;
    // A refusal is reported as null. The calls cover a hand that does not win, a winner named as
    // its own discarder, and seats outside 0..3.
    EXPECT_EQ(nullptr, mahjongAgariTumo(1));
    EXPECT_EQ(nullptr, mahjongAgariLon(1, 2));
    EXPECT_EQ(nullptr, mahjongAgariLon(1, 1));
    EXPECT_EQ(nullptr, mahjongAgariLon(5, 1));
    EXPECT_EQ(nullptr, mahjongAgariTumo(-1));
    // Scratch evaluation words may change; the points and seats may not.
    EXPECT_EQ(0, std::memcmp(before.player, g_mahjong.player, sizeof before.player));
    EXPECT_EQ(0, std::memcmp(before.d_tensu, g_mahjong.d_tensu, sizeof before.d_tensu));
    EXPECT_EQ(0, std::memcmp(before.honba_pay, g_mahjong.honba_pay, sizeof before.honba_pay));
    EXPECT_EQ(0, std::memcmp(before.yakitori, g_mahjong.yakitori, sizeof before.yakitori));
    EXPECT_EQ(before.kyotaku, g_mahjong.kyotaku);
}

// Bit s of the mask is seat s; gain and loss are per seat, and loss is written as a positive
// number.
struct NotenCase {
    int tenpai_mask;
    int gain, loss;
};

class MjNoten : public MjSettle, public ::testing::WithParamInterface<NotenCase> {};

// 3000 points change hands in total: one tenpai seat gets 1000 from each of the others, two get
// 1500 each, three share the 3000 of the last. With none or four tenpai nothing moves.
TEST_P(MjNoten, PaymentsByTenpaiCount) {
    const NotenCase& c = GetParam();
    for (int s = 0; s < 4; s++) Seat(s, (c.tenpai_mask >> s) & 1 ? kTenpai : kNoten);
    E().kyotaku = 1;
    const int total = PointTotal();
    mahjongRyukyokuTenpai();
    for (int s = 0; s < 4; s++) {
        bool t = (c.tenpai_mask >> s) & 1;
        EXPECT_EQ(t ? 1 : 0, E().tenpai[s]) << s;
        EXPECT_EQ(t ? c.gain : -c.loss, E().d_tensu[s]) << s;
        EXPECT_EQ(t, (E().player[s].flags & MJ_FLAG_OPEN) != 0);
    }
    EXPECT_EQ(c.tenpai_mask & 1, E().renchan_flag);  // rule 0: the dealer repeats when tenpai
    // 5 is not a seat: a draw has no winner, so the payments are applied but the stick stays on
    // the table.
    mahjongKaten(5);
    EXPECT_EQ(total, PointTotal());
    EXPECT_EQ(1, E().kyotaku);
}

INSTANTIATE_TEST_SUITE_P(Table, MjNoten,
                         ::testing::Values(NotenCase{0, 0, 0}, NotenCase{0x2, 3000, 1000}, NotenCase{0x5, 1500, 1500},
                                           NotenCase{0xE, 1000, 3000}, NotenCase{0xF, 0, 0}),
                         test_names::By<NotenCase>([](const NotenCase& c) {
                             return "tenpai mask " + std::to_string(c.tenpai_mask);
                         }));

TEST_F(MjSettle, DealerRepeatRuleAfterExhaustiveDraw) {
    // Rule 0 repeats a tenpai dealer, rule 1 repeats either way and rule 2 never does. A repeat
    // takes the count from 2 to 3, anything else resets it to 0.
    const int want[3][2] = {{0, 1}, {1, 1}, {0, 0}};  // [rule][dealer tenpai]
    for (int rule = 0; rule < 3; rule++) {
        for (int t = 0; t < 2; t++) {
            rules.word[MJ_RULE_RENCHAN] = rule;
            StartHand();
            E().renchan = 2;
            for (int s = 0; s < 4; s++) Seat(s, s == 0 && t ? kTenpai : kNoten);
            mahjongRyukyokuTenpai();
            EXPECT_EQ(want[rule][t], E().renchan_flag) << rule << t;
            EXPECT_EQ(want[rule][t] ? 3 : 0, E().renchan);
        }
    }
}

TEST_F(MjSettle, NagashiMangan) {
    for (int s = 0; s < 4; s++) E().player[s].flags |= MJ_FLAG_NO_NAGASHI;
    E().player[2].flags &= ~MJ_FLAG_NO_NAGASHI;
    // With no kans the live wall ends at index 122, before the 14 dead tiles of the 136, so the
    // next draw finds no tile and ends the hand.
    E().yama_cnt = 122;
    E().honba = 1;
    E().kyotaku = 1;
    const int total = PointTotal();
    mahjongTumo();
    ASSERT_EQ(SHUKYOKU_MODE_NAGASI, E().shukyoku_mode);
    ASSERT_EQ(1, E().agari_cnt);
    mahjongNagasiCommon(2);
    EXPECT_EQ(-4000, E().d_tensu[0]);
    EXPECT_EQ(8000, E().d_tensu[2]);
    EXPECT_EQ(-2000, E().d_tensu[3]);
    EXPECT_EQ(300, E().honba_pay[2]);
    EXPECT_EQ(-100, E().honba_pay[1]);
    mahjongKaten(2);
    EXPECT_EQ(25000 + 8000 + 300 + 1000, E().tensu[2]);
    EXPECT_EQ(total, PointTotal());
    EXPECT_EQ(0, E().renchan_flag);

    // The dealer's nagashi with head bump keeps only the dealer and repeats.
    rules.word[MJ_RULE_DOUBLE_RON] = 1;
    StartHand();
    // Only seat 1 is ruled out here, yet one winner is left. A dealer's mangan takes 4000 from
    // each of three seats.
    E().player[1].flags |= MJ_FLAG_NO_NAGASHI;
    E().yama_cnt = 122;
    mahjongRyukyoku();
    ASSERT_EQ(1, E().agari_cnt);
    EXPECT_EQ(0, E().agari_list[0]);
    EXPECT_EQ(1, E().renchan_flag);
    mahjongNagasiCommon(0);
    EXPECT_EQ(12000, E().d_tensu[0]);
}

// The changes are written in by hand, so only mahjongKaten is at work: 500 - 1000 leaves seat 3 at
// -500. With the rule word at 0 that ends the game and moves 10 chips to seat 1; with 1 it does
// neither.
TEST_F(MjSettle, BustingEndsTheGameAndPaysChips) {
    for (int tobi_off : {0, 1}) {
        rules.word[MJ_RULE_TOBI] = tobi_off;
        // Also resets the chips and end flag left by the first pass, which the second expects at
        // 0.
        StartHand();
        E().tensu[3] = 500;
        E().d_tensu[1] = 1000;
        E().d_tensu[3] = -1000;
        mahjongKaten(1);
        EXPECT_EQ(-500, E().tensu[3]);
        EXPECT_EQ(tobi_off ? 0 : 1, E().end_flag);
        EXPECT_EQ(tobi_off ? 0 : 10, E().chip[1]);
        EXPECT_EQ(tobi_off ? 0 : -10, E().chip[3]);
    }
}

TEST_F(MjSettle, AgariYameOnlyForTheTopDealerInTheLastHand) {
    struct Case {
        int kyoku, game_length, dealer_points, rule;
        int yame;
    };
    const Case cases[] = {
        {3, 1, 40000, 0, 1},  // East-only game, East 4
        {3, 1, 25000, 0, 0},  // tied with others: not strictly above
        {2, 1, 40000, 0, 0},  // not the last hand
        {3, 0, 40000, 0, 0},  // East-South game still in East
        {3, 1, 40000, 1, 0},  // rule off
    };
    for (const Case& c : cases) {
        rules.word[MJ_RULE_GAME_LENGTH] = c.game_length;
        rules.word[MJ_RULE_AGARIYAME] = c.rule;
        StartHand();
        // kyoku counts from 0, so 3 is the fourth hand. The dealer is the seat of that number and
        // is entered as the only winner.
        E().kyoku = c.kyoku;
        E().oya = c.kyoku;
        E().agari_list[0] = c.kyoku;
        E().agari_cnt = 1;
        E().tensu[c.kyoku] = c.dealer_points;
        mahjongKaten(c.kyoku);
        EXPECT_EQ(c.yame, E().agari_yame) << c.kyoku << " " << c.game_length << " " << c.dealer_points;
        EXPECT_EQ(c.yame, E().yame_kanou);
        if (c.yame) {
            mahjongNextKyoku();
            EXPECT_EQ(MAHJONG_MODE_END, E().mahjong_mode);
        }
    }
}

// Seats below the top are rounded by themselves against 30000, and the top takes what makes the
// sum zero. Here -2.6, -12.5 and -20.5 become -3, -13 and -21, so the top gets 37, although its
// own 45600 + 20000 - 30000 would be 35.6.
TEST_F(MjSettle, FinalScoresRoundAndBalance) {
    // kaeshi 30000, genten 25000: oka 20000 to the top.
    const int32_t pts[4] = {27400, 45600, 17500, 9500};
    std::memcpy(E().tensu, pts, sizeof pts);
    E().kyotaku = 0;
    mahjongSettleGameEnd();
    EXPECT_EQ(1, E().rank_order[0]);
    EXPECT_EQ(0, E().rank_of[1]);
    EXPECT_EQ(3, E().rank_of[3]);
    EXPECT_EQ(20000, E().oka);
    EXPECT_EQ(-3, E().final_score[0]);
    EXPECT_EQ(-13, E().final_score[2]);
    EXPECT_EQ(-21, E().final_score[3]);
    EXPECT_EQ(37, E().final_score[1]);
    EXPECT_EQ(45600 + 20000, E().final_tensu[1]);

    // Rounding at .6 upwards and the sticks left on the table.
    struct Case {
        int x, score;
    };
    // Exactly .5 goes down on both sides of zero: 2.5 gives 2, -2.5 gives -3.
    for (Case c : {Case{2500, 2}, Case{2600, 3}, Case{-2400, -2}, Case{-2500, -3}, Case{15600, 16}}) {
        StartHand();
        // Seat 0 stays on top for each x, so seat 1 shows plain rounding. At 2600 the others score
        // 3, -20 and -20, and the top 37.
        const int32_t p[4] = {70000, 30000 + c.x, 10000, 10000};
        std::memcpy(E().tensu, p, sizeof p);
        E().kyotaku = 2;
        mahjongSettleGameEnd();
        EXPECT_EQ(c.score, E().final_score[1]) << c.x;
        EXPECT_EQ(0, E().final_score[0] + E().final_score[1] + E().final_score[2] + E().final_score[3]);
        EXPECT_EQ(70000 + 20000 + 2000, E().final_tensu[0]);
    }
}

TEST_F(MjSettle, UmaTiesAndYakitori) {
    rules.word[MJ_RULE_UMA] = 3;
    rules.word[MJ_RULE_YAKITORI] = 1;
    StartHand();
    // Seats 0 and 2 tie, and the tie is broken before the uma is given: they get 10000 and -10000,
    // not an equal share.
    const int32_t pts[4] = {25000, 30000, 25000, 20000};
    std::memcpy(E().tensu, pts, sizeof pts);
    E().yakitori[1] = 0;  // seats 0, 2, 3 never won
    // Seats 0 and 3 keep their marks and lose 20 chips each; the two cleared seats gain them.
    E().yakitori[2] = 0;
    mahjongSettleGameEnd();
    const int order[4] = {1, 0, 2, 3};  // equal points: the lower seat first
    for (int r = 0; r < 4; r++) EXPECT_EQ(order[r], E().rank_order[r]);
    EXPECT_EQ(30000, E().uma[1]);
    EXPECT_EQ(10000, E().uma[0]);
    EXPECT_EQ(-10000, E().uma[2]);
    EXPECT_EQ(-30000, E().uma[3]);
    EXPECT_EQ(-20, E().yakitori_chip[0]);
    EXPECT_EQ(-20, E().yakitori_chip[3]);
    EXPECT_EQ(20, E().yakitori_chip[1]);
    EXPECT_EQ(20, E().yakitori_chip[2]);
    // The 20 chips lost count as 20000 points, on top of the uma for last place.
    EXPECT_EQ(20000 - 30000 - 20000, E().final_tensu[3]);
}
