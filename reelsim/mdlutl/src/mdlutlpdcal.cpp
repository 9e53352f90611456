/*
 * Lays out one month as a grid of day numbers, balances and picture tiles, and draws it.
 * pdCalCreate comes first, as the other calls do nothing until it has run. pdCalSet then turns
 * each day's week and weekday into a place on the grid and fills the displays. It also copies the
 * picture and its rectangle into the tiles, so a new frame needs another pdCalSet before the next
 * draw. pdCalMove shifts what is already placed, and later pdCalSet calls keep that offset.
 */
#include "mdlutl/src/mdlutlpdcal.h"

#include <cstring>

#include "mdlutl/src/mdlutlpd.h"
#include "zekos/src/gimpicture.h"
#include "zekutl/src/utlgfont.h"
#include "zekutl/src/utlsswpos.h"

namespace {

constexpr int kDayCells = 2, kBalanceCells = 8;
constexpr uint16_t kDepth = 8192;
// Without the face movie's anchors: the first cell and the column and row
// steps that fit seven balances of the font across the screen.
constexpr int kGridX = 16, kGridY = 48, kRowStep = 32;

// Class 1 is blue, 2 red and the rest grey. The classes serve both a day's mark and the sign of
// its balance.
void Colour(ValueDraw* d, int cls) {
    if (cls == 1)
        utlValueDrawSetColor(d, 59, 79, 149, 255);
    else if (cls == 2)
        utlValueDrawSetColor(d, 232, 58, 58, 255);
    else
        utlValueDrawSetColor(d, 128, 128, 128, 255);
}

// The day numbers' places from the movie, as offsets from "wa_01"; false
// when it lacks any of them.
bool DigitPlaces(PdCal* c, const void* movie, uint32_t size) {
    // The order matters: 0 is the reference point, 1 the single digit, 2 and 3 the two digits.
    // With "wa_01" at (20, 60) and "d1_01" at (28, 62) the stored offset is (8, 2).
    static const char* const kNames[] = {"wa_01", "d1_01", "d2_01", "d2_02"};
    SswPosTable* t = movie ? utlSswPosCreate(movie, size, kNames, 4) : nullptr;
    if (!t) return false;
    bool found = true;
    for (uint32_t k = 0; k < 4; ++k) found = found && utlSswPosHasObject(t, k);
    if (found) {
        const int x = utlSswPosGetX(t, 0), y = utlSswPosGetY(t, 0);
        c->oneDigit[0] = int16_t(utlSswPosGetX(t, 1) - x), c->oneDigit[1] = int16_t(utlSswPosGetY(t, 1) - y);
        for (uint32_t k = 0; k < 2; ++k)
            c->twoDigits[k][0] = int16_t(utlSswPosGetX(t, 2 + k) - x), c->twoDigits[k][1] = int16_t(utlSswPosGetY(t, 2 + k) - y);
    }
    utlSswPosDelete(t);
    return found;
}

// The two anchors give the first cell and the step to the next. On the built-in grid at pitch 8,
// x0 is 16 and x1 is 88, so column 3 lies at 16 + 72 * 3 = 232 before the offset.
int CellX(const PdCal* c, int column) { return c->x0 + (c->x1 - c->x0) * column + c->dx; }
int CellY(const PdCal* c, int row) { return c->y0 + (c->y1 - c->y0) * row + c->dy; }

}  // namespace

void pdCalCreate(PdCal* c, const void* movie, uint32_t movieSize, int font) {
    // This wipes the picture pointer and the displays, so a calendar already in use must go
    // through pdCalFree first.
    std::memset(static_cast<void*>(c), 0, sizeof *c);
    c->font = font;
    GfontRect digit{};
    c->pitch = utlGfontGlyphRect(font, 0, &digit) ? digit.width : 8;
    c->lineHeight = utlGfontGlyphRect(font, 0, &digit) ? digit.height : 10;
    c->x0 = kGridX, c->y0 = kGridY;
    // A column is eight balance cells and one empty cell wide.
    c->x1 = int16_t(kGridX + c->pitch * (kBalanceCells + 1)), c->y1 = int16_t(kGridY + kRowStep);
    int16_t anchors[2][2];
    // The anchors are filled only on success, so they are read only in here. The digit places are
    // offsets from "wa_01" and are looked up only once that point is known to exist.
    if (pdFaceAnchors(movie, movieSize, anchors)) {
        c->x0 = anchors[0][0], c->y0 = anchors[0][1], c->x1 = anchors[1][0], c->y1 = anchors[1][1];
        c->digitsFromMovie = DigitPlaces(c, movie, movieSize);
    }
    // Displays are indexed by the day itself, so slot 0 stays unused.
    for (int d = 1; d <= 31; ++d) {
        utlValueDrawCreateSpaced(&c->days[d], font, kDayCells, 0, 0, kDepth, c->pitch, nullptr, 0);
        utlValueDrawCreateSpaced(&c->balances[d], font, kBalanceCells, 0, 0, kDepth, c->pitch, nullptr, 0);
    }
    for (Os2dSprite& t : c->tiles) {
        os2dInitPrim(&t, 2);
        t.z = kDepth;
        t.colour.rgba[0] = t.colour.rgba[1] = t.colour.rgba[2] = 128;
        t.colour.rgba[3] = 255;
    }
    c->created = 1;
}

