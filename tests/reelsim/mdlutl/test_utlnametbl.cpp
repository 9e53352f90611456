// Name tables and the personal-data store.
#include <cstring>

#include "RecordFixture.h"
#include "mdlutl/src/utlnametbl.h"
#include "mdlutl/src/utlpdata.h"

namespace {

// Each test starts with the default entry already in the table, so the counts expected below
// include it.
class NameTableTest : public RecordTest {
protected:
    NameTable table{};
    void SetUp() override {
        RecordTest::SetUp();
        ASSERT_EQ(utlNameTblInit(&table, osTag("PDSN"), 42), 1);
        ASSERT_NE(utlNameTblAdd(&table, P(W("DEFAULT")), nullptr, kNameFlagDefault), nullptr);
    }
    // The table goes before the base fixture, the reverse of the set-up order.
    void TearDown() override {
        utlNameTblTerm(&table);
        RecordTest::TearDown();
    }
    // The converted string lives only until the call ends, so the table has to keep a copy of the
    // name, not the pointer.
    NameEntry* Add(const std::string& name, const char* id = nullptr, uint16_t flags = 0) {
        return utlNameTblAdd(&table, P(W(name)), id, flags);
    }
};

TEST_F(NameTableTest, AddingCountsReferencesAndRefusesEmptyNames) {
    NameEntry* a = Add("Alpha", "0601010000000001");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->refs, 1);
    // The default takes no number from the sequence, so Alpha gets 0 although it was added second.
    EXPECT_EQ(a->number, 0);
    EXPECT_EQ(a->rate, 50);
    // Adding a known name returns the existing entry with one more reference and creates nothing,
    // so the count stays at 2.
    EXPECT_EQ(Add("Alpha"), a);
    EXPECT_EQ(a->refs, 2);
    EXPECT_EQ(utlNameTblCount(&table), 2);
    EXPECT_EQ(Add(""), nullptr);
    EXPECT_EQ(utlNameTblCount(&table), 2);
    // Names are cut at 11 characters, details at 84.
    NameEntry* longName = Add("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(W("ABCDEFGHIJK"), std::u16string(reinterpret_cast<const char16_t*>(longName->name)));
    utlNameTblSetDetail(longName, P(W(std::string(90, 'd'))));
    EXPECT_EQ(osWstrLen(longName->detail), 84);
}

TEST_F(NameTableTest, ReleasingRenumbersAndTheDefaultStays) {
    NameEntry* a = Add("A", "0601010000000001");
    NameEntry* b = Add("B", "0601010000000002");
    NameEntry* c = Add("C", "0601010000000003");
    utlNameTblRelease(&table, a);
    EXPECT_EQ(utlNameTblFind(&table, P(W("A"))), nullptr);
    // A's only reference is gone, so its entry goes too and the numbers close up: B moves from 1
    // to 0, C from 2 to 1, and the next free number is 2.
    EXPECT_EQ(b->number, 0);
    EXPECT_EQ(c->number, 1);
    EXPECT_EQ(table.nextNumber, 2);

    NameEntry* def = table.defaultEntry;
    EXPECT_EQ(def->number, kNameDefaultNumber);
    // The default starts without references, so this takes it to one and the release back to zero.
    // Any other entry would be dropped at that point, as A was.
    utlNameTblAddRefDefault(&table);
    utlNameTblRelease(&table, def);
    EXPECT_EQ(utlNameTblFind(&table, P(W("DEFAULT"))), def);

    // The default sorts last by name and by id.
    Add("0 first", "0001010000000000");
    utlNameTblSortByName(&table);
    // The list's tail is a marker, not an entry, so the last entry is the one before it.
    EXPECT_EQ(reinterpret_cast<NameEntry*>(table.used.tail.prev), def);
    utlNameTblRenumber(&table);
    EXPECT_EQ(reinterpret_cast<NameEntry*>(table.used.tail.prev), def);
    EXPECT_EQ(def->number, kNameDefaultNumber);
}

TEST_F(NameTableTest, PackedTableIndexesBackAndUnusedIdsPackAsX) {
    NameEntry* a = Add("Alpha", "0601010000000001");
    utlNameTblSetDetail(a, P(W("corner")));
    utlNameTblSetRate(a, 47);
    uint32_t bytes = 0;
    int count = utlNameTblPackSize(&table, &bytes);
    ASSERT_EQ(count, 2);
    // A row takes 16 fixed bytes, then a 2-byte length and two bytes per character for the name,
    // and the same for the detail. DEFAULT without a detail takes 34, Alpha with "corner" 42,
    // together 76.
    EXPECT_EQ(bytes, (16 + 2 + 2 * 7 + 2 + 0) + (16 + 2 + 2 * 5 + 2 + 2 * 6));
    std::vector<uint8_t> packed(bytes);
    utlNameTblPack(&table, packed.data(), bytes);
    std::vector<uint8_t> ids(16 * 2);
    utlNameTblPackIds(&table, ids.data(), uint32_t(ids.size()));
    // Ids are packed apart from the rows but in the same order, 16 characters each. The default
    // has no references here, so the placeholder stands in for its id.
    EXPECT_EQ(std::string(ids.begin(), ids.begin() + 16), kNameNoId);  // the default, unused
    EXPECT_EQ(std::string(ids.begin() + 16, ids.end()), "0601010000000001");

    NameIndexRow* index = utlNameTblIndex(packed.data(), bytes, 2);
    ASSERT_NE(index, nullptr);
    // The limits of 11 and 84 characters, each with room for the terminator.
    uint16_t name[12], detail[85];
    utlNameTblRowName(&index[1], name);
    utlNameTblRowDetail(&index[1], detail);
    EXPECT_EQ(osWstrCmp(name, a->name), 0);
    EXPECT_EQ(osWstrCmp(detail, a->detail), 0);
    EXPECT_EQ(utlNameTblRowRate(&index[1]), 47);
    // Matches rows to ids: the placeholder of the unused default matches nothing and gives -1,
    // while Alpha is found at position 1. The map and the index each have their own free call.
    int* map = utlNameTblMapIds(index, 2, ids.data(), 2);
    EXPECT_EQ(map[0], -1);
    EXPECT_EQ(map[1], 1);
    utlNameTblMapFree(map);
    utlNameTblIndexFree(index);

    // Names that run past the bytes are refused.
    EXPECT_EQ(utlNameTblIndex(packed.data(), bytes - 1, 2), nullptr);
    EXPECT_EQ(utlNameTblIndex(packed.data(), bytes, 3), nullptr);
}

// The pool holds four visits, few enough for a test to fill. The default parlour is added up front
// because visits without a name are booked to it.
class DiaryStoreTest : public RecordTest {
protected:
    PdataStore store{};
    void SetUp() override {
        RecordTest::SetUp();
        ASSERT_EQ(utlPdataInit(&store, osTag("PDBS"), 4), 1);
        utlNameTblAdd(&store.names, P(W("DEFAULT")), nullptr, kNameFlagDefault);
    }
    void TearDown() override {
        utlPdataTerm(&store);
        RecordTest::TearDown();
    }
    // A null name and an empty one differ: null goes to the default parlour, "" is passed on and
    // refused. The string is a local because the request only points into it and needs it until
    // the add returns.
    PdataEntry* Visit(const char* name, int y, int m, int d, uint32_t in = 1000, uint32_t out = 0) {
        std::u16string w = name ? W(name) : std::u16string();
        PdataRequest r{};
        r.name = name ? P(w) : nullptr;
        r.record.date = utlPdataPackDate(y, m, d);
        r.record.investment = in;
        r.record.collected = out;
        return utlPdataAdd(&store, &r);
    }
};

TEST_F(DiaryStoreTest, FiltersStackThreeDeepAndPopsRestore) {
    Visit("A", 2007, 12, 31);
    Visit("B", 2008, 1, 1, 500, 2000);
    Visit(nullptr, 2008, 1, 5);
    EXPECT_EQ(utlPdataCount(&store), 3);
    EXPECT_EQ(utlPdataFilterYear(&store, 2008), 2);
    EXPECT_EQ(utlPdataFilterMonth(&store, 2008, 1), 2);
    // A filter that matches nothing still takes a level, so this is the third and the next one is
    // refused. The pop below then returns to the month filter with its two visits.
    EXPECT_EQ(utlPdataFilterDay(&store, 2009, 1, 1), 0);
    EXPECT_EQ(store.level, 3);
    EXPECT_EQ(utlPdataFilterYear(&store, 2008), 0);  // no fourth level
    EXPECT_EQ(store.level, 3);
    utlPdataPop(&store);
    EXPECT_EQ(utlPdataCount(&store), 2);
    EXPECT_EQ(utlPdataCountAll(&store), 3);
    // Level 0 is the unfiltered list, whatever is stacked on it. A balance is collected minus
    // investment, so B's visit gives 2000 - 500 = 1500 and the sum is -500.
    EXPECT_EQ(utlPdataSumBalance(&store.levels[0]), -1000 + 1500 - 1000);

    // A sort of the first two takes them out and appends them after the rest.
    utlPdataSortByDate(&store, 2);
    // The order goes from 12-31, 01-01, 01-05 to 01-05, 12-31, 01-01.
    EXPECT_EQ(utlPdataFirst(&store)->record.date, utlPdataPackDate(2008, 1, 5));
    EXPECT_EQ(utlPdataLast(&store)->record.date, utlPdataPackDate(2008, 1, 1));
    utlPdataSortByDate(&store, 3);
    // This visit is outside both the year and the month filter that were still stacked before the
    // sorts. Sorting therefore leaves the store on its full list.
    EXPECT_EQ(utlPdataFirst(&store)->record.date, utlPdataPackDate(2007, 12, 31));
    utlPdataFilterMonth(&store, 2008, 1);
    utlPdataPop(&store);
    // 2007-12-31 to 2008-01-05: six days; the first two: two.
    EXPECT_EQ(utlPdataDaySpan(&store), 6);
    // The last visit by date is the one of 2008-01-05, which was made without a name.
    utlPdataFilterName(&store, utlPdataLast(&store)->name);  // the default parlour
    EXPECT_EQ(utlPdataCount(&store), 1);
    utlPdataPopAll(&store);
    utlPdataRemove(&store, utlPdataLast(&store));
    EXPECT_EQ(utlPdataDaySpan(&store), 2);
}

TEST_F(DiaryStoreTest, FullPoolAndRefusedNamesLeaveTheEntryFree) {
    ASSERT_NE(Visit("A", 2006, 1, 1), nullptr);
    // The refused name must give its pool entry back. Only then do the three visits below still
    // fit beside the first one.
    EXPECT_EQ(Visit("", 2006, 1, 1), nullptr);
    EXPECT_EQ(store.lastError, 2u);
    for (int i = 0; i < 3; ++i) ASSERT_NE(Visit("A", 2006, 1, 2 + i), nullptr);
    EXPECT_EQ(Visit("A", 2006, 1, 9), nullptr);
    EXPECT_EQ(store.lastError, 1u);
    // Four visits hold the name; the fifth, refused by the full pool, must not leave a reference
    // behind.
    EXPECT_EQ(utlNameTblFind(&store.names, P(W("A")))->refs, 4);
}

TEST_F(DiaryStoreTest, MovingAParlourToTheDefaultKeepsCounts) {
    PdataEntry* a = Visit("A", 2006, 1, 1);
    Visit("A", 2006, 1, 2);
    NameEntry* def = store.names.defaultEntry;
    // Moving the default to itself is refused and changes nothing.
    EXPECT_EQ(utlPdataMoveToDefault(&store, def), 0);
    EXPECT_EQ(utlPdataMoveToDefault(&store, a->name), 1);
    // Back to the full list, so that the first visit read below is not one picked by a filter.
    utlPdataPopAll(&store);
    // Both visits brought their references along, which left A with none, so its entry is gone
    // from the table.
    EXPECT_EQ(def->refs, 2);
    EXPECT_EQ(utlNameTblFind(&store.names, P(W("A"))), nullptr);
    EXPECT_EQ(utlPdataFirst(&store)->name, def);
}

}  // namespace
