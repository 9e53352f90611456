#include "mdlutl/src/mdlutlpdyearface.h"

#include <cstring>

#include "mdlutl/src/mdlutlpdmodule.h"

namespace {

constexpr int kSigned = kVdGroup | kVdMinus | kVdPlus;
constexpr int kYen = 14;
// The cell pitch and row step of the number fonts: the pack's face movies
// place the displays where the screens carry them (the sample has none).
constexpr int kPitch = 10, kRowStep = 16, kColumnStep = 80;

// Table columns: month, play days, in, out (9 cells, commas), balance (10
// cells, sign, commas), the yen mark; number font 6.
constexpr int kTableCells[kPdYearTableColumns] = {2, 2, 9, 9, 10, 1};
constexpr int kTableFont = 6;

// Detail displays: play days, in, out, balance, yen mark of the year; the
// month (or year), games, first bonus and ratio, second bonus and ratio,
// display 11 (0), win rate. Fonts 6, 5 (the month) and 7 (games to display 11).
constexpr int kDetailCells[kPdYearDetailDisplays] = {3, 13, 13, 14, 1, 4, 11, 5, 6, 5, 6, 3, 3};

int DetailFont(int i) { return i == 5 ? 5 : i >= 6 && i <= 11 ? 7 : 6; }

void Ink(ValueDraw* d) { utlValueDrawSetColor(d, 59, 79, 149, 255); }

void Yen(ValueDraw* d) {
    const int8_t codes[kValueDrawCells] = {kYen};
    utlValueDrawSetChars(d, codes);
    utlValueDrawShowAll(d);
}

}  // namespace

void pdYearTableCreate(PdYearTable* t) {
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    for (int r = 0; r < kPdYearTableRows; ++r)
        for (int c = 0; c < kPdYearTableColumns; ++c) {
            utlValueDrawCreateSpaced(&t->cells[r][c], kTableFont, kTableCells[c], c * kColumnStep, r * kRowStep,
                                     0x2000, kPitch, nullptr, 0);
            Ink(&t->cells[r][c]);
        }
    t->created = 1;
}

void pdYearTableSet(PdYearTable* t, const PdMonthOrder* order, int first) {
    if (!t->created) return;
    t->rows = 0;
    for (int r = 0; r < kPdYearTableRows; ++r) {
        const int at = first + r;
        if (at < 0 || at >= order->count || !order->rows[at]) break;
        const PdMonthSum* m = order->rows[at];
        ValueDraw* row = t->cells[r];
        const int64_t balance = int64_t(m->collected) - int64_t(m->investment);
        utlValueDrawSetValue(&row[0], m->month, 0);
        utlValueDrawSetValue(&row[1], int32_t(m->playDays), 0);
        utlValueDrawSetValue(&row[2], int32_t(m->investment), kVdGroup);
        utlValueDrawSetValue(&row[3], int32_t(m->collected), kVdGroup);
        utlValueDrawSetValue(&row[4], int32_t(balance), kSigned);
        Yen(&row[5]);
        mdlUtlPdValueColor(&row[4], int32_t(balance < 0 ? -1 : 0));
        mdlUtlPdValueColor(&row[5], int32_t(balance < 0 ? -1 : 0));
        t->rows = r + 1;
    }
}

void pdYearTableMove(PdYearTable* t, int dx, int dy) {
    for (int r = 0; t->created && r < kPdYearTableRows; ++r)
        for (int c = 0; c < kPdYearTableColumns; ++c)
            utlValueDrawSetPos(&t->cells[r][c], dx + c * kColumnStep, dy + r * kRowStep, 0x2000);
}

void pdYearTableDraw(PdYearTable* t, Os2dGroup* group) {
    for (int r = 0; t->created && r < t->rows; ++r)
        for (auto& cell : t->cells[r]) utlValueDrawEntry(&cell, group);
}

void pdYearTableFree(PdYearTable* t) {
    for (int r = 0; t->created && r < kPdYearTableRows; ++r)
        for (auto& cell : t->cells[r]) utlValueDrawDelete(&cell);
    t->created = 0;
}

std::string pdYearTableText(const PdYearTable* t) {
    std::string text;
    for (int r = 0; t->created && r < t->rows; ++r)
        text += (r ? "; " : "") + pdFaceText(t->cells[r], kPdYearTableColumns);
    return text;
}

void pdYearDetailCreate(PdYearDetail* f) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    for (int i = 0; i < kPdYearDetailDisplays; ++i) {
        utlValueDrawCreateSpaced(&f->displays[i], DetailFont(i), kDetailCells[i], 0, i * kRowStep, 0x2000, kPitch,
                                 nullptr, 0);
        Ink(&f->displays[i]);
    }
    f->created = 1;
}

void pdYearDetailSet(PdYearDetail* f, const PdYear* y, int month) {
    if (!f->created) return;
    ValueDraw* d = f->displays;
    const int64_t balance = int64_t(y->collected) - int64_t(y->investment);
    utlValueDrawSetValue(&d[0], int32_t(y->playDays), 0);
    utlValueDrawSetValue(&d[1], int32_t(y->investment), kVdGroup);
    utlValueDrawSetValue(&d[2], int32_t(y->collected), kVdGroup);
    utlValueDrawSetValue(&d[3], int32_t(balance), kSigned);
    Yen(&d[4]);
    for (int i : {3, 4}) mdlUtlPdValueColor(&d[i], int32_t(balance < 0 ? -1 : 0));
    const bool ofMonth = month >= 1 && month <= 12;
    const PdMonthSum* m = ofMonth ? &y->months[month - 1] : nullptr;
    const uint32_t games = m ? m->games : y->games, bonus1 = m ? m->bonus1 : y->bonus1;
    const uint32_t bonus2 = m ? m->bonus2 : y->bonus2;
    utlValueDrawSetValue(&d[5], ofMonth ? month : y->year, 0);
    utlValueDrawSetValue(&d[6], int32_t(games), kVdGroup);
    utlValueDrawSetValue(&d[7], int32_t(bonus1), 0);
    pdFaceRatio(&d[8], bonus1, games, f->dx, f->dy + 8 * kRowStep, kPitch);
    utlValueDrawSetValue(&d[9], int32_t(bonus2), 0);
    pdFaceRatio(&d[10], bonus2, games, f->dx, f->dy + 10 * kRowStep, kPitch);
    // Display 11 has no value of its own in either record: it shows 0.
    utlValueDrawSetValue(&d[11], 0, 0);
    utlValueDrawSetValue(&d[12], int32_t(m ? pdWinRate(m->winDays, m->playDays) : pdWinRate(y->winDays, y->playDays)), 0);
}

void pdYearDetailMove(PdYearDetail* f, int dx, int dy) {
    for (int i = 0; f->created && i < kPdYearDetailDisplays; ++i) {
        ValueDraw* d = &f->displays[i];
        utlValueDrawSetPos(d, d->x + dx - f->dx, d->y + dy - f->dy, 0x2000);
    }
    f->dx = int16_t(dx), f->dy = int16_t(dy);
}

void pdYearDetailDraw(PdYearDetail* f, Os2dGroup* group, bool showDetail) {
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
