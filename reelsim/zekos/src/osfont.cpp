/*
 * Draws text into textures with the console's font library, which gets its memory from heap 0 and
 * its files through the callbacks here. One state, g_font, holds the library, its module, the open
 * font, the pen settings and the list of texts made. osFontInit has to come first and osFontOpen
 * before osFontCreateText; closing the font deletes the texts still listed. Layout hands out the
 * characters line by line, the library draws each into the text's pixels, and osFontSetSprite
 * points a sprite at the result.
 */
#include "zekos/src/osfont.h"

#include <cstring>

#include "console/Font.h"
#include "console/Io.h"
#include "console/Kernel.h"
#include "zekos/src/osmem.h"
#include "zekos/src/osmodule.h"

namespace {
constexpr uint32_t kFontTag = osTag("FONT");

// font is 0 while none is open. The four pen settings are in 1/64 pixel, outlast osFontClose and
// are read only while a text is being made.
struct FontState {
    int lib;
    int font;
    int module;
    console::FontInfo info;
    List texts;
    int charSpace, baseY, startX, lineSpace;
};
FontState* g_font = nullptr;

void* LibAlloc(void*, uint32_t size) { return osMemAlloc(0, size, "sceFont internal", __LINE__); }
void LibFree(void*, void* p) { osMemFree(0, p); }

// The library reads its fonts through the console's file calls; each step
// answers its own error code.
constexpr uint32_t kFontErrorOpen = 0x80460005, kFontErrorClose = 0x80460006, kFontErrorRead = 0x80460007,
                   kFontErrorSeek = 0x80460008;

// The library's file handle is the console's own descriptor, so *error, not the 0, tells a failed
// open.
uint32_t LibOpen(void*, const char* path, uint32_t* error) {
    const int fd = console::IoOpen(path, console::kIoRead, 0);
    *error = fd < 0 ? kFontErrorOpen : 0;
    return fd < 0 ? 0 : uint32_t(fd);
}
uint32_t LibClose(void*, uint32_t file) { return console::IoClose(int(file)) < 0 ? kFontErrorClose : 0; }
uint32_t LibRead(void*, uint32_t file, void* buffer, uint32_t size, uint32_t count, uint32_t* error) {
    // Multiplied in 64 bits, because the product of two 32-bit factors could wrap round to a small
    // request.
    const uint64_t want = uint64_t(size) * count;
    // A request past what one read can answer is a short read.
    const int got = want > 0x7FFFFFFF ? -1 : console::IoRead(int(file), buffer, uint32_t(want));
    if (got < 0 || uint64_t(got) < want) {
        *error = kFontErrorRead;
        // Whole elements that did arrive are still counted: 10 bytes for elements of 4 answer 2.
        return got > 0 && size ? uint32_t(got) / size : 0;
    }
    *error = 0;
    return count;
}
uint32_t LibSeek(void*, uint32_t file, uint32_t offset) {
    return console::IoLseek(int(file), offset, 0) < 0 ? kFontErrorSeek : 0;
}

// Steps over a text by lines: a line feed ends its line after it, the column
// limit before the character that would pass it.
struct Layout {
    const uint16_t* text;
    int position, column, line, maxColumns, maxLines, length;
    // The next character to draw, or -1 at the end.
    int Next() {
        for (;;) {
            if (position >= length || (maxLines >= 0 && line >= maxLines)) return -1;
            uint16_t c = text[position];
            if (c == 10) {
                ++position;
                EndLine();
                continue;
            }
            // position stays put, so the loop meets the same character again as the first of the
            // next line.
            if (maxColumns >= 0 && column >= maxColumns) {
                EndLine();
                continue;
            }
            ++position;
            ++column;
            return c;
        }
    }
    void EndLine() {
        ++line;
        column = 0;
    }
};
}  // namespace

