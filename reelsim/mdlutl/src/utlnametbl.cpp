/*
 * Keeps a table of short names in a fixed pool, counted by references and identified by 16-byte
 * ids. utlNameTblInit puts the entries on the free list; utlNameTblAdd moves one to the used list
 * or adds a reference to a matching one, and utlNameTblRelease returns it after the last
 * reference, then renumbers the rest. utlNameTblPack writes the used list as variable-length
 * records, which utlNameTblIndex splits into rows and utlNameTblMapIds matches against a list of
 * ids. The order of the used list is state: sorting, rotating and renumbering change it, and
 * positions and packed records follow it.
 */
#include "mdlutl/src/utlnametbl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "console/Clock.h"
#include "zekos/src/oswstr.h"

// Ids are compared and copied as 16 bytes without terminator. The nines sort the default entry
// behind the ids MakeId produces; kNameNoId stands in utlNameTblPackIds for an entry without
// references and maps to -1 in utlNameTblMapIds.
const char kNameDefaultId[17] = "9999999999999999";
const char kNameNoId[17] = "XXXXXXXXXXXXXXXX";

namespace {
const uint16_t kEmpty[1] = {0};

NameEntry* NametblAsEntry(ListNode* n) { return reinterpret_cast<NameEntry*>(n); }

// dst needs max + 1 units. The rest is filled with zeros, and a null src yields an empty text.
void NametblCopyCut(uint16_t* dst, const uint16_t* src, int max) {
    int i = 0;
    for (; src && src[i] && i < max; ++i) dst[i] = src[i];
    for (int k = i; k <= max; ++k) dst[k] = 0;
}

// Six two-digit fields and a four-digit count of 100-microsecond ticks make exactly 16 digits; the
// remainders keep the widths fixed. 2009-03-07 14:05:09 with 123456 microseconds gives
// 0903071405091234.
void MakeId(char* id) {
    console::DateTime t{};
    console::RtcGetCurrentClockLocalTime(&t);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d%04d", t.year % 100, t.month % 100, t.day % 100,
                  t.hour % 100, t.minute % 100, t.second % 100, int(t.microsecond / 100 % 10000));
    std::memcpy(id, text, 16);
}

bool IdInUse(NameTable* table, const char* id) {
    for (ListNode* n = osListFirst(&table->used); osListIsData(n); n = n->next)
        if (std::memcmp(NametblAsEntry(n)->id, id, 16) == 0) return true;
    return false;
}

// Ids join names across the two applications: two names made within one
// clock tick would share an id and be joined as one on the next load, so a
// new id counts up until it is unique in the table.
void MakeUniqueId(NameTable* table, char* id) {
    MakeId(id);
    for (int tries = 0; tries < 10000 && IdInUse(table, id); ++tries)
        for (int i = 15; i >= 0; --i) {
            // Adds one in decimal text: a 9, or a character that is no digit, becomes 0 and
            // carries to the left, so an id ending in 1299 goes to 1300.
            if (id[i] < '0' || id[i] >= '9') {
                id[i] = '0';
                continue;
            }
            ++id[i];
            break;
        }
}

// Takes the used entries out into a temporary array, for sorting.
int TakeOut(NameTable* table, NameEntry** out) {
    int n = 0;
    while (osListIsData(osListFirst(&table->used))) {
        NameEntry* e = NametblAsEntry(osListFirst(&table->used));
        osListRemove(&e->node);
        out[n++] = e;
    }
    return n;
}

void PutBack(NameTable* table, NameEntry** entries, int n) {
    for (int i = 0; i < n; ++i) {
        entries[i]->sortIndex = uint16_t(i);
        osListInsert(table->used.tail.prev, &entries[i]->node);
    }
}

int ById(const void* a, const void* b) {
    return std::memcmp((*static_cast<NameEntry* const*>(a))->id, (*static_cast<NameEntry* const*>(b))->id, 16);
}

// The default entry sorts last whatever its name is; the others follow osWstrCmp.
int ByName(const void* a, const void* b) {
    const NameEntry* x = *static_cast<NameEntry* const*>(a);
    const NameEntry* y = *static_cast<NameEntry* const*>(b);
    bool dx = x->flags & kNameFlagDefault, dy = y->flags & kNameFlagDefault;
    if (dx != dy) return dx ? 1 : -1;
    return osWstrCmp(x->name, y->name);
}

