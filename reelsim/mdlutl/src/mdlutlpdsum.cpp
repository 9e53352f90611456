/*
 * Sums the play records into whole-record totals, best and worst days and months, and weekday
 * counts. Both builders count the entries, sort them by date, build the period and then run Walk,
 * which goes once through the store's current level. pdSumBuild narrows that level to the view's
 * parlour first, while pdTopBuild keeps only a few of Walk's results. The sort has to come before
 * Walk, which recognises a new day or month only by a change from the record before.
 */
#include "mdlutl/src/mdlutlpdsum.h"

#include <climits>
#include <cstring>

#include "console/Clock.h"

namespace {

// The low four bits of a packed date are the year's offset.
PdSumMark MarkOf(uint32_t date, int64_t balance) {
    return {uint16_t(date & 15), uint8_t(pdEntryMonth(date)), uint8_t(pdEntryDay(date)), int32_t(balance)};
}

// Walks the current level in date order, closing months and days as they change.
void Walk(PdataStore* store, PdSum* s) {
    // Extremes that the first closed day and month replace. Without records they remain, so a
    // reader must check pdSumPageHasData first.
    s->bestMonth.balance = s->bestDay.balance = INT32_MIN;
    s->worstMonth.balance = s->worstDay.balance = INT32_MAX;
    int64_t monthBalance = 0, dayBalance = 0;
    uint32_t monthDate = 0, dayDate = 0;
    bool open = false;
    // Strict comparisons keep the earliest of equal days. A day that ends at 0 is neither won nor
    // lost but still counts as a play day.
    auto closeDay = [&]() {
        if (dayBalance > s->bestDay.balance) s->bestDay = MarkOf(dayDate, dayBalance);
        if (dayBalance < s->worstDay.balance) s->worstDay = MarkOf(dayDate, dayBalance);
        int w = console::RtcGetDayOfWeek(pdEntryYear(dayDate), pdEntryMonth(dayDate), pdEntryDay(dayDate));
        if (dayBalance > 0) {
            ++s->winDays;
            if (w >= 0 && w < 7) ++s->weekdays[w].winDays;
        } else if (dayBalance < 0) {
            ++s->loseDays;
        }
    };
    auto closeMonth = [&]() {
        if (monthBalance > s->bestMonth.balance) s->bestMonth = MarkOf(monthDate, monthBalance);
        if (monthBalance < s->worstMonth.balance) s->worstMonth = MarkOf(monthDate, monthBalance);
    };
    for (utlPdataRewind(store); !utlPdataIsEnd(store); utlPdataNext(store)) {
        const PdataRecord& r = utlPdataGet(store)->record;
        // 0xFF keeps year and month, 0x1FFF the day as well. A new month therefore always changes
        // `ymd` too, and the month test can sit inside the day test.
        uint32_t ym = r.date & 0xFF, ymd = r.date & 0x1FFF;
        if (!open || ymd != dayDate) {
            // The finished day is closed before its date and balance are overwritten.
            if (open) closeDay();
            if (!open || ym != (monthDate & 0xFF)) {
                if (open) closeMonth();
                ++s->months;
                monthDate = r.date;
                monthBalance = 0;
            }
            ++s->playDays;
            int w = console::RtcGetDayOfWeek(pdEntryYear(r.date), pdEntryMonth(r.date), pdEntryDay(r.date));
            if (w >= 0 && w < 7) ++s->weekdays[w].playDays;
            dayDate = ymd;
            dayBalance = 0;
            open = true;
        }
        // Widened to signed 64 bits before subtracting, so 1000 collected on 3000 invested gives
        // -2000.
        int64_t balance = int64_t(r.collected) - int64_t(r.investment);
        s->investment += r.investment;
        s->collected += r.collected;
        s->medals += r.medals;
        s->games += uint32_t(r.gameEnd - r.gameStart);
        s->bonus1 += uint32_t(r.bonus1End - r.bonus1Start);
        s->bonus2 += uint32_t(r.bonus2End - r.bonus2Start);
        ++s->entries;
        monthBalance += balance;
        dayBalance += balance;
    }
    // No later record closes the last day and month, so it is done here.
    if (open) {
        closeDay();
        closeMonth();
    }
}

}  // namespace

void pdSumBuild(PdataStore* store, PdSum* s, PdView* view) {
    std::memset(s, 0, sizeof *s);
    s->filtered = view->shop != nullptr;
    int count = utlPdataCountAll(store);
    if (view->shop) count = utlPdataFilterName(store, view->shop);
    // With a parlour filter this tells whether that parlour has entries, not whether the store
    // has.
    view->hasEntries = count > 0;
    utlPdataSortByDate(store, count);
    pdPeriodBuild(store, view, &s->period);
    Walk(store, s);
}

// Judges the period's totals, not the sums gathered by Walk.
int pdSumMark(const PdSum* s) { return pdResult(s->period.totalCollected, s->period.totalInvestment); }

bool pdSumPageHasData(const PdSum* s, int page) {
    switch (page) {
        case 0: return s->entries >= 1;
        case 1: return s->months >= 1;
        case 2:
        case 3: return s->playDays >= 1;
        default: return false;  // page 4 shows nothing
    }
}

void pdTopBuild(PdataStore* store, PdTopSummary* t, PdView* view) {
    std::memset(t, 0, sizeof *t);
    int count = utlPdataCountAll(store);
    view->hasEntries = count > 0;
    utlPdataSortByDate(store, count);
    pdPeriodBuild(store, view, &t->period);
    // A scratch summary for Walk; its marks and weekday counts are dropped.
    PdSum s;
    std::memset(&s, 0, sizeof s);
    Walk(store, &s);
    t->investment = s.investment;
    t->collected = s.collected;
    t->playDays = s.playDays;
    t->winDays = s.winDays;
    t->loseDays = s.loseDays;
    t->winRate = uint16_t(pdWinRate(s.winDays, s.playDays));
    t->result = pdResult(t->collected, t->investment);
}

void pdTopEnterView(PdataStore* store, PdTopSummary* top, PdView* view) {
    // The view is set before the build because pdTopBuild passes it on to pdPeriodBuild.
    view->focusCalendar = 1;
    view->origin = 2;
    view->shop = nullptr;
    pdTopBuild(store, top, view);
}