// Answers 1 only when it set everything up; a call while the state exists answers 0, as a failure
// does. A failing step undoes the earlier ones in reverse, since the library's code is in the
// module.
int osFontInit() {
    if (g_font) return 0;
    int module = 0;
    if (osModuleLoadStart(&module, "module/libfont.prx", nullptr, 0, nullptr) < 0) return 0;
    console::FontLibParams params{nullptr, 2, LibAlloc, LibFree, LibOpen, LibClose, LibRead, LibSeek};
    int error = 0;
    int lib = console::FontNewLib(&params, &error);
    if (!lib) {
        osModuleStopUnload(module);
        return 0;
    }
    g_font = static_cast<FontState*>(osMemAlloc(0, sizeof(FontState), "osfont", __LINE__));
    if (!g_font) {
        console::FontDoneLib(lib);
        osModuleStopUnload(module);
        return 0;
    }
    std::memset(static_cast<void*>(g_font), 0, sizeof *g_font);
    g_font->lib = lib;
    g_font->module = module;
    // In 1/64 pixel: 128 is a top margin of 2 pixels, and 832 adds 13 pixels to the ascender
    // between lines.
    g_font->baseY = 128;
    g_font->lineSpace = 832;
    osListInit(&g_font->texts, kFontTag);
    return 1;
}

int osFontTerm() {
    if (!g_font) return 0;
    // A font still open is closed first: its texts would otherwise be lost
    // with the state (memory never given back).
    osFontClose();
    // If the library refuses, the state stays, so a later call can try again.
    if (console::FontDoneLib(g_font->lib) < 0) return 0;
    osModuleStopUnload(g_font->module);
    osMemFree(0, g_font);
    g_font = nullptr;
    return 1;
}

int osFontOpen() {
    if (!g_font || g_font->font) return 0;
    console::FontStyle style{10.0f, 10.0f, 0, 0, 1};
    int error = 0;
    int index = console::FontFindOptimumFont(g_font->lib, &style, &error);
    if (index < 0) return 0;
    int font = console::FontOpen(g_font->lib, index, 0, &error);
    if (!font || console::FontGetFontInfo(font, &g_font->info) < 0) return 0;
    g_font->font = font;
    osListInit(&g_font->texts, kFontTag);
    return 1;
}

void osFontClose() {
    if (!g_font || !g_font->font) return;
    // osFontDeleteText unlinks its node, so each round finds a new first entry. The cast holds
    // because node is the first member of FontText.
    while (osListIsData(osListFirst(&g_font->texts)))
        osFontDeleteText(reinterpret_cast<FontText*>(osListFirst(&g_font->texts)));
    console::FontClose(g_font->font);
    g_font->font = 0;
}

void osFontSetCharSpace(int v) {
    if (g_font) g_font->charSpace = v;
}
void osFontSetBaseY(int v) {
    if (g_font) g_font->baseY = v;
}
void osFontSetStartX(int v) {
    if (g_font) g_font->startX = v;
}
void osFontSetLineSpace(int v) {
    if (g_font) g_font->lineSpace = v;
}

