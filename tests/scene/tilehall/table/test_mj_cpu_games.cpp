// Whole games of four computer seats through the table record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mj_cpu_table.h"

namespace {

using mjtable::GameResult;
using mjtable::PlayCpuGame;

// Two hundred seeded games, in four groups of fifty so that test shards play
// them side by side.
class SeededGames : public ::testing::TestWithParam<int> {};

TEST_P(SeededGames, EndAndKeepThePointTotal) {
    const int first = GetParam() * 50 + 1;
    int hands = 0, wins = 0, calls = 0, riichi = 0;
    for (int seed = first; seed < first + 50; ++seed) {
        const GameResult g = PlayCpuGame(seed * 7919, mjtable::EastOnly());
        ASSERT_TRUE(g.ended) << "seed " << seed << " stopped after " << g.frames << " frames, " << g.hands << " hands";
        ASSERT_TRUE(g.total_kept) << "seed " << seed;
        hands += g.hands;
        wins += g.wins;
        calls += g.calls;
        riichi += g.riichi;
    }
    // The players really play: they win hands, call and declare riichi.
    EXPECT_GT(wins, hands / 4);
    EXPECT_GT(calls, 0);
    EXPECT_GT(riichi, 0);
}

INSTANTIATE_TEST_SUITE_P(CpuGames, SeededGames, ::testing::Range(0, 4), [](const ::testing::TestParamInfo<int>& info) {
    return "Seeds" + std::to_string(info.param * 50 + 1) + "To" + std::to_string(info.param * 50 + 50);
});

// From the same seed and the same name slots (the record copies what they
// hold when the game starts).
TEST(CpuGames, AGameIsReproducibleFromItsSeed) {
    uint8_t slots[128];
    mj_Tilehall_SetNameSlots(slots);
    for (int seed : {3, 41, 977}) {
        std::memset(slots, 0, sizeof slots);
        const GameResult a = PlayCpuGame(seed, mjtable::EastOnly());
        std::vector<uint8_t> first(g_mahjong.pif, g_mahjong.pif + PIF_ALL_SIZE);
        std::memset(slots, 0, sizeof slots);
        const GameResult b = PlayCpuGame(seed, mjtable::EastOnly());
        EXPECT_EQ(0, std::memcmp(a.tensu, b.tensu, sizeof a.tensu)) << "seed " << seed;
        EXPECT_EQ(a.frames, b.frames) << "seed " << seed;
        EXPECT_EQ(0, std::memcmp(first.data(), g_mahjong.pif, PIF_ALL_SIZE)) << "seed " << seed;
    }
    mj_Tilehall_SetNameSlots(nullptr);
}

}  // namespace
