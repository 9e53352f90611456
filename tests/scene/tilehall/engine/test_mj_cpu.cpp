// Computer player: the valuation's arithmetic, the block heuristic, the
// riichi choice, calls and the danger of tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "hostcore/tools/mjtables/CompletePatterns.h"
#include "mj_flow_fixture.h"
#include "mj_hand_builder.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_wall.h"
#include "tests/support/ParamName.h"

namespace {

using mjtest::ResetEngine;
using mjtest::SetSeat;
using mjtest::Tile;

using mjflow::E;

class CpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const std::vector<uint8_t> atbl1 = CompletePatterns::BuildSuitTable();
        static const std::vector<uint8_t> atbl2 = CompletePatterns::BuildHonourTable();
        mahjong_set_atbl(atbl1.data(), atbl2.data());
        set_shikou_flag(0);
        ResetEngine();
    }
    void TearDown() override { set_shikou_flag(0); }

    std::vector<int32_t> Unseen(int pn) {
        std::vector<int32_t> u(64);
        mahjong_count_unseen(pn, u.data());
        return u;
    }
};

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

TEST(CpuDrawChance, StepsTruncateAtEveryDraw) {
    int q = 4096;
    const int steps[5][2] = {{26, 30}, {25, 29}, {24, 28}, {23, 27}, {22, 26}};
    for (const auto& s : steps) q = q * s[0] / s[1];
    EXPECT_EQ(1889, q);
    EXPECT_EQ(4096 - 1889, draw_chance(30, 4, 5));
}

TEST(CpuDrawChance, CertainAndImpossibleDraws) {
    EXPECT_EQ(4096, draw_chance(10, 4, 6));  // hits + draws reach every unseen tile
    EXPECT_EQ(4096, draw_chance(10, 10, 0));
    EXPECT_EQ(0, draw_chance(30, 4, 0));
    EXPECT_EQ(0, draw_chance(30, 0, 5));
}

TEST_F(CpuTest, BlockScoreOfAHeadAndFourRunsUnderRiichi) {
    // 55p head with a copy unseen, runs 234m 678m 234p 678p: 450 + 170 (four
    // runs, riichi), H = 2; all simples + 35, H = 3; (655) x 2 + 200.
    SetSeat(0, "234678m23455678p", {}, MJ_FLAG_RICHI);
    std::vector<int32_t> unseen = Unseen(0);
    ASSERT_GT(unseen[Tile("5p")], 0);
    mahjongCpuSetEvalHand(&E().player[0], unseen.data());
    const CpuBlock blocks[5] = {{CPU_BLOCK_RUN, Tile("2m")},
                                {CPU_BLOCK_RUN, Tile("6m")},
                                {CPU_BLOCK_RUN, Tile("2p")},
                                {CPU_BLOCK_PAIR, Tile("5p")},
                                {CPU_BLOCK_RUN, Tile("6p")}};
    EXPECT_EQ(1510, block_score(blocks, 5));
    // Without riichi: 450 + 35 for all simples, H = 1.
    E().player[0].flags = 0;
    EXPECT_EQ((450 + 35) * 2, block_score(blocks, 5));
}

TEST_F(CpuTest, SecondPairWithNoCopyLeftCountsNothing) {
    SetSeat(0, "1199m");
    std::vector<int32_t> unseen(64, 0);
    unseen[Tile("1m")] = 2;
    mahjongCpuSetEvalHand(&E().player[0], unseen.data());
    const CpuBlock two_pairs[2] = {{CPU_BLOCK_PAIR, Tile("1m")}, {CPU_BLOCK_PAIR, Tile("9m")}};
    const CpuBlock head_only[1] = {{CPU_BLOCK_PAIR, Tile("1m")}};
    EXPECT_EQ(block_score(head_only, 1), block_score(two_pairs, 2));
    // A copy of 9m unseen makes the second pair a partial worth something.
    unseen[Tile("9m")] = 2;
    mahjongCpuSetEvalHand(&E().player[0], unseen.data());
    EXPECT_GT(block_score(two_pairs, 2), block_score(head_only, 1));
}

TEST_F(CpuTest, HonourPairIsNeverSplit) {
    // 11z 2z: the search sees the pair (head) and the isolated 2z only; with a
    // split into three isolated tiles allowed the loose-tile sum would win.
    SetSeat(0, "112z");
    std::vector<int32_t> unseen(64, 4);
    mahjongCpuSetEvalHand(&E().player[0], unseen.data());
    const CpuBlock pair_split[2] = {{CPU_BLOCK_PAIR, Tile("1z")}, {CPU_BLOCK_ISOLATED, Tile("2z")}};
    const int32_t tiles[3] = {Tile("1z"), Tile("1z"), Tile("2z")};
    enum_blocks(tiles, 3, 0);
    EXPECT_EQ(block_score(pair_split, 2), mahjongCpuBestBlockScore());
}

// ---------------------------------------------------------------------------
// Valuation
// ---------------------------------------------------------------------------

TEST_F(CpuTest, WaitWithNoUnseenWinningTileIsWorthNothingAsAWait) {
    // 123m 23456p 789s 11z waits on 1p, 4p and 7p.
    SetSeat(0, "123m23456p789s11z");
    std::vector<int32_t> unseen = Unseen(0);
    MahjongPlayer p = E().player[0];
    EXPECT_GT(wait_value_direct(&p, unseen.data(), 60), 0);
    unseen[Tile("1p")] = unseen[Tile("4p")] = unseen[Tile("7p")] = 0;
    EXPECT_EQ(0, wait_value_direct(&p, unseen.data(), 60));
}

