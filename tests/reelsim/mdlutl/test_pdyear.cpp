// The diary's year record: play and winning days, year sums and the month sort.
#include <utility>

#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdyear.h"

namespace {

class YearTest : public DiaryTest {
protected:
    int Build() { return pdYearBuild(&store, &year, &view); }
    PdYear year;
};

TEST_F(YearTest, PlayAndWinningDaysCountDaysNotEntries) {
    Add(2008, 3, 5, 0, 5000);  // +5,000 and -2,000: one winning day of 3,000
    Add(2008, 3, 5, 2000, 0);
    Add(2008, 3, 9, 1000, 1000);  // balances to exactly 0: played, not won
    Add(2008, 4, 1, 1000, 0);
    Add(2007, 3, 5, 0, 9000);     // other year
    EXPECT_EQ(Build(), 4);
    EXPECT_EQ(view.dayEntryCount, 4);
    const PdMonthSum& march = year.months[2];
    EXPECT_EQ(march.playDays, 2u);
    EXPECT_EQ(march.winDays, 1u);
    EXPECT_EQ(march.entries, 3u);
    EXPECT_EQ(march.collected - march.investment, 3000u);
    EXPECT_EQ(pdWinRate(march.winDays, march.playDays), 50u);
    EXPECT_EQ(year.activeMonths, 2u);
    EXPECT_EQ(year.playDays, 3u);
    EXPECT_EQ(year.winDays, 1u);
    EXPECT_EQ(pdMonthSumResult(&year, 4), 1);
    EXPECT_EQ(pdMonthSumResult(&year, 5), 2);
    EXPECT_EQ(year.period.firstYear, 2007);

    PdMonthSum even;
    utlPdataPopAll(&store);
    pdMonthSumBuild(&store, &even, 2008, 3);
    EXPECT_EQ(utlPdataCount(&store), 5);  // the month filter is popped again
}

TEST_F(YearTest, AYearWithoutEntriesIsEmpty) {
    EXPECT_EQ(Build(), 0);
    EXPECT_EQ(view.hasEntries, 0);
    EXPECT_EQ(year.activeMonths, 0u);
    EXPECT_EQ(pdWinRate(year.winDays, year.playDays), 0u);
}

TEST_F(YearTest, MonthKeyTogglesAndOtherKeysTakeTheLead) {
    Add(2008, 1, 1, 0, 100);
    Add(2008, 2, 1, 0, 300);
    Add(2008, 2, 2, 0, 300);
    Add(2008, 3, 1, 0, 300);
    Build();
    pdYearSortCreate();
    PdMonthOrder order;
    pdMonthOrderInit(&year, &order);
    auto first = [&]() { return order.rows[0]->month; };
    ASSERT_TRUE(pdYearSortApply(&order));
    EXPECT_EQ(first(), 1);
    EXPECT_FALSE(pdYearSortApply(&order));  // nothing changed

    pdYearSortSelect(kPdKeyMonth);
    EXPECT_TRUE(pdYearSortIsDescending());
    pdYearSortApply(&order);
    EXPECT_EQ(first(), 12);
    pdYearSortSelect(kPdKeyMonth);
    pdYearSortApply(&order);
    EXPECT_EQ(first(), 1);

    // Collected, most first; the month key breaks the tie between March and February.
    pdYearSortSelect(kPdKeyCollected);
    EXPECT_TRUE(pdYearSortIsDescending());
    pdYearSortApply(&order);
    EXPECT_EQ(order.rows[0]->month, 2);
    EXPECT_EQ(order.rows[1]->month, 3);
    EXPECT_EQ(order.rows[2]->month, 1);
    // Play days after the month key became second: ties in month order.
    pdYearSortSelect(kPdKeyPlayDays);
    pdYearSortApply(&order);
    EXPECT_EQ(order.rows[0]->month, 2);
    EXPECT_EQ(order.rows[1]->month, 3);  // collected (second key) before month
    pdYearSortDelete();
}

TEST_F(YearTest, TheDetailFollowsTheFocusTableRowOrYear) {
    Add(2008, 1, 1, 0, 1000);  // January won
    Add(2008, 2, 1, 500, 0);   // February lost, the year won
    Build();
    PdMonthOrder order;
    pdMonthOrderInit(&year, &order);
    std::swap(order.rows[0], order.rows[1]);  // a sorted table: February first
    struct Case {
        int focus, row, code, mark;
    } cases[] = {
        {kPdYearFocusJump, 0, -1, 2},  {kPdYearFocusHeader, 1, -1, 2}, {kPdYearFocusTable, 0, 0, 1},
        {kPdYearFocusTable, 1, 0, 0},  {kPdYearFocusTable, 5, 0, 2},   {kPdYearFocusTable, 12, 0, 2},
        {kPdYearFocusDetail, 0, 1, 0},
    };
    for (const Case& c : cases) {
        int32_t code = 9, mark = 9;
        pdYearFocusValues(&year, &order, c.focus, c.row, &code, &mark);
        EXPECT_EQ(code, c.code) << "focus " << c.focus << " row " << c.row;
        EXPECT_EQ(mark, c.mark) << "focus " << c.focus << " row " << c.row;
    }
}

}  // namespace
