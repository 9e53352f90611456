/*
 * Turns a PdSum into the numbers of one page and shows them on a grid of value displays.
 * pdSumPageValues makes a list of typed values without touching any display, and pdSumFaceSet
 * applies entry i of that list to display i, so the order of the list is the layout. The face must
 * be created before it is set, moved or drawn; until then those calls do nothing. Displays are
 * reused from page to page, so each set restores what an earlier page may have changed.
 */
#include "mdlutl/src/mdlutlpdsumface.h"

#include <cstring>

#include "mdlutl/src/mdlutlpd.h"
#include "mdlutl/src/mdlutlpdmodule.h"

namespace {

constexpr int kPdsumfaceCells = 14, kDashCells = 3;
constexpr int kDash = 10, kPdsumfaceYen = 14;
constexpr int kSigned = kVdGroup | kVdMinus | kVdPlus;
// The cell pitch and row step of the number font: the movie's groups place
// the displays where the screen carries them (the sample movies carry none).
constexpr int kPdsumfacePitch = 10, kPdsumfaceRowStep = 16, kRows = 12, kColumn = 240;

PdSumValue Num(int64_t v, int32_t flags = 0) { return {kPdSumNumber, int32_t(v), flags, 0, 0}; }
// `v` is in tenths: 5 stands for 0.5.
PdSumValue Tenths(int64_t v) { return {kPdSumTenths, int32_t(v), 0, 0, 0}; }
// Carries the count and games along because pdFaceRatio draws from them, not from `value`.
PdSumValue Ratio(uint32_t count, uint32_t games) {
    return {kPdSumRatio, pdBonusRatio(int32_t(count), int32_t(games)), 0, count, games};
}

// Pages 0..2: the totals divided by `by` (1, months or play days).
int Sums(const PdSum* s, int page, PdSumValue* out) {
    const int64_t balance = int64_t(s->collected) - int64_t(s->investment);
    const int64_t count = page == 0 ? 1 : page == 1 ? s->months : s->playDays;
    const int64_t by = count > 0 ? count : 1;  // a page without its count hides its numbers
    // Integer division drops the fraction toward zero: -1000 over 3 months shows -333.
    out[0] = Num(balance / by, kSigned);
    out[1] = {kPdSumYen, 0, 0, 0, 0};
    out[2] = Num(s->investment / by, kVdGroup);
    out[3] = Num(s->collected / by, kVdGroup);
    out[4] = Num(s->medals / by, kVdGroup);
    if (page == 2) {
        // Won and lost days, win rate and play days have no average per play day, so dashes fill
        // their slots.
        for (int i = 5; i <= 8; ++i) out[i] = {kPdSumDashes, 0, 0, 0, 0};
        // Scaled by 10 before dividing to keep one decimal: 7 entries on 2 days give 35, shown as
        // 3.5.
        out[10] = Tenths(int64_t(s->entries) * 10 / by);
    } else {
        out[5] = Num(s->winDays / by);
        out[6] = Num(s->loseDays / by);
        // Tenths of a percent, not divided by `by`: 3 won of 8 days give 375, or 37.5.
        out[7] = Tenths(s->playDays ? int64_t(s->winDays) * 1000 / s->playDays : 0);
        out[8] = Num(s->playDays / by);
        out[10] = Num(s->entries / by);
    }
    out[9] = Num(s->games / by, kVdGroup);
    out[11] = Num(s->bonus1 / by);
    // Taken from the totals on each page, so the rounding of the averages doesn't affect it.
    out[12] = Ratio(s->bonus1, s->games);
    out[13] = Num(s->bonus2 / by);
    out[14] = Ratio(s->bonus2, s->games);
    return 15;
}

// Writes four values with the day or three without, and returns the place after them for the next
// mark.
PdSumValue* Mark(const PdSumMark& m, bool day, PdSumValue* out) {
    *out++ = Num(m.yearOffset + 2005);
    *out++ = Num(m.month);
    if (day) *out++ = Num(m.day);
    *out++ = Num(m.balance, kSigned);
    return out;
}

// Fills 23 values: the play days, two day marks of 4, two month marks of 3, seven weekday win
// rates and the overall one.
int Records(const PdSum* s, PdSumValue* out) {
    out[0] = Num(s->playDays);
    PdSumValue* o = Mark(s->bestDay, true, out + 1);
    o = Mark(s->worstDay, true, o);
    o = Mark(s->bestMonth, false, o);
    o = Mark(s->worstMonth, false, o);
    for (const auto& w : s->weekdays) *o++ = Num(pdWinRate(w.winDays, w.playDays));
    *o++ = Num(pdWinRate(s->winDays, s->playDays));
    return int(o - out);
}

// Shows one glyph code repeated over `cells` cells, which must not exceed kValueDrawCells.
void Glyphs(ValueDraw* d, int cells, int code) {
    int8_t codes[kValueDrawCells] = {};
    std::memset(codes, code, size_t(cells));
    utlValueDrawSetCells(d, cells);
    utlValueDrawSetChars(d, codes);
    utlValueDrawShowAll(d);
    utlValueDrawSetPos(d, d->x, d->y, d->z);  // glyph widths differ from the digits'
}

// Fills a column of 12 before starting the next: display 14 stands 240 to the right and 32 down
// from the face's offset.
void PdsumfacePlace(PdSumFace* f, int i) {
    utlValueDrawSetPos(&f->displays[i], f->dx + (i / kRows) * kColumn, f->dy + (i % kRows) * kPdsumfaceRowStep, 0x2000);
}

}  // namespace

