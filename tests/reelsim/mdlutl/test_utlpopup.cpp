// Pop-ups, sound cues, the text cache and system-font texts.
#include <cstring>

#include "RecordFixture.h"
#include "console/Control.h"
#include "console/Font.h"
#include "console/Io.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osfont.h"

namespace {

std::vector<std::string> g_popupLog;
int g_popupFramesLeft = 0;

int PopupCounting(uint32_t a, uint32_t b) {
    g_popupLog.push_back("run " + std::to_string(a) + "," + std::to_string(b));
    return --g_popupFramesLeft > 0;
}
int PopupQueueingNext(uint32_t a, uint32_t) {
    g_popupLog.push_back("queue " + std::to_string(a));
    utlPopupQueue(0, 7, 7);
    return 0;
}
const PopupRow kPopupRows[] = {{0, PopupCounting}, {1, PopupQueueingNext}};

using PopupServiceTest = RecordTest;

TEST_F(PopupServiceTest, AThirdPopupIsDroppedAndEachRunsUntilItEnds) {
    g_popupLog.clear();
    ASSERT_EQ(utlPopupInit(kPopupRows, 2), 1);
    EXPECT_EQ(utlPopupUpdate(), 0);
    g_popupFramesLeft = 2;
    utlPopupQueue(0, 1, 2);
    utlPopupQueue(1, 3, 0);
    utlPopupQueue(0, 9, 9);  // dropped: two are held
    std::vector<int> results;
    for (int i = 0; i < 6; ++i) results.push_back(utlPopupUpdate());
    // Frames: run, run (ends), queue (ends; queues 7), then the queued one from the next frame.
    EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(g_popupLog, (std::vector<std::string>{"run 1,2", "run 1,2", "queue 3", "run 7,7"}));
    utlPopupTerm();
}

class SystemTextTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        StartSystemFont();
    }
    void TearDown() override {
        StopSystemFont();
        RecordTest::TearDown();
    }
    // Lit pixel rows of a text texture, as line numbers of 10-pixel glyphs.
    static int LitRows(const FontText* t) {
        int rows = 0;
        for (uint32_t y = 0; y < t->height; ++y) {
            bool lit = false;
            for (uint32_t x = 0; x < t->width / 2; ++x) lit |= t->pixels[y * (t->width / 2) + x] != 0;
            rows += lit;
        }
        return rows;
    }
};

TEST_F(SystemTextTest, LinesEndAtLineFeedsAndTheAreaWidth) {
    std::u16string two = W("ab\ncd");
    FontText* t = osFontCreateText(P(two), int(two.size()), 64, 64, 64, 64, -1, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->glyphs, 2u);
    EXPECT_EQ(LitRows(t), 10);
    // Six characters in a 40-pixel area: four fit, the fifth and sixth start a second line.
    std::u16string wide = W("abcdef");
    FontText* w = osFontCreateText(P(wide), 6, 64, 64, 40, 64, -1, -1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->glyphs, 6u);
    EXPECT_EQ(LitRows(w), 20);
    EXPECT_EQ(osFontTextCount(), 2);
    console::control::FontMissingChar('z');
    std::u16string bad = W("az");
    EXPECT_EQ(osFontCreateText(P(bad), 2, 64, 64, 64, 64, -1, -1), nullptr);
    EXPECT_EQ(osFontTextCount(), 2);
    osFontClose();
    EXPECT_EQ(osFontTextCount(), 0);
    EXPECT_EQ(console::control::FontOpenCount(), 0);
}

