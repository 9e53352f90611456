#include "mdlutl/src/mdlutlpdshopface.h"

#include <cstring>

#include "mdlutl/src/mdlutlpdmodule.h"
#include "mdlutl/src/utlnametbl.h"

namespace {

constexpr int kRowCells[kPdShopRowDisplays] = {2, 11, 1, 2};
// Cells of the detail: medals and games with commas, counts, one in N (six
// cells), entries, the win rate.
constexpr int kDetailCells[kPdSdCount] = {9, 9, 4, 4, 6, 6, 4, 3};
constexpr int kFont = 6, kPdshopfaceYen = 14;
// Where the list's first row and its step, and the detail's displays, sit:
// the screens' layout points ("s1_01", "s1_02", the panel's) are not in the
// sample movies.
constexpr int kRowX = 40, kRowY = 60, kPdshopfaceRowStep = 24, kColumnStep = 70, kNameWidth = 13, kNameHeight = 16;
constexpr int kDetailX = 300, kDetailY = 60, kPdshopfacePitch = 10, kDetailStep = 16;

void Ink(ValueDraw* d) { utlValueDrawSetColor(d, 59, 79, 149, 255); }

void SetName(PdShopName* n, const uint16_t* text, int x, int y) {
    n->node = pdFaceName(&n->sprite, n->node, text, kNameWidth, kNameHeight, x, y, 0x2000);
}

void DrawName(PdShopName* n, Os2dGroup* group) {
    if (n->node) os2dEntryPrim(group, &n->sprite);
}

}  // namespace

void pdShopFaceRowAt(int row, int* x, int* y) {
    *x = kRowX;
    *y = kRowY + row * kPdshopfaceRowStep;
}

int pdShopShownNumber(const NameEntry* p) {
    return (p->flags & kNameFlagDefault ? kNameDefaultNumber : p->number) + 1;
}

void pdShopFaceCreate(PdShopFace* f) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    for (int r = 0; r < kPdShopListRows; ++r) {
        os2dInitPrim(&f->names[r].sprite, 2);
        for (int c = 0; c < kPdShopRowDisplays; ++c) {
            utlValueDrawCreateSpaced(&f->rows[r][c], kFont, kRowCells[c], kRowX + (c + 1) * kColumnStep,
                                     kRowY + r * kPdshopfaceRowStep, 0x2000, kPdshopfacePitch, nullptr, 0);
            Ink(&f->rows[r][c]);
        }
    }
    os2dInitPrim(&f->detailName.sprite, 2);
    for (int i = 0; i < kPdSdCount; ++i) {
        for (int c = 0; c < kDetailCells[i]; ++c) {
            f->points[i][c][0] = int16_t(kDetailX + c * kPdshopfacePitch);
            f->points[i][c][1] = int16_t(kDetailY + (i + 1) * kDetailStep);
        }
        f->layouts[i] = {f->points[i], kDetailCells[i]};
        utlValueDrawAlong(&f->detail[i], &f->layouts[i], 0x2000, kFont, 0);
        Ink(&f->detail[i].display);
    }
    f->showDetail = f->showName = 1;
    f->created = 1;
}

void pdShopFaceSet(PdShopFace* f, const PdShopTable* t, int first, int cursor) {
    if (!f->created) return;
    f->rowCount = 0;
    for (int r = 0; r < kPdShopListRows; ++r) {
        const int at = first + r;
        const PdShopRow* row = at >= 0 && at < t->orderCount ? t->order[at] : nullptr;
        if (!row || !row->parlour) {
            SetName(&f->names[r], nullptr, 0, 0);
            continue;
        }
        ValueDraw* d = f->rows[r];
        const int64_t balance = int64_t(row->collected) - int64_t(row->investment);
        SetName(&f->names[r], utlNameTblName(row->parlour), kRowX, kRowY + r * kPdshopfaceRowStep);
        utlValueDrawSetValue(&d[0], utlNameTblRate(row->parlour), 0);
        utlValueDrawSetValue(&d[1], int32_t(balance), kVdGroup | kVdMinus | kVdPlus);
        mdlUtlPdValueColor(&d[1], int32_t(balance < 0 ? -1 : 0));
        const int8_t yen[kValueDrawCells] = {kPdshopfaceYen};
        utlValueDrawSetChars(&d[2], yen);
        utlValueDrawShowAll(&d[2]);
        utlValueDrawSetValue(&d[3], pdShopShownNumber(row->parlour), 0);
        f->rowCount = r + 1;
    }
    const PdShopRow* row = cursor >= 0 && cursor < t->orderCount ? t->order[cursor] : nullptr;
    f->hasDetail = row != nullptr;
    SetName(&f->detailName, row && row->parlour ? utlNameTblName(row->parlour) : nullptr, kDetailX, kDetailY);
    if (!row) return;
    auto d = [&](int i) { return &f->detail[i].display; };
    utlValueDrawSetValue(d(kPdSdMedals), int32_t(row->medals), kVdGroup);
    utlValueDrawSetValue(d(kPdSdGames), int32_t(row->games), kVdGroup);
    utlValueDrawSetValue(d(kPdSdBonus1), int32_t(row->bonus1), 0);
    utlValueDrawSetValue(d(kPdSdBonus2), int32_t(row->bonus2), 0);
    utlValueDrawSetRatioAt(d(kPdSdRatio1), pdBonusRatio(int32_t(row->bonus1), int32_t(row->games)),
                           f->points[kPdSdRatio1], 0x2000);
    utlValueDrawSetRatioAt(d(kPdSdRatio2), pdBonusRatio(int32_t(row->bonus2), int32_t(row->games)),
                           f->points[kPdSdRatio2], 0x2000);
    utlValueDrawSetValue(d(kPdSdEntries), row->entries, 0);
    utlValueDrawSetValue(d(kPdSdWinRate), int32_t(pdWinRate(row->winDays, row->days)), 0);
}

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
    if (!f->created) return;
    for (auto& n : f->names) SetName(&n, nullptr, 0, 0);
    SetName(&f->detailName, nullptr, 0, 0);
    for (auto& row : f->rows)
        for (auto& d : row) utlValueDrawDelete(&d);
    for (auto& d : f->detail) utlValueDrawDelete(&d.display);
    f->created = 0;
}

std::string pdShopFaceText(const PdShopFace* f) {
    std::string text;
    for (int r = 0; f->created && r < f->rowCount; ++r) text += (r ? " / " : "") + pdFaceText(f->rows[r], kPdShopRowDisplays);
    if (!f->created || !f->hasDetail) return text;
    text += " =";
    for (const auto& d : f->detail) text += " " + pdFaceText(&d.display, 1);
    return text;
}
