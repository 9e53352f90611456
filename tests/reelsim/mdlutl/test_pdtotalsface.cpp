// The month and year totals face: what it draws from the records, and its colours.
#include <map>

#include "DiaryFixture.h"
#include "SswWriter.h"
#include "mdlutl/src/mdlutlpdtotalsface.h"

namespace {

class TotalsFaceTest : public DiaryTest {
protected:
    void TearDown() override {
        pdTotalsFree(&face);
        DiaryTest::TearDown();
    }
    std::string Month(int y, int m) {
        pdTotalsCreate(&face, kPdTotalsFont);
        Select(y, m, 1);
        pdMonthBuild(&store, &month, &view);
        pdTotalsSet(&face, &month);
        return pdTotalsText(&face);
    }
    std::string Year(int y) {
        pdTotalsCreate(&face, kPdTotalsYearFont);
        Select(y, 1, 1);
        pdYearBuild(&store, &year, &view);
        pdYearTotalsSet(&face, &year);
        return pdTotalsText(&face);
    }
    bool Red(int n) const { return face.displays[n].prim.colour.rgba[0] == 232; }
    PdTotalsFace face{};
    PdMonth month{};
    PdYear year{};
};

TEST_F(TotalsFaceTest, MonthAndYearDrawTheirSumsBesideAllRecords) {
    Add(2007, 12, 31, 1000, 0);
    Add(2008, 1, 5, 5000, 7000);
    Add(2008, 1, 9, 3000, 0);
    // label, balance, in, out, yen, first date (two-digit year), last date, balance of all records, yen
    EXPECT_EQ(Month(2008, 1), "1 -1,000 8,000 7,000 Y 07 12 31 08 1 9 -2,000 Y");
    for (int n : {1, 4, 11, 12}) EXPECT_TRUE(Red(n)) << "display " << n;
    EXPECT_FALSE(Red(2));
    pdTotalsFree(&face);
    EXPECT_EQ(Year(2008), "2008 -1,000 8,000 7,000 Y 07 12 31 08 1 9 -2,000 Y");
    EXPECT_EQ(face.displays[0].font, kPdTotalsYearFont);
    pdTotalsFree(&face);
    // A month without entries of its own: zero sums in ink, all records still red.
    EXPECT_EQ(Month(2008, 2), "2 0 0 0 Y 07 12 31 08 1 9 -2,000 Y");
    EXPECT_FALSE(Red(1));
    EXPECT_TRUE(Red(11));
}

TEST_F(TotalsFaceTest, NoRecordsDashTheDates) {
    EXPECT_EQ(Month(2008, 2), "2 0 0 0 Y -- -- -- -- -- -- 0 Y");
    Add(2008, 2, 3, 0, 4000);  // one day: the first and the last date coincide
    pdMonthBuild(&store, &month, &view);
    pdTotalsSet(&face, &month);
    EXPECT_EQ(pdTotalsText(&face), "2 +4,000 0 4,000 Y 08 2 3 08 2 3 +4,000 Y");
    EXPECT_FALSE(Red(11));
}

std::vector<uint8_t> TotalsMovie(const std::map<std::string, std::pair<int, int>>& points) {
    std::string text = "movie version 6 width 480 height 272 rate 60\nsprite 1\nframe\nend\n";
    int depth = 1;
    for (const auto& p : points)
        text += "place " + std::to_string(depth++) + " 1 name " + p.first + " at " + std::to_string(p.second.first) + " " +
                std::to_string(p.second.second) + "\n";
    text += "frame\n";
    std::vector<uint8_t> movie;
    std::string error;
    EXPECT_TRUE(reeltools::SswCompile(text, ".", &movie, &error)) << error;
    return movie;
}

// Display k's first cell stands at the movie's "s<k+1>_01", its cells at the
// font's pitch after it; a point moved moves its display alone. A movie
// lacking a point leaves the rows and names the point.
TEST_F(TotalsFaceTest, TheDisplaysStandAtTheMoviesPoints) {
    std::map<std::string, std::pair<int, int>> base;
    for (int k = 1; k <= 13; ++k) base["s" + std::to_string(k) + "_01"] = {100 + 3 * k, 30 + 15 * k};
    struct Case {
        const char* point;  // moved to `to`, or erased when `gone`
        std::pair<int, int> to;
        bool gone;
        int display, x, y;  // where that display's first cell stands
    } const cases[] = {
        {"s1_01", {40, 20}, false, 0, 40, 20},   {"s12_01", {300, 200}, false, 11, 300, 200},
        {"s6_01", {150, 90}, false, 5, 150, 90}, {"s5_01", {}, true, 4, 0, 64},
        {"s13_01", {}, true, 12, 0, 192},
    };
    for (const Case& c : cases) {
        auto points = base;
        if (c.gone)
            points.erase(c.point);
        else
            points[c.point] = c.to;
        const std::vector<uint8_t> movie = TotalsMovie(points);
        pdTotalsCreate(&face, kPdTotalsFont, movie.data(), uint32_t(movie.size()));
        EXPECT_EQ(face.fromMovie, !c.gone) << c.point;
        EXPECT_STREQ(face.missing, c.gone ? c.point : "") << c.point;
        EXPECT_EQ(face.displays[c.display].x, c.x) << c.point;
        EXPECT_EQ(face.displays[c.display].y, c.y) << c.point;
        EXPECT_EQ(face.displays[1].offsets[1][0], 10) << c.point;  // cells at the pitch
        if (!c.gone) {
            EXPECT_EQ(face.displays[2].x, 100 + 3 * 3) << c.point;  // the others as given
        }
        pdTotalsFree(&face);
    }
}

}  // namespace
