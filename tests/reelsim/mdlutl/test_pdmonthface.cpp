// The monthly summary face: the month's balance and the selected day's values.
#include "DiaryFixture.h"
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

}  // namespace
