// The title character's clock and motions, and the title resource's life.
#include <gtest/gtest.h>

#include "common/bytes/Bytes.h"
#include "host/NameHash.h"
#include "hostcore/control/MainHeapControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/title/TitleCharacter.h"
#include "scene/title/TitleResource.h"
#include "tests/scene/title/title_test_env.h"
#include "tests/support/OversizedPack.h"

namespace {

// Checks the title character's clock, its motion changes and the lifetime of the title resource.
// The fixture fills a motion library with short entries under the names of type 0, and a character
// created on it looks its motions up there by name hash. Update then moves the clocks that start
// an idle gesture, end it and blend back to the stance. Where the effect lies in the figure, the
// tests read the host's call trace instead of the character's fields.
class TitleCharacterTest : public TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        // Type 0's motions: a stance of 10 frames, the rest of 30.
        for (const char* m : TitleCharacterMotionTable[0].motions) {
            uint8_t entry[8];
            WriteU32LE(entry, 0x544F4D31);
            // The comparison is between pointers, which works because m comes from the same table.
            // The second word is the length in frames.
            WriteU32LE(entry + 4, m == TitleCharacterMotionTable[0].motions[0] ? 10 : 30);
            library.AddEntry(HashName(m), entry, sizeof entry);
        }
    }
    MotionLibrary library;
};

TEST_F(TitleCharacterTest, WithoutAFigureNothingRuns) {
    TitleCharacter c;
    // Ten seconds would be enough for a gesture, but without Create there is no figure and the
    // timer stays at zero.
    c.Update(10.0f);
    EXPECT_EQ(c.idleTimer, 0.0f);
    EXPECT_FALSE(c.IsMotionDone());
}

TEST_F(TitleCharacterTest, ActionsCycleAndRestartTheIdleCount) {
    TitleCharacter c;
    c.Create(0, &library);
    ASSERT_NE(c.figure, nullptr);
    for (int i = 0; i < 4; ++i) {
        // Set to a value other than zero so that the reset is visible.
        c.idleTimer = 3.0f;
        c.PlayNextAction();
        EXPECT_EQ(c.idleTimer, 0.0f);
        // Three actions take turns, so nextAction reads 1, 2, 0 and then 1 again.
        EXPECT_EQ(c.nextAction, (i + 1) % 3);
        EXPECT_EQ(c.oneShotFlag, 1);
    }
    c.Release();
    EXPECT_EQ(c.figure, nullptr);
}

TEST_F(TitleCharacterTest, MotionsAreLookedUpByTheirNames) {
    // Cleared before Create, because the stance is looked up there and must be the first name in
    // the list.
    HostTrace::Reset();
    TitleCharacter c;
    c.Create(0, &library);
    c.PlayNextAction();
    c.PlayNextAction();
    std::vector<std::string> names;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "MotionLibrary::FindByName") names.emplace_back(r.args[1].Text());
    EXPECT_EQ(names, (std::vector<std::string>{"MB_F0001", "MB_W6015", "MB_W6016"}));
    EXPECT_EQ(c.endTime, 30.0f) << "the action found has its length";
    c.Release();
}

TEST_F(TitleCharacterTest, AnIdleGestureStartsEveryFiveSecondsAndReturnsToTheStance) {
    TitleCharacter c;
    c.Create(0, &library);
    // 4.9 seconds stay under the five-second wait, and another 0.2 bring the sum to 5.1 and start
    // the gesture.
    c.Update(4.9f);
    EXPECT_EQ(c.oneShotFlag, 0);
    c.Update(0.2f);
    EXPECT_EQ(c.oneShotFlag, 1);
    EXPECT_EQ(c.idleTimer, 0.0f);
    // Runs to its end, holds one update, then blends back to the stance.
    for (int i = 0; i < 200 && !c.oneShotEnded; ++i) c.Update(1.0f / 30.0f);
    // The clock stops exactly on the end and does not run past it, and only the next update leaves
    // the gesture.
    EXPECT_EQ(c.time, c.endTime);
    c.Update(1.0f / 30.0f);
    EXPECT_EQ(c.oneShotFlag, 0);
    EXPECT_FALSE(c.oneShot);
    EXPECT_EQ(c.blending, 1);
    c.Release();
}

