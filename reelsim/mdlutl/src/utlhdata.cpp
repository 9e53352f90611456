/*
 * Halls live in lists as serialised blocks, and one at a time is unpacked into an OpenHall, where
 * machines hold linked day records that can be edited, merged and summed before an export packs
 * them into a new block. Adding or replacing a block checks it and charges its records to a budget
 * shared by the lists, and removing it credits them back. The open hall draws its nodes from one
 * pool sized from that budget. Opening, merging or closing frees the previous working copy, so
 * machine and node pointers taken from it die then. utlHdataInit has to run before the rest, and
 * the list sorting keeps separate file-wide state started by utlHdataSortInit.
 */
#include "mdlutl/src/utlhdata.h"

#include <cstdlib>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "console/Clock.h"
#include "mdlutl/src/utldate.h"
#include "zekos/src/oswstr.h"

namespace {
constexpr uint32_t kHdhl = osTag("HDHL");
constexpr uint32_t kHdif = osTag("HDIF");

// The cast works because the ListNode is the first member of HallEntry, as it is of DayNode; it
// must stay first in both.
HallEntry* AsHall(ListNode* n) { return reinterpret_cast<HallEntry*>(n); }
DayNode* AsDay(ListNode* n) { return reinterpret_cast<DayNode*>(n); }

// A packed date holds the year less 2005 in bits 0-3, the month in bits 4-7 and the day in bits
// 8-12. 0x111 therefore unpacks to year 1, month 1, day 1, which is 2006-01-01.
int DateYear(uint32_t d) { return int(d & 15) + 2005; }
int DateMonth(uint32_t d) { return int(d >> 4 & 15); }
int DateDay(uint32_t d) { return int(d >> 8 & 31); }
// The low 13 bits of a record's first word are its packed date; the bits above carry counts and
// flags and must be cut off before dates are compared.
uint32_t HdataDateOf(uint32_t word0) { return word0 & 0x1FFF; }

// Fills seven rows of 52 bytes, 364 in total: a 4-byte kind, then six entries of four 16-bit
// values. The caller's buffer must hold kHallScaleSize bytes.
void WriteDefaultScale(uint8_t* scale) {
    static const uint16_t kThresholds[7][6] = {
        {5, 10, 15, 20, 25, 65535},           {360, 320, 280, 240, 200, 0}, {3, 6, 9, 12, 15, 65535},
        {500, 450, 400, 350, 300, 0},         {8, 16, 24, 32, 40, 65535},   {280, 240, 200, 160, 120, 0},
        {1000, 2000, 3000, 4000, 5000, 65535}};
    static const uint32_t kKinds[7] = {0, 1, 0, 1, 0, 1, 2};
    static const uint16_t kRising[6][2] = {{0, 994}, {1, 995}, {2, 996}, {3, 997}, {4, 998}, {5, 65535}};
    static const uint16_t kFalling[6][2] = {{6, 999}, {5, 998}, {4, 997}, {3, 996}, {2, 995}, {1, 0}};
    static const uint16_t kGames[6][2] = {{0, 9994}, {1, 9995}, {2, 9996}, {3, 9997}, {4, 9998}, {5, 65535}};
    for (int row = 0; row < 7; ++row) {
        uint8_t* r = scale + row * 52;
        WriteU32LE(r, kKinds[row]);
        // The kind picks the limit pairs, so rows of the same kind share them and differ in their
        // thresholds alone.
        const uint16_t(*limits)[2] = kKinds[row] == 0 ? kRising : kKinds[row] == 1 ? kFalling : kGames;
        for (int e = 0; e < 6; ++e) {
            uint8_t* p = r + 4 + 8 * e;
            WriteU16LE(p, 1);
            WriteU16LE(p + 2, kThresholds[row][e]);
            WriteU16LE(p + 4, limits[e][0]);
            WriteU16LE(p + 6, limits[e][1]);
        }
    }
}

// Tests the digits from the units up to the thousands and reports the place of the lowest excluded
// one. For 47 with digit 4 excluded, the 7 passes and the 4 gives place 10.
bool ExcludedDigit(uint32_t n, uint16_t mask, uint32_t* place) {
    for (uint32_t p = 1; p <= 1000; p *= 10) {
        // Leading zeros are not digits of the number, so 7 is not refused for a zero in the tens.
        // The units are tested regardless, which lets a plain 0 count as the digit 0.
        if (p > 1 && p > n) break;
        if (mask >> (n / p % 10) & 1) {
            *place = p;
            return true;
        }
    }
    return false;
}

uint32_t BlockRecords(const uint8_t* block) { return ReadU32LE(block + kHbRecords); }

// Budget: the change a new record count makes; false when it would leave the limits.
bool TakeBudget(HallStore* s, int64_t change) {
    // The sum is done in 64 bits so that it cannot wrap before the range test. With 100 left, a
    // change of 150 gives -50 and is refused with the budget untouched; a negative change gives
    // records back.
    int64_t left = int64_t(s->budgetLeft) - change;
    if (left < 0 || left > s->budgetLimit) return false;
    s->budgetLeft = int32_t(left);
    return true;
}

// Nodes never handed out go first, in pool order, then released ones in the
// order they came back: the order a list of the whole pool would give, without
// threading a node a record may never need (the pool holds the whole budget).
DayNode* TakeNode(OpenHall* h) {
    if (h->poolUsed < h->poolCount) {
        DayNode* d = &h->pool[h->poolUsed++];
        std::memset(d, 0, sizeof *d);
        osListInitNode(&d->node, kHdif, 1);
        return d;
    }
    ListNode* n = osListFirst(&h->freePool);
    if (!osListIsData(n)) return nullptr;
    // A released node keeps its old words and merged flag, unlike a fresh one, so whoever takes a
    // node has to set all three.
    osListRemove(n);
    return AsDay(n);
}

void ReleaseNode(OpenHall* h, DayNode* d) {
    osListRemove(&d->node);
    // Inserting after the tail's predecessor appends, which keeps the released nodes in the order
    // they came back.
    osListInsert(h->freePool.tail.prev, &d->node);
}

// The machine slot of a number: mode 0 the first untaken one (taken after),
// modes 1 and 2 only a number that occurs exactly once.
MachineSlot* FindMachine(OpenHall* h, uint16_t number, int mode) {
    MachineSlot* found = nullptr;
    int count = 0;
    for (int i = 0; i < h->islandCount; ++i)
        for (uint32_t m = 0; m < h->machineCount[i]; ++m) {
            MachineSlot* slot = &h->machines[i][m];
            if (slot->number != number) continue;
            if (mode == 0) {
                if (slot->taken) continue;
                slot->taken = 1;
                return slot;
            }
            found = slot;
            ++count;
        }
    return count == 1 ? found : nullptr;
}

// Places one record; false when the pool is empty.
bool PlaceRecord(OpenHall* h, MachineSlot* slot, uint32_t w0, uint32_t w1, int mode) {
    // Mode 0 skips the date search and appends, so the records keep the order they had in the
    // block.
    ListNode* before = &slot->records.tail;
    if (mode != 0) {
        uint32_t date = HdataDateOf(w0);
        for (ListNode* n = osListFirst(&slot->records); osListIsData(n); n = n->next) {
            int c = utlHdataCompareDates(HdataDateOf(AsDay(n)->word0), date);
            if (c == 0) {
                // When both halls have the date, mode 1 takes the incoming words and mode 2 keeps
                // those present. Neither uses up a node, so both succeed even with an empty pool.
                if (mode == 1) {
                    AsDay(n)->word0 = w0;
                    AsDay(n)->word1 = w1;
                    AsDay(n)->merged = 1;
                }
                return true;
            }
            // The first later date marks the insertion point, which relies on the list already
            // being in ascending date order.
            if (c > 0) {
                before = n;
                break;
            }
        }
    }
    DayNode* d = TakeNode(h);
    if (!d) return false;
    d->word0 = w0;
    d->word1 = w1;
    d->merged = mode != 0;
    osListInsert(before->prev, &d->node);
    return true;
}

// Builds the shape of a checked block into a fresh open hall with `poolCount` nodes.
OpenHall* OpenShape(const uint8_t* block, uint32_t poolCount) {
    auto* h = static_cast<OpenHall*>(osMemAlloc(0, sizeof(OpenHall), "utlhdata open", __LINE__));
    if (!h) return nullptr;
    std::memset(h, 0, sizeof *h);
    // An empty pool still asks for one byte, so a null result can be read as a failed allocation.
    h->pool = static_cast<DayNode*>(
        osMemAlloc(0, poolCount ? uint32_t(poolCount * sizeof(DayNode)) : 1, "utlhdata pool", __LINE__));
    if (!h->pool) {
        osMemFree(0, h);
        return nullptr;
    }
    h->poolCount = poolCount;
    h->poolUsed = 0;
    osListInit(&h->freePool, kHdif);
    h->nameRef = ReadU32LE(block + kHbName);
    h->rate = block[kHbRate];
    h->islandCount = block[kHbIslands];
    h->mask = ReadU16LE(block + kHbMask);
    std::memcpy(h->scale, block + kHbScale, kHallScaleSize);
    const uint8_t* p = block + kHallHeaderSize;
    for (int i = 0; i < h->islandCount; ++i) {
        uint16_t count = ReadU16LE(p);
        p += 2;
        h->machineCount[i] = count;
        if (count > h->largest) h->largest = uint8_t(count);
        h->totalMachines = uint16_t(h->totalMachines + count);
        for (int m = 0; m < count; ++m) {
            MachineSlot* slot = &h->machines[i][m];
            osListInit(&slot->records, kHdif);
            slot->number = ReadU16LE(p);
            slot->taken = 0;
            // Steps over the number and count (4 bytes) and the 8-byte records, which ReadRecords
            // picks up in a second walk. Nothing here tests the block's size, so
            // utlHdataCheckBlock must have accepted it first.
            p += 4 + 8u * ReadU16LE(p + 2);
        }
    }
    return h;
}

// Walks a block that may have another layout than the open hall, since machines are matched by
// number and not by position. It fails only when the nodes run out.
bool ReadRecords(OpenHall* h, const uint8_t* block, int mode) {
    const uint8_t* p = block + kHallHeaderSize;
    for (int i = 0; i < block[kHbIslands]; ++i) {
        uint16_t count = ReadU16LE(p);
        p += 2;
        for (int m = 0; m < count; ++m) {
            uint16_t number = ReadU16LE(p), records = ReadU16LE(p + 2);
            p += 4;
            MachineSlot* slot = FindMachine(h, number, mode);
            for (int r = 0; slot && r < records; ++r)
                if (!PlaceRecord(h, slot, ReadU32LE(p + 8 * r), ReadU32LE(p + 8 * r + 4), mode)) return false;
            // The records are passed over even when no slot matched; otherwise the next machine's
            // number would be read out of record data.
            p += 8u * records;
        }
    }
    return true;
}

// The day nodes all lie in the one pool, so two frees release the whole hall whatever its lists
// hold. A null hall is accepted, which the failure paths count on.
void FreeOpen(OpenHall* h) {
    if (!h) return;
    osMemFree(0, h->pool);
    osMemFree(0, h);
}

// With an own hall the result has its islands, machines and settings, and the other hall supplies
// records alone; without one the other hall gives both. The previous open hall is closed first, so
// a failed merge leaves none open.
int OpenMerged(HallStore* s, const HallEntry* own, const HallEntry* other, int mode) {
    utlHdataClose(s);
    // No other hall's block: there is nothing to read the shape or the records from.
    if (!other) return 0;
    const uint8_t* shape = own ? own->block : other->block;
    // The own hall's records are already charged to the budget, so their nodes are added to what
    // is left: 500 left and 300 held gives a pool of 800.
    uint32_t pool = uint32_t(s->budgetLeft) + (own ? BlockRecords(own->block) : 0);
    if (!own && pool < BlockRecords(other->block)) {
        s->error = 1;
        return 0;
    }
    OpenHall* h = OpenShape(shape, pool);
    // The own records must go in first: the second read compares dates against them to decide
    // between replacing, keeping and inserting.
    if (!h || (own && !ReadRecords(h, own->block, 0)) || !ReadRecords(h, other->block, mode)) {
        FreeOpen(h);
        s->error = 1;
        return 0;
    }
    s->open = h;
    return 1;
}

// Packs the open hall in two passes, one to count the records and size the buffer and one to write
// them. The result is a heap block that passes to the caller, and the open hall is left unchanged.
uint8_t* Export(HallStore* s, uint32_t* size, bool dayOnly) {
    OpenHall* h = s->open;
    if (!h) return nullptr;
    uint32_t current = s->currentDate & 0x1FFF;
    // Both passes go through this one filter; if they differed, the second could write beyond the
    // size worked out by the first.
    auto passes = [&](const DayNode* d) { return !dayOnly || HdataDateOf(d->word0) == current; };
    uint32_t records = 0;
    for (int i = 0; i < h->islandCount; ++i)
        for (uint32_t m = 0; m < h->machineCount[i]; ++m)
            for (ListNode* n = osListFirst(&h->machines[i][m].records); osListIsData(n); n = n->next)
                records += passes(AsDay(n));
    // One island with two machines and three records takes 416 + 2 + 8 + 24 = 450 bytes.
    uint32_t bytes = kHallHeaderSize + 2u * h->islandCount + 4u * h->totalMachines + 8u * records;
    auto* b = static_cast<uint8_t*>(osMemAlloc(0, bytes, "utlhdata block", __LINE__));
    if (!b) return nullptr;
    std::memset(b, 0, bytes);
    std::memcpy(b + kHbMagic, "HDSH", 4);
    WriteU32LE(b + kHbName, h->nameRef);
    WriteU16LE(b + kHbMask, h->mask);
    WriteU16LE(b + kHbMachines, h->totalMachines);
    b[kHbIslands] = h->islandCount;
    b[kHbRate] = h->rate;
    std::memcpy(b + kHbScale, h->scale, kHallScaleSize);
    uint64_t games = 0, bonuses = 0;
    uint16_t lowest = 9999;
    // A day export starts from the current date's number, so the field holds that day even when no
    // record passes the filter.
    uint16_t latest = dayOnly ? utlHdataDayNumber(current) : uint16_t(utlDateToDay(2006, 1, 1) - 1);
    uint8_t* p = b + kHallHeaderSize;
    for (int i = 0; i < h->islandCount; ++i) {
        b[kHbPerIsland + i] = uint8_t(h->machineCount[i]);
        WriteU16LE(p, uint16_t(h->machineCount[i]));
        p += 2;
        for (uint32_t m = 0; m < h->machineCount[i]; ++m) {
            MachineSlot* slot = &h->machines[i][m];
            if (slot->number < lowest) lowest = slot->number;
            // The count's place is kept and filled in afterwards, because the number of records
            // that pass is known only at the end of the list. Machines without a passing record
            // are still written, with a count of 0.
            uint8_t* countAt = p + 2;
            WriteU16LE(p, slot->number);
            p += 4;
            uint16_t n = 0;
            for (ListNode* q = osListFirst(&slot->records); osListIsData(q); q = q->next) {
                const DayNode* d = AsDay(q);
                if (!passes(d)) continue;
                WriteU32LE(p, d->word0);
                WriteU32LE(p + 4, d->word1);
                p += 8;
                ++n;
                games += d->word1 & 0x3FFF;
                // Two 7-bit bonus counts sit side by side in the first word, at bits 17 and 24.
                bonuses += (d->word0 >> 17 & 0x7F) + (d->word0 >> 24 & 0x7F);
                uint16_t day = utlHdataDayNumber(HdataDateOf(d->word0));
                if (day != kDateInvalid && day > latest) latest = day;
            }
            WriteU16LE(countAt, n);
        }
    }
    WriteU32LE(b + kHbRecords, records);
    WriteU16LE(b + kHbAverage, uint16_t(records ? games / records : 0));
    // Games per bonus is stored in tenths: 6000 games and 25 bonuses give 2400, for 240.0. No
    // bonuses, or more bonuses than games, gives 0, which also keeps the division from a zero
    // divisor.
    uint64_t perBonus = bonuses == 0 || bonuses > games ? 0 : games * 10 / bonuses;
    WriteU16LE(b + kHbPerBonus, uint16_t(perBonus > 9999 ? 9999 : perBonus));
    WriteU16LE(b + kHbLowest, lowest);
    WriteU16LE(b + kHbLatest, latest);
    *size = bytes;
    return b;
}
}  // namespace

