#include "scene/tilehall/table/TableDraw.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "host/Draw2D.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_score.h"
#include "scene/tilehall/engine/mj_wall.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/TableHelpers.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {

// The colour split as Util_SplitColor does it, here where every tile's
// sprites pass.
void Sprite(int sprite, int x, int y, uint32_t colour) {
    Util_DrawSprite(sprite, x, y, 0, int(colour >> 24 & 0xFF), int(colour & 0xFF), int(colour >> 8 & 0xFF),
                    int(colour >> 16 & 0xFF));
}

int Place(const GameMain* gm, int seat) { return (seat - gm->dispSeat) & 3; }

// The seat's drawn tile is dropping into place: the own seat's, or another
// seat's standing back (a hand laid down shows its drawn tile in place).
bool Dropping(const GameMain* gm, int seat) {
    return gm->drawDropCounter > 0 && (gm->drawDropSeat & 3) == (seat & 3) &&
           (Place(gm, seat) == 0 || gm->resultKind[seat & 3] == 0);
}

// The seat's drawn tile stands in its hand: drawn, the seat to move, its
// turn begun and the drop over.
bool DrawnInHand(const GameMain* gm, int seat) {
    return E.player[seat & 3].drawn && E.teban == seat && gm->table->player[seat & 3].m_mode2 != 0 &&
           !Dropping(gm, seat);
}

// A rectangle shading from colour a at its left edge to colour b at its
// right, in one quad (the renderer blends between its corners' colours);
// never drawn into a kept run.
void GradientRect(int x, int y, int w, int h, int r, int g, int b, int alphaLeft, int alphaRight) {
    const float fx = float(x + Util_GetDrawOffsetX()), fy = float(y + Util_GetDrawOffsetY());
    const uint32_t left = Util_MakeColor(alphaLeft, r, g, b), right = Util_MakeColor(alphaRight, r, g, b);
    const ColoredVertex v[4] = {{fx, fy, left}, {fx, fy + float(h), left}, {fx + float(w), fy + float(h), right},
                                {fx + float(w), fy, right}};
    ColorPrimitive::Draw(v, 1);
}

bool InRiichi(int seat) { return (E.player[seat & 3].flags & MJ_FLAG_ANY_RICHI) != 0; }

// The dora kinds as a mask, kept while the indicators shown stay the same.
uint64_t DoraKinds() {
    static int32_t shown = -1;
    static int32_t indicators[5];
    static uint64_t kinds;
    const int n = mahjongDoraCount();
    bool same = n == shown;
    for (int i = 0; same && i < n; ++i) same = indicators[i] == E.dora_ind[i];
    if (!same) {
        shown = n;
        kinds = 0;
        for (int i = 0; i < n; ++i) {
            indicators[i] = E.dora_ind[i];
            const int k = mahjong_dora_next[E.dora_ind[i] & MJ_KIND_MASK];
            if (k != 0) kinds |= uint64_t(1) << k;
        }
    }
    return kinds;
}

// Drawing changes no indicator, so a table frame asks DoraKinds once.
bool s_frameDoraKnown;
uint64_t s_frameDoraKinds;
struct FrameDoraKinds {
    FrameDoraKinds() {
        s_frameDoraKinds = DoraKinds();
        s_frameDoraKnown = true;
    }
    ~FrameDoraKinds() { s_frameDoraKnown = false; }
};

// Whether mahjongDoraValue(tile) is not 0 (every tile drawn asks).
bool IsDora(int tile) {
    const uint64_t kinds = s_frameDoraKnown ? s_frameDoraKinds : DoraKinds();
    const int kind = tile & MJ_KIND_MASK;
    return ((kinds >> kind) & 1) || ((tile & MJ_TILE_RED) && mjNumber(kind) == 5);
}

// The dora tint applies while a hand is in play.
uint32_t TileTint(const GameMain* gm, int tile, uint32_t base) {
    return gm->m_scene1 == GMP_KYOKU && IsDora(tile) ? MJ_TINT_DORA : base;
}

// The hand slide moves every hand outwards during a hand's opening.
int SlidePixels(const GameMain* gm) {
    if ((gm->m_scene1 == 0 || gm->m_scene1 == 1) && gm->m_scene2 < 1000) return int(gm->slideOffset);
    return 0;
}

const int kCounterDigits[10] = {483, 484, 485, 486, 487, 488, 489, 490, 491, 492};
const int kWallDigits[10] = {493, 494, 495, 496, 497, 498, 499, 500, 501, 502};
const int kTimerDigits[10] = {103, 104, 105, 106, 107, 108, 109, 110, 111, 112};
const int kBarDigits[10] = {511, 512, 513, 514, 515, 516, 517, 518, 519, 520};
const int kFuFanDigits[10] = {92, 93, 94, 95, 96, 97, 98, 99, 100, 101};
const int kHandPointDigits[10] = {559, 560, 561, 562, 563, 564, 565, 566, 567, 568};
const int kWaitCountDigits[10] = {70, 71, 72, 73, 74, 75, 76, 77, 78, 79};
const int kWaitTotalDigits[10] = {60, 61, 62, 63, 64, 65, 66, 67, 68, 69};
const int kScoreBase[4] = {443, 453, 463, 473};
const int kPlusDigits[10] = {526, 527, 528, 529, 530, 531, 532, 533, 534, 535};
const int kMinusDigits[10] = {537, 538, 539, 540, 541, 542, 543, 544, 545, 546};
const int kGapDigits[10] = {548, 549, 550, 551, 552, 553, 554, 555, 556, 557};

// The text "%d" followed by `suffix` makes, written by hand: the win result
// and the rate panel format their numbers every frame, the first of which
// (making the screen's kept runs, its sprites' textures looked up one by
// one) has no room for the library's formatter, some 650 instructions a
// number.
struct NumberText {
    char text[32];
};
const char* Decimal(NumberText& t, int value, const char* suffix = "") {
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    size_t at = 0;
    if (value < 0) t.text[at++] = '-';
    while (n) t.text[at++] = digits[--n];
    for (; *suffix && at + 1 < sizeof t.text; ++suffix) t.text[at++] = *suffix;
    t.text[at] = '\0';
    return t.text;
}

// A point-move number: the plus set for 0 and above, the minus set with its
// sign below 0; a change (signed) shows the plus sign for a gain, none for 0.
void SignedNumber(int value, int x, int y, bool change) {
    Util_DrawNumber(value < 0 ? kMinusDigits : kPlusDigits, value, x, y, 0, 11);
    const int sign = value < 0 ? 547 : (change && value > 0 ? 536 : 0);
    if (sign) Util_DrawSpriteXY(sign, x - 11 * Util_CountDigits(value), y);
}

// Drawing kept while what it shows stays the same: between moves most of
// the table is the same sprites at the same places, so a frame draws the
// kept quads again instead of working every tile out anew. A key holds
// everything its drawing reads (int32 fields only, so no padding is
// compared).
template <typename Key>
struct KeptDrawing {
    Key key;
    bool made = false;
    UtilSpriteRun run;
};

// The run being made, null while none is: the tiles drawn into it are
// taken as looks (below).
UtilSpriteRun* s_making = nullptr;

// A tile's sprites as drawn once, by what they show (the drawing, tile,
// tint and style), drawn again at another place by moving their quads:
// a kept run made again (a seat's hand re-sorted, every river greyed by a
// call, the first hand's table) then costs a move a quad instead of a
// sprite look-up each. Taken from the runs being made, so a look is as
// current as the run it came from.
struct TileLook {
    int32_t drawing = -1, tile, colour, style;
    int x, y;
    UtilSpritePiece piece;  // a tile is at most two sprites
};
TileLook s_looks[1024];

template <typename Draw>
void DrawLook(int drawing, int x, int y, int tile, uint32_t colour, int style, Draw draw) {
    const uint32_t h = (uint32_t(tile) * 97u + uint32_t(style) * 13u + uint32_t(drawing) * 5u + (colour >> 8)) & 1023u;
    TileLook& l = s_looks[h];
    if (l.drawing == drawing && l.tile == tile && l.colour == int32_t(colour) && l.style == style &&
        Util_DrawSpritePieceAt(l.piece, x - l.x, y - l.y))
        return;
    UtilSpriteRun* making = s_making;
    const size_t first = making ? making->quads.size() : 0;
    draw();
    if (!making || making->generation == 0) return;  // not kept, or spoilt
    if (!Util_CopySpritePiece(*making, first, &l.piece)) {
        l.drawing = -1;
        return;
    }
    l.drawing = drawing;
    l.tile = tile;
    l.colour = int32_t(colour);
    l.style = style;
    l.x = x;
    l.y = y;
}

// A shadow piece: translucent and untinted, drawn before what casts it.
void ShadowSprite(int piece, int x, int y) { Sprite(piece, x, y, MJ_TINT_SHADOW); }

// The rivers draw their shadows again at each discard, a few dozen pieces of
// a dozen kinds, and the hands their bands with each deal: into a run being
// made, a piece drawn before (in the same tint) is its quad as last drawn,
// moved to its place (a whole-pixel move, the quad a fresh drawing there
// makes).
struct ShadowQuad {
    uint32_t generation = 0, colour = 0;
    int offsetX = 0, offsetY = 0, x = 0, y = 0;
    TexturedQuad quad;
};

// Sprite `sprite` in `colour` at (x, y), into the run being made from `c`
// when it holds that sprite's quad in that colour as current as the run.
void KeptQuadSprite(ShadowQuad& c, int sprite, int x, int y, uint32_t colour) {
    UtilSpriteRun* run = s_making;
    if (c.generation == run->generation && c.colour == colour && c.offsetX == run->offsetX &&
        c.offsetY == run->offsetY) {
        run->quads.push_back(c.quad);
        const float fx = float(x - c.x), fy = float(y - c.y);
        for (TexturedVertex& v : run->quads.back().v) {
            v.x += fx;
            v.y += fy;
        }
        return;
    }
    const size_t before = run->quads.size();
    Sprite(sprite, x, y, colour);
    if (s_making != run || run->generation == 0 || run->quads.size() != before + 1) return;
    c.generation = run->generation;
    c.colour = colour;
    c.offsetX = run->offsetX;
    c.offsetY = run->offsetY;
    c.x = x;
    c.y = y;
    c.quad = run->quads.back();
}

constexpr int kFirstShadowPiece = 35, kShadowPieces = 89;  // pieces 35 to 123
ShadowQuad s_shadowQuads[kShadowPieces];

void Shadow(int piece, int x, int y) {
    UtilSpriteRun* run = s_making;
    const int k = piece - kFirstShadowPiece;
    if (!run || run->generation == 0 || k < 0 || k >= kShadowPieces) {
        ShadowSprite(piece, x, y);
        return;
    }
    KeptQuadSprite(s_shadowQuads[k], piece, x, y, MJ_TINT_SHADOW);
}

// A tile's body (sprites 350 to 359) is the same quad under every face of
// a tint: a look not yet kept (a new hand's tiles) moves it instead of
// drawing it afresh, and draws only its face.
constexpr int kFirstBody = 350, kBodies = 10;
// White apart from the other tints: a hand's doras lie among white tiles.
ShadowQuad s_bodyQuads[kBodies][2];

void Body(int sprite, int x, int y, uint32_t colour) {
    UtilSpriteRun* run = s_making;
    const unsigned k = unsigned(sprite - kFirstBody);
    if (!run || run->generation == 0 || k >= unsigned(kBodies)) {
        Sprite(sprite, x, y, colour);
        return;
    }
    KeptQuadSprite(s_bodyQuads[k][colour == MJ_TINT_WHITE ? 0 : 1], sprite, x, y, colour);
}

// The score digits' quads as last drawn into a run (sprites 443 to 482),
// each with where it was drawn and how current it is: into a run being made,
// a digit kept as current as the run is its quad moved to its place, as the
// kit moves a piece into a run (a hand's first table draws twenty of them).
struct DigitQuad {
    uint32_t generation = 0;
    int offsetX = 0, offsetY = 0, x = 0, y = 0;
    TexturedQuad quad;
};
constexpr int kFirstScoreDigit = 443, kScoreDigits = 40;
DigitQuad s_digitQuads[kScoreDigits];

// Digits of |value| from the units place, each further one (dx, dy) on.
void DrawDigitsAlong(int base, int value, int x, int y, int dx, int dy) {
    unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
    const int offsetX = Util_GetDrawOffsetX(), offsetY = Util_GetDrawOffsetY();
    do {
        const int sprite = base + int(v % 10);
        const unsigned slot = unsigned(sprite - kFirstScoreDigit);
        UtilSpriteRun* run = s_making;
        if (slot < unsigned(kScoreDigits) && run && run->generation != 0) {
            DigitQuad& d = s_digitQuads[slot];
            if (d.generation == run->generation) {
                TexturedQuad q = d.quad;
                const float fx = float(x - d.x + offsetX - d.offsetX);
                const float fy = float(y - d.y + offsetY - d.offsetY);
                for (TexturedVertex& c : q.v) {
                    c.x += fx;
                    c.y += fy;
                }
                run->quads.push_back(q);
            } else {
                const size_t before = run->quads.size();
                Util_DrawSprite(sprite, x, y, 0, 255, 255, 255, 255);
                if (run->generation != 0 && !run->fixedPlaces && run->quads.size() == before + 1) {
                    d.generation = run->generation;
                    d.offsetX = offsetX;
                    d.offsetY = offsetY;
                    d.x = x;
                    d.y = y;
                    d.quad = run->quads[before];
                }
            }
        } else {
            Util_DrawSprite(sprite, x, y, 0, 255, 255, 255, 255);
        }
        v /= 10;
        x += dx;
        y += dy;
    } while (v);
}

// Makes a kept run: s_making names it while `draw` runs.
template <typename Draw>
__attribute__((noinline)) void MakeRun(UtilSpriteRun* run, Draw draw, bool empty = false) {
    // Room for a seat's river or hand at once: the first hand's table makes
    // every run in one frame, and would otherwise grow each a quad at a time.
    // A run known to be empty (a river's shadow before its first discard)
    // takes its room when it first holds something.
    if (run->quads.capacity() == 0 && !empty) run->quads.reserve(48);
    Util_BeginSpriteRun(run);
    s_making = run;
    draw();
    s_making = nullptr;
    Util_EndSpriteRun();
}

// A run whose sprites follow the draw offset (the screen shake) is drawn
// moved with it, so its key leaves the offset out; one whose places do not
// follow it (NoOffset calls, or the offset taken back out) is drawn in place.
template <bool kMoves, typename Key, typename Draw>
void DrawKeptWith(KeptDrawing<Key>& kept, const Key& key, Draw draw, bool empty = false) {
    static_assert(std::has_unique_object_representations_v<Key>, "a key compared by its bytes has no padding");
    if (kept.made && std::memcmp(&kept.key, &key, sizeof key) == 0 &&
        (kMoves ? Util_DrawSpriteRunMoved(kept.run) : Util_DrawSpriteRun(kept.run)))
        return;
    MakeRun(&kept.run, draw, empty);
    kept.key = key;
    kept.made = true;
}

template <typename Key, typename Draw>
void DrawKept(KeptDrawing<Key>& kept, const Key& key, Draw draw, bool empty = false) {
    DrawKeptWith<true>(kept, key, draw, empty);
}

template <typename Key, typename Draw>
void DrawKeptInPlace(KeptDrawing<Key>& kept, const Key& key, Draw draw) {
    DrawKeptWith<false>(kept, key, draw);
}

}  // namespace

// ---------------------------------------------------------------------------
// Tile primitives
// ---------------------------------------------------------------------------

int mj_TableDraw_FaceIndex(int tile) {
    if (tile & MJ_TILE_RED) return 9;
    const int n = tile & 0xF;
    return mjSuit(tile) == 3 ? (n - 1) / 2 : n - 1;
}

void mj_TableDraw_Tile(int x, int y, int tile, uint32_t colour, int style) {
    static const int kFaceBase[4][4] = {
        {202, 212, 222, 232}, {239, 249, 259, 269}, {313, 323, 333, 343}, {276, 286, 296, 306}};
    // A face-down tile shows its back alone: every one of a style is one look.
    DrawLook(0, x, y, style & 8 ? 0 : tile, colour, style, [=] {
        const int o = style & 3;
        const bool down = (style & 8) != 0;
        Body(o < 2 ? (down ? 357 : 359) : (down ? 354 : 353), x, y, colour);
        if (down) return;
        Sprite(kFaceBase[o][mjSuit(tile)] + mj_TableDraw_FaceIndex(tile), x, y, colour);
    });
}

