/*
 * Shows a month record as rows of digits: the month's balance, and in the full face also the
 * figures of the chosen day. Creating the face settles where each digit stands, from two movies or
 * from a plain grid, and makes the displays. Setting it copies the figures in, and placing then
 * puts the displays at their cells plus the offset. Month, day and ratios depend on their values
 * for their places, so placing has to follow each change of value or offset.
 */
#include "mdlutl/src/mdlutlpdmonthface.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mdlutl/src/mdlutlpdmodule.h"
#include "zekutl/src/utlsswpos.h"

namespace {

// Cells by display number: balance, yen mark, month, day, entries, games, first bonus, its ratio,
// second bonus, its ratio, medals, money in, money out.
constexpr int kPdmonthfaceCells[kPdMonthFaceDisplays] = {12, 1, 2, 2, 2, 5, 3, 6, 3, 6, 6, 7, 7};
constexpr int kPdmonthfaceYen = 14;
constexpr int kMonth = 2, kDay = 3, kRatio1 = 7, kRatio2 = 9;
// Without the movies' groups: rows at the number fonts' cell pitch.
constexpr int kPdmonthfacePitch = 10, kPdmonthfaceRowStep = 16;
// Movie B names at most this many points for a display; a seventh cell is worked out from the last
// two.
constexpr int kGroupPoints = 6;

int PdmonthfaceFont(int i) { return i <= 1 ? 2 : i <= 3 ? 5 : 7; }

// Both coordinates must hold the marker, so a real point that shares just one of them is kept.
bool Missing(const int16_t* p) { return p[0] == kSswPosMissingX && p[1] == kSswPosMissingY; }

// Reads `names` of `movie` into `points`; false when the movie lacks any.
bool ReadPoints(const void* movie, uint32_t size, const std::vector<std::string>& names, int16_t (*points)[2]) {
    // The caller's array needs room for as many points as there are names. It is filled even when
    // a point is missing, so after false its contents are not to be used.
    if (!movie || names.empty()) return false;
    std::vector<const char*> list;
    // These pointers refer to the strings in `names`, which must stay unchanged until the load
    // returns.
    for (const std::string& n : names) list.push_back(n.c_str());
    const SswPosGroup group = {list.data(), uint32_t(list.size()), 0};
    SswPosGroupOut out[1] = {};
    int16_t(*positions)[2] = utlSswPosLoadGroups(out, movie, size, &group, 1);
    if (!positions) return false;
    bool found = true;
    for (size_t i = 0; i < names.size(); ++i) {
        found = found && !Missing(positions[i]);
        points[i][0] = positions[i][0], points[i][1] = positions[i][1];
    }
    // The points were copied out above because the loaded block is released here.
    utlSswPosFreeGroups(positions);
    return found;
}

// The cells of every display from the two movies. Movie A also carries
// "wa_01" and "wa_02" (the calendar's pair of points); no display of this
// face is given a place at them, so they are not read.
bool LoadCells(PdMonthFace* f, const void* movieA, uint32_t sizeA, const void* movieB, uint32_t sizeB) {
    int16_t points[kValueDrawCells][2] = {};
    std::vector<std::string> names;
    char name[16];
    for (int i = 1; i <= 10; ++i) std::snprintf(name, sizeof name, "s1_%02d", i), names.push_back(name);
    names.push_back("s1_t1"), names.push_back("s1_t2");
    if (!ReadPoints(movieA, sizeA, names, points)) return false;
    std::memcpy(f->cells[0], points, sizeof(int16_t[12][2]));
    if (!ReadPoints(movieA, sizeA, {"en_01"}, f->cells[1])) return false;
    if (!ReadPoints(movieA, sizeA, {"s13_01", "s14_01"}, f->oneDigit)) return false;
    for (int k = 2; k < kPdMonthFaceDisplays; ++k) {
        names.clear();
        const int given = kPdmonthfaceCells[k] < kGroupPoints ? kPdmonthfaceCells[k] : kGroupPoints;
        // Display numbers run one ahead of the names: display 2 reads "s1_01" and "s1_02", display
        // 12 reads "s11_01" to "s11_06".
        for (int i = 1; i <= given; ++i) std::snprintf(name, sizeof name, "s%d_%02d", k - 1, i), names.push_back(name);
        if (!ReadPoints(movieB, sizeB, names, points)) return false;
        for (int c = 0; c < kPdmonthfaceCells[k]; ++c) {
            const int last = given - 1;
            // Beyond the sixth point the last step is repeated: with points five and six at x 50
            // and 60, the seventh cell stands at 70.
            f->cells[k][c][0] = c <= last ? points[c][0] : int16_t(points[last][0] + (c - last) * (points[last][0] - points[last - 1][0]));
            f->cells[k][c][1] = c <= last ? points[c][1] : int16_t(points[last][1] + (c - last) * (points[last][1] - points[last - 1][1]));
        }
    }
    return true;
}

// Overwrites every cell, including those a failed movie read had already filled. Display 3, cell 1
// lands at x 10, y 48.
void PitchCells(PdMonthFace* f) {
    for (int k = 0; k < kPdMonthFaceDisplays; ++k)
        for (int c = 0; c < kValueDrawCells; ++c)
            f->cells[k][c][0] = int16_t(c * kPdmonthfacePitch), f->cells[k][c][1] = int16_t(k * kPdmonthfaceRowStep);
    // One digit stands where the second of two would.
    for (int i = 0; i < 2; ++i) std::memcpy(f->oneDigit[i], f->cells[kMonth + i][1], sizeof f->oneDigit[i]);
}

// Every display at its cells plus the offset; month and day at the place of
// their digit count, the ratios by their digits.
void Place(PdMonthFace* f) {
    for (int k = 0; k < f->count; ++k) {
        ValueDraw* d = &f->displays[k];
        if (k == kRatio1 || k == kRatio2) {
            int16_t at[6][2];
            // The ratio call takes finished positions and no offset, so the offset is added here.
            for (int c = 0; c < 6; ++c) at[c][0] = int16_t(f->cells[k][c][0] + f->dx), at[c][1] = int16_t(f->cells[k][c][1] + f->dy);
            utlValueDrawSetRatioAt(d, f->ratios[k == kRatio2], at, 0x2000);
        } else if ((k == kMonth || k == kDay) && d->cells == 1) {
            utlValueDrawSetPosList(d, f->dx, f->dy, 0x2000, &f->oneDigit[k - kMonth]);
        } else {
            utlValueDrawSetPosList(d, f->dx, f->dy, 0x2000, f->cells[k]);
        }
    }
}

// Sets the cell count that Place later tests: 7 gets one cell and the one-digit place, 12 gets
// two.
void SetDigits(ValueDraw* d, int value) {
    utlValueDrawSetCells(d, value >= 10 ? 2 : 1);
    utlValueDrawSetValue(d, value, 0);
}

}  // namespace

