#include "host/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "host/Console.h"
#include "host/Layout.h"
#include "host/PackReader.h"
#include "host/Trace.h"
#include "hostcore/LayoutFound.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/Draw2DControl.h"
#include "hostcore/control/MatrixStackControl.h"

namespace {

struct State {
    bool inBlock = false;
    uint32_t colour = 0;
    int mode = 0;
    float scale = 1.0f;
    TexturedVertex textured[4] = {};
    uint32_t texturedKey = 0;
    int texturedBlend = 0;
    ColoredVertex coloured[4] = {};
    int colouredBlend = 0;
    const void* font = nullptr;  // the caller's, until ClearFont
    int stripSurface = 0;
    TexturedVertex strip[Draw2DControl::kStripKept] = {};
    int stripCount = 0;
    int stripDrawnSurface = 0;
};
State g_state;

bool InBlock(const char* what) {
    if (!g_state.inBlock) HostError("TextRenderer::%s outside Begin/End", what);
    return g_state.inBlock;
}

// Continuation bytes of a UTF-8 sequence that starts with `lead` at p, or 0
// when p does not start a whole sequence.
int Utf8Tail(const unsigned char* p) {
    const int tail =
        p[0] >= 0xC2 && p[0] <= 0xDF ? 1 : (p[0] >= 0xE0 && p[0] <= 0xEF ? 2 : (p[0] >= 0xF0 && p[0] <= 0xF4 ? 3 : 0));
    for (int i = 1; i <= tail; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return tail;
}

// No font: 6 pixels a half-width character (ASCII, half-width kana) and 12 a
// full-width one, whether the text is UTF-8 or Shift-JIS.
int StandInWidth(const char* text) {
    if (!text) return 0;
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
        // Runs of ASCII first: scenes measure names and numbers every frame.
        if (*p < 0x80) {
            const unsigned char* q = p;
            while (*q && *q < 0x80) ++q;
            width += 6 * int(q - p);
            p = q;
            continue;
        }
        const int tail = *p >= 0x80 ? Utf8Tail(p) : 0;
        const bool sjisLead = (*p >= 0x81 && *p <= 0x9F) || (*p >= 0xE0 && *p <= 0xFC);
        if (tail) {
            width += 12;
            p += 1 + tail;
        } else if (sjisLead && p[1]) {
            width += 12;
            p += 2;
        } else {
            width += 6;
            p += 1;
        }
    }
    return width;
}

void ResetDraw2D() { g_state = State(); }
void ForgetDraw2DFont() { g_state.font = nullptr; }
void ListDraw2DHeld(std::vector<const void*>* out) {
    if (g_state.font) out->push_back(g_state.font);
}
StandIn::Module g_draw2DModule("Draw2D", &ResetDraw2D, &ForgetDraw2DFont, &ListDraw2DHeld);

}  // namespace

// The stand-in's textures are the texture set's pack entries.
namespace {
const QwTextureRef kNoTexture;
}  // namespace

const boost::shared_ptr<QwTexture>& LayoutTextureManager::FindByKey(uint32_t key) const {
    HOST_CALL(static_cast<const void*>(this), key);
    // The texture found last first (a sprite kit looks its sheet up at every
    // draw, mostly the sheet of the draw before), then the remembered miss
    // (scenes draw many untextured sprites a frame; a key found since would
    // have changed the count).
    if (lastKey_ == key && lastFound_) return *lastFound_;
    if (miss_.at == changes_ && miss_.key == key && miss_.manager == this) return kNoTexture;
    return Lookup(key);
}

// A texture found stays found until the manager is emptied; one not found
// yet may still be given its image.
__attribute__((noinline)) const boost::shared_ptr<QwTexture>& LayoutTextureManager::Lookup(uint32_t key) const {
    auto& found = found_->byKey;
    auto known = found.find(key);
    if (known == found.end()) {
        const TextureEntry* entry = FindEntry(key);
        if (!(entry && entry->HasImage()) && !(pack_ && pack_->EntryData(key))) {
            miss_ = Miss{this, key, changes_};
            return kNoTexture;
        }
        known = found.emplace(key, QwTextureRef(new QwTexture(key))).first;
    }
    // The map's nodes stay put as it grows.
    lastFound_ = &known->second;
    lastKey_ = key;
    return known->second;
}

namespace {
// What the trace keeps of a quad, worked out only while recording: a scene
// draws a hundred or more a frame, and a run measured for its own cost
// should not pay for the record it does not make.
__attribute__((noinline)) void RecordTexturedQuad(HostTrace::OpSite& site, uint32_t key, const TexturedVertex* v) {
    HostTrace::Record(site.info, key, v[0].x, v[0].y, v[2].x - v[0].x, v[2].y - v[0].y, int(v[0].u), int(v[0].v),
                      v[0].colour);
}
}  // namespace