void mj_TableDraw_HandTile(int x, int y, int tile, uint32_t colour, int mode) {
    static const int kStanding[4] = {128, 138, 148, 158};
    static const int kLaid[4] = {165, 175, 185, 195};
    // A hand turned down shows its back alone: every one of a tint is one look.
    DrawLook(1, x, y, (mode & 3) >= 2 ? 0 : tile, colour, mode, [=] {
        switch (mode & 3) {
            case 0:
                Body(350, x, y, colour);
                Sprite(kStanding[mjSuit(tile)] + mj_TableDraw_FaceIndex(tile), x, y + 8, colour);
                break;
            case 1:
                Body(351, x, y, colour);
                Sprite(kLaid[mjSuit(tile)] + mj_TableDraw_FaceIndex(tile), x, y, colour);
                break;
            default:
                Body(352, x, y, colour);
                break;
        }
    });
}

void mj_TableDraw_TileBack(int x, int y, uint32_t colour, int side) {
    DrawLook(2, x, y, 0, colour, side, [=] { Sprite(side == 0 ? 355 : (side == 1 ? 356 : 358), x, y, colour); });
}

// ---------------------------------------------------------------------------
// Places
// ---------------------------------------------------------------------------

namespace {

// How far the river's tile k lies past tile k - 1 of its row (the turned
// riichi tile is wider).
int RiverStep(int place, int k, int ri) {
    switch (place & 3) {
        case 0:
            return k - 1 == ri ? 24 : 17;
        case 1:
            return k == ri ? 22 : 15;
        case 2:
            return k == ri ? 24 : 17;
        default:
            return k - 1 == ri ? 22 : 15;
    }
}

// Tile i at `along` pixels from its row's start.
void RiverPlaceAlong(int place, int i, int ri, int along, int* x, int* y, int* turned) {
    const int row = i / 10;
    *turned = i == ri;
    switch (place & 3) {
        case 0:
            *x = 154 + along;
            *y = 152 + 22 * row;
            break;
        case 1:
            *x = 351 + 24 * row + (i == ri ? 8 : 0);
            *y = 180 - along;
            break;
        case 2:
            *x = 307 - along;
            *y = 68 - 22 * row;
            break;
        default:
            *x = 102 - 25 * row;
            *y = 45 + along;
            break;
    }
}

}  // namespace

void mj_TableDraw_RiverPlace(int place, int i, int ri, int* x, int* y, int* turned) {
    int along = 0;
    for (int k = i / 10 * 10 + 1; k <= i; ++k) along += RiverStep(place, k, ri);
    RiverPlaceAlong(place, i, ri, along, x, y, turned);
}

void mj_TableDraw_DrawnPlace(int place, int n, int* x, int* y) {
    const int last = n > 0 ? n - 1 : 0;
    switch (place & 3) {
        case 1:
            *x = 444;
            *y = 220 - 15 * last - 18;
            break;
        case 2:
            *x = 345 - 16 * last - 20;
            *y = 4;
            break;
        case 3:
            *x = 24;
            *y = 10 + 15 * last + 19;
            break;
        default:
            *x = mj_TableDraw_OwnDrawnX(n);
            *y = 222;
            break;
    }
}

int mj_TableDraw_OwnTileX(int i) { return 54 + 25 * i; }
int mj_TableDraw_OwnDrawnX(int n) { return 54 + 4 + 25 * n; }

// ---------------------------------------------------------------------------
// Seats
// ---------------------------------------------------------------------------

namespace {

// River tile i of a seat at `along` pixels from its row's start.
void DrawDiscard(const GameMain* gm, int seat, int place, int i, int along) {
    static const int kStyle[4] = {0, 2, 1, 3};
    static const int kRiichiStyle[4] = {2, 1, 3, 0};
    const MahjongPlayer& p = E.player[seat & 3];
    int x, y, turned;
    RiverPlaceAlong(place, i, p.richi_index, along, &x, &y, &turned);
    uint32_t colour = MJ_TINT_WHITE;
    if (gm->callSource >= 0 && !(seat == gm->callSource && i == p.river_count - 1)) colour = MJ_TINT_GREY;
    const int tile = p.river[i] & 0xFF;
    mj_TableDraw_Tile(x, y, tile, TileTint(gm, tile, colour), turned ? kRiichiStyle[place] : kStyle[place]);
}

// A river's shadow pieces, worked out from its tiles' places (at most 40
// tiles, a few pieces each).
struct ShadowPiece {
    int piece, x, y, row;
};
struct RiverTileBox {
    int x, y, turned;
};

int RiverBoxes(int place, int count, int ri, RiverTileBox* out) {
    // RiverPlaceAlong's places, each run on from the one before.
    int along = 0;
    for (int i = 0; i < count; ++i) {
        along = i % 10 == 0 ? 0 : along + RiverStep(place, i, ri);
        const int row = i / 10;
        const bool riichi = i == ri;
        RiverTileBox& t = out[i];
        switch (place & 3) {
            case 0:
                t = {154 + along, 152 + 22 * row, riichi};
                break;
            case 1:
                // Down a side the riichi tile stands upright, the others lie turned.
                t = {351 + 24 * row + (riichi ? 8 : 0), 180 - along, !riichi};
                break;
            case 2:
                t = {307 - along, 68 - 22 * row, riichi};
                break;
            default:
                t = {102 - 25 * row, 45 + along, !riichi};
                break;
        }
    }
    return count;
}

int Width(const RiverTileBox& t) { return t.turned ? 24 : 17; }

// Whether a tile of the row above (22 pixels up: the row before across
// from the own seat, the row after across from the opposite one) lies over
// this one's top.
bool CoveredFromAbove(const RiverTileBox* tiles, int count, int place, int row, const RiverTileBox& t) {
    const int above = place == 0 ? row - 1 : row + 1;
    if (above < 0) return false;
    const int end = (above + 1) * 10 < count ? (above + 1) * 10 : count;
    for (int i = above * 10; i < end; ++i) {
        const RiverTileBox& o = tiles[i];
        if (o.x < t.x + Width(t) && o.x + Width(o) > t.x) return true;
    }
    return false;
}

// Shadows fall left and below: along a row across the table every tile casts
// its bottom strip (the end piece at the row's right end and left of a
// riichi tile), the row's leftmost and an upright tile after the turned
// riichi tile a left strip and corner; down a side every tile casts its left
// strip, the column's bottom tile the corner and end piece. Where strips of
// two rows or columns meet, the one below continues the one above (the
// corner above is left out), and a turned tile's bottom strip or a column's
// end piece stops short of the strip of the tile or column to its right.
// Down a side, the upright riichi tile's strip may lie up to two pixels on
// the next tile's.
int RiverShadowPieces(int place, int count, int ri, ShadowPiece* out) {
    RiverTileBox tiles[40];
    count = RiverBoxes(place, count < 40 ? count : 40, ri, tiles);
    int n = 0;
    int row = 0;
    const auto add = [&](int piece, int x, int y) { out[n++] = {piece, x, y, row}; };
    for (; row * 10 < count; ++row) {
        const int first = row * 10, last = (row * 10 + 10 < count ? row * 10 + 10 : count) - 1;
        // Screen order within the row: left to right across, top to bottom down a side.
        const bool reversed = place == 1 || place == 2;
        const auto at = [&](int j) -> const RiverTileBox& { return tiles[reversed ? last - j : first + j]; };
        const int m = last - first;
        for (int j = 0; j <= m; ++j) {
            const RiverTileBox& t = at(j);
            if (!(place & 1)) {
                const bool rightEnd = j == m || at(j + 1).turned;
                if (j == 0 || (!t.turned && at(j - 1).turned)) {
                    const bool covered = CoveredFromAbove(tiles, count, place, row, t);
                    if (t.turned) {
                        add(covered ? 41 : 40, t.x - 7, t.y + 2);
                        add(42, t.x - 7, t.y + 17);
                    } else {
                        add(covered ? 36 : 35, t.x - 7, covered ? t.y + 4 : t.y);
                        add(37, t.x - 7, t.y + 26);
                    }
                }
                if (t.turned && j < m && !at(j + 1).turned)
                    add(38, t.x, t.y + 21);  // short of the next tile's left strip
                else if (t.turned)
                    add(rightEnd ? 44 : 43, t.x, t.y + 21);
                else
                    add(rightEnd ? 39 : 38, t.x, t.y + 26);
                continue;
            }
            const bool bottom = j == m;
            // A column with another to its right ends its strip short of it.
            const bool nextRight = place == 1 ? (row + 1) * 10 < count : row > 0;
            if (t.turned) {
                add(j == 0 ? 40 : 41, t.x - 7, t.y + 2);
                if (bottom) {
                    add(42, t.x - 7, t.y + 17);
                    add(nextRight ? 39 : 44, t.x, t.y + 21);
                }
            } else {
                if (bottom && place == 3)
                    add(123, t.x - 7, t.y + 2);
                else
                    add(j > 0 ? 36 : 35, t.x - 7, j > 0 ? t.y + 4 : t.y);
                if (bottom) {
                    add(37, t.x - 7, t.y + 26);
                    add(39, t.x, t.y + 26);
                }
            }
        }
    }
    // Across the table, a corner with the strip of the row below starting on
    // it: the strip carries on instead (only a covered tile's strip does).
    // Down a side the columns' strips never meet a corner.
    if (place & 1) return n;
    // The strips that continue one above them: a covered tile's, a few.
    ShadowPiece strips[8];
    int stripCount = 0;
    for (int i = 0; i < n && stripCount < 8; ++i)
        if (out[i].piece == 36 || out[i].piece == 41) strips[stripCount++] = out[i];
    if (stripCount == 0) return n;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const ShadowPiece& c = out[i];
        bool under = false;
        if (c.piece == 37 || c.piece == 42)
            for (int k = 0; k < stripCount && !under; ++k)
                under = strips[k].x == c.x && strips[k].y >= c.y && strips[k].y < c.y + (c.piece == 37 ? 7 : 11);
        if (!under) out[kept++] = c;
    }
    return kept;
}

}  // namespace

namespace {
constexpr int kMostShadowPieces = 40 * 3;  // at most three a tile
void DrawShadowPieces(const ShadowPiece* pieces, int from, int n) {
    for (int i = from; i < n; ++i) Shadow(pieces[i].piece, pieces[i].x, pieces[i].y);
}
}  // namespace

void mj_TableDraw_DiscardShadow(GameMain* gm, int seat) {
    const MahjongPlayer& p = E.player[seat & 3];
    ShadowPiece pieces[kMostShadowPieces];
    DrawShadowPieces(pieces, 0, RiverShadowPieces(Place(gm, seat), p.river_count, p.richi_index, pieces));
}

namespace {

// The right and the opposite seat draw their discards from the last to the
// first (where tiles overlap, the earlier lies on the later), the own and
// the left seat from the first. Each tile's place runs on from the one
// before (mj_TableDraw_RiverPlace's sum); `drawn` is told before each tile
// with its index.
template <typename Drawn>
void DrawDiscardsInOrder(const GameMain* gm, int seat, int place, Drawn drawn) {
    const MahjongPlayer& p = E.player[seat & 3];
    const int count = p.river_count < 40 ? (p.river_count > 0 ? p.river_count : 0) : 40;
    int along[40];
    for (int i = 0; i < count; ++i) along[i] = i % 10 == 0 ? 0 : along[i - 1] + RiverStep(place, i, p.richi_index);
    const bool backwards = place == 1 || place == 2;
    for (int k = 0; k < count; ++k) {
        const int i = backwards ? count - 1 - k : k;
        drawn(i);
        DrawDiscard(gm, seat, place, i, along[i]);
    }
}

}  // namespace

void mj_TableDraw_Discards(GameMain* gm, int seat) {
    DrawDiscardsInOrder(gm, seat, Place(gm, seat), [](int) {});
}

namespace {

// A meld's places in the seat's reading order: 'U' upright, 'T' turned,
// 'D' face-down, 'P' a pair of turned tiles (a towards the table's centre,
// b towards the seat's edge); the tile slots t0..t3.
struct MeldPlace {
    char kind;
    int a, b;
};
struct MeldShape {
    int count;
    MeldPlace places[4];
};

const MeldShape& ShapeOf(int place, int type) {
    // By seat place, then kind 1..7 (8, 9, 10 as 4, 5, 6).
    static const MeldShape kShapes[4][7] = {
        {{3, {{'T', 0, 0}, {'U', 1, 0}, {'U', 2, 0}}},
         {3, {{'U', 2, 0}, {'T', 1, 0}, {'U', 0, 0}}},
         {3, {{'U', 0, 0}, {'U', 1, 0}, {'T', 2, 0}}},
         {3, {{'P', 3, 0}, {'U', 1, 0}, {'U', 2, 0}}},
         {3, {{'U', 0, 0}, {'P', 3, 1}, {'U', 2, 0}}},
         {3, {{'U', 0, 0}, {'U', 1, 0}, {'P', 3, 2}}},
         {4, {{'U', 0, 0}, {'D', 3, 0}, {'D', 1, 0}, {'U', 2, 0}}}},
        {{3, {{'U', 2, 0}, {'U', 1, 0}, {'T', 0, 0}}},
         {3, {{'U', 2, 0}, {'T', 1, 0}, {'U', 0, 0}}},
         {3, {{'T', 2, 0}, {'U', 1, 0}, {'U', 0, 0}}},
         {3, {{'U', 2, 0}, {'U', 1, 0}, {'P', 3, 0}}},
         {3, {{'U', 2, 0}, {'P', 3, 1}, {'U', 0, 0}}},
         {3, {{'P', 2, 3}, {'U', 1, 0}, {'U', 0, 0}}},
         {4, {{'U', 3, 0}, {'D', 2, 0}, {'D', 0, 0}, {'U', 1, 0}}}},
        {{3, {{'U', 2, 0}, {'U', 1, 0}, {'T', 0, 0}}},
         {3, {{'U', 2, 0}, {'T', 1, 0}, {'U', 0, 0}}},
         {3, {{'T', 2, 0}, {'U', 1, 0}, {'U', 0, 0}}},
         {3, {{'U', 2, 0}, {'P', 0, 1}, {'U', 3, 0}}},
         {3, {{'U', 2, 0}, {'P', 1, 0}, {'U', 3, 0}}},
         {3, {{'P', 2, 3}, {'U', 1, 0}, {'U', 0, 0}}},
         {4, {{'U', 3, 0}, {'D', 2, 0}, {'D', 1, 0}, {'U', 0, 0}}}},
        {{3, {{'T', 0, 0}, {'U', 1, 0}, {'U', 2, 0}}},
         {3, {{'U', 0, 0}, {'T', 1, 0}, {'U', 2, 0}}},
         {3, {{'U', 0, 0}, {'U', 1, 0}, {'T', 2, 0}}},
         {3, {{'P', 3, 0}, {'U', 1, 0}, {'U', 2, 0}}},
         {3, {{'U', 0, 0}, {'P', 3, 1}, {'U', 2, 0}}},
         {3, {{'U', 0, 0}, {'U', 1, 0}, {'P', 3, 2}}},
         {4, {{'U', 3, 0}, {'D', 1, 0}, {'D', 2, 0}, {'U', 0, 0}}}},
    };
    const int k = type >= 8 ? type - 4 : type;
    return kShapes[place & 3][k - 1];
}

}  // namespace

namespace {

// A seat's melds laid out for the place `place`, the first ending (own,
// left) or beginning (right, opposite) at `at`; across: the upright tile's,
// the single turned tile's and a pair's two places across the seat.
void DrawMeldRow(const MahjongPlayer& p, int place, int at, const int across[4]) {
    const bool wide = place == 0 || place == 2;  // own and opposite run along x
    const int upLen = wide ? 17 : 15, turnLen = wide ? 24 : 22, gap = place == 3 ? 6 : 2;
    // Styles: upright, face-down, turned (the other turn for kinds 3, 6, 10).
    static const int kUp[4] = {0, 2, 1, 3}, kDown[4] = {8, 10, 9, 11};
    static const int kTurn[4][2] = {{2, 3}, {1, 0}, {3, 2}, {0, 1}};
    // Across the seat: upright, single turned, pair (centre side, edge side).
    for (int m = 0; m < p.meld_count && m < 4; ++m) {
        const int type = p.meld_type[m];
        if (type < 1 || type > 10) continue;
        const MeldShape& shape = ShapeOf(place, type);
        const bool otherTurn = type == 3 || type == 6 || type == 10;
        int room = 0;
        for (int i = 0; i < shape.count; ++i)
            room += shape.places[i].kind == 'U' || shape.places[i].kind == 'D' ? upLen : turnLen;
        // The first place's offset along the seat's reading direction.
        const int first = place == 0 || place == 3 ? at - room : at;
        int along = first;
        for (int i = 0; i < shape.count; ++i) {
            const MeldPlace& mp = shape.places[i];
            const bool upright = mp.kind == 'U' || mp.kind == 'D';
            const int style = mp.kind == 'U' ? kUp[place] : (mp.kind == 'D' ? kDown[place] : kTurn[place][otherTurn]);
            auto put = [&](int slot, int across) {
                const int tile = p.meld[m][slot & 3];
                if (wide)
                    mj_TableDraw_Tile(along, across, tile, MJ_TINT_WHITE, style);
                else
                    mj_TableDraw_Tile(across, along, tile, MJ_TINT_WHITE, style);
            };
            if (mp.kind == 'P') {
                put(mp.a, across[2]);
                put(mp.b, across[3]);
            } else {
                put(mp.a, upright ? across[0] : across[1]);
            }
            along += upright ? upLen : turnLen;
        }
        int advance = room;
        if (place == 1 && (type == 5 || type == 6 || type == 9 || type == 10)) advance = 59;
        if (place == 2 && (type == 6 || type == 10)) advance = 68;
        at += place == 0 || place == 3 ? -(advance + gap) : advance + gap;
    }
}

}  // namespace