template <typename Fn>
void SortUsed(NameTable* table, Fn compare) {
    if (!table->pool || table->capacity == 0) return;
    // The array is obtained before any entry is unlinked, so a failed allocation leaves the list
    // as it was, unsorted.
    auto** items = static_cast<NameEntry**>(
        osMemAllocTmp(0, uint32_t(table->capacity * sizeof(NameEntry*)), "utlnametbl sort", __LINE__));
    if (!items) return;
    int n = TakeOut(table, items);
    std::qsort(items, size_t(n), sizeof(NameEntry*), compare);
    PutBack(table, items, n);
    osMemFree(0, items);
}
}  // namespace

int utlNameTblInit(NameTable* table, uint32_t tag, uint16_t capacity) {
    std::memset(table, 0, sizeof *table);
    table->pool = static_cast<NameEntry*>(
        osMemAlloc(0, capacity ? uint32_t(capacity * sizeof(NameEntry)) : 1, "utlnametbl", __LINE__));
    if (!table->pool) return 0;
    std::memset(table->pool, 0, capacity * sizeof(NameEntry));
    osListInit(&table->used, tag);
    osListInit(&table->free, tag);
    for (int i = 0; i < capacity; ++i) {
        osListInitNode(&table->pool[i].node, tag, 1);
        table->pool[i].kind = 1;
        osListInsert(table->free.tail.prev, &table->pool[i].node);
    }
    table->capacity = capacity;
    return 1;
}

int utlNameTblTerm(NameTable* table) {
    if (!table->pool) return 0;
    osMemFree(0, table->pool);
    std::memset(table, 0, sizeof *table);
    return 1;
}

NameEntry* utlNameTblFind(NameTable* table, const uint16_t* name) {
    if (!table->pool || !name) return nullptr;
    for (ListNode* n = osListFirst(&table->used); osListIsData(n); n = n->next)
        if (osWstrCmp(NametblAsEntry(n)->name, name) == 0) return NametblAsEntry(n);
    return nullptr;
}

NameEntry* utlNameTblAdd(NameTable* table, const uint16_t* name, const char* id, uint16_t flags) {
    if (!table->pool || !name || !name[0]) return nullptr;
    // Compare the name as it would be stored (cut at 11 characters): a longer
    // name compared whole would add a second entry of the same stored name.
    uint16_t cut[kNameMaxChars + 1];
    NametblCopyCut(cut, name, kNameMaxChars);
    // A known name gains a reference but keeps its own id and flags; those passed in are not
    // applied. The default entry asked for with kNameFlagOther gains none.
    if (NameEntry* e = utlNameTblFind(table, cut)) {
        if ((flags & kNameFlagOther) && e == table->defaultEntry) return e;
        ++e->refs;
        return e;
    }
    if (!osListIsData(osListFirst(&table->free))) return nullptr;
    NameEntry* e = NametblAsEntry(osListFirst(&table->free));
    char newId[16];
    // The id is settled while the entry is still on the free list, so the id left from its former
    // use is not among those MakeUniqueId compares.
    if (!(flags & kNameFlagDefault)) {
        if (id)
            std::memcpy(newId, id, 16);
        else
            MakeUniqueId(table, newId);
    }
    osListRemove(&e->node);
    osListInsert(table->used.tail.prev, &e->node);
    std::memcpy(e->name, cut, sizeof cut);
    e->flags = flags;
    // A plain name starts with its creator's reference. Default and kNameFlagOther names start at
    // 0, as utlNameTblRelease keeps them even without references.
    e->refs = (flags & (kNameFlagDefault | kNameFlagOther)) ? 0 : 1;
    std::memset(e->detail, 0, sizeof e->detail);
    e->rate = 50;
    if (flags & kNameFlagDefault) {
        table->defaultEntry = e;
        e->number = kNameDefaultNumber;
        std::memcpy(e->id, kNameDefaultId, 16);
    } else {
        e->number = table->nextNumber++;
        std::memcpy(e->id, newId, 16);
    }
    return e;
}