// A clock whose year is not valid yields the default date instead of bits that would spill out of
// the year field. 2010-03-15 packs as 5 + 48 + 3840 = 0xF35.
uint32_t utlHdataToday() {
    console::DateTime t{};
    console::RtcGetCurrentClockLocalTime(&t);
    if (!utlDateIsValidYear(t.year)) return kPackedDateDefault;
    return uint32_t(t.year - 2005) | uint32_t(t.month) << 4 | uint32_t(t.day) << 8;
}

uint16_t utlHdataDayNumber(uint32_t d) {
    return utlDateToDay(uint16_t(DateYear(d)), uint8_t(DateMonth(d)), uint8_t(DateDay(d)));
}

// Packed dates cannot be compared as plain integers because the day sits in the highest bits:
// 2005-01-31 is 0x1F10 and 2006-01-01 is 0x111, though the first is earlier. Year, month and day
// are compared in that order instead.
int utlHdataCompareDates(uint32_t a, uint32_t b) {
    int ka[3] = {DateYear(a), DateMonth(a), DateDay(a)}, kb[3] = {DateYear(b), DateMonth(b), DateDay(b)};
    for (int i = 0; i < 3; ++i)
        if (ka[i] != kb[i]) return ka[i] < kb[i] ? -1 : 1;
    return 0;
}