// The direct wait, which leaves out the hands no tile can complete, is worth
// what trying every unseen tile through the engine's scoring gives, for
// every shape a hand may wait in (sets and a pair, seven pairs, the thirteen
// orphans, behind called sets) and for hands a tile or more from waiting.
TEST_F(CpuTest, DirectWaitIsWorthWhatTryingEveryTileGives) {
    struct Case {
        const char* concealed;
        bool pon;  // a called pon of red dragons beside the tiles
        bool waits;
    };
    const Case table[] = {
        {"123m23456p789s11z", false, true},  {"1122m3344p5566s7z", false, true},  {"19m19p19s1234567z", false, true},
        {"119m19p19s123456z", false, true},  {"23456p789s11z", true, true},       {"13m456p789s11z", true, true},
        {"1122m3344p57s", true, false},      {"14m456p789s12z", true, false},     {"1122m3344p568s77z", false, false},
        {"147m258p369s1234z", false, false}, {"123m2345p789s112z", false, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.concealed);
        ResetEngine();
        if (c.pon)
            SetSeat(0, c.concealed, {mjtest::Meld{MJ_MELD_PON, "777z"}});
        else
            SetSeat(0, c.concealed);
        mahjongSetValueTables(0, 0);
        std::vector<int32_t> unseen = Unseen(0);
        MahjongPlayer p = E().player[0];
        int64_t sum = 0;
        int total = 0, hits = 0;
        for (int t = 0; t < 64; ++t) {
            if (unseen[size_t(t)] <= 0) continue;
            total += unseen[size_t(t)];
            MahjongPlayer q = p;
            q.drawn = t;
            const AgariInfo* a = mahjongEvaluateHand(&q);
            if (!a || a->tensu <= 0) continue;
            hits += unseen[size_t(t)];
            sum += int64_t(a->tensu) * unseen[size_t(t)];
        }
        const int want = sum ? int((sum * draw_chance(total, hits, 30) / hits) >> 12) : 0;
        EXPECT_EQ(c.waits, want > 0);
        EXPECT_EQ(want, wait_value_direct(&p, unseen.data(), 60));
        EXPECT_EQ(E().player[0].drawn, p.drawn);
    }
}

TEST_F(CpuTest, FewWallTilesLeaveAHandThatIsNotCloseWorthNothing) {
    SetSeat(0, "159m159p159s1234z");
    std::vector<int32_t> unseen = Unseen(0);
    MahjongPlayer p = E().player[0];
    EXPECT_GT(evaluate_hand_copy(&p, unseen.data(), 20), 0);
    EXPECT_EQ(0, evaluate_hand_copy(&p, unseen.data(), 2));
}

TEST_F(CpuTest, BitmapOffFlagHidesWaitsFromTheFilteredValues) {
    SetSeat(0, "123m23456p789s11z");
    std::vector<int32_t> unseen = Unseen(0);
    MahjongPlayer p = E().player[0];
    p.flags = MJ_FLAG_RICHI;
    ASSERT_GT(wait_value(&p, unseen.data(), 60), 0);
    ASSERT_EQ(11, count_live_waits(&p, unseen.data()));  // 1p x4, 4p x3, 7p x4
    // A hand a draw from waiting: its one-away estimate and best wait after
    // a draw read the bitmaps too.
    SetSeat(0, "123m2346p789s115z");
    MahjongPlayer q = E().player[0];
    std::vector<int32_t> seen = Unseen(0);
    ASSERT_GT(tenpai_value(&q, seen.data(), 60), 0);
    ASSERT_GT(best_wait_after_draw(&q, seen.data(), 60), 0);
    set_shikou_flag(SHIKOU_NO_BITMAP);
    EXPECT_EQ(0, wait_value(&p, unseen.data(), 60));
    EXPECT_EQ(0, count_live_waits(&p, unseen.data()));
    EXPECT_GT(wait_value_direct(&p, unseen.data(), 60), 0);
    EXPECT_EQ(0, tenpai_value(&q, seen.data(), 60));
    EXPECT_EQ(0, best_wait_after_draw(&q, seen.data(), 60));
    set_shikou_flag(0);
    EXPECT_GT(tenpai_value(&q, seen.data(), 60), 0);
}

TEST_F(CpuTest, WaitWhoseReadingsScoreZeroUnderTheThinkingMinimumIsWorthNothing) {
    SetSeat(0, "123m23456p789s11z");
    std::vector<int32_t> unseen = Unseen(0);
    MahjongPlayer p = E().player[0];
    p.flags = MJ_FLAG_RICHI;
    ASSERT_GT(wait_value_direct(&p, unseen.data(), 60), 0);
    E()._agari_lim2 = 100000;
    EXPECT_EQ(0, wait_value_direct(&p, unseen.data(), 60));
}

// ---------------------------------------------------------------------------
// Discards and riichi
// ---------------------------------------------------------------------------

TEST_F(CpuTest, PlayerInRiichiThrowsTheDrawnTile) {
    SetSeat(1, "123m456p789s1199z", {}, MJ_FLAG_RICHI);
    E().player[1].drawn = Tile("5m");
    E().teban = 1;
    EXPECT_EQ(13, shikou1(1, Unseen(1).data(), 60));
}

TEST_F(CpuTest, DiscardKeepsTheReadyHandAndDeclaresRiichiOnATwoSidedWait) {
    // 234m 567p 345s 67s 99p + drawn 1z (a lone honour): throw the honour,
    // wait on 5s/8s; riichi raises the value and the wait has many tiles.
    SetSeat(0, "234m56799p34567s");
    E().player[0].drawn = Tile("1z");
    E().teban = 0;
    E().kyoku = 1;  // seat 0 is not the dealer: 1z is only the round wind
    const int te = shikou1(0, Unseen(0).data(), 60);
    EXPECT_EQ(13 + MJ_TE_RICHI, te);
}

TEST_F(CpuTest, RiichiIsNotDeclaredWhenItDoesNotRaiseTheWait) {
    // Big three dragons on a single wait: the yakuman is worth the same with
    // or without riichi (m = o), so neither discard declares.
    SetSeat(0, "1m234p555666777z");
    E().player[0].drawn = Tile("9s");
    E().teban = 0;
    std::vector<int32_t> unseen = Unseen(0);
    MahjongPlayer kept = E().player[0];
    kept.drawn = 0;
    kept.flags = MJ_FLAG_LON;
    const int m = wait_value(&kept, unseen.data(), 60);
    kept.flags |= MJ_FLAG_RICHI;
    ASSERT_GT(m, 0);
    ASSERT_EQ(m, wait_value(&kept, unseen.data(), 60));
    const int te = shikou1(0, unseen.data(), 60);
    EXPECT_EQ(0, te & MJ_TE_RICHI);
    EXPECT_TRUE(te == 0 || te == 13) << te;  // either single wait, no declaration
}

TEST_F(CpuTest, AfterACallTheLastConcealedTileStandsInForTheDrawnOne) {
    // Eleven concealed tiles after a pon, no drawn tile: the lone 7z (last
    // after sorting) moves into the drawn slot, position 10.
    SetSeat(0, "23m456p789s117z", {{MJ_MELD_PON, "555z"}});
    E().teban = 0;
    EXPECT_EQ(10, shikou1(0, Unseen(0).data(), 60));
}

