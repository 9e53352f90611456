/*
 * Checks the flow of a game at two levels: starting it and moving from hand to hand, then the
 * turns inside one hand. The turn tests arrange seats and coming draws, call mahjongTumo to draw
 * and work out the allowed actions, and answer with mahjongMove. After a discard, the seats that
 * are asked register a reply, and mahjongCheckCpk and mahjongExecCpk settle the replies before the
 * next draw. The engine state is global, so a case clears it or starts a new hand before setting
 * its own values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/bytes/Bytes.h"
#include "mj_flow_fixture.h"
#include "scene/tilehall/engine/mj_record.h"
#include "tests/support/ParamName.h"

using mjflow::E;

TEST(MjGame, InitGameSetsPointsRoundsAndRecordHeader) {
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    MahjongRules r{};
    r.word[MJ_RULE_GAME_LENGTH] = 1;
    // Rule words select a setting and do not hold points: 1 here gives a start of 25000, and 0 for
    // kaeshi below gives 30000.
    r.word[MJ_RULE_GENTEN] = 1;
    r.word[MJ_RULE_KAESHI] = 0;
    r.word[MJ_RULE_YAKITORI] = 1;
    r.word[MJ_RULE_DOKASEN] = 1;
    // Leftover counters are planted so that the zeros expected below show that mahjongInitGame
    // clears them.
    E().honba = 4;
    E().kyotaku = 2;
    mahjongInitGame(&r);
    EXPECT_EQ(MAHJONG_MODE_KYOKU, E().mahjong_mode);
    EXPECT_EQ(KYOKU_MODE_INIT, E().kyoku_mode);
    // Game length 1 makes East, round 0, the last round.
    EXPECT_EQ(0, E().last_bakaze);
    EXPECT_EQ(25000, E().genten);
    EXPECT_EQ(30000, E().kaeshi);
    EXPECT_EQ(0, E().honba);
    EXPECT_EQ(0, E().kyotaku);
    for (int s = 0; s < 4; s++) {
        EXPECT_EQ(25000, E().tensu[s]);
        EXPECT_EQ(1, E().yakitori[s]);
    }
    EXPECT_EQ(1, E().dice[0]);
    // The record header keeps the rule words as consecutive 32-bit little-endian values, so word i
    // lies 4 * i bytes in.
    EXPECT_EQ(1, ReadS32LE(E().pif + PIF_RULES + 4 * MJ_RULE_DOKASEN));
    mahjongResetMode();
    EXPECT_EQ(MAHJONG_MODE_NONE, E().mahjong_mode);
}

// One row holds the state at the end of a hand and the state expected after the move. Rounds and
// deals count from zero, so bakaze 0 with kyoku 3 is East 4. In the rows below, shukyoku_mode 1 is
// a win, 2 a nagashi and 3 a draw.
struct NextCase {
    const char* what;
    int game_length;  // rule word 1
    int bakaze, kyoku, honba, renchan_flag, shukyoku_mode, pif_cnt, agari_yame, end_flag;
    int mode, next_bakaze, next_kyoku, next_honba;
};

class MjNextKyoku : public ::testing::TestWithParam<NextCase> {};

TEST_P(MjNextKyoku, Moves) {
    const NextCase& c = GetParam();
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    MahjongRules r{};
    r.word[MJ_RULE_GAME_LENGTH] = c.game_length;
    // This has to run before the row's values are stored, because it resets counters such as
    // honba.
    mahjongInitGame(&r);
    E().bakaze = c.bakaze;
    E().kyoku = c.kyoku;
    E().honba = c.honba;
    E().renchan_flag = c.renchan_flag;
    E().shukyoku_mode = c.shukyoku_mode;
    E().pif_cnt = c.pif_cnt;
    E().agari_yame = c.agari_yame;
    E().end_flag = c.end_flag;
    set_mahjong_mode(MAHJONG_MODE_SHUKYOKU);
    mahjongNextKyoku();
    EXPECT_EQ(c.mode, E().mahjong_mode) << c.what;
    // The count of recorded hands goes up even when the game ends.
    EXPECT_EQ(c.pif_cnt + 1, E().pif_cnt);
    // Rows that end the game leave the next_ columns at zero, and those are not compared.
    if (c.mode == MAHJONG_MODE_KYOKU) {
        EXPECT_EQ(c.next_bakaze, E().bakaze) << c.what;
        EXPECT_EQ(c.next_kyoku, E().kyoku) << c.what;
        EXPECT_EQ(c.next_honba, E().honba) << c.what;
        EXPECT_EQ(KYOKU_MODE_INIT, E().kyoku_mode);
    }
}

const int K = MAHJONG_MODE_KYOKU, END = MAHJONG_MODE_END;
// A repeated deal or a draw raises honba, from 2 to 3 in the first two rows, while a win or
// nagashi that passes the deal clears it. The hand limit outranks a repeated deal: pif_cnt 63
// becomes 64 and ends the game, 62 becomes 63 and goes on. agari_yame and end_flag also end the
// game although renchan_flag is set.
INSTANTIATE_TEST_SUITE_P(Table, MjNextKyoku,
                         ::testing::Values(NextCase{"dealer repeats", 0, 0, 1, 2, 1, 1, 0, 0, 0, K, 0, 1, 3},
                                           NextCase{"draw passes the deal and adds a stick", 0, 0, 1, 2, 0, 3, 0, 0, 0,
                                                    K, 0, 2, 3},
                                           NextCase{"win passes the deal", 0, 0, 1, 2, 0, 1, 0, 0, 0, K, 0, 2, 0},
                                           NextCase{"nagashi of another seat", 0, 0, 1, 2, 0, 2, 0, 0, 0, K, 0, 2, 0},
                                           NextCase{"East 4 to South 1", 0, 0, 3, 0, 0, 1, 5, 0, 0, K, 1, 0, 0},
                                           NextCase{"South 4 ends", 0, 1, 3, 0, 0, 1, 9, 0, 0, END, 0, 0, 0},
                                           NextCase{"South 4 dealer repeats", 0, 1, 3, 0, 1, 0, 9, 0, 0, K, 1, 3, 1},
                                           NextCase{"East-only: East 4 ends", 1, 0, 3, 1, 0, 3, 5, 0, 0, END, 0, 0, 0},
                                           NextCase{"64th hand ends", 0, 0, 1, 0, 1, 0, 63, 0, 0, END, 0, 0, 0},
                                           NextCase{"63rd hand goes on", 0, 0, 1, 0, 1, 0, 62, 0, 0, K, 0, 1, 1},
                                           NextCase{"agari-yame", 0, 0, 1, 0, 1, 0, 3, 1, 0, END, 0, 0, 0},
                                           NextCase{"busted", 0, 0, 1, 0, 1, 0, 3, 0, 1, END, 0, 0, 0}),
                         test_names::By<NextCase>([](const NextCase& c) { return std::string(c.what); }));

class MjTurn : public mjflow::HandFixture {};

TEST_F(MjTurn, NineTerminalsOnlyOnTheFirstGoAround) {
    for (bool first : {true, false}) {
        StartHand();
        // With the drawn 5z the hand holds eleven different terminals and honours, above the nine
        // required, so only the first-turn flag decides whether the abort is offered.
        Seat(0, "19m19p19s1234z258m", {}, first ? uint32_t(MJ_FLAG_FIRST) : 0u);
        Draws("5z");
        mahjongTumo();
        EXPECT_EQ(first, (E().action_flags & MJ_ACT_KYUSHU) != 0);
        // The second pass only shows that the offer is absent; there is no abort to carry out.
        if (!first) continue;
        ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_KYUSHU));
        EXPECT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
        EXPECT_EQ(SHUKYOKU_MODE_RYUKYOKU, E().shukyoku_mode);
        EXPECT_EQ(RYUKYOKU_9HAI, E().ryukyoku_reason);
        const uint8_t* rec = mahjongPifKyoku(0);
        EXPECT_EQ(0x24, rec[PK_ACT]);
    }
}

TEST_F(MjTurn, SelfDrawWinByTheDealerRepeats) {
    Seat(0, "123m456p789s1122z", {}, MJ_FLAG_RICHI);
    // Starts at 1 so that the repeat is seen as a step to 2.
    E().renchan = 1;
    Draws("1z");
    mahjongTumo();
    ASSERT_TRUE(E().action_flags & MJ_ACT_TUMO);
    // The value of the win is already worked out by the draw, before the player declares it.
    EXPECT_GT(E().agari_tensu[0], 0);
    ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_TUMO));
    EXPECT_EQ(SHUKYOKU_MODE_TUMO, E().shukyoku_mode);
    EXPECT_EQ(1, E().renchan_flag);
    EXPECT_EQ(2, E().renchan);
    EXPECT_EQ(0, E().agari_list[0]);
}

// A second draw while the seat still holds its tile loses nothing: the
// wall does not move and the held tile stays.
TEST_F(MjTurn, ADrawWhileTheSeatHoldsItsTileDoesNothing) {
    Seat(0, "123m456p789s1122z");
    Draws("1z");
    mahjongTumo();
    const int32_t held = E().player[0].drawn;
    const int wall = E().yama_cnt;
    // Zero means no drawn tile, and the comparison after the second call would prove nothing with
    // an empty slot.
    ASSERT_NE(0, held);
    mahjongTumo();
    EXPECT_EQ(held, E().player[0].drawn);
    EXPECT_EQ(wall, E().yama_cnt);
}

TEST_F(MjTurn, LastLiveTileIsHaiteiAndThenTheWallIsExhausted) {
    Seat(0, "123m456p789s1122z", {}, MJ_FLAG_RICHI);
    // Of the 136 tiles, 14 form the dead wall and 122 are live, so with 121 taken one live tile is
    // left.
    E().yama_cnt = 121;
    Draws("1z");
    mahjongTumo();
    EXPECT_TRUE(E().player[0].flags & MJ_FLAG_HAITEI);
    // Index 13 is the drawn tile, after the thirteen in hand at 0 to 12; a riichi seat may discard
    // no other.
    ASSERT_EQ(MJ_OK, mahjongMove(13));
    for (int s = 0; s < 4; s++) {
        // cpk_cnt2 has one bit for each seat that is asked about the discard, and those seats must
        // reply before the claims are settled.
        if (E().cpk_cnt2 & (1 << s)) mahjongRegistCpk(s, CPK_PASS);
    }
    mahjongCheckCpk();
    mahjongExecCpk();
    // Rules out nagashi for all four seats, so that the empty wall ends the hand as an ordinary
    // draw.
    for (int s = 0; s < 4; s++) E().player[s].flags |= MJ_FLAG_NO_NAGASHI;
    mahjongTumo();
    EXPECT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
    EXPECT_EQ(SHUKYOKU_MODE_RYUKYOKU, E().shukyoku_mode);
    EXPECT_EQ(RYUKYOKU_HOWANPAI, E().ryukyoku_reason);
}

TEST_F(MjTurn, FourKansByTwoSeatsEndTheHandButOneSeatPlaysOn) {
    const auto three = {mjtest::Meld{MJ_MELD_ANKAN, "1111m"}, mjtest::Meld{MJ_MELD_ANKAN, "2222m"},
                        mjtest::Meld{MJ_MELD_ANKAN, "3333m"}};
    for (bool two_seats : {true, false}) {
        StartHand();
        // The melds are placed directly, without being played, so the running count is set to
        // match the three kans on the table.
        E().kan_cnt = 3;
        if (two_seats) {
            Seat(0, "444m5m678p", {mjtest::Meld{MJ_MELD_ANKAN, "1111m"}, mjtest::Meld{MJ_MELD_ANKAN, "2222m"}});
            Seat(2, "58p369s1234z", {mjtest::Meld{MJ_MELD_ANKAN, "3333m"}});
        } else {
            Seat(0, "4445m", three);
        }
        // The fourth 4m completes the concealed 444m and allows the fourth kan.
        Draws("4m");
        mahjongTumo();
        ASSERT_TRUE(E().action_flags & MJ_ACT_KAN);
        ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_KAN));
        EXPECT_EQ(4, E().kan_cnt);
        if (two_seats) {
            EXPECT_EQ(MAHJONG_MODE_SHUKYOKU, E().mahjong_mode);
            EXPECT_EQ(RYUKYOKU_4KAN, E().ryukyoku_reason);
        } else {
            EXPECT_EQ(MAHJONG_MODE_KYOKU, E().mahjong_mode);
            // The replacement for the fourth kan is the fourth tile from the end of the wall, 136
            // - 4 = 132.
            EXPECT_EQ(E().yama[132], E().player[0].drawn);
            // One indicator from the start and one for each of the four kans.
            EXPECT_EQ(5, mahjongDoraCount());
        }
    }
}

TEST_F(MjTurn, RiichiSeatMaySelectOnlyTheDrawnTile) {
    Seat(0, "147m258p369s1357z", {}, MJ_FLAG_RICHI);
    Draws("9m");
    mahjongTumo();
    mahjong_set_selectable(0);
    for (int i = 0; i < 13; i++) EXPECT_EQ(0, E().selectable[i]);
    EXPECT_EQ(1, E().selectable[13]);
    E().player[0].flags = 0;
    // The selectable marks are worked out from the flags at the time of the call, so they must be
    // rebuilt after the riichi flag is cleared.
    mahjong_set_selectable(0);
    for (int i = 0; i < 14; i++) EXPECT_EQ(1, E().selectable[i]);
    // Index 14 lies past the fourteen tiles and must stay off.
    EXPECT_EQ(0, E().selectable[14]);
}
