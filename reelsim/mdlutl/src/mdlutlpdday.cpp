/*
 * Presents one day of the diary store as a page of ten slots and edits one slot at a time through
 * a working copy. pdDayLoad filters and numbers the day's entries, pdDayFillPage points the slots
 * at them, pdDayLoadSlot copies one into page->edit, and pdDayCommit writes the copy back or adds
 * a new entry. The slots borrow pointers from the store, so the calls have to come in that order.
 * A parlour choice holds a counted reference until pdDayEndParlour. The sprite helpers draw a memo
 * or parlour name and own its texture or cache node.
 */
#include "mdlutl/src/mdlutlpdday.h"

#include <cstring>

#include "console/Clock.h"
#include "mdlutl/src/utldate.h"
#include "mdlutl/src/utlnametbl.h"
#include "mdlutl/src/utlpopup.h"
#include "zekos/src/osfont.h"
#include "zekos/src/oswstr.h"

void pdDayInit(PdDayPage* page) {
    std::memset(page, 0, sizeof *page);
    page->entryParlour = nullptr;
    page->chosenParlour = nullptr;
    page->ready = 1;
}

// Leaves the store filtered and sorted for pdDayFillPage to walk. The result counts the filtered
// entries, while view->dayEntryCount keeps the day's total over all parlours.
int32_t pdDayLoad(PdataStore* store, PdDayPage* page, PdView* view) {
    page->year = view->selDate.year;
    page->month = view->selDate.month;
    page->day = view->selDate.day;
    page->filter = view->shop;
    page->filtered = view->shop != nullptr;
    page->weekday = console::RtcGetDayOfWeek(page->year, page->month, page->day);
    utlPdataPopAll(store);
    int count = utlPdataFilterDay(store, page->year, page->month, page->day);
    view->dayEntryCount = count;
    utlPdataSortByDate(store, count);
    // Renumber in date order so a new entry can take the next number.
    uint32_t number = 0;
    for (utlPdataRewind(store); !utlPdataIsEnd(store); utlPdataNext(store)) {
        PdataEntry* e = utlPdataGet(store);
        // The low 13 bits keep the date and the number goes above them. The shift binds tighter
        // than the or, so the third entry gets 2 << 13 = 16384.
        e->record.date = (e->record.date & 0x1FFF) | number++ << 13;
    }
    // Follows the numbering, so the numbers run over the whole day and not one parlour's share.
    if (page->filter) {
        count = utlPdataFilterName(store, page->filter);
        utlPdataSortByDate(store, count);
    }
    return count;
}

// The start day itself is not tested, and a null parlour accepts any entry. The store stays
// filtered to the last day tried, so the page has to be loaded again before its list is walked.
uint16_t pdDayFindNext(PdataStore* store, uint16_t dayNumber, int step, const NameEntry* parlour, bool wantRoom) {
    // d is an int so that stepping back from day 0 gives -1 and ends the loop. 65535 is left out
    // because it is kPdDayNone.
    for (int d = int(dayNumber) + step; d >= 0 && d < 65535 && utlDateIsInRange(uint16_t(d)); d += step) {
        uint16_t y;
        uint8_t m, day;
        utlDateFromDay(uint16_t(d), &y, &m, &day);
        utlPdataPopAll(store);
        int own = utlPdataFilterDay(store, y, m, day);
        int found = parlour ? utlPdataFilterName(store, parlour) : own;
        // Room is judged by the day's whole count: a day with 10 entries is full even if none
        // belongs to the parlour, and one with 9 still qualifies.
        if (found > 0 || (wantRoom && own < pdDayPageSize)) return uint16_t(d);
    }
    return kPdDayNone;
}

void pdDayNeighbours(PdataStore* store, const PdView* view, uint16_t* prev, uint16_t* next) {
    uint16_t day = utlDateToDay(view->selDate.year, view->selDate.month, view->selDate.day);
    bool room = utlPdataHasFree(store);
    *prev = day == kDateInvalid ? kPdDayNone : pdDayFindNext(store, day, -1, view->shop, room);
    *next = day == kDateInvalid ? kPdDayNone : pdDayFindNext(store, day, 1, view->shop, room);
}

