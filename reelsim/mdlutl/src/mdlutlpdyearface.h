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
    int16_t anchors[2][2];  // rows 0 and 1: the rows' step
    int16_t dx, dy;         // the movie's offset
    int32_t rows;           // rows with a month
    int32_t created;
};

// The rows stand at the anchors of `movie` (null, or without them: a fixed
// step); the columns keep a fixed pitch along each row.
void pdYearTableCreate(PdYearTable* table, const void* movie, uint32_t movieSize);
// Rows `first`.. of the month order.
void pdYearTableSet(PdYearTable* table, const PdMonthOrder* order, int first);
void pdYearTableMove(PdYearTable* table, int dx, int dy);
void pdYearTableDraw(PdYearTable* table, Os2dGroup* group);
void pdYearTableFree(PdYearTable* table);
// What the table draws (`pdFaceText`), rows apart by " / ".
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

// The simple yearly screen: a 6 x 2 grid of the months' balances and win
// rates, and the year's balance and win rate.
constexpr int kPdYearGridCells = 12;

struct PdYearGrid {
    ValueDraw balances[kPdYearGridCells];
    ValueDraw rates[kPdYearGridCells];
    int16_t anchors[2][2];  // months 1 and 8: the grid's steps
    int16_t dx, dy;
    uint16_t shown;  // a bit a month with play days
    int32_t created;
};

// The cells stand at the anchors of `movie` (null, or without them: a fixed grid).
void pdYearGridCreate(PdYearGrid* grid, const void* movie, uint32_t movieSize);
void pdYearGridSet(PdYearGrid* grid, const PdYear* year);
void pdYearGridMove(PdYearGrid* grid, int dx, int dy);
void pdYearGridDraw(PdYearGrid* grid, Os2dGroup* group);
void pdYearGridFree(PdYearGrid* grid);
// "m:balance/rate" for each month shown.
std::string pdYearGridText(const PdYearGrid* grid);

struct PdYearSumFace {
    ValueDraw displays[3];  // balance, yen mark, win rate
    int16_t dx, dy, rateX, rateY;
    int32_t created;
};

void pdYearSumFaceCreate(PdYearSumFace* face);
void pdYearSumFaceSet(PdYearSumFace* face, const PdYear* year);
void pdYearSumFaceMove(PdYearSumFace* face, int dx, int dy);
void pdYearSumFaceMoveRate(PdYearSumFace* face, int dx, int dy);
void pdYearSumFaceDraw(PdYearSumFace* face, Os2dGroup* group);
void pdYearSumFaceFree(PdYearSumFace* face);
std::string pdYearSumFaceText(const PdYearSumFace* face);