TEST_F(CpuTest, DefenceKeepsTheDiscardToTheLeastDangerousTiles) {
    // Seat 1 is in riichi; only 9p is safe against it (a passed tile), every
    // other tile is at danger 5 or more.
    SetSeat(0, "23456m23456p234s");
    E().player[0].drawn = Tile("9p");
    SetSeat(1, "1112345678999m", {}, MJ_FLAG_RICHI);
    E().passed[1][Tile("9p")] = 1;
    E().teban = 0;
    set_shikou_flag(0x80000);
    EXPECT_EQ(3, set_defense());
    EXPECT_EQ(13, shikou1(0, Unseen(0).data(), 60));
}

// The search's answers over seeded hands, pinned: the block split search and
// the discard choice must stay exactly what they were when the search is made
// cheaper. Hands are dealt from a shuffled wall; every third one is drawn
// from a narrow band of one or two suits, where splits are most numerous.
struct SeededHand {
    std::vector<int32_t> tiles;  // 14: the hand, then the drawn tile
    uint32_t flags;
    int shikou;
    int dora;  // a dora indicator, 0 none
};

SeededHand DealSeeded(uint32_t seed) {
    uint32_t x = seed * 2654435761u + 12345u;
    auto next = [&x](uint32_t n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    std::vector<int32_t> wall;
    const int band = seed % 3 == 0 ? int(next(2)) + 1 : 4;  // suits dealt from
    const int first = int(next(9 - 6 + 1));
    for (int k = 0; k < MJ_KIND_COUNT; ++k) {
        const int32_t t = mahjong_kinds[k];
        const int suit = t >> 4, number = t & 0xF;
        if (band < 4 && (suit >= band || number <= first || number > first + 6)) continue;
        for (int c = 0; c < 4; ++c) wall.push_back(t);
    }
    for (size_t i = wall.size(); i > 1; --i) std::swap(wall[i - 1], wall[next(uint32_t(i))]);
    SeededHand h;
    h.tiles.assign(wall.begin(), wall.begin() + 14);
    h.flags = seed % 4 == 1 ? uint32_t(MJ_FLAG_RICHI) : 0u;
    const int shikou[4] = {0, SHIKOU_YAKUHAI_HEAVY, SHIKOU_LOW_PAIR_PARTIAL | SHIKOU_FLUSH_ALWAYS,
                           SHIKOU_NO_PAIR_PARTIAL};
    h.shikou = shikou[(seed / 4) % 4];
    h.dora = seed % 5 == 2 ? h.tiles[3] : 0;
    return h;
}

TEST_F(CpuTest, SearchAnswersOverSeededHandsAreUnchanged) {
    uint64_t blocks = 1469598103934665603ull, discards = blocks, waits = blocks;
    std::vector<MahjongPlayer> left;  // each hand after its discard
    auto fold = [](uint64_t& h, int v) { h = (h ^ uint32_t(v)) * 1099511628211ull; };
    int discarded[14] = {};
    for (uint32_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        const SeededHand h = DealSeeded(seed);
        ResetEngine();
        set_shikou_flag(h.shikou);
        E().dora_ind[0] = h.dora;
        MahjongPlayer& p = E().player[0];
        for (int i = 0; i < 13; ++i) p.hand[i] = h.tiles[size_t(i)];
        p.hand_count = 13;
        mahjongSortTiles(p.hand, 13);
        p.flags = h.flags;
        E().teban = 0;
        std::vector<int32_t> unseen = Unseen(0);
        mahjongCpuSetEvalHand(&p, unseen.data());
        enum_blocks(p.hand, 13, 0);
        fold(blocks, mahjongCpuBestBlockScore());
        p.flags = 0;
        p.drawn = h.tiles[13];
        const int te = shikou1(0, Unseen(0).data(), 60);
        fold(discards, te);
        left.push_back(p);
        left.back().hand[te & 0xF] = p.drawn;
        left.back().drawn = 0;
        mahjongSortTiles(left.back().hand, 13);
        ++discarded[te & 0xF];
    }
    EXPECT_EQ(11584863637075633361ull, blocks) << "block scores";
    EXPECT_EQ(15150311222506175518ull, discards) << "discards";
    // The wait valuations of the hands those discards leave (the riichi
    // test's, the one-away estimate's) and the whole valuation late in a
    // hand. Run after the searches above: they move the search's best score.
    int live = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        const SeededHand h = DealSeeded(seed);
        ResetEngine();
        set_shikou_flag(h.shikou);
        E().dora_ind[0] = h.dora;
        MahjongPlayer hand = left[seed];
        E().player[0] = hand;
        std::vector<int32_t> u = Unseen(0);
        const int one_away = tenpai_value(&hand, u.data(), 60);
        const int after_draw = best_wait_after_draw(&hand, u.data(), 60);
        fold(waits, one_away);
        fold(waits, after_draw);
        fold(waits, evaluate_hand_copy(&hand, u.data(), 12));
        live += one_away > 0;
    }
    EXPECT_EQ(9824166666985324392ull, waits) << "wait values";
    EXPECT_GT(live, 50);  // many of the hands are a tile from waiting
    int kinds = 0;
    for (int n : discarded) kinds += n > 0;
    EXPECT_GT(kinds, 5);  // the hands do not all throw the same position
}

// Every split of the tiles left, each block taking the lowest tile left, in
// every order: the best block_score by brute force.
void BestOfEverySplit(int32_t counts[64], std::vector<CpuBlock>& blocks, int* best) {
    int a = 0;
    while (a < 64 && counts[a] == 0) ++a;
    if (a == 64) {
        *best = std::max(*best, block_score(blocks.data(), int(blocks.size())));
        return;
    }
    auto place = [&](int kind, std::initializer_list<int> codes) {
        bool ok = true;
        for (int c : codes) ok = ok && c < 64;
        if (!ok) return;
        for (int c : codes) ok = --counts[c] >= 0 && ok;
        if (ok) {
            blocks.push_back(CpuBlock{kind, a});
            BestOfEverySplit(counts, blocks, best);
            blocks.pop_back();
        }
        for (int c : codes) ++counts[c];
    };
    place(CPU_BLOCK_TRIPLET, {a, a, a});
    place(CPU_BLOCK_PAIR, {a, a});
    if (a < 0x30) {
        const int num = a & 0xF;
        place(CPU_BLOCK_RUN, {a, a + 1, a + 2});
        place(num == 1 || num == 8 ? CPU_BLOCK_EDGE : CPU_BLOCK_TWO_SIDED, {a, a + 1});
        place(CPU_BLOCK_CLOSED, {a, a + 2});
        place(CPU_BLOCK_DOUBLE_CLOSED, {a, a + 2, a + 4});
    }
    if (a < 0x30 || counts[a] == 1) place(CPU_BLOCK_ISOLATED, {a});  // an honour pair is never split
}

