/*
 * Small value helpers for vectors, packed colours and scalars; those taking a pointer change the
 * object in place and return the same pointer, so calls can be chained.
 */
#include "host/Types.h"

#include <cmath>

#include "host/Trace.h"

Vector3* Vector3Set(Vector3* v, float x, float y, float z) {
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}

ColorArgb ColorFromArgb(uint32_t argb) { return ColorArgb{argb}; }

ColorArgb* ColorSetComponents(ColorArgb* c, int a, int r, int g, int b) {
    HOST_CALL(a, r, g, b);
    // Components wrap instead of saturating: 256 is stored as 0 and -1 as 255.
    c->argb = uint32_t(a & 0xFF) << 24 | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
    return c;
}

float ClampFloat(float value, float low, float high) {
    if (value > high) value = high;
    return value < low ? low : value;
}

Vector3* Vector3Normalize(Vector3* v) {
    const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    // A zero vector stays zero instead of being divided by zero.
    if (length > 0.0f) {
        v->x /= length;
        v->y /= length;
        v->z /= length;
    }
    return v;
}

float EaseCurve(float from, float to, float t) {
    t = ClampFloat(t, 0.0f, 1.0f);
    // Smoothstep: t = 0.25 covers 0.0625 * 2.5 = 0.15625 of the way, with zero slope at both ends.
    return from + (to - from) * t * t * (3.0f - 2.0f * t);
}