namespace TexturedPrimitive {
void Draw(const QwTexture* texture, const TexturedVertex* v, int blend) {
    if (!v) return;
    const uint32_t key = texture ? texture->Key() : 0;
    std::memcpy(g_state.textured, v, sizeof g_state.textured);
    g_state.texturedKey = key;
    g_state.texturedBlend = blend;
    // Recorded from the kept copy: the quick path needs no register kept
    // across the call.
    HostTrace::OpSite& site = HOST_OP_SITE();
    if (__builtin_expect(HostTrace::g_ring.recording, 1))
        RecordTexturedQuad(site, key, g_state.textured);
    else
        ++site.info->count;
}

namespace {
// Out of line: the call with recording off keeps no registers for the loop.
__attribute__((noinline)) void DrawEach(const TexturedQuad* quads, size_t count, int blend) {
    for (size_t i = 0; i < count; ++i) Draw(quads[i].texture, quads[i].v, blend);
}
}  // namespace

void DrawList(const TexturedQuad* quads, size_t count, int blend) {
    if (!quads || count == 0) return;
    if (__builtin_expect(HostTrace::g_ring.recording, 1)) return DrawEach(quads, count, blend);
    // Only the last quad stays visible to the control side, as after Draw.
    const TexturedQuad& last = quads[count - 1];
    std::memcpy(g_state.textured, last.v, sizeof g_state.textured);
    g_state.texturedKey = last.texture ? last.texture->Key() : 0;
    g_state.texturedBlend = blend;
    ++HOST_OP_SITE().info->count;
}

void DrawStrip(const TexturedVertex* v, int count) {
    if (!v || count < 3) return;
    const int kept = count < Draw2DControl::kStripKept ? count : Draw2DControl::kStripKept;
    std::memcpy(g_state.strip, v, sizeof(TexturedVertex) * size_t(kept));
    g_state.stripCount = count;
    g_state.stripDrawnSurface = g_state.stripSurface;
    uint32_t alphas = 0;  // every second vertex's alpha from the first, a byte each
    for (int i = 0; i < kept && i < 8; i += 2) alphas = alphas << 8 | (v[i].colour >> 24);
    HOST_CALL(g_state.stripSurface, count, v[0].x, v[0].y, v[count - 1].x - v[0].x, v[count - 1].y - v[0].y, alphas);
}
}  // namespace TexturedPrimitive

namespace ColorPrimitive {
void Draw(const ColoredVertex* v, int blend) {
    if (!v) return;
    HOST_CALL(v[0].x, v[0].y, v[2].x - v[0].x, v[2].y - v[0].y, v[0].colour, blend);
    std::memcpy(g_state.coloured, v, sizeof g_state.coloured);
    g_state.colouredBlend = blend;
}
void DrawLine(int x0, int y0, int x1, int y1, uint32_t argb) { HOST_CALL(x0, y0, x1, y1, argb); }
}  // namespace ColorPrimitive

void DrawScrollBar(int x, int y, int length, int items, int visible, int position) {
    HOST_CALL(x, y, length, items, visible, position);
}

void DrawFilledRect(float x, float y, float width, float height, uint32_t argb) { HOST_CALL(x, y, width, height, argb); }

void DrawTexture(uint32_t argb, const TextureEntry* texture, float x, float y) {
    HOST_CALL(argb, texture ? int64_t(texture->Key()) : int64_t(0), x, y);
}

void DrawTexturedRect(uint32_t argb, int blend, const QwTexture* texture, float x, float y, float width, float height) {
    HOST_CALL(argb, blend, texture ? int64_t(texture->Key()) : int64_t(0), x, y, width, height);
}

void DrawScreenVeil(uint32_t argb, float x, float y) { HOST_CALL(argb, x, y); }

void DrawBoxPanel(int x, int y, int width, int height, uint32_t argb) { HOST_CALL(x, y, width, height, argb); }

void DrawCentredPanel(uint32_t argb, int mode, const Vector3* centre, int layer, float scale, float size) {
    HOST_CALL(argb, mode, centre ? centre->x : 0.0f, centre ? centre->y : 0.0f, layer, scale, size);
}
void DrawIconAt(float x, float y, int handle, float scale) { HOST_CALL(x, y, handle, scale); }

void TextRenderer::Begin(int width, int height) {
    HOST_CALL(width, height);
    g_state.inBlock = true;
}
void TextRenderer::End() {
    HOST_CALL();
    InBlock("End");
    g_state.inBlock = false;
}
void TextRenderer::SetColor(uint32_t colour) {
    HOST_CALL(colour);
    g_state.colour = colour;
}
void TextRenderer::SetEnabled(int enabled) { HOST_CALL(enabled); }
void TextRenderer::SetMode(int mode) {
    HOST_CALL(mode);
    g_state.mode = mode;
}
void TextRenderer::DrawTextPlain(const char* text, float x, float y, float z) {
    HOST_CALL(text ? text : "", x, y, z, g_state.colour);
    InBlock("DrawTextPlain");
}
namespace {
// The place and the turn come from the current matrix (worked out only while
// recording).
__attribute__((noinline)) void RecordStyledText(HostTrace::OpSite& site, const char* text, const uint32_t* colours) {
    const Matrix4 m = MatrixStackControl::Top();
    const float degrees = std::atan2(m.m[1], m.m[0]) * 57.29578f;
    HostTrace::Record(site.info, text ? text : "", m.m[12], m.m[13], colours ? colours[0] : 0u, degrees);
}
}  // namespace

