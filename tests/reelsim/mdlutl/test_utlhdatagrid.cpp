// The hall grid: rows down to the largest island, day windows clamped to the
// calendar, scrolling at the ends, island changes within the hall.
#include "HallFixture.h"
#include "console/Control.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utlhdatagrid.h"

namespace {

class GridTest : public HallTest {
protected:
    void TearDown() override {
        if (grid.cells) utlHdataGridFree(&grid);
        utlHdataClose(&store);
        HallTest::TearDown();
    }
    // A hall whose islands hold 3, 15 and 7 machines, opened.
    void OpenHall() {
        HallSettings st;
        utlHdataSetDefaults(&st);
        st.islands = 3;
        st.machines[0] = 3, st.machines[1] = 15, st.machines[2] = 7;
        st.nameRef = utlHdataNameRef(&store, utlNameTblAdd(&store.names, P(W("Grid")), nullptr, 0));
        uint32_t size = 0;
        uint8_t* block = utlHdataMakeBlock(&st, &size);
        HallEntry* e = utlHdataAddEntry(0, &store, block, size, utlHdataNextOrdinal(&store, 0));
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(utlHdataOpen(&store, e->block, e->size), 1);
    }
    void Make(int kind) { ASSERT_EQ(utlHdataGridInit(&store, &grid, kind), 1); }
    HallGrid grid{};
};

TEST_F(GridTest, IslandMapRowsReachTheLargestIslandWithEmptySlotsBelowShorterOnes) {
    OpenHall();
    Put(1, 14, Date(2007, 6, 15), 800, 3, 1);
    Make(0);
    uint32_t key = utlHdataGridKey(Date(2007, 6, 15), 0, 0);
    int column = 0, row = 0;
    utlHdataGridBuild(&grid, &key, &column, &row);
    EXPECT_EQ(utlHdataGridRows(&grid), 15);
    EXPECT_EQ(utlHdataGridColumns(&grid), 3);
    // Island 0 has 3 machines: its fourth row is an empty slot holding only the date.
    GridCell* below = utlHdataGridCellAt(&grid, 0, 3);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->machine, nullptr);
    EXPECT_EQ(below->record.word0, Date(2007, 6, 15));
    EXPECT_NE(utlHdataGridCellAt(&grid, 0, 2)->machine, nullptr);
    // The last machine of island 1 carries its day record.
    GridCell* last = utlHdataGridCellAt(&grid, 1, 14);
    ASSERT_NE(last->machine, nullptr);
    EXPECT_EQ(last->record.word1 & 0x3FFF, 800u);
    EXPECT_NE(last->first, nullptr);
    EXPECT_EQ(utlHdataGridCellAt(&grid, 2, 7)->machine, nullptr);
}

