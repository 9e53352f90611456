// The play picture's numbers and combo counter, the typed order lines, and
// the texts: every literal the game draws survives the code tables, and the
// table loader refuses an entry larger than its block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/NameHash.h"
#include "host/PackReader.h"
#include "host/TextCodes.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/tools/mjtables/CodeTables.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/common/ConvSjisUtf.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/floorstaff/ck_picture.h"
#include "tests/scene/common/minigame/kit_trace.h"
#include "tests/scene/floorstaff/FloorstaffFixture.h"

namespace {
using namespace ckpad;

// The two code tables as raw bytes, one per conversion direction, in the form PackWriter takes for
// a pack entry.
struct Tables {
    std::vector<uint8_t> jis2ucs, ucs2jis;
};
// A function-local static builds the tables on the first call and hands every later caller the
// same object, so tests must copy before changing them. The EXPECT runs during that first call
// alone, so a build failure is reported in whichever test gets here first.
const Tables& Built() {
    static const Tables t = [] {
        Tables out;
        std::string error;
        EXPECT_TRUE(CodeTables::Build(&out.jis2ucs, &out.ucs2jis, &error)) << error;
        return out;
    }();
    return t;
}

// Entries are keyed by the hash of their file name, so both names must match what the loader looks
// up; TableLoadTest covers an absent jis2ucs entry.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& jis2ucs, const std::vector<uint8_t>& ucs2jis) {
    return PackWriter::Build({{HashName("jis2ucs.bin"), jis2ucs}, {HashName("ucs2jis.bin"), ucs2jis}});
}

class TablesFixture : public FloorstaffFixture {
public:
    TablesFixture() : pack_(Pack(Built().jis2ucs, Built().ucs2jis)) {
        PackReader reader(pack_.data(), uint32_t(pack_.size()));
        ck_Util_InitConvSjisUtf(&reader);
        FloorstaffDraw_InstallCallbacks();
    }
    // The tables outlive a fixture unless freed, and WithoutTablesANumberDrawsNothing counts on
    // starting without them. This body runs before pack_ is destroyed.
    ~TablesFixture() { Util_FreeConvSjisUtf(); }

private:
    // Held as a member because the reader is local to the constructor: the packed bytes stay valid
    // for as long as the tables are installed.
    std::vector<uint8_t> pack_;
};

TEST(Numbers, ZeroDrawsZeroRightAlignedLikeAnyNumber) {
    TablesFixture f;
    const size_t before = DrawnTexts().size();
    FloorstaffText_DrawNumber(200, 40, 0);
    FloorstaffText_DrawNumber(200, 60, 1234);
    const std::vector<DrawnText> all = DrawnTexts();
    // DrawnTexts() may already hold entries, so only those past the count taken beforehand belong
    // to this test.
    const std::vector<DrawnText> t(all.begin() + long(before), all.end());
    ASSERT_EQ(2u, t.size());
    EXPECT_EQ("0", t[0].text);
    EXPECT_EQ("1234", t[1].text);
    // x is a text's left edge. Adding the width of "1234" gives the common right edge, and taking
    // off the width of "0" gives where the lone zero must start.
    EXPECT_EQ(t[1].x + Util_TextWidth("1234") - Util_TextWidth("0"), t[0].x);  // both end at 200
}

// Uses the plain fixture but still installs the draw callbacks, which leaves the absent tables as
// the reason nothing is drawn.
TEST(Numbers, WithoutTablesANumberDrawsNothing) {
    FloorstaffFixture f;
    FloorstaffDraw_InstallCallbacks();
    const size_t before = DrawnTexts().size();
    FloorstaffText_DrawNumber(200, 40, 7);
    EXPECT_EQ(before, DrawnTexts().size());
}