void mj_TableDraw_Melds(GameMain* gm, int seat) {
    static const int kAcross[4][4] = {{240, 246, 230, 246}, {435, 443, 426, 443}, {3, 3, 18, 3}, {18, 18, 35, 18}};
    static const int kStart[4] = {415, 2, 69, 260};
    const int place = Place(gm, seat);
    DrawMeldRow(E.player[seat & 3], place, kStart[place], kAcross[place]);
}

void mj_TableDraw_ResultMelds(GameMain*, int seat) {
    static const int kAcross[4] = {53, 59, 43, 59};
    DrawMeldRow(E.player[seat & 3], 0, 428, kAcross);
}

int mj_TableDraw_FindCallTiles(GameMain* gm, int seat, int out[2]) {
    const MahjongPlayer& p = E.player[seat & 3];
    const int k = gm->nakiCur & 7;
    int n = 0;
    for (int want = 0; want < 2; ++want) {
        for (int i = 0; i < p.hand_count && i < 16; ++i) {
            if (p.hand[i] != E.naki_cand[k][want] || (n == 1 && out[0] == i)) continue;
            out[n++] = i;
            break;
        }
    }
    return n;
}

int mj_TableDraw_FindKanTiles(GameMain* gm, int seat, int out[5], bool fromCandidate) {
    const MahjongPlayer& p = E.player[seat & 3];
    int tile;
    if (fromCandidate) {
        tile = E.kan_cand[gm->nakiCur & 3];
    } else {
        const MahjongPlayer& t = E.player[E.teban & 3];
        tile = t.river_count > 0 ? t.river[t.river_count - 1] : 0;
        if (tile > 999) tile -= 1024;
    }
    const int kind = tile & MJ_KIND_MASK;
    int n = 0;
    for (int i = 0; i < p.hand_count && i < 16 && n < 4; ++i)
        if ((p.hand[i] & MJ_KIND_MASK) == kind) out[n++] = i;
    // The drawn tile stands at slot hand_count.
    if (n < 4 && p.drawn && (p.drawn & MJ_KIND_MASK) == kind) out[n++] = p.hand_count;
    return n;
}

namespace {

// A run being made whose last `count` quads (at most two: a tile's) are
// copied once for each of `times` places, place k `dx[k]`, `dy[k]` pixels
// from them, as the kit moves a look's quads into a run (DrawQuadsAt): the
// same quads a fresh drawing there makes. False, and nothing added, for a
// run spoilt or holding fewer quads.
bool RepeatLastQuads(size_t count, const int* dx, const int* dy, int times) {
    UtilSpriteRun* run = s_making;
    if (!run || run->generation == 0 || count == 0 || count > 2 || run->quads.size() < count) return false;
    UtilSpriteRun::Quad base[2];
    std::memcpy(base, run->quads.data() + (run->quads.size() - count), count * sizeof base[0]);
    std::vector<UtilSpriteRun::Quad>& quads = run->quads;
    if (count == 1 && times == 1) {
        // One tile of a hand: appended as it is moved (no room made first).
        const float fx = float(dx[0]), fy = float(dy[0]);
        for (TexturedVertex& v : base[0].v) {
            v.x += fx;
            v.y += fy;
        }
        quads.push_back(base[0]);
        return true;
    }
    size_t at = quads.size();
    quads.resize(at + count * size_t(times));
    for (int k = 0; k < times; ++k) {
        const float fx = float(dx[k]), fy = float(dy[k]);
        for (size_t i = 0; i < count; ++i, ++at) {
            UtilSpriteRun::Quad& q = quads[at];
            q.texture = base[i].texture;
            for (int c = 0; c < 4; ++c) {
                q.v[c] = base[i].v[c];
                q.v[c].x += fx;
                q.v[c].y += fy;
            }
        }
    }
    return true;
}

// A run being made whose last quad (a back, a shadow piece) is copied
// `times` times along a row, copy k (k + 1) steps of (sx, sy) from it.
bool RepeatLastQuadAlong(int sx, int sy, int times) {
    UtilSpriteRun* run = s_making;
    if (!run || run->generation == 0 || run->quads.empty() || times <= 0) return false;
    std::vector<UtilSpriteRun::Quad>& quads = run->quads;
    quads.reserve(quads.size() + size_t(times));
    UtilSpriteRun::Quad q = quads.back();
    const float fx = float(sx), fy = float(sy);
    for (int k = 0; k < times; ++k) {
        for (TexturedVertex& v : q.v) {
            v.x += fx;
            v.y += fy;
        }
        quads.push_back(q);
    }
    return true;
}

// The hand slot of the tile a seat is declaring riichi with while the
// riichi effect runs, -1 otherwise.
int PendingRiichiSlot(const GameMain* gm, int seat) {
    if (!gm->richiActive || E.teban != seat) return -1;
    const int te = gm->table->player[seat & 3].m_te;
    if (te >= MJ_TE_TUMO || !(te & MJ_TE_RICHI)) return -1;
    return te & ~MJ_TE_RICHI;
}

}  // namespace

void mj_TableDraw_PendingRiichiTile(GameMain* gm, int seat) {
    const int slot = PendingRiichiSlot(gm, seat);
    if (slot < 0) return;
    const MahjongPlayer& p = E.player[seat & 3];
    const int tile = slot == p.hand_count ? p.drawn : p.hand[slot & 15];
    static const int kRiichiStyle[4] = {2, 1, 3, 0};
    const int place = Place(gm, seat);
    int x, y, turned;
    // Placed as the seat's riichi tile at its next discard place.
    mj_TableDraw_RiverPlace(place, p.river_count, p.river_count, &x, &y, &turned);
    mj_TableDraw_Tile(x, y, tile, MJ_TINT_WHITE, kRiichiStyle[place]);
    static const int kStickRows[4] = {418, 419, 420, 421};
    if (gm->richiPhase == 2) Util_DrawLayoutSprite(kStickRows[place]);
}

namespace {

// Everything the own seat's hand reads but the blinking cursor, worked out
// once: the hand is drawn from it and it keys the kept drawing.
// The seat record's part the own hand reads.
struct OwnTiles {
    int32_t hand[16];
    int32_t hand_count, drawn;
};

struct OwnHandKey {
    OwnTiles player;
    int32_t seat, dy, mode, inPlay;
    int32_t marks[5], markCount, callLayout;  // a call or kan being chosen or confirmed
    int32_t drawnHere;                        // the seat's drawn tile is in play
    int32_t lift;                             // the hand slot lifted on the seat's turn, -1 none
    int32_t pending;                          // the tile being declared for riichi, -1 none
    int32_t greyMask;                         // slots a riichi request cannot discard
    int32_t drawnShown;
    int32_t turnLayout;                       // the seat's turn is open (else the plain layout)
    uint32_t dora[2];
};

OwnHandKey OwnHandKeyOf(GameMain* gm, int seat) {
    OwnHandKey k{};
    const MahjongPlayer& p = E.player[seat & 3];
    const mj_TilehallPlayer& tp = gm->table->player[seat & 3];
    std::memcpy(k.player.hand, p.hand, sizeof k.player.hand);
    k.player.hand_count = p.hand_count;
    k.player.drawn = p.drawn;
    k.seat = seat;
    k.dy = SlidePixels(gm);
    k.mode = gm->resultKind[seat & 3];
    k.inPlay = gm->m_scene1 == GMP_KYOKU;
    const uint64_t dora = s_frameDoraKnown ? s_frameDoraKinds : DoraKinds();
    k.dora[0] = uint32_t(dora);
    k.dora[1] = uint32_t(dora >> 32);
    // A call or a kan being chosen or confirmed: its tiles lifted and marked,
    // the others of a call dimmed.
    if (gm->m_nakiCheck) {
        if (tp.m_mode == 1) {
            k.markCount = mj_TableDraw_FindKanTiles(gm, seat, k.marks, true);
        } else if (gm->confirmKind == 3) {
            k.markCount = mj_TableDraw_FindKanTiles(gm, seat, k.marks, false);
        } else {
            k.markCount = mj_TableDraw_FindCallTiles(gm, seat, k.marks);
            k.callLayout = 1;
        }
    } else if (tp.m_mode == 2) {
        k.markCount = mj_TableDraw_FindKanTiles(gm, seat, k.marks, true);
    } else if (tp.m_mode == 4 || tp.m_mode == 5) {
        k.markCount = mj_TableDraw_FindCallTiles(gm, seat, k.marks);
        k.callLayout = 1;
    }
    k.drawnHere = p.drawn && E.teban == seat;
    if (k.markCount || k.callLayout) return k;
    const bool turn = tp.m_mode == 1 && tp.m_mode2 == 5 && E.teban == seat;
    k.lift = turn ? gm->handCursor : -1;
    // The tile being declared for riichi stands at its discard place instead.
    k.pending = PendingRiichiSlot(gm, seat);
    // Up to the choice the turn layout: the riichi request dims what it
    // cannot discard (the drawn tile too). After it the plain layout.
    k.turnLayout = tp.m_mode == 1 && tp.m_mode2 <= 5;
    if (k.turnLayout && gm->table->richi_request)
        for (int i = 0; i <= p.hand_count && i < 16; ++i)
            if (!E.selectable[i]) k.greyMask |= 1 << i;
    k.drawnShown = k.drawnHere && tp.m_mode2 != 0 && !Dropping(gm, seat) && k.pending != p.hand_count;
    // Without marks the hand reads the drawn tile only while it shows: a
    // tile drawn but not yet shown leaves the kept hand as it is.
    if (!k.drawnShown) k.player.drawn = 0;
    k.drawnHere = 0;
    return k;
}

// A hand tile's tint: grey where the riichi request cannot discard it, unless
// it is the lifted one; else light red for a dora while the hand is in play.
uint32_t OwnTint(const GameMain* gm, const OwnHandKey& k, int slot, int tile) {
    if ((k.greyMask >> slot) & 1 && k.lift != slot) return MJ_TINT_GREY;
    return TileTint(gm, tile, (k.greyMask >> slot) & 1 ? MJ_TINT_GREY : MJ_TINT_WHITE);
}

void DrawOwnHand(const GameMain* gm, const OwnHandKey& k) {
    const OwnTiles& p = k.player;
    if (k.markCount || k.callLayout) {
        auto isMarked = [&](int slot) {
            for (int m = 0; m < k.markCount; ++m)
                if (k.marks[m] == slot) return true;
            return false;
        };
        for (int i = 0; i <= p.hand_count && i < 16; ++i) {
            const bool drawn = i == p.hand_count;
            if (drawn && !k.drawnHere) break;
            const int x = drawn ? mj_TableDraw_OwnDrawnX(i) : mj_TableDraw_OwnTileX(i);
            const bool lift = isMarked(i);
            const uint32_t colour = k.callLayout && !lift ? MJ_TINT_GREY : MJ_TINT_WHITE;
            mj_TableDraw_HandTile(x, 222 + k.dy - (lift ? 4 : 0), drawn ? p.drawn : p.hand[i], colour, 0);
        }
        // The arrows over the taken tiles come after the whole hand.
        for (int m = 0; m < k.markCount; ++m) {
            const int i = k.marks[m];
            if (i == p.hand_count && !k.drawnHere) continue;
            const int x = i == p.hand_count ? mj_TableDraw_OwnDrawnX(i) : mj_TableDraw_OwnTileX(i);
            Util_DrawSprite(80, x, 222 - 4, 0, 255, 255, 255, 255);
        }
        return;
    }
    // A hand turned down shows tiles of one tint alike: into a run being
    // made, such a tile is the one before it moved a place on.
    const bool alike = (k.mode & 3) >= 2;
    size_t per = 0;
    uint32_t lastColour = 0;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < p.hand_count && i < 16; ++i) {
        if (i == k.pending) continue;
        const uint32_t colour = OwnTint(gm, k, i, p.hand[i]);
        const int x = mj_TableDraw_OwnTileX(i), y = 222 + k.dy - (k.lift == i ? 4 : 0);
        const int dx = x - lastX, dy = y - lastY;
        lastX = x;
        lastY = y;
        if (per && colour == lastColour && RepeatLastQuads(per, &dx, &dy, 1)) continue;
        const size_t before = s_making ? s_making->quads.size() : 0;
        mj_TableDraw_HandTile(x, y, p.hand[i], colour, k.mode);
        per = alike && s_making && s_making->quads.size() > before ? s_making->quads.size() - before : 0;
        lastColour = colour;
    }
    if (k.drawnShown) {
        const int n = p.hand_count;
        const int lift = k.lift == n ? 4 : 0;
        // The plain layout draws its drawn tile white.
        mj_TableDraw_HandTile(mj_TableDraw_OwnDrawnX(n), 222 + k.dy - lift, p.drawn,
                              k.turnLayout ? OwnTint(gm, k, n, p.drawn) : MJ_TINT_WHITE, k.mode);
    }
}

// The blinking cursor over the tile under the hand cursor.
void OwnCursor(const GameMain* gm, const OwnHandKey& k) {
    if (k.markCount || k.callLayout) return;
    const OwnTiles& p = k.player;
    const int seat = k.seat;
    if (E.teban == seat && gm->inputActive && !gm->m_nakiCheck && gm->table->player[seat & 3].m_mode != 2) {
        const int t = gm->inputBlink;
        const int alpha = (t <= 60 ? t : 120 - t) * 255 / 60;
        const int c = gm->handCursor;
        const int drawn = E.player[seat & 3].drawn;  // the key's is cleared while not shown
        const int x = c == p.hand_count && drawn ? mj_TableDraw_OwnDrawnX(c) : mj_TableDraw_OwnTileX(c);
        Util_DrawSprite(80, x, 218, 0, alpha, 255, 255, 255);
    }
}

// While L is held on the own turn: sprite 55 below every tile of the hand
// (the drawn tile too) that the seats chosen in the display options cannot
// win on. Drawn apart from the kept hand: it shows only while L is held.
void OwnSafeMarks(const GameMain* gm, const OwnHandKey& k) {
    if (!gm->holdLShown || k.markCount || k.callLayout) return;
    const mj_TilehallPlayer& tp = gm->table->player[k.seat & 3];
    if (tp.m_mode != 1 || tp.m_mode2 > 5 || E.teban != k.seat) return;
    const OwnTiles& p = k.player;
    const int mask = gm->displayOptions & 7;
    for (int i = 0; i < p.hand_count && i < 16; ++i) {
        if (i == k.pending || !IsSafeForMarkedSeats(k.seat, mask, p.hand[i])) continue;
        Util_DrawSprite(55, mj_TableDraw_OwnTileX(i), 222 + k.dy - (k.lift == i ? 4 : 0) + 36, 0, 255, 255, 255, 255);
    }
    const int n = p.hand_count;
    if (k.drawnShown && IsSafeForMarkedSeats(k.seat, mask, p.drawn))
        Util_DrawSprite(55, mj_TableDraw_OwnDrawnX(n), 222 + k.dy - (k.lift == n ? 4 : 0) + 36, 0, 255, 255, 255, 255);
}

// The own seat's hand, the cursor and what a call or kan being chosen marks.
void OwnHand(GameMain* gm, int seat) {
    const OwnHandKey k = OwnHandKeyOf(gm, seat);
    DrawOwnHand(gm, k);
    mj_TableDraw_DropTile(gm, seat);
    OwnCursor(gm, k);
    OwnSafeMarks(gm, k);
}

}  // namespace

void mj_TableDraw_OwnSeat(GameMain* gm, int seat) {
    mj_TableDraw_DiscardShadow(gm, seat);
    mj_TableDraw_Discards(gm, seat);
    mj_TableDraw_PendingRiichiTile(gm, seat);
    mj_TableDraw_Melds(gm, seat);
    OwnHand(gm, seat);
}

