// Bitmap number fonts, number displays, ratios and editable numbers.
#include <string>

#include "OsFixture.h"
#include "PictureWriter.h"
#include "common/bytes/Bytes.h"
#include "console/Control.h"
#include "zekos/src/os2d.h"
#include "zekos/src/osfile.h"
#include "zekutl/src/utlgfont.h"
#include "zekutl/src/utlvaluedraw.h"

namespace {

// Formats numbers into display cells and reads back the cell codes and vertex coordinates, then
// covers ratios, editable numbers and the loading of font pictures. The font supplies glyph
// rectangles, a number display turns a value into one sprite for each cell, and an editable number
// keeps a list of choices per cell and owns such a display. The 2D layer has to be running before
// the fonts and outlive them. Most results are compared as text through a helper that translates
// cell codes.
class NumberDisplayTest : public OsTest {
protected:
    void SetUp() override {
        OsTest::SetUp();
        ASSERT_EQ(os2dInit(0, nullptr), 1);
        utlGfontInit();
    }
    void TearDown() override {
        utlGfontTerm();
        os2dTerm();
        OsTest::TearDown();
    }
    // The visible cells as text: digits, '-', '+', '/', ','.
    static std::string Shown(const ValueDraw* d) {
        // Codes 0 to 9 are digits, then 10 is minus, 11 plus, 12 slash and 13 comma. A code
        // outside that range is shown as 0, which keeps the lookup inside the string.
        int8_t codes[kValueDrawCells];
        int n = utlValueDrawVisible(d, codes);
        std::string s;
        for (int i = 0; i < n; ++i) s += "0123456789-+/,"[codes[i] < 14 && codes[i] >= 0 ? codes[i] : 0];
        return s;
    }
    // The x of a sprite's first corner is a signed 16-bit value at byte 4 of its vertices.
    static int16_t X(const ValueDraw* d, int cell) { return ReadS16LE(d->vertices[cell] + 4); }
};

TEST_F(NumberDisplayTest, GlyphRectanglesComeFromTheFontTable) {
    EXPECT_EQ(utlGfontGetGlyphWidth(0, 13), 3);
    EXPECT_EQ(utlGfontGetGlyphWidth(11, 13), 16);
    EXPECT_EQ(utlGfontGetGlyphHeight(2, 14), 15);
    EXPECT_EQ(utlGfontGetGlyphWidth(5, 13), 0);  // past the font's own glyphs
    uint8_t sprite[20] = {};
    // The first corner is placed beforehand, because utlGfontSetGlyph derives the second from it:
    // 100 + 9 = 109 across and 50 + 12 = 62 down. Texture coordinates span the same size, 99 to
    // 108 and 42 to 54.
    WriteS16LE(sprite + 4, 100);
    WriteS16LE(sprite + 6, 50);
    utlGfontSetGlyph(5, 10, sprite);
    EXPECT_EQ(ReadU16LE(sprite), 99);
    EXPECT_EQ(ReadU16LE(sprite + 2), 42);
    EXPECT_EQ(ReadU16LE(sprite + 10), 108);
    EXPECT_EQ(ReadU16LE(sprite + 12), 54);
    EXPECT_EQ(ReadS16LE(sprite + 14), 109);
    EXPECT_EQ(ReadS16LE(sprite + 16), 62);
    // TearDown ends the fonts once more, so a second call has to do no harm.
    utlGfontTerm();
    EXPECT_EQ(utlGfontGetGlyphWidth(0, 13), 0);
    EXPECT_FALSE(utlGfontLoad(0, nullptr, 0));
}

TEST_F(NumberDisplayTest, ValuesFormatWithClampSignAndGrouping) {
    struct Row {
        int cells;
        int32_t flags, value;
        const char* shown;
    };
    // Too large a value becomes all nines for the digits that fit: a sign cell leaves three of
    // four, so -1000 shows -999. Without a sign cell the sign is dropped, as for -7. Separators
    // take cells of their own: 12,345 needs six.
    for (const Row& r : {Row{5, 0, 123456, "99999"}, Row{5, 0, -7, "7"}, Row{4, kVdSignCell | kVdMinus, -1000, "-999"},
                         Row{6, kVdGroup, 12345, "12,345"}, Row{7, kVdGroup, 1234, "1,234"},
                         Row{7, kVdSignCell | kVdMinus, -56, "-56"}, Row{3, kVdPlus, 0, "0"}, Row{7, 0, 0, "0"},
                         Row{4, kVdZeros, 42, "0042"}, Row{4, kVdSignCell | kVdPlus | kVdMinus, 5, "+5"}}) {
        ValueDraw d;
        utlValueDrawCreateDefault(&d, 13, r.cells, 0);
        utlValueDrawSetValue(&d, r.value, r.flags);
        EXPECT_EQ(Shown(&d), r.shown) << r.cells << " " << r.flags << " " << r.value;
    }
    int8_t codes[16];
    int first = -1;
    utlValueDrawFormat(codes, &first, 6, 0, 12345, kVdGroup);
    // All six cells are in use, so the first visible one is cell 0.
    EXPECT_EQ(first, 0);
}

TEST_F(NumberDisplayTest, RatiosShowOneOverNAndShiftUnusedSlots) {
    const int16_t offsets[6][2] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}};
    struct Row {
        int32_t value;
        const char* shown;
        int16_t firstX;
    };
    // The text is moved right by its unused slots: "1/7" fills 3 of 6, so it starts at 100 + 3 *
    // 10 = 130. Four digits follow the slash, so 123456 stops at 9999, and 0 shows dashes.
    for (const Row& r : {Row{0, "-/----", 100}, Row{7, "1/7", 130}, Row{123456, "1/9999", 100}, Row{42, "1/42", 120}}) {
        ValueDraw d;
        utlValueDrawCreateDefault(&d, 13, 6, 0);
        utlValueDrawSetRatio(&d, r.value, 100, 20, 0, offsets);
        EXPECT_EQ(Shown(&d), r.shown) << r.value;
        EXPECT_EQ(X(&d, 0), r.firstX) << r.value;
    }
}

