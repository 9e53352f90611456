/*
 * Cuts the diary's entries into year or month periods and turns a period into points, bars and
 * line vertices. pdGraphCalcBuild has to run first: it filters and sorts the store, and
 * pdGraphPoints later walks that same order from a period's first entry. pdGraphScale takes one
 * scale over the graphs it is given, and pdGraphBar and pdGraphLine are passed it so that heights
 * compare between graphs. The pin set works apart from this, on period indices and slot numbers
 * alone.
 */
#include "mdlutl/src/mdlutlpdgraphcalc.h"

#include <climits>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "console/Clock.h"

// Walks the sorted entries once and adds each to the open period. A new date ends the day; a new
// year or month also ends the period. Periods past the capacity (5 years or 60 months) are dropped
// in close().
int32_t pdGraphCalcBuild(PdataStore* store, PdView* view, int kind, PdGraphCalc* c) {
    std::memset(c, 0, sizeof *c);
    c->kind = kind;
    c->capacity = kind == kPdGraphYear ? kPdGraphYearPeriods : kPdGraphMonthPeriods;
    c->filtered = view->shop != nullptr;
    int n = utlPdataCountAll(store);
    if (view->shop) n = utlPdataFilterName(store, view->shop);
    utlPdataSortByDate(store, n);
    c->considered = n;
    PdGraphPeriod open{};
    bool isOpen = false;
    int64_t day = 0;
    uint32_t prev = 0;
    auto close = [&]() {
        if (isOpen && c->count < c->capacity) c->periods[c->count++] = open;
        isOpen = false;
    };
    utlPdataRewind(store);
    // One extra step after the last entry closes the last day and period.
    for (bool first = true;; first = false) {
        PdataEntry* e = utlPdataGet(store);
        // The date takes 13 bits with the year in the lowest four, so the 0xFFFFFFFF used after
        // the last entry equals no entry's date.
        uint32_t date = e ? e->record.date & 0x1FFF : 0xFFFFFFFF;
        uint32_t periodMask = kind == kPdGraphYear ? 0x0F : 0xFF;
        if (first || date != prev) {
            // The finished day belongs to the period still open, so this stands before close(). A
            // day is won when the balance over all its entries is positive.
            if (!first && day > 0 && isOpen) ++open.winDays;
            if (first || !e || (date & periodMask) != (prev & periodMask)) {
                close();
                if (e) {
                    open = PdGraphPeriod{};
                    open.year = uint8_t(date & 15);
                    open.month = uint8_t(pdEntryMonth(date));
                    open.day = uint8_t(pdEntryDay(date));
                    open.kind = kind;
                    open.firstEntry = e;
                    isOpen = true;
                }
            }
            day = 0;
            if (e) ++open.days;
        }
        if (!e) break;
        const PdataRecord& r = e->record;
        int64_t balance = int64_t(r.collected) - int64_t(r.investment);
        open.balance += int32_t(balance);
        open.games += uint32_t(r.gameEnd - r.gameStart);
        open.bonus1 = uint16_t(open.bonus1 + (r.bonus1End - r.bonus1Start));
        open.bonus2 = uint16_t(open.bonus2 + (r.bonus2End - r.bonus2Start));
        ++open.entries;
        day += balance;
        prev = date;
        utlPdataNext(store);
    }
    return c->count;
}

// Compares year * 16 + month, with month 0 for year graphs: March 2007 is 2 * 16 + 3 = 35. With
// periods at 33 and 36 the scan stops at 36 and returns the one at 33, so it relies on the periods
// being in date order.
int32_t pdGraphCalcCurrent(const PdGraphCalc* c, PdDate date) {
    int want = (date.year - 2005) * 16 + (c->kind == kPdGraphMonth ? date.month : 0);
    int before = -1;
    for (int i = 0; i < c->count; ++i) {
        const PdGraphPeriod& p = c->periods[i];
        int key = p.year * 16 + (c->kind == kPdGraphMonth ? p.month : 0);
        if (key == want) return i;
        if (key > want) return before >= 0 ? before : i;
        before = i;
    }
    return before;
}

