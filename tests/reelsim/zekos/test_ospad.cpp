/*
 * Drives the pad code one frame at a time: Frame sets the raw buttons and runs osPadUpdate, and
 * the tests then read hold, trigger, repeat and analog values. Repeats count updates, not time, so
 * the number of Frame calls matters.
 */
#include "OsFixture.h"
#include "zekos/src/ospad.h"

namespace {

struct PadTest : OsTest {
    void SetUp() override {
        OsTest::SetUp();
        ASSERT_NE(osPadInit(1, nullptr), nullptr);
        // Channel, buttons, frames to the first repeat, frames between later ones. Channel 3 joins
        // the masks of the other three: 0xF0 | 0x300 | 0xF000 = 0xF3F0.
        osPadSetRepeat(0, 0xF0, 15, 3);
        osPadSetRepeat(1, 0x300, 15, 3);
        osPadSetRepeat(2, 0xF000, 15, 3);
        osPadSetRepeat(3, 0xF3F0, 15, 3);
    }
    void Frame(uint32_t buttons) {
        console::control::SetPad(buttons);
        osPadUpdate();
    }
};

TEST_F(PadTest, AHeldButtonRepeatsOnFrames0_15_18_21) {
    std::vector<int> fired;
    for (int frame = 0; frame < 23; ++frame) {
        Frame(kPadDown);
        if (osPadGetRepeat() & kPadDown) fired.push_back(frame);
    }
    EXPECT_EQ(fired, (std::vector<int>{0, 15, 18, 21}));
}

TEST_F(PadTest, AChangeAmongTheMaskedButtonsKeepsTheCount) {
    for (int frame = 0; frame < 14; ++frame) Frame(kPadUp);
    Frame(kPadUp | kPadLeft);  // frame 14
    Frame(kPadLeft);           // frame 15: still the same hold
    // Left alone gets the repeat that the hold begun by Up on frame 0 had coming 15 frames later.
    EXPECT_EQ(osPadGetRepeatChannel(0), kPadLeft);
}

TEST_F(PadTest, PressAndReleaseGiveOneTriggerAndOneRepeat) {
    Frame(kPadCircle);
    EXPECT_EQ(osPadGetTrigger(), kPadCircle);
    EXPECT_EQ(osPadGetRepeatChannel(2), kPadCircle);
    Frame(0);
    EXPECT_EQ(osPadGetTrigger(), 0u);
    EXPECT_EQ(osPadGetRepeat(), 0u);
}

TEST_F(PadTest, HomeSilencesHoldTriggerAndAnalogButNotTheRepeat) {
    console::control::SetPad(kPadHome | kPadCircle, 10, 250);
    osPadUpdate();
    EXPECT_EQ(osPadGetHold(), 0u);
    EXPECT_EQ(osPadGetTrigger(), 0u);
    EXPECT_EQ(osPadGetAnalog(0), 0);
    EXPECT_EQ(osPadGetRepeatChannel(2), kPadCircle);
    console::control::SetPad(kPadCircle, 10, 250);
    osPadUpdate();
    EXPECT_EQ(osPadGetHold(), kPadCircle);
    EXPECT_EQ(osPadGetAnalog(0), 10);
    EXPECT_EQ(osPadGetAnalog(1), 250);
    EXPECT_EQ(osPadGetAnalog(2), 0);
}

TEST_F(PadTest, ASecondInitIsRefused) { EXPECT_EQ(osPadInit(1, nullptr), nullptr); }

TEST(PadKeyTest, ButtonsBecomeMovieKeys) {
    // Mode 1 gives one key, the first match in a fixed order; mode 0 joins them, here 0x10 | 0x1.
    EXPECT_EQ(osPadToSswKey(kPadUp | kPadCircle, 1), 0x10u);
    EXPECT_EQ(osPadToSswKey(kPadUp | kPadCircle, 0), 0x11u);
    EXPECT_EQ(osPadToSswKey(kPadCircle | kPadCross, 1), 0x2u) << "cross comes before circle";
    EXPECT_EQ(osPadToSswKey(kPadSelect | kPadStart | kPadL | kPadR, 0), 0x780000u);
    EXPECT_EQ(osPadToSswKey(kPadUp, 2), 0u);
}

}  // namespace
