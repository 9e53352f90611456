// hostcore's 2D drawing layer: textures of a texture set, four-vertex
// textured and coloured primitives and the shared text renderer. The
// stand-in records every draw (hostcore/control/Draw2DControl.h keeps the
// last primitives' vertices) and has no font: a half-width character is 6
// pixels wide and a full-width one 12 (in UTF-8 or Shift-JIS text) unless a
// test sets TextRenderer::TextWidth's result.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/SharedPtrFwd.h"
#include "host/Types.h"

// Colour as the 2D layer takes it: alpha << 24 | b << 16 | g << 8 | r.
struct Color {
    uint32_t packed;
};

// A colour as hue (degrees, 0 up to 360), saturation and value (0..1), and
// the operations that recolour a base colour by a shift: Shift adds the
// shift's hue (wrapping) and its saturation and value (each kept in 0..1).
struct HsvColor {
    float h, s, v;
    static HsvColor FromColor(Color c);
    void Shift(const HsvColor& by);
    // Opaque.
    Color ToColor() const;
};

// A texture of a texture set, known by its name key.
class QwTexture {
public:
    explicit QwTexture(uint32_t key) : key_(key) {}
    uint32_t Key() const { return key_; }

private:
    uint32_t key_;
};
typedef boost::shared_ptr<QwTexture> QwTextureRef;

struct TexturedVertex {
    float x, y;
    uint16_t u, v;  // texel
    uint32_t colour;
};
struct ColoredVertex {
    float x, y;
    uint32_t colour;
};

// A quad with its texture, as a list of them is drawn.
struct TexturedQuad {
    const QwTexture* texture;
    TexturedVertex v[4];
};

// One quad of four vertices (a strip: top-left, bottom-left, bottom-right,
// top-right). Blending is on when `blend` is non-zero.
namespace TexturedPrimitive {
void Draw(const QwTexture* texture, const TexturedVertex* vertices, int blend);
// `count` quads in order in one call, as the console's graphics takes one
// vertex array for many sprites: what drawing each with Draw draws, and
// recorded as such (a record per quad); with recording off it counts as one
// call.
void DrawList(const TexturedQuad* quads, size_t count, int blend);
// A triangle strip of `count` vertices sampling the surface bound last
// (ScreenGrab::Bind), its texels the surface's pixels, blended as the
// graphics module's blend function says (recorded: the surface, the count,
// the box from the first vertex to the last, and the alphas of every second
// vertex from the first, a byte each, the first in the highest).
void DrawStrip(const TexturedVertex* vertices, int count);
}
namespace ColorPrimitive {
void Draw(const ColoredVertex* vertices, int blend);
// A one-pixel line in screen pixels (colour 0xAARRGGBB).
void DrawLine(int x0, int y0, int x1, int y1, uint32_t argb);
}

// A vertical scroll bar at (x, y), `length` pixels long, for a list of
// `items` of which `visible` show from item `position` (recorded).
void DrawScrollBar(int x, int y, int length, int items, int visible, int position);
// A filled rectangle in screen pixels (colour 0xAARRGGBB; recorded).
void DrawFilledRect(float x, float y, float width, float height, uint32_t argb);
// A texture of a texture manager drawn at its own size with its top left at
// (x, y), tinted `argb` (0xAARRGGBB; recorded with the texture's key).
class TextureEntry;
void DrawTexture(uint32_t argb, const TextureEntry* texture, float x, float y);
// A texture stretched over the screen box (x, y, width, height), tinted `argb`
// (0xAARRGGBB) and blended when `blend` is non-zero (recorded with the
// texture's key).
void DrawTexturedRect(uint32_t argb, int blend, const QwTexture* texture, float x, float y, float width, float height);
// A veil of colour `argb` (0xAARRGGBB) over the whole screen, centred on (x, y).
void DrawScreenVeil(uint32_t argb, float x, float y);
// A panel of colour `argb` centred on `centre` (screen pixels), drawn in
// `mode` on `layer` at `scale` and `size` (recorded; the stand-in draws
// nothing else).
// A panel of colour `argb` (0xAARRGGBB) over the box at (x, y) of width by
// height screen pixels (recorded).
void DrawBoxPanel(int x, int y, int width, int height, uint32_t argb);
void DrawCentredPanel(uint32_t argb, int mode, const Vector3* centre, int layer, float scale, float size);
// Icon `handle` (a portrait's, a character's) at (x, y) at `scale` (recorded).
void DrawIconAt(float x, float y, int handle, float scale);

// The shared text renderer: text is drawn between Begin and End, in the
// colour and mode last set; plain text at a place, styled text under the
// matrix stack's current matrix (host/MatrixStack.h). Drawing outside a
// Begin/End block is an error of the run.
class TextRenderer {
public:
    void Begin(int width, int height);
    void End();
    void SetColor(uint32_t colour);
    void SetMode(int mode);
    // Layout texts drawn (1) or left out (0) while a scene draws its boards
    // (the stand-in records the switch).
    void SetEnabled(int enabled);
    void DrawTextPlain(const char* text, float x, float y, float z);
    // `colours`: the four corners' colours (top-left, top-right, bottom-left,
    // bottom-right).
    void DrawTextStyled(const char* text, const uint32_t* colours);
    int TextWidth(const char* text);
    // The same width as a float (the stand-in's widths are whole pixels).
    float TextWidthF(const char* text);
    // The box a text takes: left, top, width, height (the stand-in's font:
    // its fixed widths, 12 pixels a line, lines split at '\n').
    struct Extent {
        float left, top, width, height;
    };
    Extent MeasureText(const char* text);
    // The size texts are drawn at (1 until set; the stand-in records it and
    // measures at its fixed widths whatever it is).
    float GetScale();
    void SetScale(float scale);
    // A font of the caller's (kept by pointer until ClearFont) in the
    // renderer's extra slot 2; ClearFont(slot) goes back to the built-in
    // one. The stand-in measures with its fixed widths either way.
    void SetFont(const void* font);
    void ClearFont(int slot);
};
TextRenderer* GetTextRenderer();