bool utlHdataAddDays(uint32_t* date, int days) {
    const console::DateTime at{uint16_t(DateYear(*date)), uint16_t(DateMonth(*date)), uint16_t(DateDay(*date)), 0, 0, 0, 0};
    console::DateTime moved{};
    uint64_t tick = 0;
    // The year's offset from 2005 has four bits, hence the limit of 2020. Going through ticks
    // carries month and year ends: 0x1FC2 (2007-12-31) plus one day becomes 0x113 (2008-01-01).
    if (console::RtcGetTick(&at, &tick) < 0 || console::RtcTickAddDays(&tick, &tick, days) < 0 ||
        console::RtcSetTick(&moved, &tick) < 0 || moved.year < 2005 || moved.year > 2020)
        return false;
    *date = uint32_t(moved.year - 2005) | uint32_t(moved.month) << 4 | uint32_t(moved.day) << 8;
    return true;
}

int utlHdataInit(HallStore* s, int32_t budget) {
    // The store is wiped, not freed, so one already in use has to go through utlHdataTerm first or
    // its blocks would be lost.
    std::memset(s, 0, sizeof *s);
    for (auto& l : s->lists) osListInit(&l, kHdhl);
    s->budgetLimit = s->budgetLeft = budget;
    if (!utlNameTblInit(&s->names, osTag("HDHN"), 42)) return 0;
    uint16_t name[kNameMaxChars + 1];
    osUtf8ToWstr(name, "名称未設定", kNameMaxChars);
    utlNameTblAdd(&s->names, name, nullptr, kNameFlagDefault);
    for (auto& slot : s->slots) utlDataInit(&slot);
    utlDataClear12(s->detail);
    s->currentDate = utlHdataToday();
    return 1;
}