// Skips `first` entries, then fills the slots. A page that is not full gets one new slot behind
// its last entry: 12 entries from first = 10 give two entry slots and a new slot at index 2.
int32_t pdDayFillPage(PdataStore* store, PdDayPage* page, int count, int first) {
    for (auto& s : page->slots) s = {kPdSlotNone, nullptr};
    utlPdataRewind(store);
    for (int i = 0; i < first && !utlPdataIsEnd(store); ++i) utlPdataNext(store);
    int placed = 0;
    while (placed < count && placed < pdDayPageSize && !utlPdataIsEnd(store)) {
        page->slots[placed] = {kPdSlotEntry, utlPdataGet(store)};
        ++placed;
        utlPdataNext(store);
    }
    if (placed < pdDayPageSize) page->slots[placed].kind = kPdSlotNew;
    return placed;
}

static bool SlotValid(int n) { return n >= 0 && n < pdDayPageSize; }

int32_t pdDaySlotKind(const PdDayPage* page, int n) { return SlotValid(n) ? page->slots[n].kind : kPdSlotNone; }
PdataEntry* pdDaySlotEntry(const PdDayPage* page, int n) { return SlotValid(n) ? page->slots[n].entry : nullptr; }
int32_t pdDaySlotBalance(const PdDayPage* page, int n) {
    if (pdDaySlotKind(page, n) != kPdSlotEntry) return 0;
    const PdataRecord& r = page->slots[n].entry->record;
    // Widened first because the amounts are unsigned: 5000 collected against 8000 invested gives
    // -3000, not a wrapped value.
    return int32_t(int64_t(r.collected) - int64_t(r.investment));
}

// Works on a copy, so edits stay off the stored entry until pdDayCommit. chosenParlour is not
// touched; pdDayBeginParlour takes it from entryParlour afterwards.
int32_t pdDayLoadSlot(PdataStore*, PdDayPage* page, int n) {
    if (pdDaySlotKind(page, n) == kPdSlotEntry) {
        PdataEntry* e = page->slots[n].entry;
        page->edit = e->record;
        page->entryParlour = e->name;
        page->state = 2;
        return 1;
    }
    std::memset(&page->edit, 0, sizeof page->edit);
    page->entryParlour = page->filter;
    page->edit.rate = page->filter ? utlNameTblRate(page->filter) : kPdDefaultRate;
    page->state = 0;
    return 0;
}

// Just stores the pointer; the callers settle the references. The default parlour leaves the rate
// as it is.
void pdDaySetParlour(PdataStore*, PdDayPage* page, NameEntry* parlour) {
    page->chosenParlour = parlour;
    if (parlour && !utlNameTblIsDefault(parlour)) page->edit.rate = utlNameTblRate(parlour);
}

NameEntry* pdDayNameParlour(PdataStore* store, PdDayPage* page, const uint16_t* name) {
    NameEntry* old = page->chosenParlour;
    // The old reference goes first: a name only the page held frees its entry,
    // so a full table still takes the new name.
    if (old) utlNameTblRelease(&store->names, old);
    NameEntry* named = utlNameTblAdd(&store->names, name, nullptr, 0);
    if (!named) {
        // Refused only with no free entry, so the old name was not freed: take
        // its reference back and keep it chosen, else the page would point at a
        // name it no longer holds and a commit would free it under its entries.
        utlNameTblAddRef(&store->names, old);
        return nullptr;
    }
    pdDaySetParlour(store, page, named);
    return named;
}

void pdDayChooseParlour(PdataStore* store, PdDayPage* page, NameEntry* parlour) {
    // Raised before the old is released, so choosing the same name again never frees it.
    utlNameTblAddRef(&store->names, parlour);
    if (page->chosenParlour) utlNameTblRelease(&store->names, page->chosenParlour);
    pdDaySetParlour(store, page, parlour);
}

// Takes the page's reference on the slot's parlour. The old pointer is overwritten without a
// release, so an earlier choice has to be ended first.
void pdDayBeginParlour(PdataStore* store, PdDayPage* page) {
    if (!page->entryParlour) return;
    page->chosenParlour = page->entryParlour;
    utlNameTblAddRef(&store->names, page->chosenParlour);
}

