/*
 * Lays out and fills the number displays of the four entry faces, A to D, from a day page's
 * working record. kFaces lists the values a face shows, and a value's position in that list is
 * both its display index and its row on the screen. A face is created first, set again when the
 * page or cursor changes, then drawn. The created flag makes the other calls do nothing before
 * creation and after pdEntryFaceFree.
 */
#include "mdlutl/src/mdlutlpdentryface.h"

#include <cstring>

namespace {

// The order is relied on: it indexes kCells, and kRate to kBonus2End run in step with PdField.
// kInvestment is 5 and kRate 2, so 5 - 2 + kPdFieldRate gives 4, kPdFieldInvestment.
enum Value {
    kMonth,
    kDay,
    kRate,
    kNumber,
    kMedals,
    kInvestment,
    kCollected,
    kGameStart,
    kGameEnd,
    kBonus1Start,
    kBonus1End,
    kBonus2Start,
    kBonus2End,
    kBalance,
    kYen,
    kGames,
    kBonus1,
    kRatio1,
    kBonus2,
    kRatio2,
};

struct FaceRow {
    int count;
    Value values[kPdEntryFaceDisplays];
};
// Indexed by kind, so the rows have to follow the order of the kPdFace constants.
const FaceRow kFaces[4] = {
    {6, {kMonth, kDay, kInvestment, kCollected, kBalance, kYen}},
    {6, {kMonth, kDay, kInvestment, kCollected, kBalance, kYen}},
    {12, {kMonth, kDay, kInvestment, kCollected, kGames, kMedals, kBonus1, kRatio1, kBonus2, kRatio2, kBalance, kYen}},
    {20, {kMonth,     kDay,     kRate,        kNumber,    kMedals,      kInvestment, kCollected,
          kGameStart, kGameEnd, kBonus1Start, kBonus1End, kBonus2Start, kBonus2End,  kBalance,
          kYen,       kGames,   kBonus1,      kRatio1,    kBonus2,      kRatio2}},
};

// Cells by value: a signed balance with commas takes 8, money 7, medals 6.
constexpr int kCells[] = {2, 2, 2, 4, 6, 7, 7, 5, 5, 3, 3, 3, 3, 8, 1, 5, 3, 6, 3, 6};
constexpr int kYenGlyph = 14;
// The faces' movies (their position groups) are not in the sample packs:
// one display a row from the face's point.
constexpr int kPitch = 10, kPdentryfaceRowStep = 14;

int Font(int kind, Value v) {
    if (v == kMonth || v == kDay) return 8;
    return kind == kPdFaceA || kind == kPdFaceB ? 1 : 3;
}

bool Editable(Value v) { return v >= kRate && v <= kBonus2End; }

// The edit faces' cursor rows: D 1..11 the editable fields, B 0 and 1 the money.
Value CursorValue(int kind, int row) {
    // kYen stands for no lit row, as it is not editable. On D, row 4 gives kRate + 3, which is
    // kInvestment.
    if (kind == kPdFaceD) return row >= 1 && row <= 11 ? Value(kRate + row - 1) : kYen;
    if (kind == kPdFaceB) return row == 0 ? kInvestment : row == 1 ? kCollected : kYen;
    return kYen;
}

}  // namespace

// A kind out of range falls back to A, which keeps the kFaces index valid. Zeroing drops old
// displays without deleting them, so a face in use has to be freed first.
void pdEntryFaceCreate(PdEntryFace* f, int kind, int x, int y) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    f->kind = kind < kPdFaceA || kind > kPdFaceD ? kPdFaceA : kind;
    f->count = kFaces[f->kind].count;
    f->x = int16_t(x), f->y = int16_t(y);
    for (int i = 0; i < f->count; ++i) {
        const Value v = kFaces[f->kind].values[i];
        utlValueDrawCreateSpaced(&f->displays[i], Font(f->kind, v), kCells[v], x, y + i * kPdentryfaceRowStep, 10752, kPitch,
                                 nullptr, 0);
    }
    f->created = 1;
}

