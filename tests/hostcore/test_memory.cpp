/*
 * Checks where arena and heap blocks land, which requests give null, and that live counts return
 * to their start. An arena hands out one caller-supplied block front to back, while the heap calls
 * are watched through counters and a number of forced failures that MemoryControl exposes. The
 * counters are shared between tests and survive StandIn::Reset, so the counting tests compare with
 * a value read beforehand instead of with zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/Memory.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/StandIn.h"

namespace {

TEST(MemoryArena, AlignsEachBlockAndRefusesWhatDoesNotFit) {
    alignas(64) static uint8_t block[256];
    MemoryArena arena;
    // Alignment applies to the real address, not to the offset in the arena: a takes bytes 1 to 3,
    // b skips from 4 to 16, and c skips from 24 to 64 and ends at 68.
    arena.Init(block + 1, 200);  // a block that is itself misaligned
    uint8_t* a = static_cast<uint8_t*>(arena.Alloc(3, 1));
    EXPECT_EQ(a, block + 1);
    uint8_t* b = static_cast<uint8_t*>(arena.Alloc(8, 16));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    EXPECT_EQ(b, block + 16);
    uint8_t* c = static_cast<uint8_t*>(arena.Alloc(4, 64));
    EXPECT_EQ(c, block + 64);
    // Alignment gaps count as used: the end at 68 less the start at 1 is 67.
    EXPECT_EQ(arena.Used(), size_t(64 + 4 - 1));
    // 201 - 68 = 133 bytes are left: exactly those fit, one more does not.
    EXPECT_EQ(arena.Alloc(134, 1), nullptr);
    EXPECT_EQ(arena.Used(), size_t(67));  // a failed Alloc takes nothing
    EXPECT_EQ(arena.Alloc(133, 1), block + 68);
    EXPECT_EQ(arena.Alloc(1, 1), nullptr);
    // The arena is full by now, yet a request for zero bytes still gets a pointer.
    EXPECT_NE(arena.Alloc(0, 1), nullptr);
}

TEST(MemoryArena, RefusesBadAlignmentAndAnUnsetBlock) {
    alignas(16) static uint8_t block[64];
    MemoryArena arena;
    EXPECT_EQ(arena.Alloc(1, 4), nullptr);
    arena.Init(block, sizeof block);
    EXPECT_EQ(arena.Alloc(1, 3), nullptr);
    EXPECT_EQ(arena.Alloc(1, 0), block);  // 0 means no alignment
    // One byte is already taken, so adding SIZE_MAX to it would wrap to 0 and seem to fit.
    EXPECT_EQ(arena.Alloc(SIZE_MAX, 1), nullptr);
    arena.Term();
    EXPECT_EQ(arena.Alloc(1, 1), nullptr);
    EXPECT_EQ(arena.Size(), 0u);
}

TEST(Memory, AlignedBlocksAreCountedPerHeapAndFailuresCanBeForced) {
    size_t before = MemoryControl::LiveBlocks(2);
    void* p = AllocAligned(100, 64, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    EXPECT_EQ(MemoryControl::LiveBlocks(2), before + 1);
    FreeAligned(p);
    EXPECT_EQ(MemoryControl::LiveBlocks(2), before);
    EXPECT_EQ(AllocAligned(16, 16, Memory::kHeapCount), nullptr);
    // 24 is refused because it is no power of two, though the heap index is valid.
    EXPECT_EQ(AllocAligned(16, 24, 0), nullptr);
    // The one forced failure is used up by the first call, so the second succeeds.
    MemoryControl::FailNextAllocations(1);
    EXPECT_EQ(OperatorNew(8), nullptr);
    void* q = OperatorNew(8);
    EXPECT_NE(q, nullptr);
    OperatorDelete(q);
    OperatorDelete(nullptr);
}

TEST(Memory, LiveCountsFollowRealBlocksAcrossAReset) {
    size_t objects = MemoryControl::LiveObjects();
    void* o = OperatorNew(4);
    void* b = AllocAligned(32, 32, 1);
    size_t blocks = MemoryControl::LiveBlocks(1);
    MemoryControl::FailNextAllocations(5);
    StandIn::Reset();
    // The forced failures end; the blocks are still out, and still counted.
    EXPECT_EQ(MemoryControl::PendingFailures(), 0);
    EXPECT_EQ(MemoryControl::LiveObjects(), objects + 1);
    EXPECT_EQ(MemoryControl::LiveBlocks(1), blocks);
    OperatorDelete(o);
    FreeAligned(b);
    EXPECT_EQ(MemoryControl::LiveObjects(), objects);
    EXPECT_EQ(MemoryControl::LiveBlocks(1), blocks - 1);
}

}  // namespace

TEST(Memory, ArraysAreObjectsAndGiveNullOnFailure) {
    StandIn::Reset();
    const size_t before = MemoryControl::LiveObjects();
    void* a = OperatorNewArray(248000);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(before + 1, MemoryControl::LiveObjects());
    MemoryControl::FailNextAllocations(1);
    EXPECT_EQ(nullptr, OperatorNewArray(16));
    OperatorDeleteArray(a);
    OperatorDeleteArray(nullptr);
    // The failed request added nothing to the count, so freeing a alone brings it back.
    EXPECT_EQ(before, MemoryControl::LiveObjects());
}

// Objects on either side of each size class's edges (small blocks, the
// kilobyte classes, malloc) hold all their bytes, also once their blocks come
// back for new objects.
TEST(Memory, ObjectsAtEverySizeClassEdgeHoldAllTheirBytes) {
    const size_t sizes[] = {1, 16, 17, 512, 513, 1024, 1025, 2048, 4000, 5888, 8192, 8193, 20000};
    for (int round = 0; round < 2; ++round) {
        std::vector<uint8_t*> blocks;
        for (size_t size : sizes)
            for (int copy = 0; copy < 3; ++copy) {
                uint8_t* p = static_cast<uint8_t*>(OperatorNew(size));
                ASSERT_NE(p, nullptr);
                // Each block is filled with its own number, 1 to 39, which fits a byte. All 39 are
                // live before the check starts, so a block overlapping an earlier one would
                // overwrite its value and be caught.
                std::memset(p, int(blocks.size() + 1), size);
                blocks.push_back(p);
            }
        size_t n = 0;
        for (size_t size : sizes)
            for (int copy = 0; copy < 3; ++copy, ++n)
                for (size_t b = 0; b < size; ++b)
                    ASSERT_EQ(blocks[n][b], uint8_t(n + 1)) << "size " << size << " byte " << b << " round " << round;
        for (uint8_t* p : blocks) OperatorDelete(p);
    }
}
