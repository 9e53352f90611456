#include <gtest/gtest.h>

#include <cstring>

#include "mj_flow_fixture.h"
#include "scene/tilehall/engine/mj_record.h"

using mjflow::E;

namespace {

void NewGame(int red = 0, int warene = 0) {
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    MahjongRules r{};
    r.word[MJ_RULE_AKA] = red;
    r.word[MJ_RULE_WARENE] = warene;
    mahjong_srand(42);
    mahjongInitGame(&r);
}

}  // namespace

TEST(MjWall, DiceSetBreakSeatAndPosition) {
    struct Case {
        int oya, d0, d1, warene_rule, pn, cnt, warene, x4;
    };
    const Case cases[] = {
        {0, 6, 6, 0, 3, 24, -1, 0},  //
        {0, 6, 6, 2, 3, 24, 3, 1},   // big break on equal dice
        {0, 6, 5, 2, 2, 22, 2, 0},   //
        {1, 1, 1, 1, 2, 4, 2, 0},    // ordinary break never x4
        {3, 2, 3, 0, 3, 10, -1, 0},
    };
    for (const Case& c : cases) {
        NewGame(0, c.warene_rule);
        E().oya = c.oya;
        mahjongSetDice(c.d0, c.d1);
        EXPECT_EQ(c.pn, E().doka_pn) << c.oya << " " << c.d0 << c.d1;
        EXPECT_EQ(c.cnt, E().doka_cnt);
        EXPECT_EQ(c.warene, E().warene);
        EXPECT_EQ(c.x4, E().warene_x4);
    }
}

TEST(MjWall, RedFivesByRule) {
    const int want[4] = {0, 3, 6, 12};
    for (int rule = 0; rule < 4; rule++) {
        NewGame(rule);
        mahjongBuildWall();
        int red = 0, kinds[64] = {};
        for (int t : E().yama) {
            if (t & MJ_TILE_RED) {
                red++;
                EXPECT_EQ(5, mjNumber(t));
            }
            kinds[t & MJ_KIND_MASK]++;
        }
        EXPECT_EQ(want[rule], red);
        for (int k : mahjong_kinds) EXPECT_EQ(4, kinds[k]);
    }
}

TEST(MjWall, StartKyokuDealsThirteenEachFromTheSeededWall) {
    NewGame(1);
    mahjongStartKyoku();
    EXPECT_EQ(52, E().yama_cnt);
    EXPECT_EQ(E().oya, E().teban);
    EXPECT_EQ(KYOKU_MODE_HAIPAI, E().kyoku_mode);
    for (int s = 0; s < 4; s++) {
        const MahjongPlayer& p = E().player[s];
        EXPECT_EQ(13, p.hand_count);
        EXPECT_EQ(0, p.drawn);
        EXPECT_EQ(-1, p.richi_index);
        EXPECT_TRUE(p.flags & MJ_FLAG_FIRST);
        EXPECT_EQ(s == E().oya, (p.flags & MJ_FLAG_OYA) != 0);
        for (int i = 1; i < 13; i++) EXPECT_LE(mahjongCompareTile(p.hand[i - 1], p.hand[i]), 0);
    }
    // The dealer's 13 tiles are the first 13 of the wall.
    int32_t first[13];
    std::memcpy(first, E().yama, sizeof first);
    mahjongSortTiles(first, 13);
    EXPECT_EQ(0, std::memcmp(first, E().player[E().oya].hand, sizeof first));
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(E().yama[130 - 2 * i], E().dora_ind[i]);
        EXPECT_EQ(E().yama[131 - 2 * i], E().ura_ind[i]);
    }
    EXPECT_EQ(-1, E().pao_daisangen);
    // The same seed deals the same hands.
    MahjongPlayer before[4];
    std::memcpy(before, E().player, sizeof before);
    NewGame(1);
    mahjongStartKyoku();
    EXPECT_EQ(0, std::memcmp(before, E().player, sizeof before));
}

TEST(MjWall, DrawPositionWalksSegmentsBackwards) {
    NewGame();
    E().oya = 0;
    mahjongSetDice(6, 6);  // seat 3, position 24
    for (int i = 0; i < 10; i++) mahjongAdvanceDrawPos();
    EXPECT_EQ(3, E().doka_pn);
    EXPECT_EQ(34, E().doka_cnt);
    mahjongAdvanceDrawPos();
    EXPECT_EQ(2, E().doka_pn);
    EXPECT_EQ(1, E().doka_cnt);
}