void utlNameTblAddRef(NameTable*, NameEntry* entry) {
    if (entry) ++entry->refs;
}

void utlNameTblAddRefDefault(NameTable* table) { utlNameTblAddRef(table, table->defaultEntry); }

void utlNameTblRelease(NameTable* table, NameEntry* entry) {
    // A release past 0 (a kept name's, or one too many) would wrap the count
    // and hold the entry for ever.
    if (!entry || entry->refs == 0) return;
    if (--entry->refs > 0) return;
    if (entry->flags & (kNameFlagDefault | kNameFlagOther)) return;
    osListRemove(&entry->node);
    osListInsert(table->free.tail.prev, &entry->node);
    // Renumbering also reorders the used list by id, so numbers and positions noted before a
    // release may no longer fit.
    utlNameTblRenumber(table);
}

// Numbers run without gaps from 0 in id order, and the default entry takes its fixed number
// without using one up: two names and the default give 0, 1 and nextNumber 2.
void utlNameTblRenumber(NameTable* table) {
    SortUsed(table, ById);
    uint16_t next = 0;
    for (ListNode* n = osListFirst(&table->used); osListIsData(n); n = n->next) {
        NameEntry* e = NametblAsEntry(n);
        e->number = (e->flags & kNameFlagDefault) ? kNameDefaultNumber : next++;
    }
    table->nextNumber = next;
}

void utlNameTblSortByName(NameTable* table) { SortUsed(table, ByName); }

// Moves the first entry to the end, but ahead of the default entry if that is last: A, B, C,
// default becomes B, C, A, default.
void utlNameTblRotate(NameTable* table) {
    ListNode* first = osListFirst(&table->used);
    if (osListIsData(first) && osListIsData(first->next)) {
        ListNode* last = table->used.tail.prev;
        ListNode* after = (table->defaultEntry && last == &table->defaultEntry->node) ? last->prev : last;
        // With one name before the default, after is first itself; unlinking it and then inserting
        // behind it would break the list.
        if (after != first) {
            osListRemove(first);
            osListInsert(after, first);
        }
    }
    uint16_t i = 0;
    for (ListNode* n = osListFirst(&table->used); osListIsData(n); n = n->next) NametblAsEntry(n)->sortIndex = i++;
}

// Gives entry the identity of the one called name by exchanging id, name and flags. References,
// numbers, detail and rate stay where they are, so holders of either pointer see the other name
// from now on.
NameEntry* utlNameTblSwap(NameTable* table, const uint16_t* name, NameEntry* entry) {
    NameEntry* other = utlNameTblFind(table, name);
    if (!other || !entry || other == entry) return entry;
    char id[16];
    uint16_t text[kNameMaxChars + 1];
    std::memcpy(id, entry->id, 16);
    std::memcpy(entry->id, other->id, 16);
    std::memcpy(other->id, id, 16);
    std::memcpy(text, entry->name, sizeof text);
    std::memcpy(entry->name, other->name, sizeof text);
    std::memcpy(other->name, text, sizeof text);
    uint16_t f = entry->flags;
    entry->flags = other->flags;
    other->flags = f;
    // defaultEntry has to follow the flag, which may just have changed places.
    if (entry->flags & kNameFlagDefault) table->defaultEntry = entry;
    if (other->flags & kNameFlagDefault) table->defaultEntry = other;
    return entry;
}

bool utlNameTblExists(NameTable* table, const uint16_t* name) { return utlNameTblFind(table, name) != nullptr; }

bool utlNameTblIsUsed(NameTable* table, const uint16_t* name) {
    const NameEntry* e = utlNameTblFind(table, name);
    return e && (e->refs > 0 || (e->flags & kNameFlagDefault));
}

int utlNameTblCount(NameTable* table) { return utlNameTblCountUsed(table, nullptr); }

int utlNameTblCountUsed(NameTable* table, int* inUse) {
    int n = 0, used = 0;
    if (table->pool)
        for (ListNode* p = osListFirst(&table->used); osListIsData(p); p = p->next, ++n)
            used += NametblAsEntry(p)->refs > 0 || (NametblAsEntry(p)->flags & kNameFlagDefault);
    if (inUse) *inUse = used;
    return n;
}

