#include "host/Types.h"

Vector3* Vector3Set(Vector3* v, float x, float y, float z) {
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}

ColorArgb ColorFromArgb(uint32_t argb) { return ColorArgb{argb}; }
