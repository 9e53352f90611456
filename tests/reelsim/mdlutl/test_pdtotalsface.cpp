// The month and year totals face: what it draws from the records, and its colours.
#include "DiaryFixture.h"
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

}  // namespace
