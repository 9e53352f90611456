/*
 * Lays out, fills and draws seven number displays in rows, with a name above them. Creation comes
 * first and sets `created`, which the other calls on a face test before they touch a display.
 * Setting values and drawing are separate, so the values stay until the next set, and the two show
 * flags only affect drawing.
 */
#include "mdlutl/src/mdlutlpdgraphface.h"

#include <cstring>

#include "mdlutl/src/mdlutlpdmodule.h"

namespace {
// Cells: a year or month, a signed sum with commas, counts.
constexpr int kPdgraphfaceCells[kPdGfCount] = {4, 14, 9, 5, 5, 5, 3};
constexpr int kPdgraphfacePitch = 10, kPdgraphfaceRowStep = 16;
}  // namespace

void pdGraphFaceCreate(PdGraphFace* f, int x, int y) {
    std::memset(static_cast<void*>(f), 0, sizeof *f);
    for (int i = 0; i < kPdGfCount; ++i) {
        for (int c = 0; c < kPdgraphfaceCells[i]; ++c) {
            f->points[i][c][0] = int16_t(x + c * kPdgraphfacePitch);
            f->points[i][c][1] = int16_t(y + i * kPdgraphfaceRowStep);
        }
        // The layout points into the face's own `points`, so the face must stay at its address
        // once created. With the origin at 330,40, cell 3 of row 2 lies at 360,72.
        f->layouts[i] = {f->points[i], kPdgraphfaceCells[i]};
        utlValueDrawAlong(&f->displays[i], &f->layouts[i], 0x2000, kPdGraphFaceFont, 0);
        utlValueDrawSetColor(&f->displays[i].display, 59, 79, 149, 255);
    }
    os2dInitPrim(&f->name, 2);
    f->name.x = int16_t(x), f->name.y = int16_t(y - kPdgraphfaceRowStep), f->name.z = 0x2000;
    f->showName = 1;
    f->showTotals = 1;
    f->created = 1;
}

void pdGraphFaceSetName(PdGraphFace* f, const uint16_t* name) {
    if (f->created) f->nameNode = pdFaceName(&f->name, f->nameNode, name, 10, 14, f->name.x, f->name.y, 0x2000);
}

// Whole percent with the fraction dropped: 7 won of 12 days gives 58.
int32_t pdGraphWinRate(const PdGraphPeriod* p) {
    return p && p->days ? int32_t(uint32_t(p->winDays) * 100 / p->days) : 0;
}

void pdGraphFaceSet(PdGraphFace* f, const PdGraphPeriod* p, int kind) {
    if (!f->created) return;
    auto d = [&](int i) { return &f->displays[i].display; };
    // A month graph shows the month number, a year graph the full year: 3 becomes 2008.
    const int32_t label = !p ? 0 : kind == kPdGraphMonth ? p->month : p->year + 2005;
    const int32_t balance = p ? p->balance : 0;
    utlValueDrawSetValue(d(kPdGfLabel), label, 0);
    utlValueDrawSetValue(d(kPdGfBalance), balance, kVdGroup | kVdMinus | kVdPlus);
    mdlUtlPdValueColor(d(kPdGfBalance), balance);
    utlValueDrawSetValue(d(kPdGfGames), p ? int32_t(p->games) : 0, kVdGroup);
    utlValueDrawSetValue(d(kPdGfBonus1), p ? p->bonus1 : 0, 0);
    utlValueDrawSetValue(d(kPdGfBonus2), p ? p->bonus2 : 0, 0);
    utlValueDrawSetValue(d(kPdGfEntries), p ? p->entries : 0, 0);
    utlValueDrawSetValue(d(kPdGfWinRate), pdGraphWinRate(p), 0);
}

// The flags stand in the loop condition, so hidden totals skip the whole loop while the name can
// still be drawn.
void pdGraphFaceDraw(PdGraphFace* f, Os2dGroup* group) {
    for (int i = 0; f->created && f->showTotals && i < kPdGfCount; ++i)
        utlValueDrawEntry(&f->displays[i].display, group);
    if (f->created && f->nameNode && f->showName) os2dEntryPrim(group, &f->name);
}

void pdGraphFaceDelete(PdGraphFace* f) {
    // The name goes first, while `created` is still set: pdGraphFaceSetName does nothing
    // afterwards. A second delete finds it cleared and does nothing.
    pdGraphFaceSetName(f, nullptr);
    for (int i = 0; f->created && i < kPdGfCount; ++i) utlValueDrawDelete(&f->displays[i].display);
    f->created = 0;
}
