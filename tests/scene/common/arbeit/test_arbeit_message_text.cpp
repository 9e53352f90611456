// Message texts put into the job windows: one integer conversion takes the
// number, anything else is shown as it stands, and the 16-bit copy is cut to
// the window's capacity.
#include <gtest/gtest.h>

#include <string>

#include "scene/common/arbeit/ArbeitMessageText.h"

namespace {

// Checks two text helpers by writing into small fixed arrays. A table of format, number and
// expected text drives one parameterised test of ArbeitFormatNumberText, while two plain tests
// cover cut output, null input and the 16-bit copy of ArbeitCopyLineText. The expectations compare
// either the terminated string or single units of the array.
struct NumberTextCase {
    const char* text;
    int value;
    const char* shown;
};

class ArbeitNumberText : public ::testing::TestWithParam<NumberTextCase> {};

TEST_P(ArbeitNumberText, OnlyTheOneIntegerConversionTakesTheNumber) {
    char out[64];
    ArbeitFormatNumberText(out, sizeof out, GetParam().text, GetParam().value);
    EXPECT_STREQ(out, GetParam().shown);
}

// A rejected format comes back whole: "%d and %d" has two conversions, so neither is filled in. In
// "%-03i|" the minus flag overrides the zero, so 7 is padded on the right with spaces to width 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, ArbeitNumberText,
    ::testing::Values(NumberTextCase{"Served %d", 12, "Served 12"}, NumberTextCase{"%3d missed", 2, "  2 missed"},
                      NumberTextCase{"%-03i|", 7, "7  |"}, NumberTextCase{"100%% of %d", 4, "100% of 4"},
                      NumberTextCase{"no number", 4, "no number"}, NumberTextCase{"%s%n", 4, "%s%n"},
                      NumberTextCase{"%d and %d", 4, "%d and %d"}, NumberTextCase{"%x", 255, "%x"},
                      NumberTextCase{"%123456d", 1, "%123456d"}, NumberTextCase{"%.300d", 1, "%.300d"},
                      NumberTextCase{"%", 1, "%"}, NumberTextCase{"%d%%", -5, "-5%"}));

TEST(ArbeitNumberTextLimits, TheOutputIsCutAndANullTextIsEmpty) {
    char out[6];
    ArbeitFormatNumberText(out, sizeof out, "Served %d", 123);
    EXPECT_STREQ(out, "Serve");
    ArbeitFormatNumberText(out, sizeof out, nullptr, 1);
    EXPECT_STREQ(out, "");
}

TEST(ArbeitLineText, CopiesAtMostCapacityLessOneAndZeroFillsTheRest) {
    uint16_t out[6];
    // With no zero in the array beforehand, the first comparison can only end at a terminator the
    // copy itself wrote.
    for (uint16_t& c : out) c = 0xFFFF;
    ArbeitCopyLineText(out, 6, "abcdefgh");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out)), u"abcde");
    ArbeitCopyLineText(out, 6, "ab");
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[5], 0);
    ArbeitCopyLineText(out, 0, "ab");  // nothing to write into
    ArbeitCopyLineText(out, 6, nullptr);
    EXPECT_EQ(out[0], 0);
}

}  // namespace
