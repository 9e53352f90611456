// Parlour statistics rows and their sort.
#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdshopcalc.h"

namespace {

class ShopTest : public DiaryTest {
protected:
    // Rows point at parlour entries of the store's name table, so they are freed before the base
    // fixture is torn down.
    void TearDown() override {
        pdShopFreeRows(&table);
        DiaryTest::TearDown();
    }
    std::u16string NameOf(const PdShopRow* row) {
        return std::u16string(reinterpret_cast<const char16_t*>(row->parlour->name));
    }
    PdShopTable table{};
};

TEST_F(ShopTest, DefaultParlourOnlyGivesOneRow) {
    Add(2008, 1, 1, 0, 2000);
    // Two entries on one date count as one day. January 1 ends 2000 ahead and is won, January 2
    // loses 500: 3 entries, 2 days, 1 win.
    Add(2008, 1, 1, 0, 0);
    Add(2008, 1, 2, 500, 0);
    ASSERT_EQ(pdShopBuildRows(&store, &view, &table), 1);
    const PdShopRow& r = table.rows[0];
    EXPECT_EQ(r.parlour, store.names.defaultEntry);
    EXPECT_EQ(r.entries, 3);
    EXPECT_EQ(r.days, 2u);
    EXPECT_EQ(r.winDays, 1u);
    EXPECT_EQ(r.collected, 2000u);
}

TEST_F(ShopTest, UnusedDefaultParlourIsTheLastRowWithZeros) {
    Add(2008, 1, 1, 1000, 0, "Bravo");
    Add(2008, 1, 2, 0, 3000, "Alpha");
    Add(2008, 1, 3, 0, 3000, "Alpha");
    // Two named parlours plus the default, which gets a row even without entries. Named rows come
    // in name order, not in order of entry.
    ASSERT_EQ(pdShopBuildRows(&store, &view, &table), 3);
    EXPECT_EQ(NameOf(&table.rows[0]), W("Alpha"));
    EXPECT_EQ(table.rows[0].days, 2u);
    EXPECT_EQ(table.rows[0].winDays, 2u);
    EXPECT_EQ(NameOf(&table.rows[1]), W("Bravo"));
    EXPECT_EQ(table.rows[2].parlour, store.names.defaultEntry);
    EXPECT_EQ(table.rows[2].entries, 0);
    EXPECT_EQ(table.rows[2].days, 0u);
    // The store is left unfiltered.
    EXPECT_EQ(utlPdataCount(&store), 3);
}

TEST_F(ShopTest, SortKeysAndTheRotatingNameKey) {
    Add(2008, 1, 1, 0, 100, "Charlie");
    Add(2008, 1, 1, 0, 900, "Alpha");
    Add(2008, 1, 1, 0, 500, "Bravo");
    utlNameTblSetRate(Name("Bravo"), 70);
    pdShopBuildRows(&store, &view, &table);
    pdShopSortInit(&table);

    // The first choice of a key puts the largest value in front, with the ascending flag at 1.
    // Choosing the same key again turns the order round and clears the flag.
    pdShopSetSortKey(&table, kPdShopBalance);
    pdShopSort(&table);
    EXPECT_EQ(NameOf(table.order[0]), W("Alpha"));
    EXPECT_EQ(pdShopAscending(&table), 1);
    pdShopSetSortKey(&table, kPdShopBalance);
    pdShopSort(&table);
    EXPECT_EQ(table.order[0]->parlour, store.names.defaultEntry);  // 0, the least
    EXPECT_EQ(pdShopAscending(&table), 0);

    pdShopSetSortKey(&table, kPdShopRate);
    pdShopSort(&table);
    EXPECT_EQ(NameOf(table.order[0]), W("Bravo"));

    const char* firsts[] = {"Alpha", "Bravo", "Charlie"};
    // Choosing the name key again doesn't reverse the order but moves its start on to the next
    // name, so the key has to be set anew on each pass.
    for (const char* first : firsts) {
        pdShopSetSortKey(&table, kPdShopName);
        pdShopSort(&table);
        EXPECT_EQ(NameOf(table.order[0]), W(first));
    }
}

}  // namespace
