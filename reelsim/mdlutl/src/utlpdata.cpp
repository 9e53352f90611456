/*
 * Keeps the diary's entries in one fixed pool and moves them between linked lists: a free list and
 * a stack of filter levels. Adding takes an entry from the free list into the current level;
 * removing gives it back along with its reference on a parlour name. A filter copies nothing: it
 * moves the matching entries one level up, and sorting and walking then work on that level until a
 * pop brings them back. utlPdataInit must run first, and the cursor needs a new rewind after a
 * filter, pop or sort, because these relink the nodes it walks.
 */
#include "mdlutl/src/utlpdata.h"

#include <cstdlib>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "console/Clock.h"

namespace {
PdataEntry* PdataAsEntry(ListNode* n) { return reinterpret_cast<PdataEntry*>(n); }
List* PdataCurrent(PdataStore* s) { return &s->levels[s->level]; }

int Year(uint32_t d) { return int(d & 15) + 2005; }
int Month(uint32_t d) { return int(d >> 4 & 15); }
int Day(uint32_t d) { return int(d >> 8 & 31); }

// Moves the matches from the current level to the next and makes that the current one. The level
// rises even when nothing matched, so an accepted filter needs one pop to undo it. A result of 0
// can mean either no match or a refused filter.
template <typename Pred>
int Filter(PdataStore* s, Pred match) {
    // Three filters at most: a fourth would move the entries into a list past
    // the store's four levels (memory that is not the store's).
    if (s->level >= kPdataLevels - 1) return 0;
    List* from = PdataCurrent(s);
    List* to = &s->levels[s->level + 1];
    int moved = 0;
    for (ListNode* n = osListFirst(from); osListIsData(n);) {
        // The successor is read before the move, because inserting the node elsewhere rewrites its
        // links.
        ListNode* next = n->next;
        if (match(PdataAsEntry(n))) {
            osListRemove(n);
            osListInsert(to->tail.prev, n);
            ++moved;
        }
        n = next;
    }
    ++s->level;
    return moved;
}

// Compares year, month, day and entry number in turn, since the packed word holds the year in its
// lowest bits. As plain numbers 31 December 2005 (8128) would come after 5 January 2006 (1297).
int ByDate(const void* a, const void* b) {
    uint32_t x = (*static_cast<PdataEntry* const*>(a))->record.date;
    uint32_t y = (*static_cast<PdataEntry* const*>(b))->record.date;
    uint32_t kx[4] = {x & 15, x >> 4 & 15, x >> 8 & 31, x >> 13};
    uint32_t ky[4] = {y & 15, y >> 4 & 15, y >> 8 & 31, y >> 13};
    for (int i = 0; i < 4; ++i)
        if (kx[i] != ky[i]) return kx[i] < ky[i] ? -1 : 1;
    return 0;
}

// Uses the ranks in sortIndex, which is why utlPdataSortByName sorts the name table first. An
// entry without a name ranks as -1 and comes before the named ones.
int PdataByName(const void* a, const void* b) {
    const NameEntry* x = (*static_cast<PdataEntry* const*>(a))->name;
    const NameEntry* y = (*static_cast<PdataEntry* const*>(b))->name;
    int ix = x ? x->sortIndex : -1, iy = y ? y->sortIndex : -1;
    return ix - iy;
}

// Takes up to count entries from the front of the current level, sorts them and puts them at its
// end. With A B C D and a count of 2 the result is C D followed by A and B in order; a count that
// covers the list sorts it all. If the temporary array can't be had, the order stays as it was.
void SortFirst(PdataStore* s, int count, int (*compare)(const void*, const void*)) {
    if (count < 1) return;
    auto** items =
        static_cast<PdataEntry**>(osMemAllocTmp(0, uint32_t(count * sizeof(PdataEntry*)), "utlpdata sort", __LINE__));
    if (!items) return;
    List* list = PdataCurrent(s);
    int n = 0;
    while (n < count && osListIsData(osListFirst(list))) {
        items[n] = PdataAsEntry(osListFirst(list));
        osListRemove(&items[n++]->node);
    }
    std::qsort(items, size_t(n), sizeof(PdataEntry*), compare);
    // Sorted entries are appended after those not sorted.
    for (int i = 0; i < n; ++i) osListInsert(list->tail.prev, &items[i]->node);
    osMemFree(0, items);
}

// Adds the lengths of the months before m to d. A day of 0 is accepted and gives the last day
// before that month, which utlPdataDaySpan relies on.
uint16_t DayOfYear(int y, int m, int d) {
    uint16_t sum = 0;
    for (int k = 1; k < m; ++k) sum = uint16_t(sum + console::RtcGetDaysInMonth(y, k));
    return uint16_t(sum + d);
}
}  // namespace

