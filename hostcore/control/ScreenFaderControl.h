// The screen fader seen from tests.
#pragma once
#include <cstdint>

#include "host/ScreenFader.h"

namespace ScreenFaderControl {
// hostcore's shared fader: the colour of the last fade's end (0xAARRGGBB).
uint32_t Target();
// Fades started on the shared fader since the last reset.
int FadeCount();
// The same of a fader a scene owns.
uint32_t Target(const ScreenFader& fader);
int FadeCount(const ScreenFader& fader);
}  // namespace ScreenFaderControl