void utlHdataTerm(HallStore* s) {
    utlHdataClose(s);
    utlHdataClearLists(s);
    for (auto& slot : s->slots) utlDataFree(&slot);
    utlNameTblTerm(&s->names);
}

void utlHdataClearLists(HallStore* s) {
    // The list head is fetched anew on each turn because removal frees the entry, and its next
    // pointer with it.
    for (int l = 0; l < kHallLists; ++l)
        while (osListIsData(osListFirst(&s->lists[l]))) utlHdataRemoveEntry(s, AsHall(osListFirst(&s->lists[l])));
}

void utlHdataSetDefaults(HallSettings* st) {
    std::memset(st, 0, sizeof *st);
    st->rate = 50;
    st->islands = 3;
    // The count of 15 goes into all 26 islands, not just the three in use, so raising the island
    // count later gives islands that already have machines.
    std::memset(st->machines, 15, sizeof st->machines);
    st->firstNumber = 1;
    // 10 is not a digit and stands for an unused place; utlHdataMakeBlock leaves such values out
    // of the mask.
    std::memset(st->excluded, 10, sizeof st->excluded);
    WriteDefaultScale(st->scale);
}

uint16_t utlHdataDefaultThreshold(int type, int entry) {
    if (type < 0 || type > 6 || entry < 0 || entry > 5) return 0;
    uint8_t scale[kHallScaleSize];
    WriteDefaultScale(scale);
    // Skips the row's kind, the earlier entries and the entry's first value: type 1, entry 2 reads
    // at 52 + 4 + 16 + 2 = 74 and gives 280.
    return ReadU16LE(scale + type * 52 + 4 + 8 * entry + 2);
}

// Kind 0 is also the answer when no hall is open or the type is out of range, so 0 alone does not
// prove that a hall is open.
uint32_t utlHdataScaleKind(HallStore* s, int type) {
    return s->open && type >= 0 && type < 7 ? ReadU32LE(s->open->scale + type * 52) : 0;
}

