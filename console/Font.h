// Stand-in for the console's system font library. Its one font has
// fixed-width glyphs: every character but the space is a filled 8 x 10 pixel
// box on a 10-pixel advance, with an ascender of 10 pixels. Metrics in 1/64
// pixel where the library gives them so.
#pragma once
#include <cstdint>

namespace console {

struct FontLibParams {
    void* user;
    uint32_t fontSlots;
    void* (*alloc)(void* user, uint32_t size);
    void (*free)(void* user, void* p);
};
struct FontStyle {
    float sizeH, sizeV;
    uint16_t family, style, language;
};
struct FontInfo {
    int32_t maxGlyphAscender;  // 1/64 pixel
    int32_t maxGlyphDescender;
    int32_t maxGlyphAdvanceH;
};
struct FontCharInfo {
    uint32_t bitmapWidth, bitmapHeight;
    int32_t bitmapLeft, bitmapTop;  // pixels
    int32_t advanceH;               // 1/64 pixel
};
// A 4-bit image the glyph is drawn into, at pen position (x, y) in 1/64 pixel.
struct FontGlyphImage {
    int32_t penX, penY;
    uint16_t width, height, bytesPerLine;
    uint8_t* buffer;
};

int FontNewLib(const FontLibParams* params, int* error);  // a handle, 0 on failure
int FontDoneLib(int lib);
int FontFindOptimumFont(int lib, const FontStyle* style, int* error);
int FontOpen(int lib, int index, int mode, int* error);  // a handle, 0 on failure
int FontClose(int font);
int FontGetFontInfo(int font, FontInfo* info);
int FontGetCharInfo(int font, uint32_t code, FontCharInfo* info);
int FontGetCharGlyphImageClip(int font, uint32_t code, FontGlyphImage* image, int clipX, int clipY, int clipWidth,
                              int clipHeight);

namespace control {
// Characters the font has no glyph for from now on (metrics fail).
void FontMissingChar(uint32_t code);
int FontOpenCount();
void ResetFont();
}  // namespace control
}  // namespace console
