// Pac archives and the easing curves.
#include <gtest/gtest.h>

#include "SswWriter.h"
#include "common/bytes/Bytes.h"
#include "zekutl/src/utlpac.h"

namespace {

TEST(PacTest, EntriesStartOnTheAlignmentAfterThePreviousLastByte) {
    std::vector<uint8_t> pac;
    std::string error;
    ASSERT_TRUE(reeltools::WritePac({std::vector<uint8_t>(5, 'a'), std::vector<uint8_t>(16, 'b'), {'c'}}, {0, 1, 6}, 4,
                                    &pac, &error));
    PacHandle h;
    ASSERT_EQ(pacAttach(&h, pac.data(), uint32_t(pac.size())), 3);
    struct Case {
        int i;
        uint32_t start, size;
        int kind;
    } cases[] = {{0, 16, 5, 0}, {1, 32, 16, 4}, {2, 48, 1, 3}};
    for (auto& c : cases) {
        const uint8_t* d = nullptr;
        uint32_t size = 0;
        int kind = -1;
        ASSERT_TRUE(pacGetEntryInfo(&h, &d, &size, &kind, c.i));
        EXPECT_EQ(uint32_t(d - pac.data()), c.start) << c.i;
        EXPECT_EQ(size, c.size) << c.i;
        EXPECT_EQ(kind, c.kind) << c.i;
    }
    const uint8_t* d;
    EXPECT_FALSE(pacGetEntry(&h, &d, nullptr, 3));
    // An entry whose last byte lies past the archive is refused.
    WriteU32LE(pac.data() + 12, 0x00100000);
    EXPECT_FALSE(pacGetEntry(&h, &d, nullptr, 2));
}

TEST(EaseTest, CurvesRunFromTheStartToTheEnd) {
    EXPECT_EQ(utlEaseIn(0, 100, 10, 5), 25);
    EXPECT_EQ(utlEaseOut(0, 100, 10, 5), 75);
    for (int t : {0, 10}) {
        EXPECT_EQ(utlEaseIn(20, -40, 10, t), t ? -40 : 20);
        EXPECT_EQ(utlEaseOut(20, -40, 10, t), t ? -40 : 20);
    }
}

}  // namespace