TEST(MjWall, SegmentsAfterTheDeal) {
    // Break at 24 (>= 15): segment 4 is the break seat's remaining 10 tiles.
    NewGame();
    E().oya = 0;
    mahjongSetDice(6, 6);
    E().yama_cnt = 52;
    mahjongCreateYamaInfo();
    EXPECT_EQ(3, E().yama_info[0].seat);
    EXPECT_EQ(34, E().yama_info[0].first);  // 10 drawn from 24..33
    EXPECT_EQ(2, E().yama_info[1].seat);
    EXPECT_EQ(34, E().yama_info[1].first);  // 34 more
    EXPECT_EQ(8, E().yama_info[2].first);   // the last 8
    EXPECT_EQ(10, E().yama_info[4].end);
    EXPECT_EQ(3, E().yama_info[4].seat);

    // Break at 4 (< 15): the dead wall reaches back into segment 3.
    NewGame();
    E().oya = 0;
    mahjongSetDice(1, 1);
    E().yama_cnt = 52;
    mahjongCreateYamaInfo();
    EXPECT_EQ(0, E().yama_info[4].end);
    EXPECT_EQ(24, E().yama_info[3].end);
    EXPECT_EQ(34, E().yama_info[0].first);  // 30 drawn from 4..33
    EXPECT_EQ(22, E().yama_info[1].first);  // the other 22
    EXPECT_EQ(0, E().yama_info[2].first);

    // During the deal nothing is computed yet.
    std::memset(E().yama_info, 0, sizeof E().yama_info);
    E().yama_cnt = 51;
    mahjongCreateYamaInfo();
    EXPECT_EQ(0, E().yama_info[0].end);
}

class MjWallHand : public mjflow::HandFixture {};

TEST_F(MjWallHand, DoraValueCountsRevealedIndicatorsAndRed) {
    E().dora_ind[0] = 0x04;  // dora 5m
    E().dora_ind[1] = 0x04;
    EXPECT_EQ(1, mahjongDoraValue(0x05));
    EXPECT_EQ(2, mahjongDoraValue(0x45));
    EXPECT_EQ(0, mahjongDoraValue(0x06));
    E().kan_cnt = 1;
    EXPECT_EQ(3, mahjongDoraValue(0x45));
    EXPECT_EQ(1, mahjongDoraValue(0x55));  // red circles five: red only
    E().dora_ind[0] = 0x09;                // 9 wraps to 1
    EXPECT_EQ(1, mahjongDoraValue(0x01));
}

TEST_F(MjWallHand, FifthIndicatorIsTheLimitEvenPastFourKans) {
    for (int i = 0; i < 5; i++) E().dora_ind[i] = 0x31;  // dora East
    E().kan_cnt = 4;
    EXPECT_EQ(5, mahjongDoraCount());
    EXPECT_EQ(5, mahjongDoraValue(0x33));
    E().kan_cnt = 7;  // never reached in play; bounded all the same
    EXPECT_EQ(5, mahjongDoraCount());
    EXPECT_EQ(5, mahjongDoraValue(0x33));
    int32_t unseen[64];
    mahjong_count_unseen(0, unseen);
    EXPECT_EQ(0, unseen[0x31]);
}

TEST_F(MjWallHand, CountUnseenSubtractsWhatTheSeatSees) {
    Seat(0, "123m456p789s1122z");
    E().player[0].drawn = 0x3D;
    Seat(1, "1111m", {{MJ_MELD_PON, "999p"}});
    E().dora_ind[0] = 0x39;
    E().player[2].river[0] = 0x01 | MJ_TILE_TSUMOGIRI;
    E().player[2].river_count = 1;
    int32_t unseen[64];
    mahjong_count_unseen(0, unseen);
    EXPECT_EQ(2, unseen[0x01]);  // own tile and the discard; seat 1's concealed 1m are unseen
    EXPECT_EQ(1, unseen[0x19]);  // the pon shows three
    EXPECT_EQ(3, unseen[0x39]);  // indicator
    EXPECT_EQ(3, unseen[0x3D]);  // own drawn tile
    EXPECT_EQ(2, unseen[0x31]);
    EXPECT_EQ(0, unseen[0]);
    EXPECT_EQ(0, unseen[MJ_TILE_EMPTY]);
    // From seat 1's side its own 1m are seen: none left.
    mahjong_count_unseen(1, unseen);
    EXPECT_EQ(0, unseen[0x01]);
}

TEST_F(MjWallHand, CalledDiscardIsCountedOnce) {
    Seat(1, "55m1234p789s123z");
    Seat(0, "5m");
    E().player[0].drawn = 0;
    E().teban = 0;
    E().kyoku_mode = KYOKU_MODE_SELECT_TE;
    Seat(0, "5m1p");
    E().player[0].drawn = 0x11;
    ASSERT_EQ(MJ_OK, mahjongMove(0));  // discard 5m
    ASSERT_TRUE(E().cpk_cnt2 & 2);
    ASSERT_GE(mahjongRegistCpk(1, CPK_PON), 0);
    mahjongCheckCpk();
    mahjongExecCpk();
    ASSERT_EQ(1, E().player[1].meld_count);
    EXPECT_EQ(0, E().player[0].river_count);
    int32_t unseen[64];
    mahjong_count_unseen(2, unseen);
    EXPECT_EQ(1, unseen[0x05]);
}

