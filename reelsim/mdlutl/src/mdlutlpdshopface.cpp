/*
 * Draws the parlour list with a name and four figures per row, and beside it the totals of the
 * parlour under the cursor. Creation settles the places, all from the movie or all from fixed
 * constants, and makes the displays. Setting then fills them from the sorted table, and drawing
 * uses only what the last set left behind. Names are sprites with a node of their own, which has
 * to be given back when the face is freed.
 */
#include "mdlutl/src/mdlutlpdshopface.h"

#include <cstdio>
#include <cstring>

#include "mdlutl/src/mdlutlpdmodule.h"
#include "mdlutl/src/utlnametbl.h"
#include "zekutl/src/utlsswpos.h"

namespace {

// In order: the rate, the balance, the yen mark and the parlour's number.
constexpr int kRowCells[kPdShopRowDisplays] = {2, 11, 1, 2};
// Cells of the detail: medals and games with commas, counts, one in N (six
// cells), entries, the win rate.
constexpr int kDetailCells[kPdSdCount] = {9, 9, 4, 4, 6, 6, 4, 3};
constexpr int kFont = 6, kPdshopfaceYen = 14;
// A row's figures stand right of its place, a column apart.
constexpr int kColumnStep = 70, kNameWidth = 13, kNameHeight = 16, kPdshopfacePitch = 10;
// The fixed places of a list screen without its points.
constexpr int kRowX = 40, kRowY = 60, kPdshopfaceRowStep = 24;
constexpr int kDetailX = 300, kDetailY = 60, kDetailStep = 16;

void Ink(ValueDraw* d) { utlValueDrawSetColor(d, 59, 79, 149, 255); }

// Passes the old node in and keeps the one returned. Null text is how the face gives up a name,
// both for an empty row and when freeing.
void SetName(PdShopName* n, const uint16_t* text, int x, int y) {
    n->node = pdFaceName(&n->sprite, n->node, text, kNameWidth, kNameHeight, x, y, 0x2000);
}

void DrawName(PdShopName* n, Os2dGroup* group) {
    if (n->node) os2dEntryPrim(group, &n->sprite);
}

void FixedPlaces(PdShopFace* f) {
    f->rowAt[0] = kRowX, f->rowAt[1] = kRowY, f->rowStep[0] = 0, f->rowStep[1] = kPdshopfaceRowStep;
    f->nameAt[0] = kDetailX, f->nameAt[1] = kDetailY;
    for (int i = 0; i < kPdSdCount; ++i)
        for (int c = 0; c < kDetailCells[i]; ++c) {
            f->points[i][c][0] = int16_t(kDetailX + c * kPdshopfacePitch);
            // The name takes the first line of the detail, so the figures start one line lower:
            // display 0 at y 76, display 1 at y 92.
            f->points[i][c][1] = int16_t(kDetailY + (i + 1) * kDetailStep);
        }
}

// Every place from the movie's points; false (with the first point it lacks
// in `missing`) when it lacks any.
bool ReadPlaces(PdShopFace* f, const void* movie, uint32_t size) {
    // Row 0 and 1, the detail's cells, the name.
    constexpr int kGroups = 2 + kPdSdCount;
    // Owns the text that `list` points to, so it has to last until the loader has returned and any
    // missing name has been copied.
    char names[2 + kPdSdCount * kValueDrawCells + 1][16] = {};
    const char* list[sizeof names / sizeof names[0]];
    SswPosGroup groups[kGroups];
    int n = 0;
    // Covers the last `count` names added, so it must be called straight after they are appended
    // and before the next ones.
    auto group = [&](int g, int count) { groups[g] = {list + n - count, uint32_t(count), uint32_t(g)}; };
    for (int r = 1; r <= 2; ++r) std::snprintf(names[n], sizeof names[n], "s1_%02d", r), list[n] = names[n], ++n;
    group(0, 2);
    for (int i = 0; i < kPdSdCount; ++i) {
        // The detail's names start at 2, as "s1" belongs to the rows: display 0 reads "s2_01" to
        // "s2_09", display 7 reads "s9_01" to "s9_03".
        for (int c = 1; c <= kDetailCells[i]; ++c)
            std::snprintf(names[n], sizeof names[n], "s%d_%02d", i + 2, c), list[n] = names[n], ++n;
        group(i + 1, kDetailCells[i]);
    }
    std::snprintf(names[n], sizeof names[n], "hn_01"), list[n] = names[n], ++n;
    group(kGroups - 1, 1);
    // Set in advance, so a null movie or a failed load reports the first point as missing.
    std::snprintf(f->missing, sizeof f->missing, "%s", list[0]);
    SswPosGroupOut out[kGroups] = {};
    int16_t(*at)[2] = movie ? utlSswPosLoadGroups(out, movie, size, groups, kGroups) : nullptr;
    if (!at) return false;
    // Positions come back in the order of the names, so index k serves both. The face's places are
    // written only after this check, and a failure leaves them untouched.
    for (int k = 0; k < n; ++k)
        if (at[k][0] == kSswPosMissingX && at[k][1] == kSswPosMissingY) {
            std::snprintf(f->missing, sizeof f->missing, "%s", list[k]);
            utlSswPosFreeGroups(at);
            return false;
        }
    f->rowAt[0] = at[0][0], f->rowAt[1] = at[0][1];
    // Two points are enough for the whole list: rows at y 60 and 84 give a step of 24, which puts
    // row 3 at 132.
    f->rowStep[0] = int16_t(at[1][0] - at[0][0]), f->rowStep[1] = int16_t(at[1][1] - at[0][1]);
    for (int i = 0; i < kPdSdCount; ++i) std::memcpy(f->points[i], out[i + 1].positions, sizeof(int16_t[2]) * kDetailCells[i]);
    f->nameAt[0] = out[kGroups - 1].positions[0][0], f->nameAt[1] = out[kGroups - 1].positions[0][1];
    f->missing[0] = 0;
    utlSswPosFreeGroups(at);
    return true;
}

}  // namespace