void TextRenderer::DrawTextStyled(const char* text, const uint32_t* colours) {
    HostTrace::OpSite& site = HOST_OP_SITE();
    if (__builtin_expect(HostTrace::g_ring.recording, 1))
        RecordStyledText(site, text, colours);
    else
        ++site.info->count;
    InBlock("DrawTextStyled");
}
int TextRenderer::TextWidth(const char* text) { return HOST_RETURN(StandInWidth(text), text ? text : ""); }
float TextRenderer::TextWidthF(const char* text) {
    return HOST_RETURN(float(StandInWidth(text)), text ? text : "");
}
TextRenderer::Extent TextRenderer::MeasureText(const char* text) {
    HOST_CALL(text ? text : "");
    Extent e = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!text || !*text) return e;
    // Line by line in place: scenes measure a text for every row they draw.
    std::string line;
    for (const char* start = text;;) {
        const char* end = std::strchr(start, '\n');
        if (!end) {
            e.width = std::max(e.width, float(StandInWidth(start)));
            e.height += 12.0f;
            break;
        }
        line.assign(start, end);
        e.width = std::max(e.width, float(StandInWidth(line.c_str())));
        e.height += 12.0f;
        start = end + 1;
    }
    return e;
}
float TextRenderer::GetScale() { return HOST_RETURN(g_state.scale); }
void TextRenderer::SetScale(float scale) {
    HOST_CALL(scale);
    g_state.scale = scale;
}
void TextRenderer::SetFont(const void* font) {
    HOST_CALL(font);
    g_state.font = font;
}
void TextRenderer::ClearFont(int slot) {
    HOST_CALL(slot);
    g_state.font = nullptr;
}
TextRenderer* GetTextRenderer() {
    static TextRenderer renderer;
    return &renderer;
}

namespace Draw2DControl {
bool InTextBlock() { return g_state.inBlock; }
uint32_t TextColour() { return g_state.colour; }
int TextMode() { return g_state.mode; }
const TexturedVertex* LastTextured(uint32_t* textureKey, int* blend) {
    if (textureKey) *textureKey = g_state.texturedKey;
    if (blend) *blend = g_state.texturedBlend;
    return g_state.textured;
}
const ColoredVertex* LastColoured(int* blend) {
    if (blend) *blend = g_state.colouredBlend;
    return g_state.coloured;
}
const void* Font() { return g_state.font; }
float TextScale() { return g_state.scale; }
void SetStripSurface(int surface) { g_state.stripSurface = surface; }
const TexturedVertex* LastStrip(int* count, int* surface) {
    if (count) *count = g_state.stripCount;
    if (surface) *surface = g_state.stripDrawnSurface;
    return g_state.strip;
}
}  // namespace Draw2DControl

HsvColor HsvColor::FromColor(Color c) {
    const float r = float(c.packed & 0xFF) / 255.0f, g = float(c.packed >> 8 & 0xFF) / 255.0f,
                b = float(c.packed >> 16 & 0xFF) / 255.0f;
    const float hi = std::fmax(r, std::fmax(g, b)), lo = std::fmin(r, std::fmin(g, b)), d = hi - lo;
    float h = 0.0f;
    if (d > 0.0f) {
        if (hi == r)
            h = 60.0f * std::fmod((g - b) / d, 6.0f);
        else if (hi == g)
            h = 60.0f * ((b - r) / d + 2.0f);
        else
            h = 60.0f * ((r - g) / d + 4.0f);
        if (h < 0.0f) h += 360.0f;
    }
    return HsvColor{h, hi > 0.0f ? d / hi : 0.0f, hi};
}

void HsvColor::Shift(const HsvColor& by) {
    h = std::fmod(h + by.h, 360.0f);
    if (h < 0.0f) h += 360.0f;
    s = std::fmin(1.0f, std::fmax(0.0f, s + by.s));
    v = std::fmin(1.0f, std::fmax(0.0f, v + by.v));
}

Color HsvColor::ToColor() const {
    const float c = v * s, x = c * (1.0f - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1.0f)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (int(h / 60.0f) % 6) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    auto byte = [m](float f) { return uint32_t(std::lround((f + m) * 255.0f)) & 0xFF; };
    return Color{0xFF000000u | byte(b) << 16 | byte(g) << 8 | byte(r)};
}