TEST_F(GridTest, DayWindowStartsNoEarlierThanTheFirstDayAndScrollStopsAtTheLast) {
    OpenHall();
    Make(1);
    uint32_t key = utlHdataGridKey(Date(2006, 1, 2), 1, 0);
    int column = 5, row = 0;
    utlHdataGridBuild(&grid, &key, &column, &row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(utlHdataGridKeyDate(key), Date(2006, 1, 1)) << "the window starts on 2006-01-01";
    EXPECT_EQ(utlHdataGridRows(&grid), 15) << "island 1's machines";
    EXPECT_EQ(utlHdataGridScroll(&grid.columnAxis, -3), 0);
    // At the last start, a step right fits nowhere.
    EXPECT_EQ(utlHdataGridScroll(&grid.columnAxis, 100000), grid.columnAxis.highest - grid.columnAxis.lowest);
    EXPECT_EQ(grid.columnAxis.start + 31, utlDateToDay(2009, 12, 31) + 1);
    EXPECT_EQ(utlHdataGridScroll(&grid.columnAxis, 1), 0);
    EXPECT_EQ(utlHdataGridPageStep(&grid), 7);
}

TEST_F(GridTest, IslandChangesStayWithinTheHall) {
    OpenHall();
    Make(2);
    uint32_t key = utlHdataGridKey(Date(2007, 6, 15), 2, 0);
    utlHdataGridBuild(&grid, &key, nullptr, nullptr);
    EXPECT_EQ(utlHdataGridRows(&grid), 5);
    EXPECT_EQ(utlHdataGridChangeIsland(&grid, &key, 0, 0), 0) << "no island after the last";
    EXPECT_EQ(utlHdataGridChangeIsland(&grid, &key, 2, 3), 0);
    EXPECT_EQ(utlHdataGridChangeIsland(&grid, &key, 2, -1), 0);
    EXPECT_EQ(utlHdataGridKeyIsland(key), 2) << "a refused change leaves the key";
    EXPECT_EQ(utlHdataGridChangeIsland(&grid, &key, 2, 0), 1);
    EXPECT_EQ(utlHdataGridKeyIsland(key), 0);
    EXPECT_EQ(utlHdataGridRows(&grid), 3);
    EXPECT_EQ(utlHdataGridPageStep(&grid), 7) << "kind 2 pages by its visible columns";
    // Kind 0 takes no island change: its columns move instead.
    HallGrid map{};
    ASSERT_EQ(utlHdataGridInit(&store, &map, 0), 1);
    EXPECT_EQ(utlHdataGridChangeIsland(&map, &key, 0, 0), 0);
    EXPECT_EQ(utlHdataGridPageStep(&map), 2);
    utlHdataGridFree(&map);
}

TEST(HallGridAxis, SetupClampsTheWindowAndReportsWhereTheFocusStands) {
    struct Case {
        int lowest, highest, visible, position, focus, start, index;
    } cases[] = {
        {0, 100, 10, 50, 3, 47, 3},    // room on both sides
        {0, 100, 10, 1, 3, 0, 1},      // cut at the lowest start
        {0, 100, 10, 98, 3, 90, 8},    // cut at the highest start
        {0, 100, 10, 50, 20, 40, 10},  // focus beyond the window is the window's end
        {0, 5, 0, 2, 1, 0, 0},         // nothing visible
    };
    for (const Case& c : cases) {
        GridAxis a{};
        EXPECT_EQ(utlHdataGridSetupAxis(&a, c.lowest, c.highest, c.visible, c.visible, c.position, c.focus), c.index)
            << "position " << c.position;
        EXPECT_EQ(a.start, c.start) << "position " << c.position;
    }
    // Week axes scroll in weeks.
    GridAxis weeks{};
    weeks.kind = kGridAxisWeeks;
    utlHdataGridSetupAxis(&weeks, 0, 70, 7, 7, 0, 0);
    EXPECT_EQ(utlHdataGridScroll(&weeks, 2), 2);
    EXPECT_EQ(weeks.start, 14);
    EXPECT_EQ(utlHdataGridScroll(&weeks, 20), 7);
}

TEST_F(GridTest, KeysShiftByTheirAxis) {
    GridAxis days{}, islands{}, weeks{};
    days.kind = kGridAxisDays, islands.kind = kGridAxisIslands, weeks.kind = kGridAxisWeeks;
    const uint32_t key = utlHdataGridKey(Date(2008, 2, 28), 4, 2);
    EXPECT_EQ(utlHdataGridKeyDate(utlHdataGridShiftKey(key, &days, 1)), Date(2008, 2, 29));
    EXPECT_EQ(utlHdataGridKeyDate(utlHdataGridShiftKey(key, &days, 2)), Date(2008, 3, 1));
    const uint32_t additions = console::control::TickDayAdditions();
    EXPECT_EQ(utlHdataGridKeyDate(utlHdataGridShiftKey(key, &weeks, -1)), Date(2008, 2, 21));
    // Days and weeks are added through the clock's ticks.
    EXPECT_EQ(console::control::TickDayAdditions(), additions + 1);
    EXPECT_EQ(console::control::LastTickDays(), -7);
    EXPECT_EQ(utlHdataGridKeyIsland(utlHdataGridShiftKey(key, &islands, 1)), 5);
    EXPECT_EQ(utlHdataGridKeyMachine(utlHdataGridShiftKey(key, &islands, 1)), 2);
}

}  // namespace