void pdShopFaceRowAt(const PdShopFace* f, int row, int* x, int* y) {
    *x = f->rowAt[0] + row * f->rowStep[0];
    *y = f->rowAt[1] + row * f->rowStep[1];
}

// Stored numbers start at 0 and are shown from 1. The default parlour shows a fixed number,
// whatever its entry holds.
int pdShopShownNumber(const NameEntry* p) {
    return (p->flags & kNameFlagDefault ? kNameDefaultNumber : p->number) + 1;
}

void pdShopFaceCreate(PdShopFace* f, const void* movie, uint32_t movieSize) {
    // Clears nodes and displays without releasing them, so a face in use has to be freed first.
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    f->fromMovie = ReadPlaces(f, movie, movieSize);
    if (!f->fromMovie) FixedPlaces(f);
    for (int r = 0; r < kPdShopListRows; ++r) {
        os2dInitPrim(&f->names[r].sprite, 2);
        int x = 0, y = 0;
        pdShopFaceRowAt(f, r, &x, &y);
        for (int c = 0; c < kPdShopRowDisplays; ++c) {
            // The name stands at the row's place and the figures follow 70 apart: with the fixed
            // places the balance, column 1, starts at x 180.
            utlValueDrawCreateSpaced(&f->rows[r][c], kFont, kRowCells[c], x + (c + 1) * kColumnStep, y, 0x2000,
                                     kPdshopfacePitch, nullptr, 0);
            Ink(&f->rows[r][c]);
        }
    }
    os2dInitPrim(&f->detailName.sprite, 2);
    for (int i = 0; i < kPdSdCount; ++i) {
        // The layout points at this face's own points, so the face must stay at one address and
        // not be copied once created.
        f->layouts[i] = {f->points[i], kDetailCells[i]};
        utlValueDrawAlong(&f->detail[i], &f->layouts[i], 0x2000, kFont, 0);
        Ink(&f->detail[i].display);
    }
    f->showDetail = f->showName = 1;
    f->created = 1;
}