// Builds a hall without records from settings. Island and machine counts are clamped to the limits
// utlHdataCheckBlock enforces, and the block belongs to the caller until a store takes it.
uint8_t* utlHdataMakeBlock(const HallSettings* st, uint32_t* size) {
    int islands = st->islands < 1 ? 1 : st->islands > kHallMaxIslands ? kHallMaxIslands : st->islands;
    uint16_t mask = 0;
    // Excluded digits become bits of the mask: 4, 9 and an unused 10 give 0x210.
    for (uint8_t d : st->excluded)
        if (d < 10) mask = uint16_t(mask | 1 << d);
    uint32_t machines = 0;
    for (int i = 0; i < islands; ++i)
        machines += st->machines[i] > kHallMaxMachines ? kHallMaxMachines : st->machines[i];
    uint32_t bytes = kHallHeaderSize + 2u * islands + 4u * machines;
    auto* b = static_cast<uint8_t*>(osMemAlloc(0, bytes, "utlhdata block", __LINE__));
    if (!b) return nullptr;
    std::memset(b, 0, bytes);
    std::memcpy(b, "HDSH", 4);
    WriteU32LE(b + kHbName, st->nameRef);
    WriteU16LE(b + kHbMask, mask);
    WriteU16LE(b + kHbMachines, uint16_t(machines));
    b[kHbIslands] = uint8_t(islands);
    b[kHbRate] = st->rate;
    std::memcpy(b + kHbScale, st->scale, kHallScaleSize);
    uint16_t lowest = 9999;
    uint8_t* p = b + kHallHeaderSize;
    bool first = true;
    uint16_t number = 0;
    for (int i = 0; i < islands; ++i) {
        uint8_t count = st->machines[i] > kHallMaxMachines ? kHallMaxMachines : st->machines[i];
        b[kHbPerIsland + i] = count;
        WriteU16LE(p, count);
        p += 2;
        // The second half of the 4 bytes is the record count, left at the zero from the memset.
        for (int m = 0; m < count; ++m, p += 4) {
            // Numbering runs on across islands instead of restarting. Starting at 38 with digit 4
            // excluded, the machines get 38, 39, 50.
            number = first ? utlHdataFirstNumber(st->firstNumber, mask) : utlHdataNextNumber(number, mask);
            first = false;
            // The lowest number need not be the first one, since numbering wraps to the start
            // after 9999.
            if (number < lowest) lowest = number;
            WriteU16LE(p, number);
        }
    }
    WriteU16LE(b + kHbLowest, lowest);
    WriteU16LE(b + kHbLatest, utlHdataDayNumber(utlHdataToday()));
    *size = bytes;
    return b;
}

// Turns a block's header back into settings, taking the lowest machine number as the first. The
// header is read without a size, so the block must have been checked before.
void utlHdataReadSettings(HallSettings* st, const uint8_t* b) {
    std::memset(st, 0, sizeof *st);
    st->nameRef = ReadU32LE(b + kHbName);
    st->rate = b[kHbRate];
    st->islands = b[kHbIslands];
    std::memcpy(st->machines, b + kHbPerIsland, kHallMaxIslands);
    st->firstNumber = ReadU16LE(b + kHbLowest);
    std::memset(st->excluded, 10, sizeof st->excluded);
    uint16_t mask = ReadU16LE(b + kHbMask);
    // The settings have room for three digits, so the lowest three set in the mask are taken and
    // unfilled places stay at 10.
    for (int d = 0, k = 0; d < 10 && k < 3; ++d)
        if (mask >> d & 1) st->excluded[k++] = uint8_t(d);
    std::memcpy(st->scale, b + kHbScale, kHallScaleSize);
}

bool utlHdataCheckBlock(const uint8_t* b, uint32_t size, uint32_t* records) {
    if (!b || size < kHallHeaderSize || std::memcmp(b, "HDSH", 4) != 0) return false;
    int islands = b[kHbIslands];
    if (islands < 1 || islands > kHallMaxIslands) return false;
    uint32_t at = kHallHeaderSize, total = 0;
    for (int i = 0; i < islands; ++i) {
        // The offset never passes the size, so this subtraction cannot wrap; that is why each read
        // is preceded by its own test.
        if (size - at < 2) return false;
        uint16_t count = ReadU16LE(b + at);
        at += 2;
        if (count > kHallMaxMachines) return false;
        for (int m = 0; m < count; ++m) {
            if (size - at < 4) return false;
            uint16_t number = ReadU16LE(b + at), n = ReadU16LE(b + at + 2);
            at += 4;
            // Counts whole records in the space left: 20 bytes hold two, so a machine claiming
            // three is refused.
            if (number > 9999 || (size - at) / 8 < n) return false;
            at += 8u * n;
            // The total is summed from the machine entries, and the budget is charged and credited
            // with this figure.
            total += n;
        }
    }
    if (records) *records = total;
    return true;
}

NameEntry* utlHdataBlockName(HallStore* s, const uint8_t* block) {
    uint32_t ref = ReadU32LE(block + kHbName);
    // References count from 1 so that 0 can mean no name. The upper test keeps a number from a
    // block within the pool.
    if (ref == 0 || ref > s->names.capacity) return nullptr;
    NameEntry* e = &s->names.pool[ref - 1];
    // A pool entry that is not linked into a list holds no current name, so a reference to it
    // gives null.
    return osListIsData(&e->node) && e->node.next ? e : nullptr;
}

uint32_t utlHdataNameRef(HallStore* s, const NameEntry* e) { return e ? uint32_t(e - s->names.pool) + 1 : 0; }