namespace {

// The band of shadow under a row of standing backs, left of and below
// them: one piece more than there are backs, the first and last pieces its
// ends (a lone back: the opposite seat's left end alone, a side seat's
// middle and bottom). (x, y) is the top back's corner for a side seat, the
// leftmost back's for the opposite seat. Alike pieces along: the first one's
// quad moved, as the backs are.
void StandingBackBand(int place, int count, int x, int y) {
    if (count <= 0) return;
    const bool across = place == 2;
    const int first = across ? 45 : (count == 1 ? 49 : 48), along = across ? 46 : 49, last = across ? 47 : 50;
    const int x0 = across ? x - 12 : x - 10, y0 = across ? y + 8 : y + 6;
    const int sx = across ? 16 : 0, sy = across ? 0 : 15;
    Shadow(first, x0, y0);
    if (across && count == 1) return;
    if (count > 1) {
        Shadow(along, x0 + sx, y0 + sy);
        int k = 2;
        if (count > 2 && RepeatLastQuadAlong(sx, sy, count - 2)) k = count;
        for (; k < count; ++k) Shadow(along, x0 + sx * k, y0 + sy * k);
    }
    Shadow(last, x0 + sx * count, y0 + sy * count);
}

// A standing drawn back's shadow: the band's two ends, side by side across
// the table, one below the other at a side seat.
void DrawnBackShadow(int place, int x, int y) {
    if (place == 2) {
        Shadow(45, x - 12, y + 8);
        Shadow(47, x + 4, y + 8);
    } else {
        Shadow(48, x - 10, y + 6);
        Shadow(50, x - 10, y + 21);
    }
}
constexpr size_t kDrawnBackQuads = 3;  // its shadow's two pieces and the back

// Standing backs stand on their shadow band; a drawn back, once dropped, on
// its own.
void OtherHand(GameMain* gm, int seat, int place) {
    const MahjongPlayer& p = E.player[seat & 3];
    const int mode = gm->resultKind[seat & 3];
    const int slide = SlidePixels(gm);
    const bool drawnShown = DrawnInHand(gm, seat);
    const int n = p.hand_count;
    const int count = n < 16 ? n : 16;
    int xs[16], ys[16];
    for (int i = 0; i < count; ++i) {
        switch (place) {
            case 1:
                xs[i] = (mode ? 431 : 444) + slide;
                ys[i] = 220 - 15 * i;
                break;
            case 2:
                xs[i] = 345 - (mode ? 17 : 16) * i;
                ys[i] = 4 - slide;
                break;
            default:
                xs[i] = 24 - slide;
                ys[i] = 10 + 15 * i;
                break;
        }
    }
    const auto drawTile = [&](int i) {
        if (mode == 0)
            mj_TableDraw_TileBack(xs[i], ys[i], MJ_TINT_WHITE, place == 1 ? 0 : (place == 3 ? 1 : 2));
        else
            mj_TableDraw_Tile(xs[i], ys[i], p.hand[i], MJ_TINT_WHITE,
                              (place == 1 ? 2 : (place == 2 ? 1 : 3)) | (mode == 2 ? 8 : 0));
    };
    if (mode == 0 && count > 0)
        StandingBackBand(place, count, place == 3 ? xs[0] : xs[count - 1], place == 3 ? ys[0] : ys[count - 1]);
    // The right seat's tiles from its top tile down to tile 0, the others'
    // from tile 0.
    const auto nth = [place, count](int k) { return place == 1 ? count - 1 - k : k; };
    int k = 0;
    // A hidden hand (backs, or laid face down) shows every tile alike: into a
    // run being made, the tiles after the first are its quads moved to their
    // places (a hand's first drawing makes three such runs at once).
    if (mode != 1 && s_making && count > 1) {
        const size_t before = s_making->quads.size();
        drawTile(nth(0));
        k = 1;
        const size_t per = s_making && s_making->quads.size() > before ? s_making->quads.size() - before : 0;
        // Evenly spaced: each tile one step of the first two's distance on.
        if (per == 1 && RepeatLastQuadAlong(xs[nth(1)] - xs[nth(0)], ys[nth(1)] - ys[nth(0)], count - 1)) k = count;
    }
    for (; k < count; ++k) drawTile(nth(k));
    if (!drawnShown) return;
    int x, y;
    mj_TableDraw_DrawnPlace(place, n, &x, &y);
    if (mode == 0) {
        DrawnBackShadow(place, x, y);
        mj_TableDraw_TileBack(x, y, MJ_TINT_WHITE, place == 1 ? 0 : (place == 3 ? 1 : 2));
    } else
        mj_TableDraw_Tile(x, y, p.drawn, MJ_TINT_WHITE, (place == 1 ? 2 : (place == 2 ? 1 : 3)) | (mode == 2 ? 8 : 0));
}

}  // namespace

void mj_TableDraw_DropTile(GameMain* gm, int seat) {
    const MahjongPlayer& p = E.player[seat & 3];
    if (!p.drawn || E.teban != seat || gm->table->player[seat & 3].m_mode2 == 0 || !Dropping(gm, seat)) return;
    const int rise = 4 * gm->drawDropCounter, place = Place(gm, seat);
    if (place == 0) {
        mj_TableDraw_HandTile(mj_TableDraw_OwnDrawnX(p.hand_count), 222 + SlidePixels(gm) - rise, p.drawn, MJ_TINT_WHITE,
                              gm->resultKind[seat & 3]);
        return;
    }
    int x, y;
    mj_TableDraw_DrawnPlace(place, p.hand_count, &x, &y);
    mj_TableDraw_TileBack(x, y - rise, MJ_TINT_WHITE, place == 1 ? 0 : (place == 3 ? 1 : 2));
}

void mj_TableDraw_RightSeat(GameMain* gm, int seat) {
    mj_TableDraw_DiscardShadow(gm, seat);
    mj_TableDraw_Discards(gm, seat);
    mj_TableDraw_PendingRiichiTile(gm, seat);
    mj_TableDraw_Melds(gm, seat);
    OtherHand(gm, seat, 1);
    mj_TableDraw_DropTile(gm, seat);
}

void mj_TableDraw_OppositeSeat(GameMain* gm, int seat) {
    OtherHand(gm, seat, 2);
    mj_TableDraw_DropTile(gm, seat);
    mj_TableDraw_Melds(gm, seat);
    mj_TableDraw_DiscardShadow(gm, seat);
    mj_TableDraw_Discards(gm, seat);
    mj_TableDraw_PendingRiichiTile(gm, seat);
}

void mj_TableDraw_LeftSeat(GameMain* gm, int seat) {
    OtherHand(gm, seat, 3);
    mj_TableDraw_DropTile(gm, seat);
    mj_TableDraw_DiscardShadow(gm, seat);
    mj_TableDraw_Discards(gm, seat);
    mj_TableDraw_PendingRiichiTile(gm, seat);
    mj_TableDraw_Melds(gm, seat);
}

// ---------------------------------------------------------------------------
// Table frame and panels
// ---------------------------------------------------------------------------

void mj_TableDraw_Counters() {
    Util_DrawNumber(kCounterDigits, E.honba, 304, 111, 0, 9);
    Util_DrawNumber(kCounterDigits, E.kyotaku, 304, 127, 0, 9);
    Util_DrawNumber(kWallDigits, 122 - E.yama_cnt - E.kan_cnt, 268, 124, 0, 11);
}

void mj_TableDraw_Scores(GameMain* gm) {
    for (int s = 0; s < 4; ++s) {
        const int value = E.start_tensu[s] - (InRiichi(s) ? 1000 : 0);
        const int place = Place(gm, s);
        switch (place) {
            case 0:
                DrawDigitsAlong(kScoreBase[0], value, 311, 205, -7, 0);
                break;
            case 1:
                DrawDigitsAlong(kScoreBase[1], value, 416, 49, 0, 7);
                break;
            case 2:
                DrawDigitsAlong(kScoreBase[2], value, 162, 31, 7, 0);
                break;
            default:
                DrawDigitsAlong(kScoreBase[3], value, 52, 191, 0, -7);
                break;
        }
    }
}

namespace {

// The centre panel in the three runs the names' text divides.
void CentreDeadWall(GameMain* gm) {
    if (gm->deadWallMode != 0) {
        for (int c = 4; c >= 0; --c) {
            const int x = 165 + 17 * c;
            // A row's shadow: every stack's bottom strip, the end piece on
            // the rightmost, the leftmost's left strip and corner too.
            if (c == 0) {
                ShadowSprite(35, x - 7, 110);
                ShadowSprite(37, x - 7, 136);
            }
            ShadowSprite(c == 4 ? 39 : 38, x, 136);
            mj_TableDraw_Tile(x, 110, E.yama[129 - 2 * c], MJ_TINT_WHITE, 8);
            const bool up = gm->deadWallMode == 2 && c < E.kan_cnt + 1;
            mj_TableDraw_Tile(x, 110, E.yama[130 - 2 * c], MJ_TINT_WHITE, up ? 0 : 8);
        }
    }
}

void CentreSticks(GameMain* gm) {
    static const int kStickRows[4] = {418, 419, 420, 421};
    for (int s = 0; s < 4; ++s)
        if (InRiichi(s)) Util_DrawLayoutSprite(kStickRows[Place(gm, s)]);
}

void CentreWallAndSticks(GameMain* gm) {
    CentreDeadWall(gm);
    mj_TableDraw_Counters();
    CentreSticks(gm);
}

// A seat name's width, asked every frame of names that seldom change: kept
// with the name it was measured for.
int NameWidth(const GameMain* gm, int seat) {
    static char s_measured[4][sizeof gm->names[0]];
    static int s_width[4];
    static bool s_known[4];
    const char* name = gm->names[seat & 3];
    if (!s_known[seat & 3] || std::memcmp(s_measured[seat & 3], name, sizeof s_measured[0]) != 0) {
        std::memcpy(s_measured[seat & 3], name, sizeof s_measured[0]);
        s_width[seat & 3] = Util_TextWidth(name);
        s_known[seat & 3] = true;
    }
    return s_width[seat & 3];
}

void CentreNames(GameMain* gm) {
    for (int s = 0; s < 4; ++s) {
        const char* name = gm->names[s];
        const int place = Place(gm, s);
        // Only the names read upwards and upside down end at their place.
        const int w = place == 1 || place == 2 ? NameWidth(gm, s) : 0;
        switch (place) {
            case 0:
                Util_DrawTextEx(172, 205, 0, 255, 255, 255, 255, name);
                break;
            case 1:
                Util_DrawTextEx(414, 190 - w, 270, 255, 255, 255, 255, name);
                break;
            case 2:
                Util_DrawTextEx(302 - w, 30, 180, 255, 255, 255, 255, name);
                break;
            default:
                Util_DrawTextEx(50, 50, 90, 255, 255, 255, 255, name);
                break;
        }
    }
}

void CentreScoresAndWinds(GameMain* gm) {
    mj_TableDraw_Scores(gm);
    static const int kWindRows[4] = {395, 396, 397, 398};
    for (int s = 0; s < 4; ++s) {
        const int place = Place(gm, s);
        Util_DrawLayoutSpriteAs(kWindRows[place], 427 + ((s - E.oya) & 3) + 4 * place);
    }
    Util_DrawLayoutSprite(424);
    Util_DrawLayoutSpriteAs(422, 366 + E.dice[0] - 1);
    Util_DrawLayoutSpriteAs(423, 366 + E.dice[1] - 1);
    const int start = Place(gm, 0);
    Util_DrawLayoutSpriteAs(577 + start, (E.bakaze == 0 ? 113 : 124) + start);
}

}  // namespace

void mj_TableDraw_CentrePanel(GameMain* gm) {
    CentreWallAndSticks(gm);
    CentreNames(gm);
    CentreScoresAndWinds(gm);
}

void mj_TableDraw_RoundBar() {
    Util_DrawLayoutSpriteNoOffset(425);
    Util_DrawSpriteXYNoOffset(E.bakaze == 0 ? 503 : 504, 359, 2);
    Util_DrawSpriteXYNoOffset(506 + (E.kyoku & 3), 377, 2);
    Util_DrawLayoutSpriteNoOffset(428);
    Util_DrawNumberNoOffset(kBarDigits, E.honba, E.honba > 9 ? 435 : 431, 2, 0, 10);
    Util_DrawLayoutSpriteNoOffset(429);
}

void mj_TableDraw_HintPanel(GameMain* gm) {
    Util_DrawLayoutSpriteAs(305, 51);
    if (gm->displayOptions & 1) Util_DrawLayoutSpriteAs(307, 53);
    if (gm->displayOptions & 2) Util_DrawLayoutSpriteAs(308, 54);
    if (gm->displayOptions & 4) Util_DrawLayoutSpriteAs(306, 52);
}

int mj_TableDraw_WaitStartX(int n) { return 224 - 8 * n - (n % 2 ? 8 : 0); }

void mj_TableDraw_WaitInfo(GameMain* gm, int seat) {
    const int slot = gm->handCursor;
    if (slot < 0 || slot >= 14) return;
    const MjWaitCache& c = gm->waitCache[slot];
    const int n = c.count;
    if (n <= 0) return;
    const mj_TilehallPlayer& tp = gm->table->player[seat & 3];
    if (tp.m_mode == 1 && mj_Tilehall_IsOption(gm->table, MJ_OPT_TUMO)) return;
    if (tp.m_mode == 3 && mj_Tilehall_IsOption(gm->table, MJ_OPT_LON)) return;
    for (int k = 0; k < 15; ++k)
        Util_DrawSprite(k == 0 ? 56 : (k == 14 ? 59 : 57), k == 0 ? 99 : 99 + 15 + 17 * (k - 1), 152, 0, 216, 255, 255,
                        255);
    int total = 0, best = -1, bestValue = 0;
    bool furiten = false;
    const int x0 = mj_TableDraw_WaitStartX(n);
    for (int w = 0; w < n && w < 16; ++w) {
        const WaitEntry& e = c.waits[w];
        const int left = c.unseen[e.tile & MJ_KIND_MASK];
        mj_TableDraw_Tile(x0 + 17 * w, 173, e.tile, MJ_TINT_WHITE, 0);
        Util_DrawNumber(kWaitCountDigits, left, x0 + 17 * w + 10, 173 + 18, 0, 7);
        total += left;
        if (best < 0 || e.tensu > bestValue) {
            best = w;
            bestValue = e.tensu;
        }
        furiten = furiten || e.furiten;
    }
    if (furiten && (c.waits[0].yaku_mask_hi >> (54 - 32)) & 1) furiten = false;
    Util_DrawSprite(58, 114, 153, 0, 255, 255, 255, 255);
    Util_DrawNumber(kWaitTotalDigits, total, 207, 154, 0, 14);
    Util_DrawSprite(117, 236, 153, 0, 255, 255, 255, 255);
    Util_DrawSprite(118, 326, 153, 0, 255, 255, 255, 255);
    for (int k = 0; k < 4; ++k) Util_DrawSprite(119, 246 + 20 * k, 153, 0, 255, 255, 255, 255);
    struct Label {
        int min;
        const char* text;
        int r, g, b;
    };
    static const Label kLabels[] = {{8000, " 役満チャンス", 255, 255, 0},  {6000, "三倍満チャンス", 242, 101, 34},
                                    {4000, " 倍満チャンス", 176, 242, 34}, {3000, " 跳満チャンス", 23, 233, 241},
                                    {2000, " 満貫チャンス", 180, 74, 255}, {-2147483647, "   満貫以下", 255, 255, 255}};
    if (furiten) {
        Util_DrawTextEx(244, 155, 0, 255, 255, 0, 0, "   フリテン");
        return;
    }
    for (const Label& l : kLabels) {
        if (bestValue >= l.min) {
            Util_DrawTextEx(244, 155, 0, 255, l.r, l.g, l.b, l.text);
            break;
        }
    }
}

namespace {

struct OptionSlot {
    int icon, mark;
};

// The option column's slots from the bottom, by the own seat's choice.
int OptionSlots(const GameMain* gm, OptionSlot out[5]) {
    const mj_Tilehall* t = gm->table;
    const int mode = t->player[gm->dispSeat & 3].m_mode;
    int n = 0;
    auto add = [&](bool shown, int icon, int mark) {
        if (shown && n < 5) out[n++] = OptionSlot{icon, mark};
    };
    const bool confirming = gm->m_nakiCheck != 0;
    if (mode == 1 && !confirming && !t->richi_request) {
        add(t->option[MJ_OPT_KYUSHU], 21, 30);
        add(true, 20, 29);
        add(t->option[MJ_OPT_RICHI], 19, 27);
        add(t->option[MJ_OPT_KAN], 16, 28);
        add(t->option[MJ_OPT_TUMO], 14, 26);
    } else if (mode == 3 && !confirming) {
        add(true, 18, 30);
        add(t->option[MJ_OPT_CHI], 17, 29);
        add(t->option[MJ_OPT_PON], 15, 27);
        add(t->option[MJ_OPT_KAN], 16, 28);
        add(t->option[MJ_OPT_LON], 14, 26);
    } else {
        add(true, 18, 30);
        add(true, 25, 29);
    }
    return n;
}

}  // namespace

