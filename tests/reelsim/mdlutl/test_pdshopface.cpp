// The parlour statistics' list rows and detail panel as drawn.
#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdshopface.h"

namespace {

class ShopFaceTest : public DiaryTest {
protected:
    void SetUp() override {
        DiaryTest::SetUp();
        utlStrInit(8, 12, 256, 32);
        pdShopFaceCreate(&face);
    }
    void TearDown() override {
        pdShopFaceFree(&face);
        utlStrTerm();
        pdShopFreeRows(&table);
        DiaryTest::TearDown();
    }
    void Build() {
        pdShopSortInit(&table);
        pdShopBuildRows(&store, &view, &table);
        pdShopSort(&table);
    }
    PdShopFace face{};
    PdShopTable table{};
};

TEST_F(ShopFaceTest, RowsFromTheWindowAndTheDetailOfTheCursorRow) {
    PdataEntry* e = Add(2008, 1, 1, 1000, 0, "Alpha");
    e->record.gameEnd = 800, e->record.bonus1End = 4, e->record.medals = 2500;
    Add(2008, 1, 2, 0, 4000, "Alpha");
    Add(2008, 1, 3, 2000, 0, "Bravo");
    Build();
    pdShopFaceSet(&face, &table, 0, 0);
    // rate, balance, yen, number + 1 a row (the unused default last, as 99); then
    // medals, games, bonuses, one in N (200.0 games), entries, win rate
    EXPECT_EQ(pdShopFaceText(&face), "50 +3,000 Y 1 / 50 -2,000 Y 2 / 50 0 Y 99 = 2,500 800 4 0 1/2000 -/---- 2 50");
    EXPECT_EQ(face.rows[1][1].prim.colour.rgba[0], 232);
    EXPECT_NE(face.names[0].node, nullptr);
    EXPECT_NE(face.detailName.node, nullptr);
    pdShopFaceSet(&face, &table, 1, 2);  // the window one row down, the default detailed
    EXPECT_EQ(pdShopFaceText(&face), "50 -2,000 Y 2 / 50 0 Y 99 = 0 0 0 0 -/---- -/---- 0 0");
    pdShopFaceSet(&face, &table, 0, 5);  // a cursor past the rows details nothing
    EXPECT_EQ(face.hasDetail, 0);
    EXPECT_EQ(face.detailName.node, nullptr);
}

// The screen's "prof-off" hides the detail's figures and "title-off" its
// parlour name; the list rows draw either way.
TEST_F(ShopFaceTest, ProfOffAndTitleOffHideTheDetailPanel) {
    Add(2008, 1, 1, 1000, 0, "Alpha");
    Build();
    pdShopFaceSet(&face, &table, 0, 0);
    ASSERT_EQ(face.hasDetail, 1);
    EXPECT_EQ(face.showDetail, 1);
    EXPECT_EQ(face.showName, 1);
    struct Case {
        int32_t detail, name;
    } const cases[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        Os2dGroup* group = os2dCreateGroup(1, 0);
        face.showDetail = c.detail, face.showName = c.name;
        pdShopFaceDraw(&face, group);
        EXPECT_NE(face.rows[0][1].prim.node.next, nullptr);
        EXPECT_NE(face.names[0].sprite.node.next, nullptr);
        for (const auto& d : face.detail) EXPECT_EQ(d.display.prim.node.next != nullptr, c.detail == 1) << c.detail;
        EXPECT_EQ(face.detailName.sprite.node.next != nullptr, c.name == 1) << c.name;
        os2dDeleteGroup(group);
    }
}

}  // namespace
