/*
 * Draws the yearly screens' numbers in four separate faces: a table of sorted months, a detail of
 * the year with one month or the whole year, a grid of monthly balances and win rates, and a short
 * yearly sum. The faces share the ink colour, the yen mark and the cell pitch, and follow the same
 * course of create, set, move, draw and free, guarded by a created flag. The table and grid take
 * two anchor points from their movie and derive the other places from the distance between them.
 * Positions are kept with the movie's offset, so a set after a move has to use the stored offset.
 */
#include "mdlutl/src/mdlutlpdyearface.h"

#include <cstring>

#include "mdlutl/src/mdlutlpdmodule.h"

namespace {

constexpr int kPdyearfaceSigned = kVdGroup | kVdMinus | kVdPlus;
constexpr int kPdyearfaceYen = 14;
// The cell pitch and row step of the number fonts. Which of a movie's groups
// places which display is not known for the detail or the table's columns,
// so they keep this pitch; the table's rows take their movie's anchors.
constexpr int kPdyearfacePitch = 10, kPdyearfaceRowStep = 16, kPdyearfaceColumnStep = 80;

// Table columns: month, play days, in, out (9 cells, commas), balance (10
// cells, sign, commas), the yen mark; number font 6.
constexpr int kTableCells[kPdYearTableColumns] = {2, 2, 9, 9, 10, 1};
constexpr int kTableFont = 6;

// Detail displays: play days, in, out, balance, yen mark of the year; the
// month (or year), games, first bonus and ratio, second bonus and ratio,
// display 11 (0), win rate. Fonts 6, 5 (the month) and 7 (games to display 11).
constexpr int kPdyearfaceDetailCells[kPdYearDetailDisplays] = {3, 13, 13, 14, 1, 4, 11, 5, 6, 5, 6, 3, 3};

int DetailFont(int i) { return i == 5 ? 5 : i >= 6 && i <= 11 ? 7 : 6; }

void PdyearfaceInk(ValueDraw* d) { utlValueDrawSetColor(d, 59, 79, 149, 255); }

void Yen(ValueDraw* d) {
    const int8_t codes[kValueDrawCells] = {kPdyearfaceYen};
    utlValueDrawSetChars(d, codes);
    utlValueDrawShowAll(d);
}

}  // namespace

void pdYearTableCreate(PdYearTable* t, const void* movie, uint32_t movieSize) {
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    // Default anchors (0, 0) and (0, 16), written before the movie is consulted: without other
    // points the rows stand 16 apart, straight below each other.
    t->anchors[1][1] = kPdyearfaceRowStep;
    pdFaceAnchors(movie, movieSize, t->anchors);
    for (int r = 0; r < kPdYearTableRows; ++r)
        for (int c = 0; c < kPdYearTableColumns; ++c) {
            utlValueDrawCreateSpaced(&t->cells[r][c], kTableFont, kTableCells[c], 0, 0, 0x2000, kPdyearfacePitch, nullptr, 0);
            PdyearfaceInk(&t->cells[r][c]);
        }
    t->created = 1;
    // The cells were created at (0, 0) and get their places here, which works only once the
    // created flag is set.
    pdYearTableMove(t, 0, 0);
}

