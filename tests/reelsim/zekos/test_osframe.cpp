// Frame sync, the disc watch, display buffers and the 2D groups.
#include "OsFixture.h"
#include "console/Display.h"
#include "console/Graphics.h"
#include "console/Io.h"
#include "zekos/src/gfxkernel.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/os2d.h"
#include "zekos/src/ossync.h"

namespace {

// Tests frame pacing, disc readiness, buffer placement and the 2D draw path, judged by what the
// simulated console records: the blank count, register values, call counts and draws. SyncTest
// switches the disc watch on, registers its callback and then starts frame sync, so drive changes
// set by a test reach the waits. The 2D tests run inside an open command list: they create a
// group, add it, enter primitives, draw, and then compare the recorded draws. Primitives are
// locals of the test that the groups only link to, so each one has to outlive the draw that uses
// it.
struct SyncTest : OsTest {
    void SetUp() override {
        OsTest::SetUp();
        osUmdInit(true);
        osUmdRegisterCallback();
        ASSERT_NE(osSyncInit(nullptr), nullptr);
    }
};

TEST_F(SyncTest, TheFirstFrameEndsAtTheNextVerticalBlank) {
    uint32_t before = console::DisplayGetVcount();
    EXPECT_EQ(osSyncWaitFrame(), int32_t(before + 1));
}

TEST_F(SyncTest, IntervalTwoWaitsOutAShortFrameButNeverMakesUpALongOne) {
    osSyncSetInterval(2);
    int32_t last = osSyncWaitFrame();
    EXPECT_EQ(osSyncWaitFrame(), last + 2) << "a frame drawn within one blank waits one more";
    last = console::DisplayGetVcount();
    // If the count was V, it is now V + 2 and the interval of two is already met. The wait still
    // runs to the next blank, so it returns V + 3 and the frame time is 3.
    console::control::AdvanceVblanks(2);  // drawing took three blanks with the wait
    EXPECT_EQ(osSyncWaitFrame(), last + 3);
    EXPECT_EQ(osSyncGetFrameTime(), 3);
    last = console::DisplayGetVcount();
    // The two blanks count from the end of the late frame. Keeping to a fixed grid of V + 2, V + 4
    // would give last + 1 here.
    EXPECT_EQ(osSyncWaitFrame(), last + 2) << "the next frame is not shortened";
}

TEST_F(SyncTest, TheDiscCountsAsReadyUntilTheFirstDriveEvent) {
    EXPECT_TRUE(osUmdIsReady());
    // Present without the ready bit must count as not ready; a disc in the drive is not enough.
    console::control::SetDriveState(console::kUmdPresent);
    EXPECT_FALSE(osUmdIsReady());
}

TEST_F(SyncTest, AVerticalBlankWaitHoldsWhileTheDiscIsNotReady) {
    console::control::SetDriveState(console::kUmdPresent);
    uint32_t readyAt = 0;
    // The test is blocked inside osSyncWaitVblank, so the drive can only change from this hook,
    // which gets the blank's number. A wait that ignored the disc would return with readyAt still
    // 0.
    console::control::SetVblankHook([&](uint32_t n) {
        if (n == 7) {
            readyAt = n;
            console::control::SetDriveState(console::kUmdPresent | console::kUmdReady);
        }
    });
    osSyncWaitVblank();
    EXPECT_EQ(readyAt, 7u);
    EXPECT_EQ(console::DisplayGetVcount(), 7u) << "it returns at the first blank after the disc is ready";
}

// Built on OsTest because SyncTest's SetUp would already have switched the watch on.
TEST_F(OsTest, WithoutTheWatchTheDiscIsAlwaysReady) {
    osUmdInit(false);
    console::control::SetDriveState(console::kUmdNoDisc);
    EXPECT_TRUE(osUmdIsReady());
}

TEST_F(OsTest, TheEngineIsResetOncePerRun) {
    EXPECT_EQ(gfxKernelInit(), 0u);
    const auto& regs = console::GeRegisterState();
    EXPECT_TRUE(regs.written[0xE2]);
    uint32_t before = regs.value[0xD7];
    EXPECT_EQ(before, 50000u) << "depth range end";
    EXPECT_EQ(gfxKernelInit(), kGfxAlreadyReset);
    // The count is taken after the first reset, so an equal count later shows that the refused
    // reset sent no words.
    int runs = console::control::GuCallCount("GeRunWords");
    EXPECT_EQ(gfxResetEngine(), kGfxAlreadyReset);
    EXPECT_EQ(console::control::GuCallCount("GeRunWords"), runs) << "the engine state is left as it is";
}

struct BufferCase {
    int mode;
    uint32_t display, depth;
};

class BufferTest : public OsTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(BufferTest, PlacesTheBuffersForThePixelMode) {
    gfxKernelInit();
    // This marker stands until a buffer setup succeeds. Mode 4 expects the same value afterwards,
    // which shows that a mode outside 0 to 3 changes neither offset.
    EXPECT_EQ(gfxDisplayBuffer(), 0xDEADBEEFu);
    gfxBufferSetup(GetParam().mode);
    EXPECT_EQ(gfxDisplayBuffer(), GetParam().display);
    EXPECT_EQ(gfxDepthBuffer(), GetParam().depth);
    if (GetParam().mode >= 0 && GetParam().mode <= 3) {
        EXPECT_EQ(console::control::DisplayBufferOffset(), GetParam().display);
        EXPECT_EQ(gfxSwapBuffers(), GetParam().display);
        // The swap returns the old display offset and moves the display to the other buffer, at
        // offset 0.
        EXPECT_EQ(gfxDisplayBuffer(), 0u);
    }
}

// A 512 by 272 buffer takes 0x44000 bytes at two bytes a pixel and 0x88000 at four. The display
// buffer lies one such size from the start and the depth buffer two, hence 0x88000 and 0x110000.
INSTANTIATE_TEST_SUITE_P(Modes, BufferTest,
                         ::testing::Values(BufferCase{0, 0x44000, 0x88000}, BufferCase{2, 0x44000, 0x88000},
                                           BufferCase{3, 0x88000, 0x110000}, BufferCase{4, 0xDEADBEEF, 0xDEADBEEF}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// 2D groups: what os2dDraw hands the graphics library, identified by colour.
struct DrawTest : OsTest {
    void SetUp() override {
        OsTest::SetUp();
        ASSERT_EQ(os2dInit(0, nullptr), 1);
        // Static because the list is still written to after SetUp returns; sizeof gives its size
        // in bytes, not words.
        static uint32_t list[4096];
        console::GuStart(0, list, sizeof list);
    }
    void TearDown() override {
        os2dTerm();
        OsTest::TearDown();
    }
    // Flags of 0 make a one-shot primitive. Since this runs os2dInitPrim, calling it again on a
    // removed primitive makes it enterable again.
    static void Rect(Os2dRect& r, uint32_t colour, uint32_t flags = 0) {
        os2dInitPrim(&r, 0);
        r.colour.word = colour;
        r.width = 10, r.height = 10;
        os2dSetPrimFlags(&r, flags);
    }
    // Colours of the primitives drawn, in order.
    std::vector<int64_t> Drawn() {
        std::vector<int64_t> out;
        for (auto& d : console::control::GeDraws()) out.push_back(d.colour);
        // Clearing after the copy lets each call report only the draws since the one before, so
        // successive frames can be compared separately.
        console::control::ClearGeDraws();
        return out;
    }
};

TEST_F(DrawTest, GroupsDrawByPriorityThenInOrderAdded) {
    Os2dGroup* a = os2dCreateGroup(5, 0);
    Os2dGroup* b = os2dCreateGroup(5, 1);
    Os2dGroup* c = os2dCreateGroup(1, 0);
    os2dAddGroup(a);
    os2dAddGroup(b);
    os2dAddGroup(c);
    Os2dRect ra, rb, rc;
    Rect(ra, 0xA), Rect(rb, 0xB), Rect(rc, 0xC);
    os2dEntryPrim(a, &ra);
    os2dEntryPrim(b, &rb);
    os2dEntryPrim(c, &rc);
    os2dDraw();
    // Group c was added last but has the lowest number, 1, so it draws first; a and b share 5 and
    // keep their order.
    EXPECT_EQ(Drawn(), (std::vector<int64_t>{0xC, 0xA, 0xB}));
    os2dDeleteGroup(a), os2dDeleteGroup(b), os2dDeleteGroup(c);
}

TEST_F(DrawTest, OneShotPrimitivesGoAfterOneDrawKeptOnesStay) {
    Os2dGroup* g = os2dCreateGroup(1, 0);
    os2dAddGroup(g);
    Os2dRect once, kept;
    Rect(once, 1), Rect(kept, 2, kPrimKeep);
    os2dEntryPrim(nullptr, &once);  // the current group
    os2dEntryPrim(nullptr, &once);  // entered twice, drawn once
    os2dEntryPrim(nullptr, &kept);
    os2dDraw();
    EXPECT_EQ(Drawn(), (std::vector<int64_t>{1, 2}));
    // The draw itself takes the one-shot out and marks it; no os2dRemovePrim is needed.
    EXPECT_TRUE(once.flags & kPrimNotEntered);
    os2dDraw();
    EXPECT_EQ(Drawn(), (std::vector<int64_t>{2}));
    os2dDeleteGroup(g);
}

// A removed primitive is only unlinked: entering it again does nothing
// until it is initialised anew.
TEST_F(DrawTest, ARemovedPrimitiveIsEnteredAgainOnlyAfterANewInit) {
    Os2dGroup* g = os2dCreateGroup(1, 0);
    os2dAddGroup(g);
    Os2dRect r;
    Rect(r, 7, kPrimKeep);
    os2dEntryPrim(g, &r);
    os2dRemovePrim(&r);
    os2dEntryPrim(g, &r);
    os2dDraw();
    EXPECT_EQ(Drawn(), std::vector<int64_t>{});
    Rect(r, 7, kPrimKeep);
    os2dEntryPrim(g, &r);
    os2dDraw();
    EXPECT_EQ(Drawn(), std::vector<int64_t>{7});
    os2dDeleteGroup(g);
}

TEST_F(DrawTest, SkipOnceKeepsOneShotsForTheNextFrameHiddenDropsThem) {
    Os2dGroup* skip = os2dCreateGroup(1, 0);
    Os2dGroup* hidden = os2dCreateGroup(2, 0);
    os2dAddGroup(skip), os2dAddGroup(hidden);
    Os2dRect a, b;
    Rect(a, 1), Rect(b, 2);
    os2dEntryPrim(skip, &a);
    os2dEntryPrim(hidden, &b);
    skip->flags |= kGroupSkipOnce;
    hidden->flags |= kGroupHidden;
    os2dDraw();
    EXPECT_EQ(Drawn(), std::vector<int64_t>{});
    EXPECT_FALSE(a.flags & kPrimNotEntered);
    EXPECT_TRUE(b.flags & kPrimNotEntered);
    os2dDraw();
    // The test never clears kGroupSkipOnce, so the first draw must have used it up. The hidden
    // group's primitive was dropped without being drawn.
    EXPECT_EQ(Drawn(), std::vector<int64_t>{1});
    os2dDeleteGroup(skip), os2dDeleteGroup(hidden);
}

TEST(SpriteVertexTest, MirroringTwiceGivesTheSameImage) {
    Os2dSprite s{};
    os2dInitPrim(&s, 2);
    s.x = 10, s.y = 20, s.z = 3, s.width = 30, s.height = 40, s.u = 1, s.v = 2, s.texWidth = 16, s.texHeight = 8;
    uint8_t plain[20], both[20], mirrored[20];
    os2dMakeSpriteVertex(&s, plain);
    s.flags |= kPrimSwapU | kPrimSwapX;
    os2dMakeSpriteVertex(&s, both);
    s.flags = kPrimSwapU;
    EXPECT_EQ(os2dMakeSpriteVertex(&s, mirrored), mirrored + 20);
    // A vertex takes 10 bytes, with u in bytes 0 and 1 and x in bytes 4 and 5, low byte first. The
    // second corner therefore starts at byte 10.
    auto u0 = [](const uint8_t* v) { return v[0] | v[1] << 8; };
    auto x0 = [](const uint8_t* v) { return int16_t(v[4] | v[5] << 8); };
    // The same texel lands on the same screen corner.
    EXPECT_EQ(u0(plain), u0(both + 10));
    // With both swaps the two corners merely trade places, so the second vertex here matches the
    // first plain one.
    EXPECT_EQ(x0(plain), x0(both + 10));
    // The first corner gets the far texture edge, 1 + 16 = 17, while x stays at 10.
    EXPECT_EQ(u0(mirrored), 17) << "0x10 alone mirrors the texture inside the rectangle";
    EXPECT_EQ(x0(mirrored), 10);
}

TEST_F(DrawTest, APictureSpriteBindsItsTextureStateIntoTheList) {
    GimPicture* p = gimPictureCreate(nullptr);
    ASSERT_TRUE(gimImageCreate(p, 3, 32, 32, 1, 1, nullptr));
    Os2dGroup* g = os2dCreateGroup(1, 0);
    os2dAddGroup(g);
    Os2dSprite s{};
    os2dInitPrim(&s, 2);
    s.texture = p;
    s.width = s.height = 32, s.texWidth = s.texHeight = 32;
    uint32_t* before = console::GuListCursor();
    os2dEntryPrim(g, &s);
    os2dDraw();
    uint32_t* after = console::GuListCursor();
    // The texture state follows the 2D state words.
    uint32_t* at = before;
    while (at < after && (*at >> 24) != 0xC2u) ++at;
    // If the search found nothing, at equals after and this stops the test before at[1] is read.
    ASSERT_GE(after - at, 6);
    EXPECT_EQ(at[1], 0xC3000003u);
    os2dDeleteGroup(g);
    // Released last, because the sprite holds a plain pointer to the picture while it is drawn.
    gimPictureRelease(p);
}

TEST_F(DrawTest, AnOsTextureWithoutItsTagOrImageLeavesTexturingOff) {
    Os2dGroup* g = os2dCreateGroup(1, 0);
    os2dAddGroup(g);
    static const uint8_t pixels[64] = {};
    Os2dTexture untagged{}, tagged{};
    // An image alone is not enough: this record never went through os2dInitTexture, so it has no
    // tag.
    untagged.image = pixels;
    os2dInitTexture(&tagged);
    tagged.image = pixels;
    tagged.width = tagged.height = tagged.bufferWidth = 4;
    Os2dSprite a{}, b{};
    os2dInitPrim(&a, 2), os2dInitPrim(&b, 2);
    // The flag makes the draw take the texture pointer as an Os2dTexture; the picture sprite above
    // goes without it.
    os2dSetPrimFlags(&a, kPrimOsTexture), os2dSetPrimFlags(&b, kPrimOsTexture);
    a.texture = &untagged, b.texture = &tagged;
    os2dEntryPrim(g, &a), os2dEntryPrim(g, &b);
    os2dDraw();
    // Read directly, since Drawn() keeps only the colours and texturing state is needed here.
    const auto& draws = console::control::GeDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FALSE(draws[0].texturing);
    EXPECT_EQ(draws[0].texAddress, 0u) << "the untagged record sends no texture";
    EXPECT_TRUE(draws[1].texturing);
    EXPECT_EQ(draws[1].texAddress, console::ge::Address(pixels)) << "the tagged record's image";
    EXPECT_FALSE(console::GeRegisterState().written[console::ge::kClutLoad]) << "no palette data";
    os2dDeleteGroup(g);
}

TEST_F(SyncTest, AFrameFlipsTheBuffersAndShowsTheFinishedOne) {
    osGraphSetup();
    osGraphInit(0x10000, 0xFF000000, 0);
    // Saved before the flip, which must turn this draw buffer into the displayed one.
    uint32_t drawBefore = gfxDrawBuffer();
    osGraphBeginFrame();
    EXPECT_GT(osGraphEndFrame(), -1);
    uint32_t vblanks = console::DisplayGetVcount();
    int hookAnswer = 5;
    // The flip passes the pointer to the hook and returns the hook's answer, here 5.
    EXPECT_EQ(osGraphFlip([](void* arg) { return *static_cast<int*>(arg); }, &hookAnswer), 5);
    EXPECT_EQ(console::DisplayGetVcount(), vblanks + 1);
    EXPECT_EQ(gfxDisplayBuffer(), drawBefore);
    EXPECT_EQ(console::control::ShownFrameBuffer(),
              static_cast<uint8_t*>(console::GeEdramGetAddr()) + gfxDisplayBuffer());
    osGraphSetListMode(1);
    // Counted just before the frame begins, so the one extra enqueue belongs to osGraphBeginFrame
    // and not to the end of the frame.
    int enqueued = console::control::GuCallCount("GeListEnqueue");
    osGraphBeginFrame();
    EXPECT_EQ(console::control::GuCallCount("GeListEnqueue"), enqueued + 1) << "mode 1 hands the last list on first";
    osGraphEndFrame();
    osGraphTerm();
}

}  // namespace
