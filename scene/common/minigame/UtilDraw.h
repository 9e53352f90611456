// The mini-game kit's 2D drawing: one current texture set, one draw offset,
// sprites by id from the linking game's sprite table, entries of its
// screen-layout table, text in the shared renderer (plain, centred,
// right-aligned, turned or fully transformed), numbers made of digit
// sprites, filled rectangles, horizontal gradients and packed colours
// (alpha << 24 | b << 16 | g << 8 | r).
//
// Every call that draws at a screen place adds the draw offset unless its
// name ends in NoOffset. Colours are passed as alpha, r, g, b.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/Draw2D.h"
#include "host/Graphics.h"
#include "host/Layout.h"
#include "host/LayoutSprite.h"
#include "host/Types.h"

// The tables a linking game provides.
struct UtilSpriteRecord {
    uint16_t u, v;  // texel of the top-left corner in its sheet
    uint16_t w, h;
    uint16_t sheet;  // index into the sheet names
};
struct UtilSheetName {
    char name[36];  // zero-terminated, ends in ".bmp"
};
struct UtilLayoutRow {
    int16_t x, y, w, h;
    int16_t unused4;  // not read by the kit
    int16_t alpha;
    int16_t unused6;  // not read by the kit
    int16_t sprite;
};
struct UtilTables {
    const UtilSpriteRecord* sprites;
    int spriteCount;
    const UtilSheetName* sheets;
    int sheetCount;
    const UtilLayoutRow* layout;
    int layoutCount;
};

// The game's tables (kept by pointer; null forgets them). A sprite id, sheet
// or row outside them is reported and draws nothing.
void Util_SetTables(const UtilTables* tables);
// Row `row` of the layout table, null (reported) outside it.
const UtilLayoutRow* Util_GetLayoutRow(int row);

// Texture set and offset.
void Util_SetTextureManager(const TextureManagerRef& textures);
void Util_ReleaseTextureManager();
void Util_SetDrawOffsetX(int dx);
void Util_SetDrawOffsetY(int dy);
int Util_GetDrawOffsetX();
int Util_GetDrawOffsetY();
int Util_ScreenWidth();
int Util_ScreenHeight();

// Sprites: alpha 0..255, r, g, b a tint (255 unchanged).
void Util_DrawSprite(int sprite, int x, int y, int ignored, int alpha, int r, int g, int b);
void Util_DrawSpriteNoOffset(int sprite, int x, int y, int ignored, int alpha, int r, int g, int b);
void Util_DrawSpriteXY(int sprite, int x, int y);
void Util_DrawSpriteXYNoOffset(int sprite, int x, int y);
void Util_DrawSpriteAlpha(int sprite, int x, int y, int ignored, int alpha);
// Four pieces of half the sprite's width and height, each at its own place.
void Util_DrawSpriteQuartered(int sprite, int x, int y);
void Util_DrawLayoutSprite(int row);
void Util_DrawLayoutSpriteNoOffset(int row);
void Util_DrawLayoutSpriteAs(int row, int sprite);
void Util_DrawLayoutSpriteAt(int row, int dx, int dy);
// "name.bmp" -> "name.gim" in out (cleared first, always terminated).
void Util_MakeGimName(char* out, int size, const char* sheetName);

