// Automatic aim tables: 16 named tables of 21 weights per reel adding up to 256.
#pragma once
#include <cstdint>

struct AimTable {
    const char* name;
    uint16_t weights[3][21];
};
int AimTableCount();
const AimTable& AimTableAt(int index);
int AimTableIndex(const char* name);  // -1 when unknown
// The position drawn from one reel's weights by a random low byte.
int AimDraw(const uint16_t* weights, int byte);
