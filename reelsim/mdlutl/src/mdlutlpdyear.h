// The year record of the diary's yearly screens and its multi-key month sort.
#pragma once
#include <cstdint>

#include "mdlutl/src/mdlutlpdmonth.h"

struct PdMonthSum {
    uint32_t investment, collected;
    uint32_t playDays, winDays;
    uint32_t unused;
    uint32_t games, bonus1, bonus2, medals;
    uint32_t entries;
    uint16_t year, month;
};

struct PdYear {
    PdPeriod period;
    uint32_t investment, collected, playDays, winDays, activeMonths;
    uint32_t games, bonus1, bonus2, medals, entries;
    uint16_t year;
    PdMonthSum months[12];
    int32_t filtered;
};

enum PdYearKey { kPdKeyMonth, kPdKeyPlayDays, kPdKeyInvestment, kPdKeyCollected, kPdKeyBalance, kPdKeyCount };

struct PdYearSort {
    struct Key {
        int32_t key;
        int32_t direction;
    } keys[kPdKeyCount];
    int32_t count;
    int32_t dirty;
};

struct PdMonthOrder {
    PdMonthSum* rows[12];
    int32_t count;
};

int32_t pdYearBuild(PdataStore* store, PdYear* year, PdView* view);
void pdMonthSumBuild(PdataStore* store, PdMonthSum* sum, int year, int month);
int pdYearResult(const PdYear* year);
int pdMonthSumResult(const PdYear* year, int month);

PdYearSort* pdYearSortCreate();
void pdYearSortDelete();
void pdYearSortSelect(int key);
bool pdYearSortIsDescending();
void pdMonthOrderInit(PdYear* year, PdMonthOrder* order);
bool pdYearSortApply(PdMonthOrder* order);

// The full yearly screen's focuses: 0 the jump menu, 1 the sort header, 2 the
// table, 3 the year detail.
enum PdYearFocus { kPdYearFocusJump, kPdYearFocusHeader, kPdYearFocusTable, kPdYearFocusDetail, kPdYearFocusCount };
// "code" (-1 no detail, 0 a month, 1 the year) and "mark" for a focus; `row`
// is the table row (first shown + cursor) whose month the table focus details.
void pdYearFocusValues(const PdYear* year, const PdMonthOrder* order, int focus, int row, int32_t* code, int32_t* mark);
