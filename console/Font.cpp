/*
 * Keeps one library and one open font in globals guarded by g_font_mutex, and answers metrics and
 * draws box glyphs from four numbers in the font file's header. FontNewLib comes first, because
 * FontOpen reads the file through the calls it stored; metrics and drawing then need the handle
 * FontOpen returns. The file stays open until FontClose or FontDoneLib. Each file call is logged
 * with its error, and the control functions expose that log.
 */
#include "console/Font.h"

#include <cstring>
#include <mutex>
#include <set>

#include "common/bytes/Bytes.h"

namespace console {
namespace {
// Handles are fixed numbers, so g_lib and g_open tell whether one is live.
constexpr int kLib = 0x4C49, kFont = 0x464E;
std::mutex g_font_mutex;
bool g_lib = false;
FontLibParams g_params{};
int g_open = 0;
// The open font: its file handle and the metrics its header gave.
uint32_t g_file = 0;
int g_boxWidth = 0, g_boxHeight = 0, g_advance = 0, g_ascender = 0;
std::set<uint32_t> g_missing;
std::vector<control::FontFileCall> g_fileCalls;

// Callers hold g_font_mutex.
void Record(std::string call, uint32_t error) { g_fileCalls.push_back({std::move(call), error}); }

// Closes the open font's file (under the lock).
void CloseFile() {
    // The callback runs under the lock, so it must not call back into functions here that take it.
    // An error is only logged: the font counts as closed either way.
    const uint32_t error = g_params.close(g_params.user, g_file);
    Record("close", error);
    g_open = 0;
}

// Takes the lock itself, so it must be called without it: std::mutex is not recursive.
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
    // The struct is copied, but what user points to must outlive the library's use of it.
    g_params = *params;
    if (error) *error = 0;
    return kLib;
}

int FontDoneLib(int lib) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    if (lib != kLib || !g_lib) return -1;
    if (g_open) CloseFile();
    g_lib = false;
    return 0;
}

// Ignores the style: index 0 is the only one FontOpen accepts.
int FontFindOptimumFont(int lib, const FontStyle*, int* error) {
    if (error) *error = lib == kLib ? 0 : -1;
    return lib == kLib ? 0 : -1;
}

int FontOpen(int lib, int index, int, int* error) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    auto fail = [error](int code) {
        if (error) *error = code;
        return 0;
    };
    if (lib != kLib || !g_lib || index != 0 || g_open) return fail(-1);
    // Checked before the first call, so every later failure can close the file.
    if (!g_params.open || !g_params.close || !g_params.read || !g_params.seek) return fail(-1);
    uint32_t code = 0;
    const uint32_t file = g_params.open(g_params.user, kSystemFontPath, &code);
    Record(std::string("open ") + kSystemFontPath, code);
    if (code) return fail(int(code));
    // Set before the seek because CloseFile needs the handle on the failure paths below.
    g_file = file;
    g_open = 1;
    code = g_params.seek(g_params.user, file, 0);
    Record("seek 0", code);
    if (code) {
        CloseFile();
        return fail(int(code));
    }
    uint8_t header[kFontFileHeader] = {};
    // One item of 16 bytes: a short read gives 0 items and fails even when code is 0.
    const uint32_t items = g_params.read(g_params.user, file, header, kFontFileHeader, 1, &code);
    Record("read " + std::to_string(kFontFileHeader) + "x1", code);
    if (code || items != 1) {
        CloseFile();
        return fail(code ? int(code) : kFontErrorData);
    }
    const int boxWidth = ReadU16LE(header + 4), boxHeight = ReadU16LE(header + 6), advance = ReadU16LE(header + 8),
              ascender = ReadU16LE(header + 10);
    // A glyph box past 64 pixels or a font without an advance is not one the library can draw.
    if (std::memcmp(header, "FNT1", 4) != 0 || boxWidth > 64 || boxHeight > 64 || advance < 1 || advance > 64 ||
        ascender > 64) {
        CloseFile();
        return fail(kFontErrorData);
    }
    // Stored only once the header has passed, so a failed open leaves these untouched.
    g_boxWidth = boxWidth, g_boxHeight = boxHeight, g_advance = advance, g_ascender = ascender;
    if (error) *error = 0;
    return kFont;
}

