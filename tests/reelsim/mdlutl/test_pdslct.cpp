// Parlour selection items and the jump menu's points without a menu.
#include "DiaryFixture.h"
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