void utlPdataRecordRead(PdataRecord* r, const uint8_t* p) {
    r->date = ReadU32LE(p);
    r->investment = ReadU32LE(p + 4);
    r->collected = ReadU32LE(p + 8);
    // The nine 16-bit fields follow each other from byte 12 to byte 29. This order is the stored
    // layout and must match the array in utlPdataRecordWrite.
    uint16_t* halves[9] = {&r->gameStart, &r->gameEnd, &r->bonus1Start, &r->bonus1End, &r->bonus2Start,
                           &r->bonus2End, &r->rate,    &r->number,      &r->medals};
    for (int i = 0; i < 9; ++i) *halves[i] = ReadU16LE(p + 12 + 2 * i);
    std::memcpy(r->reserved, p + 30, 6);
}

void utlPdataRecordWrite(const PdataRecord* r, uint8_t* p) {
    WriteU32LE(p, r->date);
    WriteU32LE(p + 4, r->investment);
    WriteU32LE(p + 8, r->collected);
    const uint16_t halves[9] = {r->gameStart, r->gameEnd, r->bonus1Start, r->bonus1End, r->bonus2Start,
                                r->bonus2End, r->rate,    r->number,      r->medals};
    for (int i = 0; i < 9; ++i) WriteU16LE(p + 12 + 2 * i, halves[i]);
    std::memcpy(p + 30, r->reserved, 6);
}

// Clears the store without freeing anything, so a store in use has to go through utlPdataTerm or
// utlPdataReset first. A capacity of 0 still allocates one byte, because a non-null pool is what
// marks the store as initialised.
int utlPdataInit(PdataStore* s, uint32_t tag, uint32_t capacity) {
    std::memset(s, 0, sizeof *s);
    s->pool = static_cast<PdataEntry*>(
        osMemAlloc(0, capacity ? uint32_t(capacity * sizeof(PdataEntry)) : 1, "utlpdata pool", __LINE__));
    if (!s->pool) return 0;
    std::memset(s->pool, 0, capacity * sizeof(PdataEntry));
    for (auto& l : s->levels) osListInit(&l, tag);
    osListInit(&s->freeList, tag);
    for (uint32_t i = 0; i < capacity; ++i) {
        osListInitNode(&s->pool[i].node, tag, 1);
        osListInsert(s->freeList.tail.prev, &s->pool[i].node);
    }
    utlNameTblInit(&s->names, osTag("PDSN"), 42);
    for (auto& slot : s->slots) utlDataInit(&slot);
    utlDataClear12(s->detail);
    s->tag = tag;
    s->capacity = capacity;
    return 1;
}

// Returns 0 for a store that has no pool, so a second call does nothing.
int utlPdataTerm(PdataStore* s) {
    if (!s || !s->pool) return 0;
    // Popping first brings all entries into level 0, where the loop can remove them. This has to
    // happen while the name table still exists, as each removal releases a name in it.
    utlPdataPopAll(s);
    while (osListIsData(osListFirst(&s->levels[0]))) utlPdataRemove(s, PdataAsEntry(osListFirst(&s->levels[0])));
    for (auto& slot : s->slots) utlDataFree(&slot);
    utlNameTblTerm(&s->names);
    osMemFree(0, s->pool);
    s->pool = nullptr;
    return 1;
}