// Fails on a bad list, a block that does not pass the check, too little budget or no memory. In
// those cases the block stays with the caller, who must free it.
HallEntry* utlHdataAddEntry(int list, HallStore* s, uint8_t* block, uint32_t size, uint32_t ordinal) {
    uint32_t records = 0;
    if (list < 0 || list >= kHallLists || !utlHdataCheckBlock(block, size, &records)) return nullptr;
    if (!TakeBudget(s, records)) return nullptr;
    auto* e = static_cast<HallEntry*>(osMemAlloc(0, sizeof(HallEntry), "utlhdata entry", __LINE__));
    if (!e) {
        // The records were charged before the allocation, so the failure path has to give them
        // back.
        TakeBudget(s, -int64_t(records));
        return nullptr;
    }
    std::memset(e, 0, sizeof *e);
    osListInitNode(&e->node, kHdhl, 1);
    e->block = block;
    e->size = size;
    e->ordinal = ordinal;
    osListInsert(s->lists[list].tail.prev, &e->node);
    return e;
}

bool utlHdataReplaceEntry(HallStore* s, HallEntry* e, uint8_t* block, uint32_t size) {
    uint32_t records = 0, old = 0;
    if (!e || !utlHdataCheckBlock(block, size, &records)) return false;
    utlHdataCheckBlock(e->block, e->size, &old);
    // Only the difference is charged: going from 300 records to 320 takes 20. A refusal leaves the
    // entry with its old block, and the new one stays with the caller.
    if (!TakeBudget(s, int64_t(records) - int64_t(old))) return false;
    // The old block is freed before the new one is stored, so the two must be separate
    // allocations.
    osMemFree(0, e->block);
    e->block = block;
    e->size = size;
    return true;
}

// Copies the name reference and rate alone. Records and size stay as they were, so the budget
// needs no change.
void utlHdataUpdateEntry(HallEntry* e, const uint8_t* block) {
    std::memcpy(e->block + kHbName, block + kHbName, 4);
    e->block[kHbRate] = block[kHbRate];
}

void utlHdataRemoveEntry(HallStore* s, HallEntry* e) {
    if (!e) return;
    uint32_t records = 0;
    // The records are counted while the block still exists, so that the credit equals the earlier
    // charge. An open hall made from this entry stays usable, being a full copy.
    utlHdataCheckBlock(e->block, e->size, &records);
    TakeBudget(s, -int64_t(records));
    osListRemove(&e->node);
    osMemFree(0, e->block);
    osMemFree(0, e);
}

// Gives one more than the highest ordinal in use and does not fill gaps: 0, 1 and 4 lead to 5, and
// an empty list to 0.
uint32_t utlHdataNextOrdinal(HallStore* s, int list) {
    uint32_t next = 0;
    for (ListNode* n = osListFirst(&s->lists[list]); osListIsData(n); n = n->next)
        if (AsHall(n)->ordinal + 1 > next) next = AsHall(n)->ordinal + 1;
    return next;
}

int utlHdataCountHalls(HallStore* s, int list) {
    int n = 0;
    for (ListNode* p = osListFirst(&s->lists[list]); osListIsData(p); p = p->next) ++n;
    return n;
}

HallEntry* utlHdataEntryAt(HallStore* s, int list, int n) {
    ListNode* p = osListFirst(&s->lists[list]);
    while (n-- > 0 && osListIsData(p)) p = p->next;
    return osListIsData(p) ? AsHall(p) : nullptr;
}

uint16_t utlHdataFirstNumber(uint32_t n, uint16_t mask) {
    // Ten excluded digits would never end; a block from outside may say so.
    if ((mask & 0x3FF) == 0x3FF) return uint16_t(n % 10000);
    for (;;) {
        uint32_t p = 0;
        if (ExcludedDigit(n, mask, &p)) {
            // Raises the number to the next multiple of the excluded digit's place, which skips
            // the whole run at once. With 4 excluded, 44 becomes 45 for its units, then 50 for its
            // tens.
            n = (n + p) / p * p;
        } else if (n >= 10000) {
            n %= 10000;
        } else {
            return uint16_t(n);
        }
    }
}

uint16_t utlHdataNextNumber(uint32_t n, uint16_t mask) { return utlHdataFirstNumber(n + 1, mask); }

int utlHdataOpen(HallStore* s, const uint8_t* block, uint32_t size) {
    utlHdataClose(s);
    uint32_t records = 0;
    if (!utlHdataCheckBlock(block, size, &records)) {
        s->error = 1;
        return 0;
    }
    // The pool covers the hall's records plus the budget that is left, so editing can add records
    // until the budget is used up.
    OpenHall* h = OpenShape(block, records + uint32_t(s->budgetLeft));
    if (!h || !ReadRecords(h, block, 0)) {
        FreeOpen(h);
        s->error = 1;
        return 0;
    }
    s->open = h;
    return 1;
}

// Where both halls have a record for the same machine and date, the other hall's wins here, and
// the own hall's in utlHdataMergeKeep.
int utlHdataMergeOverwrite(HallStore* s, HallEntry* own, HallEntry* other) { return OpenMerged(s, own, other, 1); }
int utlHdataMergeKeep(HallStore* s, HallEntry* own, HallEntry* other) { return OpenMerged(s, own, other, 2); }

// Closing with nothing open does no harm, which lets the open, merge and term calls use it
// unconditionally.
void utlHdataClose(HallStore* s) {
    FreeOpen(s->open);
    s->open = nullptr;
}

uint8_t* utlHdataExportAll(HallStore* s, uint32_t* size) { return Export(s, size, false); }
uint8_t* utlHdataExportDay(HallStore* s, uint32_t* size) { return Export(s, size, true); }

