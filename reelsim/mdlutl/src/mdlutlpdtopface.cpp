/*
 * Shows the summary of the whole record book as a column of number displays: first and last date,
 * span, balance, money in and out, day counts, win rate and a yen mark. A caller creates the face,
 * fills it from a PdTopSummary, moves and draws it, and deletes it at the end. Filling writes the
 * values and picks the balance's colour, and moving places the displays again from their row
 * numbers. The created flag turns the other calls into no-ops on a face that is not live.
 */
#include "mdlutl/src/mdlutlpdtopface.h"

#include <cstring>
#include <initializer_list>

namespace {

// Cells of each display: dates, the span, sums with sign and commas, day counts, the yen mark.
constexpr int kPdtopfaceCells[kPdTopDisplays] = {4, 2, 2, 4, 2, 2, 5, 14, 13, 13, 4, 4, 4, 3, 1};
constexpr int kPdtopfaceDash = 10, kPdtopfaceYen = 14;
constexpr uint8_t kDateColour[3] = {166, 66, 26};
constexpr uint8_t kNumberColour[3] = {59, 79, 149};
constexpr uint8_t kMinusColour[3] = {232, 58, 58};

// The cell pitch of the number font. The movie's groups ("s1_01".."s4_09",
// "s5_01_1".."s5_04_3c", "en_01") are known by name only, not which display
// or cell each places, so the displays keep this pitch.
constexpr int kPdtopfacePitch = 12;

void PdtopfaceColour(ValueDraw* d, const uint8_t (&c)[3]) { utlValueDrawSetColor(d, c[0], c[1], c[2], 255); }

void Dashes(ValueDraw* d) {
    int8_t codes[kValueDrawCells] = {};
    for (int i = 0; i < d->cells; ++i) codes[i] = kPdtopfaceDash;
    utlValueDrawSetChars(d, codes);
    utlValueDrawShowAll(d);
}

}  // namespace

void pdTopFaceCreate(PdTopFace* f) {
    // The old contents are wiped unread, so a live face must go through pdTopFaceDelete before it
    // is created again.
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    for (int i = 0; i < kPdTopDisplays; ++i) {
        utlValueDrawCreateSpaced(&f->displays[i], kPdTopFont, kPdtopfaceCells[i], 0, i * 16, 0x2000, kPdtopfacePitch, nullptr, 0);
        PdtopfaceColour(&f->displays[i], i <= 6 ? kDateColour : kNumberColour);
    }
    f->created = 1;
}

void pdTopFaceSet(PdTopFace* f, const PdTopSummary* t) {
    if (!f->created) return;
    ValueDraw* d = f->displays;
    const PdPeriod& p = t->period;
    // With a span below one day the six date displays show dashes, while display 6 still shows the
    // span as a number.
    if (p.spanDays < 1) {
        for (int i = 0; i < 6; ++i) Dashes(&d[i]);
    } else {
        const int32_t dates[6] = {p.firstYear, p.firstMonth, p.firstDay, p.lastYear, p.lastMonth, p.lastDay};
        for (int i = 0; i < 6; ++i) utlValueDrawSetValue(&d[i], dates[i], 0);
    }
    utlValueDrawSetValue(&d[6], int32_t(p.spanDays), 0);
    // Widened before subtracting to keep the sign: 3000 collected against 5000 put in gives -2000.
    const int64_t balance = int64_t(t->collected) - int64_t(t->investment);
    utlValueDrawSetValue(&d[7], int32_t(balance), kVdGroup | kVdMinus | kVdPlus);
    utlValueDrawSetValue(&d[8], int32_t(t->investment), kVdGroup);
    utlValueDrawSetValue(&d[9], int32_t(t->collected), kVdGroup);
    utlValueDrawSetValue(&d[10], t->playDays, 0);
    utlValueDrawSetValue(&d[11], t->winDays, 0);
    utlValueDrawSetValue(&d[12], t->loseDays, 0);
    utlValueDrawSetValue(&d[13], t->winRate, 0);
    const int8_t yen[kValueDrawCells] = {kPdtopfaceYen};
    utlValueDrawSetChars(&d[14], yen);
    utlValueDrawShowAll(&d[14]);
    // Set for gains too, or the red of an earlier loss would stay; a balance of 0 is not red.
    for (int i : {7, 14}) PdtopfaceColour(&d[i], balance < 0 ? kMinusColour : kNumberColour);
}

void pdTopFaceMove(PdTopFace* f, int dx, int dy) {
    // Computed from the row and not from the old position, so repeated moves do not add up: offset
    // (5, 10) puts display 3 at (5, 58).
    for (int i = 0; f->created && i < kPdTopDisplays; ++i) utlValueDrawSetPos(&f->displays[i], dx, i * 16 + dy, 0x2000);
}

void pdTopFaceDraw(PdTopFace* f, Os2dGroup* group) {
    for (int i = 0; f->created && i < kPdTopDisplays; ++i) utlValueDrawEntry(&f->displays[i], group);
}

void pdTopFaceDelete(PdTopFace* f) {
    for (int i = 0; f->created && i < kPdTopDisplays; ++i) utlValueDrawDelete(&f->displays[i]);
    f->created = 0;
}
