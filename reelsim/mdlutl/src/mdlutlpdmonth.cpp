/*
 * Gathers the diary's entries into one calendar month, with totals for each day and for the month
 * plus a summary of the whole period, and moves the chosen date about. The build takes its date
 * from the view and narrows the store in steps, parlour first and month second. The functions that
 * move the date change only year, month and day, so cells, grid and totals stay those of the last
 * build. To show another month, the new date has to be in the view's selDate before building
 * again, because the build clears the record and reads the date from there.
 */
#include "mdlutl/src/mdlutlpdmonth.h"

#include <cstring>

#include "console/Clock.h"
#include "mdlutl/src/utldata.h"
#include "mdlutl/src/utldate.h"

// Expects the store sorted by date, since its first and last entries give the two ends of the
// period. With no entries both ends become today and the totals stay 0.
void pdPeriodBuild(PdataStore* store, PdView* view, PdPeriod* p) {
    std::memset(p, 0, sizeof *p);
    p->spanDays = utlPdataDaySpan(store);
    PdataEntry* first = utlPdataFirst(store);
    if (!first) {
        p->firstYear = p->lastYear = view->today.year;
        p->firstMonth = p->lastMonth = view->today.month;
        p->firstDay = p->lastDay = view->today.day;
        return;
    }
    for (utlPdataRewind(store); !utlPdataIsEnd(store); utlPdataNext(store)) {
        const PdataRecord& r = utlPdataGet(store)->record;
        p->totalInvestment += r.investment;
        p->totalCollected += r.collected;
    }
    uint32_t f = first->record.date, l = utlPdataLast(store)->record.date;
    p->firstYear = uint16_t(pdEntryYear(f));
    p->firstMonth = uint8_t(pdEntryMonth(f));
    p->firstDay = uint8_t(pdEntryDay(f));
    p->lastYear = uint16_t(pdEntryYear(l));
    p->lastMonth = uint8_t(pdEntryMonth(l));
    p->lastDay = uint8_t(pdEntryDay(l));
}

int32_t pdMonthBuild(PdataStore* store, PdMonth* m, PdView* view) {
    std::memset(m, 0, sizeof *m);
    m->year = view->selDate.year;
    m->month = view->selDate.month;
    m->day = view->selDate.day;
    m->filtered = view->shop != nullptr;
    m->daysInMonth = console::RtcGetDaysInMonth(m->year, m->month);
    if (m->daysInMonth < 1) m->daysInMonth = 0;
    // The chosen day may not exist in this month: 31 becomes 30 in a month of 30 days.
    if (m->day > m->daysInMonth) m->day = uint8_t(m->daysInMonth);
    int week = 0;
    for (int d = 1; d <= 31; ++d) {
        PdDayCell& c = m->cells[d];
        if (d > m->daysInMonth) {
            c.count = kPdNoDay;
            continue;
        }
        c.weekday = uint8_t(console::RtcGetDayOfWeek(m->year, m->month, d));
        c.week = uint8_t(week);
        c.day = uint8_t(d);
        c.mark = uint8_t(utlDayMarkGet(m->year, uint8_t(m->month), uint8_t(d)));
        // Weekday 6 closes a grid row. A 31-day month that starts on weekday 6 has day 1 in row 0,
        // days 2 to 8 in row 1 and days 30 and 31 in row 5, the last of the six rows.
        if (c.weekday == 6) ++week;
    }
    int count = utlPdataCountAll(store);
    if (view->shop) count = utlPdataFilterName(store, view->shop);
    utlPdataSortByDate(store, count);
    // Has to come before the month filter, or the period would shrink to this month's entries.
    pdPeriodBuild(store, view, &m->period);
    view->hasEntries = utlPdataHasAny(store);
    int inMonth = 0;
    if (view->hasEntries) {
        inMonth = utlPdataFilterMonth(store, m->year, m->month);
        utlPdataSortByDate(store, inMonth);
    }
    view->dayEntryCount = inMonth;
    if (inMonth > 0) {
        for (utlPdataRewind(store); !utlPdataIsEnd(store); utlPdataNext(store)) {
            const PdataRecord& r = utlPdataGet(store)->record;
            m->monthInvestment += r.investment;
            m->monthCollected += r.collected;
            int d = pdEntryDay(r.date);
            // An entry whose day has no cell still counts in the month totals above.
            if (d < 1 || d > m->daysInMonth) continue;
            PdDayCell& c = m->cells[d];
            ++c.count;
            c.investment += r.investment;
            c.collected += r.collected;
            c.medals += r.medals;
            c.games += uint32_t(r.gameEnd - r.gameStart);
            c.bonus1 += uint32_t(r.bonus1End - r.bonus1Start);
            c.bonus2 += uint32_t(r.bonus2End - r.bonus2Start);
        }
    }
    // The grid points into this record's own cells, so a copied PdMonth would still refer to the
    // original's. Squares without a day stay null from the memset.
    for (int d = 1; d <= m->daysInMonth; ++d) m->grid[m->cells[d].week][m->cells[d].weekday] = &m->cells[d];
    return inMonth;
}

