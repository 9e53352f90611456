#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "mj_hand_builder.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_score.h"
#include "tests/support/ParamName.h"

using mjtest::Meld;
using mjtest::SetSeat;
using mjtest::Tile;

namespace {

class MjAgari : public ::testing::Test {
protected:
    void SetUp() override { mjtest::ResetEngine(); }

    // Seat 1 wins on tile: by ron when ron is set.
    const AgariInfo* Win(const char* hand, const char* win, bool ron, std::initializer_list<Meld> melds = {}) {
        SetSeat(1, hand, melds, ron ? static_cast<uint32_t>(MJ_FLAG_LON) : 0u);
        return mahjong_calc(1, Tile(win));
    }

    // Seat 1 answers a discard of tile by seat 0.
    int Ron(const char* tile) {
        g_mahjong.sutehai = Tile(tile);
        return lon_check(1);
    }
};

// --- Readings and waits ---------------------------------------------------

struct WaitCase {
    const char* hand;
    const char* win;
    int wait_kind;
    int wait_fu;
};

class MjAgariWaits : public MjAgari, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(MjAgariWaits, WaitKindAndFu) {
    const WaitCase& c = GetParam();
    const AgariInfo* a = Win(c.hand, c.win, false);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(c.wait_kind, a->wait_kind);
    EXPECT_EQ(c.wait_fu, a->wait_fu);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MjAgariWaits,
                         ::testing::Values(WaitCase{"12m456p789p345s99s", "3m", AGARI_WAIT_PENCHAN, 2},
                                           WaitCase{"89m456p789p345s99s", "7m", AGARI_WAIT_PENCHAN, 2},
                                           WaitCase{"23m456p789p345s99s", "1m", AGARI_WAIT_RYANMEN, 0},
                                           WaitCase{"23m456p789p345s99s", "4m", AGARI_WAIT_RYANMEN, 0},
                                           WaitCase{"13m456p789p345s99s", "2m", AGARI_WAIT_KANCHAN, 2},
                                           WaitCase{"123m456p789p345s9s", "9s", AGARI_WAIT_TANKI, 2}),
                         test_names::By<WaitCase>([](const WaitCase& c) {
                             return std::string(c.hand) + " on " + c.win;
                         }));

TEST_F(MjAgari, DualPonRonScoresTheCompletedTripletOpen) {
    const AgariInfo* a = Win("55m77p234p678s345s", "5m", true);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(AGARI_WAIT_SHANPON, a->wait_kind);
    bool found = false;
    for (const AgariGroup& g : a->group) {
        if (g.tile != 0x05) continue;
        found = true;
        EXPECT_EQ(AGARI_GROUP_MINKO, g.kind);
        EXPECT_EQ(2, g.fu);
    }
    EXPECT_TRUE(found);

    a = Win("55m77p234p678s345s", "5m", false);
    ASSERT_NE(nullptr, a);
    for (const AgariGroup& g : a->group) {
        if (g.tile == 0x05) {
            EXPECT_EQ(4, g.fu);
        }
    }
}

TEST_F(MjAgari, SevenPairsShapeAlsoReadAsStandardHandTakesTheBetter) {
    // Seven pairs: 9 fan; twin runs with pinfu: 11 fan.
    const AgariInfo* a = Win("2233445566778m", "8m", true);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(6000, a->tensu);
    EXPECT_TRUE(mjtest::HasYaku(*a, YAKU_RYANPEIKOU));
    EXPECT_FALSE(mjtest::HasYaku(*a, YAKU_CHIITOITSU));
}

TEST_F(MjAgari, FourOfAKindIsNotTwoPairs) { EXPECT_EQ(nullptr, Win("1111m33p55p77p99s1z", "1z", false)); }

TEST_F(MjAgari, NineGatesCompletesWithEveryCharacter) {
    for (int n = 1; n <= 9; ++n) {
        SetSeat(1, "1112345678999m");
        const AgariInfo* a = mahjong_calc(1, n);
        ASSERT_NE(nullptr, a) << n;
        EXPECT_EQ(16000, a->tensu) << n;
        EXPECT_TRUE(mjtest::HasYaku(*a, YAKU_JUNSEI_CHUUREN)) << n;
        EXPECT_LE(g_mahjong.agari_cand_count, AGARI_CAND_MAX);
    }
}

TEST_F(MjAgari, HandWithTheMostReadingsFitsTheCandidateList) {
    // 666 7777 8888 999 completed by an 8: twelve readings, the most any hand has.
    const AgariInfo* a = Win("6667777888999m", "8m", false);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(12, g_mahjong.agari_cand_count);
    for (int i = 0; i < g_mahjong.agari_cand_count; ++i) EXPECT_LE(g_mahjong.agari_cand[i].tensu, a->tensu);
}

TEST_F(MjAgari, RedFivesCountAsTheirKindAndAsRedDora) {
    const AgariInfo* a = Win("234m46p0s67s345s88s", "0p", false);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(2, a->aka);
    EXPECT_EQ(AGARI_WAIT_KANCHAN, a->wait_kind);
}

// Only the slots within the hand count: a seat's slots past it keep tiles it
// no longer holds. A red five in the last held slot counts; those past it do
// not, whatever the hand's size.
TEST_F(MjAgari, RedFivesPastTheHandCountAreNotCounted) {
    struct Case {
        const char* hand;
        std::initializer_list<Meld> melds;
    };
    const Case cases[] = {
        {"123m456p789p11s55s", {}},
        {"456p789p11s55s", {Meld{MJ_MELD_PON, "555z"}}},
        {"11s55s", {Meld{MJ_MELD_PON, "777m"}, Meld{MJ_MELD_PON, "888m"}, Meld{MJ_MELD_PON, "999m"}}},
        {"5s",
         {Meld{MJ_MELD_PON, "777m"}, Meld{MJ_MELD_PON, "888m"}, Meld{MJ_MELD_PON, "999m"}, Meld{MJ_MELD_PON, "555z"}}},
    };
    for (const Case& c : cases) {
        SetSeat(1, c.hand, c.melds, 0u);
        MahjongPlayer& p = g_mahjong.player[1];
        const int n = p.hand_count;
        // The last held slot (a five of bamboo) made red; stale red fives
        // behind it.
        ASSERT_EQ(Tile("5s"), p.hand[n - 1]) << c.hand;
        p.hand[n - 1] = Tile("0s");
        for (int i = n; i < 16; ++i) p.hand[i] = Tile("0m");
        const AgariInfo* a = mahjong_calc(1, Tile("5s"));
        ASSERT_NE(nullptr, a) << c.hand;
        EXPECT_EQ(1, g_mahjong.aka_count) << c.hand;
        EXPECT_EQ(1, a->aka) << c.hand;
    }
}

// --- Refusing what cannot win ------------------------------------------------

TEST_F(MjAgari, IllegalClaimsAreRefusedNotHalted) {
    SetSeat(1, "23m456p789p345s99s");
    EXPECT_EQ(nullptr, mahjong_calc(1, Tile("5m")));  // does not complete
    EXPECT_EQ(nullptr, mahjong_calc(1, 0));           // no tile
    EXPECT_EQ(nullptr, mahjong_calc(1, 0x0A));        // gap code
    EXPECT_EQ(nullptr, mahjong_calc(1, MJ_TILE_EMPTY));
    EXPECT_EQ(nullptr, mahjong_calc(-1, Tile("1m")));
    EXPECT_EQ(nullptr, mahjong_calc(4, Tile("1m")));
    EXPECT_EQ(0, lon_check(-1));
    EXPECT_EQ(0, lon_check(4));
    EXPECT_EQ(0, mahjongTenpaiCheck(9));
    EXPECT_EQ(0, mahjongIsFuriten(-2));
    WaitEntry w[MAHJONG_WAIT_MAX];
    EXPECT_EQ(0, mahjongListWaits(5, w));
    EXPECT_EQ(0, mahjongSimulateDiscardWaits(-1, 0, w));

    g_mahjong.sutehai = Tile("5m");
    EXPECT_EQ(0, lon_check(1));
}

TEST_F(MjAgari, CorruptSeatRecordsGiveNoResult) {
    MahjongPlayer& p = g_mahjong.player[1];
    SetSeat(1, "23m456p789p345s99s");
    p.hand_count = 40;
    EXPECT_EQ(nullptr, mahjong_calc(1, Tile("1m")));
    EXPECT_EQ(0, mahjongTenpaiCheck(1));
    p.hand_count = -3;
    EXPECT_EQ(nullptr, mahjong_calc(1, Tile("1m")));

    SetSeat(1, "23m456p789p345s99s");
    p.meld_count = 7;
    EXPECT_EQ(nullptr, mahjong_calc(1, Tile("1m")));
    EXPECT_EQ(0, mahjong_decompose_hand(&p));

    // Thirteen concealed tiles beside a meld: more sets than a hand holds.
    SetSeat(1, "23m456p789p345s99s", {Meld{MJ_MELD_PON, "777z"}});
    EXPECT_EQ(nullptr, mahjong_calc(1, Tile("1m")));

    // Unknown meld type, meld of gap codes.
    SetSeat(1, "23m456p345s99s", {Meld{MJ_MELD_PON, "789p"}});
    EXPECT_NE(nullptr, mahjong_calc(1, Tile("1m")));
    SetSeat(1, "23m456p345s99s", {Meld{0, "789p"}});
    EXPECT_EQ(nullptr, mahjong_calc(1, Tile("1m")));
    SetSeat(1, "23m456p345s99s", {Meld{11, "789p"}});
    EXPECT_EQ(nullptr, mahjong_calc(1, Tile("1m")));

    // An emptied slot inside the hand is never matched, not even as a pair.
    SetSeat(1, "23m456p789p345s99s");
    p.hand[11] = MJ_TILE_EMPTY;
    p.hand[12] = MJ_TILE_EMPTY;
    mahjongSortTiles(p.hand, p.hand_count);
    EXPECT_EQ(nullptr, mahjong_calc(1, Tile("1m")));
}

// Records from a replay or a peer can hold anything: no call may read or
// write outside its tables (the sanitizer build checks it).
TEST_F(MjAgari, ArbitrarySeatRecordsAreSafe) {
    std::mt19937 rng(1234);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    WaitEntry w[MAHJONG_WAIT_MAX];
    for (int round = 0; round < 3000; ++round) {
        MahjongPlayer& p = g_mahjong.player[round & 3];
        const bool plausible = round % 2 == 0;
        p.hand_count = plausible ? 13 - 3 * any(0, 4) : any(-4, 20);
        p.meld_count = plausible ? (13 - p.hand_count) / 3 : any(-2, 6);
        for (int& t : p.hand) t = plausible ? mahjong_kinds[any(0, 33)] | (any(0, 9) == 0 ? 0x40 : 0) : any(0, 0x7FF);
        mahjongSortTiles(p.hand, 16);
        for (int m = 0; m < 4; ++m) {
            p.meld_type[m] = any(plausible ? 1 : -1, plausible ? 10 : 12);
            for (int& t : p.meld[m]) t = plausible ? mahjong_kinds[any(0, 33)] : any(0, 0x7FF);
        }
        p.drawn = any(0, 0x7F);
        p.river_count = any(-2, 45);
        p.flags = static_cast<uint32_t>(any(0, 0xFFFF));
        g_mahjong.sutehai = any(0, 0x7FF);
        g_mahjong.kan_cnt = any(-1, 6);
        g_mahjong.bakaze = any(-1, 5);
        g_mahjong.oya = any(-1, 5);
        for (int& d : g_mahjong.dora_ind) d = any(0, 0x7F);
        for (int& d : g_mahjong.ura_ind) d = any(0, 0x7F);
        const int pn = round & 3;
        mahjong_calc(pn, any(0, 0x7F));
        mahjongTenpaiCheck(pn);
        lon_check(pn);
        const int n = mahjongListWaits(pn, w);
        EXPECT_LE(n, MAHJONG_WAIT_MAX);
        mahjongSimulateDiscardWaits(pn, any(-1, 15), w);
        mahjong_decompose_hand(&p);
        EXPECT_LE(g_mahjong.agari_cand_count, AGARI_CAND_MAX);
    }
}

TEST_F(MjAgari, TooManyKansStillReadOnlyTheFiveIndicators) {
    g_mahjong.kan_cnt = 12;
    for (int i = 0; i < 5; ++i) g_mahjong.dora_ind[i] = Tile("1m");
    const AgariInfo* a = Win("234m46p567s345s88s", "5p", false);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(5, a->dora);  // five indicators of 1m, one 2m in the hand
}

// --- Tenpai ---------------------------------------------------------------

TEST_F(MjAgari, TenpaiBits) {
    SetSeat(1, "23m456p789p345s19s");
    EXPECT_EQ(0, mahjongTenpaiCheck(1));
    SetSeat(1, "223344m567p67s55s");
    EXPECT_EQ(2, mahjongTenpaiCheck(1));
    // Open, no yaku on either wait.
    SetSeat(1, "567p678s22p45s", {Meld{MJ_MELD_PON, "123m"}});
    EXPECT_EQ(1, mahjongTenpaiCheck(1));
    // Open: 6s gives all simples, 9s nothing.
    SetSeat(1, "567p22p78s345s", {Meld{MJ_MELD_PON, "234m"}});
    EXPECT_EQ(3, mahjongTenpaiCheck(1));
}

TEST_F(MjAgari, WaitOnlyOnAKindHeldFourTimesIsNotTenpai) {
    SetSeat(1, "1111m234p567p789s");
    EXPECT_EQ(0, mahjongTenpaiCheck(1));
    // Four in a concealed kan are held as well.
    SetSeat(1, "1m234p567p789s", {Meld{MJ_MELD_ANKAN, "1111z"}});
    EXPECT_EQ(2, mahjongTenpaiCheck(1));
}

// The ready test skips the kinds whose counts cannot complete: it must answer,
// and leave the engine's last result, as evaluating every kind not held four
// times does.
int TenpaiByEveryKind(int pn) {
    MahjongEngine& e = g_mahjong;
    MahjongPlayer c = e.player[pn];
    e.aka_count = mahjongStripRed(&c);
    if (c.hand_count % 3 != 1) return 0;
    mahjongSetValueTables(pn, 1);
    int32_t left[64] = {};
    for (int k : mahjong_kinds) left[k] = 4;
    for (int i = 0; i < c.hand_count; ++i) --left[c.hand[i] & MJ_KIND_MASK];
    for (int m = 0; m < c.meld_count; ++m)
        if (c.meld_type[m] == MJ_MELD_ANKAN) left[c.meld[m][0] & MJ_KIND_MASK] -= 4;
    int result = 0;
    for (int k : mahjong_kinds) {
        if (left[k] <= 0) continue;
        c.drawn = k;
        const AgariInfo* ap = mahjongEvaluateHand(&c);
        if (ap) result |= ap->tensu > 0 ? 2 : 1;
    }
    return result;
}

// Random seat records near a win, of every shape: a complete hand (seven
// pairs, thirteen kinds of terminals and honours or of any kind, or sets and a
// pair with up to four melds), less `drop` tiles, then each of `swaps` tiles
// replaced by a random kind; red fives mixed in.
struct NearWins {
    std::mt19937 rng{43};
    int any(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int kind() { return mahjong_kinds[any(MJ_KIND_COUNT)]; }
    // Fills seat pn; false when the shape drawn does not go with the melds.
    bool Seat(int pn, int drop, int swaps) {
        MahjongPlayer& p = g_mahjong.player[pn];
        std::memset(&p, 0, sizeof p);
        p.richi_index = -1;
        const int melds = any(3) == 0 ? 1 + any(4) : 0;
        for (int m = 0; m < melds; ++m) {
            const int k = kind();
            const int type = any(3);
            p.meld_type[m] = type == 0 ? MJ_MELD_PON : type == 1 ? MJ_MELD_ANKAN : MJ_MELD_MINKAN;
            for (int i = 0; i < 4; ++i) p.meld[m][i] = k;
        }
        p.meld_count = melds;
        std::vector<int32_t> t;
        const int shape = any(8);
        if (shape == 0) {
            if (melds) return false;
            while (t.size() < 14) {
                const int k = kind();
                if (std::count(t.begin(), t.end(), k) == 0) t.insert(t.end(), 2, k);
            }
        } else if (shape == 1) {
            if (melds) return false;
            const bool orphans = any(2);
            std::vector<int32_t> ks;
            for (int k : mahjong_kinds)
                if (!orphans || mjIsYaochu(k)) ks.push_back(k);
            std::shuffle(ks.begin(), ks.end(), rng);
            t.assign(ks.begin(), ks.begin() + 13);
            t.push_back(t[any(13)]);
        } else {
            const int pair = kind();
            t.insert(t.end(), 2, pair);
            for (int s = 0; s < 4 - melds; ++s) {
                const int k = kind();
                const bool run = mjSuit(k) < 3 && mjNumber(k) <= 7 && any(2);
                for (int d = 0; d < 3; ++d) t.push_back(run ? k + d : k);
            }
        }
        for (int i = 0; i < drop; ++i) t.erase(t.begin() + any(static_cast<int>(t.size())));
        for (int i = 0; i < swaps; ++i) t[any(static_cast<int>(t.size()))] = kind();
        for (int32_t& x : t)
            if (mjNumber(x) == 5 && mjSuit(x) < 3 && any(4) == 0) x |= MJ_TILE_RED;
        std::shuffle(t.begin(), t.end(), rng);
        for (size_t i = 0; i < t.size(); ++i) p.hand[i] = t[i];
        p.hand_count = static_cast<int32_t>(t.size());
        return true;
    }
};

TEST_F(MjAgari, TenpaiCheckAnswersAndLeavesTheEngineAsEvaluatingEveryKind) {
    NearWins gen;
    const uint32_t kFlags[] = {0, MJ_FLAG_RICHI, MJ_FLAG_FIRST, MJ_FLAG_LON, MJ_FLAG_FIRST | MJ_FLAG_LON};
    int ready = 0;
    for (int round = 0; round < 4000; ++round) {
        mjtest::ResetEngine();
        g_mahjong.dora_ind[0] = gen.kind();
        g_mahjong.bakaze = gen.any(2);
        if (!gen.Seat(1, 1, gen.any(3) == 0 ? 1 : 0)) continue;
        MahjongPlayer& p = g_mahjong.player[1];
        mahjongSortTiles(p.hand, p.hand_count);
        // Asked twice: the same tiles under other flags the second time (the
        // kinds kept for the seat's tiles must not answer for other flags).
        for (int ask = 0; ask < 2; ++ask) {
            p.flags = kFlags[gen.any(5)];
            const MahjongPlayer seat = p;

            // Both from the same engine, a stale result in it.
            std::memset(&g_mahjong.agari, 0x5A, sizeof g_mahjong.agari);
            g_mahjong.agari_cand_count = 7;
            g_mahjong.aka_count = -1;
            static MahjongEngine before, expected;
            std::memcpy(&before, &g_mahjong, sizeof before);
            const int want = TenpaiByEveryKind(1);
            std::memcpy(&expected, &g_mahjong, sizeof expected);
            std::memcpy(&g_mahjong, &before, sizeof before);
            ready += want > 1;
            SCOPED_TRACE(testing::Message() << "round " << round << " ask " << ask);
            ASSERT_EQ(want, mahjongTenpaiCheck(1));
            EXPECT_EQ(0, std::memcmp(&seat, &g_mahjong.player[1], sizeof seat));
            ASSERT_EQ(expected.agari_cand_count, g_mahjong.agari_cand_count);
            ASSERT_EQ(0, std::memcmp(&expected.agari, &g_mahjong.agari, sizeof expected.agari));
            ASSERT_EQ(0, std::memcmp(&expected, &g_mahjong, sizeof expected));
        }
    }
    EXPECT_GT(ready, 800);  // the hands reach the ready answers, not only refusals
}

// The riichi check as a ready test of every different discard.
void RichiByEveryDiscard() {
    MahjongEngine& e = g_mahjong;
    std::memset(e.richi_ok, 0, sizeof e.richi_ok);
    MahjongPlayer& p = e.player[e.teban];
    if (!p.drawn) return;
    for (int m = 0; m < p.meld_count; m++)
        if (p.meld_type[m] != MJ_MELD_ANKAN) return;
    if (p.flags & MJ_FLAG_ANY_RICHI) return;
    if (122 - e.yama_cnt - e.kan_cnt < 4) return;
    if (e.tensu[e.teban] < 1000 && e.rule.word[MJ_RULE_TOBI] == 0) return;
    const MahjongPlayer saved = p;
    for (int i = 0; i <= saved.hand_count && i < 16; i++) {
        const int32_t tile = i < saved.hand_count ? saved.hand[i] : saved.drawn;
        if (i < saved.hand_count) p.hand[i] = saved.drawn;
        p.drawn = 0;
        mahjongSortTiles(p.hand, p.hand_count);
        p.flags = (saved.flags | MJ_FLAG_RICHI) & ~(MJ_FLAG_LON | MJ_FLAG_FIRST);
        bool again = false;
        for (int j = 0; j < i && !again; ++j) again = (j < saved.hand_count ? saved.hand[j] : saved.drawn) == tile;
        const bool ready = !again && mahjongTenpaiCheck(e.teban) > 1;
        p = saved;
        if (again) {
            for (int j = 0; j < i; ++j)
                if ((j < saved.hand_count ? saved.hand[j] : saved.drawn) == tile) {
                    e.richi_ok[i] = e.richi_ok[j];
                    break;
                }
        } else if (ready) {
            e.richi_ok[i] = 1;
        }
        if (e.richi_ok[i]) e.action_flags |= MJ_ACT_RICHI;
    }
}

// A hand no discard can make ready is answered without trying each discard:
// the answer, and what the trials leave in the engine, must be the same.
TEST_F(MjAgari, RiichiCheckMatchesAReadyTestOfEveryDiscard) {
    NearWins gen;
    int quick = 0, tried = 0, partly = 0, offered = 0;
    for (int round = 0; round < 3000; ++round) {
        mjtest::ResetEngine();
        g_mahjong.dora_ind[0] = gen.kind();
        g_mahjong.rule.word[MJ_RULE_URA] = gen.any(2);
        g_mahjong.ura_ind[0] = gen.kind();
        g_mahjong.teban = gen.any(4);
        for (int& t : g_mahjong.tensu) t = 25000;
        if (!gen.Seat(g_mahjong.teban, 0, gen.any(5))) continue;
        MahjongPlayer& p = g_mahjong.player[g_mahjong.teban];
        if (p.meld_count && gen.any(2)) std::fill(p.meld_type, p.meld_type + p.meld_count, int(MJ_MELD_ANKAN));
        p.drawn = p.hand[--p.hand_count];
        p.hand[p.hand_count] = 0;
        mahjongSortTiles(p.hand, p.hand_count);
        p.flags = gen.any(4) == 0 ? static_cast<uint32_t>(MJ_FLAG_FIRST) : 0u;
        const uint32_t may = mahjongDiscardsMayComplete(&p);
        const bool noneMay = may == 0;
        partly += may != 0 && may != ~0u && may != (2u << p.hand_count) - 1;
        std::memset(&g_mahjong.agari, 0x5A, sizeof g_mahjong.agari);
        g_mahjong.agari_cand_count = 7;
        g_mahjong.aka_count = -1;
        static MahjongEngine before, expected;
        std::memcpy(&before, &g_mahjong, sizeof before);
        RichiByEveryDiscard();
        std::memcpy(&expected, &g_mahjong, sizeof expected);
        std::memcpy(&g_mahjong, &before, sizeof before);
        SCOPED_TRACE(round);
        mahjongCheckRichi();
        ASSERT_EQ(0, std::memcmp(expected.richi_ok, g_mahjong.richi_ok, sizeof expected.richi_ok));
        ASSERT_EQ(expected.action_flags, g_mahjong.action_flags);
        ASSERT_EQ(expected.aka_count, g_mahjong.aka_count);
        ASSERT_EQ(expected.agari_cand_count, g_mahjong.agari_cand_count);
        ASSERT_EQ(0, std::memcmp(&expected, &g_mahjong, sizeof expected));
        quick += noneMay;
        tried += !noneMay;
        offered += (g_mahjong.action_flags & MJ_ACT_RICHI) != 0;
    }
    // Hands answered at once, in part and by every trial; riichi offered often.
    EXPECT_GT(quick, 300);
    EXPECT_GT(partly, 300);
    EXPECT_GT(tried, 300);
    EXPECT_GT(offered, 300);
}

// The furiten test and the wait list skip the kinds whose counts cannot
// complete: as references, every marked kind calculated and every kind not
// held four times evaluated, the way the rules state them.
int FuritenByEveryKind(int pn, bool sided_counts) {
    const MahjongEngine& e = g_mahjong;
    const MahjongPlayer& p = e.player[pn];
    bool seen[64] = {};
    for (int i = 0; i < p.hand_count; ++i) seen[p.hand[i] & MJ_KIND_MASK] = true;
    bool sided = p.hand_count >= 13;
    for (int k : mahjong_yaochu_kinds) sided = sided && seen[k];
    if (sided) {
        const int s = e.sutehai & MJ_KIND_MASK;
        return sided_counts && (e.own_discard[pn][s] || e.passed[pn][s]);
    }
    for (int k : mahjong_kinds)
        if ((e.own_discard[pn][k] || e.passed[pn][k]) && mahjong_calc(pn, k)) return 1;
    return 0;
}

int RonByEveryKind(int pn) {
    MahjongEngine& e = g_mahjong;
    MahjongPlayer& p = e.player[pn];
    p.flags |= MJ_FLAG_LON;
    const AgariInfo* ap = mahjong_calc(pn, e.sutehai & (MJ_KIND_MASK | MJ_TILE_RED));
    p.flags &= ~static_cast<uint32_t>(MJ_FLAG_LON);
    if (!ap || ap->tensu == 0) return 0;
    e.agari_tensu[pn] = ap->tensu;
    const AgariInfo result = *ap;
    const int furiten = FuritenByEveryKind(pn, true);
    e.agari = result;
    return furiten ? 0 : 1;
}

int WaitsByEveryKind(int pn, WaitEntry* out) {
    MahjongEngine& e = g_mahjong;
    MahjongPlayer c = e.player[pn];
    e.aka_count = mahjongStripRed(&c);
    if (c.hand_count % 3 != 1) return 0;
    c.flags &= ~static_cast<uint32_t>(MJ_FLAG_LON | MJ_FLAG_IPPATSU | MJ_FLAG_RINSHAN | MJ_FLAG_FIRST);
    mahjongSetValueTables(pn, 0);
    int32_t left[64] = {};
    for (int k : mahjong_kinds) left[k] = 4;
    for (int i = 0; i < c.hand_count; ++i) --left[c.hand[i] & MJ_KIND_MASK];
    for (int m = 0; m < c.meld_count; ++m)
        if (c.meld_type[m] == MJ_MELD_ANKAN) left[c.meld[m][0] & MJ_KIND_MASK] -= 4;
    int n = 0;
    for (int k : mahjong_kinds) {
        if (left[k] <= 0) continue;
        c.drawn = k;
        const AgariInfo* ap = mahjongEvaluateHand(&c);
        if (!ap || ap->tensu <= 0) continue;
        WaitEntry& w = out[n++];
        w = WaitEntry{};
        w.tile = k;
        w.tensu = ap->tensu;
        w.fan = ap->fan;
        w.hu = ap->hu;
        for (int i = 0; i < ap->yaku_count; ++i) {
            const int id = ap->yaku[i].id;
            if (id < 32)
                w.yaku_mask_lo |= 1u << id;
            else if (id < 64)
                w.yaku_mask_hi |= 1u << (id - 32);
        }
    }
    if (n > 0) {
        const uint8_t furiten = static_cast<uint8_t>(FuritenByEveryKind(pn, false));
        for (int i = 0; i < n; ++i) out[i].furiten = furiten;
    }
    return n;
}

// Hands near a win under a table of furiten marks (none, discards and
// passes at random, the hand's own kinds and their neighbours, which are
// often waits), each asked for its waits, furiten and a ron on a discard
// (half the time a wait): answers, wait entries and the whole engine as the
// references leave them, from an engine holding a stale result.
TEST_F(MjAgari, WaitsFuritenAndRonMatchCalculatingEveryKind) {
    NearWins gen;
    const uint32_t kFlags[] = {0, MJ_FLAG_RICHI, MJ_FLAG_FIRST | MJ_FLAG_IPPATSU, MJ_FLAG_RICHI | MJ_FLAG_IPPATSU};
    enum Marks { kNone, kRandom, kNearHand, kMarkKinds };
    int waits = 0, furiten = 0, rons = 0;
    for (int round = 0; round < 3000; ++round) {
        mjtest::ResetEngine();
        g_mahjong.dora_ind[0] = gen.kind();
        g_mahjong.ura_ind[0] = gen.kind();
        g_mahjong.bakaze = gen.any(2);
        if (!gen.Seat(2, 1, gen.any(3) == 0 ? 1 : 0)) continue;
        MahjongPlayer& p = g_mahjong.player[2];
        mahjongSortTiles(p.hand, p.hand_count);
        p.flags = kFlags[gen.any(4)];
        const int marks = gen.any(kMarkKinds);
        for (int k : mahjong_kinds) {
            bool near = false;
            for (int i = 0; i < p.hand_count; ++i) near = near || std::abs((p.hand[i] & MJ_KIND_MASK) - k) <= 2;
            const bool mark = marks == kRandom ? gen.any(6) == 0 : marks == kNearHand && near && gen.any(4) == 0;
            if (mark) (gen.any(2) ? g_mahjong.own_discard : g_mahjong.passed)[2][k] = 1;
        }
        g_mahjong.sutehai = gen.kind();
        if (mjNumber(g_mahjong.sutehai) == 5 && mjSuit(g_mahjong.sutehai) < 3 && gen.any(2))
            g_mahjong.sutehai |= MJ_TILE_RED;
        std::memset(&g_mahjong.agari, 0x5A, sizeof g_mahjong.agari);
        g_mahjong.agari_cand_count = 7;
        g_mahjong.aka_count = -1;
        SCOPED_TRACE(round);

        static MahjongEngine before, expected;
        std::memcpy(&before, &g_mahjong, sizeof before);
        WaitEntry want[MAHJONG_WAIT_MAX], got[MAHJONG_WAIT_MAX];
        std::memset(want, 0, sizeof want);
        std::memset(got, 0, sizeof got);
        const int wantN = WaitsByEveryKind(2, want);
        std::memcpy(&expected, &g_mahjong, sizeof expected);
        std::memcpy(&g_mahjong, &before, sizeof before);
        ASSERT_EQ(wantN, mahjongListWaits(2, got));
        ASSERT_EQ(0, std::memcmp(want, got, sizeof want));
        ASSERT_EQ(0, std::memcmp(&expected, &g_mahjong, sizeof expected));
        waits += wantN > 0;
        furiten += wantN > 0 && want[0].furiten;

        // The discard: half the time one of the waits.
        if (wantN > 0 && gen.any(2)) before.sutehai = want[gen.any(wantN)].tile;
        std::memcpy(&g_mahjong, &before, sizeof before);
        const int wantRon = RonByEveryKind(2);
        std::memcpy(&expected, &g_mahjong, sizeof expected);
        std::memcpy(&g_mahjong, &before, sizeof before);
        ASSERT_EQ(wantRon, lon_check(2));
        ASSERT_EQ(0, std::memcmp(&expected, &g_mahjong, sizeof expected));
        rons += wantRon;
    }
    // The hands reach waits, furiten waits and wins, not only refusals.
    EXPECT_GT(waits, 500);
    EXPECT_GT(furiten, 100);
    EXPECT_GT(rons, 100);
}

// The offers after a discard skip the ron checks of seats before the last
// whose tiles the counts refuse (their tile kinds kept per seat): offers and
// the whole engine as three ron checks in turn order leave them. Each round
// asks twice, the second time after one seat's hand changed by a tile, by
// a call (three tiles fewer, a meld more) or not at all.
TEST_F(MjAgari, DiscardOffersMatchARonCheckOfEachOtherSeat) {
    NearWins gen;
    enum Change { kSame, kOneTile, kCalled, kChanges };
    int wins = 0, quick = 0;
    for (int round = 0; round < 1500; ++round) {
        mjtest::ResetEngine();
        g_mahjong.dora_ind[0] = gen.kind();
        g_mahjong.ura_ind[0] = gen.kind();
        g_mahjong.mahjong_mode = MAHJONG_MODE_KYOKU;
        g_mahjong.teban = gen.any(4);
        if (gen.any(6) == 0) g_mahjong.yama_cnt = 122;  // the last discard
        bool seated = true;
        for (int i = 1; i < 4 && seated; ++i) {
            const int s = (g_mahjong.teban + i) & 3;
            seated = gen.Seat(s, 1, gen.any(3) == 0 ? 1 : 0);
            mahjongSortTiles(g_mahjong.player[s].hand, g_mahjong.player[s].hand_count);
            if (gen.any(3) == 0) g_mahjong.own_discard[s][gen.kind()] = 1;
        }
        if (!seated) continue;
        for (int ask = 0; ask < 2; ++ask) {
            SCOPED_TRACE(testing::Message() << "round " << round << " ask " << ask);
            if (ask == 1) {
                // Kinds worked out ahead (as a turn's wait does) must not
                // outlive the change below, nor touch the engine.
                if (gen.any(2)) {
                    static MahjongEngine unwarmed;
                    std::memcpy(&unwarmed, &g_mahjong, sizeof unwarmed);
                    for (int s = 0; s < 4; ++s) mahjongWarmWinKinds(s);
                    ASSERT_EQ(0, std::memcmp(&unwarmed, &g_mahjong, sizeof unwarmed));
                }
                MahjongPlayer& p = g_mahjong.player[(g_mahjong.teban + 1 + gen.any(3)) & 3];
                const int change = gen.any(kChanges);
                if (change == kOneTile) p.hand[gen.any(p.hand_count)] = gen.kind();
                if (change == kCalled && p.hand_count > 3 && p.meld_count < 4) {
                    p.hand_count -= 3;
                    const int k = gen.kind();
                    p.meld_type[p.meld_count] = MJ_MELD_PON;
                    for (int i = 0; i < 3; ++i) p.meld[p.meld_count][i] = k;
                    ++p.meld_count;
                }
            }
            // Half the time a discard one of the seats may win on.
            g_mahjong.sutehai = gen.kind();
            if (gen.any(2)) {
                const MahjongPlayer& w = g_mahjong.player[(g_mahjong.teban + 1 + gen.any(3)) & 3];
                if (w.hand_count > 0) g_mahjong.sutehai = w.hand[gen.any(w.hand_count)] & MJ_KIND_MASK;
            }
            std::memset(&g_mahjong.agari, 0x5A, sizeof g_mahjong.agari);
            g_mahjong.agari_cand_count = 7;
            g_mahjong.aka_count = -1;
            static MahjongEngine before, expected;
            std::memcpy(&before, &g_mahjong, sizeof before);
            int lon[4] = {};
            for (int i = 1; i < 4; ++i) lon[(g_mahjong.teban + i) & 3] = lon_check((g_mahjong.teban + i) & 3);
            std::memcpy(&expected, &g_mahjong, sizeof expected);
            std::memcpy(&g_mahjong, &before, sizeof before);
            mahjongMakeCpkOffers();
            for (int s = 0; s < 4; ++s) {
                ASSERT_EQ(lon[s], g_mahjong.cpk_offer[s] & CPK_OFFER_LON) << "seat " << s;
                wins += lon[s];
            }
            // The offers are the calls' own; all else as the ron checks left it.
            std::memcpy(expected.cpk_offer, g_mahjong.cpk_offer, sizeof expected.cpk_offer);
            std::memcpy(expected.cpk_tbl, g_mahjong.cpk_tbl, sizeof expected.cpk_tbl);
            expected.cpk_cnt2 = g_mahjong.cpk_cnt2;
            expected.flag_4richi = g_mahjong.flag_4richi;
            ASSERT_EQ(0, std::memcmp(&expected, &g_mahjong, sizeof expected));
            for (int i = 1; i < 3; ++i)
                quick += mahjongMayWinOn((g_mahjong.teban + i) & 3, g_mahjong.sutehai, true) == 0;
        }
    }
    EXPECT_GT(wins, 200);    // seats that win, before the last one too
    EXPECT_GT(quick, 1000);  // seats answered by their counts
}

// After a draw the win test is not calculated when the counts refuse the
// draw and the riichi check follows: the checks together must leave the
// engine as each made in turn, under a table of seat states (riichi, an
// open meld, a wall near its end, points below a stick, first turn).
TEST_F(MjAgari, TheChecksAfterADrawLeaveTheEngineAsEachMadeInTurn) {
    NearWins gen;
    enum State { kPlain, kInRichi, kOpenMeld, kWallEnd, kPoor, kFirst, kStates };
    int wins = 0, riichi = 0, kan_seats = 0;
    for (int round = 0; round < 3000; ++round) {
        mjtest::ResetEngine();
        g_mahjong.dora_ind[0] = gen.kind();
        g_mahjong.ura_ind[0] = gen.kind();
        g_mahjong.rule.word[MJ_RULE_URA] = gen.any(2);
        g_mahjong.teban = gen.any(4);
        for (int& t : g_mahjong.tensu) t = 25000;
        if (!gen.Seat(g_mahjong.teban, 0, gen.any(4))) continue;
        MahjongPlayer& p = g_mahjong.player[g_mahjong.teban];
        const int state = gen.any(kStates);
        if (state != kOpenMeld && p.meld_count) std::fill(p.meld_type, p.meld_type + p.meld_count, int(MJ_MELD_ANKAN));
        if (state == kInRichi) p.flags |= MJ_FLAG_RICHI;
        if (state == kWallEnd) g_mahjong.yama_cnt = 119 + gen.any(4);
        if (state == kPoor) g_mahjong.tensu[g_mahjong.teban] = 500;
        if (state == kFirst) p.flags |= MJ_FLAG_FIRST;
        p.drawn = p.hand[--p.hand_count];
        p.hand[p.hand_count] = 0;
        mahjongSortTiles(p.hand, p.hand_count);
        std::memset(&g_mahjong.agari, 0x5A, sizeof g_mahjong.agari);
        g_mahjong.agari_cand_count = 7;
        g_mahjong.aka_count = -1;
        static MahjongEngine before, expected;
        std::memcpy(&before, &g_mahjong, sizeof before);
        g_mahjong.action_flags = 0;
        mahjongCheckTumoAgari();
        mahjongCheckRichi();
        mahjongListKan();
        mahjongCheckKyushu();
        std::memcpy(&expected, &g_mahjong, sizeof expected);
        std::memcpy(&g_mahjong, &before, sizeof before);
        SCOPED_TRACE(round);
        mahjongCheckAfterTumo();
        ASSERT_EQ(expected.action_flags, g_mahjong.action_flags);
        ASSERT_EQ(0, std::memcmp(&expected, &g_mahjong, sizeof expected));
        // The kan candidates as the rules count them: four of a kind with the
        // draw, or one beside a pon of it, in kind order.
        std::vector<int> kans;
        if (g_mahjong.yama_cnt < 122 - g_mahjong.kan_cnt) {
            for (int k : mahjong_kinds) {
                int held = (p.drawn & MJ_KIND_MASK) == k;
                for (int i = 0; i < p.hand_count; ++i) held += (p.hand[i] & MJ_KIND_MASK) == k;
                bool pon = false;
                for (int m = 0; m < p.meld_count; ++m)
                    pon = pon || (p.meld_type[m] >= 1 && p.meld_type[m] <= 3 && (p.meld[m][0] & MJ_KIND_MASK) == k &&
                                  (p.meld[m][1] & MJ_KIND_MASK) == k);
                if ((held == 4 || (held == 1 && pon)) &&
                    (!(p.flags & MJ_FLAG_ANY_RICHI) || mahjongRichiKanAllowed(g_mahjong.teban, k)) && kans.size() < 4)
                    kans.push_back(k);
            }
        }
        ASSERT_EQ(std::vector<int>(g_mahjong.kan_cand, g_mahjong.kan_cand + g_mahjong.kan_cand_count), kans);
        kan_seats += !kans.empty();
        wins += (g_mahjong.action_flags & MJ_ACT_TUMO) != 0;
        riichi += (g_mahjong.action_flags & MJ_ACT_RICHI) != 0;
    }
    EXPECT_GT(wins, 200);       // draws that win
    EXPECT_GT(riichi, 300);     // hands the riichi check offers
    EXPECT_GT(kan_seats, 100);  // and kans
}

// --- Ron, furiten ------------------------------------------------------------

TEST_F(MjAgari, RonKeepsTheWinningResultAndValue) {
    SetSeat(1, "223344m567p67s55s");
    g_mahjong.own_discard[1][0x01] = 1;  // a tile that is no wait
    EXPECT_EQ(1, Ron("8s"));
    EXPECT_EQ(960, g_mahjong.agari_tensu[1]);
    EXPECT_EQ(0x28, g_mahjong.agari.agari_pai);
    EXPECT_EQ(960, g_mahjong.agari.tensu);
    EXPECT_EQ(0u, g_mahjong.player[1].flags & MJ_FLAG_LON);
}

// Every ask evaluates, and an evaluation clears the current result first: an
// ask whose last evaluation the tile counts refuse leaves no stale win.
struct RefusedAsk {
    const char* name;
    void (*ask)();
};

class MjAgariRefusedAsks : public MjAgari, public ::testing::WithParamInterface<RefusedAsk> {};

TEST_P(MjAgariRefusedAsks, LeaveTheCurrentResultEmpty) {
    // A win first: 223344m 567p 55s waiting on 58s.
    ASSERT_NE(nullptr, Win("223344m567p67s55s", "8s", false));
    ASSERT_GT(g_mahjong.agari.tensu, 0);
    g_mahjong.own_discard[1][Tile("7z")] = 1;
    GetParam().ask();
    static const AgariInfo kEmpty{};
    EXPECT_EQ(0, std::memcmp(&kEmpty, &g_mahjong.agari, sizeof kEmpty));
    EXPECT_EQ(0, g_mahjong.agari_cand_count);
}

const RefusedAsk kRefusedAsks[] = {
    {"Evaluation", [] {
         MahjongPlayer c = g_mahjong.player[1];
         c.drawn = Tile("7z");
         EXPECT_EQ(nullptr, mahjongEvaluateHand(&c));
     }},
    {"RememberedEvaluationAskedTwice", [] {
         MahjongPlayer c = g_mahjong.player[1];
         c.drawn = Tile("7z");
         EXPECT_EQ(nullptr, mahjongEvaluateHandRemembered(1, 1, &c));
         ASSERT_NE(nullptr, mahjong_calc(1, Tile("8s")));
         EXPECT_EQ(nullptr, mahjongEvaluateHandRemembered(1, 1, &c));
     }},
    {"Calculation", [] { EXPECT_EQ(nullptr, mahjong_calc(1, Tile("7z"))); }},
    {"DiscardNoReadingTakes", [] {
         g_mahjong.sutehai = Tile("7z");
         EXPECT_EQ(0, lon_check(1));
     }},
    // The last kind tried, red dragon, is refused by the counts.
    {"TenpaiTest", [] { EXPECT_EQ(2, mahjongTenpaiCheck(1)); }},
    {"WaitList", [] {
         WaitEntry w[MAHJONG_WAIT_MAX];
         EXPECT_EQ(2, mahjongListWaits(1, w));
     }},
    {"FuritenOnAKindThatCompletesNothing", [] { EXPECT_EQ(0, mahjongIsFuriten(1)); }},
};

INSTANTIATE_TEST_SUITE_P(Asks, MjAgariRefusedAsks, ::testing::ValuesIn(kRefusedAsks),
                         [](const testing::TestParamInfo<RefusedAsk>& i) { return std::string(i.param.name); });

TEST_F(MjAgari, RonWithoutYakuIsRefused) {
    SetSeat(1, "567p678s22p45s", {Meld{MJ_MELD_PON, "123m"}});
    EXPECT_EQ(0, Ron("3s"));
}

TEST_F(MjAgari, RonTileMarksAreIgnored) {
    SetSeat(1, "223344m567p67s55s");
    g_mahjong.sutehai = Tile("8s") | MJ_TILE_TSUMOGIRI;
    EXPECT_EQ(1, lon_check(1));
}

TEST_F(MjAgari, DiscardedWaitMakesEveryWaitFuriten) {
    SetSeat(1, "223344m567p67s55s");
    mahjongMarkFuriten(1, Tile("5s"));
    EXPECT_EQ(1, mahjongIsFuriten(1));
    EXPECT_EQ(0, Ron("8s"));
    // The value is still reported to the computer players.
    EXPECT_EQ(960, g_mahjong.agari_tensu[1]);
}

TEST_F(MjAgari, PassedWinningTileIsFuritenUntilTheNextDraw) {
    SetSeat(1, "223344m567p67s55s");
    mahjongMarkFuriten(0, Tile("5s"));  // seat 0 discards 5s and seat 1 lets it pass
    EXPECT_EQ(1, g_mahjong.own_discard[0][0x25]);
    EXPECT_EQ(1, g_mahjong.passed[1][0x25]);
    EXPECT_EQ(0, g_mahjong.passed[0][0x25]);
    EXPECT_EQ(0, Ron("8s"));
    mahjongClearPassed(1);
    EXPECT_EQ(1, Ron("8s"));
}

TEST_F(MjAgari, PassedWinningTileInRiichiIsFuritenForTheHand) {
    SetSeat(1, "223344m567p67s55s", {}, MJ_FLAG_RICHI);
    mahjongMarkFuriten(2, Tile("8s"));
    mahjongClearPassed(1);
    EXPECT_EQ(0, Ron("5s"));
    g_mahjong.player[1].flags = MJ_FLAG_WRICHI;
    mahjongClearPassed(1);
    EXPECT_EQ(0, Ron("5s"));
}

TEST_F(MjAgari, ThirteenSidedWaitIsFuritenOnlyOnItsOwnDiscards) {
    SetSeat(1, "19m19p19s1234567z");
    mahjongMarkFuriten(1, Tile("1m"));
    EXPECT_EQ(1, Ron("9m"));
    EXPECT_EQ(0, Ron("1m"));
    EXPECT_EQ(0, mahjongIsFuritenWait(1));
    g_mahjong.passed[1][0x3D] = 1;
    EXPECT_EQ(0, Ron("7z"));
}

TEST_F(MjAgari, RonOnTheLastDiscardIsHoutei) {
    SetSeat(1, "223344m567p67s55s");
    g_mahjong.yama_cnt = 122;
    ASSERT_EQ(1, Ron("8s"));
    EXPECT_TRUE(mjtest::HasYaku(g_mahjong.agari, YAKU_HOUTEI));
    g_mahjong.kan_cnt = 1;
    g_mahjong.yama_cnt = 121;
    SetSeat(1, "223344m567p67s55s");
    ASSERT_EQ(1, Ron("8s"));
    EXPECT_TRUE(mjtest::HasYaku(g_mahjong.agari, YAKU_HOUTEI));
}

// --- Wait lists ---------------------------------------------------------------

TEST_F(MjAgari, WaitListValuesSelfDrawsWithoutFirstTurnYaku) {
    SetSeat(1, "223344m567p67s55s", {}, MJ_FLAG_FIRST | MJ_FLAG_IPPATSU | MJ_FLAG_RICHI);
    g_mahjong.ura_ind[0] = Tile("4s");  // 5s: ura-dora is left out of the list
    WaitEntry w[MAHJONG_WAIT_MAX];
    ASSERT_EQ(2, mahjongListWaits(1, w));
    EXPECT_EQ(0x25, w[0].tile);
    EXPECT_EQ(0x28, w[1].tile);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(5, w[i].fan);  // riichi, self-draw, pinfu, tanyao, iipeikou; no ippatsu, no ura
        EXPECT_EQ(20, w[i].hu);
        EXPECT_EQ(0u, w[i].yaku_mask_lo & (1u << YAKU_IPPATSU));
        EXPECT_NE(0u, w[i].yaku_mask_lo & (1u << YAKU_TSUMO));
        EXPECT_NE(0u, w[i].yaku_mask_lo & (1u << YAKU_PINFU));
        EXPECT_EQ(0u, w[i].yaku_mask_hi & (1u << (YAKU_CHIIHOU - 32)));
        EXPECT_EQ(0, w[i].furiten);
    }
    // The seat record keeps its flags.
    EXPECT_EQ(MJ_FLAG_FIRST | MJ_FLAG_IPPATSU | MJ_FLAG_RICHI, g_mahjong.player[1].flags);
}

TEST_F(MjAgari, WaitListSkipsValuelessWaitsAndMarksFuriten) {
    SetSeat(1, "567p22p78s345s", {Meld{MJ_MELD_PON, "234m"}});
    g_mahjong.own_discard[1][0x29] = 1;
    WaitEntry w[MAHJONG_WAIT_MAX];
    ASSERT_EQ(1, mahjongListWaits(1, w));
    EXPECT_EQ(0x26, w[0].tile);
    EXPECT_EQ(1, w[0].furiten);
}

TEST_F(MjAgari, SimulatedDiscardLeavesTheSeatAsItWas) {
    SetSeat(1, "223344m567p67s55s");
    MahjongPlayer& p = g_mahjong.player[1];
    p.drawn = Tile("9s");
    const MahjongPlayer before = p;
    WaitEntry w[MAHJONG_WAIT_MAX];
    // Discarding the drawn tile keeps the 5s-8s wait; discarding 6s breaks it.
    EXPECT_EQ(2, mahjongSimulateDiscardWaits(1, 13, w));
    EXPECT_EQ(0, std::memcmp(&before, &p, sizeof p));
    EXPECT_EQ(0, g_mahjong.own_discard[1][0x29]);
    // Discarding 2m (slot 0) breaks the hand.
    const int n = mahjongSimulateDiscardWaits(1, 0, w);
    EXPECT_EQ(0, n);
    EXPECT_EQ(0, std::memcmp(&before, &p, sizeof p));
    EXPECT_EQ(0, mahjongSimulateDiscardWaits(1, 14, w));
    EXPECT_EQ(0, mahjongSimulateDiscardWaits(1, -1, w));
    EXPECT_EQ(0, std::memcmp(&before, &p, sizeof p));
}

TEST_F(MjAgari, SimulatedDiscardOfADiscardedWaitIsFuriten) {
    // After a call nothing is drawn: 11 concealed tiles, discard the 9s.
    SetSeat(1, "567p22p78s345s9s", {Meld{MJ_MELD_PON, "234m"}});
    WaitEntry w[MAHJONG_WAIT_MAX];
    g_mahjong.own_discard[1][0x26] = 1;
    ASSERT_EQ(1, mahjongSimulateDiscardWaits(1, 10, w));
    EXPECT_EQ(0x26, w[0].tile);
    EXPECT_EQ(1, w[0].furiten);
    EXPECT_EQ(11, g_mahjong.player[1].hand_count);
    EXPECT_EQ(1, g_mahjong.own_discard[1][0x26]);
}

// --- Remembered evaluations -----------------------------------------------

// One evaluation of seat 1's tables from the engine as it stands, fresh or
// remembered: the whole engine it leaves and whether it won.
struct Evaluated {
    bool won;
    bool operator==(const Evaluated& o) const { return won == o.won; }
};

Evaluated EvaluateFrom(const MahjongEngine& start, const MahjongPlayer& c, bool remembered, MahjongEngine* after) {
    std::memcpy(&g_mahjong, &start, sizeof start);
    const AgariInfo* ap = nullptr;
    if (remembered) {
        ap = mahjongEvaluateHandRemembered(1, 1, &c);
    } else {
        mahjongSetValueTables(1, 1);
        ap = mahjongEvaluateHand(&c);
    }
    if (ap) {
        EXPECT_EQ(&g_mahjong.agari, ap);
    }
    std::memcpy(after, &g_mahjong, sizeof *after);
    return Evaluated{ap != nullptr};
}

// Stale scratch in every field an evaluation may leave alone.
void Scribble(std::mt19937& rng) {
    std::memset(&g_mahjong.agari, 0x5A, sizeof g_mahjong.agari);
    std::memset(g_mahjong.agari_cand, static_cast<int>(rng() & 0xFF), sizeof g_mahjong.agari_cand);
    g_mahjong.agari_cand_count = 7;
}

TEST_F(MjAgari, RememberedEvaluationsLeaveTheEngineAsFreshOnes) {
    NearWins gen;
    std::vector<MahjongPlayer> seen;
    static MahjongEngine start, fresh, replay;
    int won = 0, emptied = 0, untouched = 0;
    for (int round = 0; round < 3000; ++round) {
        mjtest::ResetEngine();
        g_mahjong.dora_ind[0] = gen.kind();
        g_mahjong.ura_ind[0] = gen.kind();
        g_mahjong.bakaze = gen.any(2);
        g_mahjong.rule.word[MJ_RULE_URA] = gen.any(2);
        MahjongPlayer c;
        // Half the rounds ask a hand asked before, its tiles in another order
        // (the evaluation reads them only as counts).
        if (!seen.empty() && gen.any(2)) {
            c = seen[gen.any(static_cast<int>(seen.size()))];
            std::shuffle(c.hand, c.hand + c.hand_count, gen.rng);
        } else {
            if (!gen.Seat(1, 0, gen.any(3) == 0 ? 1 : 0)) continue;
            c = g_mahjong.player[1];
            c.flags = gen.any(3) == 0 ? static_cast<uint32_t>(MJ_FLAG_RICHI) : 0u;
            // The winning tile is one of the fourteen, now and then any kind.
            const int out = gen.any(c.hand_count);
            c.drawn = gen.any(4) == 0 ? gen.kind() : c.hand[out];
            c.hand[out] = c.hand[--c.hand_count];
            c.hand[c.hand_count] = 0;
            mahjongStripRed(&c);
            seen.push_back(c);
        }
        g_mahjong.player[1] = c;
        g_mahjong.oya = gen.any(4);
        g_mahjong.aka_count = gen.any(3);
        Scribble(gen.rng);
        std::memcpy(&start, &g_mahjong, sizeof start);
        SCOPED_TRACE(round);
        const Evaluated want = EvaluateFrom(start, c, false, &fresh);
        // Asked twice: the second ask is answered from the memo.
        for (int ask = 0; ask < 2; ++ask) {
            ASSERT_TRUE(want == EvaluateFrom(start, c, true, &replay));
            ASSERT_EQ(fresh.agari_cand_count, replay.agari_cand_count);
            ASSERT_EQ(0, std::memcmp(&fresh.agari, &replay.agari, sizeof fresh.agari));
            ASSERT_EQ(0, std::memcmp(&fresh, &replay, sizeof fresh));
        }
        won += want.won;
        emptied += !want.won && fresh.agari.wait_kind == 0;
        untouched += !want.won && fresh.agari.wait_kind != 0;
    }
    EXPECT_GT(won, 300);      // wins replayed with their candidates
    EXPECT_GT(emptied, 300);  // refused, by the counts or past them: agari emptied
    EXPECT_EQ(0, untouched);  // no refusal leaves a stale result
}

// A change to anything the evaluation reads must not be answered from what
// was remembered before it: each case changes the result. Open all simples
// on the 5s pair (1 fan) for the hand's own fields; a concealed riichi hand
// waiting on South with a concealed kan of 9s for what the tables are made of.
struct MemoKeyCase {
    const char* name;
    bool riichi_hand;
    void (*change)(MahjongPlayer& c);
};

const MemoKeyCase kMemoKeyCases[] = {
    {"concealed kind", false, [](MahjongPlayer& c) { c.hand[2] = Tile("1m"); }},  // 123m: no more all simples
    {"winning tile", false, [](MahjongPlayer& c) { c.drawn = Tile("6s"); }},
    {"flags", false, [](MahjongPlayer& c) { c.flags |= MJ_FLAG_RICHI; }},
    {"meld type", false, [](MahjongPlayer& c) { c.meld_type[0] = MJ_MELD_MINKAN; }},
    {"meld kind", false, [](MahjongPlayer& c) { c.meld[0][0] = c.meld[0][1] = c.meld[0][2] = Tile("2p"); }},
    {"meld count", false, [](MahjongPlayer& c) { c.meld_count = 0; }},
    {"red count", false, [](MahjongPlayer&) { g_mahjong.aka_count = 1; }},
    {"rule word", false, [](MahjongPlayer&) { g_mahjong.rule.word[MJ_RULE_KUITAN] = 1; }},
    {"limit", false, [](MahjongPlayer&) { g_mahjong._agari_lim2 = 1000; }},
    {"round wind", true, [](MahjongPlayer&) { g_mahjong.bakaze = 1; }},
    {"seat wind", true, [](MahjongPlayer&) { g_mahjong.oya = 0; }},
    {"dora indicator", true, [](MahjongPlayer&) { g_mahjong.dora_ind[0] = Tile("1p"); }},
    {"indicators shown", true, [](MahjongPlayer&) { g_mahjong.kan_cnt = 1; }},
    {"ura indicator", true, [](MahjongPlayer&) { g_mahjong.ura_ind[0] = Tile("8s"); }},  // the kan's 9s
    {"ura rule", true, [](MahjongPlayer&) { g_mahjong.rule.word[MJ_RULE_URA] = 1; }},
    {"seat out of riichi", true, [](MahjongPlayer&) { g_mahjong.player[1].flags = 0; }},
};

TEST_F(MjAgari, RememberedEvaluationIsNotReplayedOnceAnythingItReadsChanged) {
    std::mt19937 rng(43);
    static MahjongEngine start, fresh, replay, base;
    for (const MemoKeyCase& kase : kMemoKeyCases) {
        SCOPED_TRACE(kase.name);
        mjtest::ResetEngine();
        if (kase.riichi_hand) {
            SetSeat(1, "234m567m234p2z", {{MJ_MELD_ANKAN, "9999s"}}, MJ_FLAG_RICHI);
            g_mahjong.oya = 1;  // seat 1 is East: the South pair is worth nothing yet
            g_mahjong.dora_ind[1] = Tile("1p");
            g_mahjong.ura_ind[0] = g_mahjong.ura_ind[1] = Tile("1p");  // ura 2p, held once
        } else {
            SetSeat(1, "234m567m234p5s", {{MJ_MELD_PON, "888p"}});
        }
        MahjongPlayer c = g_mahjong.player[1];
        c.drawn = c.hand[c.hand_count - 1];
        Scribble(rng);
        std::memcpy(&start, &g_mahjong, sizeof start);
        ASSERT_TRUE(EvaluateFrom(start, c, true, &base).won);
        ASSERT_TRUE(EvaluateFrom(start, c, true, &replay).won);  // now remembered

        std::memcpy(&g_mahjong, &start, sizeof start);
        kase.change(c);
        std::memcpy(&start, &g_mahjong, sizeof start);
        const Evaluated want = EvaluateFrom(start, c, false, &fresh);
        // The case is only worth its name if the fresh answer differs.
        ASSERT_TRUE(!want.won || std::memcmp(&fresh.agari, &base.agari, sizeof base.agari) != 0);
        ASSERT_TRUE(want == EvaluateFrom(start, c, true, &replay));
        EXPECT_EQ(0, std::memcmp(&fresh, &replay, sizeof fresh));
    }
}

// --- Work made ahead --------------------------------------------------------

// What may change between the work made ahead and the ask it stands for:
// things the work reads (then it must not be replayed) and things it does
// not (then it may be, and must still match).
struct AheadChange {
    const char* name;
    void (*change)(NearWins& gen, int pn);
};

void RedOrNot(int32_t& tile) {
    if (mjNumber(tile) == 5 && mjSuit(tile) < 3) tile ^= MJ_TILE_RED;
}

// The engine words an ask writes, scribbled over so that a replay that
// leaves one out shows.
void ScribbleAskWords() {
    std::memset(&g_mahjong.agari, 0x5A, sizeof g_mahjong.agari);
    std::memset(g_mahjong.agari_cand, 0xA5, sizeof g_mahjong.agari_cand);
    g_mahjong.agari_cand_count = 7;
    g_mahjong.aka_count = -1;
}

// Work already recorded for this very ask: `warm` finds it and changes nothing.
template <typename Warm>
void ExpectRecorded(Warm warm) {
    static MahjongEngine before;
    std::memcpy(&before, &g_mahjong, sizeof before);
    EXPECT_EQ(MJ_AHEAD_KEPT, warm());
    EXPECT_EQ(0, std::memcmp(&before, &g_mahjong, sizeof before));
}

// Works the ask ahead through `warm` (called with a random limit) until it
// is done, checking that no call changes the engine; the last state.
template <typename Warm>
int WarmUntilDone(NearWins& gen, Warm warm) {
    static MahjongEngine before;
    std::memcpy(&before, &g_mahjong, sizeof before);
    int state = MJ_AHEAD_LEFT;
    for (int call = 0; call < 100 && state == MJ_AHEAD_LEFT; ++call) {
        state = warm(gen.any(8));
        EXPECT_EQ(0, std::memcmp(&before, &g_mahjong, sizeof before)) << "call " << call;
    }
    return state;
}

const AheadChange kRichiChanges[] = {
    {"nothing", [](NearWins&, int) {}},
    {"another tile drawn", [](NearWins& gen, int pn) { g_mahjong.player[pn].drawn = gen.kind(); }},
    {"drawn five red or not", [](NearWins&, int pn) { RedOrNot(g_mahjong.player[pn].drawn); }},
    {"a concealed tile",
     [](NearWins& gen, int pn) {
         MahjongPlayer& p = g_mahjong.player[pn];
         p.hand[gen.any(p.hand_count)] = gen.kind();
         mahjongSortTiles(p.hand, p.hand_count);
     }},
    {"dora indicator", [](NearWins& gen, int) { g_mahjong.dora_ind[0] = gen.kind(); }},
    {"a kan shows one more", [](NearWins&, int) { g_mahjong.kan_cnt = 1; }},
    {"ura indicator", [](NearWins& gen, int) { g_mahjong.ura_ind[0] = gen.kind(); }},
    {"ura rule", [](NearWins&, int) { g_mahjong.rule.word[MJ_RULE_URA] ^= 1; }},
    {"round wind", [](NearWins&, int) { g_mahjong.bakaze ^= 1; }},
    {"dealer", [](NearWins&, int) { g_mahjong.oya = (g_mahjong.oya + 1) & 3; }},
    {"limit", [](NearWins&, int) { g_mahjong._agari_lim2 = 1000; }},
    {"first go-around over", [](NearWins&, int pn) { g_mahjong.player[pn].flags ^= MJ_FLAG_FIRST; }},
    {"a passed tile", [](NearWins& gen, int pn) { g_mahjong.passed[pn][gen.kind()] = 1; }},
};

// The next seat's riichi check worked out before its draw, a little work
// a call: each call leaves the engine as it was, and the check
// after the draw (after any change of the table) answers and leaves the
// engine as a ready test of every discard.
TEST_F(MjAgari, RiichiCheckWorkedOutAheadMatchesAReadyTestOfEveryDiscard) {
    NearWins gen;
    static MahjongEngine before, expected;
    int offered = 0, kept = 0, made = 0;
    for (int round = 0; round < 2000; ++round) {
        mjtest::ResetEngine();
        g_mahjong.dora_ind[0] = gen.kind();
        g_mahjong.ura_ind[0] = gen.kind();
        g_mahjong.dora_ind[1] = gen.kind();  // shown once a kan is made
        g_mahjong.ura_ind[1] = gen.kind();
        g_mahjong.rule.word[MJ_RULE_URA] = gen.any(2);
        g_mahjong.oya = gen.any(4);
        g_mahjong.teban = gen.any(4);
        for (int& t : g_mahjong.tensu) t = 25000;
        const int pn = g_mahjong.teban;
        if (!gen.Seat(pn, 0, gen.any(4))) continue;
        MahjongPlayer& p = g_mahjong.player[pn];
        if (p.meld_count) std::fill(p.meld_type, p.meld_type + p.meld_count, int(MJ_MELD_ANKAN));
        const int32_t drawn = p.hand[--p.hand_count];
        p.hand[p.hand_count] = 0;
        mahjongSortTiles(p.hand, p.hand_count);
        p.flags = gen.any(4) == 0 ? static_cast<uint32_t>(MJ_FLAG_FIRST) : 0u;
        SCOPED_TRACE(testing::Message() << "round " << round);

        const int state = WarmUntilDone(gen, [&](int limit) { return mahjongWarmRichiTrials(pn, drawn, limit); });
        ASSERT_NE(MJ_AHEAD_LEFT, state);
        made += state == MJ_AHEAD_MADE;  // not given up

        p.drawn = drawn;
        const AheadChange& change = kRichiChanges[gen.any(int(sizeof kRichiChanges / sizeof kRichiChanges[0]))];
        SCOPED_TRACE(change.name);
        change.change(gen, pn);
        if (change.change == kRichiChanges[0].change) {
            ExpectRecorded([&] { return mahjongWarmRichiTrials(pn, p.drawn, 0); });
            ++kept;
        }
        ScribbleAskWords();
        std::memcpy(&before, &g_mahjong, sizeof before);
        RichiByEveryDiscard();
        std::memcpy(&expected, &g_mahjong, sizeof expected);
        std::memcpy(&g_mahjong, &before, sizeof before);
        mahjongCheckRichi();
        ASSERT_EQ(0, std::memcmp(expected.richi_ok, g_mahjong.richi_ok, sizeof expected.richi_ok));
        ASSERT_EQ(expected.aka_count, g_mahjong.aka_count);
        ASSERT_EQ(expected.agari_cand_count, g_mahjong.agari_cand_count);
        ASSERT_EQ(0, std::memcmp(&expected, &g_mahjong, sizeof expected));
        offered += (g_mahjong.action_flags & MJ_ACT_RICHI) != 0;
    }
    EXPECT_GT(offered, 300);  // ready hands, not only refusals
    EXPECT_GT(kept, 100);
    EXPECT_GT(made, 1000);
}

// The reference of a simulated discard: the discard as the turn makes it,
// then every kind evaluated.
int SimulatedByEveryKind(int pn, int slot, WaitEntry* out) {
    MahjongEngine& e = g_mahjong;
    MahjongPlayer& p = e.player[pn];
    const MahjongPlayer saved = p;
    if (slot == p.hand_count) p.drawn |= MJ_TILE_TSUMOGIRI;
    p.hand[p.hand_count] = p.drawn;
    const int32_t chosen = p.hand[slot];
    p.hand[slot] = p.hand[p.hand_count];
    p.hand[p.hand_count] = chosen;
    mahjongSortTiles(p.hand, p.hand_count);
    p.drawn = 0;
    p.river[p.river_count++] = chosen;
    const int k = chosen & MJ_KIND_MASK;
    const uint8_t old = e.own_discard[pn][k];
    e.own_discard[pn][k] = 1;
    const int n = WaitsByEveryKind(pn, out);
    e.own_discard[pn][k] = old;
    p = saved;
    return n;
}

// Kinds next to the seat's tiles: often its waits.
int NearKind(NearWins& gen, int pn) {
    const MahjongPlayer& p = g_mahjong.player[pn];
    const int k = (p.hand[gen.any(p.hand_count)] & MJ_KIND_MASK) + gen.any(3) - 1;
    return mjIsKind(k) ? k : gen.kind();
}

const AheadChange kWaitChanges[] = {
    {"nothing", [](NearWins&, int) {}},
    {"own discard", [](NearWins& gen, int pn) { g_mahjong.own_discard[pn][NearKind(gen, pn)] = 1; }},
    {"passed tile", [](NearWins& gen, int pn) { g_mahjong.passed[pn][NearKind(gen, pn)] = 1; }},
    {"furiten cleared",
     [](NearWins&, int pn) {
         std::memset(g_mahjong.own_discard[pn], 0, 64);
         std::memset(g_mahjong.passed[pn], 0, 64);
     }},
    {"dora indicator", [](NearWins& gen, int pn) { g_mahjong.dora_ind[0] = NearKind(gen, pn); }},
    {"ura indicator", [](NearWins& gen, int pn) { g_mahjong.ura_ind[0] = NearKind(gen, pn); }},
    {"riichi", [](NearWins&, int pn) { g_mahjong.player[pn].flags ^= MJ_FLAG_RICHI; }},
    {"drawn five red or not", [](NearWins&, int pn) { RedOrNot(g_mahjong.player[pn].drawn); }},
    {"a concealed tile",
     [](NearWins& gen, int pn) {
         MahjongPlayer& p = g_mahjong.player[pn];
         p.hand[gen.any(p.hand_count)] = gen.kind();
         mahjongSortTiles(p.hand, p.hand_count);
     }},
    {"a river tile",
     [](NearWins& gen, int pn) { g_mahjong.player[pn].river[g_mahjong.player[pn].river_count++] = gen.kind(); }},
    {"limit", [](NearWins&, int) { g_mahjong._agari_lim2 = 1000; }},
    {"round wind", [](NearWins&, int) { g_mahjong.bakaze ^= 1; }},
    {"ura rule", [](NearWins&, int) { g_mahjong.rule.word[MJ_RULE_URA] ^= 1; }},
    {"dealer", [](NearWins&, int) { g_mahjong.oya = (g_mahjong.oya + 1) & 3; }},
    {"the discard before", [](NearWins& gen, int) { g_mahjong.sutehai = gen.kind(); }},
};

// The wait lists of the panel worked out during the turn's delay: each call
// leaves the engine as it was, and the list asked after (after any change)
// answers and leaves the engine as evaluating every kind after the discard.
TEST_F(MjAgari, WaitListWorkedOutAheadMatchesCalculatingEveryKind) {
    NearWins gen;
    static MahjongEngine before, expected;
    const uint32_t kFlags[] = {0, MJ_FLAG_RICHI, MJ_FLAG_FIRST | MJ_FLAG_IPPATSU};
    int waits = 0, kept = 0, made = 0;
    for (int round = 0; round < 2000; ++round) {
        mjtest::ResetEngine();
        g_mahjong.dora_ind[0] = gen.kind();
        g_mahjong.ura_ind[0] = gen.kind();
        g_mahjong.oya = gen.any(4);
        const int pn = 0;
        if (!gen.Seat(pn, 0, gen.any(3))) continue;
        MahjongPlayer& p = g_mahjong.player[pn];
        p.drawn = p.hand[--p.hand_count];
        p.hand[p.hand_count] = 0;
        mahjongSortTiles(p.hand, p.hand_count);
        p.flags = kFlags[gen.any(3)];
        for (int i = gen.any(3); i > 0; --i)
            (gen.any(2) ? g_mahjong.own_discard : g_mahjong.passed)[pn][NearKind(gen, pn)] = 1;
        const int slot = gen.any(p.hand_count + 1);
        SCOPED_TRACE(testing::Message() << "round " << round << " slot " << slot);

        const int state = WarmUntilDone(gen, [&](int limit) { return mahjongWarmDiscardWaits(pn, slot, limit); });
        ASSERT_NE(MJ_AHEAD_LEFT, state);
        made += state == MJ_AHEAD_MADE;  // not given up

        const AheadChange& change = kWaitChanges[gen.any(int(sizeof kWaitChanges / sizeof kWaitChanges[0]))];
        SCOPED_TRACE(change.name);
        change.change(gen, pn);
        if (change.change == kWaitChanges[0].change) {
            ExpectRecorded([&] { return mahjongWarmDiscardWaits(pn, slot, 0); });
            ++kept;
        }
        ScribbleAskWords();
        std::memcpy(&before, &g_mahjong, sizeof before);
        WaitEntry want[MAHJONG_WAIT_MAX], got[MAHJONG_WAIT_MAX];
        std::memset(want, 0, sizeof want);
        std::memset(got, 0, sizeof got);
        const int wantN = SimulatedByEveryKind(pn, slot, want);
        std::memcpy(&expected, &g_mahjong, sizeof expected);
        std::memcpy(&g_mahjong, &before, sizeof before);
        ASSERT_EQ(wantN, mahjongSimulateDiscardWaits(pn, slot, got));
        ASSERT_EQ(0, std::memcmp(want, got, sizeof want));
        ASSERT_EQ(0, std::memcmp(&expected, &g_mahjong, sizeof expected));
        waits += wantN > 0;
    }
    EXPECT_GT(waits, 300);
    EXPECT_GT(kept, 100);
    EXPECT_GT(made, 1000);
}

// The tenpai test worked out ahead (as the table does over a hand's opening)
// and then asked replays what a fresh test answers and leaves in the
// engine; after a change of what it reads it is worked out afresh.
TEST_F(MjAgari, TenpaiTestWorkedOutAheadMatchesAFreshTest) {
    NearWins gen;
    static MahjongEngine before, expected;
    int ready = 0, kept = 0;
    for (int round = 0; round < 1000; ++round) {
        mjtest::ResetEngine();
        g_mahjong.dora_ind[0] = gen.kind();
        g_mahjong.ura_ind[0] = gen.kind();
        g_mahjong.oya = gen.any(4);
        const int pn = gen.any(4);
        if (!gen.Seat(pn, 0, gen.any(3))) continue;
        MahjongPlayer& p = g_mahjong.player[pn];
        p.hand[--p.hand_count] = 0;
        p.drawn = 0;
        mahjongSortTiles(p.hand, p.hand_count);
        SCOPED_TRACE(testing::Message() << "round " << round);

        const int state = WarmUntilDone(gen, [&](int limit) { return mahjongWarmTenpaiCheck(pn, limit); });
        ASSERT_NE(MJ_AHEAD_LEFT, state);

        const AheadChange& change = kWaitChanges[gen.any(int(sizeof kWaitChanges / sizeof kWaitChanges[0]))];
        SCOPED_TRACE(change.name);
        change.change(gen, pn);
        if (change.change == kWaitChanges[0].change) {
            ExpectRecorded([&] { return mahjongWarmTenpaiCheck(pn, 0); });
            ++kept;
        }
        ScribbleAskWords();
        std::memcpy(&before, &g_mahjong, sizeof before);
        const int want = mahjongTenpaiCheckTables(pn, true);
        std::memcpy(&expected, &g_mahjong, sizeof expected);
        std::memcpy(&g_mahjong, &before, sizeof before);
        ASSERT_EQ(want, mahjongTenpaiCheck(pn));
        ASSERT_EQ(0, std::memcmp(&expected, &g_mahjong, sizeof expected));
        ready += want != 0;
    }
    EXPECT_GT(ready, 150);
    EXPECT_GT(kept, 30);
}

}  // namespace