void mj_TableDraw_CallOptions(GameMain* gm, int x, int y) {
    if (gm->m_scene1 == GMP_KYOKU_END || gm->holdLOpen || !gm->turnActive) return;
    if (gm->menuOpen == 0 && ++gm->optionBlink > 40) gm->optionBlink = 0;
    const int c = gm->optionBlink;
    const int alpha = c <= 20 ? c * 255 / 20 : (10200 - 255 * c) / 20;
    static const int kFrameY[5] = {190, 170, 150, 130, 110};
    static const int kIconX[5] = {455, 455, 456, 456, 456}, kIconY[5] = {193, 173, 153, 133, 113};
    static const int kMarkY[5] = {195, 174, 154, 135, 114};
    OptionSlot slots[5];
    const int n = OptionSlots(gm, slots);
    const int dx = x - Util_GetDrawOffsetX(), dy = y - Util_GetDrawOffsetY();
    for (int k = n - 1; k >= 0; --k) {
        Util_DrawSprite(8, 448 + dx, kFrameY[k] + dy, 0, 255, 255, 255, 255);
        Util_DrawSprite(10, 448 + dx, kFrameY[k] + dy, 0, alpha, 255, 255, 255);
        Util_DrawSprite(slots[k].icon, kIconX[k] + dx, kIconY[k] + dy, 0, 255, 255, 255, 255);
        Util_DrawSprite(slots[k].mark, 443 + dx, kMarkY[k] + dy, 0, 255, 255, 255, 255);
    }
}

void mj_TableDraw_ToggleStrip(GameMain* gm) {
    const int dx = -Util_GetDrawOffsetX(), dy = -Util_GetDrawOffsetY();
    auto at = [&](int sprite, int x, int y, int alpha) {
        Util_DrawSprite(sprite, x + dx, y + dy, 0, alpha, 255, 255, 255);
    };
    at(gm->autoDiscard ? 12 : 11, 448, 210, 255);
    at(23, 448, 213, 127);
    at(31, 443, 211, 255);
    at(gm->noCalls ? 12 : 11, 448, 227, 255);
    at(22, 448, 230, 127);
    at(32, 443, 228, 255);
    if (gm->mode == GAMEMAIN_FREE || gm->mode == GAMEMAIN_LEAGUE) {
        at(13, 448, 244, 255);
        at(33, 446, 246, 255);
        at(24, 447, 255, 255);
    }
}

void mj_TableDraw_ContinuePrompt(GameMain* gm) {
    if (++gm->promptBlink > 40) gm->promptBlink = 0;
    const int c = gm->promptBlink;
    Util_DrawSpriteXY(121, 448, 244);
    Util_DrawSpriteAlpha(10, 448, 244, 0, c <= 20 ? c * 255 / 20 : (40 - c) * 255 / 20);
    Util_DrawSpriteXY(120, 456, 247);
    Util_DrawSpriteXY(29, 443, 248);
}

namespace {

// A band three pieces wide: a gradient in from alpha 0, a solid middle, a
// gradient back out (the rate panel's rows 0 to 11).
void Band(int x, int y, int h, int w0, int w1, int w2, int r, int g, int b, int alpha) {
    GradientRect(x, y, w0, h, r, g, b, 0, alpha);
    Util_FillRect(x + w0, y, w1, h, alpha, r, g, b);
    GradientRect(x + w0 + w1, y, w2, h, r, g, b, alpha, 0);
}

// The box of the rate panel and the rank-change line: white edges at y 74
// and 196, a black body between.
void PanelBox() {
    Band(90, 74, 2, 30, 240, 30, 255, 255, 255, 204);
    Band(90, 196, 2, 30, 240, 30, 255, 255, 255, 204);
    Band(90, 76, 120, 30, 240, 30, 0, 0, 0, 204);
}

}  // namespace

void mj_TableDraw_RankChangeLine(GameMain* gm) {
    PanelBox();
    char text[32];
    int x = 124;
    auto piece = [&](const char* t, int r, int g, int b) {
        Util_DrawTextEx(x, 122, 0, 255, r, g, b, t);
        x += Util_TextWidth(t);
    };
    std::snprintf(text, sizeof text, "%d位", gm->leaguePlaceBefore);
    piece(text, 255, 255, 0);
    piece("から", 255, 255, 255);
    std::snprintf(text, sizeof text, "%d位", gm->leaguePlaceAfter);
    piece(text, 255, 255, 0);
    piece("に", 255, 255, 255);
    piece(gm->leaguePlaceAfter < gm->leaguePlaceBefore ? "昇格" : "降格", 255, 255, 255);
    piece("しました", 255, 255, 255);
}

void mj_TableDraw_TurnTimer(GameMain* gm) {
    const int seconds = gm->timeLeft / 60;
    Util_DrawNumber(kTimerDigits, seconds, seconds < 10 ? 388 : 395, 202, 0, 15);
}

void mj_TableDraw_Countdown(GameMain*, int frames, int x, int y) {
    if (frames == 0) return;
    Util_DrawNumber(kTimerDigits, frames / 60, x, y, 0, 15);
}

void mj_TableDraw_MenuBar(GameMain* gm, int x, int y) {
    const int t = gm->menuBlink;
    const int alpha = (t <= 60 ? t : 120 - t) * 255 / 60;
    GradientRect(x, y, 13, 18, 255, 0, 0, 0, alpha);
    Util_FillRect(x + 13, y, 140, 18, alpha, 255, 0, 0);
    GradientRect(x + 153, y, 13, 18, 255, 0, 0, alpha, 0);
}

void mj_TableDraw_RetireMenu(GameMain* gm) {
    if (!gm->menuOpen) return;
    Util_FillRect(0, 0, 480, 272, 175, 0, 0, 0);
    // The box fades in from its left edge and out at its right.
    GradientRect(157, 109, 40, 54, 0, 0, 0, 0, 255);
    Util_FillRect(197, 109, 86, 54, 255, 0, 0, 0);
    GradientRect(283, 109, 40, 54, 0, 0, 0, 255, 0);
    for (int y : {113, 132, 138, 157}) Util_FillRect(157, y, 166, 1, 128, 255, 255, 255);
    mj_TableDraw_MenuBar(gm, 157, 114 + 25 * gm->menuCursor);
    Util_DrawTextCentered(240, 116, "リタイア");
    Util_DrawTextCentered(240, 141, "閉じる");
    if (gm->menuConfirm) Util_DrawMessageBox();
}

void mj_TableDraw_RatePanel(GameMain* gm) {
    static const char* const kRates[25] = {"0.1", "0.5", "2",   "5",   "0.1", "0.5", "2", "5", "0.1",
                                           "0.5", "2",   "5",   "0.1", "0.5", "2",   "5", "2", "5",
                                           "2",   "5",   "0.1", "0.5", "2",   "5",   "10"};
    static const char* const kLabels[4] = {"点棒", "最終点", "レート", "獲得点棒"};
    NumberText texts[4];
    const char* text = nullptr;
    const int t = gm->animCounter;
    PanelBox();
    for (int k = 0; k < 4; ++k) {
        Band(124, 109 + 24 * k, 1, 30, 169, 30, 255, 255, 255, 204);
        Util_DrawText(136, 93 + 24 * k, kLabels[k]);
        switch (k) {
            case 0:
                text = Decimal(texts[0], Util_Lerp(gm->tipBefore, gm->tipAfter, 30, t));
                break;
            case 1:
                text = Decimal(texts[1], E.final_tensu[gm->ownSeat & 3]);
                break;
            case 2: {
                const int pattern = mj_ReleSetting_GetPatternIndex();
                std::snprintf(texts[2].text, sizeof texts[2].text, "×%s", kRates[pattern >= 0 && pattern < 25 ? pattern : 0]);
                text = texts[2].text;
                break;
            }
            default:
                text = Decimal(texts[3], Util_Lerp(gm->tipChange, 0, 30, t));
                break;
        }
        Util_DrawTextRight(339, 93 + 24 * k, text);
    }
}

