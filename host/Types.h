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