// The search's best split, with its splits kept per suit and joined across
// suits, is the best of every split, over hands with many partial blocks in
// the upper suits under uneven unseen counts.
TEST_F(CpuTest, SearchFindsTheBestOfEverySplit) {
    int searched = 0;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        uint32_t x = seed * 2246822519u + 7u;
        auto next = [&x](uint32_t n) {
            x = x * 1103515245u + 12345u;
            return int((x >> 8) % n);
        };
        ResetEngine();
        const int shikou[3] = {0, SHIKOU_LOW_PAIR_PARTIAL, SHIKOU_YAKUHAI_HEAVY};
        set_shikou_flag(shikou[seed % 3]);
        // Two low man tiles, then pin, sou and a few honours.
        std::vector<int32_t> counts(64, 0);
        counts[size_t(1 + next(3))] += 1;
        counts[size_t(2 + next(3))] += 1;
        for (int n = 2; n < 13; ++n) {
            const int pick = next(10);
            const int t = pick < 4 ? 0x11 + next(9) : (pick < 8 ? 0x21 + next(9) : MJ_TON + 2 * next(7));
            if (counts[size_t(t)] == 4) {
                --n;
                continue;
            }
            ++counts[size_t(t)];
        }
        MahjongPlayer& p = E().player[0];
        p.hand_count = 0;
        for (int t = 0; t < 64; ++t)
            for (int c = 0; c < counts[size_t(t)]; ++c) p.hand[p.hand_count++] = t;
        std::vector<int32_t> unseen(64, 0);
        for (int t = 0; t < 64; ++t)
            if (mjIsKind(t)) unseen[size_t(t)] = next(5);
        if (tenpai_value(&p, unseen.data(), 60) > 0) continue;
        evaluate_hand_copy(&p, unseen.data(), 60);
        const int found = mahjongCpuBestBlockScore();
        mahjongCpuSetEvalHand(&p, unseen.data());
        std::vector<CpuBlock> blocks;
        int best = 0;
        BestOfEverySplit(counts.data(), blocks, &best);
        EXPECT_EQ(best, found);
        ++searched;
    }
    EXPECT_GT(searched, 100);
}

// The kept splits serve every discard of a decision in turn, and a kept list
// holds only the splits no other of their kind beats: each discard's best
// split is still the best of every split, over hands where the kinds and the
// bonuses the pruning must respect pile up (one suit, triplets, riichi with
// all runs, many dora, the flush flag, called sets beside the searched tiles).
TEST_F(CpuTest, EveryDiscardsBestSplitIsTheBestOfEverySplit) {
    struct Kind {
        const char* name;
        int suits;       // suit tiles drawn from the first `suits` suits
        int kinds;       // from this many codes of them (few: many triplets)
        int honours;     // honour tiles among the 14
        uint32_t flags;  // the hand's
        int shikou;
        int dora;   // dora indicators shown
        int melds;  // honour pons called (three tiles fewer in hand each)
    };
    const Kind table[] = {
        {"one suit", 1, 9, 2, 0, 0, 0, 0},
        {"one suit, flush flag", 1, 9, 4, 0, SHIKOU_FLUSH_ALWAYS, 1, 0},
        {"triplets", 3, 5, 3, 0, SHIKOU_YAKUHAI_HEAVY, 0, 0},
        {"riichi", 2, 9, 1, MJ_FLAG_RICHI, 0, 1, 0},
        {"dora heavy", 3, 9, 2, 0, SHIKOU_LOW_PAIR_PARTIAL, 4, 0},
        {"two suits, no pair partials", 2, 7, 3, MJ_FLAG_RICHI, SHIKOU_NO_PAIR_PARTIAL, 2, 0},
        {"a pon, two suits", 2, 9, 0, 0, 0, 1, 1},
        {"two pons, three suits", 3, 8, 0, 0, SHIKOU_YAKUHAI_HEAVY, 0, 2},
    };
    for (const Kind& kind : table) {
        int compared = 0;
        for (uint32_t seed = 0; seed < 20; ++seed) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(seed));
            uint32_t x = seed * 2246822519u + uint32_t(kind.kinds * 131 + kind.suits);
            auto next = [&x](uint32_t n) {
                x = x * 1103515245u + 12345u;
                return int((x >> 8) % n);
            };
            ResetEngine();
            set_shikou_flag(kind.shikou);
            std::vector<int> codes;  // the suit codes drawn from
            for (int s = 0; s < kind.suits; ++s)
                for (int n = 1; n <= 9; ++n) codes.push_back(s * 16 + n);
            for (size_t i = codes.size(); i > 1; --i) std::swap(codes[i - 1], codes[size_t(next(uint32_t(i)))]);
            codes.resize(size_t(kind.kinds));
            std::vector<int32_t> counts(64, 0);
            std::vector<int> pons;
            for (int m = 0; m < kind.melds; ++m) pons.push_back(MJ_TON + 2 * next(7));
            for (int n = 0; n < 14 - 3 * kind.melds; ++n) {
                const int t = n < kind.honours ? MJ_TON + 2 * next(7) : codes[size_t(next(uint32_t(kind.kinds)))];
                if (counts[size_t(t)] == 4) {
                    --n;
                    continue;
                }
                ++counts[size_t(t)];
            }
            for (int d = 0; d < kind.dora; ++d) E().dora_ind[d] = codes[size_t(next(uint32_t(kind.kinds)))];
            for (int d = 0; d < 64; ++d) E().dora_value[d] = 0;
            for (int d = 0; d < kind.dora; ++d) E().dora_value[mahjong_dora_next[E().dora_ind[d]]] += 1;
            std::vector<int32_t> unseen(64, 0);
            for (int t = 0; t < 64; ++t)
                if (mjIsKind(t)) unseen[size_t(t)] = std::max(0, 4 - counts[size_t(t)] - next(2));
            for (int out = 0; out < 64; ++out) {  // each discard in turn: the lists carry over
                if (counts[size_t(out)] == 0) continue;
                --counts[size_t(out)];
                MahjongPlayer& p = E().player[0];
                p = MahjongPlayer{};
                p.flags = kind.flags;
                for (int t = 0; t < 64; ++t)
                    for (int c = 0; c < counts[size_t(t)]; ++c) p.hand[p.hand_count++] = t;
                for (int t : pons) {
                    p.meld_type[p.meld_count] = MJ_MELD_PON;
                    for (int i = 0; i < 3; ++i) p.meld[p.meld_count][i] = t;
                    ++p.meld_count;
                }
                const bool waits = tenpai_value(&p, unseen.data(), 60) > 0;
                evaluate_hand_copy(&p, unseen.data(), 60);  // the search, as a discard's valuation runs it
                const int found = mahjongCpuBestBlockScore();
                mahjongCpuSetEvalHand(&p, unseen.data());
                ++counts[size_t(out)];
                if (waits) continue;  // valued by its waits, not searched
                --counts[size_t(out)];
                std::vector<CpuBlock> blocks;
                int best = 0;
                BestOfEverySplit(counts.data(), blocks, &best);
                EXPECT_EQ(best, found) << "without " << out;
                ++compared;
                ++counts[size_t(out)];
            }
        }
        EXPECT_GT(compared, 40) << kind.name;
    }
}