// The slot lies inside the open hall, so the pointer is good only until the hall is closed or
// another is opened.
MachineSlot* utlHdataGetMachine(HallStore* s, int island, int index) {
    if (!s->open || island < 0 || island >= s->open->islandCount || index < 0 ||
        uint32_t(index) >= s->open->machineCount[island])
        return nullptr;
    return &s->open->machines[island][index];
}

int utlHdataMachineCount(HallStore* s, int island) {
    return s->open && island >= 0 && island < s->open->islandCount ? int(s->open->machineCount[island]) : 0;
}

// Looks at the same two sources as TakeNode, so true means that utlHdataStoreCell can add a
// record.
bool utlHdataHasFreeNodes(HallStore* s) {
    return s->open && (s->open->poolUsed < s->open->poolCount || osListIsData(osListFirst(&s->open->freePool)));
}

DayNode* utlHdataStoreCell(HallStore* s, MachineSlot* machine, DayNode* existing, const CellRecord* cell) {
    if (!s->open || !machine) return nullptr;
    uint16_t number = uint16_t(cell->word0 >> 13 & 0x3FFF);
    // The cell carries the machine number too, so storing a cell with another number renumbers the
    // machine and with it the records it already has.
    if (machine->number != number) machine->number = number;
    // Repacks a cell into the record's layout: date in bits 0-12, index in 13-16, the two bonus
    // counts in 17-23 and 24-30, and the has-data flag in 31. The cell's 10-bit bonus fields are
    // cut to seven bits, so a single day's count must not exceed 127.
    uint32_t w0 = HdataDateOf(cell->word0) | (cell->word2 >> 10 & 15) << 13 | (cell->word1 >> 21 & 0x7F) << 17 |
                  (cell->word2 & 0x7F) << 24 | (cell->word0 >> 27 & 1) << 31;
    uint32_t w1 = cell->word1 & 0x3FFF;
    // An existing node is rewritten where it stands, so it has to be of the same date or the list
    // would lose its date order.
    DayNode* d = existing;
    if (!d) {
        d = TakeNode(s->open);
        if (!d) return nullptr;
        ListNode* before = &machine->records.tail;
        for (ListNode* n = osListFirst(&machine->records); osListIsData(n); n = n->next)
            if (utlHdataCompareDates(HdataDateOf(AsDay(n)->word0), HdataDateOf(w0)) > 0) {
                before = n;
                break;
            }
        osListInsert(before->prev, &d->node);
        // A node from the free list may still carry the flag of a merged record, and an entered
        // one must not.
        d->merged = 0;
    }
    d->word0 = w0;
    d->word1 = w1;
    return d;
}

void utlHdataDeleteCell(HallStore* s, MachineSlot* machine, DayNode* node) {
    if (!s->open || !node) return;
    // A remembered scan position on this node would lead the next sum into the free list, so it is
    // dropped before the release.
    if (machine && machine->scan == node) machine->scan = nullptr;
    ReleaseNode(s->open, node);
}

// Adds up a machine's records over a span of days into one cell. The result is the first node
// within the span, or null, even if that node has no data flag and adds nothing to the sums.
DayNode* utlHdataSumMachine(MachineSlot* machine, CellRecord* cell, uint32_t key, int days) {
    std::memset(cell, 0, sizeof *cell);
    uint32_t start = HdataDateOf(key);
    uint16_t first = utlHdataDayNumber(start);
    // The end is exclusive: day number 100 with 7 days covers 100 to 106. A length below 1 counts
    // as one day.
    uint16_t end = uint16_t(first + (days < 1 ? 1 : days));
    cell->word0 = start | uint32_t(machine->number & 0x3FFF) << 13;
    uint32_t index = key >> 18 & 15;
    cell->word2 = index << 10 | 1u << 14;
    // Resume the scan when spans come in ascending order.
    ListNode* n = machine->scan ? &machine->scan->node : osListFirst(&machine->records);
    // The remembered node lies beyond the start of this span, so records before it might be
    // missed; the scan goes back to the head.
    if (osListIsData(n) && utlHdataDayNumber(HdataDateOf(AsDay(n)->word0)) > first) n = osListFirst(&machine->records);
    DayNode* firstNode = nullptr;
    uint32_t games = 0, big = 0, reg = 0, count = 0;
    bool merged = false;
    for (; osListIsData(n); n = n->next) {
        DayNode* d = AsDay(n);
        uint16_t day = utlHdataDayNumber(HdataDateOf(d->word0));
        if (day < first) continue;
        if (day >= end) break;
        if (!firstNode) firstNode = d;
        if (!(d->word0 >> 31)) continue;
        // The merged flag of the cell is that of the first counted record, not a combination over
        // the span.
        if (count == 0) merged = d->merged;
        games += d->word1 & 0x3FFF;
        big += d->word0 >> 17 & 0x7F;
        reg += d->word0 >> 24 & 0x7F;
        ++count;
    }
    // Remembers the first record at or after the end, where an adjoining next span begins. At the
    // end of the list it becomes null, and the next call starts from the head.
    machine->scan = osListIsData(n) ? AsDay(n) : nullptr;
    if (count) {
        // Bit 27 marks a cell with data and bit 28 a merged one. A span without counted records
        // keeps just its date, number and index.
        cell->word0 |= 1u << 27 | uint32_t(merged) << 28;
        cell->word1 = (games & 0x3FFF) | (count & 0x7F) << 14 | (big & 0x3FF) << 21;
        cell->word2 |= reg & 0x3FF;
    }
    return firstNode;
}

