/*
 * Serves the current date and does Gregorian calendar and tick arithmetic, with dates turned into
 * day counts from 1970-01-01 and back by one pair of helpers. The time comes from the host until
 * SetClock fixes a date, which then stands still until AdvanceClock moves it. Day-of-week and
 * add-days calls also leave a record that the control functions read back and ResetClock clears.
 * One mutex guards this shared state.
 */
#include "console/Clock.h"

#include <ctime>
#include <mutex>

#include "console/Control.h"

namespace console {
namespace {
std::mutex g_clock_mutex;
bool g_fixed = false;
DateTime g_time{};

// Days from 1970-01-01 for a civil date, and back.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    // Years run from March here, so the leap day comes last and January and February belong to the
    // year before. 1970-01-01 becomes year 1969: era 4, year 369 of it, day 306, in all 584388 +
    // 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first; yoe then stays within
    // 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // The leap days are taken out before dividing by 365, else they would add up and push late
    // days into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = int(yoe + era * 400);
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}
}  // namespace

int RtcGetCurrentClockLocalTime(DateTime* time) {
    if (!time) return -1;
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    if (g_fixed) {
        *time = g_time;
        return 0;
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    *time = DateTime{uint16_t(tm.tm_year + 1900),
                     uint16_t(tm.tm_mon + 1),
                     uint16_t(tm.tm_mday),
                     uint16_t(tm.tm_hour),
                     uint16_t(tm.tm_min),
                     uint16_t(tm.tm_sec),
                     0};
    return 0;
}

int RtcIsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int RtcGetDaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return -1;
    return kDays[month - 1] + (month == 2 && RtcIsLeapYear(year));
}

namespace {
DateTime g_day_of_week_asked{};
}  // namespace

int RtcGetDayOfWeek(int year, int month, int day) {
    {
        std::lock_guard<std::mutex> lock(g_clock_mutex);
        g_day_of_week_asked = DateTime{uint16_t(year), uint16_t(month), uint16_t(day), 0, 0, 0, 0};
    }
    // 1970-01-01 was a Thursday.
    int64_t w = (DaysFromCivil(year, unsigned(month), unsigned(day)) + 4) % 7;
    // A negative day count can leave a negative remainder: 1969-12-27 is day -5, giving -1 and
    // then 6, Saturday.
    return int(w < 0 ? w + 7 : w);
}

namespace {
constexpr uint64_t kDayMicros = 86400ull * 1000000ull;
uint32_t g_tick_additions = 0;
int g_last_tick_days = 0;
}  // namespace

int RtcGetTick(const DateTime* time, uint64_t* tick) {
    if (!time || !tick || time->year < 1 || time->year > 9999 || time->month < 1 || time->month > 12 ||
        time->day < 1 || int(time->day) > RtcGetDaysInMonth(time->year, time->month))
        return -1;
    // Both counts start at 1970, so their difference starts at 0001-01-01: 1970-01-01 gives 0 +
    // 719162 days.
    const int64_t days = DaysFromCivil(time->year, time->month, time->day) - DaysFromCivil(1, 1, 1);
    *tick = uint64_t(days) * kDayMicros +
            (uint64_t(time->hour) * 3600 + uint64_t(time->minute) * 60 + time->second) * 1000000ull +
            time->microsecond;
    return 0;
}

int RtcSetTick(DateTime* time, const uint64_t* tick) {
    if (!time || !tick) return -1;
    int y;
    unsigned m, d;
    CivilFromDays(int64_t(*tick / kDayMicros) + DaysFromCivil(1, 1, 1), y, m, d);
    // Checked before the write, so a tick past year 9999 leaves the caller's time as it was.
    if (y < 1 || y > 9999) return -1;
    const uint64_t rest = *tick % kDayMicros, s = rest / 1000000ull;
    *time = DateTime{uint16_t(y),           uint16_t(m),      uint16_t(d), uint16_t(s / 3600),
                     uint16_t(s / 60 % 60), uint16_t(s % 60), uint32_t(rest % 1000000ull)};
    return 0;
}

int RtcTickAddDays(uint64_t* out, const uint64_t* in, int days) {
    if (!out || !in) return -1;
    {
        // Recorded before the range check below, so a move that is refused still counts, while a
        // null pointer does not.
        std::lock_guard<std::mutex> lock(g_clock_mutex);
        ++g_tick_additions;
        g_last_tick_days = days;
    }
    const int64_t moved = int64_t(*in) + int64_t(days) * int64_t(kDayMicros);
    if (moved < 0) return -1;
    *out = uint64_t(moved);
    return 0;
}

namespace control {
uint32_t TickDayAdditions() {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    return g_tick_additions;
}

int LastTickDays() {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    return g_last_tick_days;
}

DateTime LastDayOfWeekDate() {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    return g_day_of_week_asked;
}

void SetClock(const DateTime& time) {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    g_fixed = true;
    g_time = time;
}

// Needs SetClock first: this moves g_time without setting g_fixed, so the move does not show while
// the host's time is served.
void AdvanceClock(uint32_t seconds) {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    // Going through seconds since 1970 carries over days, months and years: 23:59:50 plus 15
    // seconds leaves remainder 5, so 00:00:05 on the next day.
    int64_t t = DaysFromCivil(g_time.year, g_time.month, g_time.day) * 86400 + g_time.hour * 3600 + g_time.minute * 60 +
                g_time.second + seconds;
    int y;
    unsigned m, d;
    CivilFromDays(t / 86400, y, m, d);
    int64_t s = t % 86400;
    g_time = DateTime{uint16_t(y),           uint16_t(m),      uint16_t(d),       uint16_t(s / 3600),
                      uint16_t(s / 60 % 60), uint16_t(s % 60), g_time.microsecond};
}

void ResetClock() {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    // Enough to return to the host's time; g_time keeps its old value, unread by the clock call
    // until SetClock replaces it.
    g_fixed = false;
    g_tick_additions = 0;
    g_last_tick_days = 0;
    g_day_of_week_asked = DateTime{};
}
}  // namespace control
}  // namespace console
