#include "mdlutl/src/mdlutlpdtotalsface.h"

#include <cstring>

namespace {

// Cells: the month or year, signed sums with commas, sums, the yen mark, the
// dates (year in two digits with its leading zero), the balance of all records.
constexpr int kPdtotalsfaceCells[kPdTotalsDisplays] = {4, 14, 13, 13, 1, 2, 2, 2, 2, 2, 2, 14, 1};
constexpr int kPdtotalsfaceDash = 10, kPdtotalsfaceYen = 14;
constexpr int kPdtotalsfaceSigned = kVdGroup | kVdMinus | kVdPlus;
// The cell pitch and row step of the number font: the totals movie (pack
// entry 23 or 19) has groups, but which display stands at which is not
// named anywhere, so the displays keep rows.
constexpr int kPdtotalsfacePitch = 10, kPdtotalsfaceRowStep = 16;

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
    const int64_t balance = int64_t(collected) - int64_t(investment);
    const int64_t total = int64_t(p.totalCollected) - int64_t(p.totalInvestment);
    utlValueDrawSetValue(&d[0], label, 0);
    utlValueDrawSetValue(&d[1], int32_t(balance), kPdtotalsfaceSigned);
    utlValueDrawSetValue(&d[2], int32_t(investment), kVdGroup);
    utlValueDrawSetValue(&d[3], int32_t(collected), kVdGroup);
    Glyph(&d[4], kPdtotalsfaceYen);
    const int32_t dates[6] = {p.firstYear % 100, p.firstMonth, p.firstDay, p.lastYear % 100, p.lastMonth, p.lastDay};
    for (int i = 0; i < 6; ++i) {
        if (p.spanDays < 1)
            Glyph(&d[5 + i], kPdtotalsfaceDash);
        else
            utlValueDrawSetValue(&d[5 + i], dates[i], 0);
    }
    utlValueDrawSetValue(&d[11], int32_t(total), kPdtotalsfaceSigned);
    Glyph(&d[12], kPdtotalsfaceYen);
    for (int i : {1, 4}) PdtotalsfaceColour(&d[i], balance < 0);
    for (int i : {11, 12}) PdtotalsfaceColour(&d[i], total < 0);
}

}  // namespace

void pdTotalsCreate(PdTotalsFace* f, int labelFont) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    for (int i = 0; i < kPdTotalsDisplays; ++i) {
        const int font = i == 0 ? labelFont : i >= 5 && i <= 10 ? kPdTotalsDateFont : kPdTotalsFont;
        utlValueDrawCreateSpaced(&f->displays[i], font, kPdtotalsfaceCells[i], 0, i * kPdtotalsfaceRowStep, 0x2000, kPdtotalsfacePitch, nullptr, 0);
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
