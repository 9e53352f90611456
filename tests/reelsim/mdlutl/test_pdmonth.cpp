// The diary's month record: grid, day sums, period head and navigation.
#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdmonth.h"

namespace {

class MonthTest : public DiaryTest {
protected:
    // Select the date first: the build reads it from the view. The result is the number of entries
    // in the selected month after the parlour filter, not in the whole store.
    int Build() { return pdMonthBuild(&store, &month, &view); }
    PdMonth month;
};

TEST_F(MonthTest, GridFollowsTheMonthsLengthAndWeekdays) {
    // Rows follow from the first weekday plus the length, with weeks starting on Sunday. March
    // 2008 has 6 blanks + 31 days = 37 cells, so 6 rows; February 2009 starts on a Sunday and
    // fills exactly 4.
    struct Case {
        int y, m, days, rows;
    } cases[] = {{2008, 2, 29, 5}, {2009, 2, 28, 4}, {2008, 3, 31, 6} /* starts on a Saturday */, {2007, 4, 30, 5}};
    for (const Case& c : cases) {
        Select(c.y, c.m, 1);
        Build();
        EXPECT_EQ(month.daysInMonth, c.days);
        EXPECT_EQ(pdMonthRows(&month), c.rows) << c.y << "-" << c.m;
        int cells = 0;
        for (auto& row : month.grid)
            for (PdDayCell* cell : row) cells += cell != nullptr;
        EXPECT_EQ(cells, c.days);
        // The cell after the last day is marked as no day. A 31-day month has no such cell, so the
        // index stays at 31, a real day with 0 entries.
        EXPECT_EQ(month.cells[c.days + 1 > 31 ? 31 : c.days + 1].count, c.days == 31 ? 0 : kPdNoDay);
    }
    Select(2008, 3, 1);
    Build();
    EXPECT_TRUE(pdMonthHasCell(&month, 6, 0));   // Saturday the 1st
    EXPECT_FALSE(pdMonthHasCell(&month, 5, 0));
    // Arguments are column, then row, both from 0: 6 blanks + 30 days before the 31st = 36, which
    // is row 5, column 1.
    pdMonthSelectCell(&month, 1, 5);             // Monday the 31st
    EXPECT_EQ(pdMonthGetDay(&month), 31);
    // Unmarked days: Saturday in ink, Sunday red, weekdays grey.
    EXPECT_EQ(pdCalDayColour(&month.cells[1]), kPdInk);
    EXPECT_EQ(pdCalDayColour(&month.cells[2]), kPdRed);
    EXPECT_EQ(pdCalDayColour(&month.cells[3]), kPdGrey);
}

TEST_F(MonthTest, DaySumsAndBalanceColours) {
    Add(2008, 2, 10, 5000, 5000);
    Add(2008, 2, 11, 1000, 4000);
    // A second entry on the 11th makes its sums 3000 in and 4000 out, a gain of 1000.
    Add(2008, 2, 11, 2000, 0);
    Add(2008, 2, 12, 3000, 0);
    Add(2008, 3, 1, 9000, 0);
    Add(2007, 12, 31, 100, 0);
    EXPECT_EQ(Build(), 4);
    EXPECT_EQ(view.dayEntryCount, 4);
    EXPECT_EQ(view.hasEntries, 1);
    EXPECT_EQ(month.monthInvestment, 11000u);
    EXPECT_EQ(month.monthCollected, 9000u);
    // 1 stands for a month at a loss, here 9000 - 11000; a gain gives 0 and a month without
    // entries 2.
    EXPECT_EQ(pdMonthResult(&month), 1);
    EXPECT_EQ(month.cells[11].count, 2);
    EXPECT_EQ(pdCalBalanceColour(&month.cells[10]), kPdGrey);  // a day balancing to 0
    EXPECT_TRUE(pdCalShowsBalance(&month.cells[10]));
    EXPECT_EQ(pdCalBalanceColour(&month.cells[11]), kPdInk);
    EXPECT_EQ(pdCalBalanceColour(&month.cells[12]), kPdRed);
    EXPECT_FALSE(pdCalShowsBalance(&month.cells[13]));
    // The period runs over every entry, in date order.
    EXPECT_EQ(month.period.firstYear, 2007);
    EXPECT_EQ(month.period.lastMonth, 3);
    // Both ends count: 1 day of December + 31 + 29 + 1 of March = 62.
    EXPECT_EQ(month.period.spanDays, 62u);
    EXPECT_EQ(month.period.totalInvestment, 20100u);
}

TEST_F(MonthTest, ParlourFilterLimitsMonthAndPeriod) {
    Add(2008, 2, 10, 5000, 0);
    // The entry of the 10th has another parlour, so it must drop out of the period as well as the
    // month.
    view.shop = Add(2008, 2, 20, 1000, 3000, "North")->name;
    EXPECT_EQ(Build(), 1);
    EXPECT_EQ(month.period.firstDay, 20);
    EXPECT_EQ(month.period.spanDays, 1u);
    EXPECT_EQ(pdMonthResult(&month), 0);
}

TEST_F(MonthTest, NoEntriesGiveAnEmptyPeriodOnToday) {
    // With no entries to span, the period's date falls back to today while its length stays 0.
    view.today = {2008, 2, 10};
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(view.hasEntries, 0);
    EXPECT_EQ(month.period.spanDays, 0u);
    EXPECT_EQ(month.period.firstDay, 10);
    EXPECT_EQ(pdMonthResult(&month), 2);
}

TEST_F(MonthTest, NavigationStaysInsideTheAcceptedYears) {
    Select(2009, 12, 31);
    Build();
    EXPECT_FALSE(pdMonthNext(&month));
    EXPECT_FALSE(pdMonthDayNext(&month));
    EXPECT_EQ(pdMonthGetMonth(&month), 12);
    Select(2006, 1, 1);
    Build();
    EXPECT_FALSE(pdMonthPrev(&month));
    EXPECT_FALSE(pdMonthDayPrev(&month));

    Select(2008, 3, 31);
    Build();
    ASSERT_TRUE(pdMonthNext(&month));
    // April has no 31st, so the day is cut to the month's last; February cuts it again to 29.
    EXPECT_EQ(pdMonthGetDay(&month), 30);
    ASSERT_TRUE(pdMonthPrev(&month));
    ASSERT_TRUE(pdMonthPrev(&month));
    EXPECT_EQ(pdMonthGetDay(&month), 29);
    // This steps by a day, not a month: February 29 goes to March 1.
    ASSERT_TRUE(pdMonthStep(&month, 1));
    EXPECT_EQ(pdMonthGetMonth(&month), 3);
    EXPECT_EQ(pdMonthGetDay(&month), 1);
    Select(2008, 12, 31);
    Build();
    ASSERT_TRUE(pdMonthDayNext(&month));
    EXPECT_EQ(pdMonthGetYear(&month), 2009);
}

}  // namespace
