/*
 * Checks how the engine splits a waiting hand into blocks, and its distance from the nine gates
 * pattern. Decompose resets the engine, places a hand at seat 0 and runs the search; Entries then
 * copies the result list, and Contains looks for one split in that copy. The list belongs to the
 * latest search, so it must be read before the next Decompose. A block is one integer, a shape
 * constant combined with the code of its first tile: 0x01 is 1m, 0x11 is 1p, 0x21 is 1s and 0x31
 * is 1z.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mj_hand_builder.h"
#include "scene/tilehall/engine/mj_decomp.h"
#include "tests/support/ParamName.h"

using mjtest::Tiles;

namespace {

std::vector<std::vector<int32_t>> Entries() {
    std::vector<std::vector<int32_t>> out;
    const DecompEntry* list = mahjong_decomp_list();
    for (int i = 0; i < mahjong_decomp_count(); ++i) {
        // EXPECT is used because gtest's ASSERT macros cannot return from a function that yields a
        // value.
        EXPECT_LE(list[i].count, DECOMP_BLOCK_MAX);
        out.emplace_back(list[i].block, list[i].block + list[i].count);
        // Slots past the count must be zero, so no block of an earlier split is left behind.
        for (int k = list[i].count; k < DECOMP_BLOCK_MAX; ++k) EXPECT_EQ(0, list[i].block[k]);
    }
    return out;
}

int Decompose(const char* hand, std::initializer_list<mjtest::Meld> melds = {}) {
    mjtest::ResetEngine();
    mjtest::SetSeat(0, hand, melds);
    return mahjong_decompose_hand(&g_mahjong.player[0]);
}

bool Contains(const std::vector<std::vector<int32_t>>& entries, std::vector<int32_t> blocks) {
    // Entries keep their blocks in ascending order, so the wanted blocks are sorted too; callers
    // may list them in any order.
    std::sort(blocks.begin(), blocks.end());
    return std::find(entries.begin(), entries.end(), blocks) != entries.end();
}

TEST(MjDecomp, EntriesAreSortedAndDistinct) {
    const int n = Decompose("123456789m1122p");
    ASSERT_GT(n, 0);
    auto entries = Entries();
    ASSERT_EQ(static_cast<size_t>(n), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(std::is_sorted(entries[i].begin(), entries[i].end()));
        for (size_t j = i + 1; j < entries.size(); ++j) EXPECT_NE(entries[i], entries[j]);
    }
    EXPECT_TRUE(Contains(
        entries, {DECOMP_RUN | 0x01, DECOMP_RUN | 0x04, DECOMP_RUN | 0x07, DECOMP_PAIR | 0x11, DECOMP_PAIR | 0x12}));
}

TEST(MjDecomp, RunTakesTheFirstOfADoubledMiddleTile) {
    Decompose("1223m456p789p111s");
    auto entries = Entries();
    // Taking 1m 2m 3m out of 1223m leaves the other 2m as the single.
    EXPECT_TRUE(Contains(entries, {DECOMP_RUN | 0x01, DECOMP_SINGLE | 0x02, DECOMP_RUN | 0x14, DECOMP_RUN | 0x17,
                                   DECOMP_TRIPLET | 0x21}));
    // A single 1m leaves 2m 2m 3m, which is no set.
    EXPECT_FALSE(Contains(entries, {DECOMP_SINGLE | 0x01, DECOMP_RUN | 0x02, DECOMP_RUN | 0x14, DECOMP_RUN | 0x17,
                                    DECOMP_TRIPLET | 0x21}));
}

TEST(MjDecomp, HonoursTwoCodesApartAreAClosedPartial) {
    Decompose("12z123m456m789m55p");
    // 1z is 0x31 and 2z is 0x33, the same gap as between 1m and 3m, so the search files them as a
    // closed partial.
    EXPECT_TRUE(Contains(Entries(), {DECOMP_CLOSED | 0x31, DECOMP_RUN | 0x01, DECOMP_RUN | 0x04, DECOMP_RUN | 0x07,
                                     DECOMP_PAIR | 0x15}));
}

TEST(MjDecomp, PartialFirstMayBeFollowedByAClosedPartial) {
    // 12m then 35m: two partials, accepted only while eleven tiles are left.
    Decompose("12m35m456p789p111s");
    EXPECT_TRUE(Contains(Entries(), {DECOMP_ADJACENT | 0x01, DECOMP_CLOSED | 0x03, DECOMP_RUN | 0x14, DECOMP_RUN | 0x17,
                                     DECOMP_TRIPLET | 0x21}));
    // With a set taken first, the second partial is refused.
    Decompose("111m45m79m456p789p");
    // Of thirteen tiles, 111m leaves ten and 45m leaves eight, which is below the eleven that a
    // second partial needs.
    EXPECT_FALSE(Contains(Entries(), {DECOMP_TRIPLET | 0x01, DECOMP_ADJACENT | 0x04, DECOMP_CLOSED | 0x07,
                                      DECOMP_RUN | 0x14, DECOMP_RUN | 0x17}));
}

TEST(MjDecomp, CalledMeldsEnterAsTripletsOfTheirFirstTile) {
    const int n = Decompose("456p789p111s6z", {mjtest::Meld{MJ_MELD_PON, "324m"}});
    ASSERT_EQ(1, n);
    // The meld is the run 2m 3m 4m, but its first listed tile is 3m, so it enters as a triplet of
    // 0x03.
    EXPECT_TRUE(Contains(Entries(), {DECOMP_TRIPLET | 0x03, DECOMP_RUN | 0x14, DECOMP_RUN | 0x17, DECOMP_TRIPLET | 0x21,
                                     DECOMP_SINGLE | 0x3B}));
}

TEST(MjDecomp, RedFiveIsADifferentCode) {
    // 4m 0m 6m is no run for this search, so the hand has no ready shape.
    EXPECT_EQ(0, Decompose("40m6m456p789p11s12z"));
    EXPECT_GT(Decompose("456m456p789p11s12z"), 0);
}

TEST(MjDecomp, CountsOtherThanAWaitingHandGiveNothing) {
    EXPECT_EQ(
        0,
        Decompose("5z", {{MJ_MELD_PON, "111m"}, {MJ_MELD_PON, "222m"}, {MJ_MELD_PON, "333m"}, {MJ_MELD_PON, "444m"}}));
    EXPECT_EQ(0, Decompose("123m456p789p11s"));  // 11 tiles
    EXPECT_EQ(0, mahjong_decompose_tiles(nullptr, 0, nullptr, 0));
    // These are the tiles of 123456789m1122p, which does split on its own, so the zero comes from
    // the last count of 5.
    int32_t t[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x11, 0x11, 0x12, 0x12};
    EXPECT_EQ(0, mahjong_decompose_tiles(t, 13, t, 5));
}

TEST(MjDecomp, ResultListNeverOverflows) {
    // A dense one-suit hand has many shapes; the list keeps at most its size.
    const int n = Decompose("1112223334445m");
    EXPECT_GT(n, 1);
    EXPECT_LE(n, DECOMP_LIST_MAX);
}

struct NineGatesCase {
    const char* hand;
    int distance;
};

class MjNineGates : public ::testing::TestWithParam<NineGatesCase> {};

TEST_P(MjNineGates, Distance) {
    std::vector<int32_t> t = Tiles(GetParam().hand);
    // nine_gates_distance gets a bare pointer and no length, so the tile count is checked first.
    ASSERT_EQ(13u, t.size());
    EXPECT_EQ(GetParam().distance, nine_gates_distance(t.data()));
}

// Missing and spare tiles both count: 1112346678999p lacks a 5 and has a spare 6, which makes 2. A
// second suit, or two wrong tiles as in 1234556789999m, gives 9. The last case has 0m in place of
// 5m and still gives 0, so a red five counts as a five here, unlike in the split search.
INSTANTIATE_TEST_SUITE_P(Cases, MjNineGates,
                         ::testing::Values(NineGatesCase{"1112345678999m", 0}, NineGatesCase{"1112346678999p", 2},
                                           NineGatesCase{"1112345678999s", 0}, NineGatesCase{"1123455678999m", 2},
                                           NineGatesCase{"11123456789m99p", 9}, NineGatesCase{"1234556789999m", 9},
                                           NineGatesCase{"1112340678999m", 0}),
                         test_names::By<NineGatesCase>([](const NineGatesCase& c) { return std::string(c.hand); }));

}  // namespace