// The splits kept from one search serve later searches only while blocks
// are worth the same: a hand valued again after the unseen copies, the dora
// or the flags changed answers as it does valued afresh.
TEST_F(CpuTest, KeptSplitsAreNotReusedOnceBlocksAreWorthOtherwise) {
    struct Change {
        const char* name;
        void (*apply)(std::vector<int32_t>& unseen, const MahjongPlayer& p);
    };
    const Change changes[] = {
        {"unseen",
         [](std::vector<int32_t>& u, const MahjongPlayer& p) {
             for (int i = 0; i < 13; i += 2) u[size_t(p.hand[i] & MJ_KIND_MASK)] = 0;
         }},
        {"dora",
         [](std::vector<int32_t>&, const MahjongPlayer& p) {
             E().dora_value[p.hand[2] & MJ_KIND_MASK] += 1;
             E().dora_value[p.hand[9] & MJ_KIND_MASK] += 1;
         }},
        {"flags",
         [](std::vector<int32_t>&, const MahjongPlayer&) {
             set_shikou_flag(get_shikou_flag() ^ (SHIKOU_NO_PAIR_PARTIAL | SHIKOU_YAKUHAI_HEAVY));
         }},
    };
    for (const Change& change : changes) {
        int differ = 0;
        for (uint32_t seed = 0; seed < 60; ++seed) {
            SCOPED_TRACE(std::string(change.name) + " " + std::to_string(seed));
            const SeededHand h = DealSeeded(seed);
            ResetEngine();
            set_shikou_flag(h.shikou);
            MahjongPlayer p = E().player[0];
            for (int i = 0; i < 13; ++i) p.hand[i] = h.tiles[size_t(i)];
            p.hand_count = 13;
            mahjongSortTiles(p.hand, 13);
            E().player[0] = p;
            std::vector<int32_t> unseen = Unseen(0);
            if (tenpai_value(&p, unseen.data(), 60) > 0) continue;
            const int before = evaluate_hand_copy(&p, unseen.data(), 60);
            evaluate_hand_copy(&p, unseen.data(), 60);  // its splits kept now

            change.apply(unseen, p);
            if (tenpai_value(&p, unseen.data(), 60) > 0) continue;
            const int again = evaluate_hand_copy(&p, unseen.data(), 60);
            // Valued afresh: another hand under other flags first.
            const int flag = get_shikou_flag();
            set_shikou_flag(SHIKOU_FLUSH_ALWAYS);
            MahjongPlayer other = p;
            other.hand[0] = other.hand[12];
            evaluate_hand_copy(&other, unseen.data(), 60);
            set_shikou_flag(flag);
            EXPECT_EQ(evaluate_hand_copy(&p, unseen.data(), 60), again);
            differ += again != before;
        }
        EXPECT_GT(differ, 5) << change.name;  // the change moves many values
    }
}

// A seeded hand dealt to seat 0 with its drawn tile, seat 1 holding a hand
// for other thinking; the flags the decision runs with.
int DealDecision(uint32_t seed) {
    const SeededHand h = DealSeeded(seed);
    ResetEngine();
    E().dora_ind[0] = h.dora;
    MahjongPlayer& p = E().player[0];
    for (int i = 0; i < 13; ++i) p.hand[i] = h.tiles[size_t(i)];
    p.hand_count = 13;
    mahjongSortTiles(p.hand, 13);
    p.drawn = h.tiles[13];
    SetSeat(1, "123456789m1122z");
    E().teban = 0;
    E().agari_lim2 = 1000;
    return h.shikou | SHIKOU_AGARI_LIM2;
}

// The discard worked out a budget of steps at a time, with other thinking in
// between (another seat's call decision, other flags and limits), answers as
// the one-call decision and leaves the thinking flags and limit as they were;
// a seat whose record changed after the start is worked out afresh.
TEST_F(CpuTest, SteppedDiscardAnswersAsTheOneCallDecision) {
    int stepped = 0;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE(seed);
        const int flag = DealDecision(seed);
        MahjongPlayer& p = E().player[0];
        set_shikou_flag(flag);
        const std::vector<int32_t> unseen = Unseen(0);
        const int want = shikou1(0, unseen.data(), 60);

        set_shikou_flag(0);
        E().agari_lim2 = 0;
        mahjongCpuBeginDiscard(0, unseen.data(), 60, flag, 1000);
        int steps = 0;
        while (!mahjongCpuStepDiscard(400 + 37 * (steps % 5))) {
            ++steps;
            EXPECT_EQ(0, E()._agari_lim2);
            EXPECT_EQ(SHIKOU_NO_BITMAP * (steps > 1), get_shikou_flag());
            E().sutehai = Tile("1z");
            shikou2(1, Unseen(1).data(), 40);
            set_shikou_flag(SHIKOU_NO_BITMAP);
        }
        stepped += steps > 3;
        set_shikou_flag(flag);
        E().agari_lim2 = 1000;
        EXPECT_EQ(want, mahjongCpuDiscard(0, unseen.data(), 60));
        EXPECT_EQ(0, E()._agari_lim2);

        // Started, then the seat's hand changed: the answer is the new hand's.
        mahjongCpuBeginDiscard(0, unseen.data(), 60, flag, 1000);
        mahjongCpuStepDiscard(300);
        p.drawn = Tile(p.drawn == Tile("5z") ? "6z" : "5z");
        const std::vector<int32_t> after = Unseen(0);
        const int fresh = shikou1(0, after.data(), 60);
        mahjongCpuBeginDiscard(0, unseen.data(), 60, flag, 1000);
        mahjongCpuStepDiscard(300);
        EXPECT_FALSE(mahjongCpuDiscardPending(0, after.data(), 60));
        EXPECT_EQ(fresh, mahjongCpuDiscard(0, after.data(), 60));
    }
    EXPECT_GT(stepped, 40);  // most decisions took several steps
}

