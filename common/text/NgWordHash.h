// The key of a name in the NG-word list, shared with the tool that builds
// the list: h = (h * 0x811C9DC5) xor unit over the 16-bit units.
#pragma once
#include <cstdint>

inline uint32_t NgWordHash(const char16_t* text) {
    uint32_t h = 0;
    for (; text && *text; ++text) h = (h * 0x811C9DC5u) ^ uint32_t(*text);
    return h;
}