void pdDayEndParlour(PdataStore* store, PdDayPage* page) {
    if (!page->chosenParlour) return;
    utlNameTblRelease(&store->names, page->chosenParlour);
    page->chosenParlour = nullptr;
}

// index counts for a new entry alone; an existing one keeps the date and number that came with its
// copied record.
int32_t pdDayCommit(PdataStore* store, PdDayPage* page, int n, int index) {
    if (pdDaySlotKind(page, n) != kPdSlotEntry) {
        PdataRequest request{};
        request.name = page->chosenParlour ? utlNameTblName(page->chosenParlour) : pdDefaultName();
        request.id = nullptr;
        request.record = page->edit;
        // A new slot's copy has a zero date, so it is packed here. As pdDayLoad numbers from 0, a
        // day of three entries has 3 as its next number.
        request.record.date = utlPdataPackDate(page->year, page->month, page->day, uint32_t(index));
        if (!utlPdataAdd(store, &request)) {
            page->state = 2;
            return 0;
        }
    } else {
        PdataEntry* e = page->slots[n].entry;
        // When the choice is the entry's own parlour, the page's reference keeps the name alive
        // between this release and the add below.
        utlNameTblRelease(&store->names, e->name);
        // An entry always has a parlour: without a choice it stays with the default one.
        NameEntry* chosen = page->chosenParlour ? page->chosenParlour : store->names.defaultEntry;
        utlNameTblAddRef(&store->names, chosen);
        e->record = page->edit;
        e->name = chosen;
    }
    page->state = 2;
    return 1;
}

// Takes a new slot out of state 0. Clearing the bit brings it back to 0 if no field changed, or
// leaves 2 after pdDayFieldCommit.
void pdDaySetEditing(PdDayPage* page) { page->state |= 1; }
void pdDayClearEditing(PdDayPage* page) { page->state &= ~1; }

uint32_t pdDayFieldGet(const PdataRecord* r, int field) {
    switch (field) {
        case kPdFieldRate: return r->rate;
        case kPdFieldNumber: return r->number;
        case kPdFieldMedals: return r->medals;
        case kPdFieldInvestment: return r->investment;
        case kPdFieldCollected: return r->collected;
        case kPdFieldGameStart: return r->gameStart;
        case kPdFieldGameEnd: return r->gameEnd;
        case kPdFieldBonus1Start: return r->bonus1Start;
        case kPdFieldBonus1End: return r->bonus1End;
        case kPdFieldBonus2Start: return r->bonus2Start;
        case kPdFieldBonus2End: return r->bonus2End;
        default: return 0;
    }
}

// The casts keep the low 16 bits, so values other than the two amounts have to stay within 65535.
static void FieldSet(PdataRecord* r, int field, uint32_t v) {
    switch (field) {
        case kPdFieldRate: r->rate = uint16_t(v); break;
        case kPdFieldNumber: r->number = uint16_t(v); break;
        case kPdFieldMedals: r->medals = uint16_t(v); break;
        case kPdFieldInvestment: r->investment = v; break;
        case kPdFieldCollected: r->collected = v; break;
        case kPdFieldGameStart: r->gameStart = uint16_t(v); break;
        case kPdFieldGameEnd: r->gameEnd = uint16_t(v); break;
        case kPdFieldBonus1Start: r->bonus1Start = uint16_t(v); break;
        case kPdFieldBonus1End: r->bonus1End = uint16_t(v); break;
        case kPdFieldBonus2Start: r->bonus2Start = uint16_t(v); break;
        case kPdFieldBonus2End: r->bonus2End = uint16_t(v); break;
        default: break;
    }
}