// Needs the store filtered and sorted as pdGraphCalcBuild left it: if the period's first entry is
// not found, every value stays 0. The slot, set by the caller beforehand, is the one field kept
// over the clearing.
void pdGraphPoints(PdataStore* store, const PdGraphCalc* c, int period, PdGraph* g) {
    int slot = g->slot;
    std::memset(g, 0, sizeof *g);
    g->slot = slot;
    g->period = period;
    if (period < 0 || period >= c->count) {
        g->period = -1;
        return;
    }
    const PdGraphPeriod& p = c->periods[period];
    bool year = c->kind == kPdGraphYear;
    g->count = year ? 12 : console::RtcGetDaysInMonth(p.year + 2005, p.month);
    if (g->count < 0 || g->count > 31) g->count = 0;
    // The level still holds the periods' entries in date order.
    for (utlPdataRewind(store); !utlPdataIsEnd(store) && utlPdataGet(store) != p.firstEntry;) utlPdataNext(store);
    for (; !utlPdataIsEnd(store); utlPdataNext(store)) {
        const PdataRecord& r = utlPdataGet(store)->record;
        if ((r.date & 15) != p.year || (!year && pdEntryMonth(r.date) != p.month)) break;
        int i = (year ? pdEntryMonth(r.date) : pdEntryDay(r.date)) - 1;
        if (i >= 0 && i < g->count) g->points[i].value += int32_t(int64_t(r.collected) - int64_t(r.investment));
    }
    // Start values that the first point replaces. Without points they would stay, which is why
    // pdGraphScale skips a count of 0.
    g->maxValue = g->maxCumulative = INT32_MIN;
    g->minValue = g->minCumulative = INT32_MAX;
    int32_t sum = 0;
    for (int i = 0; i < g->count; ++i) {
        sum += g->points[i].value;
        g->points[i].cumulative = sum;
        if (g->points[i].value > g->maxValue) g->maxValue = g->points[i].value;
        if (g->points[i].value < g->minValue) g->minValue = g->points[i].value;
        if (sum > g->maxCumulative) g->maxCumulative = sum;
        if (sum < g->minCumulative) g->minCumulative = sum;
    }
}

// Works in 64 bits because the negative of INT32_MIN does not fit in 32, and caps the result at
// the end. A maximum of 5000 and a lowest running total of -12000 give 12000.
int32_t pdGraphScale(const PdGraph* const* graphs, int count) {
    int64_t scale = 0;
    for (int i = 0; i < count; ++i) {
        const PdGraph* g = graphs[i];
        if (!g || g->period < 0 || g->count == 0) continue;
        int64_t hi = g->maxValue > g->maxCumulative ? g->maxValue : g->maxCumulative;
        int64_t lo = g->minValue < g->minCumulative ? g->minValue : g->minCumulative;
        if (hi > scale) scale = hi;
        if (lo <= 0 && -lo > scale) scale = -lo;
    }
    return scale > INT32_MAX ? INT32_MAX : int32_t(scale);
}

const PdGraphLayout& pdGraphLayout(int kind) {
    static const PdGraphLayout year{28, 72, 27, 72, 19, 12}, month{11, 72, 11, 72, 9, 31};
    return kind == kPdGraphYear ? year : month;
}

// A value no larger than the scale stays within the half height: -3000 at scale 12000 and half
// height 72 gives -18. The fraction is dropped, so 100 gives 0 and pdGraphBar draws nothing for
// it.
int16_t pdGraphScaled(int32_t v, int32_t scale, int halfHeight) {
    if (scale == 0) return 0;
    return int16_t(int64_t(v) * halfHeight / scale);
}