// The points' sprites, right to left (10 is the ten-thousands mark).
TEST(Numbers, PointsShowTheTenThousandsMarkAndLeaveOutZeroLowDigits) {
    struct Case {
        int points;
        std::vector<int> sprites;
    };
    // 10005 gives 5, the mark, then 1: the zeros between the 5 and the mark are left out. Zeros
    // above the mark stay, so 1000000, a hundred ten-thousands, gives the mark, 0, 0, 1. Zero
    // itself still gives one sprite.
    const Case cases[] = {{0, {0}},         {9999, {9, 9, 9, 9}},    {10000, {10, 1}}, {10005, {5, 10, 1}},
                          {20000, {10, 2}}, {1000000, {10, 0, 0, 1}}};
    for (const Case& c : cases) {
        int out[24];
        const int n = ck_PointsSprites(c.points, out);
        EXPECT_EQ(c.sprites, std::vector<int>(out, out + n)) << c.points;
    }
}

// The digit parts of the combo layout on show after a combo.
int DigitsShown(FloorstaffFixture& f) {
    int n = 0;
    // First part of the units, tens and hundreds columns; the part for a digit is base + digit.
    // The sum counts parts on show, so two digits lit in one column would also raise it.
    for (int base : {1519, 1457, 1404})
        for (int d = 0; d < 10; ++d) n += f.PartShown(CK_L_COMBO, base + d) ? 1 : 0;
    return n;
}

TEST(ComboCounter, ShowsAsManyDigitsAsTheCombo) {
    FloorstaffFixture f;
    // All cases run on one fixture, so digits left on from the case before would be counted too.
    // The closing 0 follows 999 and so proves that three shown digits and part 1264 are hidden
    // again.
    const int cases[][2] = {{1, 1}, {9, 1}, {10, 2}, {100, 3}, {999, 3}, {0, 0}};
    for (const auto& c : cases) {
        f.G()->combo = c[0];
        FloorstaffGame_ShowCombo(f.G());
        EXPECT_EQ(c[1], DigitsShown(f)) << c[0];
        EXPECT_EQ(c[0] != 0, f.PartShown(CK_L_COMBO, 1264)) << c[0];
    }
    f.G()->combo = 100;
    FloorstaffGame_ShowCombo(f.G());
    EXPECT_TRUE(f.PartShown(CK_L_COMBO, 1519));  // units 0
    EXPECT_TRUE(f.PartShown(CK_L_COMBO, 1457));  // tens 0
    EXPECT_TRUE(f.PartShown(CK_L_COMBO, 1405));  // hundreds 1
}

// Frames the presentation spends pausing (steps 16 and 17) on an order.
int PauseFrames(std::initializer_list<int> order) {
    FloorstaffFixture f;
    f.SetOrders({order});
    f.G()->firstRoundDone = 1;
    f.Enter(31, 13);
    int paused = 0;
    // The 400-frame limit keeps a presentation that never reaches step 21 from hanging the test;
    // the check after the loop then reports it.
    for (int i = 0; i < 400 && !(f.State() == 31 && f.Step() >= 21); ++i) {
        f.Frame();
        // The step is read after the frame has run, so the frame that enters step 16 already
        // counts as a paused one.
        if (f.Step() == 16 || f.Step() == 17) ++paused;
    }
    EXPECT_GE(f.Step(), 21);
    return paused;
}

// The steps the presentation passes from the second line on, up to the next order.
std::vector<int> SecondLineSteps(std::initializer_list<int> order) {
    FloorstaffFixture f;
    f.SetOrders({order});
    f.G()->firstRoundDone = 1;
    f.Enter(31, 13);
    std::vector<int> steps;
    for (int i = 0; i < 400 && f.State() == 31 && f.Step() < 27; ++i) {
        f.Frame();
        // A step that lasts several frames is noted once, when it differs from the last one noted.
        // Reading after the frame lets 27 into the list before the loop condition ends the run.
        if (f.State() == 31 && f.Step() >= 21 && (steps.empty() || steps.back() != f.Step())) steps.push_back(f.Step());
    }
    return steps;
}

