// Wide text, the parameter block and clock, dialogs and the keyboard.
#include "OsFixture.h"
#include "console/Display.h"
#include "zekos/src/ospara.h"
#include "zekos/src/osutility.h"
#include "zekos/src/oswstr.h"

namespace {

// The length comes from osWstrLen, so the text has to end in a 0; the 0 itself is left out of the
// result and comparisons see characters only.
std::u16string W(const uint16_t* s) { return std::u16string(s, s + osWstrLen(s)); }

TEST(WstrTest, ComparesAsUnsignedCharacters) {
    // 0xFF01 would be negative as a signed 16-bit value and sort before 'a'; expecting 1 for it
    // against "ab" pins the unsigned comparison.
    const uint16_t ab[] = {'a', 'b', 0}, abc[] = {'a', 'b', 'c', 0}, empty[] = {0}, high[] = {0xFF01, 0};
    EXPECT_EQ(osWstrCmp(ab, abc), -1);
    EXPECT_EQ(osWstrCmp(abc, ab), 1);
    EXPECT_EQ(osWstrCmp(empty, empty), 0);
    EXPECT_EQ(osWstrCmp(high, ab), 1);
}

TEST(WstrTest, CopiesAndAppends) {
    uint16_t buf[16];
    const uint16_t a[] = {'a', 0}, bc[] = {'b', 'c', 0};
    // The copy hands back its destination, which lets the append run on the text just written.
    osWstrCat(osWstrCpy(buf, a), bc);
    EXPECT_EQ(W(buf), u"abc");
}

TEST(WstrTest, CutsAfterMaxLines) {
    uint16_t three[] = {'a', 10, 'b', 10, 'c', 0};
    // The 10 passed here is the line width, not the line feed. No line is that wide, so the two
    // line feeds count the lines and the cut falls after the second, keeping it.
    osWstrCountLines(three, 10, 2);
    EXPECT_EQ(W(three), std::u16string(u"a\nb\n"));
    uint16_t six[] = {'a', 'b', 'c', 'd', 'e', 'f', 0};
    // Without line feeds the width ends the line: three characters fill the single line allowed
    // and "def" goes.
    osWstrCountLines(six, 3, 1);
    EXPECT_EQ(W(six), u"abc");
}

TEST(WstrTest, Utf8DecodesAndStopsAtMaxCount) {
    uint16_t buf[8];
    EXPECT_EQ(osUtf8ToWstr(buf, "円", 7), 1);
    EXPECT_EQ(buf[0], 0x5186);
    EXPECT_EQ(buf[1], 0);
    // The last element starts as 0x7777 so that the terminator written behind the three characters
    // shows. A buffer needs maxCount + 1 elements.
    uint16_t small[4] = {1, 1, 1, 0x7777};
    EXPECT_EQ(osUtf8ToWstr(small, "abcdef", 3), 3);
    EXPECT_EQ(W(small), u"abc");
    EXPECT_EQ(small[3], 0) << "maxCount + 1 characters in all, never more";
    // Bytes that start no sequence are skipped; a cut sequence is not read past its end.
    EXPECT_EQ(osUtf8ToWstr(buf, "a\xF0\x9F\x98\x80z\xE3", 7), 2);
    EXPECT_EQ(W(buf), u"az");
}

TEST_F(OsTest, ClockFieldsChangeOnlyAtAnUpdate) {
    // Half a minute before midnight, so 45 seconds carry through every field checked: 23:59:30
    // becomes 00:00:15 on day 2.
    console::control::SetClock({2008, 4, 1, 23, 59, 30, 0});
    ASSERT_NE(osParaInit(nullptr), nullptr);
    EXPECT_EQ(osClockGetMinute(), 59);
    console::control::AdvanceClock(45);
    EXPECT_EQ(osClockGetMinute(), 59) << "no fresh reading yet";
    osClockUpdate();
    EXPECT_EQ(osClockGetDay(), 2);
    EXPECT_EQ(osClockGetHour(), 0);
    EXPECT_EQ(osClockGetMinute(), 0);
    EXPECT_EQ(osClockGetSecond(), 15);
}

TEST_F(OsTest, ParameterBlockStartsWithItsDefaults) {
    EXPECT_EQ(osParaGetSettings(), nullptr);
    osParaInit(nullptr);
    const uint8_t* s = osParaGetSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(osParaIsActive());
    EXPECT_EQ(s[2], 3);
    EXPECT_EQ(s[12], 10);
    EXPECT_EQ(s[13], 10);
    EXPECT_EQ(s[14], 10);
    EXPECT_EQ(s[137], 128);
    // The bytes are unsigned, so their sum is 0 only if each of the four is 0.
    EXPECT_EQ(s[1] + s[3] + s[136] + s[203], 0);
}

struct DialogTest : OsTest {
    // Opening a dialog or keyboard has to set this to 0: the wait loops run only while it is 0,
    // and with -1 left in place they would be skipped and the check for 1 would fail.
    int done = -1;
    void SetUp() override {
        OsTest::SetUp();
        osUtilityInit(nullptr);
        osDialogInit(nullptr);
        osKeyboardInit(nullptr);
    }
    void RunDialog() {
        EXPECT_TRUE(osDialogIsBusy());
        // Ten frames at most, so a dialog that does not finish fails the check below instead of
        // hanging the test.
        for (int i = 0; i < 10 && !done; ++i) {
            osDialogUpdate(1);
            console::DisplayWaitVblankStart();
        }
        ASSERT_EQ(done, 1);
        EXPECT_FALSE(osDialogIsBusy());
    }
};

TEST_F(DialogTest, FlagBit1WinsAndTheButtonComesBack) {
    console::control::DialogAnswer(2);
    // Flags 3 set bit 0 and bit 1 together. The button starts at 0, so the 2 read later can only
    // come from the answer.
    DialogRequest r{"削除しますか？", 0, 3, 0};
    ASSERT_GE(osDialogOpen(&r, &done), 0);
    EXPECT_EQ(osUtilityGetActive(), kUtilityDialog);
    EXPECT_EQ(console::control::LastDialogOptions(), 0x111);
    EXPECT_EQ(console::control::LastDialogText(), "削除しますか？");
    EXPECT_EQ(osDialogOpen(&r, &done), -1) << "one dialog at a time";
    RunDialog();
    EXPECT_EQ(r.button, 2u);
    EXPECT_EQ(osUtilityGetActive(), kUtilityNone);
    EXPECT_EQ(osDialogGetResult(), 1);
}

TEST_F(DialogTest, ANullTextShowsTheErrorCodeAndIgnoresTheFlags) {
    DialogRequest r{nullptr, 0x80110307, 3, 0};
    ASSERT_GE(osDialogOpen(&r, &done), 0);
    EXPECT_EQ(console::control::LastDialogMode(), console::kDialogModeError);
    EXPECT_EQ(console::control::LastDialogOptions(), 0);
    RunDialog();
}

TEST_F(DialogTest, ALongTextIsCutAt511Bytes) {
    std::string text(2000, 'x');
    DialogRequest r{text.c_str(), 0, 0, 0};
    ASSERT_GE(osDialogOpen(&r, &done), 0);
    EXPECT_EQ(console::control::LastDialogText().size(), 511u);
    EXPECT_EQ(console::control::LastDialogOptions(), 0x1);
    RunDialog();
}

TEST_F(DialogTest, TheKeyboardWritesTheTextAndTheResultsBack) {
    console::control::KeyboardAnswer(u"ホール名前が長すぎる");
    uint16_t out[6] = {};
    const uint16_t init[] = {'x', 0};
    // The output length 6 counts the terminator: of the ten characters answered, five are kept.
    KeyboardField fields[1] = {{0, init, init, out, 6, 1, 9}};
    ASSERT_TRUE(osKeyboardOpen(fields, 1, &done));
    EXPECT_FALSE(osKeyboardOpen(fields, 1, &done));
    EXPECT_TRUE(osKeyboardIsBusy());
    for (int i = 0; i < 10 && !done; ++i) {
        osKeyboardUpdate(1);
        console::DisplayWaitVblankStart();
    }
    ASSERT_EQ(done, 1);
    EXPECT_FALSE(osKeyboardIsBusy());
    EXPECT_EQ(fields[0].result, 2u);
    EXPECT_EQ(W(out), u"ホール名前") << "bounded by the output length";
    EXPECT_EQ(osUtilityGetActive(), kUtilityNone);
}

}  // namespace
