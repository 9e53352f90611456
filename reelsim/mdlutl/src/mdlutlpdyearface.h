// The full yearly screen's faces: the month table (five rows of the sorted
// months) and the detail of the year or of one month.
#pragma once
#include <cstdint>
#include <string>

#include "mdlutl/src/mdlutlpdyear.h"
#include "zekutl/src/utlvaluedraw.h"

constexpr int kPdYearTableRows = 5, kPdYearTableColumns = 6;
constexpr int kPdYearDetailDisplays = 13;

struct PdYearTable {
    ValueDraw cells[kPdYearTableRows][kPdYearTableColumns];
    int32_t rows;  // rows with a month
    int32_t created;
};

void pdYearTableCreate(PdYearTable* table);
// Rows `first`.. of the month order.
void pdYearTableSet(PdYearTable* table, const PdMonthOrder* order, int first);
void pdYearTableMove(PdYearTable* table, int dx, int dy);
void pdYearTableDraw(PdYearTable* table, Os2dGroup* group);
void pdYearTableFree(PdYearTable* table);
std::string pdYearTableText(const PdYearTable* table);

struct PdYearDetail {
    ValueDraw displays[kPdYearDetailDisplays];
    int16_t dx, dy;  // the movie's offset
    int32_t created;
};

void pdYearDetailCreate(PdYearDetail* detail);
// `month` 1..12, or 0 for the whole year in displays 5..12.
void pdYearDetailSet(PdYearDetail* detail, const PdYear* year, int month);
void pdYearDetailMove(PdYearDetail* detail, int dx, int dy);
// Displays 0..4 always, 5..12 only with `showDetail`.
void pdYearDetailDraw(PdYearDetail* detail, Os2dGroup* group, bool showDetail);
void pdYearDetailFree(PdYearDetail* detail);
std::string pdYearDetailText(const PdYearDetail* detail);
