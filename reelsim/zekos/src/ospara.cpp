/*
 * Keeps one block of system settings together with the wall clock and the flag that tells the
 * program to end. osParaInit must come first: until then the setters do nothing and the getters
 * answer 0, false or null. The clock getters give the time of the last osClockUpdate, not the
 * present one.
 */
#include "zekos/src/ospara.h"

#include <cstring>

#include "console/Clock.h"
#include "zekos/src/osmem.h"

namespace {
ParaBlock* g_para = nullptr;
bool g_paraAllocated = false;

struct Default {
    uint8_t offset, value;
};
// Pairs of an offset in settings and its start value: {2, 3} sets settings[2] to 3. Offsets not
// listed stay 0.
constexpr Default kDefaults[] = {{2, 3},    {12, 10},  {13, 10}, {14, 10},  {29, 2},    {32, 80},  {37, 128},
                                 {41, 64},  {45, 32},  {48, 1},  {53, 1},   {57, 2},    {60, 64},  {65, 128},
                                 {69, 64},  {73, 32},  {76, 1},  {81, 16},  {85, 32},   {89, 128}, {92, 16},
                                 {96, 128}, {100, 64}, {104, 1}, {108, 32}, {112, 128}, {116, 32}, {121, 64},
                                 {125, 32}, {129, 16}, {132, 1}, {137, 128}};
}  // namespace

ParaBlock* osParaInit(ParaBlock* work) {
    if (!work) {
        work = static_cast<ParaBlock*>(osMemAlloc(2, sizeof(ParaBlock), "para", __LINE__));
        if (!work) return nullptr;
        g_paraAllocated = true;
    }
    std::memset(work, 0, sizeof *work);
    for (auto& d : kDefaults) work->settings[d.offset] = d.value;
    work->active = 1;
    work->second_flag = 1;
    g_para = work;
    // Needs g_para, so it has to follow the assignment above.
    osClockUpdate();
    return work;
}

bool osParaIsActive() { return g_para && g_para->active != 0; }
void osParaSetActive(bool active) {
    if (g_para) g_para->active = active ? 1 : 0;
}
// Not the opposite of osParaIsActive: without a block both answer false, so a program that never
// set one up is not told to end.
bool osParaEnded() { return g_para && g_para->active == 0; }
uint8_t* osParaGetSettings() { return g_para ? g_para->settings : nullptr; }

void osClockUpdate() {
    if (!g_para) return;
    console::DateTime t{};
    // When the clock cannot be read, the former time stays in place.
    if (console::RtcGetCurrentClockLocalTime(&t) < 0) return;
    g_para->year = t.year, g_para->month = t.month, g_para->day = t.day;
    g_para->hour = t.hour, g_para->minute = t.minute, g_para->second = t.second;
    g_para->microsecond = t.microsecond;
}

uint16_t osClockGetYear() { return g_para ? g_para->year : 0; }
uint16_t osClockGetMonth() { return g_para ? g_para->month : 0; }
uint16_t osClockGetDay() { return g_para ? g_para->day : 0; }
uint16_t osClockGetHour() { return g_para ? g_para->hour : 0; }
uint16_t osClockGetMinute() { return g_para ? g_para->minute : 0; }
uint16_t osClockGetSecond() { return g_para ? g_para->second : 0; }
uint32_t osClockGetMicrosecond() { return g_para ? g_para->microsecond : 0; }

void osParaResetForTests() {
    // A block supplied by the caller remains the caller's to free.
    if (g_para && g_paraAllocated) osMemFree(2, g_para);
    g_para = nullptr;
    g_paraAllocated = false;
}