namespace {

// What the centre panel's sprites read.
struct CentreKey {
    int32_t dispSeat, deadWallMode, kanCnt, honba, kyotaku, yamaCnt, oya, bakaze;
    int32_t dice[2];
    int32_t deadWall[10];  // yama[121..130]
    int32_t riichi[4], startTensu[4];
};

CentreKey CentreKeyOf(const GameMain* gm) {
    CentreKey k{};
    k.dispSeat = gm->dispSeat;
    k.deadWallMode = gm->deadWallMode;
    k.kanCnt = E.kan_cnt;
    k.honba = E.honba;
    k.kyotaku = E.kyotaku;
    k.yamaCnt = E.yama_cnt;
    k.oya = E.oya;
    k.bakaze = E.bakaze;
    k.dice[0] = E.dice[0];
    k.dice[1] = E.dice[1];
    std::memcpy(k.deadWall, &E.yama[121], sizeof k.deadWall);
    for (int s = 0; s < 4; ++s) {
        k.riichi[s] = InRiichi(s);
        k.startTensu[s] = E.start_tensu[s];
    }
    return k;
}

// What every seat's key reads alike, asked once a frame.
struct SeatFrame {
    int32_t inPlay, callSource;
    uint32_t dora[2];
};

// What a seat's river and pending riichi tile read: a draw from the wall
// leaves them as they are. Every field is set (no zeroing first): the river
// is copied whole, tiles past river_count included (more than it reads).
struct RiverKey {
    int32_t river[40];
    int32_t riverCount, richiIndex, seat, place, pendingSlot, pendingTile, stickShown;
    SeatFrame frame;
};

RiverKey RiverKeyOf(const GameMain* gm, const SeatFrame& frame, int seat) {
    RiverKey k;
    const MahjongPlayer& p = E.player[seat & 3];
    std::memcpy(k.river, p.river, sizeof k.river);
    k.riverCount = p.river_count;
    k.richiIndex = p.richi_index;
    k.seat = seat;
    k.place = Place(gm, seat);
    k.pendingSlot = PendingRiichiSlot(gm, seat);
    k.pendingTile = k.pendingSlot < 0 ? 0 : (k.pendingSlot == p.hand_count ? p.drawn : p.hand[k.pendingSlot & 15]);
    k.stickShown = k.pendingSlot >= 0 && gm->richiPhase == 2;
    k.frame = frame;
    return k;
}

// What a seat's melds and (but for the own seat) hand read. A hidden hand
// shows only its count, so its tiles are keyed only while shown.
struct HandKey {
    int32_t meld[4][4];
    int32_t meldType[4];
    int32_t meldCount, place;
};
struct OtherHandKey {
    HandKey melds;
    int32_t hand[16];
    int32_t handCount, drawn, resultKind, slide, drawnShown;
};

HandKey HandKeyOf(const GameMain* gm, int seat) {
    HandKey k;
    const MahjongPlayer& p = E.player[seat & 3];
    std::memcpy(k.meld, p.meld, sizeof k.meld);
    std::memcpy(k.meldType, p.meld_type, sizeof k.meldType);
    k.meldCount = p.meld_count;
    k.place = Place(gm, seat);
    return k;
}

OtherHandKey OtherHandKeyOf(const GameMain* gm, int seat) {
    OtherHandKey k;
    const MahjongPlayer& p = E.player[seat & 3];
    k.melds = HandKeyOf(gm, seat);
    k.resultKind = gm->resultKind[seat & 3];
    k.handCount = p.hand_count;
    if (k.resultKind != 0) {
        std::memcpy(k.hand, p.hand, sizeof k.hand);
        k.drawn = p.drawn;
    } else {
        std::memset(k.hand, 0, sizeof k.hand);
        k.drawn = 0;
    }
    k.slide = SlidePixels(gm);
    k.drawnShown = DrawnInHand(gm, seat);
    return k;
}

void SeatRiver(GameMain* gm, int seat) {
    mj_TableDraw_Discards(gm, seat);
    mj_TableDraw_PendingRiichiTile(gm, seat);
}

// The centre's parts that a draw from the wall leaves as they are: the
// background and the dead wall, and the riichi sticks (the counters between
// them are drawn from the centre's own key).
struct DeadWallKey {
    int32_t deadWallMode, kanCnt;
    int32_t deadWall[10];
};
struct SticksKey {
    int32_t dispSeat;
    int32_t riichi[4];
};

DeadWallKey DeadWallKeyOf(const CentreKey& c) {
    DeadWallKey k{};
    k.deadWallMode = c.deadWallMode;
    k.kanCnt = c.kanCnt;
    std::memcpy(k.deadWall, c.deadWall, sizeof k.deadWall);
    return k;
}

SticksKey SticksKeyOf(const CentreKey& c) {
    SticksKey k{};
    k.dispSeat = c.dispSeat;
    std::memcpy(k.riichi, c.riichi, sizeof k.riichi);
    return k;
}

// What the scores, seat winds, dice and start marker read: a draw from the
// wall leaves them as they are.
struct ScoresKey {
    int32_t dispSeat, oya, bakaze;
    int32_t dice[2];
    int32_t riichi[4], startTensu[4];
};

ScoresKey ScoresKeyOf(const CentreKey& c) {
    ScoresKey k{};
    k.dispSeat = c.dispSeat;
    k.oya = c.oya;
    k.bakaze = c.bakaze;
    std::memcpy(k.dice, c.dice, sizeof k.dice);
    std::memcpy(k.riichi, c.riichi, sizeof k.riichi);
    std::memcpy(k.startTensu, c.startTensu, sizeof k.startTensu);
    return k;
}

struct RoundBarKey {
    int32_t bakaze, kyoku, honba;
};
struct ToggleKey {
    int32_t autoDiscard, noCalls, mode;
};

KeptDrawing<DeadWallKey> s_keptDeadWall;
KeptDrawing<CentreKey> s_keptCounters;
KeptDrawing<SticksKey> s_keptSticks;
KeptDrawing<ScoresKey> s_keptScores;
KeptDrawing<OtherHandKey> s_keptHands[4];  // by place: melds and hand (the own seat's apart)
KeptDrawing<HandKey> s_keptLeftMelds;      // the left seat draws its river between hand and melds
KeptDrawing<HandKey> s_keptOwnMelds;
KeptDrawing<RoundBarKey> s_keptRoundBar;
KeptDrawing<ToggleKey> s_keptToggles;
KeptDrawing<OwnHandKey> s_keptOwnHand;

// The hand slide moves a hand's tiles as a whole (a hand with no melds and
// no drawn tile shown, whose tiles alone take the slide): a kept run that
// differs from the hand now by the slide only is moved with it instead of
// being made again. `slide` is the key's slide field.
template <typename Key>
__attribute__((noinline)) void MoveWithSlide(KeptDrawing<Key>& kept, const Key& key, int32_t Key::*slide, bool movable,
                                             int dx, int dy) {
    if (!movable || !kept.made) return;
    Key same = kept.key;
    same.*slide = key.*slide;
    if (std::memcmp(&same, &key, sizeof key) != 0) return;
    const int d = key.*slide - kept.key.*slide;
    const float fx = float(dx * d), fy = float(dy * d);
    for (UtilSpriteRun::Quad& q : kept.run.quads)
        for (TexturedVertex& v : q.v) {
            v.x += fx;
            v.y += fy;
        }
    kept.key = key;
}

// A hidden hand draws a tile or discards one: its backs stay as they are
// and only the drawn tile's back comes or goes, at the run's end while the
// hand is the last thing the run draws. True when the hand has been drawn.
__attribute__((noinline)) bool DrawnTileChanged(KeptDrawing<OtherHandKey>& kept, const OtherHandKey& key, int place,
                                                bool handLast) {
    if (!kept.made || !handLast || key.resultKind != 0) return false;
    OtherHandKey same = kept.key;
    same.drawnShown = key.drawnShown;
    if (std::memcmp(&same, &key, sizeof key) != 0) return false;
    if (!key.drawnShown) {
        // Put away: the run's last quads are its shadow and back; the rest is
        // replayed.
        if (kept.run.quads.size() < kDrawnBackQuads) return false;
        kept.run.quads.resize(kept.run.quads.size() - kDrawnBackQuads);
        kept.key = key;
        return false;
    }
    if (!Util_DrawSpriteRunMoved(kept.run)) return false;
    const bool keeping = Util_ContinueSpriteRun(&kept.run);
    if (keeping) s_making = &kept.run;
    int x, y;
    mj_TableDraw_DrawnPlace(place, key.handCount, &x, &y);
    DrawnBackShadow(place, x, y);
    mj_TableDraw_TileBack(x, y, MJ_TINT_WHITE, place == 1 ? 0 : (place == 3 ? 1 : 2));
    s_making = nullptr;
    if (keeping) Util_EndSpriteRun();
    kept.key = key;
    kept.made = keeping;
    return true;
}

// Most frames no drawn tile comes or goes: only its change is looked into.
inline bool FollowDrawnTile(KeptDrawing<OtherHandKey>& kept, const OtherHandKey& key, int place, bool handLast) {
    return kept.key.drawnShown != key.drawnShown && DrawnTileChanged(kept, key, place, handLast);
}

// Most frames the slide stands still: only its change is looked into.
inline void FollowSlide(KeptDrawing<OtherHandKey>& kept, const OtherHandKey& key, int place) {
    static const int kDx[4] = {0, 1, 0, -1}, kDy[4] = {0, 0, -1, 0};
    if (kept.key.slide != key.slide)
        MoveWithSlide(kept, key, &OtherHandKey::slide, key.melds.meldCount == 0 && !key.drawnShown, kDx[place & 3],
                      kDy[place & 3]);
}

// The own hand after a discard (re-sorted) or with its lifted tile moved
// shows only tiles the kept run holds, with the same tint (no marks, no grey,
// no tile held for riichi, same dora and play): each tile's quads moved to
// its place now are the hand drawn afresh, in a whole-pixel move. A drawn
// tile come to show is drawn after the kept tiles, into their run. True when
// the hand has been drawn.
std::vector<UtilSpriteRun::Quad> s_movedQuads;  // the moved tiles' quads before they join the run

// The run holds the rearranged tiles; the drawn tile, new to it, is drawn
// after them and joins it.
bool AppendDrawnTile(const GameMain* gm, KeptDrawing<OwnHandKey>& kept, const OwnHandKey& key) {
    if (!Util_DrawSpriteRunMoved(kept.run)) {
        kept.made = false;  // stale: made again
        return false;
    }
    const bool keeping = Util_ContinueSpriteRun(&kept.run);
    if (keeping) s_making = &kept.run;
    const int n = key.player.hand_count;
    mj_TableDraw_HandTile(mj_TableDraw_OwnDrawnX(n), 222 + key.dy - (key.lift == n ? 4 : 0), key.player.drawn,
                          key.turnLayout ? OwnTint(gm, key, n, key.player.drawn) : MJ_TINT_WHITE, key.mode);
    s_making = nullptr;
    if (keeping) Util_EndSpriteRun();
    kept.key = key;
    kept.made = keeping;
    return true;
}

__attribute__((noinline)) bool RearrangeOwnHand(const GameMain* gm, KeptDrawing<OwnHandKey>& kept, const OwnHandKey& key) {
    const OwnHandKey& was = kept.key;
    if (!kept.made || kept.run.generation == 0 || key.markCount || key.callLayout || key.pending >= 0 ||
        key.greyMask || key.player.hand_count > 16 || was.player.hand_count > 16)
        return false;
    OwnHandKey same = was;
    same.player = key.player;
    same.lift = key.lift;
    same.drawnShown = key.drawnShown;
    // Without grey the layouts differ only in the drawn tile's tint (the turn
    // layout's is a hand tile's, the plain layout's white): while neither
    // hand shows a drawn tile in white, every tile's tint is its own and the
    // turn ending with a discard is a rearrangement too.
    if ((was.turnLayout || !was.drawnShown) && (key.turnLayout || !key.drawnShown)) same.turnLayout = key.turnLayout;
    if (std::memcmp(&same, &key, sizeof key) != 0) return false;
    struct Slot {
        int tile, x, y;
    };
    const auto slots = [](const OwnHandKey& k, Slot* out) {
        const int n = k.player.hand_count < 0 ? 0 : k.player.hand_count;
        const int y = 222 + k.dy;
        for (int i = 0; i < n; ++i) out[i] = {k.player.hand[i], mj_TableDraw_OwnTileX(i), y - (k.lift == i ? 4 : 0)};
        if (!k.drawnShown) return n;
        out[n] = {k.player.drawn, mj_TableDraw_OwnDrawnX(n), y - (k.lift == n ? 4 : 0)};
        return n + 1;
    };
    Slot from[17], to[17];
    const int nFrom = slots(was, from), nTo = slots(key, to);
    const size_t per = (key.mode & 3) < 2 ? 2 : 1;  // quads a hand tile draws
    if (kept.run.quads.size() != size_t(nFrom) * per) return false;
    int src[17];
    uint32_t used = 0;
    int missing = -1;
    for (int j = 0; j < nTo; ++j) {
        int i = 0;
        while (i < nFrom && (((used >> i) & 1) || from[i].tile != to[j].tile)) ++i;
        if (i == nFrom) {
            if (j != nTo - 1 || !key.drawnShown) return false;  // a tile the kept run does not hold: made again
            missing = j;  // the drawn tile, new to the run: drawn after it
            break;
        }
        used |= 1u << i;
        src[j] = i;
    }
    const int moving = missing >= 0 ? missing : nTo;
    // The tiles before the first that moves keep their quads where they are.
    int first = 0;
    while (first < moving && src[first] == first && from[first].x == to[first].x && from[first].y == to[first].y)
        ++first;
    std::vector<UtilSpriteRun::Quad>& moved = s_movedQuads;
    moved.resize(size_t(moving - first) * per);
    const UtilSpriteRun::Quad* in = kept.run.quads.data();
    UtilSpriteRun::Quad* out = moved.data();
    for (int j = first; j < moving; ++j) {
        const int i = src[j];
        const float dx = float(to[j].x - from[i].x), dy = float(to[j].y - from[i].y);
        for (size_t q = 0; q < per; ++q, ++out) {
            *out = in[size_t(i) * per + q];
            for (TexturedVertex& v : out->v) {
                v.x += dx;
                v.y += dy;
            }
        }
    }
    kept.run.quads.resize(size_t(first) * per);
    kept.run.quads.insert(kept.run.quads.end(), moved.begin(), moved.end());
    if (missing >= 0) return AppendDrawnTile(gm, kept, key);
    kept.key = key;
    return false;
}

// Whether `now` is `was` with one tile discarded and nothing else the river
// reads changed, while no call greys the tiles before it (the last tile's
// tint changes with a call) and no riichi tile waits after them: the river
// drawn afresh is then the kept run and the new tile after it.
bool OnlyATileAdded(const RiverKey& was, const RiverKey& now) {
    if (now.riverCount != was.riverCount + 1 || now.riverCount > 40 || now.pendingSlot >= 0 ||
        now.frame.callSource >= 0)
        return false;
    RiverKey same = was;
    same.riverCount = now.riverCount;
    same.river[was.riverCount] = now.river[was.riverCount];
    return std::memcmp(&same, &now, sizeof now) == 0;
}

// Past play (the hand over) no tile takes the dora tint: a kept run made in
// play whose tiles' tint was white or dora, and whose key differs only by
// being in play, with its dora quads white is the run drawn afresh.
template <typename Key, typename InPlay>
void EndDoraTint(KeptDrawing<Key>& kept, const Key& key, InPlay inPlay) {
    Key was = kept.key;
    inPlay(was) = 0;
    if (std::memcmp(&was, &key, sizeof key) != 0) return;
    for (UtilSpriteRun::Quad& q : kept.run.quads)
        for (TexturedVertex& v : q.v)
            if (v.colour == MJ_TINT_DORA) v.colour = MJ_TINT_WHITE;
    kept.key = key;
}

// The river as drawn while no call greys it, as drawn while one does (the
// tiles but the calling seat's last one greyed), and where the plain run's
// last tile starts.
struct KeptRiver {
    KeptDrawing<RiverKey> plain, greyed;
    size_t lastTileAt = 0, lastTileEnd = 0;  // the last discard's quads in the plain run
};
KeptRiver s_rivers[4];  // by place

// What a river's shadow reads: its tiles' places only.
struct RiverShadowKey {
    int32_t place, count, richiIndex;
};
KeptDrawing<RiverShadowKey> s_riverShadows[4];  // by place
// The pieces each kept shadow run holds, one quad each, in order, and those
// it held before its last change (a call takes back the tile just discarded).
struct KeptShadowPieces {
    ShadowPiece pieces[kMostShadowPieces];
    int count = 0;
    ShadowPiece before[kMostShadowPieces];
    int beforeCount = -1;
    RiverShadowKey beforeKey{};
};
KeptShadowPieces s_shadowPieces[4];

// The shadow of a river one plain tile longer than one whose pieces are
// `was` (no riichi tile at its end, not a new row), worked out from them
// where the change is plain: the new tile's pieces after the last tile's
// across from the own seat and down the left, before the top tile's down
// the right. -1 where the river's pieces must be worked out afresh.
int ShadowWithATileAdded(int place, int count, int ri, const ShadowPiece* was, int n, ShadowPiece* now) {
    const int i = count - 1;
    if (i % 10 == 0 || ri == i || ri == i - 1 || n < 3 || n + 2 > kMostShadowPieces) return -1;
    std::memcpy(now, was, size_t(n) * sizeof was[0]);
    switch (place) {
        case 0: {
            // The last tile's end piece becomes a strip; the new one ends the row 17 further.
            ShadowPiece& end = now[n - 1];
            if (end.piece != 39) return -1;
            end.piece = 38;
            now[n] = {39, end.x + 17, end.y, end.row};
            return n + 1;
        }
        case 3: {
            // The bottom tile's corner and end piece move down to the new one, 15 below.
            const ShadowPiece corner = now[n - 2], last = now[n - 1];
            if (corner.piece != 42 || (last.piece != 39 && last.piece != 44) || now[n - 3].x != corner.x) return -1;
            now[n - 2] = {41, corner.x, now[n - 3].y + 15, corner.row};
            now[n - 1] = {42, corner.x, corner.y + 15, corner.row};
            now[n] = {last.piece, last.x, last.y + 15, last.row};
            return n + 1;
        }
        case 1: {
            // The top tile's strip (the column's last 40) goes on as 41; the new top one 15 above.
            int top = n - 1;
            while (top >= 0 && now[top].piece != 40) --top;
            if (top < 0) return -1;
            const ShadowPiece was40 = now[top];
            std::memmove(now + top + 1, now + top, size_t(n - top) * sizeof now[0]);
            now[top] = {40, was40.x, was40.y - 15, was40.row};
            now[top + 1].piece = 41;
            return n + 1;
        }
        default: {
            // Across from the opposite seat the new tile is its row's new
            // leftmost, 17 left of the last: the last one's strip and corner
            // move to it. Not where it comes over the row below's leftmost
            // or a row below with a riichi tile (a strip there may change).
            const int row = i / 10;
            int first = n - 1;
            while (first > 0 && now[first - 1].row == row) --first;
            if (now[first].row != row || now[first].piece != 35 || first + 2 >= n) return -1;
            const bool corner = now[first + 1].piece == 37;
            const ShadowPiece strip = now[first];
            const int x = strip.x + 7 - 17;  // the new tile's left edge
            if (row > 0) {
                // The row below's riichi tile: the strip after it may come under the new one.
                if (ri >= (row - 1) * 10 && ri < row * 10) return -1;
                int along = 0;
                for (int k = 1; k <= 9; ++k) along += RiverStep(2, (row - 1) * 10 + k, ri);
                const int left = 307 - along, width = ri == (row - 1) * 10 + 9 ? 24 : 17;
                if (x < left + width && x + 17 > left) return -1;
            }
            // The last tile's strip and corner become the new tile's, then
            // its bottom strip 38, before the last tile's own bottom strip.
            if (!corner) return -1;  // it had given way to a strip below: worked out afresh
            const int lead = 2;
            std::memmove(now + first + lead + 1, now + first + lead, size_t(n - first - lead) * sizeof now[0]);
            now[first] = {35, x - 7, strip.y, row};
            now[first + 1] = {37, x - 7, strip.y + 26, row};
            now[first + lead] = {38, x, strip.y + 26, row};
            return n + 1;
        }
    }
}

// A discard changes a few pieces at the end of its row: the kept run up to
// the first piece that differs is drawn as it is, and the pieces from there
// are drawn into it afresh (the run a fresh drawing makes).
void DrawRiverShadow(GameMain*, int place, int seat) {
    const MahjongPlayer& p = E.player[seat & 3];
    const RiverShadowKey key{place, p.river_count < 40 ? p.river_count : 40, p.richi_index};
    KeptDrawing<RiverShadowKey>& kept = s_riverShadows[place];
    if (kept.made && std::memcmp(&kept.key, &key, sizeof key) == 0 && Util_DrawSpriteRunMoved(kept.run)) return;
    KeptShadowPieces& was = s_shadowPieces[place];
    const bool had = kept.made;
    if (key.count == 0) {
        // No discards yet (every river at a hand's start): nothing to work out.
        MakeRun(&kept.run, [] {}, true);
        was.beforeCount = -1;
        was.count = 0;
        kept.key = key;
        kept.made = true;
        return;
    }
    ShadowPiece now[kMostShadowPieces];
    int n = -1;
    if (kept.made && kept.key.richiIndex == key.richiIndex && kept.key.count + 1 == key.count)
        n = ShadowWithATileAdded(place, key.count, key.richiIndex, was.pieces, was.count, now);
    if (n < 0 && was.beforeCount >= 0 && std::memcmp(&was.beforeKey, &key, sizeof key) == 0) {
        n = was.beforeCount;
        std::memcpy(now, was.before, size_t(n) * sizeof now[0]);
    }
    if (n < 0) n = RiverShadowPieces(place, key.count, key.richiIndex, now);
    const auto keep = [&] {
        if (had) {
            std::memcpy(was.before, was.pieces, size_t(was.count) * sizeof was.pieces[0]);
            was.beforeCount = was.count;
            was.beforeKey = kept.key;
        }
        std::memcpy(was.pieces, now, size_t(n) * sizeof now[0]);
        was.count = n;
        kept.key = key;
    };
    if (kept.made && kept.run.quads.size() == size_t(was.count)) {
        int same = 0;
        while (same < n && same < was.count && now[same].piece == was.pieces[same].piece &&
               now[same].x == was.pieces[same].x && now[same].y == was.pieces[same].y)
            ++same;
        kept.run.quads.resize(size_t(same));
        if (Util_DrawSpriteRunMoved(kept.run) && Util_ContinueSpriteRun(&kept.run)) {
            s_making = &kept.run;
            DrawShadowPieces(now, same, n);
            s_making = nullptr;
            Util_EndSpriteRun();
            keep();
            return;
        }
    }
    MakeRun(&kept.run, [&now, n] { DrawShadowPieces(now, 0, n); }, n == 0);
    kept.made = true;
    keep();
}

void MakeRiver(GameMain* gm, KeptRiver& r, int place, int seat) {
    const MahjongPlayer& p = E.player[seat & 3];
    r.lastTileAt = r.lastTileEnd = 0;  // no last tile drawn: a call greys them all
    bool lastNext = false;
    DrawDiscardsInOrder(gm, seat, place, [&r, &lastNext, &p](int i) {
        if (!s_making) return;
        if (lastNext) r.lastTileEnd = s_making->quads.size();
        lastNext = i == p.river_count - 1;
        if (lastNext) r.lastTileAt = s_making->quads.size();
    });
    if (lastNext && s_making) r.lastTileEnd = s_making->quads.size();
    mj_TableDraw_PendingRiichiTile(gm, seat);
}

// A river drawn from its last discard: the new discard drawn alone into a
// run of its own, then the kept run after it, the two joined. True when the
// river has been drawn.
UtilSpriteRun s_riverHead;
bool PutDiscardFirst(GameMain* gm, KeptRiver& r, int place, int seat, const RiverKey& key) {
    KeptDrawing<RiverKey>& kept = r.plain;
    if (!Util_SpriteRunDrawable(kept.run)) return false;
    const int i = key.riverCount - 1;
    int along = 0;
    for (int k = i / 10 * 10 + 1; k <= i; ++k) along += RiverStep(place, k, key.richiIndex);
    MakeRun(&s_riverHead, [gm, seat, place, i, along] { DrawDiscard(gm, seat, place, i, along); });
    Util_DrawSpriteRunMoved(kept.run);
    if (s_riverHead.generation == 0 || s_riverHead.generation != kept.run.generation ||
        s_riverHead.offsetX != kept.run.offsetX || s_riverHead.offsetY != kept.run.offsetY) {
        kept.made = false;  // made again next frame
        return true;
    }
    kept.run.quads.insert(kept.run.quads.begin(), s_riverHead.quads.begin(), s_riverHead.quads.end());
    kept.run.fixedPlaces = kept.run.fixedPlaces || s_riverHead.fixedPlaces;
    r.lastTileAt = 0;
    r.lastTileEnd = s_riverHead.quads.size();
    kept.key = key;
    return true;
}

void DrawRiver(GameMain* gm, const SeatFrame& frame, int place, int seat) {
    KeptRiver& r = s_rivers[place];
    const RiverKey key = RiverKeyOf(gm, frame, seat);
    if (key.frame.callSource >= 0) {
        // A call greys every tile but the one called (a dora keeps its
        // tint): the plain run, if it shows this river, with its white quads
        // greyed is the greyed river drawn afresh.
        KeptDrawing<RiverKey>& g = r.greyed;
        RiverKey plainKey = key;
        plainKey.frame.callSource = -1;
        if (key.pendingSlot < 0 && r.plain.made && std::memcmp(&r.plain.key, &plainKey, sizeof key) == 0 &&
            !(g.made && std::memcmp(&g.key, &key, sizeof key) == 0)) {
            Util_CopySpriteRunTail(r.plain.run, 0, &g.run);
            const bool called = seat == key.frame.callSource;
            for (size_t i = 0; i < g.run.quads.size(); ++i) {
                if (called && i >= r.lastTileAt && i < r.lastTileEnd) continue;  // the discard called stays white
                for (TexturedVertex& v : g.run.quads[i].v)
                    if (v.colour == MJ_TINT_WHITE) v.colour = MJ_TINT_GREY;
            }
            g.key = key;
            g.made = true;
        }
        DrawKept(g, key, [gm, seat] { SeatRiver(gm, seat); });
        return;
    }
    KeptDrawing<RiverKey>& kept = r.plain;
    if (kept.made && kept.key.frame.inPlay && !key.frame.inPlay)
        EndDoraTint(kept, key, [](RiverKey& k) -> int32_t& { return k.frame.inPlay; });
    const bool backwards = place == 1 || place == 2;
    if (backwards && kept.made && kept.key.riverCount + 1 == key.riverCount && OnlyATileAdded(kept.key, key) &&
        PutDiscardFirst(gm, r, place, seat, key))
        return;
    if (!backwards && kept.made && kept.key.riverCount + 1 == key.riverCount && OnlyATileAdded(kept.key, key) &&
        Util_DrawSpriteRunMoved(kept.run)) {
        const int i = key.riverCount - 1;
        int along = 0;
        for (int k = i / 10 * 10 + 1; k <= i; ++k) along += RiverStep(place, k, key.richiIndex);
        // A run just drawn takes more at the offset now; should it not, the
        // tile is drawn anyway and the run made again next frame.
        const bool keeping = Util_ContinueSpriteRun(&kept.run);
        if (keeping) {
            s_making = &kept.run;
            r.lastTileAt = kept.run.quads.size();
        }
        DrawDiscard(gm, seat, place, i, along);
        if (keeping) r.lastTileEnd = kept.run.quads.size();
        s_making = nullptr;
        if (keeping) Util_EndSpriteRun();
        kept.key = key;
        kept.made = keeping;
        return;
    }
    DrawKept(kept, key, [gm, &r, place, seat] { MakeRiver(gm, r, place, seat); });
}

// What every seat's river, hidden hand and melds read (their keys' inputs)
// as the last frame that drew them found it. While it holds and every one
// of those runs was left made, each is drawn as kept without its key being
// made again: a quiet frame then compares one record instead of thirteen keys.
struct SeatsGate {
    int32_t dispSeat, richiPhase, slide;
    int32_t pending[4], drawnShown[4], resultKind[4];
    SeatFrame frame;
};
static_assert(std::has_unique_object_representations_v<SeatsGate>, "compared by its bytes");
SeatsGate s_seatsGate;
MahjongPlayer s_seatsGatePlayers[4];  // compared where they are
bool s_seatsGateHolds = false;

void FillSeatsGate(SeatsGate* g, const GameMain* gm, const SeatFrame& frame) {
    g->dispSeat = gm->dispSeat;
    g->richiPhase = gm->richiPhase;
    g->slide = SlidePixels(gm);
    for (int s = 0; s < 4; ++s) {
        g->pending[s] = PendingRiichiSlot(gm, s);
        g->drawnShown[s] = DrawnInHand(gm, s);
        g->resultKind[s] = gm->resultKind[s];
    }
    g->frame = frame;
}

// The runs the gate stands for, in drawing order.
constexpr int kSeatRuns = 13;
int SeatRuns(int callSource, UtilSpriteRun* runs[kSeatRuns]) {
    const auto river = [callSource](int place) {
        return callSource >= 0 ? &s_rivers[place].greyed : &s_rivers[place].plain;
    };
    KeptDrawing<RiverKey>* rivers[4] = {river(0), river(1), river(2), river(3)};
    for (KeptDrawing<RiverKey>* r : rivers)
        if (!r->made) return 0;
    for (int place = 1; place < 4; ++place)
        if (!s_keptHands[place].made) return 0;
    if (!s_keptLeftMelds.made || !s_keptOwnMelds.made) return 0;
    for (const KeptDrawing<RiverShadowKey>& r : s_riverShadows)
        if (!r.made) return 0;
    runs[0] = &s_riverShadows[1].run;
    runs[1] = &rivers[1]->run;
    runs[2] = &s_keptHands[1].run;
    runs[3] = &s_keptHands[2].run;
    runs[4] = &s_riverShadows[2].run;
    runs[5] = &rivers[2]->run;
    runs[6] = &s_keptHands[3].run;
    runs[7] = &s_riverShadows[3].run;
    runs[8] = &rivers[3]->run;
    runs[9] = &s_keptLeftMelds.run;
    runs[10] = &s_riverShadows[0].run;
    runs[11] = &rivers[0]->run;
    runs[12] = &s_keptOwnMelds.run;
    return kSeatRuns;
}

// The seats' runs one after another, as they were just drawn (at the offset
// now): while the gate holds they stay as they are, and so does this.
UtilSpriteRun s_seatsJoined;
bool s_seatsJoinedHolds = false;

__attribute__((noinline)) void JoinSeatRuns(UtilSpriteRun* const runs[kSeatRuns]) {
    std::vector<UtilSpriteRun::Quad>& quads = s_seatsJoined.quads;
    quads.clear();
    s_seatsJoined.fixedPlaces = false;
    size_t total = 0;
    for (int i = 0; i < kSeatRuns; ++i) total += runs[i]->quads.size();
    quads.reserve(total);
    for (int i = 0; i < kSeatRuns; ++i) {
        // Quad by quad: a block copy of a few kilobytes goes byte by byte
        // (rep movsb), dearer than the quads' own moves.
        for (const UtilSpriteRun::Quad& q : runs[i]->quads) quads.push_back(q);
        s_seatsJoined.fixedPlaces |= runs[i]->fixedPlaces;
    }
    s_seatsJoined.generation = runs[0]->generation;
    s_seatsJoined.offsetX = runs[0]->offsetX;
    s_seatsJoined.offsetY = runs[0]->offsetY;
    s_seatsJoinedHolds = true;
}

// Draws the seats' runs as kept when nothing they read has changed since
// the gate was kept; false (nothing drawn) otherwise.
bool SeatsAsKept(const SeatFrame& frame, const SeatsGate& now) {
    if (!s_seatsGateHolds) return false;
    if (std::memcmp(&now, &s_seatsGate, sizeof now) != 0 ||
        std::memcmp(s_seatsGatePlayers, E.player, sizeof s_seatsGatePlayers) != 0)
        return false;
    // The second frame on, the runs are one: one list for the host.
    if (s_seatsJoinedHolds && Util_SpriteRunDrawable(s_seatsJoined)) return Util_DrawSpriteRunMoved(s_seatsJoined);
    UtilSpriteRun* runs[kSeatRuns];
    if (SeatRuns(frame.callSource, runs) != kSeatRuns) return false;
    for (UtilSpriteRun* r : runs)
        if (!Util_SpriteRunDrawable(*r)) return false;
    for (UtilSpriteRun* r : runs) Util_DrawSpriteRunMoved(*r);
    JoinSeatRuns(runs);
    return true;
}

__attribute__((noinline)) void KeepSeatsGate(const SeatFrame& frame, const SeatsGate& now) {
    s_seatsJoinedHolds = false;
    std::memcpy(s_seatsGatePlayers, E.player, sizeof s_seatsGatePlayers);
    s_seatsGate = now;
    UtilSpriteRun* runs[kSeatRuns];
    s_seatsGateHolds = SeatRuns(frame.callSource, runs) == kSeatRuns;
}

// Each seat in its own order (mj_TableDraw_RightSeat and the others).
__attribute__((noinline)) void DrawSeats(GameMain* gm, const SeatFrame& frame) {
    const int own = gm->dispSeat & 3;
    const int right = (own + 1) & 3, opposite = (own + 2) & 3, left = (own + 3) & 3;
    const auto river = [gm, &frame](int place, int seat) {
        DrawRiverShadow(gm, place, seat);
        DrawRiver(gm, frame, place, seat);
    };
    river(1, right);
    const OtherHandKey rightHand = OtherHandKeyOf(gm, right);
    FollowSlide(s_keptHands[1], rightHand, 1);
    if (!FollowDrawnTile(s_keptHands[1], rightHand, 1, true))
        DrawKept(s_keptHands[1], rightHand, [gm, right] {
            mj_TableDraw_Melds(gm, right);
            OtherHand(gm, right, 1);
        });
    const OtherHandKey oppositeHand = OtherHandKeyOf(gm, opposite);
    FollowSlide(s_keptHands[2], oppositeHand, 2);
    if (!FollowDrawnTile(s_keptHands[2], oppositeHand, 2, oppositeHand.melds.meldCount == 0))
        DrawKept(s_keptHands[2], oppositeHand, [gm, opposite] {
            OtherHand(gm, opposite, 2);
            mj_TableDraw_Melds(gm, opposite);
        });
    river(2, opposite);
    const OtherHandKey leftHand = OtherHandKeyOf(gm, left);
    FollowSlide(s_keptHands[3], leftHand, 3);
    if (!FollowDrawnTile(s_keptHands[3], leftHand, 3, true))
        DrawKept(s_keptHands[3], leftHand, [gm, left] { OtherHand(gm, left, 3); });
    river(3, left);
    DrawKept(s_keptLeftMelds, HandKeyOf(gm, left), [gm, left] { mj_TableDraw_Melds(gm, left); });
    river(0, own);
    DrawKept(s_keptOwnMelds, HandKeyOf(gm, own), [gm, own] { mj_TableDraw_Melds(gm, own); });
}

// Whether the fader's cover hides the whole screen this frame: one
// rectangle drawn last without blending (opaque) over all of it.
bool ScreenCovered() {
    const UtilFadeState* f = Util_GetFadeState();
    if (!f || f->mode != 0 || f->alpha[0] < 255) return false;
    const int x = Util_GetDrawOffsetX(), y = Util_GetDrawOffsetY();
    return x <= 0 && y <= 0 && x + f->width >= Util_ScreenWidth() && y + f->height >= Util_ScreenHeight();
}

SeatFrame SeatFrameOf(const GameMain* gm) {
    SeatFrame frame;
    frame.inPlay = gm->m_scene1 == GMP_KYOKU;
    frame.callSource = gm->callSource;
    frame.dora[0] = uint32_t(s_frameDoraKinds);
    frame.dora[1] = uint32_t(s_frameDoraKinds >> 32);
    return frame;
}

void Seats(GameMain* gm) {
    const SeatFrame frame = SeatFrameOf(gm);
    SeatsGate seats;
    FillSeatsGate(&seats, gm, frame);
    if (!SeatsAsKept(frame, seats)) {
        DrawSeats(gm, frame);
        KeepSeatsGate(frame, seats);
    }
}

}  // namespace

