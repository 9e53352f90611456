/*
 * Builds a year's record from the diary store and keeps the order in which its months are listed.
 * The build goes through the store once per month, sums the entries and counts play days and
 * winning days, then adds the months with play into the year. The sort is a single shared state
 * holding a priority list of keys; selecting a key changes the list and marks it dirty, and
 * applying it reorders an array of pointers while the months themselves stay in calendar order.
 * The sort must be created before selecting or applying has an effect.
 */
#include "mdlutl/src/mdlutlpdyear.h"

#include <cstdlib>
#include <cstring>

int32_t pdYearBuild(PdataStore* store, PdYear* y, PdView* view) {
    std::memset(y, 0, sizeof *y);
    y->year = view->selDate.year;
    y->filtered = view->shop != nullptr;
    int count = utlPdataCountAll(store);
    if (view->shop) count = utlPdataFilterName(store, view->shop);
    utlPdataSortByDate(store, count);
    // Must come before the year filter below: the period is built while the store is narrowed by
    // the shop at most, not by the year.
    pdPeriodBuild(store, view, &y->period);
    view->hasEntries = utlPdataHasAny(store);
    int inYear = view->hasEntries ? utlPdataFilterYear(store, y->year) : 0;
    view->dayEntryCount = inYear;
    for (int m = 1; m <= 12; ++m) {
        PdMonthSum& s = y->months[m - 1];
        pdMonthSumBuild(store, &s, y->year, m);
        // A month without play keeps its zeroed sums with year and month set, and does not count
        // as active.
        if (s.playDays == 0) continue;
        y->investment += s.investment;
        y->collected += s.collected;
        y->playDays += s.playDays;
        y->winDays += s.winDays;
        y->games += s.games;
        y->bonus1 += s.bonus1;
        y->bonus2 += s.bonus2;
        y->medals += s.medals;
        y->entries += s.entries;
        ++y->activeMonths;
    }
    return inYear;
}

void pdMonthSumBuild(PdataStore* store, PdMonthSum* s, int year, int month) {
    std::memset(s, 0, sizeof *s);
    s->year = uint16_t(year);
    s->month = uint16_t(month);
    int count = utlPdataFilterMonth(store, year, month);
    utlPdataSortByDate(store, count);
    int64_t running = 0;
    // -1 stands for no day seen yet, so an empty month adds no winning day after the loop.
    int lastDay = -1;
    for (utlPdataRewind(store); !utlPdataIsEnd(store); utlPdataNext(store)) {
        const PdataRecord& r = utlPdataGet(store)->record;
        int day = pdEntryDay(r.date);  // year and month are the filter's
        // A new day closes the one before it, which works only because the entries are sorted by
        // date. Entries of -500 and +800 on one day make a running +300: one play day, one winning
        // day.
        if (day != lastDay) {
            if (lastDay >= 0 && running > 0) ++s->winDays;
            running = 0;
            ++s->playDays;
            lastDay = day;
        }
        s->investment += r.investment;
        s->collected += r.collected;
        s->games += uint32_t(r.gameEnd - r.gameStart);
        s->bonus1 += uint32_t(r.bonus1End - r.bonus1Start);
        s->bonus2 += uint32_t(r.bonus2End - r.bonus2Start);
        s->medals += r.medals;
        ++s->entries;
        running += int64_t(r.collected) - int64_t(r.investment);
    }
    // The last day has no following day to close it, so it is judged here.
    if (lastDay >= 0 && running > 0) ++s->winDays;
    // Undoes this month's filter, so that pdYearBuild can filter the next month from the same set
    // of entries.
    utlPdataPop(store);
}

int pdYearResult(const PdYear* y) { return pdResult(y->collected, y->investment); }
int pdMonthSumResult(const PdYear* y, int month) {
    // 2 is also the mark pdYearFocusValues gives when there is no detail, and a row without a
    // month arrives here as month 0.
    if (month < 1 || month > 12) return 2;
    return pdResult(y->months[month - 1].collected, y->months[month - 1].investment);
}

