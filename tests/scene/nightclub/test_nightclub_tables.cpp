// The club's tuning tables: lookups by hostess and venue, and damaged data.
#include <gtest/gtest.h>

#include "host/ItemStore.h"
#include "host/PackReader.h"
#include "host/Random.h"
#include "hostcore/control/TraceControl.h"
#include "nightclub_test_env.h"

using namespace club_test;

namespace {

// Loads the club's tables alone, without the rest of the game, and checks the answers they give
// for the hostess and venue of a visit. Load installs the files and writes the visit before the
// tables are read, because both decide the answers. Other tests damage or leave out parts of the
// INFO pack and look at the console's errors as well as the defaults. A refused or missing table
// answers like an empty one and does not stop the others from loading.
class ClubTablesTest : public ClubFixture {
protected:
    NightclubTables* Load(const ClubFiles& files, const Visit& visit = Visit()) {
        files.Install();
        visit.Write();
        game.tables = SceneNew<NightclubTables>(&game);
        game.tables->Load();
        return game.tables;
    }
};

TEST_F(ClubTablesTest, AnItemInBothFoodsAndDrinkTakesItsFoodsPreference) {
    ClubFiles files;
    // Every hostess gets 3 for item 200 here, so an answer taken from DRINK would show as 3
    // instead of the 1 from FOODS.
    files.drink.records.push_back(Item(200, {3, 3, 3, 3, 3, 3, 3}));
    Visit v;
    v.hostess = 1;
    NightclubTables* t = Load(files, v);
    EXPECT_EQ(t->GetPreference(200), 1);  // FOODS, hostess 1
    EXPECT_EQ(t->GetPreference(100), 0);  // DRINK, hostess 1
    // An item in neither table gives 0, the same as a listed item with preference 0, so the value
    // alone does not tell the two apart.
    EXPECT_EQ(t->GetPreference(999), 0);
    EXPECT_EQ(t->GetPresentPreference(300), 0);
    EXPECT_TRUE(t->IsPresent(300));
    EXPECT_FALSE(t->IsPresent(100));
}

// A present is in the bag when the bag finds one of the PRESENT ids, asked
// in table order until one is there.
TEST_F(ClubTablesTest, APresentInTheBagIsFoundByItsId) {
    ClubFiles files;
    files.present.records.push_back(Item(301, {0, 0, 0, 0, 0, 0, 0}));
    NightclubTables* t = Load(files);
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    const struct {
        int item;
        bool present;
        size_t asked;
    } rows[] = {{0, false, 2}, {300, true, 1}, {301, true, 2}, {100, false, 2}};
    for (const auto& r : rows) {
        // Slot 3 is used again by each row, so the item of the row before has to go first.
        bag.ClearSlot(3);
        if (r.item) bag.SetSlot(3, r.item, 1);
        HostTrace::Reset();
        EXPECT_EQ(r.present, t->HasPresentInBag()) << r.item;
        EXPECT_EQ(r.asked, HostTrace::Count("ItemBag::Find")) << r.item;
    }
}

TEST_F(ClubTablesTest, ChargesByVenueAndNoneForAnUnknownVenue) {
    const struct { int venue, seat, hostess; } rows[] = {{0, 2000, 3000}, {1, 2500, 3500}, {2, 0, 0}, {-1, 0, 0}};
    for (const auto& r : rows) {
        // Lets go of the tables of the row before, since Load puts a new object in game.tables.
        game.Terminate();
        Visit v;
        v.venue = r.venue;
        NightclubTables* t = Load(ClubFiles(), v);
        EXPECT_EQ(t->GetSeatCharge(), r.seat) << "venue " << r.venue;
        EXPECT_EQ(t->GetHostessCharge(), r.hostess) << "venue " << r.venue;
    }
}

TEST_F(ClubTablesTest, AFavouriteTieKeepsTheEarlierRecord) {
    ClubFiles files;
    files.foods.records = {Item(201, {2, 0, 0, 0, 0, 0, 0}), Item(202, {2, 0, 0, 0, 0, 0, 0}),
                           Item(203, {1, 0, 0, 0, 0, 0, 0})};
    // DRINK holds the same records as FOODS, so 201 is the right answer whichever of the two is
    // looked in. 201 and 202 tie at 2, and 203 has only 1.
    files.drink.records = files.foods.records;
    NightclubTables* t = Load(files);
    for (uint64_t seed = 0; seed < 8; ++seed) {
        GetRandomGenerator()->Seed(seed);
        EXPECT_EQ(t->GetFavouriteItem(), 201);
    }
}

TEST_F(ClubTablesTest, PraiseValuesNeedAKindBitAndAnIndexInRange) {
    ClubFiles files;
    // Each value spells its own place, 100 * record + hostess, so 902 can only be record 9 for
    // hostess 2.
    for (int i = 0; i < 22; ++i) {
        std::vector<uint8_t> r;
        for (int h = 0; h < 7; ++h) {
            const std::vector<uint8_t> w = Word(100 * i + h);
            r.insert(r.end(), w.begin(), w.end());
        }
        files.praise.records.push_back(r);
    }
    Visit v;
    v.hostess = 2;
    NightclubTables* t = Load(files, v);
    EXPECT_EQ(t->GetPraiseValue(9), 902);
    // Record 10 exists and would give 1002, so the 0 comes from the limit on the index and not
    // from the end of the table.
    EXPECT_EQ(t->GetPraiseValue(10), 0);
    // The order values follow the first ten records, four to a kind bit: bit 1 starts at record
    // 10, bit 2 at 14 and bit 4 at 18. So bit 1 with index 3 is record 13, and bit 4 with index 3
    // is record 21.
    EXPECT_EQ(t->GetPraiseOrderValue(1, 3), 1302);
    EXPECT_EQ(t->GetPraiseOrderValue(2, 0), 1402);
    EXPECT_EQ(t->GetPraiseOrderValue(4, 3), 2102);
    EXPECT_EQ(t->GetPraiseOrderValue(0, 1), 0);
    // Unchecked, index 4 would run into the next kind's record 14 and give 1402; index -1 would
    // fall back to record 9 and give 902.
    EXPECT_EQ(t->GetPraiseOrderValue(1, 4), 0);
    EXPECT_EQ(t->GetPraiseOrderValue(1, -1), 0);
}

TEST_F(ClubTablesTest, StoryMarksAndBackgroundByVenue) {
    ClubFiles files;
    files.story.records[3][4] = 1;  // topic 0x100000 for hostess 4
    Visit v;
    v.hostess = 4;
    v.venue = 1;
    NightclubTables* t = Load(files, v);
    EXPECT_TRUE(t->IsStoryMarked(0x100000));
    EXPECT_FALSE(t->IsStoryMarked(0x200000));
    EXPECT_FALSE(t->IsStoryMarked(0x1));
    ASSERT_NE(t->FindBackground(), nullptr);
    EXPECT_EQ(t->FindBackground()[1], 3);
    EXPECT_NE(t->GetItemData(), nullptr);
    EXPECT_EQ(t->GetLayout(), nullptr);
}

TEST_F(ClubTablesTest, ATableWhoseRecordsLeaveItsEntryIsRefused) {
    ClubFiles files;
    files.foods.recordSize = 12;
    std::vector<uint8_t> info = files.Info();
    // Claim far more FOODS records than the entry holds.
    PackReader reader(info.data(), uint32_t(info.size()));
    // The reader points into the vector itself, so writing through the cast changes the pack that
    // is added below.
    uint8_t* foods = const_cast<uint8_t*>(static_cast<const uint8_t*>(reader.EntryDataByName("FOODS")));
    ASSERT_NE(foods, nullptr);
    // The table's first word is its record count. With records of 12 bytes this claims 0xC0000000
    // bytes, far beyond the entry.
    WriteU32LE(foods, 0x10000000);
    ResourceControl::Add(HashName("INFO"), info.data(), uint32_t(info.size()));
    Visit().Write();
    game.tables = SceneNew<NightclubTables>(&game);
    game.tables->Load();
    EXPECT_FALSE(Console::Errors().empty());
    // The count is dropped to 0, so later lookups find an empty table and do not walk past the
    // entry.
    EXPECT_EQ(game.tables->Foods().count, 0u);
    EXPECT_EQ(game.tables->GetPreference(200), 0);
    // The other tables still load.
    EXPECT_EQ(game.tables->GetSeatCharge(), 2000);
}

// A good INFO pack without one of its tables is an error of the run (the
// visit would otherwise go on with charges of 0).
TEST_F(ClubTablesTest, ATableMissingFromAGoodPackIsAnError) {
    ClubFiles files;
    const std::vector<uint8_t> full = files.Info();
    PackReader reader(full.data(), uint32_t(full.size()));
    std::vector<PackWriter::Entry> entries;
    for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
        // All other entries are copied with their keys and sizes, so the rebuilt pack is sound and
        // lacks just this table.
        if (reader.EntryKeyAt(i) == HashName("CONST")) continue;
        const uint8_t* d = static_cast<const uint8_t*>(reader.EntryDataAt(i));
        entries.push_back({reader.EntryKeyAt(i), std::vector<uint8_t>(d, d + reader.EntrySizeAt(i))});
    }
    const std::vector<uint8_t> info = PackWriter::Build(entries);
    ResourceControl::Add(HashName("INFO"), info.data(), uint32_t(info.size()));
    Visit().Write();
    game.tables = SceneNew<NightclubTables>(&game);
    game.tables->Load();
    // Exactly one error: the tables that are present must not be reported along with the missing
    // one.
    ASSERT_EQ(Console::Errors().size(), 1u) << Console::Text();
    EXPECT_EQ(Console::Errors()[0], "nightclub: INFO has no table CONST");
    EXPECT_EQ(game.tables->GetSeatCharge(), 0);
}

// The stage reads 16 bytes of a venue's record: shorter records are refused.
TEST_F(ClubTablesTest, ABackgroundRecordShorterThanTheStageReadsCountsAsNone) {
    ClubFiles files;
    files.background.recordSize = 12;
    Start(Visit(), 0, files);
    EXPECT_FALSE(Console::Errors().empty());
    // The same answer as for a venue without a record, so callers have one case to handle.
    EXPECT_EQ(game.tables->FindBackground(), nullptr);
}

TEST_F(ClubTablesTest, MissingPacksLeaveEveryAnswerAtItsDefault) {
    Visit().Write();
    game.tables = SceneNew<NightclubTables>(&game);
    game.tables->Load();
    EXPECT_EQ(game.tables->GetSeatCharge(), 0);
    // No item is -1, while a charge falls back to 0 and a record or lineup to null.
    EXPECT_EQ(game.tables->GetFavouriteItem(), -1);
    EXPECT_EQ(game.tables->FindBackground(), nullptr);
    EXPECT_EQ(game.tables->GetShopLineup(), nullptr);
    // With no pack at all the load stays quiet; an INFO pack that lacks a table is reported.
    EXPECT_TRUE(Console::Errors().empty());
}

}  // namespace
