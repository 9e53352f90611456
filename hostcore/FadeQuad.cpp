/*
 * Draws nothing itself but counts FadeQuad draws and keeps the last colour, which FadeQuadControl
 * reads back until the module reset zeroes both.
 */
#include "host/FadeQuad.h"

#include <cstdint>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/FadeQuadControl.h"

namespace {
struct FadeQuadState {
    uint32_t draws = 0;
    uint32_t lastColour = 0;
};
FadeQuadState& FadeQuadData() {
    static FadeQuadState state;
    return state;
}
void ResetFadeQuad() { FadeQuadData() = FadeQuadState(); }
StandIn::Module g_fadeQuadModule("FadeQuad", &ResetFadeQuad);
}  // namespace

FadeQuad::FadeQuad() : colour{0} {}
void FadeQuad::Draw() {
    ++FadeQuadData().draws;
    FadeQuadData().lastColour = colour.argb;
    HOST_CALL(static_cast<const void*>(this), colour.argb);
}
void ColorSetArgb(ColorArgb* colour, uint32_t alpha) {
    // Only the low eight bits of alpha count: 0x80112233 with alpha 0x1FF becomes 0xFF112233.
    if (colour) colour->argb = (colour->argb & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
}

uint32_t FadeQuadControl::Draws() { return FadeQuadData().draws; }
uint32_t FadeQuadControl::LastColour() { return FadeQuadData().lastColour; }
