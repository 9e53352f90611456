// The parlour statistics' list rows and detail panel as drawn.
#include <cstdio>
#include <map>

#include "DiaryFixture.h"
#include "SswWriter.h"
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

// The list screen's points: rows from 20,50 by 30 down, each detail display
// on a line of its own, the name above them.
std::map<std::string, std::pair<int, int>> ListPoints() {
    std::map<std::string, std::pair<int, int>> points = {{"s1_01", {20, 50}}, {"s1_02", {20, 80}}, {"hn_01", {250, 40}}};
    const int cells[] = {9, 9, 4, 4, 6, 6, 4, 3};
    char name[16];
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < cells[i]; ++c) {
            std::snprintf(name, sizeof name, "s%d_%02d", i + 2, c + 1);
            points[name] = {260 + 12 * c, 60 + 20 * i};
        }
    return points;
}

std::vector<uint8_t> PointsMovie(const std::map<std::string, std::pair<int, int>>& points) {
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

// Row i stands at "s1_01" + i x ("s1_02" - "s1_01"): its name, and its figures
// a column apart right of it; the detail's cells and name at their points.
TEST_F(ShopFaceTest, RowsAndDetailStandAtTheListScreensPoints) {
    Add(2008, 1, 1, 1000, 0, "Alpha");
    Add(2008, 1, 2, 0, 500, "Bravo");
    Add(2008, 1, 3, 0, 500, "Charlie");
    Build();
    struct Case {
        const char* what;
        std::pair<int, int> first, second;
        int row3x, row3y;
    } const cases[] = {
        {"a step down", {20, 50}, {20, 80}, 20, 140},
        {"the second row moved", {20, 50}, {20, 66}, 20, 98},
        {"the first row moved", {40, 30}, {40, 80}, 40, 180},
        {"a step across", {20, 50}, {35, 70}, 65, 110},
    };
    for (const Case& c : cases) {
        auto points = ListPoints();
        points["s1_01"] = c.first, points["s1_02"] = c.second;
        const std::vector<uint8_t> movie = PointsMovie(points);
        pdShopFaceFree(&face);
        pdShopFaceCreate(&face, movie.data(), uint32_t(movie.size()));
        ASSERT_EQ(face.fromMovie, 1) << c.what << ", lacks " << face.missing;
        pdShopFaceSet(&face, &table, 0, 0);
        int x = 0, y = 0;
        pdShopFaceRowAt(&face, 3, &x, &y);
        EXPECT_EQ(x, c.row3x) << c.what;
        EXPECT_EQ(y, c.row3y) << c.what;
        // Row 2 (the third parlour) drawn: its name at the row, its rate a column right.
        const int row2x = c.first.first + 2 * (c.second.first - c.first.first);
        const int row2y = c.first.second + 2 * (c.second.second - c.first.second);
        EXPECT_EQ(face.names[2].sprite.x, row2x) << c.what;
        EXPECT_EQ(face.names[2].sprite.y, row2y) << c.what;
        EXPECT_EQ(face.rows[2][0].x, row2x + 70) << c.what;
        EXPECT_EQ(face.rows[2][0].y, row2y) << c.what;
    }
    // The detail: each display along its group, the name at "hn_01".
    EXPECT_EQ(face.detailName.sprite.x, 250);
    EXPECT_EQ(face.detailName.sprite.y, 40);
    EXPECT_EQ(face.points[kPdSdGames][8][0], 260 + 12 * 8);
    EXPECT_EQ(face.points[kPdSdWinRate][2][1], 60 + 20 * 7);
    EXPECT_EQ(face.detail[kPdSdMedals].display.x, 260);
    EXPECT_EQ(face.detail[kPdSdMedals].display.y, 60);
    EXPECT_EQ(face.detail[kPdSdEntries].display.y, 60 + 20 * 6);
}

// A list screen without one of its points (or no movie) leaves the face at
// its fixed places and names the point it lacks.
TEST_F(ShopFaceTest, AMissingPointLeavesTheFixedPlacesAndIsNamed) {
    Add(2008, 1, 1, 1000, 0, "Alpha");
    Build();
    for (const char* gone : {"s1_01", "s1_02", "s2_01", "s6_06", "s9_03", "hn_01"}) {
        auto points = ListPoints();
        points.erase(gone);
        const std::vector<uint8_t> movie = PointsMovie(points);
        pdShopFaceFree(&face);
        pdShopFaceCreate(&face, movie.data(), uint32_t(movie.size()));
        EXPECT_EQ(face.fromMovie, 0) << gone;
        EXPECT_STREQ(face.missing, gone);
        pdShopFaceSet(&face, &table, 0, 0);
        int x = 0, y = 0;
        pdShopFaceRowAt(&face, 1, &x, &y);
        EXPECT_EQ(x, 40) << gone;
        EXPECT_EQ(y, 84) << gone;
        EXPECT_EQ(face.detailName.sprite.x, 300) << gone;
        EXPECT_EQ(face.detail[kPdSdMedals].display.y, 76) << gone;
        EXPECT_EQ(pdShopFaceText(&face), "50 -1,000 Y 1 / 50 0 Y 99 = 0 0 0 0 -/---- -/---- 1 0") << gone;
    }
    pdShopFaceFree(&face);
    pdShopFaceCreate(&face, nullptr, 0);
    EXPECT_EQ(face.fromMovie, 0);
    EXPECT_STREQ(face.missing, "s1_01");
}

}  // namespace