// Orders of one and of two dishes must pass the same steps: the second line is typed even when it
// has no dish to name.
TEST(OrderLines, AOneDishOrderTypesItsEmptySecondLineBeforeTheWait) {
    EXPECT_EQ((std::vector<int>{21, 22, 25, 26, 27}), SecondLineSteps({1}));
    EXPECT_EQ((std::vector<int>{21, 22, 25, 26, 27}), SecondLineSteps({1, 2}));
}

TEST(OrderLines, ATwoDishOrderPausesTwentyFramesAtItsContinueMark) {
    EXPECT_EQ(0, PauseFrames({1}));
    const int paused = PauseFrames({1, 2});
    EXPECT_GE(paused, 20);
    EXPECT_LE(paused, 21);  // the frame that arms the wait, then 20
}

TEST(Texts, EveryLiteralTheGameDrawsRoundTripsThroughTheTables) {
    TablesFixture f;
    for (int i = 0; i < CK_T_COUNT; ++i) {
        const std::string text = ck_Text(i);
        // A Shift-JIS character takes at most two bytes, so 256 bytes hold whatever 128 units
        // convert back to. A text too long for the buffers would come back cut and fail the
        // comparison.
        uint16_t wide[128] = {};
        SjisToUtf16(wide, 128, text.c_str());
        char back[256] = {};
        Utf16ToSjis(back, sizeof back, wide);
        EXPECT_EQ(text, std::string(back)) << "text " << i;
        // A question mark counts as a failed conversion here, so no text in the table may contain
        // one of its own.
        EXPECT_EQ(std::string::npos, std::string(back).find('?')) << "text " << i;
    }
    for (int d = 1; d <= 6; ++d) EXPECT_NE(nullptr, ck_DishName(d));
}

// The literals are Shift-JIS bytes, and reach the renderer as they stand.
TEST(Texts, LiteralsReachTheRendererAsShiftJis) {
    TablesFixture f;
    uint16_t wide[32] = {};
    SjisToUtf16(wide, 32, ck_Text(CK_T_DIFFICULTY));
    // The expected text is spelled in UTF-16 escapes, which keeps the check independent of this
    // source file's encoding. The zeroed buffer ends the string for the cast.
    EXPECT_EQ(std::u16string(u"\u96e3\u6613\u5ea6"), std::u16string(reinterpret_cast<char16_t*>(wide)));
    SjisToUtf16(wide, 32, ck_DishName(2));
    EXPECT_EQ(std::u16string(u"\u30ef\u30a4\u30f3"), std::u16string(reinterpret_cast<char16_t*>(wide)));
    const size_t before = DrawnTexts().size();
    FloorstaffText_DrawTitle(0);
    FloorstaffText_DrawTitle(4);  // no such title
    const std::vector<DrawnText> all = DrawnTexts();
    ASSERT_EQ(before + 1, all.size());
    EXPECT_EQ(std::string(ck_Text(CK_T_TITLE0)), all.back().text);
}

// The rank page at the top rank keeps its headings "promotion conditions"
// and "achieved" but drops the highest-difficulty and either-condition
// labels with the condition lines; below it every label shows.
TEST(Texts, TheRankPageKeepsItsHeadingsAtTheTopRank) {
    TablesFixture f;
    const struct {
        int rank;
        bool conditions;
    } rows[] = {{4, true}, {5, false}};
    for (const auto& row : rows) {
        FloorstaffFixture::SetRecord(MiniGameRecords::kFloorstaffRank, row.rank);
        // Taken afresh for each rank, so the second row's search cannot find labels drawn by the
        // first.
        const size_t before = DrawnTexts().size();
        ck_RankInfo_Draw(f.G());
        const std::vector<DrawnText> all = DrawnTexts();
        auto drawn = [&](int id) {
            for (size_t i = before; i < all.size(); ++i)
                if (all[i].text == ck_Text(id)) return true;
            return false;
        };
        EXPECT_TRUE(drawn(CK_T_PROMOTION)) << row.rank;
        EXPECT_TRUE(drawn(CK_T_ACHIEVED)) << row.rank;
        EXPECT_EQ(row.conditions, drawn(CK_T_HIGHEST)) << row.rank;
        EXPECT_EQ(row.conditions, drawn(CK_T_EITHER)) << row.rank;
    }
}