// Sprite draws kept to be drawn again as they were made: between
// Util_BeginSpriteRun and Util_EndSpriteRun every sprite drawn is also kept
// (its texture and quad). Util_DrawSpriteRun draws a kept run again, in
// order, with no look-up, and returns true; a run made under other tables or
// another texture set, or one during which anything else was drawn or a
// sprite was refused, draws nothing and returns false (make it again).
// Util_DrawSpriteRunMoved moves the run by how far the draw offset has
// moved since it was made (or last moved) and draws it: the same quads a
// fresh drawing at the offset now makes, for a run drawn only through calls
// that take the offset; a run that drew through a NoOffset call is drawn
// only while the offset is as it was, and returns false otherwise.
struct UtilSpriteRun {
    typedef TexturedQuad Quad;
    std::vector<Quad> quads;
    uint32_t generation = 0;  // the kit's when made; 0 never made or spoilt
    int offsetX = 0, offsetY = 0;  // the draw offset its quads are at
    bool fixedPlaces = false;      // a sprite was drawn through a NoOffset call
};
void Util_BeginSpriteRun(UtilSpriteRun* run);
void Util_EndSpriteRun();
bool Util_DrawSpriteRun(const UtilSpriteRun& run);
// Whether Util_DrawSpriteRunMoved would draw the run now (made under the
// tables and texture set now, and movable or at its own offset).
bool Util_SpriteRunDrawable(const UtilSpriteRun& run);
bool Util_DrawSpriteRunMoved(UtilSpriteRun& run);
// Keeps on adding to a run that is current and at the offset now (as one
// just drawn is): the sprites drawn until Util_EndSpriteRun join its end.
// False, and nothing kept, for a run stale, spoilt or at another offset.
bool Util_ContinueSpriteRun(UtilSpriteRun* run);
// Draws a run `dx`, `dy` pixels from where it was kept (and moved with the
// draw offset as Util_DrawSpriteRunMoved is): the quads its sprites make
// drawn afresh that far away. Unlike a replay, the quads join a run being
// kept. False, and nothing drawn, for a run stale, spoilt or drawn through
// a NoOffset call.
bool Util_DrawSpriteRunAt(const UtilSpriteRun& run, int dx, int dy);
// `to` becomes a run of the quads `from` holds from `first` on, as current
// as `from` (its draw offset, its NoOffset mark): a piece of a run being
// made, to be drawn again elsewhere.
void Util_CopySpriteRunTail(const UtilSpriteRun& from, size_t first, UtilSpriteRun* to);
// A run's last few quads kept apart by value (a small thing drawn again
// elsewhere, made often): no storage of its own to grow.
struct UtilSpritePiece {
    static constexpr size_t kMost = 2;
    TexturedQuad quads[kMost];
    size_t count = 0;
    uint32_t generation = 0;
    int offsetX = 0, offsetY = 0;
    bool fixedPlaces = false;
};
// As Util_CopySpriteRunTail into a piece; false, and the piece left
// unmade, for more quads than it holds.
bool Util_CopySpritePiece(const UtilSpriteRun& from, size_t first, UtilSpritePiece* to);
// As Util_DrawSpriteRunAt for a piece.
bool Util_DrawSpritePieceAt(const UtilSpritePiece& piece, int dx, int dy);

// Text (zero-terminated; angle in degrees).
void Util_DrawTextEx(int x, int y, int angle, int alpha, int r, int g, int b, const char* text);
void Util_DrawText(int x, int y, const char* text);
void Util_DrawTextAt(int x, int y, int ignored, const char* text);
void Util_DrawTextCentered(int x, int y, const char* text);
void Util_DrawTextRight(int x, int y, const char* text);
int Util_TextWidth(const char* text);
void Util_DrawTextPlain(int alpha, int r, int g, int b, const char* text, float x, float y);
void Util_DrawTextRotated(int alpha, int r, int g, int b, const char* text, float x, float y, float angle);
void Util_DrawTextTransformed(const Vector3* scale, const Matrix4* rotation, const Vector3* position,
                              const Color* colour, const char* text);

// Numbers.
int Util_CountDigits(int value);
void Util_SplitDigits(int* digits, int count, int value);
void Util_DrawDigit(const int* digitSprites, int digit, int x, int y);
void Util_DrawDigitNoOffset(const int* digitSprites, int digit, int x, int y);
// |value| right to left: the units digit at x, each further one `step` left.
void Util_DrawNumber(const int* digitSprites, int value, int x, int y, int ignored, int step);
void Util_DrawNumberNoOffset(const int* digitSprites, int value, int x, int y, int ignored, int step);

// Rectangles and colours.
void Util_FillRect(int x, int y, int w, int h, int alpha, int r, int g, int b);
void Util_FillRectGradient(int x, int y, int w, int h, int r1, int g1, int b1, int a1, int r2, int g2, int b2, int a2);
void Util_DrawColoredQuad(int alpha, int r, int g, int b, int, int, int, int, float x, float y, float w, float h);
void Util_DrawTexturedRect(int alpha, int r, int g, int b, const QwTextureRef& texture, float x, float y, float u,
                           float v, float w, float h);
// Inline: sprite drawers make one per sprite.
inline uint32_t Util_MakeColor(int alpha, int r, int g, int b) {
    return (uint32_t(alpha) & 0xFF) << 24 | (uint32_t(b) & 0xFF) << 16 | (uint32_t(g) & 0xFF) << 8 |
           (uint32_t(r) & 0xFF);
}
void Util_MakeColorObject(Color* out, int alpha, int r, int g, int b);
void Util_SplitColor(uint32_t colour, int* alpha, int* r, int* g, int* b);