void pdEntryFaceSet(PdEntryFace* f, const PdDayPage* page, int cursor) {
    if (!f->created) return;
    const PdataRecord& r = page->edit;
    const int64_t balance = int64_t(r.collected) - int64_t(r.investment);
    const int32_t games = r.gameEnd - r.gameStart, bonus1 = r.bonus1End - r.bonus1Start,
                  bonus2 = r.bonus2End - r.bonus2Start;
    // An untouched new slot: the view faces show the date (and A its yen mark) alone.
    const bool untouched = (page->state & 3) == 0;
    const Value lit = CursorValue(f->kind, cursor);
    for (int i = 0; i < f->count; ++i) {
        ValueDraw* d = &f->displays[i];
        const Value v = kFaces[f->kind].values[i];
        switch (v) {
            case kMonth:
                utlValueDrawSetValue(d, page->month, 0);
                break;
            case kDay:
                utlValueDrawSetValue(d, page->day, 0);
                break;
            case kBalance:
                utlValueDrawSetValue(d, int32_t(balance), kVdGroup | kVdMinus | kVdPlus);
                break;
            case kYen: {
                const int8_t yen[kValueDrawCells] = {kYenGlyph};
                utlValueDrawSetChars(d, yen);
                utlValueDrawShowAll(d);
                break;
            }
            case kGames:
                utlValueDrawSetValue(d, games, kVdGroup);
                break;
            case kBonus1:
                utlValueDrawSetValue(d, bonus1, 0);
                break;
            case kBonus2:
                utlValueDrawSetValue(d, bonus2, 0);
                break;
            case kRatio1:
            case kRatio2:
                pdFaceRatio(d, uint32_t(v == kRatio1 ? bonus1 : bonus2), uint32_t(games), f->x, f->y + i * kPdentryfaceRowStep,
                            kPitch);
                break;
            default: {
                const int field = kPdFieldRate + (v - kRate);
                const bool comma =
                    v == kMedals || v == kInvestment || v == kCollected || v == kGameStart || v == kGameEnd;
                utlValueDrawSetValue(d, int32_t(pdDayFieldGet(&r, field)), comma ? kVdGroup : 0);
                break;
            }
        }
        // The yen mark takes the balance's colour, and a balance of 0 is coloured like a gain.
        if (v == kBalance || v == kYen)
            utlValueDrawSetColor(d, balance >= 0 ? 61 : 232, balance >= 0 ? 119 : 58, balance >= 0 ? 253 : 58, 255);
        else if (f->kind == kPdFaceD && Editable(v))
            utlValueDrawSetColor(d, 128, 128, 128, 255);
        else
            utlValueDrawSetColor(d, 59, 79, 149, 255);
        // Overrides the colour chosen above. kYen is left out because CursorValue returns it for
        // no row, and the mark would otherwise light up.
        if (v == lit && v != kYen) utlValueDrawSetColor(d, 255, 255, 255, 255);
        // Hidden on an untouched slot: everything but the date (and A's yen mark).
        const bool keep = v == kMonth || v == kDay || (v == kYen && f->kind == kPdFaceA);
        // Comes after the values and the yen mark's show-all, so nothing later in the pass brings
        // the cells back. B and D keep their values, being the edit faces.
        if (untouched && (f->kind == kPdFaceA || f->kind == kPdFaceC) && !keep) utlValueDrawSetRange(d, 0, 0);
    }
}

// Empties the display under the cursor and hands back its place. With no lit row or no created
// face it returns false and leaves x and y unwritten.
bool pdEntryFaceHideRow(PdEntryFace* f, int cursor, int* x, int* y) {
    const Value lit = CursorValue(f->kind, cursor);
    for (int i = 0; f->created && i < f->count && lit != kYen; ++i) {
        if (kFaces[f->kind].values[i] != lit) continue;
        utlValueDrawSetRange(&f->displays[i], 0, 0);
        *x = f->displays[i].x, *y = f->displays[i].y;
        return true;
    }
    return false;
}

void pdEntryFaceDraw(PdEntryFace* f, Os2dGroup* group) {
    for (int i = 0; f->created && i < f->count; ++i) utlValueDrawEntry(&f->displays[i], group);
}

// Clearing the flag keeps a second call from deleting the displays twice.
void pdEntryFaceFree(PdEntryFace* f) {
    for (int i = 0; f->created && i < f->count; ++i) utlValueDrawDelete(&f->displays[i]);
    f->created = 0;
}

std::string pdEntryFaceText(const PdEntryFace* f) {
    return f->created ? pdFaceText(f->displays, f->count) : std::string();
}
