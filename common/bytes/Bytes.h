// Fixed-width little-endian access to byte buffers. Every binary record
// (parameter files, tables, save blocks, packets) is read through these, by
// offset, so the code means the same on any host word size or byte order.
#pragma once
#include <cstdint>
#include <cstring>

inline uint8_t ReadU8(const uint8_t* p) { return p[0]; }
inline uint16_t ReadU16LE(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32LE(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int16_t ReadS16LE(const uint8_t* p) { return int16_t(ReadU16LE(p)); }
inline int32_t ReadS32LE(const uint8_t* p) { return int32_t(ReadU32LE(p)); }
inline float ReadF32LE(const uint8_t* p) {
    uint32_t u = ReadU32LE(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

inline void WriteU8(uint8_t* p, uint8_t v) { p[0] = v; }
inline void WriteU16LE(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void WriteU32LE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void WriteS16LE(uint8_t* p, int16_t v) { WriteU16LE(p, uint16_t(v)); }
inline void WriteS32LE(uint8_t* p, int32_t v) { WriteU32LE(p, uint32_t(v)); }
inline void WriteF32LE(uint8_t* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    WriteU32LE(p, u);
}

inline float FloatFromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline uint32_t BitsFromFloat(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