FontText* osFontCreateText(const uint16_t* text, int length, int textureWidth, int textureHeight, int areaWidth,
                           int areaHeight, int maxColumns, int maxLines) {
    if (!g_font || !g_font->font || !text || textureWidth < 2 || textureHeight < 1 || textureWidth > 1024 ||
        textureHeight > 1024)
        return nullptr;
    // Two 4-bit pixels share a byte: 256 by 32 takes 128 * 32 = 4096 bytes. They follow the
    // FontText in the same block, so one free releases both.
    uint32_t pixelBytes = uint32_t(textureWidth / 2 * textureHeight);
    auto* t =
        static_cast<FontText*>(osMemAlloc(0, uint32_t(sizeof(FontText)) + pixelBytes, "osFont entry buffer", __LINE__));
    if (!t) return nullptr;
    std::memset(static_cast<void*>(t), 0, sizeof(FontText) + pixelBytes);
    osListInitNode(&t->node, kFontTag, 1);
    t->pixels = reinterpret_cast<uint8_t*>(t + 1);
    t->width = uint32_t(textureWidth);
    t->height = uint32_t(textureHeight);
    // Each entry is white with its index as alpha in the top four bits: entry 0 is 0x0FFF, entry
    // 15 is 0xFFFF.
    for (int i = 0; i < 16; ++i) t->palette[i] = uint16_t(i << 12 | 0x0FFF);
    os2dInitTexture(&t->texture);
    t->texture.pixelFormat = 4;
    t->texture.width = t->texture.bufferWidth = uint32_t(textureWidth);
    t->texture.height = uint32_t(textureHeight);
    t->texture.image = t->pixels;
    t->texture.paletteFormat = 2;
    t->texture.paletteMask = 255;
    t->texture.paletteBlocks = 1;
    t->texture.palette = t->palette;

    int penX = g_font->startX;
    int baseline = g_font->baseY + g_font->info.maxGlyphAscender;
    auto newLine = [&] {
        penX = g_font->startX;
        baseline += g_font->info.maxGlyphAscender + g_font->lineSpace;
    };
    Layout layout{text, 0, 0, 0, maxColumns, maxLines, length};
    // line trails layout.line. One call of Next can end several lines, as on two line feeds in a
    // row, and the pen then moves down once for each.
    for (int line = 0;;) {
        int c = layout.Next();
        // Lines the layout ended (line feeds, column limits) move the pen down.
        for (; line < layout.line; ++line) newLine();
        if (c < 0) break;
        console::FontCharInfo ci{};
        // On failure the text is not in the list yet, so freeing the block is enough.
        if (console::FontGetCharInfo(g_font->font, uint32_t(c), &ci) < 0) {
            osMemFree(0, t);
            return nullptr;
        }
        // The glyph's offsets are whole pixels and the pen counts 1/64 pixel, hence the factor 64.
        console::FontGlyphImage image{penX + ci.bitmapLeft * 64, baseline - ci.bitmapTop * 64, uint16_t(textureWidth),
                                      uint16_t(textureHeight),   uint16_t(textureWidth / 2),   t->pixels};
        if (console::FontGetCharGlyphImageClip(g_font->font, uint32_t(c), &image, 0, 0, areaWidth - 2, areaHeight - 2) <
            0) {
            osMemFree(0, t);
            return nullptr;
        }
        ++t->glyphs;
        penX += ci.advanceH + g_font->charSpace;
        // The glyph that reached the edge is already drawn, cut by the clip area; only the next
        // one starts a new line. An area 100 pixels wide has its limit at 6400.
        if (penX >= areaWidth * 64) {
            layout.EndLine();
        }
    }
    // The graphics hardware reads the pixels from memory, so what is still in the CPU cache has to
    // be written back.
    console::DcacheWritebackRange(t->pixels, pixelBytes);
    osListInsert(g_font->texts.tail.prev, &t->node);
    return t;
}

// A sprite set from this text points into the block freed here, so it has to be given another text
// or none before it is drawn again.
void osFontDeleteText(FontText* text) {
    if (!g_font || !text) return;
    osListRemove(&text->node);
    osMemFree(0, text);
}

void osFontSetSprite(FontText* text, Os2dSprite* prim) {
    if (!prim) return;
    if (text) {
        os2dSetPrimFlags(prim, 0x108);
        prim->width = int16_t(text->width);
        prim->height = int16_t(text->height);
        prim->u = prim->v = 0;
        prim->texWidth = uint16_t(text->width);
        prim->texHeight = uint16_t(text->height);
        prim->texture = &text->texture;
    } else {
        prim->width = prim->height = 0;
        prim->u = prim->v = prim->texWidth = prim->texHeight = 0;
        prim->texture = nullptr;
    }
}

int osFontTextCount() {
    int n = 0;
    if (g_font)
        for (ListNode* p = osListFirst(&g_font->texts); osListIsData(p); p = p->next) ++n;
    return n;
}