void pdYearTableSet(PdYearTable* t, const PdMonthOrder* order, int first) {
    if (!t->created) return;
    // Counts the filled rows from the top. Drawing and text stop at this count, so cells below it
    // may keep old values without being seen.
    t->rows = 0;
    for (int r = 0; r < kPdYearTableRows; ++r) {
        const int at = first + r;
        // Ends at the first row without a month: `first` 8 in an order of 12 fills at most four
        // rows, and a negative `first` leaves the table empty.
        if (at < 0 || at >= order->count || !order->rows[at]) break;
        const PdMonthSum* m = order->rows[at];
        ValueDraw* row = t->cells[r];
        const int64_t balance = int64_t(m->collected) - int64_t(m->investment);
        utlValueDrawSetValue(&row[0], m->month, 0);
        utlValueDrawSetValue(&row[1], int32_t(m->playDays), 0);
        utlValueDrawSetValue(&row[2], int32_t(m->investment), kVdGroup);
        utlValueDrawSetValue(&row[3], int32_t(m->collected), kVdGroup);
        utlValueDrawSetValue(&row[4], int32_t(balance), kPdyearfaceSigned);
        Yen(&row[5]);
        // Only the sign is passed on, -1 for a loss and 0 for anything else, so a balance of 0 is
        // coloured like a gain.
        mdlUtlPdValueColor(&row[4], int32_t(balance < 0 ? -1 : 0));
        mdlUtlPdValueColor(&row[5], int32_t(balance < 0 ? -1 : 0));
        t->rows = r + 1;
    }
}

void pdYearTableMove(PdYearTable* t, int dx, int dy) {
    t->dx = int16_t(dx), t->dy = int16_t(dy);
    // The second anchor gives the step to the next row in both directions, so the rows may also
    // shift sideways. With the default anchors and no offset, row 3 column 2 lands at (160, 48).
    const int stepX = t->anchors[1][0] - t->anchors[0][0], stepY = t->anchors[1][1] - t->anchors[0][1];
    for (int r = 0; t->created && r < kPdYearTableRows; ++r)
        for (int c = 0; c < kPdYearTableColumns; ++c)
            utlValueDrawSetPos(&t->cells[r][c], dx + t->anchors[0][0] + r * stepX + c * kPdyearfaceColumnStep,
                               dy + t->anchors[0][1] + r * stepY, 0x2000);
}

void pdYearTableDraw(PdYearTable* t, Os2dGroup* group) {
    for (int r = 0; t->created && r < t->rows; ++r)
        for (auto& cell : t->cells[r]) utlValueDrawEntry(&cell, group);
}

void pdYearTableFree(PdYearTable* t) {
    for (int r = 0; t->created && r < kPdYearTableRows; ++r)
        for (auto& cell : t->cells[r]) utlValueDrawDelete(&cell);
    // Cleared so that a second free or a late draw finds nothing to do.
    t->created = 0;
}

std::string pdYearTableText(const PdYearTable* t) {
    std::string text;
    for (int r = 0; t->created && r < t->rows; ++r)
        text += (r ? " / " : "") + pdFaceText(t->cells[r], kPdYearTableColumns);
    return text;
}

void pdYearDetailCreate(PdYearDetail* f) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    for (int i = 0; i < kPdYearDetailDisplays; ++i) {
        utlValueDrawCreateSpaced(&f->displays[i], DetailFont(i), kPdyearfaceDetailCells[i], 0, i * kPdyearfaceRowStep, 0x2000, kPdyearfacePitch,
                                 nullptr, 0);
        PdyearfaceInk(&f->displays[i]);
    }
    f->created = 1;
}