TEST_F(NumberDisplayTest, AGroupedSignInASeparatorSlotMovesLeftOfItsDigit) {
    int16_t positions[16][2] = {};
    for (int i = 0; i < 16; ++i) positions[i][0] = int16_t(i * 8);
    ValueDraw d;
    utlValueDrawCreateDefault(&d, 13, 7, 0);
    utlValueDrawSetValueAt(&d, -123, 10, 0, 0, positions, false);
    EXPECT_EQ(Shown(&d), "-123");
    // Cells 3..6 show "-123": the sign stands one pitch left of the 1.
    EXPECT_EQ(X(&d, 3), 10 + 4 * 8 - 8);
    // The last argument asks for a plus sign. With it, 12,345 fills all seven cells.
    utlValueDrawSetValueAt(&d, 12345, 10, 0, 0, positions, true);
    EXPECT_EQ(Shown(&d), "+12,345");
}

TEST_F(NumberDisplayTest, EditableNumbersStepWrapAndSkipFixedCells) {
    static const int8_t kDigits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    static const int8_t kLow[3] = {0, 1, 2};
    static const int8_t kSlash[1] = {12};
    // A cell names its list of choices, the list's length and whether it can be edited. The slash
    // is fixed and has no place value, so four cells hold a three-digit number.
    ValueInputCell cells[4] = {
        {kDigits, 10, 1, 0, 0}, {kSlash, 1, 0, 0, 0}, {kLow, 3, 1, 0, 0}, {kDigits, 10, 1, 0, 0}};
    ValueInput in;
    utlValueInputCreate(&in, cells, 4, 13, 0, 0, 0, 8, 1);
    utlValueInputSetValue(&in, 975);
    // The middle list lacks 7: it takes its last entry.
    EXPECT_EQ(cells[2].current, 2);
    EXPECT_EQ(utlValueInputGetValue(&in), 925);

    static std::vector<int> keys;
    keys = {1, 1, 3, 3, 4, 2, 5};
    auto next = []() {
        int k = keys.front();
        keys.erase(keys.begin());
        return k;
    };
    // An inactive number returns 4 without asking for a key, so all seven keys are still waiting.
    EXPECT_EQ(utlValueInputUpdate(&in, next), 4);  // not active yet
    keys.insert(keys.begin(), 0);
    // A second argument of 0 puts the cursor on the last cell that can be edited, and the call
    // makes the number active.
    utlValueInputSetCursor(&in, 0, 0);
    std::vector<int> results;
    while (!keys.empty()) results.push_back(utlValueInputUpdate(&in, next));
    // Keys 1 and 2 move left and right and return 1, keys 3 and 4 step up and down and return 2,
    // and key 5 finishes with 3. No key gives 0.
    EXPECT_EQ(results, (std::vector<int>{0, 1, 1, 2, 2, 2, 1, 3}));
    // Left twice from the last cell skips the slash; 9 + 1 + 1 - 1 wraps to 0.
    EXPECT_EQ(utlValueInputGetValue(&in), 25);
    // Finishing also ends the active state, so further updates would return 4 again.
    EXPECT_EQ(in.active, 0);
}

