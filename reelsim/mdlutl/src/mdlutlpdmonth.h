// The month record of the diary's calendar screens and the period summary
// shared with the top and yearly screens.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpd.h"

struct PdPeriod {
    uint16_t firstYear;
    uint8_t firstMonth, firstDay;
    uint16_t lastYear;
    uint8_t lastMonth, lastDay;
    uint32_t totalInvestment, totalCollected;
    uint32_t spanDays;
};

constexpr uint16_t kPdNoDay = 65535;

struct PdDayCell {
    uint32_t investment, collected, medals, games, bonus1, bonus2;
    uint16_t count;  // kPdNoDay: not a day of the month
    uint8_t weekday, week, day, mark;
};

struct PdMonth {
    PdPeriod period;
    PdDayCell cells[32];
    uint32_t monthInvestment, monthCollected;
    int32_t daysInMonth;
    PdDayCell* grid[6][7];
    uint16_t year;
    uint8_t month, day;
    int32_t filtered;
};

void pdPeriodBuild(PdataStore* store, PdView* view, PdPeriod* period);
int32_t pdMonthBuild(PdataStore* store, PdMonth* month, PdView* view);
bool pdMonthNext(PdMonth* month);
bool pdMonthPrev(PdMonth* month);
bool pdMonthStep(PdMonth* month, int days);
bool pdMonthDayNext(PdMonth* month);
bool pdMonthDayPrev(PdMonth* month);
bool pdMonthHasCell(const PdMonth* month, int column, int row);
void pdMonthSelectCell(PdMonth* month, int column, int row);
int pdMonthGetYear(const PdMonth* month);
int pdMonthGetMonth(const PdMonth* month);
int pdMonthGetDay(const PdMonth* month);
int pdMonthGetWeekday(const PdMonth* month);
int pdMonthGetWeek(const PdMonth* month);
int pdMonthResult(const PdMonth* month);
int pdMonthDayResult(const PdMonth* month);
// Rows of the grid in use.
int pdMonthRows(const PdMonth* month);

struct PdRgb {
    uint8_t r, g, b;
    bool operator==(const PdRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
constexpr PdRgb kPdInk{59, 79, 149}, kPdRed{232, 58, 58}, kPdGrey{128, 128, 128}, kPdBlue{61, 119, 253};
// Calendar cell colours: the day number by its mark class, the balance by its sign.
PdRgb pdCalDayColour(const PdDayCell* cell);
PdRgb pdCalBalanceColour(const PdDayCell* cell);
// Whether a cell shows a balance under its day number.
bool pdCalShowsBalance(const PdDayCell* cell);
