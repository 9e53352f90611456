/*
 * Reads strict integer text in two stages: ReadIntegerText splits off sign and base, and
 * ParseIntegerIn applies the range.
 */
#include "hostcore/IntegerText.h"

#include <charconv>

bool ReadIntegerText(const char* begin, const char* end, IntegerText* out) {
    IntegerText n = {0, false, false};
    if (begin < end && (*begin == '-' || *begin == '+')) n.negative = *begin++ == '-';
    // A bare "0x" is too short for this branch and then fails as a decimal.
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        begin += 2;
        n.hex = true;
    }
    if (begin == end) return false;
    auto r = std::from_chars(begin, end, n.magnitude, n.hex ? 16 : 10);
    // from_chars stops at the first odd character, so "12a" is caught by the end check.
    if (r.ec != std::errc() || r.ptr != end) return false;
    *out = n;
    return true;
}

bool ParseIntegerIn(const char* begin, const char* end, long long min, long long max, long long* out) {
    IntegerText n;
    // This bound lets the magnitude fit a long long with either sign.
    if (!ReadIntegerText(begin, end, &n) || n.magnitude > (1ull << 62)) return false;
    const long long value = n.negative ? -(long long)n.magnitude : (long long)n.magnitude;
    if (value < min || value > max) return false;
    *out = value;
    return true;
}