int32_t pdDayFieldCommit(PdDayPage* page, int field, uint32_t value) {
    PdataRecord* r = &page->edit;
    if (field == kPdFieldNone || pdDayFieldGet(r, field) == value) return 0;
    FieldSet(r, field, value);
    page->state |= 3;
    switch (field) {
        case kPdFieldRate:
        case kPdFieldMedals: {
            if (r->medals > 49999) r->medals = 49999;
            // A rate of 0 only comes from a crafted save: read it as the default rate.
            uint32_t rate = r->rate ? r->rate : kPdDefaultRate;
            // Rounds down to a multiple of 500: 1234 medals at rate 50 give 24680, then 49 * 500 =
            // 24500. The cap below matters for rates under 50, since 49999 medals at 50 make
            // 999500.
            uint32_t yen = uint32_t(r->medals) * 1000 / rate / 500 * 500;
            r->collected = yen > 999999 ? 999999 : yen;
            break;
        }
        case kPdFieldGameStart:
        case kPdFieldGameEnd:
            // The end moves whichever side was edited: with a start of 300, an end of 100 becomes
            // 300. The game count so stays at 0 or more; the bonus pairs work alike.
            if (r->gameEnd < r->gameStart) r->gameEnd = r->gameStart;
            break;
        case kPdFieldBonus1Start:
        case kPdFieldBonus1End:
            if (r->bonus1End < r->bonus1Start) r->bonus1End = r->bonus1Start;
            break;
        case kPdFieldBonus2Start:
        case kPdFieldBonus2End:
            if (r->bonus2End < r->bonus2Start) r->bonus2End = r->bonus2Start;
            break;
        default: break;
    }
    return 1;
}

namespace {
constexpr uint16_t kTextDepth = 10752;
}  // namespace

void pdTextInit(PdTextSprite* t, int x, int y) {
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    os2dInitPrim(&t->sprite, 2);
    t->sprite.x = int16_t(x), t->sprite.y = int16_t(y), t->sprite.z = kTextDepth;
    t->sprite.colour.rgba[0] = 59, t->sprite.colour.rgba[1] = 79, t->sprite.colour.rgba[2] = 149;
}

// The previous texture goes first, so an empty text or a failed creation leaves nothing shown.
void pdTextRender(PdTextSprite* t, const uint16_t* value, int wrap, int columns, int scale) {
    pdTextFree(t);
    const int length = value ? osWstrLen(value) : 0;
    if (length == 0) return;
    osFontSetCharSpace(0);
    osFontSetBaseY(0);
    osFontSetStartX(0);
    osFontSetLineSpace(128);
    t->texture = osFontCreateText(value, length, 512, 64, wrap, 64, columns, 3);
    if (!t->texture) return;
    // Kept aside because osFontSetSprite sets up the sprite anew. The scaling follows that call to
    // work on its size: a width of 360 at scale 14 becomes 280.
    const int16_t x = t->sprite.x, y = t->sprite.y;
    osFontSetSprite(t->texture, &t->sprite);
    t->sprite.x = x, t->sprite.y = y, t->sprite.z = kTextDepth;
    t->sprite.width = int16_t(t->sprite.width * scale / 18);
    t->sprite.height = int16_t(t->sprite.height * scale / 18);
    t->sprite.colour.rgba[3] = 255;
    t->shown = 1;
}

void pdTextSet(PdTextSprite* t, const uint16_t* value) { pdTextRender(t, value, 328, 18, 14); }

void pdTextFree(PdTextSprite* t) {
    osFontDeleteText(t->texture);
    t->texture = nullptr;
    t->shown = 0;
}

void pdTextDraw(PdTextSprite* t, Os2dGroup* group) {
    if (t->shown) os2dEntryPrim(group, &t->sprite);
}

void pdNameInit(PdNameSprite* n, int x, int y) {
    std::memset(static_cast<void*>(n), 0, sizeof *n);
    os2dInitPrim(&n->sprite, 2);
    n->sprite.x = int16_t(x), n->sprite.y = int16_t(y), n->sprite.z = kTextDepth;
}

// The old node goes in and the returned one replaces it, so n->node stays the one that pdNameFree
// releases.
void pdNameSet(PdNameSprite* n, const PdDayPage* page, bool editing) {
    const NameEntry* parlour = editing ? page->chosenParlour : page->entryParlour;
    const int size = editing ? 13 : 14;
    n->node = pdFaceName(&n->sprite, n->node, parlour ? utlNameTblName(parlour) : nullptr, size, size, n->sprite.x,
                         n->sprite.y, kTextDepth);
}

void pdNameFree(PdNameSprite* n) {
    if (n->node) utlStrRelease(n->node);
    n->node = nullptr;
}

void pdNameDraw(PdNameSprite* n, Os2dGroup* group) {
    if (n->node) os2dEntryPrim(group, &n->sprite);
}
