// hostcore's club record: hostess records by index, the guide flags, the item
// shop's records and the start entry that stands in for the town.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/ClubState.h"
#include "host/GameData.h"
#include "host/ItemStore.h"
#include "host/NameHash.h"
#include "host/PlayerMoney.h"
#include "host/SystemData.h"
#include "hostcore/control/ClubStateControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/StandIn.h"

namespace {

class ClubStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        GameDataControl::Reset();
        Console::Clear();
    }
    void TearDown() override { StandIn::Reset(); }

    // Builds a CLUB_START entry, zero but for the fields written here, as little-endian 32-bit
    // words. The visit's fields sit at the front, a hostess record's from byte 64, the money at
    // 128 and the item at 132. It is 8 bytes longer than kStartSize, so the reader must accept an
    // entry with bytes to spare.
    static std::vector<uint8_t> StartEntry(int hostess, int money, int item) {
        std::vector<uint8_t> e(ClubState::kStartSize + 8, 0);
        WriteS32LE(e.data() + ClubState::kVisitHostess, hostess);
        WriteS32LE(e.data() + ClubState::kVisitVenue, 1);
        WriteS32LE(e.data() + 64 + ClubHostess::kVisits, 2);
        WriteS32LE(e.data() + 128, money);
        WriteS32LE(e.data() + 132, item);
        WriteS32LE(e.data() + 136, 1);
        return e;
    }
};

// Valid indexes run from 0 to kHostessCount - 1; both neighbours of that range give null, so a
// caller must check the index or the pointer before adding a field's offset.
TEST_F(ClubStateTest, HostessRecordsAreBoundedByIndex) {
    EXPECT_NE(ClubState::GetHostess(ClubStatePtr, 0), nullptr);
    EXPECT_NE(ClubState::GetHostess(ClubStatePtr, ClubState::kHostessCount - 1), nullptr);
    EXPECT_EQ(ClubState::GetHostess(ClubStatePtr, ClubState::kHostessCount), nullptr);
    EXPECT_EQ(ClubState::GetHostess(ClubStatePtr, -1), nullptr);
}

TEST_F(ClubStateTest, GuidePagesArePendingUntilShown) {
    EXPECT_EQ(ClubState::IsHeatGuidePending(ClubStatePtr), 1);
    ClubState::SetHeatGuideShown(ClubStatePtr);
    EXPECT_EQ(ClubState::IsHeatGuidePending(ClubStatePtr), 0);
    // Each guide has its own flag: showing the heat guide must not use up the other two.
    EXPECT_EQ(ClubState::IsNormalGuidePending(ClubStatePtr), 1);
    EXPECT_EQ(ClubState::IsBattleGuidePending(ClubStatePtr), 1);
}

TEST_F(ClubStateTest, ShopRecordsFollowTheRuleUnlessSet) {
    ItemShopTable* table = ItemShop::GetTable(0, -1);
    EXPECT_EQ(ItemShop::GetRecord(table, 101)->price, 200);
    EXPECT_EQ(ItemShop::GetRecord(table, 1024), nullptr);
    EXPECT_EQ(ItemShop::GetRecord(table, -1), nullptr);
    // The table pointer was taken before this call, yet the next lookup through it gives the set
    // price 7 in place of the rule's 200.
    ClubStateControl::SetItemRecord(101, ItemShopRecord{7, 8, 9});
    EXPECT_EQ(ItemShop::GetRecord(table, 101)->price, 7);
}

// The rule's texts are the item's name and description keys on the disc.
TEST_F(ClubStateTest, ShopRecordsNameTheItemsTexts) {
    ItemShopTable* table = ItemShop::GetTable(0, -1);
    // Both ends of the range, 0 and 1023, are tried. The number is written without padding, so
    // item 7 hashes "item_7" and "item_7_info".
    for (int item : {0, 7, 101, 1023}) {
        const std::string name = "item_" + std::to_string(item);
        const ItemShopRecord* r = ItemShop::GetRecord(table, item);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->nameKey, HashName(name.c_str())) << item;
        EXPECT_EQ(r->word1, HashName((name + "_info").c_str())) << item;
    }
}

