// A hall-data store with helpers to build halls and day records.
#pragma once
#include "RecordFixture.h"
#include "mdlutl/src/utlhdata.h"

class HallTest : public RecordTest {
protected:
    HallStore store{};
    void SetUp() override {
        RecordTest::SetUp();
        console::control::SetClock({2007, 6, 15, 12, 0, 0, 0});
        ASSERT_EQ(utlHdataInit(&store, kHallBudget), 1);
    }
    void TearDown() override {
        utlHdataTerm(&store);
        RecordTest::TearDown();
    }
    static uint32_t Date(int y, int m, int d) { return uint32_t(y - 2005) | uint32_t(m) << 4 | uint32_t(d) << 8; }
    static uint32_t Record(uint32_t date, int big, int reg, int position = 0) {
        return date | uint32_t(position) << 13 | uint32_t(big) << 17 | uint32_t(reg) << 24 | 1u << 31;
    }
    // A hall of `islands` x `machines` numbered from 1, named, with no records.
    HallEntry* AddHall(const std::string& name, int islands, int machines, int list = 0) {
        HallSettings st;
        utlHdataSetDefaults(&st);
        st.islands = uint8_t(islands);
        for (auto& m : st.machines) m = uint8_t(machines);
        st.nameRef = utlHdataNameRef(&store, utlNameTblAdd(&store.names, P(W(name)), nullptr, 0));
        uint32_t size = 0;
        uint8_t* block = utlHdataMakeBlock(&st, &size);
        return utlHdataAddEntry(list, &store, block, size, utlHdataNextOrdinal(&store, list));
    }
    // Stores one day record on machine (island, index) of the open hall.
    DayNode* Put(int island, int index, uint32_t date, int games, int big, int reg) {
        MachineSlot* m = utlHdataGetMachine(&store, island, index);
        CellRecord c{date | uint32_t(m->number) << 13 | 1u << 27, uint32_t(games) | uint32_t(big) << 21,
                     uint32_t(reg) | uint32_t(index) << 10};
        return utlHdataStoreCell(&store, m, nullptr, &c);
    }
    // Replaces the entry's block with the open hall's export.
    void SaveOpen(HallEntry* e) {
        uint32_t size = 0;
        uint8_t* b = utlHdataExportAll(&store, &size);
        ASSERT_TRUE(utlHdataReplaceEntry(&store, e, b, size));
    }
};