void mj_TableDraw_Table(GameMain* gm) {
    const FrameDoraKinds dora;
    // The game's first table, dealt the frame before the fade-in starts, is
    // hidden by the fader's cover: the seats' runs are made then, and the
    // rest of the table on the first frame that shows it (two frames share
    // what the first table costs).
    if (gm->m_scene1 == GMP_GAMEINIT && ScreenCovered()) {
        Seats(gm);
        return;
    }
    const CentreKey centre = CentreKeyOf(gm);
    DrawKept(s_keptDeadWall, DeadWallKeyOf(centre), [gm] {
        Util_DrawSpriteQuartered(426, 0, 0);
        CentreDeadWall(gm);
    });
    DrawKept(s_keptCounters, centre, [] { mj_TableDraw_Counters(); });
    DrawKept(s_keptSticks, SticksKeyOf(centre), [gm] { CentreSticks(gm); });
    CentreNames(gm);
    DrawKept(s_keptScores, ScoresKeyOf(centre), [gm] { CentreScoresAndWinds(gm); });
    const int own = gm->dispSeat & 3;
    Seats(gm);
    const OwnHandKey hand = OwnHandKeyOf(gm, own);
    // The own hand's base tint is white unless a riichi request greys tiles.
    if (s_keptOwnHand.made && s_keptOwnHand.key.inPlay && !hand.inPlay && !hand.greyMask && !hand.markCount &&
        !hand.callLayout)
        EndDoraTint(s_keptOwnHand, hand, [](OwnHandKey& k) -> int32_t& { return k.inPlay; });
    if (s_keptOwnHand.key.dy != hand.dy)
        MoveWithSlide(s_keptOwnHand, hand, &OwnHandKey::dy, !hand.markCount && !hand.callLayout, 0, 1);
    if (!((s_keptOwnHand.key.lift != hand.lift || s_keptOwnHand.key.player.drawn != hand.player.drawn ||
           s_keptOwnHand.key.turnLayout != hand.turnLayout) &&
          RearrangeOwnHand(gm, s_keptOwnHand, hand)))
        DrawKept(s_keptOwnHand, hand, [gm, &hand] { DrawOwnHand(gm, hand); });
    // The dropping tile moves every frame: drawn apart from the kept hands.
    mj_TableDraw_DropTile(gm, gm->drawDropSeat & 3);
    OwnCursor(gm, hand);
    OwnSafeMarks(gm, hand);
    mj_TableDraw_CallOptions(gm, gm->slideX, 0);
    if (gm->m_scene1 == GMP_KYOKU)
        DrawKeptInPlace(s_keptToggles, ToggleKey{gm->autoDiscard, gm->noCalls, gm->mode},
                        [gm] { mj_TableDraw_ToggleStrip(gm); });
    if ((gm->m_scene1 == GMP_KYOKU_END && gm->m_scene2 == 500) || gm->greetingShown) {
        mj_TableDraw_ContinuePrompt(gm);
        mj_TableDraw_Countdown(gm, gm->waitCounter, 463, 224);
    }
    DrawKeptInPlace(s_keptRoundBar, RoundBarKey{E.bakaze, E.kyoku, E.honba}, [] { mj_TableDraw_RoundBar(); });
    if (gm->limitOn && gm->countdownRunning) mj_TableDraw_TurnTimer(gm);
    // With L held the panel of the seats the safe marks are for stands in
    // the wait display's place.
    if (gm->table->player[own].m_mode2 == 5) {
        if (gm->holdLShown)
            mj_TableDraw_HintPanel(gm);
        else
            mj_TableDraw_WaitInfo(gm, own);
    }
    if (gm->greetingShown) mj_TableDraw_SpeechPanels(gm);
}

// ---------------------------------------------------------------------------
// Result screens
// ---------------------------------------------------------------------------

void mj_TableDraw_ResultScore(GameMain* gm, const AgariInfo* r, int seat) {
    const bool noLimit = gm->gameKindRule == 2;
    int fu = 0;
    int limit = 0;
    if (r->yakuman > 0) {
        static const int kYakuman[6] = {0, 601, 602, 603, 604, 605};
        limit = r->yakuman <= 5 ? kYakuman[r->yakuman] : 606;
    } else if (r->hu == 0 && (r->fan == 11 || r->fan == 8 || r->fan == 6 || r->fan == 4)) {
        limit = r->fan == 11 ? 600 : (r->fan == 8 ? 599 : (r->fan == 6 ? 598 : 597));
    } else {
        fu = r->hu == 25 ? 25 : (r->hu + 9) / 10 * 10;
        const int base = r->tensu;
        limit = base >= 8000   ? 601
                : base >= 6000 ? 600
                : base >= 4000 ? 599
                : base >= 3000 ? 598
                : base >= 2000 ? 597
                               : 0;
    }
    if (limit && !noLimit)
        Util_DrawSpriteXY(limit, limit == 602 ? 289 : (limit >= 603 && limit <= 606 ? 298 : 312), 191);
    if (r->yakuman == 0) {
        Util_DrawNumber(kFuFanDigits, fu, 156, 207, 0, 18);
        Util_DrawText(172, 211, "符");
        Util_DrawNumber(kFuFanDigits, fu == 0 ? 0 : r->fan, 232, 207, 0, 18);
        Util_DrawText(249, 211, "飜");
    }
    Util_DrawNumber(kHandPointDigits, E.kyoku_total[seat & 3] + E.honba_pay[seat & 3], 415, 229, 0, 25);
    Util_DrawSpriteXY(591, 445, 239);
}

void mj_TableDraw_ResultYaku(const AgariInfo* r) {
    const int n = r->yaku_count < AGARI_YAKU_MAX ? r->yaku_count : AGARI_YAKU_MAX;
    NumberText fan;
    for (int i = 0; i < n; ++i) {
        const YakuEntry& y = r->yaku[i];
        const int dx = i < 6 ? 0 : 213, ry = 86 + 17 * (i % 6);
        const char* name = mahjongYakuName(y.id);
        Util_DrawTextCentered(88 + dx, ry, name ? name : "");
        const char* value = y.yakuman >= 2 ? "W役満"
                            : y.yakuman == 1 ? "役満"
                            : y.id == 38     ? "満貫"
                                             : Decimal(fan, y.fan, "飜");
        Util_DrawTextCentered(195 + dx, ry, value);
        Util_DrawSpriteXY(102, 35 + dx, ry + 15);
    }
}