TEST_F(MjWallHand, TwoKansMoveTheLiveWallEnd) {
    // Seat 0 holds four 1m and draws; a concealed kan, then another.
    Seat(0, "1111m222p345s667z");
    Draws("7z");
    E().yama[135] = 0x12;  // first replacement: not a kan
    E().yama[134] = 0x3D;
    mahjongTumo();
    ASSERT_TRUE(E().action_flags & MJ_ACT_KAN);
    ASSERT_EQ(1, E().kan_cand_count);
    ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_KAN));
    EXPECT_EQ(1, E().kan_cnt);
    EXPECT_EQ(0x12, E().player[0].drawn);
    EXPECT_TRUE(E().player[0].flags & MJ_FLAG_RINSHAN);
    EXPECT_EQ(MJ_MELD_ANKAN, E().player[0].meld_type[0]);
    ASSERT_EQ(MJ_OK, mahjongMove(MJ_TE_KAN));  // 2p
    EXPECT_EQ(2, E().kan_cnt);
    EXPECT_EQ(0x3D, E().player[0].drawn);
    EXPECT_EQ(3, mahjongDoraCount());
    EXPECT_EQ(120, 122 - E().kan_cnt);  // the last live index is 119
    E().yama_cnt = 119;
    EXPECT_EQ(1, mahjongLiveLeft());
}

namespace {

// A word sum over a list (order matters), to compare whole walls and deals.
uint32_t Mix(const int32_t* values, int n) {
    uint32_t h = 0;
    for (int i = 0; i < n; i++) h = h * 31u + uint32_t(values[i]);
    return h;
}

struct SeededWall {
    int aka;
    int32_t seed;
    int32_t stateAfter;  // the generator after the 136 draws
    int32_t first[6];    // the wall's first tiles
    uint32_t wall;       // Mix of the whole wall
    uint32_t hands;      // Mix of seats 0..3's sorted hands, dealt with the dealer at seed & 3
};

// Worked out by the shuffle and sort as they were before the wall could be
// shuffled ahead (a draw at a time, a compare call per step of the sort).
const SeededWall kSeededWalls[] = {
    {0, 0, 1487928848, {1, 1, 5, 55, 20, 1}, 0xDA4B0150u, 0x72023A69u},
    {0, 12345, 348230904, {4, 51, 4, 57, 20, 57}, 0xFDC5005Au, 0x2A74D700u},
    {0, -1, 655295027, {61, 53, 21, 22, 49, 37}, 0xE1395062u, 0x39462BCEu},
    {1, 12345, 348230904, {4, 51, 4, 57, 20, 57}, 0x8CFD201Au, 0x0D3C4740u},
    {1, 2147483646, 655295027, {61, 53, 85, 22, 49, 37}, 0x7FA7D022u, 0x9643C072u},
    {2, -1, 655295027, {61, 53, 85, 22, 49, 37}, 0x593D4FE2u, 0x5B43CB8Eu},
    {3, 0, 1487928848, {1, 1, 69, 55, 20, 1}, 0x9B0468D0u, 0x6B84C1E9u},
    {3, 2147483646, 655295027, {61, 53, 85, 22, 49, 101}, 0x9B2266E2u, 0xB75A48F2u},
};

void BuildSeeded(const SeededWall& c) {
    std::memset(&g_mahjong.rule, 0, sizeof g_mahjong.rule);
    g_mahjong.rule.word[MJ_RULE_AKA] = c.aka;
    mahjong_srand(c.seed);
    mahjongBuildWall();
}

uint32_t DealtHands(int32_t seed) {
    g_mahjong.oya = seed & 3;
    mahjongDeal();
    int32_t hands[52];
    for (int p = 0; p < 4; p++) std::memcpy(hands + 13 * p, g_mahjong.player[p].hand, 13 * sizeof(int32_t));
    return Mix(hands, 52);
}

// What a hand's start leaves that the wall and the dice decide.
struct StartState {
    int32_t yama[136];
    int32_t state, calls, dice[2];
    MahjongPlayer player[4];
};

StartState StartHand(int aka, int32_t seed, bool prepare, bool drawBetween) {
    NewGame(aka);
    mahjong_srand(seed);
    if (prepare) mahjongPrepareWall();
    if (drawBetween) mahjong_rand();
    mahjongStartKyoku();
    StartState s;
    std::memcpy(s.yama, E().yama, sizeof s.yama);
    s.state = E().rand_state;
    s.calls = E().rand_calls;
    s.dice[0] = E().dice[0];
    s.dice[1] = E().dice[1];
    std::memcpy(s.player, E().player, sizeof s.player);
    return s;
}

void ExpectSameStart(const StartState& a, const StartState& b, const char* what) {
    EXPECT_EQ(0, std::memcmp(a.yama, b.yama, sizeof a.yama)) << what;
    EXPECT_EQ(a.state, b.state) << what;
    EXPECT_EQ(a.calls, b.calls) << what;
    EXPECT_EQ(a.dice[0], b.dice[0]) << what;
    EXPECT_EQ(a.dice[1], b.dice[1]) << what;
    EXPECT_EQ(0, std::memcmp(a.player, b.player, sizeof a.player)) << what;
}

}  // namespace

