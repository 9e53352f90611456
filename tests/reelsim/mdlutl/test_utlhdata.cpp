// The hall-data store, its budget and the open hall.
#include "HallFixture.h"
#include "common/bytes/Bytes.h"

namespace {

using HallStoreTest = HallTest;

TEST_F(HallStoreTest, MachineNumbersSkipExcludedDigits) {
    struct Row {
        uint32_t from;
        uint16_t mask;
        uint16_t first;
    };
    // Bit n of the mask excludes digit n, and the starting number itself may be the answer (38
    // stays 38). From 40 without 4 and 9, 40 to 49 all hold a 4, so 50 is first. A result of 0
    // means no number is left up to 9999.
    for (const Row& r : {Row{40, 1 << 4 | 1 << 9, 50}, Row{9999, 1 << 9, 0}, Row{1, 1 << 4 | 1 << 9, 1},
                         Row{0, 1 << 0, 1}, Row{38, 1 << 4 | 1 << 9, 38}}) {
        EXPECT_EQ(utlHdataFirstNumber(r.from, r.mask), r.first) << r.from;
    }
    // Unlike the search above, this one starts after the given number: 39 holds a 9 and 40 to 49 a
    // 4, so 38 is followed by 50.
    EXPECT_EQ(utlHdataNextNumber(38, 1 << 4 | 1 << 9), 50);
    EXPECT_EQ(utlHdataNextNumber(3, 1 << 4 | 1 << 9), 5);

    HallSettings st;
    utlHdataSetDefaults(&st);
    st.islands = 1;
    st.machines[0] = 3;
    st.firstNumber = 8888;
    // The settings list excluded digits one by one, not as a mask. The second slot is left as it
    // was and reads back below as 10, which no digit can equal.
    st.excluded[0] = 9;
    uint32_t size = 0;
    uint8_t* b = utlHdataMakeBlock(&st, &size);
    // After the header an island takes a 2-byte machine count, then 4 bytes per machine: its
    // number and its record count. Three machines put their numbers at offsets 2, 6 and 10 past
    // the header.
    ASSERT_EQ(size, kHallHeaderSize + 2 + 4 * 3);
    EXPECT_EQ(ReadU16LE(b + kHallHeaderSize + 2), 8888);
    EXPECT_EQ(ReadU16LE(b + kHallHeaderSize + 6), 0);  // 8889 .. 9999 all hold a 9
    // Once the numbers run out and a machine gets 0, the next one counts on from 0 and gets 1.
    EXPECT_EQ(ReadU16LE(b + kHallHeaderSize + 10), 1);
    EXPECT_EQ(ReadU16LE(b + kHbLowest), 0);
    EXPECT_EQ(ReadU16LE(b + kHbLatest), utlDateToDay(2007, 6, 15));
    HallSettings back;
    utlHdataReadSettings(&back, b);
    EXPECT_EQ(back.excluded[0], 9);
    EXPECT_EQ(back.excluded[1], 10);
    // The block was not handed to the store, so the test has to free it.
    osMemFree(0, b);
}

TEST_F(HallStoreTest, TheBudgetFollowsAddsReplacesAndRemoves) {
    HallEntry* e = AddHall("North", 2, 3);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(utlHdataOpen(&store, e->block, e->size), 1);
    // The budget is counted in records: five days on one machine cost five, and removing the hall
    // gives all five back.
    for (int d = 1; d <= 5; ++d) ASSERT_NE(Put(0, 0, Date(2007, 6, d), 100, 1, 0), nullptr);
    SaveOpen(e);
    EXPECT_EQ(store.budgetLeft, kHallBudget - 5);
    utlHdataRemoveEntry(&store, e);
    EXPECT_EQ(store.budgetLeft, kHallBudget);

    // A budget of 2: the open hall's pool is what remains, and a replace
    // that needs more than remains is refused and keeps the old block.
    utlHdataTerm(&store);
    utlHdataInit(&store, 2);
    e = AddHall("South", 1, 1);
    HallEntry* f = AddHall("West", 1, 1);
    // Kept to show that the refused replace below leaves the entry on the very same block.
    uint8_t* fOld = f->block;
    ASSERT_EQ(utlHdataOpen(&store, e->block, e->size), 1);
    Put(0, 0, Date(2007, 6, 1), 10, 0, 0);
    Put(0, 0, Date(2007, 6, 2), 10, 0, 0);
    // Two records use up the budget of 2, so the third finds no free node and gets null.
    EXPECT_EQ(Put(0, 0, Date(2007, 6, 3), 10, 0, 0), nullptr);
    EXPECT_FALSE(utlHdataHasFreeNodes(&store));
    uint32_t size = 0;
    // Taken while South is open and holds its two records, so the copy needs 2 from the budget.
    // After South is saved nothing remains, and West cannot take it.
    uint8_t* copy = utlHdataExportAll(&store, &size);
    SaveOpen(e);
    EXPECT_EQ(store.budgetLeft, 0);
    EXPECT_FALSE(utlHdataReplaceEntry(&store, f, copy, size));
    EXPECT_EQ(f->block, fOld);
    EXPECT_EQ(store.budgetLeft, 0);
    // A refused replace does not take over the block it was offered; the caller still has to free
    // it.
    osMemFree(0, copy);
}

TEST_F(HallStoreTest, ExportSumsGamesPerBonusAndTheLatestDay) {
    struct Row {
        int games, big, reg;
        uint16_t average, perBonus;
    };
    // Games per bonus are in tenths: 1000 games over 2 + 1 bonuses give 10000 / 3 = 3333. No
    // bonuses give 0, and so do fewer games than bonuses (5 over 7). 16000 over 1 would be 160000
    // and is capped at 9999.
    for (const Row& r :
         {Row{1000, 2, 1, 1000, 3333}, Row{1000, 0, 0, 1000, 0}, Row{5, 4, 3, 5, 0}, Row{16000, 1, 0, 16000, 9999}}) {
        HallEntry* e = AddHall("Row", 1, 1);
        ASSERT_EQ(utlHdataOpen(&store, e->block, e->size), 1);
        Put(0, 0, Date(2008, 2, 29), r.games, r.big, r.reg);
        uint32_t size = 0;
        uint8_t* b = utlHdataExportAll(&store, &size);
        EXPECT_EQ(ReadU32LE(b + kHbRecords), 1u);
        EXPECT_EQ(ReadU16LE(b + kHbAverage), r.average) << r.games;
        EXPECT_EQ(ReadU16LE(b + kHbPerBonus), r.perBonus) << r.games;
        EXPECT_EQ(ReadU16LE(b + kHbLatest), 1154);
        osMemFree(0, b);
        // Closing and removing the hall leaves the next row a fresh one, so each export sees
        // exactly one record.
        utlHdataClose(&store);
        utlHdataRemoveEntry(&store, e);
    }
    // No records: average 0, games per bonus 0, latest the day before 2006-01-01.
    HallEntry* e = AddHall("Empty", 1, 2);
    ASSERT_EQ(utlHdataOpen(&store, e->block, e->size), 1);
    uint32_t size = 0;
    uint8_t* b = utlHdataExportAll(&store, &size);
    // With no records the export is exactly as long as the stored block.
    EXPECT_EQ(size, e->size);
    EXPECT_EQ(ReadU16LE(b + kHbAverage), 0);
    EXPECT_EQ(ReadU16LE(b + kHbLatest), 364);
    osMemFree(0, b);
}

TEST_F(HallStoreTest, MergesOverwriteOrKeepDaysAndSkipAmbiguousMachines) {
    HallEntry* own = AddHall("Own", 1, 3);
    HallEntry* other = AddHall("Other", 1, 3, 1);
    // Own hall: machines 1, 2, 2 (a duplicate number); a record on 2007-06-01.
    WriteU16LE(own->block + kHallHeaderSize + 2 + 8, 2);
    // The number is patched in the stored block before opening, because opening is what reads it.
    // Offset 2 + 8 skips the machine count and two 4-byte machines, reaching the third machine's
    // number.
    ASSERT_EQ(utlHdataOpen(&store, own->block, own->size), 1);
    Put(0, 0, Date(2007, 6, 1), 100, 1, 1);
    SaveOpen(own);
    ASSERT_EQ(utlHdataOpen(&store, other->block, other->size), 1);
    Put(0, 0, Date(2007, 6, 1), 900, 9, 9);  // same day, other values
    Put(0, 0, Date(2007, 6, 2), 200, 2, 2);  // a new day
    Put(0, 1, Date(2007, 6, 1), 300, 3, 3);  // machine 2: twice in the own hall
    SaveOpen(other);

    // The merge takes both halls from their entries and leaves the result open in the store, where
    // the machines are read next.
    ASSERT_EQ(utlHdataMergeKeep(&store, own, other), 1);
    CellRecord c{};
    MachineSlot* m1 = utlHdataGetMachine(&store, 0, 0);
    // Summing a single day returns that day's record. The low 14 bits of word1 hold the games, and
    // bit 28 of word0 marks a record that came from the other hall.
    utlHdataSumMachine(m1, &c, Date(2007, 6, 1), 1);
    EXPECT_EQ(c.word1 & 0x3FFF, 100u);
    EXPECT_EQ(c.word0 >> 28 & 1, 0u);  // kept, not merged
    utlHdataSumMachine(m1, &c, Date(2007, 6, 2), 1);
    EXPECT_EQ(c.word1 & 0x3FFF, 200u);
    EXPECT_EQ(c.word0 >> 28 & 1, 1u);
    // Two own machines carry number 2, so the other hall's record for number 2 has no single
    // target and goes to neither; both record lists stay empty.
    for (int i = 1; i < 3; ++i) EXPECT_FALSE(osListIsData(osListFirst(&utlHdataGetMachine(&store, 0, i)->records)));

    ASSERT_EQ(utlHdataMergeOverwrite(&store, own, other), 1);
    m1 = utlHdataGetMachine(&store, 0, 0);
    utlHdataSumMachine(m1, &c, Date(2007, 6, 1), 1);
    // For the day both halls have, the other hall's values now win: 900 games instead of 100, with
    // the merged bit set.
    EXPECT_EQ(c.word1 & 0x3FFF, 900u);
    EXPECT_EQ(c.word0 >> 28 & 1, 1u);
    EXPECT_EQ(c.word1 >> 21, 9u);
}

TEST_F(HallStoreTest, BlocksFromOutsideAreWalkedBeforeUse) {
    HallEntry* e = AddHall("Walk", 2, 2);
    std::vector<uint8_t> good(e->block, e->block + e->size);
    // Starts at a wrong value, so the 0 below shows that the check wrote the count.
    uint32_t records = 9;
    EXPECT_TRUE(utlHdataCheckBlock(good.data(), uint32_t(good.size()), &records));
    EXPECT_EQ(records, 0u);
    struct Damage {
        const char* what;
        uint32_t offset;
        uint16_t value;
        bool byte;
    };
    // Each row damages one field of a fresh copy, so no other fault can cause the refusal. The
    // record count of 1 comes without any added bytes, which leaves the rest of the block short.
    for (const Damage& d :
         {Damage{"27 islands", kHbIslands, 27, true}, Damage{"no islands", kHbIslands, 0, true},
          Damage{"16 machines", kHallHeaderSize, 16, false}, Damage{"number 10000", kHallHeaderSize + 2, 10000, false},
          Damage{"records past the end", kHallHeaderSize + 4, 1, false}, Damage{"magic", 0, 'X', true}}) {
        std::vector<uint8_t> bad = good;
        // The island count and the magic are changed as single bytes, the other fields as 16-bit
        // little-endian values.
        if (d.byte)
            bad[d.offset] = uint8_t(d.value);
        else
            WriteU16LE(bad.data() + d.offset, d.value);
        EXPECT_FALSE(utlHdataCheckBlock(bad.data(), uint32_t(bad.size()), nullptr)) << d.what;
        // Opening runs into the same refusal by itself, so a caller that skips the check still
        // gets 0 and not a damaged hall.
        EXPECT_EQ(utlHdataOpen(&store, bad.data(), uint32_t(bad.size())), 0) << d.what;
    }
    EXPECT_FALSE(utlHdataCheckBlock(good.data(), uint32_t(good.size()) - 1, nullptr));
    // The error was left by the refused opens; the check takes no store and cannot set it.
    EXPECT_EQ(store.error, 1);
}

// The own list offers the new-hall item last while it holds fewer than 7
// halls; the received lists never offer it.
TEST_F(HallStoreTest, TheNewHallItemIsLastUntilTheOwnListIsFull) {
    struct Case {
        int list, halls;
        bool newItem;
    };
    for (const Case c : {Case{0, 6, true}, Case{0, 7, false}, Case{1, 3, false}}) {
        // Emptied for each case, or halls of the case before would count towards the limit of 7.
        utlHdataClearLists(&store);
        for (int i = 0; i < c.halls; ++i) ASSERT_NE(AddHall("H" + std::to_string(i), 1, 1, c.list), nullptr);
        store.currentList = c.list;
        HallListView view;
        utlHdataListHalls(&store, &view);
        // The count covers halls only. The new-hall item sits one past them, at items[count], and
        // is told apart by its null entry.
        EXPECT_EQ(view.count, c.halls) << c.list << "/" << c.halls;
        EXPECT_EQ(view.newItem, c.newItem) << c.list << "/" << c.halls;
        if (c.newItem) {
            EXPECT_EQ(view.items[c.halls].entry, nullptr);
        }
        for (int i = 0; i < c.halls; ++i) EXPECT_NE(view.items[i].entry, nullptr);
    }
}

TEST_F(HallStoreTest, TheHallListSortsByItsKeysAndCyclesNames) {
    struct Row {
        const char* name;
        uint8_t rate;
    };
    for (const Row& r : {Row{"C", 40}, Row{"A", 60}, Row{"B", 50}}) {
        HallEntry* e = AddHall(r.name, 1, 1);
        // The rate goes straight into the stored block. With these values the rates fall as the
        // names rise: A 60, B 50, C 40.
        e->block[kHbRate] = r.rate;
    }
    HallListView view;
    utlHdataListHalls(&store, &view);
    ASSERT_EQ(view.count, 3);
    EXPECT_TRUE(view.newItem);
    EXPECT_EQ(view.items[3].entry, nullptr);
    auto order = [&] {
        std::string s;
        // Stops at count, since the new-hall item after it has a null entry and no block to read a
        // name from.
        for (int i = 0; i < view.count; ++i) {
            const uint16_t* n = utlNameTblName(utlHdataBlockName(&store, view.items[i].entry->block));
            s += char(n[0]);
        }
        return s;
    };
    utlHdataSortInit(&store.names);
    EXPECT_EQ(utlHdataSort(&store, &view), 1);
    EXPECT_EQ(order(), "CAB");                  // registration order
    EXPECT_EQ(utlHdataSort(&store, &view), 0);  // nothing changed
    struct Step {
        int key, direction;
        const char* order;
        bool ascending;
    };
    // The steps build on one another, so their order matters. Key 0 with direction 1 reverses the
    // registration order CAB to BAC. Key 1 with direction 0 lays the names out as ABC, and each -1
    // after that moves the first name behind the others: BCA, then CAB. The ascending flag is
    // compared separately, as it does not follow from the visible order.
    for (const Step& st : {Step{2, 1, "CBA", false}, Step{2, -1, "ABC", true}, Step{0, 1, "BAC", true},
                           Step{1, 0, "ABC", false}, Step{1, -1, "BCA", false}, Step{1, -1, "CAB", false}}) {
        utlHdataSetSortKey(st.key, st.direction);
        EXPECT_EQ(utlHdataSort(&store, &view), 1);
        EXPECT_EQ(order(), st.order) << st.key << " " << st.direction;
        EXPECT_EQ(utlHdataSortAscending(), st.ascending) << st.key << " " << st.direction;
    }
    // The default name stays last while the others rotate.
    EXPECT_TRUE(utlNameTblIsDefault(reinterpret_cast<NameEntry*>(store.names.used.tail.prev)));
}

}  // namespace
