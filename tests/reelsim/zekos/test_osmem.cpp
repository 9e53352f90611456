#include <thread>

#include "OsFixture.h"
#include "console/Graphics.h"
#include "console/Kernel.h"

namespace {

// Heap 1 is never made at start-up, so a test can lay it over a buffer of its own.
struct HeapTest : OsTest {
    alignas(64) uint8_t area[4096];
    uint32_t Free() {
        uint32_t total = 0, largest = 0;
        osMemGetFreeSize(1, &total, &largest);
        return total;
    }
    uint32_t Largest() {
        uint32_t total = 0, largest = 0;
        osMemGetFreeSize(1, &total, &largest);
        return largest;
    }
    void Make(uint32_t size) { ASSERT_EQ(osMemCreateHeap(1, area, size, 16), 1); }
};

TEST_F(HeapTest, ExactFitPlusOneHeaderIsTakenWhole) {
    Make(256);  // one free block of 240 data bytes
    ASSERT_EQ(Free(), 240u);
    void* p = osMemAlloc(1, 224, "whole", 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Free(), 0u) << "no empty block may be split off";
    MemBlockInfo info;
    ASSERT_TRUE(osMemGetBlockInfo(p, &info));
    EXPECT_EQ(info.dataSize, 240u);
}

TEST_F(HeapTest, OneGranuleMoreSplitsOffAOneGranuleBlock) {
    Make(256);
    void* p = osMemAlloc(1, 208, "split", 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Free(), 16u);
    EXPECT_EQ(Largest(), 16u);
}

TEST_F(HeapTest, Alignment64KeepsTheGapInTheHeaderWithTheTag) {
    Make(1024);
    void* small = osMemAlloc(1, 16, "a", 1);  // moves the next block off a 64-byte boundary
    ASSERT_NE(small, nullptr);
    void* p = osMemAllocAlign(1, 32, 64, "src/dir\\alignedbuffer.cpp", 77);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    MemBlockInfo info;
    ASSERT_TRUE(osMemGetBlockInfo(p, &info));
    EXPECT_GT(info.headerLength, 16);
    EXPECT_EQ(info.line, 77);
    std::string tag(info.tag);
    EXPECT_EQ(tag, std::string("alignedbuffer.cpp").substr(0, size_t(info.headerLength - 20)));
    osMemFree(1, p);
    osMemFree(1, small);
    EXPECT_EQ(Free(), 1024u - 16u) << "the gap is given back";
    EXPECT_EQ(Largest(), 1024u - 16u);
}

TEST_F(HeapTest, TopAndBottomAllocationsSitAtTheTwoEndsAndMergeBack) {
    Make(1024);
    auto* top = static_cast<uint8_t*>(osMemAllocTmp(1, 64, "top", 1));
    auto* bottom = static_cast<uint8_t*>(osMemAlloc(1, 64, "bottom", 2));
    ASSERT_TRUE(top && bottom);
    EXPECT_EQ(bottom, area + 16);
    EXPECT_EQ(top + 64, area + 1024) << "a top-end block ends the heap";
    osMemFree(1, top);
    osMemFree(1, bottom);
    EXPECT_EQ(Largest(), 1024u - 16u);
}

TEST_F(HeapTest, FreeingBetweenTwoFreeBlocksLeavesOneBlockAndValidHints) {
    Make(1024);
    void* a = osMemAlloc(1, 64, "a", 1);
    void* b = osMemAlloc(1, 64, "b", 1);
    void* c = osMemAlloc(1, 64, "c", 1);
    void* d = osMemAlloc(1, 64, "d", 1);
    osMemFree(1, a);
    osMemFree(1, c);
    osMemFree(1, b);
    // a, b and c are one free block now: the three blocks and two headers fit where a was.
    EXPECT_EQ(osMemAlloc(1, 64 * 3 + 32, "again", 1), a);
    osMemFree(1, d);
    EXPECT_NE(osMemAllocTmp(1, 400, "top", 1), nullptr) << "the highest-free hint still leads to room";
}

TEST_F(HeapTest, NoFitCallsTheErrorHookAndReturnsNull) {
    Make(256);
    static std::string seen;
    seen.clear();
    osMemSetErrorHook([](int, const char* m, uint32_t) { seen = m; });
    EXPECT_EQ(osMemAlloc(1, 4096, "big", 1), nullptr);
    EXPECT_EQ(seen, "Malloc Error\n");
    EXPECT_EQ(osMemAllocTmp(1, 4096, "big", 1), nullptr);
    EXPECT_EQ(seen, "MallocTmp Error\n");
    EXPECT_EQ(Free(), 240u);
}

TEST_F(OsTest, HeapsStandTheirGroundUnderFourThreads) {
    uint32_t before = 0, largest = 0;
    osMemGetFreeSize(0, &before, &largest);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                void* p = (i & 1) ? osMemAllocTmp(0, uint32_t(16 + (i % 7) * 48), "t", t)
                                  : osMemAlloc(0, uint32_t(16 + (i % 5) * 32), "t", t);
                ASSERT_NE(p, nullptr);
                osMemFree(0, p);
            }
        });
    for (auto& t : threads) t.join();
    uint32_t after = 0;
    osMemGetFreeSize(0, &after, &largest);
    EXPECT_EQ(after, before);
    EXPECT_EQ(largest, before);
}

