/*
 * Maps a font number and a glyph code to a rectangle in one of three pictures, and writes that
 * rectangle into sprite vertices. The rectangles are a constant table; the loaded pictures hang on
 * one work block shared by the calls. utlGfontInit must come first, since loading, measuring and
 * drawing give nothing without the block, and utlGfontTerm releases the pictures with it. Only the
 * file names and utlGfontGlyphRect answer without it.
 */
#include "zekutl/src/utlgfont.h"

#include <cstring>
#include <initializer_list>

#include "common/bytes/Bytes.h"
#include "zekos/src/gimpicture.h"
#include "zekos/src/osfile.h"
#include "zekos/src/osmem.h"
#include "zekutl/src/utlfilecheck.h"

namespace {
struct Glyph {
    int16_t u, v;
    uint8_t w, h;
};
// count is the number of valid codes, and the glyphs past it stay zero. The longest rows below
// fill all 26 places; a longer one would write past the array.
struct FontRow {
    uint8_t picture;
    uint8_t count;
    Glyph glyphs[26];
};

const char* const kFiles[kGfontPictures] = {"utl/gfonttime.gim", "utl/gfonthd.gim", "utl/gfontpd.gim"};
constexpr uint8_t kTime = 0, kHd = 1, kPd = 2;

// Digits at u = base + step x n; the codes after them as listed.
FontRow Digits(uint8_t picture, int base, int step, int v, int w, int h, std::initializer_list<Glyph> rest,
               int digits = 10) {
    // The listed codes carry on where the digits stop: ten digits and five more give a count of
    // 15, with codes 10 to 14 taken from the list.
    FontRow row{picture, uint8_t(digits + rest.size()), {}};
    for (int n = 0; n < digits; ++n)
        row.glyphs[n] = Glyph{int16_t(base + step * n), int16_t(v), uint8_t(w), uint8_t(h)};
    int i = digits;
    for (const Glyph& g : rest) row.glyphs[i++] = g;
    return row;
}

// Layout-0 fonts share one cell size: every glyph takes it.
FontRow Cells(uint8_t picture, int w, int h, int v, std::initializer_list<Glyph> rest, int digits = 10) {
    FontRow row = Digits(picture, 0, w, v, w, h, rest, digits);
    // The table may leave the listed sizes at 0, as they are overwritten here: {176, 0, 0, 0} in a
    // 16 x 16 font becomes {176, 0, 16, 16}.
    for (int i = digits; i < row.count; ++i) row.glyphs[i].w = uint8_t(w), row.glyphs[i].h = uint8_t(h);
    return row;
}

const FontRow* Table() {
    // A row's position is its font number, so reordering rows changes what callers draw. The first
    // is spelled out because its digits lie three to a line: digit 4 is at (10, 12), which steps
    // along u alone cannot reach.
    static const FontRow kRows[kGfontCount] = {
        {kTime,
         14,
         {{0, 0, 10, 12},
          {10, 0, 10, 12},
          {20, 0, 10, 12},
          {0, 12, 10, 12},
          {10, 12, 10, 12},
          {20, 12, 10, 12},
          {0, 24, 10, 12},
          {10, 24, 10, 12},
          {20, 24, 10, 12},
          {0, 36, 10, 12},
          {10, 36, 12, 12},
          {0, 48, 11, 12},
          {11, 48, 10, 12},
          {22, 36, 3, 11}}},
        Digits(kPd, 0, 14, 0, 14, 14,
               {{154, 0, 14, 14}, {140, 0, 14, 14}, {216, 43, 4, 4}, {216, 43, 4, 4}, {226, 30, 13, 12}}),
        Digits(kPd, 0, 13, 14, 13, 15,
               {{143, 14, 13, 15}, {130, 14, 13, 15}, {220, 47, 4, 4}, {220, 47, 4, 4}, {239, 30, 15, 15}}),
        Digits(kPd, 0, 10, 29, 10, 13,
               {{110, 29, 10, 13}, {100, 29, 10, 13}, {210, 51, 10, 13}, {216, 43, 4, 4}, {216, 30, 10, 13}}),
        Digits(kPd, 90, 10, 52, 10, 12,
               {{200, 52, 10, 12}, {190, 52, 10, 12}, {216, 43, 4, 4}, {216, 43, 4, 4}, {216, 30, 10, 13}}),
        Cells(kPd, 9, 12, 42, {{99, 42, 0, 0}, {90, 42, 0, 0}}),
        Digits(kPd, 156, 8, 14, 8, 16,
               {{244, 14, 8, 16}, {236, 14, 8, 16}, {250, 48, 6, 16}, {216, 43, 4, 4}, {237, 45, 13, 14}}),
        Digits(kPd, 120, 8, 30, 8, 11, {{208, 30, 8, 11}, {200, 30, 8, 11}, {186, 41, 8, 11}, {220, 47, 4, 4}}),
        Digits(kPd, 90, 8, 42, 8, 10, {{178, 42, 8, 10}, {170, 42, 8, 10}, {216, 47, 4, 4}, {216, 47, 4, 4}}),
        Digits(kPd, 168, 7, 0, 7, 12, {{245, 0, 7, 12}, {238, 0, 7, 12}, {216, 47, 4, 4}, {216, 47, 4, 4}}),
        Digits(kPd, 0, 6, 54, 6, 10, {{66, 54, 6, 10}, {60, 54, 6, 10}, {216, 47, 4, 4}, {216, 47, 4, 4}}),
        Cells(kHd, 16, 16, 0, {{176, 0, 0, 0}, {160, 0, 0, 0}, {192, 0, 0, 0}, {0, 16, 0, 0}}),
        Cells(kHd, 14, 16, 16, {{154, 16, 0, 0}, {140, 16, 0, 0}, {168, 16, 0, 0}, {0, 32, 0, 0}}),
        Cells(kHd, 8, 12, 32, {{88, 32, 0, 0}, {80, 32, 0, 0}, {96, 32, 0, 0}, {0, 44, 0, 0}}),
        Cells(kHd, 8, 10, 44, {{88, 44, 0, 0}, {80, 44, 0, 0}, {96, 44, 0, 0}, {0, 54, 0, 0}}),
        Cells(kHd, 6, 10, 54, {{66, 54, 0, 0}, {60, 54, 0, 0}, {72, 54, 0, 0}, {0, 64, 0, 0}}),
        Cells(kHd, 8, 8, 64, {{88, 64, 0, 0}, {80, 64, 0, 0}, {96, 64, 0, 0}, {0, 72, 0, 0}}),
        Cells(kHd, 12, 12, 72, {}, 7),
        Cells(kHd, 8, 7, 94, {}, 26),
        Cells(kHd, 6, 8, 101, {}, 26),
        Cells(kHd, 6, 6, 109, {{66, 109, 0, 0}, {60, 109, 0, 0}, {84, 109, 0, 0}, {0, 115, 0, 0}}),
        Cells(kHd, 5, 6, 115, {{55, 115, 0, 0}, {50, 115, 0, 0}, {70, 115, 0, 0}, {0, 84, 0, 0}}),
        Cells(kHd, 10, 10, 84, {{110, 84, 0, 0}, {100, 84, 0, 0}, {120, 84, 0, 0}}),
    };
    return kRows;
}

struct Work {
    GimPicture* pictures[kGfontPictures];
};
Work* g_work = nullptr;

// Codes past a font's own glyphs have no rectangle: they draw nothing.
const Glyph* Find(int font, int code) {
    if (!g_work || font < 0 || font >= kGfontCount) return nullptr;
    const FontRow& row = Table()[font];
    return code >= 0 && code < row.count ? &row.glyphs[code] : nullptr;
}
}  // namespace