namespace {
struct SortNode {
    int key;
    uint32_t counter;  // bit 0 is the direction
};
struct SortState {
    // Holds the seven keys in order of use: the front one decides, and the rest settle ties.
    SortNode order[7];
    NameTable* names;
    bool changed;
};
// One state serves every store and view. It starts zeroed, without the seven distinct keys, so
// utlHdataSortInit must run before a key is chosen.
SortState g_hdata_sort{};

// A hall without a name sorts first.
int NamePosition(uint32_t ref) {
    if (!g_hdata_sort.names || ref == 0 || ref > g_hdata_sort.names->capacity) return -1;
    return g_hdata_sort.names->pool[ref - 1].sortIndex;
}

int32_t Field(const HallEntry* e, int key) {
    const uint8_t* b = e->block;
    switch (key) {
        case 2:
            return b[kHbRate];
        case 3:
            return ReadU16LE(b + kHbMachines);
        case 4:
            return ReadU16LE(b + kHbAverage);
        case 5:
            return ReadU16LE(b + kHbPerBonus);
        default:
            return ReadU16LE(b + kHbLatest);
    }
}

int CompareItems(const void* pa, const void* pb) {
    const HallListItem* a = static_cast<const HallListItem*>(pa);
    const HallListItem* b = static_cast<const HallListItem*>(pb);
    for (const SortNode& n : g_hdata_sort.order) {
        bool up = n.counter & 1;
        int64_t d = 0;
        if (n.key == 0) {
            d = int64_t(a->entry->ordinal) - int64_t(b->entry->ordinal);
            if (up) d = -d;  // an even counter sorts by ascending ordinal
        } else if (n.key == 1) {
            // The direction bit is not applied to names; utlHdataSort deals with it through the
            // name table before the items are compared.
            d = int64_t(NamePosition(a->nameRef)) - int64_t(NamePosition(b->nameRef));
        } else {
            // For these keys an even counter puts the larger value first, so a newly chosen
            // machine count lists 45 before 30.
            d = int64_t(Field(a->entry, n.key)) - int64_t(Field(b->entry, n.key));
            if (!up) d = -d;
        }
        if (d) return d < 0 ? -1 : 1;
    }
    return 0;
}
}  // namespace

void utlHdataSortInit(NameTable* names) {
    for (int i = 0; i < 7; ++i) g_hdata_sort.order[i] = SortNode{i, 0};
    g_hdata_sort.names = names;
    g_hdata_sort.changed = true;
}

void utlHdataSetSortKey(int key, int direction) {
    if (key < 0 || key > 6) return;
    // Choosing the front key again with a negative direction steps its counter, which flips bit 0
    // and so the direction.
    if (g_hdata_sort.order[0].key == key) {
        if (direction >= 0)
            g_hdata_sort.order[0].counter = uint32_t(direction);
        else
            ++g_hdata_sort.order[0].counter;
    } else {
        int at = 0;
        while (at < 7 && g_hdata_sort.order[at].key != key) ++at;
        // Moves the keys before it back by one and keeps their counters, so the earlier choice
        // becomes the first tie-breaker. Choosing 3 from 0, 1, 2, 3, 4, 5, 6 gives 3, 0, 1, 2, 4,
        // 5, 6.
        for (; at > 0; --at) g_hdata_sort.order[at] = g_hdata_sort.order[at - 1];
        g_hdata_sort.order[0] = SortNode{key, direction < 0 ? 0u : uint32_t(direction)};
    }
    g_hdata_sort.changed = true;
}

int utlHdataSort(HallStore*, HallListView* view) {
    // Sorting waits for a key choice or a fresh start. A view filled again in between stays in
    // list order, and 0 tells the caller that nothing was moved.
    if (!g_hdata_sort.changed) return 0;
    // The name table is put in order before the items, because the comparison reads positions from
    // it.
    if (g_hdata_sort.order[0].key == 1 && g_hdata_sort.names) {
        if (g_hdata_sort.order[0].counter == 0)
            utlNameTblSortByName(g_hdata_sort.names);
        else
            utlNameTblRotate(g_hdata_sort.names);
    }
    // The new-hall item lies just past the count and stays out of the sort, which matters because
    // the comparison follows entry pointers and that item's is null.
    std::qsort(view->items, size_t(view->count), sizeof(HallListItem), CompareItems);
    g_hdata_sort.changed = false;
    return 1;
}

bool utlHdataSortAscending() {
    const SortNode& n = g_hdata_sort.order[0];
    bool bit = n.counter & 1;
    switch (n.key) {
        case 0:
            return bit;
        case 1:
            return false;
        case 2:
        case 3:
        case 4:
            return !bit;
        default:
            return bit;
    }
}

int utlHdataSortFirstKey() { return g_hdata_sort.order[0].key; }

void utlHdataListHalls(HallStore* store, HallListView* view) {
    std::memset(view, 0, sizeof *view);
    // A list number out of range is treated as list 0, and so may also get the new-hall item.
    int list = store->currentList >= 0 && store->currentList < kHallLists ? store->currentList : 0;
    for (int i = 0; i < kHallMaxOwn; ++i) {
        HallEntry* e = utlHdataEntryAt(store, list, i);
        if (!e) break;
        view->items[view->count++] = HallListItem{e, ReadU32LE(e->block + kHbName)};
    }
    if (list == 0 && view->count < kHallMaxOwn) {
        // Placed after the last hall without raising the count, so a list of three halls has it at
        // index 3.
        view->items[view->count] = HallListItem{nullptr, 0};
        view->newItem = true;
    }
}
