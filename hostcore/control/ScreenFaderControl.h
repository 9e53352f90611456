// The screen fader seen from tests.
#pragma once
#include <cstdint>

#include "host/ScreenFader.h"

namespace ScreenFaderControl {
// The colour of the last fade's end (0xAARRGGBB).
uint32_t Target();
// Fades started since the last reset.
int FadeCount();
}  // namespace ScreenFaderControl
