/*
 * Exercises the battle resource loader against an in-memory set of resources instead of a real
 * pack. A test registers bytes under a numeric key, calls one of the loader's Load methods and
 * then inspects the loader's public slots for size, content, alignment and the heap block they lie
 * in. The loader, the heaps, the resource store and the console text are shared state, so the
 * fixture empties or rebuilds what it uses around each test. Missing resources are expected as
 * console lines, while resources that are present but malformed are expected as errors. Later
 * tests cover the lesson key table and how graphics memory is divided.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/GraphicsControl.h"
#include "host/Graphics.h"
#include "host/ResourceManager.h"
#include "scene/battle/BattleHeaps.h"
#include "scene/battle/BattleResourceLoader.h"
#include "tests/support/ParamName.h"

namespace {

// Tests whether p lies in the half-open range that starts at block and runs for size bytes. The
// addresses are compared as integers because ordering unrelated pointers with < is not defined by
// the language. Only the first byte is checked, not the end of the data.
bool Inside(const void* p, const void* block, size_t size) {
    auto a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(block);
    return a >= b && a < b + size;
}

class LoaderTest : public ::testing::Test {
protected:
    // The heaps must have their blocks before a load that copies into them, so they are allocated
    // ahead of the loader. ASSERT_TRUE stops the set-up if the allocation fails.
    void SetUp() override {
        ResourceControl::Clear();
        heaps = BattleHeaps::Instance();
        ASSERT_TRUE(heaps->Allocate());
        loader = BattleResourceLoader::Instance();
        loader->Clear();
    }
    // Undoes the set-up in reverse: the loader lets go of its resources and is destroyed while the
    // heap blocks still exist, and only then are the heaps freed.
    void TearDown() override {
        loader->ReleaseTemporary();
        BattleResourceLoader::DestroyInstance();
        heaps->Free();
        BattleHeaps::DestroyInstance();
        ResourceControl::Clear();
    }

    // A plain (unpacked) resource of its kind whose bytes then count up from `tag`.
    std::vector<uint8_t> Put(uint32_t key, uint32_t size, uint8_t tag) {
        std::vector<uint8_t> bytes(size);
        // The cast wraps the count at 256. Content checks rely on this pattern: with tag 1, byte 4
        // is 5.
        for (uint32_t i = 0; i < size; ++i) bytes[i] = uint8_t(tag + i);
        // The kind marker overwrites the first bytes, so the counting pattern is visible only
        // behind it. A key without a kind keeps the whole pattern, and the min keeps the copy
        // inside a buffer shorter than the marker.
        if (const char* kind = BattleResourceLoader::KindOf(key))
            std::memcpy(bytes.data(), kind, std::min<size_t>(size, std::strlen(kind)));
        ResourceControl::Add(key, bytes.data(), size);
        return bytes;
    }

    BattleHeaps* heaps = nullptr;
    BattleResourceLoader* loader = nullptr;
};

// Slot 2 of the stage is a copy in heap B and must survive ReleaseTemporary, while the archive and
// stage slot 0 must become empty. The bytes of slot 2 are compared again after the release, so a
// slot that merely kept a stale pointer to changed data would fail.
TEST_F(LoaderTest, TemporaryResourcesLiveUntilReleaseHeapCopiesStay) {
    auto archive = Put(0xC8440F4C, 40, 1);
    auto stagePack = Put(0x40F65293, 24, 2);
    auto stageModel = Put(0x9C544403, 8, 3);
    loader->LoadFighterArchive();
    loader->LoadStage();

    ASSERT_FALSE(loader->fighterArchive.IsEmpty());
    EXPECT_EQ(loader->fighterArchive.size, 40u);
    EXPECT_EQ(0, std::memcmp(loader->fighterArchive.data, archive.data(), 40));
    EXPECT_EQ(0, std::memcmp(loader->stage[0].data, stageModel.data(), 8));
    EXPECT_TRUE(loader->stage[1].IsEmpty());  // no textures on this disc
    ASSERT_FALSE(loader->stage[2].IsEmpty());
    EXPECT_TRUE(Inside(loader->stage[2].data, heaps->Block(BattleHeaps::kHeapB), 0x84000));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(loader->stage[2].data) % 16, 0u);

    loader->ReleaseTemporary();
    EXPECT_TRUE(loader->fighterArchive.IsEmpty());
    EXPECT_TRUE(loader->stage[0].IsEmpty());
    ASSERT_FALSE(loader->stage[2].IsEmpty());
    EXPECT_EQ(0, std::memcmp(loader->stage[2].data, stagePack.data(), 24));
}

// The 5-byte archive loaded first has a size that is no multiple of 64, so the alignment is
// checked after an odd-sized load.
TEST_F(LoaderTest, HeapAResourcesAre64ByteAligned) {
    auto low = Put(0xC21A2B1B, 100, 9);
    Put(0xC8440F4C, 5, 1);
    loader->LoadFighterArchive();  // something in between
    loader->LoadLowHealth();
    ASSERT_FALSE(loader->lowHealth.IsEmpty());
    EXPECT_TRUE(Inside(loader->lowHealth.data, heaps->Block(BattleHeaps::kHeapA), 0xC0000));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(loader->lowHealth.data) % 64, 0u);
    EXPECT_EQ(0, std::memcmp(loader->lowHealth.data, low.data(), 100));
}

// Nothing is registered, so each load must leave its slot empty and name its key in the console
// text. The error list must stay empty: an absent resource is reported, not treated as an error.
TEST_F(LoaderTest, MissingResourcesStayEmpty) {
    // Drops earlier output so that the searches below see only what these loads print.
    Console::Clear();
    loader->LoadMotionPack();
    loader->LoadLowHealth();
    loader->LoadMotionAppend();
    loader->LoadWeapons();
    loader->Load2D(true);
    loader->LoadIntroMotions();
    loader->LoadHappenIntroMotions();
    loader->LoadStageMotionsB();
    loader->LoadLesson(1);
    loader->LoadLesson(7);
    EXPECT_TRUE(loader->motionPack.IsEmpty());
    EXPECT_EQ(loader->motionPack.size, 0u);
    EXPECT_TRUE(loader->lowHealth.IsEmpty());
    EXPECT_TRUE(loader->motionAppend.IsEmpty());
    EXPECT_TRUE(loader->weapons[0].IsEmpty() && loader->weapons[1].IsEmpty());
    EXPECT_TRUE(loader->layout2D[0].IsEmpty() && loader->layout2D[1].IsEmpty());
    EXPECT_TRUE(loader->lesson[0].IsEmpty() && loader->lesson[1].IsEmpty());
    // The fight's own resources are reported missing (the runner's "disc:"
    // lines): the motion sets a start file may ask for and the lesson pair
    // among them; a lesson without resources (keys 0) asks for nothing.
    const std::string& text = Console::Text();
    for (const char* key : {"0x115D0226", "0xC21A2B1B", "0xF710B6F1", "0x425EA9F0", "0x279906E8", "0xDC3B580B",
                            "0x64EC5D6F", "0x19496554", "0x223CEC93", "0x7AAA5296", "0x33E5F85F", "0xC0C87FFB"})
        EXPECT_NE(text.find(std::string("resource ") + key + " is not in res/battle.pack: loaded incomplete\n"),
                  std::string::npos)
            << key;
    EXPECT_EQ(text.find("resource 0x00000000"), std::string::npos);
    EXPECT_TRUE(Console::Errors().empty());
}

// The resource itself is registered, so an empty slot can only come from the missing heap block.
// TearDown calls Free once more after this test.
TEST_F(LoaderTest, HeapResourcesWithoutHeapBlocksStayEmpty) {
    heaps->Free();
    Put(0xF710B6F1, 64, 4);
    loader->LoadMotionAppend();
    EXPECT_TRUE(loader->motionAppend.IsEmpty());
}

// Both variants fill the same two slots, the first in heap B and the second in heap A. Byte 4
// tells which key was read, as it holds tag + 4: tags 1 and 2 give 5 and 6, tags 3 and 4 give 7
// and 8.
TEST_F(LoaderTest, TwoDResourcesDifferOnlyByKey) {
    Put(0x97638783, 16, 1);
    Put(0xE7277337, 16, 2);
    Put(0xDC3B580B, 16, 3);
    Put(0x64EC5D6F, 16, 4);
    loader->Load2D(false);
    EXPECT_EQ(static_cast<uint8_t*>(loader->layout2D[0].data)[4], 5);
    EXPECT_EQ(static_cast<uint8_t*>(loader->layout2D[1].data)[4], 6);
    EXPECT_TRUE(Inside(loader->layout2D[0].data, heaps->Block(BattleHeaps::kHeapB), 0x84000));
    EXPECT_TRUE(Inside(loader->layout2D[1].data, heaps->Block(BattleHeaps::kHeapA), 0xC0000));
    loader->Load2D(true);
    EXPECT_EQ(static_cast<uint8_t*>(loader->layout2D[0].data)[4], 7);
    EXPECT_EQ(static_cast<uint8_t*>(loader->layout2D[1].data)[4], 8);
    EXPECT_TRUE(Inside(loader->layout2D[0].data, heaps->Block(BattleHeaps::kHeapB), 0x84000));
    EXPECT_TRUE(Inside(loader->layout2D[1].data, heaps->Block(BattleHeaps::kHeapA), 0xC0000));
}

// Loading set B replaces set A in the single motionSet slot. The sizes 5 and 6 tell them apart,
// and byte 4 of the second is 20 + 4 = 24.
TEST_F(LoaderTest, MotionSetsShareOnePair) {
    Put(0xEB1FDCE8, 5, 10);
    Put(0xEB1FDCFF, 6, 20);
    loader->LoadMotionSetA();
    EXPECT_EQ(loader->motionSet.size, 5u);
    loader->LoadMotionSetB();
    EXPECT_EQ(loader->motionSet.size, 6u);
    EXPECT_EQ(static_cast<uint8_t*>(loader->motionSet.data)[4], 24);
}

struct LoaderLessonCase {
    int lessonId;
    uint32_t keyB, keyA;
};

// Needs no heaps or loader instance, since LessonKeys is called as a static function.
class LessonKeyTest : public ::testing::TestWithParam<LoaderLessonCase> {};

TEST_P(LessonKeyTest, ByTheLastDecimalDigit) {
    // Starting from 1 proves that the keys are written even when the expected result is 0.
    uint32_t b = 1, a = 1;
    BattleResourceLoader::LessonKeys(GetParam().lessonId, &b, &a);
    EXPECT_EQ(b, GetParam().keyB);
    EXPECT_EQ(a, GetParam().keyA);
}

// Lessons 0 and 10 share their keys, 22 uses those of digit 2 and 123 those of digit 3. Digits
// without resources, such as 4 and 9, and negative ids yield 0 for both keys. The lowest int is
// spelled as a subtraction because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Table, LessonKeyTest,
    ::testing::Values(LoaderLessonCase{0, 0x21B32B14, 0x8CF200B8}, LoaderLessonCase{10, 0x21B32B14, 0x8CF200B8},
                      LoaderLessonCase{1, 0x33E5F85F, 0xC0C87FFB}, LoaderLessonCase{22, 0xA3AB3906, 0x2370873A},
                      LoaderLessonCase{123, 0xC99BB5C9, 0x0B58AC3D}, LoaderLessonCase{4, 0, 0},
                      LoaderLessonCase{9, 0, 0}, LoaderLessonCase{19, 0, 0}, LoaderLessonCase{-1, 0, 0},
                      LoaderLessonCase{-13, 0, 0}, LoaderLessonCase{-2147483647 - 1, 0, 0}),
    [](const auto& i) { return "Lesson" + NamePart(i.param.lessonId); });

TEST_F(LoaderTest, LessonWithoutResourcesLoadsNothing) {
    loader->LoadLesson(7);
    EXPECT_TRUE(loader->lesson[0].IsEmpty());
    EXPECT_TRUE(loader->lesson[1].IsEmpty());
}

// Of 0x200000 bytes the four work areas take 4 x 0x20000 = 0x80000, and graphicsBlock gets the
// remaining 0x180000, which leaves nothing available.
TEST_F(LoaderTest, GraphicsMemoryFourWorkAreasThenTheRestWhole) {
    GraphicsControl::ResetMemory(0x200000);
    loader->ReserveGraphicsMemory(0);
    for (int i = 0; i < BattleResourceLoader::kFighterSlots; ++i) {
        ASSERT_NE(loader->workArea[i], nullptr);
        EXPECT_EQ(loader->workAreaSize[i], 0x20000u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(loader->workArea[i]) % 64, 0u);
    }
    EXPECT_EQ(loader->graphicsBlock.size, 0x200000u - 4 * 0x20000u);
    EXPECT_NE(loader->graphicsBlock.data, nullptr);
    EXPECT_EQ(Graphics::AvailableMemory(64), 0u);
}

// The first area takes 0x20000 of the 0x30000 bytes. The 0x10000 left cannot hold a second one, so
// that slot stays null with size 0 and the remainder goes to graphicsBlock.
TEST_F(LoaderTest, GraphicsMemoryTooSmallLeavesAreasEmpty) {
    GraphicsControl::ResetMemory(0x30000);
    loader->ReserveGraphicsMemory(0);
    EXPECT_NE(loader->workArea[0], nullptr);
    EXPECT_EQ(loader->workArea[1], nullptr);
    EXPECT_EQ(loader->workAreaSize[1], 0u);
    EXPECT_EQ(loader->graphicsBlock.size, 0x10000u);
    GraphicsControl::ResetMemory();
}

}  // namespace

namespace {

struct RefusedCase {
    const char* name;
    uint32_t key;
    std::vector<uint8_t> bytes;
    const char* error;
};

// Joins the loader fixture with a parameter, so each case runs with fresh heaps and an empty
// resource store.
class RefusedResourceTest : public LoaderTest, public ::testing::WithParamInterface<RefusedCase> {};

// A resource the disc has but that is empty, shorter than its kind or of
// another kind is refused by its key and file, and the fight gets nothing.
TEST_P(RefusedResourceTest, IsAnErrorAndLeavesTheSlotEmpty) {
    const RefusedCase& c = GetParam();
    ResourceControl::Add(c.key, c.bytes.data(), uint32_t(c.bytes.size()));
    Console::Clear();
    loader->LoadStage();
    EXPECT_TRUE(loader->stage[0].IsEmpty() && loader->stage[2].IsEmpty());
    // Comparing the whole list demands exactly one error. The stage's other resources are absent
    // here too, and they must not add errors of their own.
    EXPECT_EQ(Console::Errors(), std::vector<std::string>{c.error});
    Console::Clear();
}

const RefusedCase kRefused[] = {
    {"EmptyPack", 0x40F65293, {}, "battle: entry 0x40F65293 of res/battle.pack is empty"},
    {"ShortPack", 0x40F65293, {'H', 'P', 'A'},
     "battle: entry 0x40F65293 of res/battle.pack is not a \"HPAK\" resource (3 bytes)"},
    {"EmptyModel", 0x9C544403, {}, "battle: entry 0x9C544403 of res/battle.pack is empty"},
    {"ModelOfAnotherKind", 0x9C544403, {'G', 'I', 'M', 0, 0},
     "battle: entry 0x9C544403 of res/battle.pack is not a \"CSC_\" resource (5 bytes)"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RefusedResourceTest, ::testing::ValuesIn(kRefused),
                         test_names::By<RefusedCase>([](const RefusedCase& c) { return std::string(c.name); }));

}  // namespace