// Moving from 31 January gives 28 or 29 February, and moving on to March keeps that day.
static void ClampDay(PdMonth* m) {
    int days = console::RtcGetDaysInMonth(m->year, m->month);
    if (m->day > days) m->day = uint8_t(days);
}

bool pdMonthNext(PdMonth* m) {
    if (m->month == 12) {
        if (!utlDateIsValidYear(m->year + 1)) return false;
        ++m->year;
        m->month = 1;
    } else {
        ++m->month;
    }
    ClampDay(m);
    return true;
}

bool pdMonthPrev(PdMonth* m) {
    if (m->month == 1) {
        if (!utlDateIsValidYear(m->year - 1)) return false;
        --m->year;
        m->month = 12;
    } else {
        --m->month;
    }
    ClampDay(m);
    return true;
}

bool pdMonthStep(PdMonth* m, int days) {
    uint16_t n = utlDateToDay(m->year, m->month, m->day);
    if (n == kDateInvalid) return false;
    int target = int(n) + days;
    // The target is checked as an int before the cast to 16 bits, where a negative day number
    // would wrap to a large one.
    if (target < 0 || target >= int(kDateInvalid)) return false;
    uint16_t y;
    uint8_t mo, d;
    utlDateFromDay(uint16_t(target), &y, &mo, &d);
    if (!utlDateIsValidYear(y)) return false;
    m->year = y;
    m->month = mo;
    m->day = d;
    return true;
}
bool pdMonthDayNext(PdMonth* m) { return pdMonthStep(m, 1); }
bool pdMonthDayPrev(PdMonth* m) { return pdMonthStep(m, -1); }

bool pdMonthHasCell(const PdMonth* m, int column, int row) {
    return column >= 0 && column < 7 && row >= 0 && row < 6 && m->grid[row][column];
}
void pdMonthSelectCell(PdMonth* m, int column, int row) {
    if (pdMonthHasCell(m, column, row)) m->day = m->grid[row][column]->day;
}

int pdMonthGetYear(const PdMonth* m) { return m->year; }
int pdMonthGetMonth(const PdMonth* m) { return m->month; }
int pdMonthGetDay(const PdMonth* m) { return m->day; }
// The mask keeps the index inside the 32 cells; day 0 reads the unused cell 0.
int pdMonthGetWeekday(const PdMonth* m) { return m->cells[m->day & 31].weekday; }
int pdMonthGetWeek(const PdMonth* m) { return m->cells[m->day & 31].week; }
int pdMonthResult(const PdMonth* m) { return pdResult(m->monthCollected, m->monthInvestment); }
int pdMonthDayResult(const PdMonth* m) {
    const PdDayCell& c = m->cells[m->day & 31];
    return pdResult(c.collected, c.investment);
}
int pdMonthRows(const PdMonth* m) {
    return m->daysInMonth > 0 ? m->cells[m->daysInMonth].week + 1 : 0;
}

PdRgb pdCalDayColour(const PdDayCell* c) {
    if (c->mark == 1) return kPdInk;
    if (c->mark == 2) return kPdRed;
    return kPdGrey;
}
bool pdCalShowsBalance(const PdDayCell* c) { return c->count != kPdNoDay && c->count > 0; }
PdRgb pdCalBalanceColour(const PdDayCell* c) {
    // Widened before subtracting, as 1000 out of 3000 must give -2000 and not a huge unsigned
    // value.
    int64_t b = int64_t(c->collected) - int64_t(c->investment);
    return b > 0 ? kPdInk : b == 0 ? kPdGrey : kPdRed;
}