TEST_F(ClubStateTest, TheStartEntryFillsAFreshRecordOnce) {
    const std::vector<uint8_t> e = StartEntry(3, 25000, 301);
    // The entry has to be in place before the first GetVisit, since that look is what fills the
    // record.
    ResourceControl::Add(HashName("CLUB_START"), e.data(), uint32_t(e.size()));
    const uint8_t* visit = ClubState::GetVisit(ClubStatePtr);
    EXPECT_EQ(ReadS32LE(visit + ClubState::kVisitHostess), 3);
    EXPECT_EQ(ReadS32LE(visit + ClubState::kVisitVenue), 1);
    // The visits count at byte 64 of the entry lands in the record of the hostess the visit names,
    // here index 3.
    EXPECT_EQ(ReadS32LE(ClubState::GetHostess(ClubStatePtr, 3) + ClubHostess::kVisits), 2);
    EXPECT_EQ(GetMoney(PlayerDataPtr), 25000);
    EXPECT_EQ(GetItemBag(ItemStorePtr, 0).SlotItem(0), 301);
    // Later looks leave what the club wrote.
    WriteS32LE(ClubState::GetVisit(ClubStatePtr) + ClubState::kVisitMode, 2);
    // A second fill would show here: the purse would go back from 5 to 25000.
    SetMoney(PlayerDataPtr, 5);
    EXPECT_EQ(ReadS32LE(ClubState::GetVisit(ClubStatePtr) + ClubState::kVisitMode), 2);
    EXPECT_EQ(GetMoney(PlayerDataPtr), 5);
}

// A game that walked in from the town keeps its purse (the club bills it);
// the visit and the present still come from the entry.
TEST_F(ClubStateTest, TheStartEntryLeavesTheMoneyOfAGameThatReachedTheTown) {
    const std::vector<uint8_t> e = StartEntry(3, 25000, 301);
    ResourceControl::Add(HashName("CLUB_START"), e.data(), uint32_t(e.size()));
    // Phase and purse are set before the first GetVisit, so the fill already finds a game under
    // way and must pass over the entry's 25000.
    SystemData::SetGamePhase(SystemDataPtr, 1);
    SetMoney(PlayerDataPtr, 12000);
    EXPECT_EQ(ReadS32LE(ClubState::GetVisit(ClubStatePtr) + ClubState::kVisitHostess), 3);
    EXPECT_EQ(GetMoney(PlayerDataPtr), 12000);
    EXPECT_EQ(GetItemBag(ItemStorePtr, 0).SlotItem(0), 301);
}

TEST_F(ClubStateTest, AShortOrDamagedStartEntryIsReportedOrIgnored) {
    std::vector<uint8_t> e = StartEntry(3, 25000, 301);
    // One byte under kStartSize is enough to refuse the whole entry: no hostess, no money, and an
    // error on the console.
    e.resize(ClubState::kStartSize - 1);
    ResourceControl::Add(HashName("CLUB_START"), e.data(), uint32_t(e.size()));
    EXPECT_EQ(ReadS32LE(ClubState::GetVisit(ClubStatePtr) + ClubState::kVisitHostess), 0);
    EXPECT_FALSE(Console::Errors().empty());
    EXPECT_EQ(GetMoney(PlayerDataPtr), 0);

    // Makes the record fresh again; without this the second entry would not be taken up, as a
    // record is filled only once.
    GameDataControl::Reset();
    Console::Clear();
    e = StartEntry(99, 100, 5000);  // no such hostess, no such item
    ResourceControl::Add(HashName("CLUB_START"), e.data(), uint32_t(e.size()));
    // Called only for its effect: this look fills the record from the entry.
    ClubState::GetVisit(ClubStatePtr);
    // Bad fields are dropped one by one, not the entry with them: the money of 100 still arrives
    // while item 5000 leaves the slot empty.
    EXPECT_EQ(GetMoney(PlayerDataPtr), 100);
    EXPECT_EQ(GetItemBag(ItemStorePtr, 0).SlotCount(0), 0);
    // The entry's 2 visits belong to hostess 99, so they must not have landed in the record of any
    // real one.
    for (int h = 0; h < ClubState::kHostessCount; ++h)
        EXPECT_EQ(ReadS32LE(ClubState::GetHostess(ClubStatePtr, h) + ClubHostess::kVisits), 0);
}

}  // namespace