int utlPdataReset(PdataStore* s) {
    // Both values are saved here because utlPdataInit clears the whole store, these fields
    // included.
    uint32_t tag = s->tag, capacity = s->capacity;
    return utlPdataTerm(s) ? utlPdataInit(s, tag, capacity) : 0;
}

bool utlPdataHasFree(PdataStore* s) { return osListIsData(osListFirst(&s->freeList)); }

// Puts the new entry at the end of the current level, even when a filter is active and the entry
// doesn't match it. On failure the result is null and lastError tells why: 1 for no free entry, 2
// for no name entry.
PdataEntry* utlPdataAdd(PdataStore* s, const PdataRequest* request) {
    s->lastError = 0;
    if (!utlPdataHasFree(s)) {
        s->lastError = 1;
        return nullptr;
    }
    PdataEntry* e = PdataAsEntry(osListFirst(&s->freeList));
    osListRemove(&e->node);
    NameEntry* name;
    if (request->name) {
        name = utlNameTblAdd(&s->names, request->name, request->id, 0);
    } else {
        name = s->names.defaultEntry;
        // The default name is counted like the others, because utlPdataRemove releases one
        // reference whichever name the entry has.
        utlNameTblAddRefDefault(&s->names);
    }
    if (!name) {
        s->lastError = 2;
        // The entry was already unlinked, so it goes back to the front of the free list; otherwise
        // the pool would lose it.
        osListInsert(&s->freeList.head, &e->node);
        return nullptr;
    }
    osListInsert(PdataCurrent(s)->tail.prev, &e->node);
    e->name = name;
    e->record = request->record;
    return e;
}

// The cursor is not adjusted, so step past an entry with utlPdataNext before removing it.
void utlPdataRemove(PdataStore* s, PdataEntry* e) {
    if (!e) return;
    utlNameTblRelease(&s->names, e->name);
    e->name = nullptr;
    osListRemove(&e->node);
    osListInsert(s->freeList.tail.prev, &e->node);
}

// Gives the entries of one name to the default parlour. Returns 0 for null, for the default itself
// and for a name without references. On success the store stays at level 1 with the moved entries
// as the current level, so the caller has to pop to see the rest.
int utlPdataMoveToDefault(PdataStore* s, NameEntry* nameEntry) {
    NameEntry* def = s->names.defaultEntry;
    if (!nameEntry || nameEntry == def || nameEntry->refs == 0) return 0;
    // Earlier filters are dropped so that entries lying in other levels are found too, and so that
    // a level is left for the name filter.
    utlPdataPopAll(s);
    utlPdataFilterName(s, nameEntry);
    for (ListNode* n = osListFirst(PdataCurrent(s)); osListIsData(n); n = n->next) {
        PdataEntry* e = PdataAsEntry(n);
        utlNameTblRelease(&s->names, e->name);
        utlNameTblAddRef(&s->names, def);
        e->name = def;
    }
    return 1;
}

int utlPdataFilterYear(PdataStore* s, int year) {
    return Filter(s, [&](PdataEntry* e) { return Year(e->record.date) == year; });
}
int utlPdataFilterMonth(PdataStore* s, int year, int month) {
    return Filter(s, [&](PdataEntry* e) { return Year(e->record.date) == year && Month(e->record.date) == month; });
}
int utlPdataFilterDay(PdataStore* s, int year, int month, int day) {
    return Filter(s, [&](PdataEntry* e) {
        return Year(e->record.date) == year && Month(e->record.date) == month && Day(e->record.date) == day;
    });
}
// Matches by the address of the name entry, not by its text.
int utlPdataFilterName(PdataStore* s, const NameEntry* nameEntry) {
    return Filter(s, [&](PdataEntry* e) { return e->name == nameEntry; });
}

