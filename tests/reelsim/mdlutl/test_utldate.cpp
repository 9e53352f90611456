// The calendar, the day marks and the day memos.
#include <array>
#include <cstring>

#include "RecordFixture.h"
#include "common/bytes/Bytes.h"
#include "console/Clock.h"

namespace {

using DateCalendarTest = RecordTest;

// Day 0 is 2005-01-01, and each row is converted both ways. The 2008 rows straddle the leap day:
// 02-29 is 1154 and 03-01 is 1155.
TEST_F(DateCalendarTest, DayNumbersMatchTheCivilCalendar) {
    struct Row {
        uint16_t y;
        uint8_t m, d;
        uint16_t day;
    };
    // Checked against Python's calendar (date - date(2005, 1, 1)).
    for (const Row& r : {Row{2005, 1, 1, 0}, Row{2006, 1, 1, 365}, Row{2008, 2, 29, 1154}, Row{2008, 3, 1, 1155},
                         Row{2009, 12, 31, 1825}, Row{2007, 3, 5, 793}}) {
        EXPECT_EQ(utlDateToDay(r.y, r.m, r.d), r.day) << r.y << "-" << int(r.m) << "-" << int(r.d);
        uint16_t y = 0;
        uint8_t m = 0, d = 0;
        utlDateFromDay(r.day, &y, &m, &d);
        EXPECT_EQ(y, r.y);
        EXPECT_EQ(m, r.m);
        EXPECT_EQ(d, r.d);
    }
    // The end is exclusive, one past 2009-12-31 (day 1825). The span counts from day 365: 1826 -
    // 365 = 1461, four years with one leap day.
    EXPECT_EQ(utlDateEnd(), 1826);
    EXPECT_EQ(utlDateSpan(), 1461);
    EXPECT_EQ(utlDateToDay(2004, 12, 31), kDateInvalid);
    EXPECT_EQ(utlDateToDay(2007, 13, 1), kDateInvalid);
    // Converting is wider than accepting: dates of 2005 have day numbers, but days below 365 are
    // out of range.
    EXPECT_TRUE(utlDateIsInRange(365));
    EXPECT_FALSE(utlDateIsInRange(364));
    EXPECT_FALSE(utlDateIsInRange(1826));
}

TEST_F(DateCalendarTest, MonthStepsStayInsideTheAcceptedYears) {
    // What counts is the month the step lands in: one back from January 2006 is December 2005,
    // outside the years 2006 to 2009.
    EXPECT_FALSE(utlDateIsValidMonthStep(2006, 1, -1));
    EXPECT_TRUE(utlDateIsValidMonthStep(2006, 2, -1));
    EXPECT_TRUE(utlDateIsValidMonthStep(2009, 11, 1));
    EXPECT_FALSE(utlDateIsValidMonthStep(2009, 12, 1));
    // Zero still takes one digit, and a minus sign is not counted.
    EXPECT_EQ(utlDigitCount(0), 1);
    EXPECT_EQ(utlDigitCount(-1234), 4);
}

TEST_F(DateCalendarTest, MarksCycleShowByWeekdayAndPackTwoBitsADay) {
    // 2006-01-01 was a Sunday, 2006-01-07 a Saturday.
    EXPECT_EQ(utlDayMarkGet(2006, 1, 1), 2);
    EXPECT_EQ(utlDayMarkGet(2006, 1, 7), 1);
    EXPECT_EQ(utlDayMarkGet(2006, 1, 4), 0);
    // The mark has three values, so three steps bring it back to where it began.
    for (int i = 0; i < 3; ++i) utlDayMarkStep(2006, 1, 4);
    EXPECT_EQ(utlDayMarkGet(2006, 1, 4), 0);

    // Stored marks 1, 2, 0, 1 on 2006-01-01..04.
    utlDayMarkStep(2006, 1, 1);
    utlDayMarkStep(2006, 1, 2), utlDayMarkStep(2006, 1, 2);
    utlDayMarkStep(2006, 1, 4);
    utlDayMarkStep(2009, 12, 31);
    std::vector<uint8_t> packed(utlDayMarkPackSize());
    // Days 365 to 1825 at two bits each make 2922 bits, rounded up to 366 bytes. The first day
    // sits in the lowest bits: 1 | 2 << 2 | 0 << 4 | 1 << 6 is 0x49. Day 1825 has index 1460,
    // which is byte 365, bits 0 and 1.
    ASSERT_EQ(packed.size(), 366u);
    utlDayMarkPack(packed.data());
    EXPECT_EQ(packed[0], 0x49);
    EXPECT_EQ(packed[365], 0x01);  // day 1825 is the first of the last byte

    utlDayMarkInit(utlDateEnd());
    utlDayMarkUnpack(packed.data());
    EXPECT_EQ(utlDayMarkGet(2006, 1, 4), 1);
    EXPECT_EQ(utlDayMarkGet(2009, 12, 31), 1);  // a Thursday marked once
}

TEST_F(DateCalendarTest, MemosKeepDayOrderAndCutToThreeLines) {
    // The dates go in out of order (days 793, 365, 1825), so the ascending days read back below
    // come from the journal's own ordering.
    for (auto date : {std::array<int, 3>{2007, 3, 5}, {2006, 1, 1}, {2009, 12, 31}}) {
        JournalEntry* e = utlJournalGetDate(uint16_t(date[0]), uint8_t(date[1]), uint8_t(date[2]));
        ASSERT_NE(e, nullptr);
        std::u16string t = W("memo");
        std::vector<uint16_t> text(t.begin(), t.end());
        text.push_back(0);
        utlJournalSetText(e, text.data());
    }
    uint32_t count = 0;
    uint32_t bytes = utlJournalSize(&count);
    ASSERT_EQ(count, 3u);
    std::vector<uint8_t> packed(bytes);
    utlJournalWrite(packed.data());
    // A packed memo is a 2-byte day, a 2-byte length and two bytes per character with no
    // terminator. "memo" takes 4 + 2 * 4 = 12 bytes, which puts the days at offsets 0, 12 and 24.
    EXPECT_EQ(ReadU16LE(packed.data()), 365);
    EXPECT_EQ(ReadU16LE(packed.data() + 12), 793);
    EXPECT_EQ(ReadU16LE(packed.data() + 24), 1825);

    struct Cut {
        int before;
        size_t kept;
    };
    // A line holds 18 characters. Ten a's and the line feed use one line and leave two for 36 b's.
    // Eighteen a's fill a line, the line feed then uses up the second, and 18 b's fit on the
    // third.
    for (const Cut& c : {Cut{18, 18 + 1 + 18}, Cut{10, 10 + 1 + 36}}) {
        std::vector<uint16_t> text(size_t(c.before), 'a');
        text.push_back(10);
        text.insert(text.end(), 40, 'b');
        text.push_back(0);
        JournalEntry* e = utlJournalGet(400);
        ASSERT_EQ(utlJournalSetText(e, text.data()), 1);
        EXPECT_EQ(e->length, c.kept) << c.before;
    }
}

TEST_F(DateCalendarTest, PackedMemosAreCheckedAgainstTheirBytes) {
    JournalEntry* e = utlJournalGet(500);
    uint16_t text[] = {'h', 'i', 0};
    utlJournalSetText(e, text);
    std::vector<uint8_t> packed(utlJournalSize(nullptr));
    utlJournalWrite(packed.data());

    EXPECT_EQ(utlJournalRead(packed.data(), uint32_t(packed.size()), 1), 1);
    EXPECT_EQ(utlJournalFind(500)->length, 2);
    // A count past the bytes, a text running past them, a length over 55, a day outside the dates.
    EXPECT_EQ(utlJournalRead(packed.data(), uint32_t(packed.size()), 2), -1);
    // One byte less cuts into the last character of "hi".
    EXPECT_EQ(utlJournalRead(packed.data(), uint32_t(packed.size()) - 1, 1), -1);
    // The buffer really holds all 56 characters, so the length limit alone causes the refusal, not
    // the byte count.
    std::vector<uint8_t> longMemo(4 + 2 * 56, 'x');
    WriteU16LE(longMemo.data(), 500);
    WriteU16LE(longMemo.data() + 2, 56);
    EXPECT_EQ(utlJournalRead(longMemo.data(), uint32_t(longMemo.size()), 1), -1);
    // Only the day changes here; length and bytes still agree. Day 2000 lies past the last day,
    // 1825, and the refused read leaves no memo for it.
    WriteU16LE(packed.data(), 2000);
    EXPECT_EQ(utlJournalRead(packed.data(), uint32_t(packed.size()), 1), -1);
    EXPECT_EQ(utlJournalFind(2000), nullptr);
}

}  // namespace