TEST_F(TitleCharacterTest, ALoopingMotionWrapsAtItsLengthPlusOne) {
    TitleCharacter c;
    c.Create(0, &library);
    // With a length of 10 the wrap comes at 11, so 10.5 stands and 11.5 becomes 0.5.
    c.endTime = 10.0f;
    c.time = 10.5f;
    c.Update(0.0f);
    EXPECT_EQ(c.time, 10.5f);
    c.Update(0.03f);  // one unit: 11.5 wraps to 0.5
    EXPECT_NEAR(c.time, 0.5f, 1e-4f);
    c.Release();
}

TEST_F(TitleCharacterTest, AnUnknownTypeGetsNoNamesAndNoMotions) {
    TitleCharacter c;
    c.Create(9, &library);
    EXPECT_FALSE(c.baseMotion);
    // Six seconds are more than the wait for a gesture, so a running clock would show here.
    c.Update(6.0f);
    EXPECT_EQ(c.idleTimer, 0.0f) << "without a base motion the clock does not run";
    c.Release();
}

TEST_F(TitleCharacterTest, MotionsStartOnTheFigureAndTheBlendEndsThere) {
    TitleCharacter c;
    c.Create(0, &library);
    const TraceRecord* start = HostTrace::Last("Figure::SetMotion");
    ASSERT_NE(start, nullptr);
    // The trace holds the motion as a signed integer, so it is cast back to compare it with the
    // unsigned hash.
    EXPECT_EQ(uint32_t(start->args[1].AsInt()), HashName("MB_F0001"));
    EXPECT_EQ(start->args[2].AsInt(), 1);
    c.PlayNextAction();
    EXPECT_EQ(uint32_t(HostTrace::Last("Figure::SetMotion")->args[1].AsInt()), HashName("MB_W6015"));
    // The 0.3 s cross-fade ends on the figure once, and the figure's clock runs every update.
    const size_t ends = HostTrace::Count("Figure::EndBlend");
    for (int i = 0; i < 10; ++i) c.Update(0.05f);
    EXPECT_EQ(HostTrace::Count("Figure::EndBlend"), ends + 1);
    EXPECT_GE(HostTrace::Count("Figure::AdvanceTime"), 10u);
    c.Release();
}

using TitleResourceTest = TitleTest;

TEST_F(TitleResourceTest, GetIsOneObjectAndUnloadNullsTheBuffers) {
    TitleResource* r = TitleResource::Get();
    EXPECT_EQ(TitleResource::Get(), r);
    r->Load();  // no resources: empty layouts, no buffers
    EXPECT_EQ(r->Layout(kTitleLayoutLogo)->DataSize(), 0u);
    r->Unload();
    EXPECT_EQ(r->cseData, nullptr);
    EXPECT_EQ(r->cseTexture, nullptr);
    // Destroyed twice on purpose, since the second call finds no object and must do nothing.
    TitleResource::Destroy();
    TitleResource::Destroy();
    EXPECT_EQ(TitleResource::Current(), nullptr);
}

// A layout pack whose header claims more than was unpacked: refused by name,
// never read past, and the layouts built empty.
TEST_F(TitleResourceTest, ALayoutPackClaimingMoreThanWasLoadedIsRefused) {
    const std::vector<uint8_t> pack = oversized_pack::Make(HashName("CSE"), HashName("70_00_logo"));
    ResourceControl::Add(HashName("CSE_DAT"), pack.data(), uint32_t(pack.size()));
    Console::Clear();
    TitleResource* r = TitleResource::Get();
    // Counted after Get, so that creating the resource object cannot disturb the comparison.
    const size_t mainBlocks = MainHeapControl::Blocks();
    r->Load();
    EXPECT_TRUE(oversized_pack::Refused());
    EXPECT_EQ(r->Layout(kTitleLayoutLogo)->DataSize(), 0u);
    // The unpacked layout pack is a block of the main heap until Unload.
    EXPECT_EQ(MainHeapControl::Blocks(), mainBlocks + 1);
    r->Unload();
    // Unload must give the block back even though the pack in it was refused.
    EXPECT_EQ(MainHeapControl::Blocks(), mainBlocks);
    TitleResource::Destroy();
}

}  // namespace