// The decision stopped after every single step (inside the block search,
// between the candidates of a wait, in the riichi test), with a small block
// search of other thinking run in between each time, answers as the
// decision run whole; no piece costs more than MJ_CPU_STEP_MOST. Seeds 0 to
// 119, thirty to a case (each a few thousand stops), so that the cases run
// side by side.
class DiscardStoppedAtEveryStep : public CpuTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DiscardStoppedAtEveryStep, AnswersAsOneRunWhole) {
    const int32_t other[5] = {Tile("1m"), Tile("2m"), Tile("3m"), Tile("5p"), Tile("5p")};
    int64_t most = 0, piece = 0;
    for (uint32_t seed = GetParam(); seed < GetParam() + 30; ++seed) {
        SCOPED_TRACE(seed);
        const int flag = DealDecision(seed);
        set_shikou_flag(flag);
        const std::vector<int32_t> unseen = Unseen(0);
        const int whole = shikou1(0, unseen.data(), 60);

        mahjongCpuBeginDiscard(0, unseen.data(), 60, flag, 1000);
        for (int64_t before = 0; !mahjongCpuStepDiscard(1); before = mahjongCpuDiscardSteps()) {
            piece = std::max(piece, mahjongCpuDiscardSteps() - before);
            mahjongCpuSetEvalHand(&E().player[1], Unseen(1).data());
            enum_blocks(other, 5, 0);
        }
        most = std::max(most, mahjongCpuDiscardSteps());
        EXPECT_EQ(whole, mahjongCpuDiscard(0, unseen.data(), 60));
    }
    EXPECT_GT(most, 5000);  // long searches among them
    EXPECT_LE(piece, MJ_CPU_STEP_MOST);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DiscardStoppedAtEveryStep, ::testing::Values(0u, 30u, 60u, 90u));

