#include "console/Font.h"

#include <mutex>
#include <set>

namespace console {
namespace {
constexpr int kLib = 0x4C49, kFont = 0x464E;
constexpr int kBoxWidth = 8, kBoxHeight = 10, kAdvance = 10, kAscender = 10;
std::mutex g_font_mutex;
bool g_lib = false;
int g_open = 0;
std::set<uint32_t> g_missing;

bool Missing(uint32_t code) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    return g_missing.count(code) != 0;
}
}  // namespace

int FontNewLib(const FontLibParams* params, int* error) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    if (!params || g_lib) {
        if (error) *error = -1;
        return 0;
    }
    g_lib = true;
    if (error) *error = 0;
    return kLib;
}

int FontDoneLib(int lib) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    if (lib != kLib || !g_lib) return -1;
    g_lib = false;
    g_open = 0;
    return 0;
}

int FontFindOptimumFont(int lib, const FontStyle*, int* error) {
    if (error) *error = lib == kLib ? 0 : -1;
    return lib == kLib ? 0 : -1;
}

int FontOpen(int lib, int index, int, int* error) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    if (lib != kLib || !g_lib || index != 0) {
        if (error) *error = -1;
        return 0;
    }
    ++g_open;
    if (error) *error = 0;
    return kFont;
}

int FontClose(int font) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    if (font != kFont || g_open == 0) return -1;
    --g_open;
    return 0;
}

int FontGetFontInfo(int font, FontInfo* info) {
    if (font != kFont || !info) return -1;
    *info = FontInfo{kAscender * 64, 0, kAdvance * 64};
    return 0;
}

int FontGetCharInfo(int font, uint32_t code, FontCharInfo* info) {
    if (font != kFont || !info || Missing(code)) return -1;
    bool blank = code == ' ';
    *info =
        FontCharInfo{blank ? 0u : uint32_t(kBoxWidth), blank ? 0u : uint32_t(kBoxHeight), 1, kAscender, kAdvance * 64};
    return 0;
}

int FontGetCharGlyphImageClip(int font, uint32_t code, FontGlyphImage* image, int clipX, int clipY, int clipWidth,
                              int clipHeight) {
    FontCharInfo ci{};
    if (!image || !image->buffer || FontGetCharInfo(font, code, &ci) < 0) return -1;
    int x0 = image->penX / 64, y0 = image->penY / 64;
    for (uint32_t y = 0; y < ci.bitmapHeight; ++y)
        for (uint32_t x = 0; x < ci.bitmapWidth; ++x) {
            int px = x0 + int(x), py = y0 + int(y);
            if (px < clipX || py < clipY || px >= clipX + clipWidth || py >= clipY + clipHeight) continue;
            if (px < 0 || py < 0 || px >= image->width || py >= image->height) continue;
            uint8_t& b = image->buffer[py * image->bytesPerLine + px / 2];
            b = uint8_t(px & 1 ? (b & 0x0F) | 0xF0 : (b & 0xF0) | 0x0F);
        }
    return 0;
}

namespace control {
void FontMissingChar(uint32_t code) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    g_missing.insert(code);
}
int FontOpenCount() {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    return g_open;
}
void ResetFont() {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    g_lib = false;
    g_open = 0;
    g_missing.clear();
}
}  // namespace control
}  // namespace console