// One size of the jis2ucs entry and whether the load should succeed; a jisBytes of 0 leaves the
// entry out of the pack.
struct LoadCase {
    const char* name;
    size_t jisBytes;
    bool installed;
};
class TableLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TableLoadTest, AnEntryMustFitItsBlock) {
    FloorstaffFixture f;
    const LoadCase& c = GetParam();
    std::vector<uint8_t> jis = Built().jis2ucs;
    // Cuts or zero-pads the built table to the case's size, so the one-byte-over case differs from
    // a fitting entry by its length rather than its leading data.
    jis.resize(c.jisBytes, 0);
    std::vector<PackWriter::Entry> entries = {{HashName("ucs2jis.bin"), Built().ucs2jis}};
    if (c.jisBytes) entries.push_back({HashName("jis2ucs.bin"), jis});
    const std::vector<uint8_t> pack = PackWriter::Build(entries);
    PackReader reader(pack.data(), uint32_t(pack.size()));
    Console::Clear();
    ck_Util_InitConvSjisUtf(&reader);
    // U+3042 is the bytes 82 A0 in Shift-JIS. The ucs2jis entry is whole in every case, yet the
    // conversion must give nothing when jis2ucs is refused or missing: a single bad entry leaves
    // the conversion without tables.
    const uint16_t a[2] = {0x3042, 0};
    char out[8] = {};
    Utf16ToSjis(out, sizeof out, a);
    EXPECT_EQ(c.installed ? std::string("\x82\xa0") : std::string(), std::string(out));
    const std::string log = Console::Text();
    EXPECT_EQ(c.installed, log.find("ck_Util_InitConvSjisUtf end") != std::string::npos) << log;
    // The plain fixture does not free the tables, so the test does it itself, while the local pack
    // is still alive.
    Util_FreeConvSjisUtf();
}
INSTANTIATE_TEST_SUITE_P(Entries, TableLoadTest,
                         ::testing::Values(LoadCase{"exact", kSjisUcsTableBytes, true},
                                           LoadCase{"one_byte_over", kSjisUcsTableBytes + 1, false},
                                           LoadCase{"missing", 0, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

namespace {
// The game's list guard names itself when its start guard is missing, and
// links a start and an end guard into an empty list.
TEST(GameList, TheGuardSaysWhichListLacksItsStart) {
    MhListNode end{};
    Console::Clear();
    // A missing start gives a nonzero result and a log line; the same end node must then still
    // link normally in the call below, which returns 0.
    EXPECT_NE(0, ck_MhList_InitGuard(nullptr, &end));
    EXPECT_NE(std::string::npos, Console::Text().find("ck_MhList : InitGuard pStart == 0\n")) << Console::Text();
    MhListNode start{};
    EXPECT_EQ(0, ck_MhList_InitGuard(&start, &end));
    EXPECT_EQ(&end, start.next);
    EXPECT_EQ(&start, end.prev);
}
}  // namespace

namespace {
// The sprite callback is a plain function and cannot capture, so it records into this shared
// vector. Clear it before each draw that is to be counted.
std::vector<int> g_sprites;
void RecordSprite(int sprite, int, int, int, int, int, int, int, float, float, int, int, int, int) {
    g_sprites.push_back(sprite);
}

// The presentation's last talk opens, types and closes on one picture: the
// blinds never switch to another character while they close.
TEST(Picture, TheLastTalkOfThePresentationClosesOnThePictureItShowed) {
    FloorstaffFixture f;
    gs_Util_SetSpriteCallback(RecordSprite);
    f.G()->blinds.height = 256;
    f.G()->blinds.band = 10;
    for (int step : {37, 40, 43, 44, 45}) {
        g_sprites.clear();
        // The draw follows Enter with no Frame between, so the step under test is drawn before an
        // update can move it on.
        f.Enter(31, step);
        FloorstaffGame_Draw(f.G());
        int pictures = 0;
        for (int s : g_sprites)
            if (s >= CK_PIC_TALK0 && s <= CK_PIC_END) {
                EXPECT_EQ(CK_PIC_TALK1, s) << "step " << step;
                ++pictures;
            }
        EXPECT_EQ(10, pictures) << "ten bands at step " << step;
    }
}

// Which character shows through open blinds, by state and step; outside
// its steps a talk shows none.
TEST(Picture, EachTalkShowsItsCharacterOnlyInItsSteps) {
    FloorstaffFixture f;
    gs_Util_SetSpriteCallback(RecordSprite);
    struct Case {
        int state, step, picture;  // -1: none
    };
    const Case cases[] = {{27, 0, -1},           {27, 1, CK_PIC_TALK0},  {27, 10, CK_PIC_TALK1},
                          {27, 19, CK_PIC_TALK2}, {29, 3, CK_PIC_TALK2},  {31, 33, CK_PIC_TALK2},
                          {31, 34, -1},           {31, 36, -1},           {31, 37, CK_PIC_TALK1},
                          {31, 46, -1},           {37, 0, -1},            {37, 13, CK_PIC_TALK1},
                          {37, 14, -1},           {40, 1, CK_PIC_END},    {40, 19, -1},
                          {55, 0, CK_PIC_TALK0},  {66, 4, CK_PIC_TALK0}};
    for (const Case& c : cases) {
        f.G()->blinds.height = 256;
        f.G()->blinds.band = 10;
        g_sprites.clear();
        f.Enter(c.state, c.step);
        FloorstaffGame_Draw(f.G());
        int pictures = 0, other = 0;
        // Sprites outside the talk pictures' range are ignored. A picture of -1 matches nothing in
        // the range, so a talk sprite drawn in such a case lands in other and fails the test.
        for (int s : g_sprites)
            if (s >= CK_PIC_TALK0 && s <= CK_PIC_END) (s == c.picture ? pictures : other)++;
        EXPECT_EQ(c.picture < 0 ? 0 : 10, pictures) << c.state << "/" << c.step;
        EXPECT_EQ(0, other) << c.state << "/" << c.step;
    }
}

// The rank-up line lies over the rank-up layout: only the window and the
// manual layouts are drawn after it.
TEST(Picture, TheRankUpLineIsDrawnOverTheRankUpLayout) {
    TablesFixture f;
    FloorstaffFixture::SetRecord(MiniGameRecords::kFloorstaffRank, 3);
    f.G()->promoted = 1;
    f.Enter(74, 7);
    HostTrace::Reset();
    FloorstaffGame_Draw(f.G());
    const std::vector<TraceRecord> calls = HostTrace::Calls();
    // The call count stands for "not found", which the ASSERT_LT catches. If the line is drawn
    // more than once, the last draw is kept.
    size_t line = calls.size();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == "TextRenderer::DrawTextPlain" &&
            std::string(calls[i].args[0].Text()).find(ck_Text(CK_T_PROMOTED)) != std::string::npos)
            line = i;
    ASSERT_LT(line, calls.size()) << "the rank-up line is drawn";
    size_t layoutsAfter = 0;
    // Adds one for each layout drawn after the line; a layout drawn earlier lies under the text
    // and is not counted.
    for (size_t i = line; i < calls.size(); ++i) layoutsAfter += calls[i].op == "CSE::Draw";
    EXPECT_EQ(2u, layoutsAfter) << "layouts 24 and 23 only";
}
}  // namespace
