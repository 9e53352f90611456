/*
 * Converts between dates and day numbers through one heap table, built once from the console's
 * clock functions. A day number is the year's start plus the month's start plus the day less one.
 * Without utlDateInit a date gives kDateInvalid, and the reverse leaves its outputs untouched.
 */
#include "mdlutl/src/utldate.h"

#include "console/Clock.h"
#include "zekos/src/osmem.h"

namespace {
struct YearRow {
    uint16_t start, leap;
};
struct DateTable {
    YearRow years[6];
    uint16_t monthStart[2][12];
    uint16_t firstDay, lastDay;
};
DateTable* g_table = nullptr;
}  // namespace

int utlDateInit() {
    if (g_table) return 1;
    g_table = static_cast<DateTable*>(osMemAlloc(0, sizeof(DateTable), "utldate", __LINE__));
    if (!g_table) return 0;
    uint16_t start = 0;
    for (int i = 0; i < 6; ++i) {
        // The previous year's leap day moves this start: 2008 starts at 1095, 2009 at 1095 + 366 =
        // 1461.
        if (i > 0) start = uint16_t(start + 365 + g_table->years[i - 1].leap);
        g_table->years[i] = {start, uint16_t(console::RtcIsLeapYear(2005 + i) ? 1 : 0)};
    }
    for (int row = 0; row < 2; ++row) {
        // 2005 and 2008 stand for all common and all leap years.
        int year = row == 0 ? 2005 : 2008;
        uint16_t sum = 0;
        for (int k = 0; k < 12; ++k) {
            g_table->monthStart[row][k] = sum;
            sum = uint16_t(sum + console::RtcGetDaysInMonth(year, k + 1));
        }
    }
    // These calls need the finished table, so they come last; they give 365 and 1825.
    g_table->firstDay = utlDateToDay(2006, 1, 1);
    g_table->lastDay = utlDateToDay(2009, 12, 31);
    return 1;
}

void utlDateTerm() {
    if (g_table) osMemFree(0, g_table);
    g_table = nullptr;
}

uint16_t utlDateToDay(uint16_t year, uint8_t month, uint8_t day) {
    if (!g_table || year < 2005 || year > 2010 || month < 1 || month > 12) return kDateInvalid;
    const YearRow& y = g_table->years[year - 2005];
    return uint16_t(y.start + g_table->monthStart[y.leap][month - 1] + day - 1);
}

void utlDateFromDay(uint16_t n, uint16_t* year, uint8_t* month, uint8_t* day) {
    if (!g_table) return;
    // The last year has no following start to compare with, so it is the default; month 12 below
    // works the same way.
    int yi = 5;
    for (int i = 0; i < 5; ++i)
        if (g_table->years[i].start <= n && n < g_table->years[i + 1].start) {
            yi = i;
            break;
        }
    const YearRow& y = g_table->years[yi];
    uint16_t offset = uint16_t(n - y.start);
    const uint16_t* col = g_table->monthStart[y.leap];
    int m = 12;
    for (int k = 1; k <= 11; ++k)
        if (col[k - 1] <= offset && offset < col[k]) {
            m = k;
            break;
        }
    if (year) *year = uint16_t(2005 + yi);
    if (month) *month = uint8_t(m);
    if (day) *day = uint8_t(offset - col[m - 1] + 1);
}

// One past the last accepted day: 1826, which makes the span 1461 days.
uint16_t utlDateEnd() { return uint16_t(utlDateToDay(2009, 12, 31) + 1); }
uint16_t utlDateSpan() { return uint16_t(utlDateEnd() - utlDateToDay(2006, 1, 1)); }
bool utlDateIsValidYear(int year) { return year >= 2006 && year <= 2009; }

bool utlDateIsValidMonthStep(int year, int month, int step) {
    int m = month + step;
    // Only one year is carried, so a step may be at most 12 months either way.
    if (m < 1) --year;
    if (m > 12) ++year;
    return utlDateIsValidYear(year);
}

bool utlDateIsInRange(uint16_t n) { return g_table && g_table->firstDay <= n && n <= g_table->lastDay; }

int utlDigitCount(int32_t n) {
    // Widened first, since the lowest 32-bit value has no positive counterpart in 32 bits.
    int64_t v = n < 0 ? -int64_t(n) : n;
    int digits = 1;
    while (v >= 10) v /= 10, ++digits;
    return digits;
}