bool pdCalSetFrame(PdCal* c, const void* data, uint32_t size, int u, int v, int w, int h) {
    if (!c->created) return false;
    if (c->picture) gimPictureRelease(c->picture);
    // Cleared before the new data is checked: a failed load then leaves no picture, and pdCalFree
    // cannot release the old one twice.
    c->picture = nullptr;
    if (!data || size == 0) return false;
    GimPicture* p = gimPictureCreate(nullptr);
    if (!p) return false;
    if (!gimPictureLoad(p, data, size, 0)) {
        gimPictureRelease(p);
        return false;
    }
    c->picture = p;
    c->u = int16_t(u), c->v = int16_t(v), c->w = int16_t(w), c->h = int16_t(h);
    return true;
}

void pdCalSet(PdCal* c, const PdMonth* m) {
    if (!c->created) return;
    c->tileCount = 0;
    for (int d = 1; d <= 31; ++d) {
        const PdDayCell& cell = m->cells[d];
        // A day of the month without entries still shows its number and tile, but no balance.
        c->shown[d] = cell.count != kPdNoDay;
        c->balanced[d] = c->shown[d] && cell.count > 0;
        if (!c->shown[d]) continue;
        const int x = CellX(c, cell.weekday), y = CellY(c, cell.week);
        // With pitch 8 and no movie places, a single digit's display starts 4 left of x. Its
        // second cell then covers x + 4 to x + 12, the middle of the 16 that two digits take.
        if (c->digitsFromMovie) {
            // One digit shows in the second cell: the first stands a pitch before it.
            const int16_t one[2][2] = {{int16_t(c->oneDigit[0] - c->pitch), c->oneDigit[1]},
                                       {c->oneDigit[0], c->oneDigit[1]}};
            utlValueDrawSetPosList(&c->days[d], x, y, kDepth, d < 10 ? one : c->twoDigits);
        } else {
            // Without the movie's places one digit sits in the middle of the two cells.
            utlValueDrawSetPos(&c->days[d], d < 10 ? x - c->pitch / 2 : x, y, kDepth);
        }
        utlValueDrawSetValue(&c->days[d], d, 0);
        Colour(&c->days[d], cell.mark);
        if (c->balanced[d]) {
            // The difference is taken in 64 bits, and its sign picks the colour before any
            // narrowing for the display.
            const int64_t balance = int64_t(cell.collected) - int64_t(cell.investment);
            // Lines up the right edges of balance and number cells: at pitch 8 the eight cells
            // start 48 left of x and end at x + 16.
            utlValueDrawSetPos(&c->balances[d], x + c->pitch * kDayCells - c->pitch * kBalanceCells,
                               y + c->lineHeight + 1, kDepth);
            utlValueDrawSetValue(&c->balances[d], int32_t(balance), kVdGroup | kVdMinus | kVdPlus);
            Colour(&c->balances[d], balance > 0 ? 1 : balance < 0 ? 2 : 0);
        }
        // Tiles are packed in day order without gaps; one per shown day never exceeds the 31
        // slots.
        Os2dSprite& t = c->tiles[c->tileCount++];
        t.x = int16_t(x), t.y = int16_t(y);
        t.width = t.texWidth = uint16_t(c->w), t.height = t.texHeight = uint16_t(c->h);
        t.u = uint16_t(c->u), t.v = uint16_t(c->v);
        t.texture = c->picture;
    }
}

void pdCalMove(PdCal* c, int x, int y) {
    if (!c->created) return;
    // The arguments are the whole offset from the grid, not a step: moving to 30 from 10 shifts
    // everything by 20, and repeating the call shifts nothing.
    const int ox = x - c->dx, oy = y - c->dy;
    for (int d = 1; d <= 31; ++d)
        for (ValueDraw* v : {&c->days[d], &c->balances[d]}) utlValueDrawSetPos(v, v->x + ox, v->y + oy, kDepth);
    for (int i = 0; i < c->tileCount; ++i)
        c->tiles[i].x = int16_t(c->tiles[i].x + ox), c->tiles[i].y = int16_t(c->tiles[i].y + oy);
    c->dx = int16_t(x), c->dy = int16_t(y);
}

void pdCalDraw(PdCal* c, Os2dGroup* group) {
    if (!c->created) return;
    // Tiles are entered ahead of the digits, as both share one depth and depth alone cannot put
    // the tiles behind.
    if (c->picture)
        for (int i = 0; i < c->tileCount; ++i) os2dEntryPrim(group, &c->tiles[i]);
    for (int d = 1; d <= 31; ++d) {
        if (!c->shown[d]) continue;
        utlValueDrawEntry(&c->days[d], group);
        if (c->balanced[d]) utlValueDrawEntry(&c->balances[d], group);
    }
}

void pdCalFree(PdCal* c) {
    if (!c->created) return;
    for (int d = 1; d <= 31; ++d) {
        utlValueDrawDelete(&c->days[d]);
        utlValueDrawDelete(&c->balances[d]);
    }
    if (c->picture) gimPictureRelease(c->picture);
    c->picture = nullptr;
    // Makes a second call return at once; the calendar needs pdCalCreate before it can be used
    // again.
    c->created = 0;
}

std::string pdCalText(const PdCal* c) {
    if (!c->created) return std::string();
    // Reports 0 tiles without a picture, matching pdCalDraw, which skips them then.
    std::string out = std::to_string(c->picture ? c->tileCount : 0) + " tiles";
    for (int d = 1; d <= 31; ++d)
        if (c->balanced[d]) out += " / " + pdFaceText(&c->days[d], 1) + " " + pdFaceText(&c->balances[d], 1);
    return out;
}
