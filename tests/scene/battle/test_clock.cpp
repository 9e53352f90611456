/*
 * Tests of how a battle clock turns frame ticks into hours, minutes and seconds, 60 ticks to the
 * second, and how a time display shows what is left of a limit. The fixture wires a manager
 * singleton to its own start information and pause input, and the clock is steered through these
 * rather than through arguments. Each test builds a clock, feeds it with Update and reads its
 * fields or the display. The manager has to be wired before a clock is built, because construction
 * already takes the limit from the start information.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/battle/BattleClock.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/screen/BattleTimeDisplay.h"
#include "tests/support/ParamName.h"

namespace {

// A running fight: started, not decided, not paused.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever instance an earlier test left, so flags and pointers do not carry over.
        BattleManager::DestroyInstance();
        manager = BattleManager::Instance();
        manager->flags = kBattleRunOnce;
        manager->startInfo = &info;
        manager->pauseInput = &pause;
        pause.state = 0;
    }
    void TearDown() override {
        // The manager only borrows these fixture members, so the pointers are cleared before it is
        // destroyed.
        manager->startInfo = nullptr;
        manager->pauseInput = nullptr;
        BattleManager::DestroyInstance();
    }

    BattleManager* manager = nullptr;
    BattleStartInfo info;
    BattlePauseInput pause;
};

// One row: the ticks passed to successive updates and the clock expected after the last. A limit
// of 0 lets the clock run on; ticks is the part of a second left over.
struct RunCase {
    std::vector<float> frames;
    int limit;
    int hours, minutes, seconds;
    float ticks;
};

class ClockRunTest : public ClockTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ClockRunTest, CountsSecondsOnePerUpdateAtMost) {
    const RunCase& c = GetParam();
    BattleClock clock;
    clock.limit = c.limit;
    for (float f : c.frames) clock.Update(f);
    EXPECT_EQ(clock.hours, c.hours);
    EXPECT_EQ(clock.minutes, c.minutes);
    EXPECT_EQ(clock.seconds, c.seconds);
    EXPECT_FLOAT_EQ(clock.ticks, c.ticks);
}

std::vector<float> Repeat(float ticks, int count) { return std::vector<float>(size_t(count), ticks); }

// An update takes off at most 60 ticks: 130 gives one second and leaves 70, and an update of 0
// then takes the next second and leaves 10. In the limit rows the surplus updates still use up
// their ticks but add no time; 3661 seconds is 1:01:01.
INSTANTIATE_TEST_SUITE_P(Table, ClockRunTest,
                         ::testing::Values(RunCase{{130.0f}, 0, 0, 0, 1, 70.0f},        // the surplus waits
                                           RunCase{{130.0f, 0.0f}, 0, 0, 0, 2, 10.0f},  // and is taken one second later
                                           RunCase{{59.5f, 0.5f}, 0, 0, 0, 1, 0.0f},
                                           RunCase{Repeat(60.0f, 61), 0, 0, 1, 1, 0.0f},     // minute rollover
                                           RunCase{Repeat(60.0f, 100), 90, 0, 1, 30, 0.0f},  // stops at 0:01:30
                                           RunCase{Repeat(60.0f, 3700), 3661, 1, 1, 1, 0.0f}),
                         [](const auto& i) {
                             // GoogleTest needs unique names within a suite, so a new row must
                             // differ in frame count, first frame or limit. The two rows with two
                             // frames differ by 130 and 59.5.
                             return std::to_string(i.param.frames.size()) + "FramesOf" + NamePart(i.param.frames[0]) +
                                    "Limit" + NamePart(i.param.limit);
                         });

TEST_F(ClockTest, LimitHoldsTheClockAndStaysTimeUp) {
    BattleClock clock;
    clock.limit = 90;
    for (int i = 0; i < 89; ++i) clock.Update(60.0f);
    EXPECT_FALSE(clock.IsTimeUp());
    clock.Update(60.0f);
    EXPECT_TRUE(clock.IsTimeUp());
    // Past the limit the ticks still gather, here to 45, while the elapsed time stays at 90
    // seconds.
    clock.Update(45.0f);
    EXPECT_TRUE(clock.IsTimeUp());
    EXPECT_EQ(clock.ElapsedSeconds(), 90);
    EXPECT_FLOAT_EQ(clock.ticks, 45.0f);
}

// The hour is capped but the carry still clears the lower fields, so 99999:59:59 is followed by
// 99999:00:00.
TEST_F(ClockTest, HoursStopAt99999) {
    BattleClock clock;
    clock.hours = 99999;
    clock.minutes = 59;
    clock.seconds = 59;
    clock.Update(60.0f);
    EXPECT_EQ(clock.hours, 99999);
    EXPECT_EQ(clock.minutes, 0);
    EXPECT_EQ(clock.seconds, 0);
}

class ClockHeldTest : public ClockTest, public ::testing::WithParamInterface<uint32_t> {};

// Ticks must stay 0 as well: a held frame is dropped, not saved up for later. The first row keeps
// the run-once flag, showing that it does not get past a battle that has not started.
TEST_P(ClockHeldTest, DoesNotRunBeforeTheStartOrAfterTheDecision) {
    manager->flags = GetParam();
    BattleClock clock;
    clock.Update(60.0f);
    EXPECT_EQ(clock.ElapsedSeconds(), 0);
    EXPECT_FLOAT_EQ(clock.ticks, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Flags, ClockHeldTest,
                         ::testing::Values(kBattleRunOnce | kBattleNotStarted, uint32_t(kBattleDecided),
                                           uint32_t(kBattleResultShown)),
                         [](const auto& i) { return "Flags" + HexPart(i.param); });

TEST_F(ClockTest, PausedBattleHoldsTheClockExceptOnTheFirstFrameAfterAReset) {
    BattleClock clock;
    pause.state = 0x1;
    clock.Update(60.0f);  // run-once flag still set
    EXPECT_EQ(clock.seconds, 1);
    // With run-once gone, pause bit 0x1 alone holds the clock.
    manager->flags = 0;
    clock.Update(60.0f);
    EXPECT_EQ(clock.seconds, 1);
    pause.state = 0x1 | 0x2;  // the override keeps the battle running
    clock.Update(60.0f);
    EXPECT_EQ(clock.seconds, 2);
}

TEST_F(ClockTest, ResetTakesTheLimitFromTheStartInformation) {
    info.time = 75;
    BattleClock clock;
    EXPECT_EQ(clock.limit, 75);
    clock.Update(60.0f);
    info.time = 30;
    // Reset reads the start information again and clears the counted second.
    clock.Reset();
    EXPECT_EQ(clock.limit, 30);
    EXPECT_EQ(clock.ElapsedSeconds(), 0);
    EXPECT_FLOAT_EQ(clock.ticks, 0.0f);
}

TEST_F(ClockTest, ShowTimeShowsTheLimitOnlyWhenThereIsOne) {
    BattleTimeDisplay display;
    manager->timeDisplay = &display;
    BattleClock clock;
    clock.limit = 0;
    clock.ShowTime(true);
    EXPECT_FALSE(display.shown);
    clock.limit = 90;
    clock.ShowTime(true);
    EXPECT_TRUE(display.shown);
    EXPECT_EQ(display.limit, 90);
    // The display value is in thousandths of a second.
    EXPECT_EQ(display.value, 90000);
    EXPECT_TRUE(display.withDecimals);
    EXPECT_TRUE(display.running);
    clock.ShowTime(false);
    EXPECT_FALSE(display.shown);
    EXPECT_EQ(display.limit, 90);  // hiding keeps what was shown
    // Cleared before the local display goes out of scope, since the manager outlives the test
    // body.
    manager->timeDisplay = nullptr;
    clock.ShowTime(true);  // no display: nothing to do
}

// The running display follows the clock: what is left of the limit, the
// started second counted whole without decimals, never below 0.
TEST_F(ClockTest, TheRunningTimeDisplayShowsWhatIsLeftByTheClock) {
    BattleTimeDisplay display;
    manager->timeDisplay = &display;
    BattleClock clock;
    manager->clock = &clock;
    clock.limit = 90;
    clock.ShowTime(true);
    display.Draw();
    EXPECT_EQ(display.value, 90000);
    // 122 ticks are 2 seconds and 2 ticks, leaving 90 - 2 - 2/60 = 87.9666, which is cut to
    // hundredths: 87960. Without decimals a full second is added, so the whole seconds read 88.
    for (int i = 0; i < 61; ++i) clock.Update(2.0f);  // 2 s and 2 ticks
    display.Draw();
    EXPECT_EQ(display.value, 87960);  // 87.9666 s
    display.withDecimals = false;     // without decimals: the started second is whole
    display.Draw();
    EXPECT_EQ(display.value, 88960);
    display.withDecimals = true;
    // Another 6000 ticks are 100 seconds, well past the limit; the 2 ticks left over would take
    // the remainder below 0.
    for (int i = 0; i < 3000; ++i) clock.Update(2.0f);
    display.Draw();
    EXPECT_EQ(display.value, 0);
    display.running = false;  // not running: the value stays as it was set
    display.SetValue(12.0f);
    display.Draw();
    EXPECT_EQ(display.value, 12000);
    manager->clock = nullptr;
    manager->timeDisplay = nullptr;
}

}  // namespace
