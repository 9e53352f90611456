#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "hostcore/StandInModule.h"
#include "hostcore/control/ConsoleControl.h"

int EditorDebugLevel = 0;

namespace {
struct ConsoleState {
    // Everything printed: `text` up to when it was last read, then the blocks
    // filled since. A long run prints hundreds of kilobytes; one growing
    // string would copy all of it now and then, inside some scene's frame.
    std::string text;
    std::vector<std::string> blocks;
    std::string block;
    std::vector<std::string> errors;
    bool echo = false;
    bool kept = true;
};

ConsoleState& ConsoleData() {
    static ConsoleState state;
    return state;
}

void Append(const char* p, size_t n) {
    constexpr size_t kBlock = 64 * 1024;
    ConsoleState& c = ConsoleData();
    if (c.block.size() + n > c.block.capacity()) {
        if (!c.block.empty()) c.blocks.push_back(std::move(c.block));
        c.block = std::string();
        c.block.reserve(std::max(n, kBlock));
    }
    c.block.append(p, n);
}

// Scenes print debug lines on many frames: a line that fits a small buffer
// is formatted once, a longer one is measured first.
std::string Format(const char* format, va_list args) {
    char line[256];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    if (size_t(n) < sizeof line) return std::string(line, size_t(n));
    std::vector<char> out(size_t(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    return std::string(out.data(), size_t(n));
}

// |v| x 10^6 rounded to the nearest integer, ties to even, as the C library
// rounds "%f" (exact: v is m x 2^e). False (the caller converts another way)
// for |v| of 2^43 or more or a mantissa of more than 44 significant bits:
// the product must fit 64 bits. A float always fits. A scene's scoring frame
// prints its factors so, and the general conversion costs it hundreds of
// instructions a number.
bool Millionths(double v, unsigned long long* out) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int field = int(bits >> 52) & 0x7FF;
    if (field >= 1023 + 43) return false;
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    int e = -1074;
    if (field != 0) {
        m |= uint64_t(1) << 52;
        e = field - 1075;
    }
    if (m == 0) {
        *out = 0;
        return true;
    }
    const int zeros = __builtin_ctzll(m);
    m >>= zeros;
    e += zeros;
    if (m >= uint64_t(1) << 44) return false;
    if (e >= 0) {
        *out = (m << e) * 1000000u;  // below 2^43 x 10^6
        return true;
    }
    const uint64_t scaled = m * 1000000u;
    const int shift = -e;
    if (shift > 64) {
        *out = 0;  // the product is under 2^64, half of 2^shift
        return true;
    }
    uint64_t q, rest, half;
    if (shift == 64) {
        q = 0;
        rest = scaled;
        half = uint64_t(1) << 63;
    } else {
        q = scaled >> shift;
        rest = scaled & ((uint64_t(1) << shift) - 1);
        half = uint64_t(1) << (shift - 1);
    }
    if (rest > half || (rest == half && (q & 1))) ++q;
    *out = q;
    return true;
}

// The usual debug line by hand: text with "%d", "%u", "%x", "%s", "%c", "%f"
// and "%%", no flags, width, precision or length. Returns its length, or -1
// (nothing consumed that matters: the caller formats from its own copy) for
// anything else, a null text or a line that does not fit.
int FormatPlain(char* out, size_t size, const char* format, va_list args) {
    size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 >= size) return false;
        out[n++] = c;
        return true;
    };
    auto putNumber = [&](unsigned long long v, unsigned base, bool negative) {
        char digits[24];
        int k = 0;
        do {
            digits[k++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v);
        if (negative && !put('-')) return false;
        while (k > 0)
            if (!put(digits[--k])) return false;
        return true;
    };
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            // The text up to the next conversion in one copy (most of a line).
            const char* end = std::strchr(f, '%');
            const size_t run = end ? size_t(end - f) : std::strlen(f);
            if (n + run >= size) return -1;
            std::memcpy(out + n, f, run);
            n += run;
            f += run - 1;
            continue;
        }
        bool ok;
        switch (*++f) {
            case 'd': {
                const int v = va_arg(args, int);
                ok = putNumber(v < 0 ? 0ull - (unsigned long long)(long long)v : (unsigned long long)v, 10, v < 0);
                break;
            }
            case 'u':
                ok = putNumber(va_arg(args, unsigned), 10, false);
                break;
            case 'x':
                ok = putNumber(va_arg(args, unsigned), 16, false);
                break;
            case 'c':
                ok = put(char(va_arg(args, int)));
                break;
            case 'f': {
                // Exact to six places, as the C library rounds; inf and nan
                // keep its own spelling.
                const double v = va_arg(args, double);
                if (!std::isfinite(v)) return -1;
                unsigned long long millionths;
                if (Millionths(v, &millionths)) {
                    ok = putNumber(millionths / 1000000u, 10, std::signbit(v)) && put('.');
                    for (unsigned long long place = 100000u; ok && place; place /= 10)
                        ok = put(char('0' + millionths / place % 10));
                    break;
                }
                const auto r = std::to_chars(out + n, out + size - 1, v, std::chars_format::fixed, 6);
                ok = r.ec == std::errc();
                if (ok) n = size_t(r.ptr - out);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                if (!text) return -1;
                ok = true;
                while (ok && *text) ok = put(*text++);
                break;
            }
            case '%':
                ok = put('%');
                break;
            default:
                return -1;
        }
        if (!ok) return -1;
    }
    out[n] = 0;
    return int(n);
}