// Past the end the cursor rests on the list's tail sentinel, which is no NameEntry;
// utlNameTblCursor returns null then, so read through it.
void utlNameTblSeek(NameTable* table, int n) {
    ListNode* p = osListFirst(&table->used);
    while (n-- > 0 && osListIsData(p)) p = p->next;
    table->cursor = NametblAsEntry(p);
}

bool utlNameTblIsEnd(NameTable* table) { return !table->cursor || !osListIsData(&table->cursor->node); }
NameEntry* utlNameTblCursor(NameTable* table) { return utlNameTblIsEnd(table) ? nullptr : table->cursor; }

void utlNameTblNext(NameTable* table) {
    if (!utlNameTblIsEnd(table)) table->cursor = NametblAsEntry(table->cursor->node.next);
}

NameEntry* utlNameTblEntryAt(NameTable* table, int n) {
    if (!table->pool || n < 0) return nullptr;
    ListNode* p = osListFirst(&table->used);
    while (n-- > 0 && osListIsData(p)) p = p->next;
    return osListIsData(p) ? NametblAsEntry(p) : nullptr;
}

const uint16_t* utlNameTblName(const NameEntry* entry) { return entry ? entry->name : kEmpty; }
const uint16_t* utlNameTblDetail(const NameEntry* entry) { return entry ? entry->detail : kEmpty; }
uint16_t utlNameTblRate(const NameEntry* entry) { return entry ? entry->rate : 50; }
bool utlNameTblIsDefault(const NameEntry* entry) { return entry && (entry->flags & kNameFlagDefault); }
void utlNameTblRename(NameEntry* entry, const uint16_t* text) { NametblCopyCut(entry->name, text, kNameMaxChars); }
void utlNameTblSetDetail(NameEntry* entry, const uint16_t* text) { NametblCopyCut(entry->detail, text, kDetailMaxChars); }
// Seven bits are what utlNameTblPack leaves for the rate, hence the cap at 127.
void utlNameTblSetRate(NameEntry* entry, uint16_t rate) { entry->rate = rate > 127 ? 127 : rate; }
int utlNameTblCompareName(const uint16_t* text, const NameEntry* entry) {
    return osWstrCmp(text, utlNameTblName(entry));
}

// Besides adding up the bytes, this sets sortIndex to the entry's record position. A
// five-character name without detail takes 16 + 2 + 10 + 2 = 30 bytes.
int utlNameTblPackSize(NameTable* table, uint32_t* bytes) {
    uint32_t total = 0;
    uint16_t i = 0;
    if (table->pool)
        for (ListNode* p = osListFirst(&table->used); osListIsData(p); p = p->next, ++i) {
            NameEntry* e = NametblAsEntry(p);
            e->sortIndex = i;
            total += 16 + 2 + 2 * osWstrLen(e->name) + 2 + 2 * osWstrLen(e->detail);
        }
    if (bytes) *bytes = total;
    return i;
}

// bytes serves to clear the buffer and does not limit the writing, so pass the size
// utlNameTblPackSize gave for the same list.
int utlNameTblPack(NameTable* table, uint8_t* buffer, uint32_t bytes) {
    std::memset(buffer, 0, bytes);
    int n = 0;
    uint8_t* out = buffer;
    for (ListNode* p = osListFirst(&table->used); osListIsData(p); p = p->next, ++n) {
        const NameEntry* e = NametblAsEntry(p);
        int nl = osWstrLen(e->name), dl = osWstrLen(e->detail);
        std::memcpy(out, e->id, 16);
        out[16] = uint8_t(nl);
        out[17] = 0;
        out += 18;
        for (int k = 0; k < nl; ++k, out += 2) WriteU16LE(out, e->name[k]);
        out[0] = uint8_t(dl);
        // Bit 7 marks the detail block for utlNameTblIndex; rate 50 is stored as 0xB2.
        out[1] = uint8_t(e->rate | 0x80);
        out += 2;
        for (int k = 0; k < dl; ++k, out += 2) WriteU16LE(out, e->detail[k]);
    }
    return n;
}

