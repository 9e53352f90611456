// Whole-record summaries: period totals and the top screen.
#include "DiaryFixture.h"
#include "mdlutl/src/mdlutlpdsum.h"

namespace {

using SummaryTest = DiaryTest;

TEST_F(SummaryTest, DaysAndMonthsCloseOnDateChanges) {
    Add(2008, 3, 5, 0, 5000);  // Wednesday: +5,000 and -2,000 make one winning day
    Add(2008, 3, 5, 2000, 0);
    Add(2008, 3, 12, 1000, 1000);  // Wednesday, even
    Add(2008, 4, 2, 4000, 0);      // Wednesday, lost
    Add(2008, 4, 3, 0, 1000);
    Add(2008, 5, 1, 100, 0);       // a month of only losing days, yet better than April
    PdSum s;
    pdSumBuild(&store, &s, &view);
    EXPECT_EQ(s.entries, 6u);
    EXPECT_EQ(s.months, 3);
    EXPECT_EQ(s.playDays, 5);
    // The even day, 12 March, counts in playDays alone: 2 won, 2 lost and 1 even make the 5.
    EXPECT_EQ(s.winDays, 2);
    EXPECT_EQ(s.loseDays, 2);
    EXPECT_EQ(s.bestDay.balance, 3000);
    EXPECT_EQ(s.bestDay.day, 5);
    EXPECT_EQ(s.worstDay.balance, -4000);
    EXPECT_EQ(s.bestMonth.balance, 3000);
    EXPECT_EQ(s.bestMonth.month, 3);
    EXPECT_EQ(s.worstMonth.month, 4);
    // April nets -4,000 + 1,000 = -3,000, below May's -100, although May has no winning day.
    EXPECT_EQ(s.worstMonth.balance, -3000);
    EXPECT_EQ(s.weekdays[3].playDays, 3u);  // days, not entries
    EXPECT_EQ(s.weekdays[3].winDays, 1u);
    // The months sum to 3,000 - 3,000 - 100 = -100, and a lost total gives mark 1.
    EXPECT_EQ(pdSumMark(&s), 1);
    for (int page = 0; page < 4; ++page) EXPECT_TRUE(pdSumPageHasData(&s, page));
    EXPECT_FALSE(pdSumPageHasData(&s, 4));
}

TEST_F(SummaryTest, NoEntriesGiveEmptyPagesAndAnEvenMark) {
    PdSum s;
    pdSumBuild(&store, &s, &view);
    EXPECT_EQ(pdSumMark(&s), 2);
    EXPECT_EQ(view.hasEntries, 0);
    for (int page = 0; page < kPdSumPages; ++page) EXPECT_FALSE(pdSumPageHasData(&s, page));

    PdTopSummary t;
    pdTopBuild(&store, &t, &view);
    EXPECT_EQ(t.period.spanDays, 0u);
    EXPECT_EQ(t.playDays, 0);
    // No play days must give a rate of 0 rather than a division by zero.
    EXPECT_EQ(t.winRate, 0);
    EXPECT_EQ(t.result, 2);
}

TEST_F(SummaryTest, TopSpansTheYearEndAndIgnoresTheParlourFilter) {
    Add(2007, 12, 31, 0, 2000);
    // The filter is set to the second entry's parlour. Had it applied, the 2007 entry would drop
    // out and the span would be 1, not 2.
    view.shop = Add(2008, 1, 1, 3000, 0, "North")->name;
    PdTopSummary t;
    pdTopBuild(&store, &t, &view);
    EXPECT_EQ(t.period.spanDays, 2u);
    EXPECT_EQ(t.period.firstYear, 2007);
    EXPECT_EQ(t.period.lastDay, 1);
    // One of two play days won is 50; the sum of 2,000 - 3,000 is a loss, hence result 1.
    EXPECT_EQ(t.winRate, 50);
    EXPECT_EQ(t.result, 1);

    utlPdataPopAll(&store);
    utlPdataRemove(&store, utlPdataFirst(&store));
    pdTopBuild(&store, &t, &view);
    // The span counts both end days, so a single remaining date gives 1, not 0.
    EXPECT_EQ(t.period.spanDays, 1u);
}

TEST_F(SummaryTest, EnteringTopClearsTheParlourFilter) {
    view.shop = Add(2008, 1, 1, 3000, 0, "North")->name;
    // Both fields start at values that entering the view has to change, so the checks below cannot
    // pass by default.
    view.focusCalendar = 0;
    PdTopSummary t;
    pdTopEnterView(&store, &t, &view);
    EXPECT_EQ(view.shop, nullptr);
    EXPECT_EQ(view.focusCalendar, 1);
    EXPECT_EQ(view.origin, 2);
    EXPECT_EQ(view.hasEntries, 1);
}

}  // namespace
