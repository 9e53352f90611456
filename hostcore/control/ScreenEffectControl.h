// The screen effect, its filter library and the fader seen from tests.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/ScreenEffect.h"

namespace ScreenEffectControl {
// The stage pass's switch and the mode bits last set.
int StageEnabled();
uint32_t Modes();
// The colour of the fader's last fade (0xAARRGGBB).
uint32_t FaderTarget();
// Filters registered with the library.
size_t FilterCount();
}  // namespace ScreenEffectControl