bool pdGraphBar(int kind, int i, int32_t value, int32_t scale, PdGraphRect* r) {
    const PdGraphLayout& l = pdGraphLayout(kind);
    int h = pdGraphScaled(value, scale, l.halfHeight);
    if (h == 0) return false;
    // Year bar 2 has x = 28 + 10 + 2 * 27 = 92, so its left edge is 82; the base is 72 + 87 = 159.
    // Gains end one row above the base and losses start one row below it.
    int x = l.x0 + 10 + i * l.step, base = l.y0 + 87;
    r->x = x - (l.barWidth + 1) / 2;
    r->w = l.barWidth;
    if (h > 0) {
        r->y = base - h;
        r->h = h;
    } else {
        r->y = base + 1;
        r->h = -h;
    }
    return true;
}

// The strips follow each other without gaps, n vertices of six bytes each. GraphLines reads the
// heights back from strip 4, the one without offset, so the loop order matters: with 30 points
// that strip starts at byte 4 * 30 * 6 = 720.
int pdGraphLine(int kind, const PdGraph* g, int32_t scale, uint16_t z, uint8_t* out) {
    const PdGraphLayout& l = pdGraphLayout(kind);
    const int n = g->count < 31 ? g->count : 31;
    const int base = l.y0 + 87;
    uint8_t* v = out;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            for (int i = 0; i < n; ++i, v += 6) {
                WriteS16LE(v, int16_t(l.x0 + 10 + i * l.step + dx));
                WriteS16LE(v + 2, int16_t(base - pdGraphScaled(g->points[i].cumulative, scale, l.halfHeight) + dy));
                WriteU16LE(v + 4, z);
            }
    return n;
}

void pdGraphSetInit(PdGraphSet* s) {
    std::memset(s, 0, sizeof *s);
    s->showLine = 0;
    s->showBars = 1;
}

// With periods 5, 2, 8 pinned in slots 0, 1, 2, pinning 4 gives 2, 8, 4 in slots 1, 2, 0 and
// returns 0. The period is not checked here, so the caller keeps -1 out.
int32_t pdGraphSetToggle(PdGraphSet* s, int32_t period) {
    for (int i = 0; i < s->pinnedCount; ++i) {
        if (s->pinned[i] != period) continue;
        // Both arrays close the gap together, which keeps the order by age. The other pins keep
        // their slot numbers, and with them their colours.
        for (int j = i; j + 1 < s->pinnedCount; ++j) {
            s->pinned[j] = s->pinned[j + 1];
            s->pinSlot[j] = s->pinSlot[j + 1];
        }
        --s->pinnedCount;
        return -1;
    }
    int slot;
    if (s->pinnedCount == 3) {
        // None free: the oldest gives up its slot.
        slot = s->pinSlot[0];
        for (int j = 0; j < 2; ++j) {
            s->pinned[j] = s->pinned[j + 1];
            s->pinSlot[j] = s->pinSlot[j + 1];
        }
        --s->pinnedCount;
    } else {
        // At most two of the three slots are taken here, so the search below always finds a free
        // one.
        bool used[3] = {};
        for (int i = 0; i < s->pinnedCount; ++i) used[s->pinSlot[i]] = true;
        slot = 0;
        while (used[slot]) ++slot;
    }
    s->pinned[s->pinnedCount] = period;
    s->pinSlot[s->pinnedCount] = slot;
    ++s->pinnedCount;
    return slot;
}

// A pin wins over the current period, so slot 3 is unused while the current period is pinned. With
// both arguments -1 the answer is still 3, hence the test in pdGraphSetDrawOrder.
int32_t pdGraphSetSlotOf(const PdGraphSet* s, int32_t period, int32_t current) {
    for (int i = 0; i < s->pinnedCount; ++i)
        if (s->pinned[i] == period) return s->pinSlot[i];
    return period == current ? 3 : -1;
}

// `slots` needs room for four: three pins and an unpinned current period. The current period goes
// last even when pinned, so that it is entered for drawing after the others.
int pdGraphSetDrawOrder(const PdGraphSet* s, int32_t current, int32_t* slots) {
    int n = 0;
    for (int i = 0; i < s->pinnedCount; ++i)
        if (s->pinned[i] != current) slots[n++] = s->pinSlot[i];
    const int32_t own = pdGraphSetSlotOf(s, current, current);
    if (current >= 0 && own >= 0) slots[n++] = own;
    return n;
}
