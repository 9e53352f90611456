// The 2D drawing layer seen from tests: the text renderer's block, colour and
// mode, and the last primitives drawn (what the trace records of them is
// their first vertex, size and colour).
#pragma once
#include <cstdint>

#include "host/Draw2D.h"

namespace Draw2DControl {
bool InTextBlock();
uint32_t TextColour();
int TextMode();
// The four vertices of the last textured quad, its texture key (0 none) and
// blending; of the last coloured quad and its blending. All zero before any.
const TexturedVertex* LastTextured(uint32_t* textureKey = nullptr, int* blend = nullptr);
const ColoredVertex* LastColoured(int* blend = nullptr);
// The surface the next strip samples (ScreenGrab::Bind; 0 none), and the
// last strip drawn: its vertices (up to kStripKept), count and surface.
constexpr int kStripKept = 16;
void SetStripSurface(int surface);
const TexturedVertex* LastStrip(int* count = nullptr, int* surface = nullptr);
// The font set with TextRenderer::SetFont (null: the built-in one).
const void* Font();
// The text renderer's scale (TextRenderer::SetScale; 1 until set).
float TextScale();
}  // namespace Draw2DControl