TEST_F(OsTest, VideoMemoryStartsWithThreeFrameBlocksBackToBack) {
    osVramInit(512, 272, 16);
    const uint32_t block = 512 * 272 * 2;
    ASSERT_EQ(block, 278528u);
    EXPECT_EQ(osVramGetFreeSize(), console::kVramSize - 3 * block);
    auto* base = static_cast<uint8_t*>(osVramGetBase());
    auto* next = static_cast<uint8_t*>(osVramAlloc(100));
    EXPECT_EQ(next, base + 3 * block);
    osVramFree(next);
    EXPECT_EQ(osVramGetFreeSize(), console::kVramSize - 3 * block);
}

TEST(ListTest, InsertOfAnotherTagOrALinkedNodeChangesNothing) {
    List list;
    osListInit(&list, osTag("2DGP"));
    ListNode a, b, other;
    osListInitNode(&a, osTag("2DGP"), 1);
    osListInitNode(&b, osTag("2DGP"), 1);
    osListInitNode(&other, osTag("2DEN"), 1);
    EXPECT_EQ(osListInsert(&list.head, &a), 1);
    EXPECT_EQ(osListInsert(&list.head, &other), 0);
    EXPECT_EQ(osListInsert(&list.head, &a), 0) << "a linked node is refused";
    EXPECT_EQ(osListInsert(&list.tail, &b), 0) << "nothing goes after the tail";
    EXPECT_EQ(list.head.next, &a);
    EXPECT_EQ(a.next, &list.tail);
    EXPECT_EQ(other.next, nullptr);
    LinkNode q, n{nullptr, nullptr};
    osLinkInitQueue(&q);
    EXPECT_EQ(osLinkAdd(&q, &n), 0);
    EXPECT_EQ(osLinkAdd(&q, &n), -1);
    EXPECT_EQ(osLinkRemove(&n), 0);
    EXPECT_EQ(osLinkRemove(&n), -1);
}

}  // namespace

namespace {

// User memory in chunks: the probe leaves small chunks to the system until the
// 0xF0000 reserve is met, keeps the rest of the reserve aside when a chunk
// over 1 MiB ends the walk, and makes the heaps only from one chunk left over.
struct ProbeCase {
    std::vector<uint32_t> chunks;
    int leftToSystem;
    uint32_t mainHeap;  // 0: no heaps made
};
class HeapProbeTest : public OsTest, public ::testing::WithParamInterface<ProbeCase> {
protected:
    void SetUp() override {
        OsTest::SetUp();
        osLayerResetForTests();  // heaps again, over the chunks of the case
        console::control::SetUserMemoryChunks(GetParam().chunks);
    }
};

TEST_P(HeapProbeTest, LeavesChunksToTheSystemAndSizesTheMainHeap) {
    const ProbeCase& c = GetParam();
    MemChunk chunks[32];
    uint32_t aside = 0;
    int n = osMemProbeChunks(chunks, 32, &aside);
    ASSERT_EQ(n, int(c.chunks.size()));
    int left = 0;
    for (int i = 0; i < n; ++i) left += chunks[i].state == 3;
    EXPECT_EQ(left, c.leftToSystem);
    for (int i = 1; i < n; ++i) EXPECT_GE(chunks[i - 1].size, chunks[i].size) << "largest first";
    EXPECT_EQ(console::UserMemoryFreeSize(), [&] {
        uint32_t s = 0;
        for (uint32_t x : c.chunks) s += x;
        return s;
    }()) << "the probe gives every pool back";
    osMemInitHeaps();
    // The heaps live in one pool of the user partition.
    EXPECT_EQ(console::control::UserPoolNames(),
              c.mainHeap ? std::vector<std::string>{"user heap"} : std::vector<std::string>{});
    EXPECT_EQ(osMemHeapSize(0), c.mainHeap);
    EXPECT_EQ(osMemHeapSize(2), c.mainHeap ? 0x50000u : 0u);
    EXPECT_EQ(osMemAlloc(0, 16, "t", 1) != nullptr, c.mainHeap != 0);
}

constexpr uint32_t kMiB = 0x100000;
INSTANTIATE_TEST_SUITE_P(
    Chunks, HeapProbeTest,
    ::testing::Values(
        // One big chunk: the whole reserve is kept aside.
        ProbeCase{{24 * kMiB}, 0, (24 * kMiB - 0x50000 - 0xF0000) / 0x10000 * 0x10000},
        // 0x40000 and 0x80000 go to the system; 0x30000 of the reserve stays owed.
        ProbeCase{{0x80000, 20 * kMiB, 0x40000}, 2, (20 * kMiB - 0x50000 - 0x30000) / 0x10000 * 0x10000},
        // A chunk as large as the remaining reserve ends the walk with nothing owed.
        ProbeCase{{0xF0000, 8 * kMiB}, 1, (8 * kMiB - 0x50000) / 0x10000 * 0x10000},
        // Two chunks over 1 MiB: the heaps are not made.
        ProbeCase{{2 * kMiB, 20 * kMiB}, 0, 0},
        // Rounded down to 0x10000.
        ProbeCase{{0x50000 + 0xF0000 + 0x1FFFF}, 0, 0x10000}));

}  // namespace
