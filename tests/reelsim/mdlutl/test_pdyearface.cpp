// The full year's month table and detail: rows in the sort's order, the year
// or one month detailed, one in N and the balance colours.
#include <vector>

#include "DiaryFixture.h"
#include "SswWriter.h"
#include "mdlutl/src/mdlutlpdyearface.h"

namespace {

class YearFaceTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        pdYearTableCreate(&table, nullptr, 0);
        pdYearDetailCreate(&detail);
    }
    void TearDown() override {
        pdYearTableFree(&table);
        pdYearDetailFree(&detail);
        pdYearSortDelete();
        DiaryTest::TearDown();
    }
    void Build(int y) {
        Select(y, 1, 1);
        pdYearBuild(&store, &year, &view);
        pdYearSortCreate();
        pdMonthOrderInit(&year, &order);
        pdYearSortApply(&order);
    }
    PdYearTable table{};
    PdYearDetail detail{};
    PdYear year{};
    PdMonthOrder order{};
};

TEST_F(YearFaceTest, TableRowsFollowTheOrderFromTheFirstShown) {
    Add(2008, 1, 5, 5000, 7000);
    Add(2008, 3, 9, 12000, 2000);
    Build(2008);
    pdYearTableSet(&table, &order, 0);
    // month, play days, in, out, balance, yen
    EXPECT_EQ(pdYearTableText(&table),
              "1 1 5,000 7,000 +2,000 Y / 2 0 0 0 0 Y / 3 1 12,000 2,000 -10,000 Y / "
              "4 0 0 0 0 Y / 5 0 0 0 0 Y");
    EXPECT_EQ(table.cells[2][4].prim.colour.rgba[0], 232);
    EXPECT_EQ(table.cells[0][4].prim.colour.rgba[2], 253);
    pdYearSortSelect(kPdKeyMonth);  // December first
    pdYearSortApply(&order);
    pdYearTableSet(&table, &order, 9);
    EXPECT_EQ(pdYearTableText(&table), "3 1 12,000 2,000 -10,000 Y / 2 0 0 0 0 Y / 1 1 5,000 7,000 +2,000 Y");
    EXPECT_EQ(table.rows, 3);
}

TEST_F(YearFaceTest, DetailShowsTheYearOrOneMonth) {
    PdataEntry* e = Add(2008, 2, 28, 1000, 3000);
    e->record.gameEnd = 450, e->record.bonus1End = 3, e->record.bonus2End = 1;
    Add(2008, 2, 29, 2000, 2000);  // even: played, not won
    Build(2008);
    pdYearDetailSet(&detail, &year, 0);
    // days, in, out, balance, yen; year, games, bonus 1 and 1/N, bonus 2 and 1/N, display 11, win rate
    EXPECT_EQ(pdYearDetailText(&detail), "2 3,000 5,000 +2,000 Y 2008 450 3 1/1500 1 1/4500 0 50");
    pdYearDetailSet(&detail, &year, 1);  // a month without play: zeros, no ratio
    EXPECT_EQ(pdYearDetailText(&detail), "2 3,000 5,000 +2,000 Y 1 0 0 -/---- 0 -/---- 0 0");
    const int16_t x = detail.displays[8].x;
    pdYearDetailSet(&detail, &year, 2);
    pdYearDetailSet(&detail, &year, 2);
    EXPECT_EQ(pdYearDetailText(&detail), "2 3,000 5,000 +2,000 Y 2 450 3 1/1500 1 1/4500 0 50");
    pdYearDetailMove(&detail, 7, 0);
    pdYearDetailSet(&detail, &year, 2);  // one in N stays where its digits put it, moved with the face
    EXPECT_EQ(detail.displays[8].x, x + 7);
}

