// The own seat of a local table: the C library's first rand() after srand,
// worked out without seeding the library.
#include <gtest/gtest.h>

#include <cstdlib>

#include "scene/tilehall/table/GameMain.h"

TEST(SeatDraw, FirstLibraryRandOfKnownSeeds) {
    // As the C library answers: 0 seeds as 1; seeds of 2^31 and more start
    // from a negative word.
    const struct {
        unsigned seed;
        int first;
    } kCases[] = {
        {0u, 1804289383},          {1u, 1804289383},          {2u, 1505335290},          {12345u, 383100999},
        {0x7FFFFFFEu, 1320593690}, {0x7FFFFFFFu, 1065668062}, {0x80000000u, 1336741213}, {0xFFFFFFFFu, 254925627},
        {1765832400u, 339597803},  {3000000000u, 2058147116},
    };
    for (const auto& c : kCases) EXPECT_EQ(c.first, GameMain_FirstLibraryRand(c.seed)) << "seed " << c.seed;
}

#ifdef __GLIBC__
TEST(SeatDraw, FirstLibraryRandIsTheLibrarysAcrossSeeds) {
    for (unsigned k = 0; k < 20000; ++k) {
        const unsigned seed = k * 2654435761u;
        std::srand(seed);
        ASSERT_EQ(std::rand(), GameMain_FirstLibraryRand(seed)) << "seed " << seed;
    }
}
#endif