// A decision given up midway (the next turn begins another) leaves nothing
// its successor could take for its own: stopped at any point, even while
// it was keeping the splits of a suit, the same decision begun again
// answers as one never interrupted.
TEST_F(CpuTest, DiscardGivenUpMidwayLeavesNothingBehind) {
    for (uint32_t seed : {0u, 3u, 6u, 9u, 12u}) {  // narrow bands: many kept splits
        SCOPED_TRACE(seed);
        const int flag = DealDecision(seed);
        set_shikou_flag(flag);
        const std::vector<int32_t> unseen = Unseen(0);
        const int whole = shikou1(0, unseen.data(), 60);
        mahjongCpuBeginDiscard(0, unseen.data(), 60, flag, 1000);
        mahjongCpuStepDiscard(INT32_MAX);
        const int64_t total = mahjongCpuDiscardSteps();
        const int value = mahjongCpuDiscardValue();
        for (int64_t at = 1; at < total; at += 1 + total / 97) {
            mahjongCpuBeginDiscard(0, unseen.data(), 60, flag, 1000);
            mahjongCpuStepDiscard(int(at));
            mahjongCpuBeginDiscard(0, unseen.data(), 60, flag, 1000);
            mahjongCpuStepDiscard(INT32_MAX);
            ASSERT_EQ(value, mahjongCpuDiscardValue()) << "given up after " << at << " steps";
            ASSERT_EQ(whole, mahjongCpuDiscard(0, unseen.data(), 60)) << "given up after " << at << " steps";
        }
        EXPECT_EQ(flag, get_shikou_flag());
        EXPECT_EQ(0, E()._agari_lim2);
    }
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

// A seeded offer to seat 1: ten tiles of a seeded hand behind a called pon
// of north winds (so the value-tile rule does not end it early; every fifth
// hand stays closed, narrow-band ones then count as flush hands), in riichi
// for every seventh; the discard is a tile the hand holds or one beside it.
// Returns the flags the answer runs with.
int DealOffer(uint32_t seed) {
    const SeededHand h = DealSeeded(seed);
    ResetEngine();
    E().dora_ind[0] = h.dora;
    MahjongPlayer& p = E().player[1];
    const bool closed = seed % 5 == 4;
    const int n = closed ? 13 : 10;
    for (int i = 0; i < n; ++i) p.hand[i] = h.tiles[size_t(i)];
    p.hand_count = n;
    mahjongSortTiles(p.hand, n);
    if (!closed) {
        p.meld_count = 1;
        p.meld_type[0] = MJ_MELD_PON;
        for (int i = 0; i < 3; ++i) p.meld[0][i] = Tile("4z");
    }
    p.flags = seed % 7 == 3 ? uint32_t(MJ_FLAG_RICHI) : 0u;
    int d = p.hand[(seed / 3) % uint32_t(n)] & MJ_KIND_MASK;
    const int beside = d + int(seed % 3) - 1;
    if (mjSuit(d) < 3 && mjIsKind(beside)) d = beside;
    E().sutehai = d;
    SetSeat(2, "123456789m1122z");
    E().teban = 0;
    E().agari_lim2 = 1000;
    return h.shikou | SHIKOU_AGARI_LIM2;
}

int OneCallAnswer(bool chi, int pn, const int32_t* unseen) {
    return chi ? shikou3(pn, unseen, 60) : shikou2(pn, unseen, 60);
}

// An answer stopped after every step, with other thinking in between (a
// stepped discard of another seat, block searches and answers of the plain
// context under other flags), answers as the one-call shikou2/shikou3 and
// puts the thinking flags and limit back after each step.
TEST_F(CpuTest, AnswerStoppedAtEveryStepAnswersAsTheOneCall) {
    const int32_t other[5] = {Tile("1m"), Tile("2m"), Tile("3m"), Tile("5p"), Tile("5p")};
    int several = 0, long_ones = 0, calls = 0;
    int64_t piece = 0;
    for (uint32_t seed = 0; seed < 90; ++seed) {
        SCOPED_TRACE(seed);
        const int flag = DealOffer(seed);
        const std::vector<int32_t> unseen = Unseen(1);
        for (bool chi : {false, true}) {
            SCOPED_TRACE(chi ? "chi" : "pon");
            set_shikou_flag(flag);
            E().agari_lim2 = 1000;
            const int want = OneCallAnswer(chi, 1, unseen.data());
            calls += want != 0;

            set_shikou_flag(SHIKOU_NO_BITMAP);
            E().agari_lim2 = 0;
            mahjongCpuBeginDiscard(2, Unseen(2).data(), 40, 0, 0);
            mahjongCpuBeginCall(1, unseen.data(), 60, chi, flag, 1000);
            const int64_t start = mahjongCpuCallSteps();
            int stops = 0;
            for (int64_t before = start; !mahjongCpuStepCall(1); before = mahjongCpuCallSteps()) {
                piece = std::max(piece, mahjongCpuCallSteps() - before);
                ASSERT_EQ(SHIKOU_NO_BITMAP, get_shikou_flag());
                ASSERT_EQ(0, E()._agari_lim2);
                mahjongCpuStepDiscard(7);
                mahjongCpuSetEvalHand(&E().player[2], Unseen(2).data());
                enum_blocks(other, 5, 0);
                if (++stops % 400 == 0) OneCallAnswer(!chi, 1, unseen.data());
            }
            long_ones += mahjongCpuCallSteps() - start > 6000;
            const int32_t* h = E().player[1].hand;
            const int d = E().sutehai;
            several += chi && std::count(h, h + E().player[1].hand_count, d - 1) +
                                      std::count(h, h + E().player[1].hand_count, d + 1) >=
                                  2;
            set_shikou_flag(flag);
            E().agari_lim2 = 1000;
            EXPECT_TRUE(mahjongCpuCallBegun(1, unseen.data(), 60, chi));
            EXPECT_EQ(want, mahjongCpuCall(1, unseen.data(), 60, chi));
            EXPECT_EQ(0, E()._agari_lim2);
        }
    }
    // The table holds calls taken, chi with several candidates and answers
    // longer than a frame's share.
    EXPECT_GT(calls, 10);
    EXPECT_GT(several, 10);
    EXPECT_GT(long_ones, 3);
    EXPECT_LE(piece, MJ_CPU_STEP_MOST);
}

std::vector<std::string> g_thinkLines;
void CollectThinking(const char* text) {
    if (*text) g_thinkLines.push_back(text);
}

// A decision worked over frames writes the engine log the one-call routine
// writes (its lines as the log hands them over, without their ends), the
// thinking limit's line first: the discard, the pon answer and the chi answer.
TEST_F(CpuTest, SteppedThinkingLogsAsTheOneCallRoutine) {
    struct Case {
        const char* name;
        int kind;  // 0 discard, 1 pon answer, 2 chi answer
        const char* first;
    };
    const Case cases[] = {
        {"discard", 0, "shikou1:teban=0, _agari_lim2 = 1000"},
        {"pon answer", 1, "shikou2:teban=0, _agari_lim2 = 1000"},
        {"chi answer", 2, "shikou3:teban=0, _agari_lim2 = 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t seed : {0u, 4u}) {
            SCOPED_TRACE(seed);
            const int pn = c.kind == 0 ? 0 : 1;
            const int flag = c.kind == 0 ? DealDecision(seed) : DealOffer(seed);
            const std::vector<int32_t> unseen = Unseen(pn);
            set_shikou_flag(flag);
            g_thinkLines.clear();
            mahjong_set_log_callback(CollectThinking);
            const int whole = c.kind == 0 ? shikou1(pn, unseen.data(), 60) : OneCallAnswer(c.kind == 2, pn, unseen.data());
            const std::vector<std::string> one_call = g_thinkLines;

            g_thinkLines.clear();
            int stepped;
            if (c.kind == 0) {
                mahjongCpuBeginDiscard(pn, unseen.data(), 60, flag, 1000);
                while (!mahjongCpuStepDiscard(500)) {
                }
                stepped = mahjongCpuDiscard(pn, unseen.data(), 60);
            } else {
                mahjongCpuBeginCall(pn, unseen.data(), 60, c.kind == 2, flag, 1000);
                while (!mahjongCpuStepCall(500)) {
                }
                stepped = mahjongCpuCall(pn, unseen.data(), 60, c.kind == 2);
            }
            mahjong_set_log_callback(nullptr);
            EXPECT_EQ(whole, stepped);
            ASSERT_FALSE(one_call.empty());
            EXPECT_EQ(c.first, one_call.front());
            EXPECT_EQ(one_call, g_thinkLines);
        }
    }
}

// An answer given up midway (another seat's, or the same asked again) leaves
// nothing behind: begun anew it answers as one never interrupted; and one
// begun for another discard or record is not taken for this one.
TEST_F(CpuTest, AnswerGivenUpMidwayLeavesNothingBehind) {
    int checked = 0;
    for (uint32_t seed : {0u, 3u, 6u, 9u, 12u, 15u}) {
        SCOPED_TRACE(seed);
        const int flag = DealOffer(seed);
        set_shikou_flag(flag);
        const std::vector<int32_t> unseen = Unseen(1);
        const int whole = shikou3(1, unseen.data(), 60);
        const int64_t start = mahjongCpuCallSteps();
        mahjongCpuBeginCall(1, unseen.data(), 60, true, flag, 1000);
        mahjongCpuStepCall(INT32_MAX);
        const int64_t total = mahjongCpuCallSteps() - start;
        for (int64_t at = 1; at < total; at += 1 + total / 41) {
            mahjongCpuBeginCall(1, unseen.data(), 60, true, flag, 1000);
            mahjongCpuStepCall(int(at));
            // Another seat's answer begun in between gives this one up too.
            if (at % 2) mahjongCpuBeginCall(2, Unseen(2).data(), 60, false, 0, 0);
            mahjongCpuBeginCall(1, unseen.data(), 60, true, flag, 1000);
            mahjongCpuStepCall(INT32_MAX);
            ASSERT_EQ(whole, mahjongCpuCall(1, unseen.data(), 60, true)) << "given up after " << at << " steps";
            ++checked;
        }
        EXPECT_EQ(flag, get_shikou_flag());
        EXPECT_EQ(0, E()._agari_lim2);

        // Begun, then the discard changed: not this answer's.
        mahjongCpuBeginCall(1, unseen.data(), 60, true, flag, 1000);
        mahjongCpuStepCall(100);
        E().sutehai = E().sutehai == Tile("7z") ? Tile("6z") : Tile("7z");
        EXPECT_FALSE(mahjongCpuCallBegun(1, unseen.data(), 60, true));
        EXPECT_EQ(shikou3(1, unseen.data(), 60), mahjongCpuCall(1, unseen.data(), 60, true));
    }
    EXPECT_GT(checked, 50);
}

// Worked a small share at a time, as a frame gives it: no call works more
// than its share, none stops while the dearest piece would still fit (the
// search's pieces count their instructions and pay the steps at its end,
// the clean-up sizes itself to what is left), and the answer is the
// one-call decision's, for the discards and the answers to a discard alike.
TEST_F(CpuTest, SmallSharesAreNeverOverrunNorLeftIdle) {
    for (int share : {int(MJ_CPU_STEP_MOST), 52, 75, 151}) {
        SCOPED_TRACE(share);
        int64_t calls = 0;
        for (uint32_t seed = 0; seed < 24; ++seed) {
            SCOPED_TRACE(seed);
            const int flag = DealDecision(seed);
            set_shikou_flag(flag);
            const std::vector<int32_t> unseen = Unseen(0);
            const int want = shikou1(0, unseen.data(), 60);
            mahjongCpuBeginDiscard(0, unseen.data(), 60, flag, 1000);
            for (bool done = false; !done; ++calls) {
                const int64_t before = mahjongCpuDiscardSteps();
                done = mahjongCpuStepDiscard(share);
                const int64_t worked = mahjongCpuDiscardSteps() - before;
                ASSERT_LE(worked, share);
                if (!done) {
                    ASSERT_GT(worked, share - MJ_CPU_STEP_MOST);
                }
            }
            EXPECT_EQ(want, mahjongCpuDiscard(0, unseen.data(), 60));

            const int offer = DealOffer(seed);
            set_shikou_flag(offer);
            const std::vector<int32_t> seen = Unseen(1);
            const int answer = OneCallAnswer(true, 1, seen.data());
            mahjongCpuBeginCall(1, seen.data(), 60, true, offer, 1000);
            for (bool done = false; !done; ++calls) {
                const int64_t before = mahjongCpuCallSteps();
                done = mahjongCpuStepCall(share);
                const int64_t worked = mahjongCpuCallSteps() - before;
                ASSERT_LE(worked, share);
                if (!done) {
                    ASSERT_GT(worked, share - MJ_CPU_STEP_MOST);
                }
            }
            EXPECT_EQ(answer, mahjongCpuCall(1, seen.data(), 60, true));
        }
        EXPECT_GT(calls, 2000);  // long decisions among them
    }
}

TEST_F(CpuTest, ClosedHandWithoutAValueTileNeverCalls) {
    SetSeat(0, "22m345678p34567s");
    E().sutehai = Tile("2m");
    EXPECT_EQ(0, shikou2(0, Unseen(0).data(), 60));
}

TEST_F(CpuTest, HoldingThreeCopiesPasses) {
    SetSeat(0, "555z345678p3456s");
    E().sutehai = Tile("5z");
    EXPECT_EQ(0, shikou2(0, Unseen(0).data(), 60));
}

TEST_F(CpuTest, ValueTilePonIsTaken) {
    // The pon of white dragons makes the hand ready with a yaku.
    SetSeat(0, "55z123m456p789s19p");
    E().sutehai = Tile("5z");
    EXPECT_EQ(1, shikou2(0, Unseen(0).data(), 60));
}

TEST_F(CpuTest, FiveHonbaNeedTwoValueTileSources) {
    SetSeat(0, "55z123m456p789s19p");
    E().sutehai = Tile("5z");
    E().honba = 5;
    EXPECT_EQ(0, shikou2(0, Unseen(0).data(), 60));
}

TEST_F(CpuTest, PlayerInRiichiNeverCalls) {
    SetSeat(0, "55z123m456p789s19p", {}, MJ_FLAG_RICHI);
    E().sutehai = Tile("5z");
    EXPECT_EQ(0, shikou2(0, Unseen(0).data(), 60));
    EXPECT_EQ(0, shikou3(0, Unseen(0).data(), 60));
}

// ---------------------------------------------------------------------------
// Danger
// ---------------------------------------------------------------------------

struct DangerCase {
    const char* name;
    const char* tile;
    const char* safe;  // tiles the opponent discarded
    bool riichi;
    int danger;
};

class TileDanger : public CpuTest, public ::testing::WithParamInterface<DangerCase> {};

TEST_P(TileDanger, ByNumberPartnersAndRiichi) {
    const DangerCase& c = GetParam();
    for (int32_t t : mjtest::Tiles(c.safe)) E().own_discard[2][t & MJ_KIND_MASK] = 1;
    if (c.riichi) E().player[2].flags = MJ_FLAG_RICHI;
    EXPECT_EQ(c.danger, tile_danger(2, Tile(c.tile)));
}

INSTANTIATE_TEST_SUITE_P(Cpu, TileDanger,
                         ::testing::Values(DangerCase{"safe tile", "5m", "5m", true, 0},
                                           DangerCase{"honour", "1z", "", false, 1},
                                           DangerCase{"terminal with partner safe", "1p", "4p", false, 1},
                                           DangerCase{"terminal", "9p", "", false, 2},
                                           DangerCase{"two with partner safe", "2s", "5s", false, 2},
                                           DangerCase{"eight", "8s", "", false, 3},
                                           DangerCase{"middle with both partners safe", "5m", "28m", false, 2},
                                           DangerCase{"middle with one partner safe", "5m", "2m", false, 4},
                                           DangerCase{"middle against riichi", "4m", "", true, 7},
                                           DangerCase{"honour against riichi", "7z", "", true, 5}),
                         test_names::By<DangerCase>([](const DangerCase& c) { return std::string(c.name); }));

}  // namespace