// The first five displays belong to the year whatever `month` is; the others show that month, or
// the year again when `month` is outside 1 to 12.
void pdYearDetailSet(PdYearDetail* f, const PdYear* y, int month) {
    if (!f->created) return;
    ValueDraw* d = f->displays;
    const int64_t balance = int64_t(y->collected) - int64_t(y->investment);
    utlValueDrawSetValue(&d[0], int32_t(y->playDays), 0);
    utlValueDrawSetValue(&d[1], int32_t(y->investment), kVdGroup);
    utlValueDrawSetValue(&d[2], int32_t(y->collected), kVdGroup);
    utlValueDrawSetValue(&d[3], int32_t(balance), kPdyearfaceSigned);
    Yen(&d[4]);
    for (int i : {3, 4}) mdlUtlPdValueColor(&d[i], int32_t(balance < 0 ? -1 : 0));
    const bool ofMonth = month >= 1 && month <= 12;
    const PdMonthSum* m = ofMonth ? &y->months[month - 1] : nullptr;
    const uint32_t games = m ? m->games : y->games, bonus1 = m ? m->bonus1 : y->bonus1;
    const uint32_t bonus2 = m ? m->bonus2 : y->bonus2;
    utlValueDrawSetValue(&d[5], ofMonth ? month : y->year, 0);
    utlValueDrawSetValue(&d[6], int32_t(games), kVdGroup);
    utlValueDrawSetValue(&d[7], int32_t(bonus1), 0);
    // The ratio is placed as it is filled, so it gets the current offset plus its own row. With dy
    // 20, display 8 goes to y 20 + 128 = 148; passing the row alone would undo an earlier move.
    pdFaceRatio(&d[8], bonus1, games, f->dx, f->dy + 8 * kPdyearfaceRowStep, kPdyearfacePitch);
    utlValueDrawSetValue(&d[9], int32_t(bonus2), 0);
    pdFaceRatio(&d[10], bonus2, games, f->dx, f->dy + 10 * kPdyearfaceRowStep, kPdyearfacePitch);
    // Display 11 has no value of its own in either record: it shows 0.
    utlValueDrawSetValue(&d[11], 0, 0);
    // Both numbers of the rate come from the same record, the month's or the year's, like the
    // games and bonuses above.
    utlValueDrawSetValue(&d[12], int32_t(m ? pdWinRate(m->winDays, m->playDays) : pdWinRate(y->winDays, y->playDays)),
                         0);
}

void pdYearDetailMove(PdYearDetail* f, int dx, int dy) {
    // Moves by the change of offset, so a display keeps its own distance from the origin. The
    // stored offset may be updated only after the loop, because each step still needs the old one:
    // from dx 5 to dx 8 is a shift of 3.
    for (int i = 0; f->created && i < kPdYearDetailDisplays; ++i) {
        ValueDraw* d = &f->displays[i];
        utlValueDrawSetPos(d, d->x + dx - f->dx, d->y + dy - f->dy, 0x2000);
    }
    f->dx = int16_t(dx), f->dy = int16_t(dy);
}

void pdYearDetailDraw(PdYearDetail* f, Os2dGroup* group, bool showDetail) {
    // Without the detail only the year's play days, in, out, balance and yen mark are drawn; the
    // others keep their values.
    const int n = showDetail ? kPdYearDetailDisplays : 5;
    for (int i = 0; f->created && i < n; ++i) utlValueDrawEntry(&f->displays[i], group);
}

void pdYearDetailFree(PdYearDetail* f) {
    for (int i = 0; f->created && i < kPdYearDetailDisplays; ++i) utlValueDrawDelete(&f->displays[i]);
    f->created = 0;
}

std::string pdYearDetailText(const PdYearDetail* f) {
    return f->created ? pdFaceText(f->displays, kPdYearDetailDisplays) : std::string();
}

namespace {

// The grid's first cell and the cell one column right and one row down, for
// a movie without "wa_01" and "wa_02".
constexpr int16_t kGridAnchors[2][2] = {{20, 60}, {95, 130}};
constexpr int kGridBalanceFont = 9, kGridBalanceCells = 8, kPdyearfaceRateFont = 2;
// Where a win rate of one, two or three digits starts, from its cell's origin
// (the movie's position sets).
constexpr int kRateShift[3] = {2 * kPdyearfacePitch, kPdyearfacePitch, 0};

int Digits(uint32_t v) { return v < 10 ? 1 : v < 100 ? 2 : 3; }

// Gives the display just as many cells as the rate has digits and shifts it to match. Both depend
// on the value, so a changed rate must come through here and not through a plain value set.
void PlaceRate(ValueDraw* d, uint32_t rate, int x, int y) {
    const int digits = Digits(rate);
    utlValueDrawSetCells(d, digits);
    utlValueDrawSetValue(d, int32_t(rate), 0);
    utlValueDrawSetPos(d, x + kRateShift[digits - 1], y, 0x2000);
}

// Six months to a row, `m` counted from 0. With the default anchors and no offset, August (7) is
// column 1 of row 1, at (95, 130), and September (8) is at (170, 130).
void GridCell(const PdYearGrid* g, int m, int* x, int* y) {
    *x = g->dx + g->anchors[0][0] + (g->anchors[1][0] - g->anchors[0][0]) * (m % 6);
    *y = g->dy + g->anchors[0][1] + (g->anchors[1][1] - g->anchors[0][1]) * (m / 6);
}

}  // namespace