// The font library reads its font through the console's file calls the
// system gives it; each call that fails answers its own error, and a font
// that could not be read leaves its file closed.
TEST_F(SystemTextTest, TheFontIsReadThroughTheSystemsFileCalls) {
    using Call = console::control::FontFileCall;
    const std::string open = std::string("open ") + console::kSystemFontPath;
    auto same = [](const std::vector<Call>& a, const std::vector<Call>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].call != b[i].call || a[i].error != b[i].error) return false;
        return true;
    };
    // The fixture's open.
    EXPECT_TRUE(same(console::control::FontFileCalls(), {{open, 0}, {"seek 0", 0}, {"read 16x1", 0}}));
    osFontClose();
    const struct {
        const char* what;
        void (*arrange)();
        int opened;
        std::vector<Call> calls;
    } cases[] = {
        {"the file does not open", [] { console::control::FailOpens("sysfont0", 1, console::kIoErrorNotFound); }, 0,
         {{open, 0x80460005}}},
        {"the header reads short", [] { console::control::ShortReads(1, 4); }, 0,
         {{open, 0}, {"seek 0", 0}, {"read 16x1", 0x80460007}, {"close", 0}}},
        {"the file reads", [] {}, 1, {{open, 0}, {"seek 0", 0}, {"read 16x1", 0}}},
    };
    for (const auto& c : cases) {
        const size_t before = console::control::FontFileCalls().size();
        c.arrange();
        EXPECT_EQ(osFontOpen(), c.opened) << c.what;
        const auto all = console::control::FontFileCalls();
        EXPECT_TRUE(same(std::vector<Call>(all.begin() + long(before), all.end()), c.calls)) << c.what;
        EXPECT_EQ(console::control::OpenFileCount(), c.opened) << c.what;
    }
    // The glyphs are the font file's: 8 x 10 boxes on a 10-pixel advance.
    std::u16string two = W("ab");
    FontText* t = osFontCreateText(P(two), 2, 64, 16, 64, 16, -1, -1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LitRows(t), 10);
    osFontClose();
    EXPECT_EQ(console::control::FontFileCalls().back().call, "close");
    EXPECT_EQ(console::control::OpenFileCount(), 0);
}

TEST_F(SystemTextTest, TheCacheKeepsReleasedTexturesAndReusesTheOldestIdle) {
    ASSERT_EQ(utlStrInit(2, 12, 256, 32), 1);
    Os2dSprite sprite{};
    os2dInitPrim(&sprite, 2);
    std::u16string a = W("Alpha"), b = W("Beta"), c = W("Gamma");
    EXPECT_EQ(utlStrFind(&sprite, P(a), 0, 0), nullptr);
    TextCacheNode* na = utlStrCreate(&sprite, P(a), 0, 0);
    ASSERT_NE(na, nullptr);
    EXPECT_EQ(sprite.width, 256 * 12 / 18);
    EXPECT_EQ(osFontTextCount(), 1);
    EXPECT_EQ(utlStrRelease(na), 1);
    // Found again from idle: no second rendering.
    EXPECT_EQ(utlStrFind(&sprite, P(a), 18, 18), na);
    EXPECT_EQ(sprite.width, 256);
    EXPECT_EQ(osFontTextCount(), 1);
    TextCacheNode* nb = utlStrCreate(&sprite, P(b), 0, 0);
    EXPECT_EQ(utlStrCreate(&sprite, P(c), 0, 0), nullptr);  // both active
    utlStrRelease(na);
    utlStrRelease(nb);
    EXPECT_EQ(utlStrCreate(&sprite, P(c), 0, 0), na);  // the oldest idle
    EXPECT_EQ(osFontTextCount(), 2);
    utlStrTerm();
    EXPECT_EQ(osFontTextCount(), 0);
}

TEST_F(PopupServiceTest, LayoutHelpersFollowTheirTables) {
    uint32_t row[6];
    utlHallScaleRow(1, row);
    EXPECT_EQ(row[0], 360u);
    EXPECT_EQ(row[4], 200u);
    EXPECT_EQ(row[5], 201u);
    EXPECT_EQ(utlSoundCue(9), -1);
}

// A layout may give up to 20 points while a number display holds 16 cells:
// one cell a point, the points past the sixteenth unused, a longer layout
// read as 20 points.
TEST_F(PopupServiceTest, NumbersAlongALayoutTakeOneCellAPointUpToSixteen) {
    int16_t points[25][2];
    for (int i = 0; i < 25; ++i) points[i][0] = int16_t(40 + 12 * i), points[i][1] = int16_t(30 - i);
    const struct { int points, cells; } cases[] = {{0, 1}, {1, 1}, {5, 5}, {16, 16}, {17, 16}, {20, 16}, {25, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        ValueLayout layout{points, c.points};
        ValueDrawAlong along{};
        ValueDraw* d = utlValueDrawAlong(&along, &layout, 0x12000, 0, 0);
        ASSERT_EQ(d, &along.display);
        EXPECT_EQ(along.layout, &layout);
        EXPECT_EQ(d->cells, c.cells);
        EXPECT_EQ(d->x, 40);
        EXPECT_EQ(d->y, 30);
        EXPECT_EQ(d->z, 0x2000);
        EXPECT_EQ(d->allocated, 0);
        for (int i = 0; i < d->cells; ++i) {
            EXPECT_EQ(d->offsets[i][0], 12 * i);
            EXPECT_EQ(d->offsets[i][1], -i);
        }
    }
}

}  // namespace