const char* utlGfontGetFileName(int id) { return id >= 0 && id < kGfontPictures ? kFiles[id] : nullptr; }

void utlGfontInit() {
    if (g_work) return;
    g_work = static_cast<Work*>(osMemAlloc(0, sizeof(Work), "utlgfont", __LINE__));
    // A null picture means not loaded, so the block must start as zeros. If the allocation fails,
    // g_work stays null and later loads answer false.
    if (g_work) std::memset(g_work, 0, sizeof *g_work);
    gimSetAllocator(osMemAllocPicture, osMemFreePicture);
    gimSetDmaAllocator(osMemAllocPictureDma, osMemFreePicture);
}

bool utlGfontLoad(int id, const void* data, uint32_t size) {
    if (!g_work || id < 0 || id >= kGfontPictures) return false;
    // A loaded picture is kept and new data is not looked at; to replace it, call utlGfontUnload
    // first.
    if (g_work->pictures[id]) return true;
    void* read = nullptr;
    if (!data && size == 0) {
        int n = 0;
        if (utlFileLoadChecked(kFiles[id], &read, &n, 0) < 0 || !read) return false;
        data = read;
        size = uint32_t(n > 0 ? n : 0);
    }
    bool ok = false;
    if (size >= 1) {
        GimPicture* p = gimPictureCreate(nullptr);
        if (p && gimPictureLoad(p, data, size, 0)) {
            g_work->pictures[id] = p;
            ok = true;
        } else if (p) {
            gimPictureRelease(p);
        }
    }
    // Only the buffer read here is freed, whether or not the picture loaded; data passed in stays
    // the caller's.
    if (read) osMemFree(0, read);
    return ok;
}