void pdYearGridCreate(PdYearGrid* g, const void* movie, uint32_t movieSize) {
    std::memset(static_cast<void*>(g), 0, sizeof *g);
    // Copied in before the movie is asked, so the grid has usable places without one.
    std::memcpy(g->anchors, kGridAnchors, sizeof g->anchors);
    pdFaceAnchors(movie, movieSize, g->anchors);
    for (int m = 0; m < kPdYearGridCells; ++m) {
        utlValueDrawCreateSpaced(&g->balances[m], kGridBalanceFont, kGridBalanceCells, 0, 0, 0x2000, kPdyearfacePitch, nullptr,
                                 0);
        utlValueDrawCreateSpaced(&g->rates[m], kPdyearfaceRateFont, 3, 0, 0, 0x2000, kPdyearfacePitch, nullptr, 0);
        // Only the rates get a fixed ink; pdYearGridSet colours the balances by their sign.
        PdyearfaceInk(&g->rates[m]);
    }
    g->created = 1;
}

void pdYearGridSet(PdYearGrid* g, const PdYear* y) {
    if (!g->created) return;
    // One bit per month, rebuilt at each set: play in January and May alone gives 1 + 16 = 17.
    g->shown = 0;
    for (int m = 0; m < kPdYearGridCells; ++m) {
        const PdMonthSum& s = y->months[m];
        // A month without play keeps whatever its displays held before, but with its bit clear it
        // is neither drawn nor put in the text.
        if (s.playDays == 0) continue;
        g->shown = uint16_t(g->shown | 1u << m);
        int x = 0, top = 0;
        // Gives the full place with the stored offset included, so a month that appears for the
        // first time after a move still lands in its cell.
        GridCell(g, m, &x, &top);
        const int64_t balance = int64_t(s.collected) - int64_t(s.investment);
        utlValueDrawSetValue(&g->balances[m], int32_t(balance), kPdyearfaceSigned);
        utlValueDrawSetPos(&g->balances[m], x, top, 0x2000);
        mdlUtlPdValueColor(&g->balances[m], int32_t(balance < 0 ? -1 : 0));
        // The rate stands one row step below the balance, from the same left edge.
        PlaceRate(&g->rates[m], pdWinRate(s.winDays, s.playDays), x, top + kPdyearfaceRowStep);
    }
}

void pdYearGridMove(PdYearGrid* g, int dx, int dy) {
    // Hidden months move along too, and the shift is the difference to the stored offset, which
    // therefore changes only after the loop.
    for (int m = 0; g->created && m < kPdYearGridCells; ++m)
        for (ValueDraw* d : {&g->balances[m], &g->rates[m]})
            utlValueDrawSetPos(d, d->x + dx - g->dx, d->y + dy - g->dy, 0x2000);
    g->dx = int16_t(dx), g->dy = int16_t(dy);
}

void pdYearGridDraw(PdYearGrid* g, Os2dGroup* group) {
    for (int m = 0; g->created && m < kPdYearGridCells; ++m)
        if (g->shown & 1u << m) {
            utlValueDrawEntry(&g->balances[m], group);
            utlValueDrawEntry(&g->rates[m], group);
        }
}

void pdYearGridFree(PdYearGrid* g) {
    // Deletes the displays of all months, shown or not, because creation made them all.
    for (int m = 0; g->created && m < kPdYearGridCells; ++m) {
        utlValueDrawDelete(&g->balances[m]);
        utlValueDrawDelete(&g->rates[m]);
    }
    g->created = 0;
}

