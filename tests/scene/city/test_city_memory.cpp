// The town's arenas and the copies its resource names make into them.
#include <gtest/gtest.h>

#include <cstring>

#include "host/Memory.h"
#include "hostcore/control/MemoryControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/city/CityArenas.h"
#include "scene/city/CityResourceNames.h"
#include "tests/scene/city/city_test_env.h"

namespace {
using city_test::CityFixture;

// Masks the low bits with a - 1, which works for powers of two: with a = 64 the mask is 0x3F, so
// 0x1040 passes and 0x1050 does not. Null passes too, so alignment alone does not show that a copy
// exists.
bool Aligned(const void* p, uintptr_t a) { return (reinterpret_cast<uintptr_t>(p) & (a - 1)) == 0; }

using CityArenaTest = CityFixture;

TEST_F(CityArenaTest, CarvesTheTableSizesAndGivesBlocksBackOnce) {
    CityArenas arenas;
    ASSERT_TRUE(arenas.Carve(1));
    // Six sizes are non-zero and the last is 0, which agrees with the six live blocks expected
    // below: an arena of size 0 takes no block.
    const size_t sizes[CityArenas::kCount] = {0x80000, 0x40000, 2149580, 65536, 32768, 138240, 0};
    for (int a = 0; a < CityArenas::kCount; ++a) EXPECT_EQ(arenas.BlockSize(a), sizes[a]) << a;
    EXPECT_EQ(MemoryControl::LiveBlocks(1), 6u);
    arenas.Release();
    EXPECT_EQ(MemoryControl::LiveBlocks(1), 0u);
    arenas.Release();
    EXPECT_EQ(MemoryControl::LiveBlocks(1), 0u);
}

TEST_F(CityArenaTest, ABlockThatCannotBeHadIsReportedAndNothingIsLost) {
    CityArenas arenas;
    // The one failing allocation is arena 0's, the one the message names. After it the arenas must
    // still answer Alloc with null and accept Release.
    MemoryControl::FailNextAllocations(1);
    EXPECT_FALSE(arenas.Carve(1));
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("arena 0"), std::string::npos);
    EXPECT_EQ(arenas.Alloc(CityArenas::kTextures, 16, 64), nullptr);
    arenas.Release();
    EXPECT_EQ(MemoryControl::LiveBlocks(1), 0u);
}

TEST_F(CityArenaTest, AnAreaReloadClearsOnlyTheAreaDataAndTheMinimap) {
    CityArenas arenas;
    ASSERT_TRUE(arenas.Carve(1));
    // Each of the six arenas with a size gets some use first; otherwise Used() == 0 would prove
    // nothing about the two that are cleared.
    for (int a = 0; a < 6; ++a) ASSERT_NE(arenas.Alloc(a, 1000, 16), nullptr);
    const size_t clears = HostTrace::Count("MemoryArena::Clear");
    arenas.ClearAreaData();
    EXPECT_EQ(HostTrace::Count("MemoryArena::Clear") - clears, 2u);  // hostcore's clear, mode 3
    EXPECT_EQ(HostTrace::Last("MemoryArena::Clear")->args[1].AsInt(), 3);
    for (int a = 0; a < 6; ++a) {
        const bool cleared = a == CityArenas::kAreaData || a == CityArenas::kMinimap;
        EXPECT_EQ(arenas.Arena(a).Used() == 0, cleared) << a;
    }
}

using CityResources = CityFixture;

TEST_F(CityResources, CopiesIntoTheirArenasWithTheirAlignment) {
    files.Install();
    CityArenas arenas;
    ASSERT_TRUE(arenas.Carve(4));
    CityResourceNames names;
    names.SetArenas(&arenas);
    const void* tex = names.CommonTextures();
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(Aligned(tex, 64));
    EXPECT_EQ(names.CommonTextures(), tex);
    EXPECT_EQ(arenas.Arena(CityArenas::kTextures).Used() > 0, true);
    // The used size is compared as well as the pointer, so a repeated request that made a second
    // copy would show.
    const size_t texturesUsed = arenas.Arena(CityArenas::kTextures).Used();
    EXPECT_EQ(names.CommonTextures(), tex);
    EXPECT_EQ(arenas.Arena(CityArenas::kTextures).Used(), texturesUsed);

    const void* m52 = names.PlayerModelOf(52, true);
    const void* m51 = names.PlayerModelOf(51, false);
    ASSERT_TRUE(m52 && m51);
    EXPECT_NE(m52, m51);
    // The copied bytes begin with the file's own name. It has 16 characters, so the comparison
    // stops before the terminating zero.
    EXPECT_EQ(std::memcmp(m52, "PLAYER_MDL52.bin", 16), 0);
    EXPECT_EQ(std::memcmp(m51, "PLAYER_MDL51.bin", 16), 0);
    // The second request with true lands on the address of the first, so m52 now points at model
    // 53's bytes. Such a pointer holds just until the next request of that sort.
    const void* again = names.PlayerModelOf(53, true);
    EXPECT_EQ(again, m52);  // the arena was cleared first

    // With -1 the costume in the city record chooses the model, padded to two digits: 3 gives
    // PLAYER_MDL03.bin.
    CityStatePtr->SetS32(::CityState::kCostume, 3);
    const void* m3 = names.PlayerModel(-1);
    ASSERT_NE(m3, nullptr);
    EXPECT_EQ(std::memcmp(m3, "PLAYER_MDL03.bin", 16), 0);
    EXPECT_TRUE(Aligned(names.PlayerTexture(), 64));
}

TEST_F(CityResources, ANameTheResourceManagerDoesNotHoldGivesNullWithAMessage) {
    files.Drop("CHAR_EFFECT_TEX.bin");
    files.Install();
    CityArenas arenas;
    ASSERT_TRUE(arenas.Carve(1));
    CityResourceNames names;
    names.SetArenas(&arenas);
    EXPECT_EQ(names.PlayerModelOf(99, true), nullptr);
    // Counted before the next lookup, so the single message belongs to model 99.
    ASSERT_EQ(Console::Errors().size(), 1u);
    EXPECT_NE(Console::Errors()[0].find("PLAYER_MDL99.bin"), std::string::npos);
    EXPECT_EQ(names.CharEffectTextures(), nullptr);
}
}  // namespace
