// The monthly calendar's cells: day numbers by mark class, balances on days
// with entries, tiles from the frame picture, anchors from the face movie.
#include "DiaryFixture.h"
#include "PictureWriter.h"
#include "SswWriter.h"
#include "mdlutl/src/mdlutlpdcal.h"

namespace {

class CalTest : public DiaryTest {
protected:
    void TearDown() override {
        pdCalFree(&cal);
        DiaryTest::TearDown();
    }
    std::string Text(int y, int m, int d) {
        Select(y, m, d);
        pdMonthBuild(&store, &month, &view);
        pdCalSet(&cal, &month);
        return pdCalText(&cal);
    }
    void Frame(int w, int h) {
        reeltools::Picture p;
        p.width = w, p.height = h;
        p.palette = {{255, 255, 255, 255}};
        p.indices.assign(size_t(w * h), 0);
        gim = reeltools::WriteGim({p});
        ASSERT_TRUE(pdCalSetFrame(&cal, gim.data(), uint32_t(gim.size()), 0, 0, w, h));
    }
    static const uint8_t* Rgb(const ValueDraw& d) { return d.prim.colour.rgba; }
    std::vector<uint8_t> gim;
    PdCal cal{};
    PdMonth month{};
};

TEST_F(CalTest, DaysSitOnTheirWeekdayAndWeekWithATileEach) {
    pdCalCreate(&cal, nullptr, 0, kPdCalFontFull);
    Frame(19, 12);
    EXPECT_EQ(Text(2008, 2, 10), "29 tiles");
    EXPECT_FALSE(cal.shown[30]);
    // 2008-02-01 is a Friday in the first row; the 29th a Friday in the fifth.
    const int stepX = cal.x1 - cal.x0, stepY = cal.y1 - cal.y0;
    EXPECT_EQ(cal.tiles[0].x, cal.x0 + 5 * stepX);
    EXPECT_EQ(cal.tiles[0].y, cal.y0);
    EXPECT_EQ(cal.tiles[28].x, cal.x0 + 5 * stepX);
    EXPECT_EQ(cal.tiles[28].y, cal.y0 + 4 * stepY);
    EXPECT_EQ(cal.tiles[28].width, 19);
    EXPECT_EQ(cal.tiles[28].texHeight, 12);
    // A 31-day month starting on a Saturday reaches the sixth row.
    Text(2008, 3, 1);
    EXPECT_EQ(cal.tiles[30].y, cal.y0 + 5 * stepY);
    // Moving shifts every tile and number; building again keeps the offset.
    pdCalMove(&cal, 4, -2);
    EXPECT_EQ(cal.tiles[0].x, cal.x0 + 6 * stepX + 4);
    const int16_t dayX = cal.days[1].x;
    Text(2008, 3, 1);
    EXPECT_EQ(cal.tiles[0].x, cal.x0 + 6 * stepX + 4);
    EXPECT_EQ(cal.days[1].x, dayX);
}

TEST_F(CalTest, BalancesShowOnlyOnDaysWithEntriesColouredBySign) {
    pdCalCreate(&cal, nullptr, 0, kPdCalFontSimple);
    Add(2008, 2, 4, 5000, 7000);
    Add(2008, 2, 5, 3000, 0);
    Add(2008, 2, 6, 1000, 1500);
    Add(2008, 2, 6, 500, 0);                                             // balances to 0
    EXPECT_EQ(Text(2008, 2, 4), "0 tiles / 4 +2,000 / 5 -3,000 / 6 0");  // no frame: no tiles
    EXPECT_EQ(Rgb(cal.balances[4])[2], 149);
    EXPECT_EQ(Rgb(cal.balances[5])[0], 232);
    EXPECT_EQ(Rgb(cal.balances[6])[0], 128);
    // Day numbers by mark class: an unmarked Saturday blue, Sunday red, Monday grey.
    EXPECT_EQ(Rgb(cal.days[2])[2], 149);
    EXPECT_EQ(Rgb(cal.days[3])[0], 232);
    EXPECT_EQ(Rgb(cal.days[4])[0], 128);
    // The next month: no balances left from the last.
    EXPECT_EQ(Text(2008, 3, 1), "0 tiles");
}

TEST_F(CalTest, AFramePictureThatCannotBeReadDrawsNoTiles) {
    pdCalCreate(&cal, nullptr, 0, kPdCalFontFull);
    Frame(19, 12);
    const std::vector<uint8_t> cut(gim.begin(), gim.begin() + 20);
    EXPECT_FALSE(pdCalSetFrame(&cal, cut.data(), uint32_t(cut.size()), 0, 0, 19, 12));
    EXPECT_FALSE(pdCalSetFrame(&cal, nullptr, 0, 0, 0, 19, 12));
    EXPECT_EQ(Text(2008, 2, 10), "0 tiles");
}

TEST_F(CalTest, TheFaceMovieGivesTheAnchors) {
    std::vector<uint8_t> movie;
    std::string error;
    ASSERT_TRUE(
        reeltools::SswCompile("movie version 6 width 480 height 272 rate 60\nsprite 1\nframe\nend\n"
                              "place 1 1 name wa_01 at 30 60\nplace 2 1 name wa_02 at 90 85\nframe\n",
                              ".", &movie, &error))
        << error;
    pdCalCreate(&cal, movie.data(), uint32_t(movie.size()), kPdCalFontFull);
    Frame(19, 12);
    Text(2008, 2, 10);
    EXPECT_EQ(cal.tiles[0].x, 30 + 60 * 5);  // Friday
    EXPECT_EQ(cal.tiles[1].y, 60);
    EXPECT_EQ(cal.tiles[2].y, 85);  // Sunday the 3rd opens the second row
}

// The movie's "d1_01", "d2_01" and "d2_02", taken from "wa_01", place the
// day numbers in every cell: a one-digit day shows its digit at "d1_01", a
// two-digit day its cells at "d2_01" and "d2_02". Without them one digit is
// centred in the two cells.
TEST_F(CalTest, DayNumbersStandAtTheMoviesDigitPlaces) {
    const char* const kDigits = "place 3 1 name d1_01 at 36 63\nplace 4 1 name d2_01 at 31 64\nplace 5 1 name d2_02 at 41 64\n";
    struct Case {
        const char* digits;  // the points' lines
        int day;
        int firstX;  // -1: a pitch before the second (one digit), -2: centred
        int secondX, y;
    } const cases[] = {
        // Friday the 1st in column 5 (x 30 + 60 x 5), row 0; the 12th a Tuesday in row 2 (y 60 + 25 x 2).
        {kDigits, 1, -1, 330 + 6, 63},
        {kDigits, 12, 150 + 1, 150 + 11, 114},
        {"place 3 1 name d1_01 at 40 60\nplace 4 1 name d2_01 at 28 58\nplace 5 1 name d2_02 at 42 58\n", 12, 150 - 2,
         150 + 12, 108},
        {"place 3 1 name d1_01 at 36 63\n", 1, -2, 0, 60},  // no two-digit places: centred
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> movie;
        std::string error;
        ASSERT_TRUE(reeltools::SswCompile(std::string("movie version 6 width 480 height 272 rate 60\nsprite 1\nframe\nend\n"
                                                      "place 1 1 name wa_01 at 30 60\nplace 2 1 name wa_02 at 90 85\n") +
                                              c.digits + "frame\n",
                                          ".", &movie, &error))
            << error;
        pdCalCreate(&cal, movie.data(), uint32_t(movie.size()), kPdCalFontFull);
        Text(2008, 2, 10);
        const int p = cal.pitch;
        const int first = c.firstX == -1 ? c.secondX - p : c.firstX == -2 ? 330 - p / 2 : c.firstX;
        const int second = c.firstX == -2 ? first + p : c.secondX;
        const ValueDraw& d = cal.days[c.day];
        EXPECT_EQ(cal.digitsFromMovie, c.firstX != -2) << c.day << " " << c.digits;
        EXPECT_EQ(d.x, first) << c.day << " " << c.digits;
        EXPECT_EQ(d.x + d.offsets[1][0], second) << c.day << " " << c.digits;
        EXPECT_EQ(d.y + d.offsets[1][1], c.y) << c.day << " " << c.digits;
        pdCalFree(&cal);
    }
}

}  // namespace
