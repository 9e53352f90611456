// The one seeding point of hostcore's random sources: the same seed draws
// alike in every source, another seed draws otherwise.
#include <gtest/gtest.h>

#include <vector>

#include "host/FrameClock.h"
#include "host/Random.h"
#include "hostcore/control/RandomControl.h"
#include "hostcore/control/StandIn.h"

namespace {
// A few draws of every source, the tick the battle seeds itself from and the
// calendar the mahjong deal seeds itself from.
std::vector<uint64_t> Draws(bool seed, uint32_t value) {
    StandIn::Reset();
    if (seed) RandomControl::Seed(value);
    std::vector<uint64_t> out = {GetSystemTick(), uint64_t(GetCalendarTime(nullptr))};
    for (int i = 0; i < 4; ++i) {
        out.push_back(GetRandom()->Next());
        out.push_back(uint64_t(RandomInt(52)));
        out.push_back(uint64_t(RandomSource_Next(&BattleRandomSource)));
    }
    return out;
}

TEST(RandomControlTest, ASeedReachesEverySourceAndRepeats) {
    const std::vector<uint64_t> unseeded = Draws(false, 0);
    EXPECT_EQ(Draws(false, 0), unseeded);  // without a seed the start is fixed
    const std::vector<uint64_t> seven = Draws(true, 7);
    EXPECT_EQ(Draws(true, 7), seven);
    const std::vector<uint64_t> eight = Draws(true, 8);
    // Every source moves with the seed, not only the first.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(seven[i], eight[i]) << i;
        EXPECT_NE(seven[i], unseeded[i]) << i;
    }
    StandIn::Reset();
}
}  // namespace