// An editable number laid out at a list of positions: the cursor picture
// follows the cursor cell, leading zeros switch at the next redraw, and the
// number is entered, coloured and deleted as its display.
TEST_F(NumberDisplayTest, AnEditableNumberAtPositionsReportsItsCursorCell) {
    static const int8_t kDigits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ValueInputCell cells[3] = {{kDigits, 10, 1, 0, 0}, {kDigits, 10, 1, 0, 0}, {kDigits, 10, 1, 0, 0}};
    const int16_t at[kValueDrawCells][2] = {{100, 50}, {112, 50}, {130, 54}};
    ValueInput in;
    utlValueInputCreateAt(&in, cells, 3, 13, 20, 10, 7, at, 0);
    utlValueInputSetValue(&in, 5);
    EXPECT_EQ(Shown(&in.display), "5");
    utlValueInputSetCursor(&in, 1, 0);
    // The cursor is the origin plus the cell's listed position: 20 + 100 and 10 + 50 for the first
    // cell, 20 + 130 and 10 + 54 for the last.
    EXPECT_EQ(utlValueInputGetCursorX(&in), 120);
    EXPECT_EQ(utlValueInputGetCursorY(&in), 60);
    utlValueInputSetCursor(&in, 0, 0);
    EXPECT_EQ(utlValueInputGetCursorX(&in), 150);
    EXPECT_EQ(utlValueInputGetCursorY(&in), 64);
    // Cell 1 has its place, 20 + 112, although it is blank while the value is 5.
    EXPECT_EQ(X(&in.display, 1), 132);

    utlValueInputSetZeroFill(&in, 2);  // bit 0 clear: nothing changes
    EXPECT_EQ(in.zeros, 0);
    utlValueInputSetZeroFill(&in, 1);
    EXPECT_EQ(Shown(&in.display), "5") << "no redraw";
    // Changing the zero fill only stores the setting; the cells are formatted again by the redraw.
    utlValueInputRedraw(&in);
    EXPECT_EQ(Shown(&in.display), "005");
    utlValueInputClearZeroFill(&in, 1);
    utlValueInputRedraw(&in);
    EXPECT_EQ(Shown(&in.display), "5");

    utlValueInputSetColor(&in, 1, 2, 3, 4);
    EXPECT_EQ(in.display.prim.colour.rgba[0], 1);
    EXPECT_EQ(in.display.prim.colour.rgba[3], 4);
    Os2dGroup* group = os2dCreateGroup(1, 0);
    os2dAddGroup(group);
    utlValueInputEntry(&in, group);
    EXPECT_EQ(in.display.prim.flags & 1u, 0u) << "entered";
    // Drawing takes the number out of the group's list, so it is deleted before the group without
    // leaving an entry behind.
    os2dDraw();
    utlValueInputDelete(&in);
    os2dRemoveGroup(group);
    os2dDeleteGroup(group);
}

TEST_F(NumberDisplayTest, FontPicturesLoadOnceAndAFailedLoadIsTriedAgain) {
    // The fixture starts no file layer, and the font loads below need one.
    osFsInit(1);
    ASSERT_NE(osFileInit(nullptr), nullptr);
    // Font 11's digits as the picture tool draws them.
    std::vector<reeltools::GlyphBox> boxes;
    // Each box comes from the font's own table, so the picture has its glyphs where the display
    // will look for them.
    for (int code = 0; code < 14; ++code) {
        GfontRect r{};
        ASSERT_TRUE(utlGfontGlyphRect(11, code, &r));
        boxes.push_back({code, r.u, r.v, r.width, r.height, false});
    }
    WriteFile(Slot() / utlGfontGetFileName(1), reeltools::WriteGim({reeltools::NumberFontPicture(256, 128, boxes)}));
    EXPECT_FALSE(utlGfontLoad(2, nullptr, 0));  // not on the disc
    EXPECT_EQ(utlGfontGetPicture(1), nullptr);
    ASSERT_TRUE(utlGfontLoad(1, nullptr, 0));
    const int opens = console::control::OpenCount("gfonthd");
    EXPECT_TRUE(utlGfontLoad(1, nullptr, 0));
    // An unchanged open count shows that the second load did not touch the file.
    EXPECT_EQ(console::control::OpenCount("gfonthd"), opens);
    ValueDraw d;
    utlValueDrawCreateNumber(&d, 11, 3, 10, 10, 0, 16, 42, 0);
    // Picture file 1 serves font 11, and the display takes its texture from there when it is
    // created.
    EXPECT_EQ(d.prim.texture, utlGfontGetPicture(11));
    EXPECT_NE(d.prim.texture, nullptr);
    EXPECT_EQ(utlGfontGetPicture(2), nullptr);

    WriteFile(Slot() / utlGfontGetFileName(2), reeltools::WriteGim({reeltools::NumberFontPicture(256, 128, {})}));
    // The earlier failure for file 2 is not remembered: once the file exists, the same call
    // succeeds.
    EXPECT_TRUE(utlGfontLoad(2, nullptr, 0));
    EXPECT_FALSE(utlGfontLoad(3, nullptr, 0));
}

}  // namespace