void ResetConsole() {
    EditorDebugLevel = 0;
    Console::Clear();
    ConsoleData().echo = false;
    ConsoleData().kept = true;
    // The text of a whole run is kept: room for the usual run up front, so
    // that its growth is not paid for by whichever frame prints the line.
    ConsoleData().text.reserve(1u << 20);
}
StandIn::Module g_consoleModule("Console", &ResetConsole);

// A line that tells of something the sample disc lacks: a text with no line
// in the message file, a resource loaded incomplete. The runner reports these
// ("disc:" lines) even when it keeps no other console text.
bool TellsOfDiscMiss(const char* format) {
    static const char kText[] = "MessageTable: no text for ", kIncomplete[] = " incomplete\n";
    if (!format) return false;
    if (std::strncmp(format, kText, sizeof kText - 1) == 0) return true;
    const size_t length = std::strlen(format);
    return length >= sizeof kIncomplete - 1 &&
           std::memcmp(format + length - (sizeof kIncomplete - 1), kIncomplete, sizeof kIncomplete - 1) == 0;
}
}  // namespace

int HostPrintf(const char* format, ...) {
    // A line nobody keeps or sees is not made: scenes print debug lines in
    // loops, dozens a frame.
    ConsoleState& c = ConsoleData();
    const bool kept = c.kept || TellsOfDiscMiss(format);
    if (!kept && !c.echo) return 0;
    // One formatting pass into the stack for the usual short line; a longer
    // one is measured and made whole.
    char line[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Most lines are plain: glibc's formatter costs a scene's frame more
    // than the rest of the line's work.
    int n = format ? FormatPlain(line, sizeof line, format, copy) : -1;
    va_end(copy);
    if (n < 0) {
        va_copy(copy, args);
        n = std::vsnprintf(line, sizeof line, format, copy);
        va_end(copy);
    }
    std::string longer;
    const char* out = line;
    if (n < 0) {
        va_end(args);
        return 0;
    }
    if (size_t(n) >= sizeof line) {
        longer = Format(format, args);
        out = longer.data();
    }
    va_end(args);
    if (kept) Append(out, size_t(n));
    if (c.echo) std::fwrite(out, 1, size_t(n), stderr);
    return n;
}

void HostError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = Format(format, args);
    va_end(args);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    ConsoleData().errors.push_back(out);
    const std::string line = "error: " + out + "\n";
    Append(line.data(), line.size());
    std::printf("error: %s\n", out.c_str());
    std::fflush(stdout);
}

namespace Console {
const std::string& Text() {
    ConsoleState& c = ConsoleData();
    for (const std::string& b : c.blocks) c.text += b;
    c.blocks.clear();
    c.text += c.block;
    c.block.clear();
    return c.text;
}
void Clear() {
    ConsoleData().text.clear();
    ConsoleData().blocks.clear();
    ConsoleData().block.clear();
    ConsoleData().errors.clear();
}
void SetEcho(bool echo) { ConsoleData().echo = echo; }
void SetKept(bool kept) { ConsoleData().kept = kept; }
void Notice(const std::string& line) {
    const std::string whole = line + "\n";
    if (ConsoleData().kept) Append(whole.data(), whole.size());
    std::fputs(whole.c_str(), stderr);
}
const std::vector<std::string>& Errors() { return ConsoleData().errors; }
}  // namespace Console
