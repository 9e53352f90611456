// Whole-record summaries: the period totals of all records (or of one
// parlour's) and the top screen's summary.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpdmonth.h"

struct PdSumMark {
    uint16_t yearOffset;  // year - 2005
    uint8_t month, day;
    int32_t balance;
};

struct PdSum {
    PdPeriod period;
    PdSumMark bestMonth, worstMonth, bestDay, worstDay;
    struct {
        uint32_t playDays, winDays;
    } weekdays[7];
    int32_t filtered;
    uint32_t investment, collected, medals, games, bonus1, bonus2;
    uint32_t entries;
    uint16_t months, playDays, winDays, loseDays;
};

struct PdTopSummary {
    PdPeriod period;
    uint32_t investment, collected;
    uint16_t playDays, winDays, loseDays;
    uint16_t winRate;
    int32_t result;
};

void pdSumBuild(PdataStore* store, PdSum* sum, PdView* view);
// "mark": 0 won, 1 lost, 2 even over the period.
int pdSumMark(const PdSum* sum);
void pdTopBuild(PdataStore* store, PdTopSummary* top, PdView* view);
// The view state top's enter sets before it builds: no parlour filter, the
// calendar focused on the next monthly visit.
void pdTopEnterView(PdataStore* store, PdTopSummary* top, PdView* view);

// Pages of the period totals: whether a page has data to show.
constexpr int kPdSumPages = 5;
bool pdSumPageHasData(const PdSum* sum, int page);
