/*
 * Fills and draws one set of totals displays for two screens, the month's and the year's. Creation
 * looks up a place for the displays in the movie and falls back to plain rows if a single point is
 * missing. Both setters then pass their own label and sums, with the period of the records, to one
 * shared routine that writes the values, dashes and colours. Drawing, freeing and the text all
 * depend on the created flag.
 */
#include "mdlutl/src/mdlutlpdtotalsface.h"

#include <cstdio>
#include <cstring>

#include "zekutl/src/utlsswpos.h"

namespace {

// Cells: the month or year, signed sums with commas, sums, the yen mark, the
// dates (year in two digits with its leading zero), the balance of all records.
constexpr int kPdtotalsfaceCells[kPdTotalsDisplays] = {4, 14, 13, 13, 1, 2, 2, 2, 2, 2, 2, 14, 1};
constexpr int kPdtotalsfaceDash = 10, kPdtotalsfaceYen = 14;
constexpr int kPdtotalsfaceSigned = kVdGroup | kVdMinus | kVdPlus;
// The cell pitch and row step of the number font; the rows are for a movie
// without the displays' points.
constexpr int kPdtotalsfacePitch = 10, kPdtotalsfaceRowStep = 16;

// Each display's first cell from the movie; false (the first point it lacks
// in `missing`) when it lacks any.
bool PdtotalsfacePlaces(PdTotalsFace* f, const void* movie, uint32_t size, int16_t (*at)[2]) {
    // Eight bytes hold the longest name, "s13_01", with its terminator.
    char names[kPdTotalsDisplays][8];
    const char* list[kPdTotalsDisplays];
    for (int i = 0; i < kPdTotalsDisplays; ++i)
        std::snprintf(names[i], sizeof names[i], "s%d_01", (i + 1) % 100), list[i] = names[i];
    // Filled in before the lookup, so that without a movie or a point table the missing name reads
    // "s1_01".
    std::snprintf(f->missing, sizeof f->missing, "%s", list[0]);
    SswPosTable* points = movie ? utlSswPosCreate(movie, size, list, kPdTotalsDisplays) : nullptr;
    if (!points) return false;
    bool found = true;
    // Stops at the first absent point, which leaves the rest of `at` unset; the caller may read
    // `at` only after a true result.
    for (int i = 0; i < kPdTotalsDisplays && found; ++i) {
        found = utlSswPosHasObject(points, uint32_t(i));
        if (!found) std::snprintf(f->missing, sizeof f->missing, "%s", list[i]);
        at[i][0] = utlSswPosGetX(points, uint32_t(i)), at[i][1] = utlSswPosGetY(points, uint32_t(i));
    }
    utlSswPosDelete(points);
    if (found) f->missing[0] = 0;
    return found;
}

// Puts the same code in all cells of the display, so a two-cell date part becomes two dashes and
// the one-cell mark a single yen.
void Glyph(ValueDraw* d, int code) {
    int8_t codes[kValueDrawCells] = {};
    std::memset(codes, code, size_t(d->cells));
    utlValueDrawSetChars(d, codes);
    utlValueDrawShowAll(d);
}

void PdtotalsfaceColour(ValueDraw* d, bool red) {
    const PdRgb c = red ? kPdRed : kPdInk;
    utlValueDrawSetColor(d, c.r, c.g, c.b, 255);
}

void Set(PdTotalsFace* f, int32_t label, uint32_t investment, uint32_t collected, const PdPeriod& p) {
    if (!f->created) return;
    ValueDraw* d = f->displays;
    // 64-bit differences of unsigned sums, so a loss comes out negative instead of wrapping; the
    // colours below test these values and not the narrowed ones.
    const int64_t balance = int64_t(collected) - int64_t(investment);
    const int64_t total = int64_t(p.totalCollected) - int64_t(p.totalInvestment);
    utlValueDrawSetValue(&d[0], label, 0);
    utlValueDrawSetValue(&d[1], int32_t(balance), kPdtotalsfaceSigned);
    utlValueDrawSetValue(&d[2], int32_t(investment), kVdGroup);
    utlValueDrawSetValue(&d[3], int32_t(collected), kVdGroup);
    Glyph(&d[4], kPdtotalsfaceYen);
    // Years are cut to two digits, 2008 to 8, and the minimum of two shown digits set at creation
    // brings back the zero: "08".
    const int32_t dates[6] = {p.firstYear % 100, p.firstMonth, p.firstDay, p.lastYear % 100, p.lastMonth, p.lastDay};
    for (int i = 0; i < 6; ++i) {
        if (p.spanDays < 1)
            Glyph(&d[5 + i], kPdtotalsfaceDash);
        else
            utlValueDrawSetValue(&d[5 + i], dates[i], 0);
    }
    utlValueDrawSetValue(&d[11], int32_t(total), kPdtotalsfaceSigned);
    Glyph(&d[12], kPdtotalsfaceYen);
    // The two balances are coloured apart: a losing month can be red while the balance of all
    // records is not.
    for (int i : {1, 4}) PdtotalsfaceColour(&d[i], balance < 0);
    for (int i : {11, 12}) PdtotalsfaceColour(&d[i], total < 0);
}

}  // namespace

void pdTotalsCreate(PdTotalsFace* f, int labelFont, const void* movie, uint32_t movieSize) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    int16_t at[kPdTotalsDisplays][2];
    f->fromMovie = PdtotalsfacePlaces(f, movie, movieSize, at);
    for (int i = 0; i < kPdTotalsDisplays; ++i) {
        // Displays 5 to 10 are the six date parts; display 0 alone takes the caller's font.
        const int font = i == 0 ? labelFont : i >= 5 && i <= 10 ? kPdTotalsDateFont : kPdTotalsFont;
        // All or nothing: one missing point puts all displays in rows, so places from the movie
        // and row places are not mixed.
        const int x = f->fromMovie ? at[i][0] : 0, y = f->fromMovie ? at[i][1] : i * kPdtotalsfaceRowStep;
        utlValueDrawCreateSpaced(&f->displays[i], font, kPdtotalsfaceCells[i], x, y, 0x2000, kPdtotalsfacePitch, nullptr, 0);
        PdtotalsfaceColour(&f->displays[i], false);
    }
    f->displays[5].minShown = f->displays[8].minShown = 2;  // "08"
    f->created = 1;
}

void pdTotalsSet(PdTotalsFace* f, const PdMonth* m) {
    Set(f, m->month, m->monthInvestment, m->monthCollected, m->period);
}

void pdYearTotalsSet(PdTotalsFace* f, const PdYear* y) { Set(f, y->year, y->investment, y->collected, y->period); }

void pdTotalsDraw(PdTotalsFace* f, Os2dGroup* group) {
    for (int i = 0; f->created && i < kPdTotalsDisplays; ++i) utlValueDrawEntry(&f->displays[i], group);
}

void pdTotalsFree(PdTotalsFace* f) {
    for (int i = 0; f->created && i < kPdTotalsDisplays; ++i) utlValueDrawDelete(&f->displays[i]);
    f->created = 0;
}

std::string pdTotalsText(const PdTotalsFace* f) {
    return f->created ? pdFaceText(f->displays, kPdTotalsDisplays) : std::string();
}