// Writes whole ids: 40 bytes take two. An entry without references keeps its place as kNameNoId,
// so that positions still match the used list.
int utlNameTblPackIds(NameTable* table, uint8_t* buffer, uint32_t bytes) {
    int n = 0;
    for (ListNode* p = osListFirst(&table->used); osListIsData(p) && uint32_t(n + 1) * 16 <= bytes; p = p->next, ++n)
        std::memcpy(buffer + 16 * n, NametblAsEntry(p)->refs ? NametblAsEntry(p)->id : kNameNoId, 16);
    return n;
}

// The rows point into packed, which has to outlive them, and the caller frees them with
// utlNameTblIndexFree. Null covers a zero count, a failed allocation and a record that runs past
// size.
NameIndexRow* utlNameTblIndex(const uint8_t* packed, uint32_t size, uint32_t count) {
    // A record takes at least 18 bytes, so this bounds count before the array is sized from it.
    if (count == 0 || count > size / 18) return nullptr;
    auto* rows = static_cast<NameIndexRow*>(
        osMemAllocTmp(0, uint32_t(count * sizeof(NameIndexRow)), "utlnametbl index", __LINE__));
    if (!rows) return nullptr;
    uint32_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < 18) return utlNameTblIndexFree(rows), nullptr;
        rows[i].id = packed + at;
        rows[i].name = packed + at + 16;
        at += 18 + 2u * packed[at + 16];
        // Checked at once because size - at is unsigned and would wrap if at had passed size.
        if (at > size) return utlNameTblIndexFree(rows), nullptr;
        rows[i].detail = nullptr;
        // A detail block is marked by bit 7 of its second byte; an id never has it.
        if (size - at >= 2 && (packed[at + 1] & 0x80)) {
            rows[i].detail = packed + at;
            at += 2 + 2u * packed[at];
            if (at > size) return utlNameTblIndexFree(rows), nullptr;
        }
    }
    return rows;
}

void utlNameTblIndexFree(NameIndexRow* index) {
    if (index) osMemFree(0, index);
}

namespace {
// Reads a count byte, skips the byte after it and takes little-endian units; a null block gives an
// empty text. A count above max is cut, and out needs max + 1 units.
void CopyUnits(const uint8_t* block, uint16_t* out, int max) {
    int n = block ? block[0] : 0;
    if (n > max) n = max;
    for (int k = 0; k < n; ++k) out[k] = ReadU16LE(block + 2 + 2 * k);
    for (int k = n; k <= max; ++k) out[k] = 0;
}
}  // namespace

void utlNameTblRowName(const NameIndexRow* row, uint16_t* out) { CopyUnits(row->name, out, kNameMaxChars); }
void utlNameTblRowDetail(const NameIndexRow* row, uint16_t* out) { CopyUnits(row->detail, out, kDetailMaxChars); }
// A row without a detail block reports rate 0, unlike utlNameTblRate, which falls back to 50.
uint16_t utlNameTblRowRate(const NameIndexRow* row) { return row->detail ? row->detail[1] & 0x7F : 0; }

// Returns an array, freed with utlNameTblMapFree, that holds for each id the first row with the
// same id, or -1. Ids A, C against rows C, B give -1, 0. A null result may mean no ids or no
// memory.
int* utlNameTblMapIds(const NameIndexRow* index, uint32_t indexCount, const uint8_t* ids, uint32_t idCount) {
    if (idCount == 0) return nullptr;
    auto* map = static_cast<int*>(osMemAllocTmp(0, uint32_t(idCount * sizeof(int)), "utlnametbl map", __LINE__));
    if (!map) return nullptr;
    for (uint32_t i = 0; i < idCount; ++i) {
        const uint8_t* id = ids + 16 * i;
        map[i] = -1;
        if (std::memcmp(id, kNameNoId, 16) == 0 || !index) continue;
        for (uint32_t r = 0; r < indexCount; ++r)
            if (std::memcmp(index[r].id, id, 16) == 0) {
                map[i] = int(r);
                break;
            }
    }
    return map;
}

void utlNameTblMapFree(int* map) {
    if (map) osMemFree(0, map);
}
