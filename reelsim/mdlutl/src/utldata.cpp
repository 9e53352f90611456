/*
 * Keeps slots that own a heap copy of a byte block, and one global array with a colour mark per
 * day. Marks are indexed by utlDateToDay's day number, so the calendar must be set up before they
 * are read or stepped by date.
 */
#include "mdlutl/src/utldata.h"

#include <cstring>

#include "console/Clock.h"
#include "mdlutl/src/utldate.h"
#include "zekos/src/osmem.h"

void utlDataInit(DataSlot* slot) {
    slot->data = nullptr;
    slot->size = 0;
}

bool utlDataSet(DataSlot* slot, const void* bytes, uint32_t size) {
    // The old copy goes first, so `bytes` must not point into this slot's own data.
    utlDataFree(slot);
    if (size == 0) return true;
    slot->data = osMemAllocTmp(0, size, "utldata", __LINE__);
    if (!slot->data) return false;
    std::memcpy(slot->data, bytes, size);
    slot->size = size;
    return true;
}

void utlDataFree(DataSlot* slot) {
    if (slot->data) osMemFree(0, slot->data);
    utlDataInit(slot);
}

void* utlDataGet(DataSlot* slot) { return slot->data; }
void utlDataClear12(void* record) { std::memset(record, 0, 12); }

namespace {
uint8_t* g_marks = nullptr;
uint32_t g_markSize = 0;
constexpr uint16_t kFirstMarked = 365;  // 2006-01-01
}  // namespace

int utlDayMarkInit(uint32_t size) {
    utlDayMarkTerm();
    // At least one byte is requested, so size 0 still gives an array.
    g_marks = static_cast<uint8_t*>(osMemAlloc(0, size ? size : 1, "utldata marks", __LINE__));
    if (!g_marks) return 0;
    std::memset(g_marks, 0, size ? size : 1);
    g_markSize = size;
    return 1;
}

void utlDayMarkTerm() {
    if (g_marks) osMemFree(0, g_marks);
    g_marks = nullptr;
    g_markSize = 0;
}

int utlDayMarkGet(uint16_t year, uint8_t month, uint8_t day) {
    uint16_t n = utlDateToDay(year, month, day);
    if (!g_marks || n >= g_markSize) return 0;
    int r = g_marks[n];
    int w = console::RtcGetDayOfWeek(year, month, day);
    // A stored mark is an offset from the weekday's default: stored 0 reads as 1 for weekday value
    // 6, as 2 for 0, else as 0.
    if (w == 6) return (r + 1) % 3;
    if (w == 0) return (r + 2) % 3;
    return r % 3;
}

uint16_t utlDayMarkStep(uint16_t year, uint8_t month, uint8_t day) {
    uint16_t n = utlDateToDay(year, month, day);
    if (g_marks && n < g_markSize) g_marks[n] = uint8_t((g_marks[n] + 1) % 3);
    return n;
}

// Rounded up to whole bytes: 1826 marks leave 1461 days, which take 366 bytes.
uint32_t utlDayMarkPackSize() { return g_markSize > kFirstMarked ? (g_markSize - kFirstMarked + 3) / 4 : 0; }

void utlDayMarkPack(uint8_t* buffer) {
    for (uint32_t n = kFirstMarked; n < g_markSize; ++n) {
        uint32_t i = n - kFirstMarked;
        // Day 370 has i = 5 and lands in byte 1, bits 2 and 3.
        buffer[i / 4] = uint8_t(buffer[i / 4] | (g_marks[n] & 3) << (2 * (i % 4)));
    }
}

void utlDayMarkUnpack(const uint8_t* buffer) {
    for (uint32_t n = kFirstMarked; n < g_markSize; ++n) {
        uint32_t i = n - kFirstMarked;
        // A mark of 3 cannot be made on the calendar; read as 0.
        uint8_t v = uint8_t(buffer[i / 4] >> (2 * (i % 4)) & 3);
        g_marks[n] = v == 3 ? 0 : v;
    }
}
