/*
 * Adds up the diary's entries into one row per parlour and keeps the list in a chosen order.
 * Building finds the parlours, then filters the store to each in turn and walks its entries day by
 * day. Sorting moves only the pointers in `order`, never the rows. Building does not mark the sort
 * as changed, so a fresh list stays in build order until the sort is initialised or a key is
 * chosen.
 */
#include "mdlutl/src/mdlutlpdshopcalc.h"

#include <cstdlib>
#include <cstring>


namespace {

// Needs one parlour's entries in date order, as a day ends when the date changes. Entries of -500
// and +800 on one day and -200 on the next give two days and one winning day; a day that breaks
// even does not count as won.
void DayWalk(PdataStore* store, PdShopRow* row) {
    int64_t day = 0;
    uint32_t prev = 0;
    bool first = true;
    for (utlPdataRewind(store);; utlPdataNext(store)) {
        PdataEntry* e = utlPdataGet(store);
        // The end of the list gets a value no 13-bit date can equal, so one extra pass closes the
        // last day before the loop breaks.
        uint32_t date = e ? e->record.date & 0x1FFF : 0xFFFFFFFF;
        if (first || date != prev) {
            if (!first && day > 0) ++row->winDays;
            day = 0;
            if (e) ++row->days;
        }
        if (!e) break;
        const PdataRecord& r = e->record;
        row->investment += r.investment;
        row->collected += r.collected;
        row->games += uint32_t(r.gameEnd - r.gameStart);
        row->bonus1 += uint32_t(r.bonus1End - r.bonus1Start);
        row->bonus2 += uint32_t(r.bonus2End - r.bonus2Start);
        // The word after the medals is 0 in every entry the diary makes.
        row->medals += uint32_t(r.medals) | uint32_t(r.reserved[0]) << 16 | uint32_t(r.reserved[1]) << 24;
        ++row->entries;
        day += int64_t(r.collected) - int64_t(r.investment);
        prev = date;
        first = false;
    }
}

// qsort hands its callback no context, so the sort keys pass through here, set only while
// pdShopSort runs.
const PdShopSort* g_sorting = nullptr;

int Cmp(int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int CompareRows(const void* pa, const void* pb) {
    const PdShopRow* a = *static_cast<PdShopRow* const*>(pa);
    const PdShopRow* b = *static_cast<PdShopRow* const*>(pb);
    // The first key that tells two rows apart decides. An odd counter reverses number, rate and
    // balance; the name key ignores it because choosing it again rotates the name table instead.
    for (const auto& k : g_sorting->keys) {
        bool odd = k.counter & 1;
        int c = 0;
        switch (k.key) {
            case kPdShopNumber: c = Cmp(a->parlour->number, b->parlour->number); if (odd) c = -c; break;
            case kPdShopName: c = Cmp(a->parlour->sortIndex, b->parlour->sortIndex); break;
            case kPdShopRate: c = Cmp(b->parlour->rate, a->parlour->rate); if (odd) c = -c; break;
            default: {
                int64_t ba = int64_t(a->collected) - a->investment, bb = int64_t(b->collected) - b->investment;
                // Operands are swapped so that the largest balance comes first while the counter
                // is even.
                c = Cmp(bb, ba);
                if (odd) c = -c;
            }
        }
        if (c) return c;
    }
    return 0;
}

}  // namespace

int32_t pdShopBuildRows(PdataStore* store, PdView* view, PdShopTable* t) {
    NameTable* names = &store->names;
    t->names = names;
    t->date = view->selDate;
    int all = utlPdataCountAll(store);
    utlPdataSortByDate(store, all);
    int capacity = utlNameTblCount(names);
    // Zeroed memory matters, since DayWalk adds onto the fields. At least one row is requested, so
    // an empty name table is not taken for a failed allocation.
    t->rows = static_cast<PdShopRow*>(std::calloc(size_t(capacity > 0 ? capacity : 1), sizeof(PdShopRow)));
    t->rowCount = 0;
    if (!t->rows) return 0;
    utlPdataSortByName(store, all);
    NameEntry* last = nullptr;
    for (utlPdataRewind(store); !utlPdataIsEnd(store); utlPdataNext(store)) {
        NameEntry* n = utlPdataGet(store)->name;
        // Sorting by name put each parlour's entries side by side, so comparing with the previous
        // one is enough: A, A, B gives two rows.
        if (n == last || t->rowCount >= capacity) continue;
        t->rows[t->rowCount++].parlour = last = n;
    }
    bool defaultListed = false;
    for (int i = 0; i < t->rowCount; ++i) {
        PdShopRow* row = &t->rows[i];
        defaultListed |= row->parlour == names->defaultEntry;
        // Drops the previous parlour's filter, which would otherwise still hide this one's
        // entries.
        utlPdataPopAll(store);
        int n = utlPdataFilterName(store, row->parlour);
        utlPdataSortByDate(store, n);
        DayWalk(store, row);
    }
    utlPdataPopAll(store);
    // The default parlour is always listed, last when it has no entries.
    if (!defaultListed && names->defaultEntry && t->rowCount < capacity)
        t->rows[t->rowCount++].parlour = names->defaultEntry;
    t->orderCount = t->rowCount < kPdShopOrderRoom ? t->rowCount : kPdShopOrderRoom;
    for (int i = 0; i < t->orderCount; ++i) t->order[i] = &t->rows[i];
    return t->rowCount;
}

// The pointers in `order` refer to these rows, so its count is cleared along with them.
void pdShopFreeRows(PdShopTable* t) {
    std::free(t->rows);
    t->rows = nullptr;
    t->rowCount = t->orderCount = 0;
}

void pdShopSortInit(PdShopTable* t) {
    for (uint32_t k = 0; k < kPdShopKeyCount; ++k) t->sort.keys[k] = {k, 0};
    t->sort.changed = 1;
}

void pdShopSetSortKey(PdShopTable* t, int key) {
    // A key outside the four would be searched for past the list's end.
    if (key < 0 || key >= kPdShopKeyCount) return;
    PdShopSort& s = t->sort;
    if (s.keys[0].key == uint32_t(key)) {
        ++s.keys[0].counter;
    } else {
        int at = 0;
        while (s.keys[at].key != uint32_t(key)) ++at;
        // Moves the chosen key to the front and keeps the others in order: number, name, rate,
        // balance becomes rate, number, name, balance.
        for (int i = at; i > 0; --i) s.keys[i] = s.keys[i - 1];
        s.keys[0] = {uint32_t(key), 0};
    }
    s.changed = 1;
}

void pdShopSort(PdShopTable* t) {
    // Besides saving work, this keeps the name table from rotating on each call.
    if (!t->sort.changed) return;
    if (t->sort.keys[0].key == kPdShopName) {
        // Choosing the name key again starts the list one name further on.
        if (t->sort.keys[0].counter == 0)
            utlNameTblSortByName(t->names);
        else
            utlNameTblRotate(t->names);
    }
    g_sorting = &t->sort;
    std::qsort(t->order, size_t(t->orderCount), sizeof t->order[0], CompareRows);
    g_sorting = nullptr;
    t->sort.changed = 0;
}

// Gives 1 while the main key runs from largest to smallest: number with an odd counter, rate or
// balance with an even one. Name gives 0.
int pdShopAscending(const PdShopTable* t) {
    const auto& k = t->sort.keys[0];
    switch (k.key) {
        case kPdShopNumber: return (k.counter & 1) ? 1 : 0;
        case kPdShopName: return 0;
        default: return (k.counter & 1) ? 0 : 1;
    }
}