// Appends the whole current level to the one below, so the old order does not come back: A B C
// filtered down to A becomes B C A. An empty level is simply left, and at level 0 nothing happens.
void utlPdataPop(PdataStore* s) {
    if (s->level <= 0) return;
    List* from = PdataCurrent(s);
    List* to = &s->levels[s->level - 1];
    ListNode* first = osListFirst(from);
    if (osListIsData(first)) {
        ListNode* last = from->tail.prev;
        osListCut(first, last);
        osListSplice(to->tail.prev, first, last);
    }
    --s->level;
}

void utlPdataPopAll(PdataStore* s) {
    while (s->level > 0) utlPdataPop(s);
}

void utlPdataSortByDate(PdataStore* s, int count) { SortFirst(s, count, ByDate); }

void utlPdataSortByName(PdataStore* s, int count) {
    utlNameTblSortByName(&s->names);
    SortFirst(s, count, PdataByName);
}

int utlPdataCount(PdataStore* s) { return utlPdataCountList(PdataCurrent(s)); }

// Drops all active filters as a side effect; use utlPdataCount to keep them.
int utlPdataCountAll(PdataStore* s) {
    utlPdataPopAll(s);
    return utlPdataCount(s);
}

bool utlPdataHasAny(PdataStore* s) { return osListIsData(osListFirst(PdataCurrent(s))); }

int utlPdataCountList(List* list) {
    int n = 0;
    for (ListNode* p = osListFirst(list); osListIsData(p); p = p->next) ++n;
    return n;
}

// Both amounts are widened before subtracting, as they are unsigned: 500 collected against 1000
// invested must give -500.
int64_t utlPdataSumBalance(List* list) {
    int64_t sum = 0;
    for (ListNode* p = osListFirst(list); osListIsData(p); p = p->next)
        sum += int64_t(PdataAsEntry(p)->record.collected) - int64_t(PdataAsEntry(p)->record.investment);
    return sum;
}

// Counts the days from the first to the last entry, both included, and needs the current level in
// date order. From 30 December 2006 to 2 January 2007 it takes 365 for the year passed, adds 2 and
// subtracts 363, which gives 4. An empty level gives 0.
uint16_t utlPdataDaySpan(PdataStore* s) {
    PdataEntry* f = utlPdataFirst(s);
    PdataEntry* l = utlPdataLast(s);
    if (!f) return 0;
    uint32_t fd = f->record.date, ld = l->record.date;
    uint16_t days = 0;
    for (int y = Year(fd); y < Year(ld); ++y) days = uint16_t(days + 365 + console::RtcIsLeapYear(y));
    return uint16_t(days + DayOfYear(Year(ld), Month(ld), Day(ld)) - DayOfYear(Year(fd), Month(fd), Day(fd) - 1));
}

void utlPdataRewind(PdataStore* s) { s->cursor = PdataAsEntry(osListFirst(PdataCurrent(s))); }
// Covers both a cursor that was never rewound, which is null, and one that has reached the list's
// end node.
bool utlPdataIsEnd(PdataStore* s) { return !s->cursor || !osListIsData(&s->cursor->node); }
PdataEntry* utlPdataGet(PdataStore* s) { return utlPdataIsEnd(s) ? nullptr : s->cursor; }
void utlPdataNext(PdataStore* s) {
    if (!utlPdataIsEnd(s)) s->cursor = PdataAsEntry(s->cursor->node.next);
}
PdataEntry* utlPdataFirst(PdataStore* s) {
    ListNode* n = osListFirst(PdataCurrent(s));
    return osListIsData(n) ? PdataAsEntry(n) : nullptr;
}
PdataEntry* utlPdataLast(PdataStore* s) {
    // In an empty list this is the head node, which the data check turns into null.
    ListNode* n = PdataCurrent(s)->tail.prev;
    return osListIsData(n) ? PdataAsEntry(n) : nullptr;
}