int pdSumPageValues(const PdSum* s, int page, PdSumValue* out) {
    if (page < 0 || page > 3) return 0;  // page 4 shows nothing
    const int n = page == 3 ? Records(s, out) : Sums(s, page, out);
    // A page without data keeps its count and its yen mark but hides the rest, including the unset
    // extremes of the best and worst marks.
    if (!pdSumPageHasData(s, page))
        for (int i = 0; i < n; ++i)
            if (out[i].show != kPdSumYen) out[i] = {kPdSumHidden, 0, 0, 0, 0};
    return n;
}

void pdSumFaceCreate(PdSumFace* f) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    for (int i = 0; i < kPdSumFaceDisplays; ++i) {
        utlValueDrawCreateSpaced(&f->displays[i], kPdSumFaceFont, kPdsumfaceCells, 0, 0, 0x2000, kPdsumfacePitch, nullptr, 0);
        PdsumfacePlace(f, i);
    }
    f->created = 1;
}

void pdSumFaceSet(PdSumFace* f, const PdSum* s, int page) {
    if (!f->created) return;
    PdSumValue v[kPdSumFaceDisplays] = {};
    f->count = pdSumPageValues(s, page, v);
    const int64_t balance = int64_t(s->collected) - int64_t(s->investment);
    for (int i = 0; i < f->count; ++i) {
        ValueDraw* d = &f->displays[i];
        // Cleared for every kind, since an earlier page may have shown tenths on this display.
        d->minShown = 0;
        PdsumfacePlace(f, i);  // one in N moves its own origin
        switch (v[i].show) {
            case kPdSumHidden: utlValueDrawSetRange(d, 0, 0); break;
            case kPdSumDashes: Glyphs(d, kDashCells, kDash); break;
            case kPdSumYen: Glyphs(d, 1, kPdsumfaceYen); break;
            case kPdSumRatio: pdFaceRatio(d, v[i].count, v[i].games, d->x, d->y, kPdsumfacePitch); break;
            default:
                // Back to the full cell count, which dashes or a yen mark may have cut to 3 or 1.
                utlValueDrawSetCells(d, kPdsumfaceCells);
                d->minShown = v[i].show == kPdSumTenths ? 2 : 0;  // 0.5 shows as "0" and "5"
                utlValueDrawSetValue(d, v[i].value, v[i].flags);
        }
        // Displays 0 and 1, on pages 0 to 2 the balance and its yen mark, follow the sign of the
        // total balance; a balance of 0 is coloured like a gain.
        if (i <= 1)
            mdlUtlPdValueColor(d, int32_t(balance < 0 ? -1 : 0));
        else
            utlValueDrawSetColor(d, 59, 79, 149, 255);
    }
}

// Glyphs and ratios adjust their own origins, so a move sets the whole page again. Pass the
// summary and page being shown, or the contents change too.
void pdSumFaceMove(PdSumFace* f, const PdSum* s, int page, int dx, int dy) {
    if (!f->created || (f->dx == dx && f->dy == dy)) return;
    f->dx = int16_t(dx), f->dy = int16_t(dy);
    pdSumFaceSet(f, s, page);
}

void pdSumFaceDraw(PdSumFace* f, Os2dGroup* group) {
    for (int i = 0; f->created && i < f->count; ++i) utlValueDrawEntry(&f->displays[i], group);
}

void pdSumFaceDelete(PdSumFace* f) {
    // Releases each display that was created, not only the `count` in use on the current page.
    for (int i = 0; f->created && i < kPdSumFaceDisplays; ++i) utlValueDrawDelete(&f->displays[i]);
    f->created = 0;
}

std::string pdSumFaceText(const PdSumFace* f) { return f->created ? pdFaceText(f->displays, f->count) : std::string(); }
