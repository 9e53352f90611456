/*
 * Checks how the battle heaps live and die: one shared instance takes three blocks from memory
 * heap 1 and hands out aligned pieces of them. Each test goes through Instance, Allocate, the
 * Alloc calls, Free and DestroyInstance, or leaves steps out to show that this is tolerated. Leaks
 * show up as differences in MemoryControl's live counts.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "hostcore/control/MemoryControl.h"
#include "host/Memory.h"
#include "scene/battle/BattleHeaps.h"

namespace {

// Works only for a power of two: 64 - 1 masks the low six bits, which must all be zero.
bool AlignedTo(const void* p, uintptr_t a) { return (reinterpret_cast<uintptr_t>(p) & (a - 1)) == 0; }

class HeapsTest : public ::testing::Test {
protected:
    // Asks Current, not Instance, so a test that already destroyed the heaps does not create them
    // again. The failure count is global and must not reach the next test.
    void TearDown() override {
        if (BattleHeaps::Current()) BattleHeaps::Current()->Free();
        BattleHeaps::DestroyInstance();
        MemoryControl::FailNextAllocations(0);
    }
};

TEST_F(HeapsTest, CarvesThreeBlocksFromHeapOneAndFreesThemAll) {
    const size_t before = MemoryControl::LiveBlocks(1);
    const size_t objectsBefore = MemoryControl::LiveObjects();
    BattleHeaps* heaps = BattleHeaps::Instance();
    ASSERT_NE(heaps, nullptr);
    EXPECT_EQ(BattleHeaps::Instance(), heaps);
    ASSERT_TRUE(heaps->Allocate());
    EXPECT_EQ(MemoryControl::LiveBlocks(1), before + 3);
    EXPECT_TRUE(AlignedTo(heaps->Block(BattleHeaps::kHeapA), 64));
    EXPECT_TRUE(AlignedTo(heaps->Block(BattleHeaps::kHeapB), 16));
    EXPECT_EQ(heaps->Arena(BattleHeaps::kHeapA)->Size(), 0xC0000u);
    EXPECT_EQ(heaps->Arena(BattleHeaps::kHeapB)->Size(), 0x84000u);
    EXPECT_EQ(heaps->Arena(BattleHeaps::kHeapC)->Size(), 0x18000u);

    // Sizes 3 and 5 are no multiples of 64 and 16, so the second pointer of each pair shows the
    // rounding.
    void* a1 = heaps->AllocA(3);
    void* a2 = heaps->AllocA(100);
    void* b1 = heaps->AllocB(5);
    void* b2 = heaps->AllocB(7);
    EXPECT_TRUE(AlignedTo(a1, 64) && AlignedTo(a2, 64));
    EXPECT_TRUE(AlignedTo(b1, 16) && AlignedTo(b2, 16));
    EXPECT_NE(a1, a2);
    EXPECT_NE(b1, b2);
    // A heap serves no more than its block.
    EXPECT_EQ(heaps->AllocB(0x84000), nullptr);

    heaps->Free();
    EXPECT_EQ(MemoryControl::LiveBlocks(1), before);
    // The instance outlives its blocks, and an emptied heap answers null.
    EXPECT_EQ(heaps->AllocA(16), nullptr);
    BattleHeaps::DestroyInstance();
    EXPECT_EQ(BattleHeaps::Current(), nullptr);
    EXPECT_EQ(MemoryControl::LiveObjects(), objectsBefore);
}

TEST_F(HeapsTest, AFailedBlockLeavesItsHeapEmptyAndTheRestWorking) {
    const size_t before = MemoryControl::LiveBlocks(1);
    BattleHeaps* heaps = BattleHeaps::Instance();
    ASSERT_NE(heaps, nullptr);
    // Only the first block fails; Allocate reports it but still carves the others.
    MemoryControl::FailNextAllocations(1);
    EXPECT_FALSE(heaps->Allocate());
    EXPECT_EQ(heaps->AllocA(16), nullptr);
    EXPECT_NE(heaps->AllocB(16), nullptr);
    heaps->Free();
    EXPECT_EQ(MemoryControl::LiveBlocks(1), before);
}

TEST_F(HeapsTest, FreeWithoutBlocksAndDestroyWithoutInstanceAreHarmless) {
    BattleHeaps::Instance()->Free();
    BattleHeaps::DestroyInstance();
    BattleHeaps::DestroyInstance();
    EXPECT_EQ(BattleHeaps::Current(), nullptr);
}

}  // namespace
