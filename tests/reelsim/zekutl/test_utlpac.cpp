// Pac archives and the easing curves.
#include <gtest/gtest.h>

#include "SswWriter.h"
#include "common/bytes/Bytes.h"
#include "zekutl/src/utlpac.h"

namespace {

// Builds small archives with the writer and reads them back through the reader, then checks the
// easing curves at chosen times. A handle or a record has to be attached to the archive bytes
// before an entry is asked for, and every entry pointer leads into those same bytes.
TEST(PacTest, EntriesStartOnTheAlignmentAfterThePreviousLastByte) {
    std::vector<uint8_t> pac;
    std::string error;
    ASSERT_TRUE(reeltools::WritePac({std::vector<uint8_t>(5, 'a'), std::vector<uint8_t>(16, 'b'), {'c'}}, {0, 1, 6}, 4,
                                    &pac, &error));
    PacHandle h;
    ASSERT_EQ(pacAttach(&h, pac.data(), uint32_t(pac.size())), 3);
    struct Case {
        // Entry 0 covers bytes 16 to 20, so entry 1 starts at the next multiple of 16, 32. Entry 1
        // ends exactly at 48, where entry 2 starts without padding.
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

TEST(PacTest, NamedEntriesAreFoundByTheListsNamesInOrder) {
    std::vector<uint8_t> pac;
    std::string error;
    ASSERT_TRUE(reeltools::WritePac({{'a'}, {'b', 'b'}, {'c', 'c', 'c'}}, {0, 0, 0}, 4, &pac, &error));
    const char* const names[3] = {"app/7seg.gim", "app/7seg_0.gim", "app/reel.gmo"};
    PacRecord r;
    pacRecordInit(&r);
    uint32_t size = 0;
    EXPECT_EQ(pacFindByName(&r, "app/reel.gmo", &size), nullptr) << "an incomplete record";
    ASSERT_EQ(pacOpenNamed(&r, pac.data(), uint32_t(pac.size()), names, 3), 3);
    // A name matches with its extension or without it, but never as a mere prefix: "app/7seg_0"
    // must not stop at entry 0.
    const struct {
        const char* name;
        int entry;  // -1: none
    } cases[] = {{"app/7seg.gim", 0}, {"app/7seg_0", 1}, {"app/7seg", 0}, {"app/reel.gmo", 2},
                 {"app/reel.gmo.bak", -1}, {"app/case0.gim", -1}};
    for (const auto& c : cases) {
        const uint8_t* d = pacFindByName(&r, c.name, &size);
        if (c.entry < 0) {
            EXPECT_EQ(d, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(d, nullptr) << c.name;
        // Entry n holds n + 1 copies of one letter, so size and first byte together identify it.
        EXPECT_EQ(size, uint32_t(c.entry + 1)) << c.name;
        EXPECT_EQ(d[0], uint8_t('a' + c.entry)) << c.name;
    }
    // A list longer than the archive: the names past its entries find nothing.
    const char* const more[4] = {"x", "y", "z", "w"};
    pacOpenNamed(&r, pac.data(), uint32_t(pac.size()), more, 4);
    EXPECT_EQ(pacFindByName(&r, "w", &size), nullptr);
}

TEST(EaseTest, CurvesRunFromTheStartToTheEnd) {
    // A square curve at half time: 100 * 0.25 = 25, and 100 - 25 = 75 for its mirror.
    EXPECT_EQ(utlEaseIn(0, 100, 10, 5), 25);
    EXPECT_EQ(utlEaseOut(0, 100, 10, 5), 75);
    for (int t : {0, 10}) {
        // The second argument is the end value, not a distance: from 20 the curve arrives at -40,
        // not at -20.
        EXPECT_EQ(utlEaseIn(20, -40, 10, t), t ? -40 : 20);
        EXPECT_EQ(utlEaseOut(20, -40, 10, t), t ? -40 : 20);
    }
}

}  // namespace