TEST_F(YearFaceTest, SimpleGridShowsMonthsWithPlayAndTheYearsRate) {
    PdYearGrid grid{};
    PdYearSumFace summary{};
    pdYearGridCreate(&grid, nullptr, 0);
    pdYearSumFaceCreate(&summary);
    Build(2008);
    pdYearGridSet(&grid, &year);
    pdYearSumFaceSet(&summary, &year);
    EXPECT_EQ(pdYearGridText(&grid), "");  // no cells, rate 0
    EXPECT_EQ(pdYearSumFaceText(&summary), "0 Y 0");
    Add(2008, 1, 5, 1000, 1000);  // even: played, not won
    Add(2008, 8, 1, 0, 3000);
    Add(2008, 8, 2, 2000, 0);
    Add(2008, 8, 3, 0, 500);
    Build(2008);
    pdYearGridSet(&grid, &year);
    pdYearSumFaceSet(&summary, &year);
    EXPECT_EQ(pdYearGridText(&grid), "1:0/0 8:+1,500/66");
    EXPECT_EQ(pdYearSumFaceText(&summary), "+1,500 Y 50");
    // August sits in the second row, second column; a rate of two digits one cell in.
    EXPECT_EQ(grid.balances[7].x - grid.balances[0].x, grid.anchors[1][0] - grid.anchors[0][0]);
    EXPECT_EQ(grid.balances[7].y - grid.balances[0].y, grid.anchors[1][1] - grid.anchors[0][1]);
    EXPECT_EQ(grid.rates[7].x - grid.rates[0].x, grid.anchors[1][0] - grid.anchors[0][0] - 10);
    pdYearGridFree(&grid);
    pdYearSumFaceFree(&summary);
}

// The faces' movies place the grid's cells and the table's rows; a movie
// lacking an anchor keeps the fixed layout.
TEST_F(YearFaceTest, FaceMoviesAnchorTheGridAndTheTableRows) {
    auto compile = [](const char* points) {
        std::vector<uint8_t> movie;
        std::string error;
        EXPECT_TRUE(reeltools::SswCompile(
            std::string("movie version 6 width 480 height 272 rate 60\nsprite 1\nframe\nend\n") + points + "frame\n",
            ".", &movie, &error))
            << error;
        return movie;
    };
    const auto both = compile("place 1 1 name wa_01 at 30 80\nplace 2 1 name wa_02 at 100 150\n");
    const auto half = compile("place 1 1 name wa_01 at 30 80\n");

    PdYearGrid grid{};
    pdYearGridCreate(&grid, both.data(), uint32_t(both.size()));
    Add(2008, 1, 5, 0, 1000);
    Add(2008, 8, 1, 0, 3000);
    Build(2008);
    pdYearGridSet(&grid, &year);
    EXPECT_EQ(grid.balances[0].x, 30);
    EXPECT_EQ(grid.balances[0].y, 80);
    EXPECT_EQ(grid.balances[7].x, 100);  // August: column 1, row 1
    EXPECT_EQ(grid.balances[7].y, 150);
    pdYearGridFree(&grid);
    pdYearGridCreate(&grid, half.data(), uint32_t(half.size()));
    EXPECT_EQ(grid.anchors[0][0], 20);  // the fixed grid, not half of the movie's
    pdYearGridFree(&grid);

    PdYearTable placed{};
    pdYearTableCreate(&placed, both.data(), uint32_t(both.size()));
    pdYearTableMove(&placed, 5, -5);
    for (int r = 0; r < kPdYearTableRows; ++r) {
        EXPECT_EQ(placed.cells[r][0].x, 5 + 30 + 70 * r) << r;
        EXPECT_EQ(placed.cells[r][0].y, -5 + 80 + 70 * r) << r;
        EXPECT_EQ(placed.cells[r][0].y, placed.cells[r][5].y) << r;  // a row's columns on one line
    }
    pdYearTableFree(&placed);
    pdYearTableCreate(&placed, half.data(), uint32_t(half.size()));
    EXPECT_EQ(placed.cells[1][0].y - placed.cells[0][0].y, table.cells[1][0].y - table.cells[0][0].y);
    pdYearTableFree(&placed);
}

}  // namespace
