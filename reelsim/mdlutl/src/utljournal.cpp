/*
 * Stores day memos in a fixed pool whose entries move between a free list and a used list sorted
 * by ascending day. utlJournalInit has to succeed first; until then lookups give null and the
 * counts are 0. utlJournalGet finds or creates the entry of a day, utlJournalSetText fills it, and
 * utlJournalWrite and utlJournalRead carry the used list to and from packed little-endian records.
 */
#include "mdlutl/src/utljournal.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "mdlutl/src/utldate.h"
#include "zekos/src/oswstr.h"

namespace {
constexpr uint32_t kJrnl = osTag("JRNL");
struct Journal {
    uint32_t capacity;
    List used;
    List free;
    JournalEntry* pool;
};
Journal* g_journal = nullptr;
const uint16_t kEmptyText[1] = {0};

JournalEntry* AsEntry(ListNode* n) { return reinterpret_cast<JournalEntry*>(n); }

void MoveToFree(JournalEntry* e) {
    osListRemove(&e->node);
    osListInsert(g_journal->free.tail.prev, &e->node);
}
}  // namespace

// Starts over: memos of an earlier journal are dropped, and entry pointers obtained from it become
// invalid.
int utlJournalInit(uint32_t capacity) {
    utlJournalTerm();
    g_journal = static_cast<Journal*>(osMemAlloc(0, sizeof(Journal), "utljournal", __LINE__));
    if (!g_journal) return 0;
    std::memset(g_journal, 0, sizeof(Journal));
    // One byte is requested for capacity 0, so that a null result means a failed allocation.
    g_journal->pool = static_cast<JournalEntry*>(
        osMemAlloc(0, capacity ? capacity * uint32_t(sizeof(JournalEntry)) : 1, "utljournal pool", __LINE__));
    if (!g_journal->pool) {
        osMemFree(0, g_journal);
        g_journal = nullptr;
        return 0;
    }
    std::memset(g_journal->pool, 0, capacity * sizeof(JournalEntry));
    g_journal->capacity = capacity;
    osListInit(&g_journal->used, kJrnl);
    osListInit(&g_journal->free, kJrnl);
    for (uint32_t i = 0; i < capacity; ++i) {
        osListInitNode(&g_journal->pool[i].node, kJrnl, 1);
        osListInsert(g_journal->free.tail.prev, &g_journal->pool[i].node);
    }
    return 1;
}

void utlJournalTerm() {
    if (!g_journal) return;
    osMemFree(0, g_journal->pool);
    osMemFree(0, g_journal);
    g_journal = nullptr;
}

void utlJournalClear() {
    if (!g_journal) return;
    while (osListIsData(osListFirst(&g_journal->used))) MoveToFree(AsEntry(osListFirst(&g_journal->used)));
}

JournalEntry* utlJournalFind(uint16_t day) {
    if (!g_journal) return nullptr;
    for (ListNode* n = osListFirst(&g_journal->used); osListIsData(n); n = n->next)
        if (AsEntry(n)->day == day) return AsEntry(n);
    return nullptr;
}

JournalEntry* utlJournalFindDate(uint16_t year, uint8_t month, uint8_t day) {
    return utlJournalFind(utlDateToDay(year, month, day));
}

// Returns the existing entry with its text, or a blank one taken from the pool; null when the pool
// is used up.
JournalEntry* utlJournalGet(uint16_t day) {
    if (JournalEntry* e = utlJournalFind(day)) return e;
    if (!g_journal || !osListIsData(osListFirst(&g_journal->free))) return nullptr;
    JournalEntry* e = AsEntry(osListFirst(&g_journal->free));
    osListRemove(&e->node);
    e->day = day;
    e->length = 0;
    e->text[0] = 0;
    // Defaults to the end of the list. With days 3 and 9 stored, day 5 stops at 9 and goes after
    // 3; that order is what utlJournalWrite emits.
    ListNode* after = g_journal->used.tail.prev;
    for (ListNode* n = osListFirst(&g_journal->used); osListIsData(n); n = n->next)
        if (AsEntry(n)->day > day) {
            after = n->prev;
            break;
        }
    osListInsert(after, &e->node);
    return e;
}

JournalEntry* utlJournalGetDate(uint16_t year, uint8_t month, uint8_t day) {
    uint16_t n = utlDateToDay(year, month, day);
    // A date outside the calendar has no day number; a memo kept under the
    // invalid mark would be saved as a day that does not exist.
    return n == kDateInvalid ? nullptr : utlJournalGet(n);
}

void utlJournalDelete(JournalEntry* entry) {
    if (entry && g_journal) MoveToFree(entry);
}

const uint16_t* utlJournalText(const JournalEntry* entry) { return entry ? entry->text : kEmptyText; }

int utlJournalSetText(JournalEntry* entry, uint16_t* text) {
    if (!entry || !text) return 0;
    osWstrCountLines(text, 18, 3);
    int length = osWstrLen(text);
    // Three full lines and their two line feeds are 56 characters, one more
    // than an entry holds: the text would run over the entry's end.
    if (length > kJournalMaxChars) length = kJournalMaxChars;
    std::memcpy(entry->text, text, size_t(length) * 2);
    // length is at most 55, the last index of text, so the terminator fits.
    entry->text[length] = 0;
    entry->length = uint16_t(length);
    return 1;
}

uint32_t utlJournalMaxSize() { return g_journal ? g_journal->capacity * (4 + 2 * kJournalMaxChars) : 0; }

uint32_t utlJournalSize(uint32_t* count) {
    uint32_t bytes = 0, n = 0;
    if (g_journal)
        for (ListNode* p = osListFirst(&g_journal->used); osListIsData(p); p = p->next, ++n)
            bytes += 4 + 2 * AsEntry(p)->length;
    if (count) *count = n;
    return bytes;
}

// Writes day, length and the text units without terminator, and returns the memo count, not the
// bytes. The buffer must hold what utlJournalSize reports: 4 + 2 * 5 = 14 bytes for a
// five-character memo.
uint32_t utlJournalWrite(uint8_t* buffer) {
    uint32_t n = 0;
    if (!g_journal) return 0;
    for (ListNode* p = osListFirst(&g_journal->used); osListIsData(p); p = p->next, ++n) {
        const JournalEntry* e = AsEntry(p);
        WriteU16LE(buffer, e->day);
        WriteU16LE(buffer + 2, e->length);
        for (int i = 0; i < e->length; ++i) WriteU16LE(buffer + 4 + 2 * i, e->text[i]);
        buffer += 4 + 2 * e->length;
    }
    return n;
}

int utlJournalRead(const uint8_t* buffer, uint32_t size, uint32_t count) {
    utlJournalClear();
    uint32_t at = 0;
    int kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // at does not pass size, so the unsigned subtraction cannot wrap.
        if (size - at < 4) return -1;
        uint16_t day = ReadU16LE(buffer + at), length = ReadU16LE(buffer + at + 2);
        at += 4;
        // An empty memo takes just its four head bytes and is not stored.
        if (length == 0) continue;
        if (length > kJournalMaxChars || !utlDateIsInRange(day) || (size - at) / 2 < length) return -1;
        // With the pool full the memo is dropped, yet at still moves past its text so that the
        // next head is read from the right place. A repeated day overwrites the earlier text and
        // is counted again.
        if (JournalEntry* e = utlJournalGet(day)) {
            for (int k = 0; k < length; ++k) e->text[k] = ReadU16LE(buffer + at + 2 * k);
            e->text[length] = 0;
            e->length = length;
            ++kept;
        }
        at += 2u * length;
    }
    return kept;
}