TEST(MjWall, SeededWallsAndDealsAreAsTheyWere) {
    for (const SeededWall& c : kSeededWalls) {
        SCOPED_TRACE(testing::Message() << "red " << c.aka << " seed " << c.seed);
        BuildSeeded(c);
        EXPECT_EQ(c.stateAfter, g_mahjong.rand_state);
        EXPECT_EQ(136, g_mahjong.rand_calls);
        for (int i = 0; i < 6; i++) EXPECT_EQ(c.first[i], g_mahjong.yama[i]) << "tile " << i;
        EXPECT_EQ(c.wall, Mix(g_mahjong.yama, 136));
        EXPECT_EQ(c.hands, DealtHands(c.seed));
    }
}

TEST(MjWall, AHandStartTakesTheWallShuffledAheadOnlyFromTheSameGenerator) {
    for (int aka : {0, 1, 3}) {
        for (int32_t seed : {0, 7, 12345, 0x7FFFFFFE, -5}) {
            SCOPED_TRACE(testing::Message() << "red " << aka << " seed " << seed);
            // Nothing shuffled ahead for this generator: a wall shuffled ahead
            // for another start is left alone.
            NewGame(aka);
            mahjong_srand(seed ^ 0x5A5A);
            mahjongPrepareWall();
            const StartState plain = StartHand(aka, seed, false, false);
            ExpectSameStart(plain, StartHand(aka, seed, true, false), "shuffled ahead");
            // A draw between the two moves the generator on: the start
            // shuffles its own wall, as it would have without one ahead.
            NewGame(aka);
            mahjong_srand(seed ^ 0x5A5A);
            mahjongPrepareWall();
            const StartState moved = StartHand(aka, seed, false, true);
            ExpectSameStart(moved, StartHand(aka, seed, true, true), "a draw between");
        }
    }
}

TEST(MjWall, ATracedGeneratorLogsEachDrawOfAWallShuffledAhead) {
    NewGame(0);
    mahjong_srand(99);
    mahjongPrepareWall();
    int lines = 0;
    static int* s_lines;
    s_lines = &lines;
    mahjong_set_log_callback([](const char* text) {
        if (std::strncmp(text, "_rand_x:", 8) == 0) ++*s_lines;
    });
    g_mahjong.rand_trace = 1;
    mahjongStartKyoku();
    g_mahjong.rand_trace = 0;
    mahjong_set_log_callback(nullptr);
    EXPECT_EQ(2 + 136, lines);  // the dice and every step of the shuffle
    const StartState traced = [] {
        StartState s;
        std::memcpy(s.yama, E().yama, sizeof s.yama);
        return s;
    }();
    NewGame(0);
    mahjong_srand(99);
    mahjongStartKyoku();
    EXPECT_EQ(0, std::memcmp(traced.yama, E().yama, sizeof traced.yama));
}

TEST(MjWall, DealtHandsSortAsTheTileOrderDoes) {
    // Hands with red fives, kinds repeated to four, honours and the
    // highest codes, against the insertion sort of the tile order.
    struct Hand {
        int32_t tiles[13];
    };
    const Hand kHands[] = {
        {{0x45, 0x05, 0x45, 0x05, 0x15, 0x55, 0x25, 0x65, 0x25, 0x31, 0x01, 0x37, 0x09}},
        {{0x37, 0x37, 0x37, 0x37, 0x35, 0x35, 0x33, 0x31, 0x29, 0x21, 0x19, 0x11, 0x09}},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14}},
        {{0x12, 0x12, 0x52, 0x12, 0x12, 0x13, 0x14, 0x23, 0x23, 0x22, 0x21, 0x33, 0x33}},
    };
    for (const Hand& h : kHands) {
        NewGame(0);
        for (int i = 0; i < 13; i++) E().yama[i] = h.tiles[i];
        E().oya = 0;
        mahjongDeal();
        int32_t want[13];
        std::memcpy(want, h.tiles, sizeof want);
        mahjongSortTiles(want, 13);
        EXPECT_EQ(0, std::memcmp(want, E().player[0].hand, sizeof want)) << "hand from " << h.tiles[0];
    }
}
