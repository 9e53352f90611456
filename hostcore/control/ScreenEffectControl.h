// The screen effect, its filter library and the fader seen from tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/ScreenEffect.h"

namespace ScreenEffectControl {
// The stage pass's switch and the mode bits last set.
int StageEnabled();
uint32_t Modes();
// The colour of the fader's last fade (0xAARRGGBB).
uint32_t FaderTarget();
// Filters registered with the library.
size_t FilterCount();
// The filter switch, hit effect, mix factor and the keys of filters A and B
// as the effect last took them.
int FilterEnabled();
int HitEffect();
float MixFactor();
uint32_t FilterKey(int which);
// The ripples started, oldest first.
struct Ripple {
    int kind;
    float x, y, strength, size, speed, time, angle;
};
const std::vector<Ripple>& Ripples();
}  // namespace ScreenEffectControl