namespace {
PdYearSort g_sort;
PdYearSort* g_sortActive = nullptr;

int Sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Ascending compare of one key before its direction is applied.
int KeyCompare(int key, const PdMonthSum* a, const PdMonthSum* b) {
    // Signed 64-bit, so that losing months sort below winning ones.
    auto bal = [](const PdMonthSum* s) { return int64_t(s->collected) - int64_t(s->investment); };
    switch (key) {
        case kPdKeyMonth: return Sign(int64_t(a->month) - b->month);
        case kPdKeyPlayDays: return Sign(int64_t(a->playDays) - b->playDays);
        case kPdKeyInvestment: return Sign(int64_t(a->investment) - b->investment);
        case kPdKeyCollected: return Sign(int64_t(a->collected) - b->collected);
        default: return Sign(bal(a) - bal(b));
    }
}

// An even direction is a key's natural order: month and investment ascending, play days, collected
// and balance descending. An odd direction reverses it.
bool Descending(int key, int direction) {
    bool odd = direction & 1;
    return (key == kPdKeyMonth || key == kPdKeyInvestment) ? odd : !odd;
}

int CompareMonths(const void* pa, const void* pb) {
    const PdMonthSum* a = *static_cast<PdMonthSum* const*>(pa);
    const PdMonthSum* b = *static_cast<PdMonthSum* const*>(pb);
    // A later key is asked only when the earlier ones tie. The month key stays in the list, so two
    // different months do not compare equal and qsort's lack of stability does not matter.
    for (int i = 0; i < g_sortActive->count; ++i) {
        const PdYearSort::Key& k = g_sortActive->keys[i];
        int c = KeyCompare(k.key, a, b);
        if (c) return Descending(k.key, k.direction) ? -c : c;
    }
    return 0;
}
}  // namespace

PdYearSort* pdYearSortCreate() {
    std::memset(&g_sort, 0, sizeof g_sort);
    for (int k = 0; k < kPdKeyCount; ++k) g_sort.keys[k] = {k, 0};
    g_sort.count = kPdKeyCount;
    g_sort.dirty = 1;
    g_sortActive = &g_sort;
    return g_sortActive;
}

void pdYearSortDelete() { g_sortActive = nullptr; }

void pdYearSortSelect(int key) {
    if (!g_sortActive || key < 0 || key >= kPdKeyCount) return;
    PdYearSort& s = *g_sortActive;
    if (s.count > 0 && s.keys[0].key == key) {
        // Selecting the leading key again only flips its order, since just the lowest bit of the
        // direction is read.
        ++s.keys[0].direction;
    } else {
        int at = 0;
        while (at < s.count && s.keys[at].key != key) ++at;
        if (at == s.count) return;
        // Moves the key to the front and keeps the others in their order: selecting 3 in 0, 1, 2,
        // 3, 4 gives 3, 0, 1, 2, 4, so the former first key now breaks ties.
        for (int i = at; i > 0; --i) s.keys[i] = s.keys[i - 1];
        s.keys[0] = {key, 0};
    }
    s.dirty = 1;
}

bool pdYearSortIsDescending() {
    if (!g_sortActive || g_sortActive->count == 0) return false;
    return Descending(g_sortActive->keys[0].key, g_sortActive->keys[0].direction);
}

void pdMonthOrderInit(PdYear* y, PdMonthOrder* order) {
    for (int m = 0; m < 12; ++m) order->rows[m] = &y->months[m];
    order->count = 12;
}

bool pdYearSortApply(PdMonthOrder* order) {
    // Sorts once per selection: with a clean flag the rows stay as they are and the result is
    // false.
    if (!g_sortActive || !g_sortActive->dirty || g_sortActive->count == 0) return false;
    std::qsort(order->rows, size_t(order->count), sizeof order->rows[0], CompareMonths);
    g_sortActive->dirty = 0;
    return true;
}

void pdYearFocusValues(const PdYear* year, const PdMonthOrder* order, int focus, int row, int32_t* code,
                       int32_t* mark) {
    if (focus == kPdYearFocusTable) {
        const int month = row >= 0 && row < order->count && order->rows[row] ? order->rows[row]->month : 0;
        *code = 0;
        *mark = pdMonthSumResult(year, month);
    } else if (focus == kPdYearFocusDetail) {
        *code = 1;
        *mark = pdYearResult(year);
    } else {
        *code = -1;
        *mark = 2;
    }
}
