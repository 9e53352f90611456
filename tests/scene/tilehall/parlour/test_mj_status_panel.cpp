// The parlour's status panel: which texts it draws, where and in which
// colour, for each caption kind and with or without the money and points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/TextCodes.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/tilehall/parlour/mj_conv_sjis_utf.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "tests/scene/common/minigame/kit_trace.h"
#include "tests/support/ParamName.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The lowest byte is red: 0xD8 is 216, 0xB8 is 184, then blue 0x00, with the opaque 0xFF on top.
constexpr uint32_t kGold = 0xFF00B8D8u;  // 216, 184, 0 opaque

// Code tables that know the printable ASCII characters, as the parlour
// loads them from its pack.
class StatusPanelTest : public ::testing::Test {
protected:
    // The converter has to be loaded before anything is drawn. The trace is reset after that, so
    // that it holds only what the test itself causes.
    void SetUp() override {
        StandIn::Reset();
        Console::Clear();
        std::vector<uint8_t> table(kSjisUcsTableBytes, 0);
        // Two bytes per code, low byte first: 'A', 0x41, goes to byte 130 and byte 131 stays 0.
        // ASCII maps to itself, so one table serves both directions.
        for (unsigned c = 0x20; c < 0x7F; ++c) table[2 * c] = static_cast<uint8_t>(c);
        pack_ = PackWriter::Build(
            {PackWriter::Entry{HashName("jis2ucs.bin"), table}, PackWriter::Entry{HashName("ucs2jis.bin"), table}});
        // The reader is given the pack's address and not a copy, so both are members that outlive
        // the converter's use of them.
        reader_.Attach(pack_.data(), static_cast<uint32_t>(pack_.size()));
        mj_ConvSjisUtf_Init(&reader_);
        ASSERT_TRUE(mj_ConvSjisUtf_IsInitialized());
        HostTrace::Reset();
        // Every text 40 pixels wide, so right-aligned places are plain to see.
        HostTrace::SetResult("TextRenderer::TextWidth", 40);
    }
    void TearDown() override {
        mj_ConvSjisUtf_Term();
        // The offsets are global and would otherwise shift the texts of the next test.
        Util_SetDrawOffsetX(0);
        Util_SetDrawOffsetY(0);
        StandIn::Reset();
        Console::Clear();
    }
    std::vector<uint8_t> pack_;
    PackReader reader_;
};

TEST_F(StatusPanelTest, DrawsCaptionMoneyAndPoints) {
    // The points come before the money in the arguments, though the panel draws the money first.
    // Right-aligned numbers end at 450 and 182, so their 40-pixel texts start at 410 and 142; only
    // the money is grouped.
    mj_DrawStatusPanel(2, 12345, 1234567, 0);
    const std::vector<DrawnText> expect = {
        {"雀荘 > フリー", 17, 6, kWhite}, {"所持金", 290, 6, kWhite},        {"1,234,567", 450 - 40, 6, kWhite},
        {"点棒", 10, 254, kGold},         {"12345点", 182 - 40, 254, kGold},
    };
    EXPECT_EQ(expect, DrawnTexts());
    EXPECT_EQ(1, HostTrace::Last("FormatNumberText")->args[2].AsInt());  // grouped
    EXPECT_TRUE(Console::Errors().empty());
}

TEST_F(StatusPanelTest, FollowsTheDrawOffset) {
    Util_SetDrawOffsetX(-100);
    Util_SetDrawOffsetY(3);
    mj_DrawStatusPanel(0, 0, 0, 0);
    // Each place moves by (-100, 3): the caption from 17, 6 to -83, 9 and the money from 410 to
    // 310. Zero values are still drawn.
    const std::vector<DrawnText> expect = {
        {"雀荘", -83, 9, kWhite},  {"所持金", 190, 9, kWhite}, {"0", 310, 9, kWhite},
        {"点棒", -90, 257, kGold}, {"0点", 42, 257, kGold},
    };
    EXPECT_EQ(expect, DrawnTexts());
}

TEST_F(StatusPanelTest, NegativeValuesKeepTheirSign) {
    mj_DrawStatusPanel(1, -500, -1000, 0);
    const std::vector<DrawnText> t = DrawnTexts();
    // Stops before the indexing below if a text is absent. The order is caption, money label,
    // money, points label, points.
    ASSERT_EQ(5u, t.size());
    EXPECT_EQ("-1,000", t[2].text);
    EXPECT_EQ("-500点", t[4].text);
}

struct CaptionCase {
    int kind;
    const char* caption;  // null: none
};
// GoogleTest accepts only letters, digits and underscores in these names, and one kind is -1, so
// the number goes through NamePart.
std::string CaptionName(const CaptionCase& c) { return "kind" + NamePart(c.kind); }
class StatusPanelCaptionTest : public StatusPanelTest, public ::testing::WithParamInterface<CaptionCase> {};

// Network screens pass titleOnly: the caption alone (or nothing at all).
TEST_P(StatusPanelCaptionTest, TitleOnlyDrawsTheCaptionAlone) {
    const CaptionCase& c = GetParam();
    mj_DrawStatusPanel(c.kind, 100, 200, 1);
    std::vector<DrawnText> expect;
    if (c.caption) expect.push_back({c.caption, 17, 6, kWhite});
    EXPECT_EQ(expect, DrawnTexts());
    // The numbers are not even formatted, let alone drawn.
    EXPECT_EQ(0u, HostTrace::Count("FormatNumberText"));
}

// Kinds 4 and -1 lie just outside the captioned range 0 to 3, one on each side.
INSTANTIATE_TEST_SUITE_P(Kinds, StatusPanelCaptionTest,
                         ::testing::Values(CaptionCase{0, "雀荘"}, CaptionCase{1, "麻雀成績"},
                                           CaptionCase{2, "雀荘 > フリー"}, CaptionCase{3, "雀荘 > ランキングバトル"},
                                           CaptionCase{4, nullptr}, CaptionCase{-1, nullptr}),
                         test_names::By<CaptionCase>(&CaptionName));

TEST_F(StatusPanelTest, AnotherKindStillShowsMoneyAndPoints) {
    mj_DrawStatusPanel(7, 1, 2, 0);
    const std::vector<DrawnText> t = DrawnTexts();
    // One text fewer than with a caption, so the money label moves up to index 0.
    ASSERT_EQ(4u, t.size());
    EXPECT_EQ("所持金", t[0].text);
}

}  // namespace
