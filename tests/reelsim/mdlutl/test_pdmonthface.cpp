// The monthly summary face: the month's balance and the selected day's values.
#include <cstdio>

#include "DiaryFixture.h"
#include "SswWriter.h"
#include "mdlutl/src/mdlutlpdmonthface.h"

namespace {

class MonthFaceTest : public DiaryTest {
protected:
    void TearDown() override {
        pdMonthFaceFree(&face);
        DiaryTest::TearDown();
    }
    std::string Text(int y, int m, int d) {
        Select(y, m, d);
        pdMonthBuild(&store, &month, &view);
        pdMonthFaceSet(&face, &month);
        return pdMonthFaceText(&face);
    }
    PdMonthFace face{};
    PdMonth month{};
};

TEST_F(MonthFaceTest, FullFaceShowsTheMonthAndTheSelectedDay) {
    pdMonthFaceCreate(&face, false);
    PdataEntry* e = Add(2008, 2, 29, 10000, 4000);
    e->record.gameEnd = 1200, e->record.bonus1End = 4, e->record.medals = 1500;
    Add(2008, 2, 29, 0, 1000);
    Add(2008, 2, 3, 0, 2000);
    // balance, yen; month, day, entries, games, bonus 1 and 1/N, bonus 2 and 1/N, medals, in, out
    EXPECT_EQ(Text(2008, 2, 29), "-3,000 Y 2 29 2 1,200 4 1/3000 0 -/---- 1,500 10,000 5,000");
    EXPECT_EQ(face.displays[1].prim.colour.rgba[0], 232);
    EXPECT_EQ(Text(2008, 2, 5), "-3,000 Y 2 5 0 0 0 -/---- 0 -/---- 0 0 0");  // a day without entries
    EXPECT_EQ(Text(2008, 3, 1), "0 Y 3 1 0 0 0 -/---- 0 -/---- 0 0 0");
    EXPECT_EQ(face.displays[0].prim.colour.rgba[2], 253);  // 0 is blue, not red
}

TEST_F(MonthFaceTest, SimpleFaceHasTheBalanceAlone) {
    pdMonthFaceCreate(&face, true);
    Add(2008, 2, 3, 1000, 3500);
    EXPECT_EQ(Text(2008, 2, 3), "+2,500 Y");
}

// A movie of empty clips at named points.
std::vector<uint8_t> PointsMovie(const std::vector<std::pair<std::string, std::pair<int, int>>>& points) {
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

TEST_F(MonthFaceTest, TheFullFaceStandsAtItsMoviesGroups) {
    std::vector<std::pair<std::string, std::pair<int, int>>> a, b;
    char name[16];
    for (int c = 0; c < 12; ++c) {
        if (c < 10) std::snprintf(name, sizeof name, "s1_%02d", c + 1);
        else std::snprintf(name, sizeof name, "s1_t%d", c - 9);
        a.push_back({name, {200 + c * 9, 20}});
    }
    a.push_back({"en_01", {320, 22}});
    a.push_back({"s13_01", {205, 50}});  // the month with one digit
    a.push_back({"s14_01", {245, 50}});  // the day with one digit
    const int cells[11] = {2, 2, 2, 5, 3, 6, 3, 6, 6, 6, 6};
    for (int k = 1; k <= 11; ++k)
        for (int c = 0; c < cells[k - 1]; ++c) {
            std::snprintf(name, sizeof name, "s%d_%02d", k, c + 1);
            b.push_back({name, {200 + c * 8, 40 + k * 12}});
        }
    const std::vector<uint8_t> movieA = PointsMovie(a), movieB = PointsMovie(b);
    pdMonthFaceCreate(&face, false, movieA.data(), uint32_t(movieA.size()), movieB.data(), uint32_t(movieB.size()));
    ASSERT_TRUE(face.fromMovies);
    PdataEntry* e = Add(2008, 2, 29, 10000, 4000);
    e->record.gameEnd = 1200, e->record.bonus1End = 4;
    Text(2008, 2, 29);
    const ValueDraw* d = face.displays;
    struct Cell {
        int display, cell, x, y;
    };
    // The month (one digit) stands at "s13_01", day 29 at "s2_01"/"s2_02".
    EXPECT_EQ(d[2].cells, 1);
    EXPECT_EQ(utlValueDrawGetCellX(&d[2], 0), 205);
    EXPECT_EQ(utlValueDrawGetCellY(&d[2], 0), 50);
    // The balance's last cell at "s1_t2", the yen mark, day 29 at "s2_01"/"s2_02",
    // and the seventh cell of money out one step past "s11_06".
    for (const Cell& c : {Cell{0, 11, 200 + 11 * 9, 20}, Cell{1, 0, 320, 22}, Cell{3, 0, 200, 64}, Cell{3, 1, 208, 64},
                          Cell{4, 1, 208, 76}, Cell{12, 5, 240, 172}, Cell{12, 6, 248, 172}}) {
        EXPECT_EQ(utlValueDrawGetCellX(&d[c.display], c.cell), c.x) << c.display << "/" << c.cell;
        EXPECT_EQ(utlValueDrawGetCellY(&d[c.display], c.cell), c.y) << c.display << "/" << c.cell;
    }
    // 1/3000 fills the ratio's six cells from "s6_01".
    EXPECT_EQ(d[7].x, 200);
    EXPECT_EQ(d[7].y, 112);
    // A one-digit day goes to "s14_01"; the movie's offset moves every display.
    Text(2008, 2, 5);
    pdMonthFaceMove(&face, 3, -4);
    EXPECT_EQ(utlValueDrawGetCellX(&d[3], 0), 248);
    EXPECT_EQ(utlValueDrawGetCellY(&d[3], 0), 46);
    EXPECT_EQ(utlValueDrawGetCellX(&d[0], 0), 203);
    EXPECT_EQ(utlValueDrawGetCellY(&d[0], 0), 16);
}

TEST_F(MonthFaceTest, AMovieWithoutEveryGroupLeavesTheFaceInRows) {
    const std::vector<uint8_t> movieA = PointsMovie({{"en_01", {320, 22}}});
    pdMonthFaceCreate(&face, false, movieA.data(), uint32_t(movieA.size()), movieA.data(), uint32_t(movieA.size()));
    EXPECT_FALSE(face.fromMovies);
    Add(2008, 2, 3, 1000, 3500);
    EXPECT_EQ(Text(2008, 2, 3), "+2,500 Y 2 3 1 0 0 -/---- 0 -/---- 0 1,000 3,500");
    EXPECT_EQ(face.displays[1].x, 0);
    EXPECT_EQ(face.displays[1].y, 16);
}

}  // namespace
