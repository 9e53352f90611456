// Parlour selection items and the jump menu's points without a menu.
#include <map>

#include "DiaryFixture.h"
#include "SswWriter.h"
#include "mdlutl/src/mdlutlpdjump.h"
#include "mdlutl/src/mdlutlpdslct.h"

namespace {

class SelectTest : public DiaryTest {
protected:
    std::u16string Text(const PdSelectItem& item) {
        return std::u16string(reinterpret_cast<const char16_t*>(item.text));
    }
    std::vector<std::u16string> Names() {
        std::vector<std::u16string> out;
        for (int i = 0; i < items.filled; ++i) out.push_back(Text(items.items[i]));
        return out;
    }
    // A name no entry uses (one that came with the hall records).
    void Unused(const char* name) {
        ASSERT_NE(utlNameTblAdd(&store.names, P(W(name)), nullptr, kNameFlagOther), nullptr);
    }
    // "Bravo" and "Alpha" hold entries; "Charlie" is unused.
    void ThreeParlours() {
        Add(2008, 1, 1, 1000, 0, "Bravo");
        Add(2008, 1, 2, 0, 3000, "Alpha");
        Unused("Charlie");
    }
    std::u16string Default() {
        return std::u16string(reinterpret_cast<const char16_t*>(store.names.defaultEntry->name));
    }
    PdSelectItems items{};
};

TEST_F(SelectTest, ModesListInUseUnusedOrEveryParlourInNameOrder) {
    ThreeParlours();
    pdSelectBuildItems(&store.names, 0, &items);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{W("Alpha"), W("Bravo"), Default()}));
    EXPECT_EQ(items.count, 3);
    EXPECT_EQ(items.fEdit, 0);
    // Registration numbers + 1: the default parlour shows 99.
    EXPECT_EQ(items.items[0].number, Name("Alpha")->number + 1);
    EXPECT_EQ(items.items[2].number, 99);

    pdSelectBuildItems(&store.names, 1, &items);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{W("Charlie")}));
    EXPECT_EQ(items.count, 2) << "the unused list has one row more";
    EXPECT_EQ(items.items[0].number, 1);
    EXPECT_EQ(items.fEdit, 1);
    EXPECT_EQ(items.fRest, 1);

    pdSelectBuildItems(&store.names, 2, &items);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{W("Alpha"), W("Bravo"), W("Charlie"), Default()}));
    EXPECT_EQ(items.items[3].number, 4);
    EXPECT_EQ(items.fRest, 1);
    EXPECT_EQ(pdSelectFind(&items, Name("Charlie")), 2);
    EXPECT_EQ(pdSelectFind(&items, nullptr), -1);
}

TEST_F(SelectTest, VisibleRowsFollowThePageAndMarkTheCursorRow) {
    ThreeParlours();
    utlStrInit(8, 12, 256, 32);
    pdSelectBuildItems(&store.names, 2, &items);  // Alpha, Bravo, Charlie, the default: 1..4
    PdSelectRows rows{};
    pdSelectRowsCreate(&rows);
    pdSelectRowsSet(&rows, &items, 0, 2);
    EXPECT_EQ(pdSelectRowsText(&rows), "1 2 3* 4");
    EXPECT_NE(rows.nodes[3], nullptr);
    pdSelectRowsSet(&rows, &items, 2, 3);  // a page past the items shows what is left
    EXPECT_EQ(pdSelectRowsText(&rows), "3 4*");
    EXPECT_EQ(rows.nodes[2], nullptr);
    pdSelectRowsFree(&rows);
    utlStrTerm();
}

