// Bitmap number fonts: three font pictures and the glyph rectangles of 23
// fonts cut from them. Glyph codes: 0-9 digits, 10 minus, 11 plus, 12 slash,
// 13 comma, 14 a font's unit mark.
#pragma once
#include <cstdint>

struct GimPicture;

constexpr int kGfontCount = 23;
constexpr int kGfontPictures = 3;
constexpr uint32_t kGfontVertexSize = 10;  // u, v, x, y, z: 16 bits each

const char* utlGfontGetFileName(int id);
void utlGfontInit();
bool utlGfontLoad(int id, const void* data, uint32_t size);
void utlGfontUnload(int id);
void utlGfontTerm();
GimPicture* utlGfontGetPicture(int font);
// `sprite`: two vertices; the first holds the screen position.
void utlGfontSetGlyph(int font, int code, uint8_t* sprite);
int utlGfontGetGlyphWidth(int font, int code);
int utlGfontGetGlyphHeight(int font, int code);
// Where a glyph sits in its font picture (the table alone, for the tools that
// draw the pictures): false for a code the font has no glyph for.
struct GfontRect {
    int picture, u, v, width, height;
};
bool utlGfontGlyphRect(int font, int code, GfontRect* rect);