int FontClose(int font) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    if (font != kFont || g_open == 0) return -1;
    CloseFile();
    return 0;
}

// Pixels become 1/64 units: an ascender of 10 gives 640.
int FontGetFontInfo(int font, FontInfo* info) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    if (font != kFont || !g_open || !info) return -1;
    *info = FontInfo{g_ascender * 64, 0, g_advance * 64};
    return 0;
}

int FontGetCharInfo(int font, uint32_t code, FontCharInfo* info) {
    if (font != kFont || !info || Missing(code)) return -1;
    std::lock_guard<std::mutex> lock(g_font_mutex);
    if (!g_open) return -1;
    // A space has no bitmap, so drawing it touches no pixel, yet it still advances.
    bool blank = code == ' ';
    *info = FontCharInfo{blank ? 0u : uint32_t(g_boxWidth), blank ? 0u : uint32_t(g_boxHeight), 1, g_ascender,
                         g_advance * 64};
    return 0;
}

// Checks the handle and character through FontGetCharInfo, then draws from its copy without the
// lock. Clipped pixels are skipped and the result is still 0.
int FontGetCharGlyphImageClip(int font, uint32_t code, FontGlyphImage* image, int clipX, int clipY, int clipWidth,
                              int clipHeight) {
    FontCharInfo ci{};
    if (!image || !image->buffer || FontGetCharInfo(font, code, &ci) < 0) return -1;
    // Division truncates toward zero: 100 gives pixel 1, -32 gives 0.
    int x0 = image->penX / 64, y0 = image->penY / 64;
    for (uint32_t y = 0; y < ci.bitmapHeight; ++y)
        for (uint32_t x = 0; x < ci.bitmapWidth; ++x) {
            int px = x0 + int(x), py = y0 + int(y);
            if (px < clipX || py < clipY || px >= clipX + clipWidth || py >= clipY + clipHeight) continue;
            // The clip rectangle may reach past the image, so the image's own bounds are tested
            // too.
            if (px < 0 || py < 0 || px >= image->width || py >= image->height) continue;
            // Two pixels share a byte, the even one in the low half: px 5 sets the high half of
            // byte 2 and keeps pixel 4.
            uint8_t& b = image->buffer[py * image->bytesPerLine + px / 2];
            b = uint8_t(px & 1 ? (b & 0x0F) | 0xF0 : (b & 0xF0) | 0x0F);
        }
    return 0;
}

namespace detail {
const std::vector<uint8_t>& SystemFontImage() {
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> b(kFontFileHeader, 0);
        std::memcpy(b.data(), "FNT1", 4);
        // Offsets 4 to 10 match the order FontOpen reads: box width, box height, advance,
        // ascender.
        WriteU16LE(b.data() + 4, 8);
        WriteU16LE(b.data() + 6, 10);
        WriteU16LE(b.data() + 8, 10);
        WriteU16LE(b.data() + 10, 10);
        return b;
    }();
    return image;
}
}  // namespace detail

namespace control {
std::vector<FontFileCall> FontFileCalls() {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    return g_fileCalls;
}
void FontMissingChar(uint32_t code) {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    g_missing.insert(code);
}
int FontOpenCount() {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    return g_open;
}
// Forgets an open font without calling the caller's close.
void ResetFont() {
    std::lock_guard<std::mutex> lock(g_font_mutex);
    g_lib = false;
    g_params = FontLibParams{};
    g_open = 0;
    g_missing.clear();
    g_fileCalls.clear();
}
}  // namespace control
}  // namespace console
