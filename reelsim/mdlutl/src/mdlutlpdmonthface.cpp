#include "mdlutl/src/mdlutlpdmonthface.h"

#include <cstring>

#include "mdlutl/src/mdlutlpdmodule.h"

namespace {

constexpr int kPdmonthfaceCells[kPdMonthFaceDisplays] = {12, 1, 2, 2, 2, 5, 3, 6, 3, 6, 6, 7, 7};
constexpr int kPdmonthfaceYen = 14;
// The cell pitch and row step of the number fonts: the pack's face movies
// place the displays where the screens carry them (the sample has none).
constexpr int kPdmonthfacePitch = 10, kPdmonthfaceRowStep = 16;

int PdmonthfaceFont(int i) { return i <= 1 ? 2 : i <= 3 ? 5 : 7; }

}  // namespace

void pdMonthFaceCreate(PdMonthFace* f, bool simple) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    f->count = simple ? 2 : kPdMonthFaceDisplays;
    for (int i = 0; i < f->count; ++i) {
        utlValueDrawCreateSpaced(&f->displays[i], PdmonthfaceFont(i), kPdmonthfaceCells[i], 0, i * kPdmonthfaceRowStep, 0x2000, kPdmonthfacePitch, nullptr, 0);
        utlValueDrawSetColor(&f->displays[i], 59, 79, 149, 255);
    }
    f->created = 1;
}

void pdMonthFaceSet(PdMonthFace* f, const PdMonth* m) {
    if (!f->created) return;
    ValueDraw* d = f->displays;
    const int64_t balance = int64_t(m->monthCollected) - int64_t(m->monthInvestment);
    utlValueDrawSetValue(&d[0], int32_t(balance), kVdGroup | kVdMinus | kVdPlus);
    const int8_t yen[kValueDrawCells] = {kPdmonthfaceYen};
    utlValueDrawSetChars(&d[1], yen);
    utlValueDrawShowAll(&d[1]);
    for (int i : {0, 1}) mdlUtlPdValueColor(&d[i], int32_t(balance < 0 ? -1 : 0));
    if (f->count < kPdMonthFaceDisplays) return;
    const int day = m->day >= 1 && m->day <= 31 ? m->day : 1;
    const PdDayCell& c = m->cells[day];  // cells are by day, 1..31
    const bool hasDay = c.count != kPdNoDay;
    auto value = [&](uint32_t v) { return int32_t(hasDay ? v : 0); };
    utlValueDrawSetValue(&d[2], m->month, 0);
    utlValueDrawSetValue(&d[3], day, 0);
    utlValueDrawSetValue(&d[4], value(c.count), 0);
    utlValueDrawSetValue(&d[5], value(c.games), kVdGroup);
    utlValueDrawSetValue(&d[6], value(c.bonus1), 0);
    pdFaceRatio(&d[7], uint32_t(value(c.bonus1)), uint32_t(value(c.games)), f->dx, f->dy + 7 * kPdmonthfaceRowStep, kPdmonthfacePitch);
    utlValueDrawSetValue(&d[8], value(c.bonus2), 0);
    pdFaceRatio(&d[9], uint32_t(value(c.bonus2)), uint32_t(value(c.games)), f->dx, f->dy + 9 * kPdmonthfaceRowStep, kPdmonthfacePitch);
    utlValueDrawSetValue(&d[10], value(c.medals), kVdGroup);
    utlValueDrawSetValue(&d[11], value(c.investment), kVdGroup);
    utlValueDrawSetValue(&d[12], value(c.collected), kVdGroup);
}

void pdMonthFaceMove(PdMonthFace* f, int dx, int dy) {
    for (int i = 0; f->created && i < f->count; ++i) {
        ValueDraw* d = &f->displays[i];
        utlValueDrawSetPos(d, d->x + dx - f->dx, d->y + dy - f->dy, 0x2000);
    }
    f->dx = int16_t(dx), f->dy = int16_t(dy);
}

void pdMonthFaceDraw(PdMonthFace* f, Os2dGroup* group, bool showDay) {
    const int n = showDay ? f->count : 2;
    for (int i = 0; f->created && i < n; ++i) utlValueDrawEntry(&f->displays[i], group);
}

void pdMonthFaceFree(PdMonthFace* f) {
    for (int i = 0; f->created && i < f->count; ++i) utlValueDrawDelete(&f->displays[i]);
    f->created = 0;
}

std::string pdMonthFaceText(const PdMonthFace* f) { return f->created ? pdFaceText(f->displays, f->count) : std::string(); }