// Both `first` and `cursor` are indexes into the sorted order, not screen rows, so the detail can
// belong to a parlour scrolled out of the list.
void pdShopFaceSet(PdShopFace* f, const PdShopTable* t, int first, int cursor) {
    if (!f->created) return;
    f->rowCount = 0;
    for (int r = 0; r < kPdShopListRows; ++r) {
        const int at = first + r;
        // Indexes outside the order give an empty row, as happens below the end of a short list.
        const PdShopRow* row = at >= 0 && at < t->orderCount ? t->order[at] : nullptr;
        if (!row || !row->parlour) {
            SetName(&f->names[r], nullptr, 0, 0);
            continue;
        }
        ValueDraw* d = f->rows[r];
        const int64_t balance = int64_t(row->collected) - int64_t(row->investment);
        int x = 0, y = 0;
        pdShopFaceRowAt(f, r, &x, &y);
        SetName(&f->names[r], utlNameTblName(row->parlour), x, y);
        utlValueDrawSetValue(&d[0], utlNameTblRate(row->parlour), 0);
        utlValueDrawSetValue(&d[1], int32_t(balance), kVdGroup | kVdMinus | kVdPlus);
        // Passes only the sign, taken before the balance is narrowed to 32 bits; zero counts as
        // not negative.
        mdlUtlPdValueColor(&d[1], int32_t(balance < 0 ? -1 : 0));
        const int8_t yen[kValueDrawCells] = {kPdshopfaceYen};
        utlValueDrawSetChars(&d[2], yen);
        utlValueDrawShowAll(&d[2]);
        utlValueDrawSetValue(&d[3], pdShopShownNumber(row->parlour), 0);
        f->rowCount = r + 1;
    }
    const PdShopRow* row = cursor >= 0 && cursor < t->orderCount ? t->order[cursor] : nullptr;
    // Without a row under the cursor the detail's figures keep their old values, and this flag
    // keeps them from being drawn.
    f->hasDetail = row != nullptr;
    SetName(&f->detailName, row && row->parlour ? utlNameTblName(row->parlour) : nullptr, f->nameAt[0],
            f->nameAt[1]);
    if (!row) return;
    auto d = [&](int i) { return &f->detail[i].display; };
    utlValueDrawSetValue(d(kPdSdMedals), int32_t(row->medals), kVdGroup);
    utlValueDrawSetValue(d(kPdSdGames), int32_t(row->games), kVdGroup);
    utlValueDrawSetValue(d(kPdSdBonus1), int32_t(row->bonus1), 0);
    utlValueDrawSetValue(d(kPdSdBonus2), int32_t(row->bonus2), 0);
    // The ratio is placed along with its value, so the display's points are passed again on each
    // set.
    utlValueDrawSetRatioAt(d(kPdSdRatio1), pdBonusRatio(int32_t(row->bonus1), int32_t(row->games)),
                           f->points[kPdSdRatio1], 0x2000);
    utlValueDrawSetRatioAt(d(kPdSdRatio2), pdBonusRatio(int32_t(row->bonus2), int32_t(row->games)),
                           f->points[kPdSdRatio2], 0x2000);
    utlValueDrawSetValue(d(kPdSdEntries), row->entries, 0);
    // The rate is taken over days played, not over entries.
    utlValueDrawSetValue(d(kPdSdWinRate), int32_t(pdWinRate(row->winDays, row->days)), 0);
}

// The two switches are independent: the detail's name can be shown without its figures, or the
// figures without the name.
void pdShopFaceDraw(PdShopFace* f, Os2dGroup* group) {
    if (!f->created) return;
    for (int r = 0; r < f->rowCount; ++r) {
        DrawName(&f->names[r], group);
        for (auto& d : f->rows[r]) utlValueDrawEntry(&d, group);
    }
    if (!f->hasDetail) return;
    if (f->showName) DrawName(&f->detailName, group);
    for (int i = 0; f->showDetail && i < kPdSdCount; ++i) utlValueDrawEntry(&f->detail[i].display, group);
}

void pdShopFaceFree(PdShopFace* f) {
    // Clearing `created` at the end makes a second call return here, before nodes and displays are
    // released twice.
    if (!f->created) return;
    for (auto& n : f->names) SetName(&n, nullptr, 0, 0);
    SetName(&f->detailName, nullptr, 0, 0);
    for (auto& row : f->rows)
        for (auto& d : row) utlValueDrawDelete(&d);
    for (auto& d : f->detail) utlValueDrawDelete(&d.display);
    f->created = 0;
}

// Rows are separated by " / ", and the detail follows after " =". It is included even while
// showDetail is 0, as only hasDetail is tested.
std::string pdShopFaceText(const PdShopFace* f) {
    std::string text;
    for (int r = 0; f->created && r < f->rowCount; ++r) text += (r ? " / " : "") + pdFaceText(f->rows[r], kPdShopRowDisplays);
    if (!f->created || !f->hasDetail) return text;
    text += " =";
    for (const auto& d : f->detail) text += " " + pdFaceText(&d.display, 1);
    return text;
}