std::string pdYearGridText(const PdYearGrid* g) {
    std::string text;
    // Months are numbered from 1 in the text, and those without play leave no gap or placeholder.
    for (int m = 0; g->created && m < kPdYearGridCells; ++m)
        if (g->shown & 1u << m)
            text += (text.empty() ? "" : " ") + std::to_string(m + 1) + ":" + pdFaceText(&g->balances[m], 1) + "/" +
                    pdFaceText(&g->rates[m], 1);
    return text;
}

void pdYearSumFaceCreate(PdYearSumFace* f) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    utlValueDrawCreateSpaced(&f->displays[0], kPdyearfaceRateFont, 12, 0, 0, 0x2000, kPdyearfacePitch, nullptr, 0);
    // Starts at x 120, right behind the twelve balance cells of 10, so the mark follows the
    // number.
    utlValueDrawCreateSpaced(&f->displays[1], kPdyearfaceRateFont, 1, 12 * kPdyearfacePitch, 0, 0x2000, kPdyearfacePitch, nullptr, 0);
    utlValueDrawCreateSpaced(&f->displays[2], kPdyearfaceRateFont, 3, 0, kPdyearfaceRowStep, 0x2000, kPdyearfacePitch, nullptr, 0);
    PdyearfaceInk(&f->displays[2]);
    // The rate's stored place includes its row from the start, because pdYearSumFaceSet places the
    // rate straight from it.
    f->rateY = kPdyearfaceRowStep;
    f->created = 1;
}

void pdYearSumFaceSet(PdYearSumFace* f, const PdYear* y) {
    if (!f->created) return;
    const int64_t balance = int64_t(y->collected) - int64_t(y->investment);
    utlValueDrawSetValue(&f->displays[0], int32_t(balance), kPdyearfaceSigned);
    Yen(&f->displays[1]);
    for (int i : {0, 1}) mdlUtlPdValueColor(&f->displays[i], int32_t(balance < 0 ? -1 : 0));
    // Placed from the stored origin and not from the display's position, which already holds the
    // shift for the former number of digits.
    PlaceRate(&f->displays[2], pdWinRate(y->winDays, y->playDays), f->rateX, f->rateY);
}

void pdYearSumFaceMove(PdYearSumFace* f, int dx, int dy) {
    // Only the balance and its yen mark move here; the rate has an offset of its own in
    // pdYearSumFaceMoveRate.
    for (int i = 0; f->created && i < 2; ++i) {
        ValueDraw* d = &f->displays[i];
        utlValueDrawSetPos(d, d->x + dx - f->dx, d->y + dy - f->dy, 0x2000);
    }
    f->dx = int16_t(dx), f->dy = int16_t(dy);
}

void pdYearSumFaceMoveRate(PdYearSumFace* f, int dx, int dy) {
    if (!f->created) return;
    ValueDraw* d = &f->displays[2];
    // The stored y includes the row step, so 16 is taken off to get the old offset. In a first
    // move by (5, 10) the stored 16 gives an old offset of 0, the display goes down by 10, and 26
    // is stored.
    utlValueDrawSetPos(d, d->x + dx - f->rateX, d->y + dy - (f->rateY - kPdyearfaceRowStep), 0x2000);
    f->rateX = int16_t(dx), f->rateY = int16_t(dy + kPdyearfaceRowStep);
}

void pdYearSumFaceDraw(PdYearSumFace* f, Os2dGroup* group) {
    for (int i = 0; f->created && i < 3; ++i) utlValueDrawEntry(&f->displays[i], group);
}

void pdYearSumFaceFree(PdYearSumFace* f) {
    for (int i = 0; f->created && i < 3; ++i) utlValueDrawDelete(&f->displays[i]);
    f->created = 0;
}

std::string pdYearSumFaceText(const PdYearSumFace* f) {
    return f->created ? pdFaceText(f->displays, 3) : std::string();
}
