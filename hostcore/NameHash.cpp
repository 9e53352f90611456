#include "host/NameHash.h"

// 32-bit FNV-1a: a streaming hash, so a key can be continued with more text
// without keeping the text that made it.
namespace {
constexpr uint32_t kOffsetBasis = kNameHashBasis;
constexpr uint32_t kPrime = kNameHashPrime;
}  // namespace

static uint32_t NameHashAppendBytes(uint32_t key, const char* text, size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // Eight bytes a turn with the length known: stages and layouts hash
    // dozens of 20-character names in a frame.
    for (; length >= 8; length -= 8, p += 8)
        for (int i = 0; i < 8; ++i) key = (key ^ p[i]) * kPrime;
    for (; length; --length, ++p) key = (key ^ *p) * kPrime;
    return key;
}

uint32_t NameHashAppend(uint32_t key, const char* text) {
    if (!text) return key;
    // Four characters a turn: most names hashed are short, and a length
    // found first would cost more than it saves.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);; p += 4) {
        if (!p[0]) return key;
        key = (key ^ p[0]) * kPrime;
        if (!p[1]) return key;
        key = (key ^ p[1]) * kPrime;
        if (!p[2]) return key;
        key = (key ^ p[2]) * kPrime;
        if (!p[3]) return key;
        key = (key ^ p[3]) * kPrime;
    }
}

uint32_t HashName(const char* name) { return NameHashAppend(kOffsetBasis, name); }

uint32_t HashNameBytes(const char* text, size_t length) { return NameHashAppendBytes(kOffsetBasis, text, length); }

uint32_t NameHashAppendNumber(uint32_t key, uint32_t number, int digits) {
    char buf[16];
    int n = 0;
    do {
        buf[n++] = char('0' + number % 10);
        number /= 10;
    } while (number != 0 && n < 10);
    if (digits > 12) digits = 12;
    while (n < digits) buf[n++] = '0';
    char text[16];
    for (int i = 0; i < n; ++i) text[i] = buf[n - 1 - i];
    text[n] = '\0';
    return NameHashAppend(key, text);
}
