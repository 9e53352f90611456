// Small value types hostcore passes to scenes.
#pragma once
#include <cstdint>

struct Vector3 {
    float x, y, z;
};

// Colour as hostcore takes it: 0xAARRGGBB.
struct ColorArgb {
    uint32_t argb;
};

Vector3* Vector3Set(Vector3* v, float x, float y, float z);
ColorArgb ColorFromArgb(uint32_t argb);
// Sets `c` from its four components (each 0..255, the low byte taken) and
// returns it.
ColorArgb* ColorSetComponents(ColorArgb* c, int a, int r, int g, int b);

// Pure maths, not recorded.
// value limited to low..high (low wins when the two cross).
float ClampFloat(float value, float low, float high);
// Scales v to length 1 in place; a zero vector stays zero.
Vector3* Vector3Normalize(Vector3* v);
// The host's ease curve: from `from` at t = 0 to `to` at t = 1, slow at both
// ends (t limited to 0..1).
float EaseCurve(float from, float to, float t);