void pdMonthFaceCreate(PdMonthFace* f, bool simple, const void* movieA, uint32_t sizeA, const void* movieB,
                       uint32_t sizeB) {
    // Wipes the whole record, so a face in use must be freed first, and an offset set before
    // creation is lost.
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    f->count = simple ? 2 : kPdMonthFaceDisplays;
    f->fromMovies = !simple && LoadCells(f, movieA, sizeA, movieB, sizeB);
    if (!f->fromMovies) PitchCells(f);
    for (int i = 0; i < f->count; ++i) {
        utlValueDrawCreateSpaced(&f->displays[i], PdmonthfaceFont(i), kPdmonthfaceCells[i], 0, 0, 0x2000, kPdmonthfacePitch, nullptr, 0);
        utlValueDrawSetColor(&f->displays[i], 59, 79, 149, 255);
    }
    Place(f);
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
    // The sign is taken from the 64-bit balance and passed as -1 or 0, so the yen mark gets the
    // same colour as the figure and a zero balance counts as not negative.
    for (int i : {0, 1}) mdlUtlPdValueColor(&d[i], int32_t(balance < 0 ? -1 : 0));
    if (f->count < kPdMonthFaceDisplays) return;
    // A month without days leaves day 0. Day 1 is then used, whose cell is marked kPdNoDay, and
    // the day's figures become 0.
    const int day = m->day >= 1 && m->day <= 31 ? m->day : 1;
    const PdDayCell& c = m->cells[day];  // cells are by day, 1..31
    const bool hasDay = c.count != kPdNoDay;
    auto value = [&](uint32_t v) { return int32_t(hasDay ? v : 0); };
    SetDigits(&d[kMonth], m->month);
    SetDigits(&d[kDay], day);
    utlValueDrawSetValue(&d[4], value(c.count), 0);
    utlValueDrawSetValue(&d[5], value(c.games), kVdGroup);
    utlValueDrawSetValue(&d[6], value(c.bonus1), 0);
    // Only stored here; Place at the end hands the ratios to their displays.
    f->ratios[0] = pdBonusRatio(value(c.bonus1), value(c.games));
    utlValueDrawSetValue(&d[8], value(c.bonus2), 0);
    f->ratios[1] = pdBonusRatio(value(c.bonus2), value(c.games));
    utlValueDrawSetValue(&d[10], value(c.medals), kVdGroup);
    utlValueDrawSetValue(&d[11], value(c.investment), kVdGroup);
    utlValueDrawSetValue(&d[12], value(c.collected), kVdGroup);
    Place(f);
}

// Replaces the offset instead of adding to it, so repeated calls do not drift.
void pdMonthFaceMove(PdMonthFace* f, int dx, int dy) {
    f->dx = int16_t(dx), f->dy = int16_t(dy);
    if (f->created) Place(f);
}

void pdMonthFaceDraw(PdMonthFace* f, Os2dGroup* group, bool showDay) {
    const int n = showDay ? f->count : 2;
    for (int i = 0; f->created && i < n; ++i) utlValueDrawEntry(&f->displays[i], group);
}

void pdMonthFaceFree(PdMonthFace* f) {
    // Only the first `count` displays were created, two in the simple face, so only those are
    // deleted.
    for (int i = 0; f->created && i < f->count; ++i) utlValueDrawDelete(&f->displays[i]);
    f->created = 0;
}

std::string pdMonthFaceText(const PdMonthFace* f) { return f->created ? pdFaceText(f->displays, f->count) : std::string(); }
