// Stand-in for the console's system font library. Its one font is a file in
// the console's flash (kSystemFontPath), read through the file calls the
// caller gives the library. The font has fixed-width glyphs: every character
// but the space is a filled box (8 x 10 pixels in the console's font) on a
// fixed advance, with the ascender the file gives. Metrics in 1/64 pixel where
// the library gives them so.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace console {

// File access is the caller's, with its own error codes, which the library
// hands back as they are: open gives a handle with *error 0; close and seek
// give 0 or an error; read gives the whole items read (*error 0 when all of
// them were). Without them the library opens no font.
struct FontLibParams {
    void* user;
    uint32_t fontSlots;
    void* (*alloc)(void* user, uint32_t size);
    void (*free)(void* user, void* p);
    uint32_t (*open)(void* user, const char* path, uint32_t* error);
    uint32_t (*close)(void* user, uint32_t file);
    uint32_t (*read)(void* user, uint32_t file, void* buffer, uint32_t size, uint32_t count, uint32_t* error);
    uint32_t (*seek)(void* user, uint32_t file, uint32_t offset);
};

// The font file: "FNT1", then 16-bit little-endian box width, box height,
// advance and ascender in pixels, then 4 bytes of 0.
constexpr const char* kSystemFontPath = "flash0:/font/sysfont0.fnt";
constexpr uint32_t kFontFileHeader = 16;
// The library's own error for a font file it cannot use.
constexpr int kFontErrorData = -1;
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
// Opens, seeks and reads the font file through the caller's calls and keeps it
// open until FontClose; *error is the failing call's code.
int FontOpen(int lib, int index, int mode, int* error);  // a handle, 0 on failure
int FontClose(int font);
int FontGetFontInfo(int font, FontInfo* info);
int FontGetCharInfo(int font, uint32_t code, FontCharInfo* info);
int FontGetCharGlyphImageClip(int font, uint32_t code, FontGlyphImage* image, int clipX, int clipY, int clipWidth,
                              int clipHeight);

namespace detail {
// The font file the console's flash holds ("flash0:" serves it).
const std::vector<uint8_t>& SystemFontImage();
}  // namespace detail

namespace control {
// The library's calls of the caller's file access, in order: "open <path>",
// "seek <offset>", "read <size>x<count>", "close"; with the error each
// reported (0 for none).
struct FontFileCall {
    std::string call;
    uint32_t error;
};
std::vector<FontFileCall> FontFileCalls();
// Characters the font has no glyph for from now on (metrics fail).
void FontMissingChar(uint32_t code);
int FontOpenCount();
void ResetFont();
}  // namespace control
}  // namespace console
