// The state tracker, the play timer and the numeric helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/common/gallery/Mhscene.h"
#include "scene/common/gallery/gs_util.h"

namespace {

TEST(GsHelpers, DigitsOfAValueLeastSignificantFirst) {
    struct Case {
        int value;
        std::vector<int> digits;
    };
    // Zero still has one digit, and the sign is dropped. The last case is the lowest int, written
    // as a subtraction because 2147483648 does not fit an int; for the same reason its magnitude
    // cannot be had by negating it as an int.
    const Case cases[] = {{0, {0}}, {-7, {7}}, {1200, {0, 0, 2, 1}}, {-2147483647 - 1, {8, 4, 6, 3, 8, 4, 7, 4, 1, 2}}};
    for (const Case& c : cases) {
        // Ten places are just enough for the longest magnitude, 2147483648.
        int out[10] = {};
        const int n = gs_Util_SplitDigits(out, c.value);
        EXPECT_EQ(c.digits, std::vector<int>(out, out + n)) << c.value;
        EXPECT_EQ(n, gs_Util_CountDigits(c.value)) << c.value;
    }
}

TEST(GsHelpers, RandomUpToStaysInZeroToN) {
    StandIn::Reset();
    // A fixed seed makes the 500 draws below the same on each run.
    Util_SeedRandom(99);
    EXPECT_EQ(0, gs_Util_RandomUpTo(-5));
    EXPECT_EQ(0, gs_Util_RandomUpTo(0));
    bool sawTop = false;
    // The upper bound is inclusive, so there are 51 possible results. Evenly spread draws would
    // miss 50 in all 500 tries about once in 20,000 seeds.
    for (int i = 0; i < 500; ++i) {
        const int r = gs_Util_RandomUpTo(50);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 50);
        sawTop = sawTop || r == 50;
    }
    EXPECT_TRUE(sawTop);
}

TEST(GsHelpers, SwapRefusesIndicesOutsideTheArray) {
    int a[3] = {1, 2, 3};
    // The result tells which index was refused: 1 for the first, 2 for the second. Index 3 is one
    // past the end. The array check after the valid swap also shows that the refused calls moved
    // nothing.
    EXPECT_EQ(1, gs_Util_SwapElements(a, 3, 3, 0));
    EXPECT_EQ(2, gs_Util_SwapElements(a, 3, 0, -1));
    EXPECT_EQ(0, gs_Util_SwapElements(a, 3, 0, 2));
    EXPECT_EQ((std::vector<int>{3, 2, 1}), std::vector<int>(a, a + 3));
}

TEST(GsHelpers, EasingRunsFromZeroToTheAmplitude) {
    EXPECT_EQ(0, gs_Util_EaseCos(100, 0, 10));
    EXPECT_EQ(100, gs_Util_EaseCos(100, 10, 10));
    // A straight ramp would give exactly 50 halfway.
    EXPECT_LT(gs_Util_EaseCos(100, 5, 10), 50);  // slowly first
}

TEST(GsPlayTimer, CountsSixtyFramesASecondAndStopsAt5959) {
    GsPlayTimer t;
    gs_PlayTimer_Init(&t);
    // Ten seconds' worth of updates, which must not count before the start call.
    for (int i = 0; i < 600; ++i) gs_PlayTimer_Update(&t);
    EXPECT_EQ(0, t.seconds);  // never started
    gs_PlayTimer_Start(&t);
    // Sixty updates make the second and the sixty-first is left over in the frame count.
    for (int i = 0; i < 61; ++i) gs_PlayTimer_Update(&t);
    EXPECT_EQ(1, t.seconds);
    EXPECT_EQ(1, t.frames);
    // 216000 frames are a full hour, more than the display can hold, so the timer has to stop
    // itself at 59:59 and clear its running flag.
    for (int i = 0; i < 60 * 60 * 60; ++i) gs_PlayTimer_Update(&t);
    EXPECT_EQ(59, t.minutes);
    EXPECT_EQ(59, t.seconds);
    EXPECT_EQ(0, t.running);
    gs_PlayTimer_Update(&t);
    EXPECT_EQ(59, t.minutes);
    EXPECT_EQ(59, t.seconds);
}

TEST(GsTracker, ARequestTakesEffectAtTheSyncClearsDeeperLevelsAndLogsOnce) {
    StandIn::Reset();
    Mhscene s = {};
    Mhscene_SetScene1(&s, 3);
    Mhscene_SetScene2(&s, 100);
    Mhscene_SetScene3(&s, 7);
    // A set call only files the request; the current state is unchanged until that level's sync.
    EXPECT_EQ(0, s.cur[0]);
    Mhscene_SyncScene1(&s);
    Mhscene_SyncScene2(&s);
    Mhscene_SyncScene3(&s);
    EXPECT_EQ(3, s.cur[0]);
    EXPECT_EQ(100, s.cur[1]);
    EXPECT_EQ(7, s.cur[2]);
    // Cleared here so that the comparison below covers the whole text and a second log line would
    // fail it.
    Console::Clear();
    Mhscene_SetScene1(&s, 3);  // the same top state: a new state starts at step 0
    Mhscene_SyncScene1(&s);
    Mhscene_SyncScene2(&s);
    EXPECT_EQ(0, s.cur[1]);
    EXPECT_EQ(std::string("Mhscene : scene2 change 100 \xe2\x86\x92 0\n"), Console::Text()) << "a UTF-8 arrow";
}

// A cue played by row hands back its handle, which plays for the cue's
// length (footsteps are timed by it) and no longer; a row without a cue
// plays nothing and its handle never plays.
TEST(GsSound, ACuePlayedByRowPlaysUnderItsHandleForTheCuesLength) {
    StandIn::Reset();
    SoundControl::SetCueFrames(5);
    const int walk = gs_Util_PlaySeByName(GS_SE_WALK);
    EXPECT_GT(walk, 0);
    EXPECT_EQ(SoundControl::NamedCues(), std::vector<std::string>{"gs_walk"});
    const int hit = gs_Util_PlaySeByName(GS_SE_HIT);
    EXPECT_NE(hit, walk);
    // The check comes before the advance, so the handle plays in frames 0 to 4 and is finished
    // after the fifth advance. The second cue, started meanwhile, does not cut the first one
    // short.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(1, gs_Util_IsSePlaying(walk)) << frame;
        FrameClockControl::Advance();
    }
    EXPECT_EQ(0, gs_Util_IsSePlaying(walk));
    // The count is one past the last row, and the -1 it yields can be passed on to the playing
    // query without a special case.
    EXPECT_EQ(-1, gs_Util_PlaySeByName(GS_SE_COUNT));
    EXPECT_EQ(0, gs_Util_IsSePlaying(-1));
    StandIn::Reset();
}

}  // namespace
