// The loading screen's thread.
#include "SswFixture.h"
#include "console/Control.h"
#include "console/Kernel.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekos/src/ossync.h"
#include "zekutl/src/utlloading.h"

namespace {

class LoadingTest : public SswTest {
protected:
    void SetUp() override {
        SswTest::SetUp();
        osUmdInit(true);
        osFsInit(1);
        osFileInit(nullptr);
        osSyncInit(nullptr);
        WriteFile(Slot() / "sys" / "loading.ssw",
                  Compile("movie version 6 rate 30\nshape 1\n prim 0x50 colour 255 0 0 255\n  vertex 0 0\n"
                          "  vertex 10 0\n  vertex 0 10\nend\nplace 1 1\nframe\n"));
    }
};

TEST_F(LoadingTest, EndReturnsAfterTheThreadLeftItsLoopAndAStartLoadsTheMovieAgain) {
    console::control::ClearThreadLog();
    std::vector<int> opens;
    for (int round = 0; round < 2; ++round) {
        utlLoadingStart();
        ASSERT_NE(utlLoadingState(), kLoadingOff);
        utlLoadingEnd();
        EXPECT_EQ(utlLoadingState(), kLoadingOff);
        opens.push_back(console::control::OpenCount("loading.ssw"));
    }
    EXPECT_EQ(console::control::ThreadLog(),
              (std::vector<std::string>{"start NowLoading", "end NowLoading", "start NowLoading", "end NowLoading"}));
    EXPECT_GT(opens[0], 0);
    EXPECT_EQ(opens[1], 2 * opens[0]);
}

// The screen is running from its first frame on and draws one for every
// frame its caller (a console thread, as a module's is) waits through while
// it loads, in real time or not.
TEST_F(LoadingTest, TheScreenDrawsAFrameForEachFrameTheCallerWaits) {
    struct Run {
        int waits;
        int state = kLoadingOff;
        int frames = 0;
    };
    for (int waits : {0, 1, 4}) {
        Run run{waits};
        const int caller = console::ThreadCreate("caller", [](unsigned, void* arg) {
            auto* r = *static_cast<Run**>(arg);
            utlLoadingStart();
            for (int i = 0; i < r->waits; ++i) osSyncWaitVblank();
            r->state = utlLoadingState();
            utlLoadingEnd();
            r->frames = utlLoadingFrames();
            return 0;
        }, 0x21, 0x4000);
        ASSERT_GE(caller, 0);
        Run* arg = &run;
        console::ThreadStart(caller, sizeof arg, &arg);
        console::ThreadWaitEnd(caller, nullptr);
        console::ThreadDelete(caller);
        EXPECT_EQ(run.state, kLoadingRunning) << waits << " waits";
        EXPECT_EQ(run.frames, waits + 1) << waits << " waits";
    }
}

// The loading thread runs one step more urgent than the thread that starts
// it, and its player sits at the top end of the main heap.
TEST_F(LoadingTest, TheThreadIsOneStepMoreUrgentThanItsCallerAndThePlayerSitsAtTheTop) {
    static void* s_after;
    static const void* s_player;
    s_after = nullptr;
    s_player = nullptr;
    const int caller = console::ThreadCreate("caller", [](unsigned, void*) {
        utlLoadingStart();
        // A block taken bottom-up afterwards lies below the player.
        s_after = osMemAlloc(0, 16, "after", 2);
        osMemFree(0, s_after);
        s_player = utlLoadingPlayer();
        utlLoadingEnd();
        return 0;
    }, 0x21, 0x4000);
    ASSERT_GE(caller, 0);
    console::ThreadStart(caller, 0, nullptr);
    console::ThreadWaitEnd(caller, nullptr);
    console::ThreadDelete(caller);
    EXPECT_EQ(console::control::ThreadPriority("NowLoading"), 0x20);
    EXPECT_EQ(console::control::ThreadAttribute("NowLoading"), console::kThreadVectorUnit);
    ASSERT_NE(s_after, nullptr);
    ASSERT_NE(s_player, nullptr);
    EXPECT_GT(static_cast<const uint8_t*>(s_player), static_cast<const uint8_t*>(s_after));
}

TEST_F(LoadingTest, AMissingMovieStartsNoThread) {
    std::filesystem::remove(Slot() / "sys" / "loading.ssw");
    console::control::ClearThreadLog();
    utlLoadingStart();
    EXPECT_EQ(utlLoadingState(), kLoadingOff);
    utlLoadingEnd();
    EXPECT_TRUE(console::control::ThreadLog().empty());
}

}  // namespace
