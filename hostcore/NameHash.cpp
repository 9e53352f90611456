#include "host/NameHash.h"

// 32-bit FNV-1a: a streaming hash, so a key can be continued with more text
// without keeping the text that made it.
namespace {
constexpr uint32_t kOffsetBasis = 2166136261u;
constexpr uint32_t kPrime = 16777619u;
}  // namespace

uint32_t NameHashAppend(uint32_t key, const char* text) {
    if (!text) return key;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        key ^= *p;
        key *= kPrime;
    }
    return key;
}

uint32_t HashName(const char* name) { return NameHashAppend(kOffsetBasis, name); }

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