// A movie of empty clips at named points.
std::vector<uint8_t> SelectMovie(const std::map<std::string, std::pair<int, int>>& points) {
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

// Row i is row 0 moved by i x ("offset" - "origin"): its name from "s2_01",
// its number's cells from "s1_01" and "s1_02" (the third a step on). A point
// missing leaves the fixed places and is named.
TEST_F(SelectTest, RowsStandAtTheListMoviesPoints) {
    ThreeParlours();
    utlStrInit(8, 12, 256, 32);
    pdSelectBuildItems(&store.names, 2, &items);
    const std::map<std::string, std::pair<int, int>> base = {
        {"origin", {30, 60}}, {"offset", {30, 90}}, {"s2_01", {70, 62}}, {"s1_01", {30, 64}}, {"s1_02", {42, 64}}};
    struct Case {
        const char* moved;  // null: none; else the point moved to `to`, or erased when `gone`
        std::pair<int, int> to;
        bool gone;
        int nameX, nameY;  // row 2's name
        int numberX, numberY, thirdX;  // row 2's number, its third cell
    } const cases[] = {
        {nullptr, {}, false, 70, 122, 30, 124, 54},
        {"offset", {40, 80}, false, 90, 102, 50, 104, 74},    // a step of 10,20
        {"s2_01", {100, 50}, false, 100, 110, 30, 124, 54},
        {"s1_02", {50, 64}, false, 70, 122, 30, 124, 70},     // cells 20 apart
        {"origin", {}, true, 80, 118, 40, 118, 60},           // the fixed places
        {"s1_01", {}, true, 80, 118, 40, 118, 60},
    };
    for (const Case& c : cases) {
        auto points = base;
        if (c.moved && c.gone)
            points.erase(c.moved);
        else if (c.moved)
            points[c.moved] = c.to;
        const std::vector<uint8_t> movie = SelectMovie(points);
        PdSelectRows rows{};
        pdSelectRowsCreate(&rows, movie.data(), uint32_t(movie.size()));
        const char* what = c.moved ? c.moved : "as given";
        EXPECT_EQ(rows.fromMovie, !c.gone) << what;
        EXPECT_STREQ(rows.missing, c.gone ? c.moved : "") << what;
        pdSelectRowsSet(&rows, &items, 0, 0);
        EXPECT_EQ(rows.names[2].x, c.nameX) << what;
        EXPECT_EQ(rows.names[2].y, c.nameY) << what;
        EXPECT_EQ(rows.numbers[2].x, c.numberX) << what;
        EXPECT_EQ(rows.numbers[2].y, c.numberY) << what;
        EXPECT_EQ(rows.numbers[2].x + rows.numbers[2].offsets[2][0], c.thirdX) << what;
        EXPECT_EQ(pdSelectRowsText(&rows), "1* 2 3 4") << what;
        pdSelectRowsFree(&rows);
    }
    utlStrTerm();
}

TEST_F(SelectTest, TwentyOneParloursInUseKeepTheEntryListToThem) {
    for (int i = 0; i < 20; ++i) Add(2008, 1, 1 + i, 100, 0, ("P" + std::to_string(10 + i)).c_str());
    Unused("Zulu");
    // 20 named parlours and the default are in use: the unused "Zulu" is left out.
    pdSelectBuildItems(&store.names, 2, &items);
    EXPECT_EQ(items.filled, 21);
    EXPECT_EQ(items.fRest, 0);
    EXPECT_EQ(pdSelectFind(&items, Name("Zulu")), -1);
    // One fewer in use (its only entry gone): every parlour again.
    utlPdataPopAll(&store);
    utlPdataRemove(&store, utlPdataFirst(&store));
    pdSelectBuildItems(&store.names, 2, &items);
    EXPECT_EQ(items.fRest, 1);
    EXPECT_NE(pdSelectFind(&items, Name("Zulu")), -1);
}

TEST(DiaryJump, WithoutAMenuTheOriginIsOffScreenAndTheOffsetZero) {
    pdJumpInit();
    EXPECT_EQ(pdJumpOpen(FileEntry{}, nullptr, 1, 1, 0), 0);
    EXPECT_FALSE(pdJumpIsSelected());
    EXPECT_EQ(pdJumpOriginX(), 480);
    EXPECT_EQ(pdJumpOriginY(), 272);
    EXPECT_EQ(pdJumpOffsetX(), 0);
    EXPECT_EQ(pdJumpOffsetY(), 0);
    pdJumpTerm();
}

}  // namespace