void utlGfontUnload(int id) {
    if (!g_work || id < 0 || id >= kGfontPictures || !g_work->pictures[id]) return;
    gimPictureRelease(g_work->pictures[id]);
    g_work->pictures[id] = nullptr;
}

void utlGfontTerm() {
    if (!g_work) return;
    // The pictures go first, while the block holding their pointers still exists.
    for (int i = 0; i < kGfontPictures; ++i) utlGfontUnload(i);
    osMemFree(0, g_work);
    g_work = nullptr;
}

// Fonts share pictures, so unloading one takes it from every font cut from it; the answer is then
// null.
GimPicture* utlGfontGetPicture(int font) {
    if (!g_work || font < 0 || font >= kGfontCount) return nullptr;
    return g_work->pictures[Table()[font].picture];
}

void utlGfontSetGlyph(int font, int code, uint8_t* sprite) {
    if (!g_work) return;
    const Glyph* g = Find(font, code);
    Glyph none{0, 0, 0, 0};
    // A missing glyph becomes a zero-sized one: both corners meet and nothing shows, whatever the
    // sprite held before.
    if (!g) g = &none;
    // The vertices are 10 bytes apart; x and y of the first must already be set, and z is not
    // written. Font 1, code 3 at (100, 20) gets u 42 to 56, v 0 to 14 and a far corner at (114,
    // 34).
    int16_t x = ReadS16LE(sprite + 4), y = ReadS16LE(sprite + 6);
    WriteU16LE(sprite, uint16_t(g->u));
    WriteU16LE(sprite + 2, uint16_t(g->v));
    WriteU16LE(sprite + 10, uint16_t(g->u + g->w));
    WriteU16LE(sprite + 12, uint16_t(g->v + g->h));
    WriteS16LE(sprite + 14, int16_t(x + g->w));
    WriteS16LE(sprite + 16, int16_t(y + g->h));
}

int utlGfontGetGlyphWidth(int font, int code) {
    const Glyph* g = Find(font, code);
    return g ? g->w : 0;
}

int utlGfontGetGlyphHeight(int font, int code) {
    const Glyph* g = Find(font, code);
    return g ? g->h : 0;
}

// Reads the table directly, since Find would refuse without the work block. On false, rect is left
// as it was.
bool utlGfontGlyphRect(int font, int code, GfontRect* rect) {
    if (font < 0 || font >= kGfontCount) return false;
    const FontRow& row = Table()[font];
    if (code < 0 || code >= row.count) return false;
    const Glyph& g = row.glyphs[code];
    *rect = GfontRect{row.picture, g.u, g.v, g.w, g.h};
    return true;
}