namespace {

// The win screen's ground: the table veiled, fine dark lines, a row of
// sprite 588, two faint rules and the bands behind the score.
struct GroundKey {
    int32_t drawn;
};
KeptDrawing<GroundKey> s_keptWinGround, s_keptWinGround588;

// 68 faint black lines a pixel high, every 4 pixels down the screen: their
// quads made at build time for the unmoved screen; moved by a screen shake,
// drawn through the kit.
struct DarkLineQuads {
    ColoredVertex v[68][4];
};
constexpr DarkLineQuads MakeDarkLines() {
    DarkLineQuads q{};
    const uint32_t c = uint32_t(10) << 24;  // black, alpha 10
    for (int i = 0; i < 68; ++i) {
        const float y = float(4 * i);
        q.v[i][0] = {0.0f, y, c};
        q.v[i][1] = {0.0f, y + 1.0f, c};
        q.v[i][2] = {480.0f, y + 1.0f, c};
        q.v[i][3] = {480.0f, y, c};
    }
    return q;
}
constexpr DarkLineQuads kDarkLines = MakeDarkLines();

void DarkLines() {
    if (Util_GetDrawOffsetX() != 0 || Util_GetDrawOffsetY() != 0) {
        for (int i = 0; i < 68; ++i) Util_FillRect(0, 4 * i, 480, 1, 10, 0, 0, 0);
        return;
    }
    for (const auto& v : kDarkLines.v) ColorPrimitive::Draw(v, 1);
}

void WinResultBackground() {
    DrawKept(s_keptWinGround, GroundKey{1}, [] { Util_DrawSpriteQuartered(426, 0, 0); });
    Util_FillRect(0, 0, 480, 272, 165, 0, 0, 0);
    DarkLines();
    DrawKept(s_keptWinGround588, GroundKey{1}, [] {
        for (int i = 0; i < 14; ++i) Util_DrawSpriteXY(588, 35 * i, 0);
    });
    Util_FillRect(0, 83, 480, 1, 30, 255, 255, 255);
    Util_FillRect(0, 228, 480, 1, 30, 255, 255, 255);
    GradientRect(187, 190, 293, 1, 255, 255, 255, 0, 255);
    GradientRect(187, 262, 293, 1, 255, 255, 255, 0, 255);
    GradientRect(187, 191, 293, 37, 0, 0, 0, 0, 255);
    GradientRect(187, 229, 293, 33, 0, 0, 0, 0, 255);
}

}  // namespace

void mj_TableDraw_ResultDora(GameMain*, int seat) {
    Util_DrawSpriteXY(576, 208, 2);
    const int n = E.kan_cnt + 1 < 5 ? E.kan_cnt + 1 : 5;
    for (int i = 0; i < n; ++i) mj_TableDraw_Tile(261 + 17 * i, 6, E.dora_ind[i], MJ_TINT_WHITE, 0);
    Util_DrawSpriteXY(577, 348, 2);
    // The hidden indicators only for a winner in riichi, and only under ura dora.
    if (!InRiichi(seat) || E.rule.word[MJ_RULE_URA] != 0) return;
    for (int i = 0; i < n; ++i) mj_TableDraw_Tile(382 + 17 * i, 6, E.ura_ind[i], MJ_TINT_WHITE, 0);
}

void mj_TableDraw_ResultHand(GameMain* gm, int seat) {
    const MahjongPlayer& p = E.player[seat & 3];
    for (int i = 0; i < p.hand_count && i < 16; ++i) {
        const uint32_t tint = mahjongDoraValue(p.hand[i]) ? MJ_TINT_DORA : MJ_TINT_WHITE;
        mj_TableDraw_HandTile(61 + 25 * i, 40, p.hand[i], tint, 0);
    }
    if (p.drawn)
        mj_TableDraw_HandTile(61 + 25 * p.hand_count + 4, 40, p.drawn,
                              mahjongDoraValue(p.drawn) ? MJ_TINT_DORA : MJ_TINT_WHITE, 0);
    mj_TableDraw_ResultMelds(gm, seat);
}

namespace {

// What the win screen's round, indicator and hand sprites read: they stand
// still while the screen waits for its confirmation.
struct WinTilesKey {
    int32_t seat, bakaze, kyoku, kanCount, uraOff, flags;
    int32_t dora[5], ura[5];
    int32_t hand[16], handCount, drawn;
    int32_t meldType[4], meld[4][4], meldCount;
};
KeptDrawing<WinTilesKey> s_keptWinTiles;
struct WinRoundKey {
    int32_t bakaze, kyoku;
};
KeptDrawing<WinRoundKey> s_keptWinRound;

WinTilesKey WinTilesKeyOf(int seat) {
    WinTilesKey k{};
    const MahjongPlayer& p = E.player[seat & 3];
    k.seat = seat;
    k.bakaze = E.bakaze;
    k.kyoku = E.kyoku;
    k.kanCount = E.kan_cnt;
    k.uraOff = E.rule.word[MJ_RULE_URA];
    k.flags = p.flags;
    std::memcpy(k.dora, E.dora_ind, sizeof k.dora);
    std::memcpy(k.ura, E.ura_ind, sizeof k.ura);
    std::memcpy(k.hand, p.hand, sizeof k.hand);
    k.handCount = p.hand_count;
    k.drawn = p.drawn;
    std::memcpy(k.meldType, p.meld_type, sizeof k.meldType);
    std::memcpy(k.meld, p.meld, sizeof k.meld);
    k.meldCount = p.meld_count;
    return k;
}

}  // namespace

void mj_TableDraw_WinResult(GameMain* gm, int which) {
    const int w = E.agari_list[which & 1] & 3;
    const AgariInfo* r = which ? &gm->table->result1 : &gm->table->result0;
    WinResultBackground();
    DrawKept(s_keptWinRound, WinRoundKey{E.bakaze, E.kyoku}, [] {
        Util_DrawSpriteXY(E.bakaze == 0 ? 569 : 570, 5, 2);
        Util_DrawSpriteXY(571 + (E.kyoku & 3), 36, 2);
        Util_DrawSpriteXY(575, 67, 2);
    });
    Util_DrawTextCentered(152, 14, gm->names[w]);
    // The dora tint of the hand follows the indicators, which the key holds.
    DrawKept(s_keptWinTiles, WinTilesKeyOf(w), [gm, w] {
        mj_TableDraw_ResultDora(gm, w);
        mj_TableDraw_ResultHand(gm, w);
    });
    mj_TableDraw_ResultYaku(r);
    mj_TableDraw_ResultScore(gm, r, w);
    NumberText counts[2];
    Util_DrawTextCentered(89, 194, Decimal(counts[0], gm->endHonba));
    Util_DrawSpriteXY(589, 9, 198);
    Util_DrawTextCentered(89, 210, Decimal(counts[1], gm->endKyotaku));
    Util_DrawSpriteXY(590, 9, 213);
    mj_TableDraw_Countdown(gm, gm->waitCounter, 21, 240);
    Util_DrawSpriteXY(373, 41, 234);
    Util_DrawText(73, 244, "OK");
}

void mj_TableDraw_PointPanel(GameMain* gm, int x, int y, int seat, int rank) {
    Util_DrawSpriteXY(521, x, y);
    Util_DrawSpriteXY(559 + rank, x + 8, y - 14);
    Util_DrawTextCentered(x + 107, y + 4, gm->names[seat & 3]);
    SignedNumber(gm->shownPoints[seat & 3], x + 135, y + 23, false);
    SignedNumber(E.tensu[seat & 3] - E.start_tensu[seat & 3], x + 135, y + 43, true);
    int top = E.tensu[0];
    for (int o = 1; o < 4; ++o) top = E.tensu[o] > top ? E.tensu[o] : top;
    Util_DrawNumber(kGapDigits, top - E.tensu[seat & 3], x + 135, y + 63, 0, 11);
}

void mj_TableDraw_PointMove(GameMain* gm) {
    Util_DrawSpriteQuartered(426, 0, 0);
    Util_FillRect(0, 0, 480, 272, 165, 0, 0, 0);
    const int32_t* basis = gm->m_scene2 >= 1000 ? E.tensu : E.start_tensu;
    // Own, left, right, opposite.
    static const int kPlaces[4] = {0, 3, 1, 2};
    static const int kX[4] = {163, 322, 163, 4}, kY[4] = {166, 94, 22, 94};
    for (int place : kPlaces) {
        const int s = (gm->dispSeat + place) & 3;
        mj_TableDraw_PointPanel(gm, kX[place], kY[place], s, mj_Tilehall_RankOf(basis, s));
    }
    mj_TableDraw_Countdown(gm, gm->waitCounter, 21, 240);
    Util_DrawSpriteXY(373, 41, 234);
    Util_DrawText(75, 244, "OK");
}

void mj_TableDraw_FinalRow(GameMain* gm, int x, int y, int seat, int value, int place) {
    Util_DrawSpriteXY(376, x, y);
    // The row's band: the own seat's in its own colour.
    const int band = (seat & 3) == (gm->ownSeat & 3) ? 380 : 377;
    Util_DrawSpriteXY(band, x + 70, y);
    for (int i = 0; i < 7; ++i) Util_DrawSpriteXY(band + 1, x + 104 + 52 * i, y);
    Util_DrawSpriteXY(band + 2, x + 468, y);
    Util_DrawSpriteXY(382 + place, x + 10, y + 8);
    Util_DrawTextCentered(x + 163, y + 19, gm->names[seat & 3]);
    Util_DrawSpriteXY(398, x + 447, y + 20);
    static const int kFinal[10] = {387, 388, 389, 390, 391, 392, 393, 394, 395, 396};
    Util_DrawNumber(kFinal, value, x + 424, y + 12, 0, 21);
    if (value < 0) Util_DrawSpriteXY(397, x + 424 - 21 * Util_CountDigits(value), y + 12);
}

void mj_TableDraw_FinalStandings(GameMain* gm) {
    Util_DrawSpriteQuartered(426, 0, 0);
    Util_DrawSpriteXY(374, 0, 0);
    Util_DrawSpriteXY(375, 254, 0);
    int32_t order[4];
    mj_Tilehall_FinalOrder(order);
    for (int k = 0; k < 4; ++k) mj_TableDraw_FinalRow(gm, 0, 35 + 53 * k, order[k] & 3, gm->settleShown[order[k] & 3], k + 1);
    if (gm->m_scene1 == GMP_SETTLE || gm->m_scene1 == GMP_TIP) {
        mj_TableDraw_Countdown(gm, gm->waitCounter, 17, 250);
        Util_DrawSpriteXY(373, 210, 243);
        Util_DrawText(243, 253, "OK");
    }
}

// Where a balloon's pieces lie in it: the left end, four middle pieces, the
// right end (each piece's width from the sprite table's cut), and the tail:
// below the own seat's, right of the right seat's, above the opposite
// seat's, left of the left seat's.
namespace {
constexpr int kBalloonEnd = 24, kBalloonMiddle = 56, kBalloonAlpha = 153;
struct BalloonTail {
    int sprite, x, y;
    int middle;  // the middle piece it sits on (-1: at an end)
};
const BalloonTail kTails[4] = {{88, 120, 96, 2}, {90, 272, 48, -1}, {89, 120, 0, 1}, {91, -16, 48, -1}};
}  // namespace

namespace {

void BalloonPieces(int place, int x, int y) {
    place &= 3;
    const BalloonTail& tail = kTails[place];
    auto piece = [&](int sprite, int dx, int dy) { Util_DrawSpriteAlpha(sprite, x + dx, y + dy, 0, kBalloonAlpha); };
    piece(place == 3 ? 82 : 81, 0, 24);
    for (int i = 0; i < 4; ++i) {
        const int sprite = i != tail.middle ? 83 : (place == 2 ? 84 : 85);
        piece(sprite, kBalloonEnd + kBalloonMiddle * i, 24);
    }
    piece(place == 1 ? 87 : 86, kBalloonEnd + 4 * kBalloonMiddle, 24);
    piece(tail.sprite, tail.x, tail.y);
}

void BalloonLines(int x, int y, const char* line1, const char* line2, const char* line3) {
    const char* lines[3] = {line1, line2, line3};
    for (int l = 0; l < 3; ++l) Util_DrawText(x + 49, y + 41 + 16 * l, lines[l]);
}

// Each balloon's pieces stand still while the greetings show.
struct BalloonsKey {
    int32_t place;
};
KeptDrawing<BalloonsKey> s_keptBalloons[4];

}  // namespace

void mj_TableDraw_SpeechBalloon(GameMain*, int place, int x, int y, const char* line1, const char* line2,
                                const char* line3) {
    BalloonPieces(place, x, y);
    BalloonLines(x, y, line1, line2, line3);
}

void mj_TableDraw_StyleBarSeat(GameMain* gm, int seat, int x, int y) {
    Util_DrawSpriteXY(558, x, y);
    for (int i = 0; i < 4; ++i) {
        const int h = 16 * gm->style[seat & 3][i] / 100;
        Util_FillRect(x + 16 + 20 * i, y + 18 - h, 8, h, 178, 255, 0, 0);
    }
}

void mj_TableDraw_StyleBars(GameMain* gm) {
    static const int kBarX[4] = {240, 367, 137, 12}, kBarY[4] = {235, 75, 4, 168};
    for (int place = 0; place < 4; ++place)
        mj_TableDraw_StyleBarSeat(gm, (gm->dispSeat + place) & 3, kBarX[place], kBarY[place]);
}

void mj_TableDraw_SetSpeech(GameMain* gm, int seat, const char* line1, const char* line2, const char* line3) {
    const char* lines[3] = {line1, line2, line3};
    char(&panel)[3][32] = gm->speech[Place(gm, seat)];
    for (int l = 0; l < 3; ++l) {
        std::memset(panel[l], 0, sizeof panel[l]);
        if (lines[l]) std::memcpy(panel[l], lines[l], strnlen(lines[l], sizeof panel[l] - 1));
    }
}

void mj_TableDraw_SpeechPanels(GameMain* gm) {
    static const int kX[4] = {113, 222, 113, 6}, kY[4] = {141, 73, 2, 73};
    for (int place = 0; place < 4; ++place) {
        const int x = kX[place], y = kY[place];
        DrawKept(s_keptBalloons[place], BalloonsKey{place}, [place, x, y] { BalloonPieces(place, x, y); });
        BalloonLines(x, y, gm->speech[place][0], gm->speech[place][1], gm->speech[place][2]);
    }
    mj_TableDraw_StyleBars(gm);
}

void mj_TableDraw_Frame(GameMain* gm) {
    if (gm->task != GAMEMAIN_TASK_PLAY) return;
    switch (gm->m_scene1) {
        case GMP_GAMEINIT:
        case GMP_KYOKU:
        case GMP_KYOKU_END:
        case GMP_GAME_END:
            mj_TableDraw_Table(gm);
            break;
        case GMP_RESULT1:
            mj_TableDraw_WinResult(gm, 0);
            break;
        case GMP_RESULT2:
            mj_TableDraw_WinResult(gm, 1);
            break;
        case GMP_POINT_MOVE:
            mj_TableDraw_PointMove(gm);
            break;
        default:
            mj_TableDraw_FinalStandings(gm);
            if (gm->m_scene1 == GMP_TIP && gm->m_scene2 >= 10 && gm->m_scene2 <= 20) mj_TableDraw_RatePanel(gm);
            if (gm->m_scene1 == GMP_TIP && gm->m_scene2 == 150) mj_TableDraw_RankChangeLine(gm);
            break;
    }
    DrawWinDarkening(gm);
    DrawEffects(gm);
    if (gm->m_scene1 == GMP_KYOKU) {
        mj_TableDraw_RetireMenu(gm);
        if (gm->m_scene2 == 5010) Util_DrawMessageBox();
    }
}

// The first hand's table makes every run in one frame; their room taken then
// cost ~3,000 instructions of a frame that has none to spare.
void mj_TableDraw_ReserveRuns() {
    UtilSpriteRun* runs[] = {&s_keptDeadWall.run, &s_keptCounters.run, &s_keptSticks.run,   &s_keptScores.run,
                             &s_keptLeftMelds.run, &s_keptOwnMelds.run, &s_keptRoundBar.run, &s_keptToggles.run,
                             &s_keptOwnHand.run};
    for (UtilSpriteRun* run : runs) run->quads.reserve(48);
    for (int place = 0; place < 4; ++place) {
        s_keptHands[place].run.quads.reserve(48);
        s_rivers[place].plain.run.quads.reserve(48);
        s_rivers[place].greyed.run.quads.reserve(48);
    }
}
