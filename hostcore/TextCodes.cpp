/*
 * Converts text between Shift-JIS and UTF-16 and formats numbers and messages into caller-sized
 * buffers. The whole-string converters depend on tables given to SetSjisUcsTables and yield empty
 * text without them, while SjisDecodeChar falls back to iconv. The tables are borrowed, not
 * copied, and are forgotten on reset. Both WideSnprintf forms share one template that takes typed
 * arguments in order.
 */
#include "host/TextCodes.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iconv.h>

#include "common/bytes/Bytes.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {

const uint8_t* g_jis2ucs = nullptr;
const uint8_t* g_ucs2jis = nullptr;

// Each table holds 16-bit little-endian entries indexed by character code. The mask limits the
// index to 65536 entries, so a table must span 131072 bytes to cover every index.
unsigned Entry(const uint8_t* table, unsigned index) { return ReadU16LE(table + 2 * (index & 0xFFFF)); }

// A Shift-JIS lead byte: the first of a two-byte code.
bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

void SetSjisUcsTables(const uint8_t* jis2ucs, const uint8_t* ucs2jis) {
    HOST_CALL(jis2ucs, ucs2jis);
    g_jis2ucs = jis2ucs;
    g_ucs2jis = ucs2jis;
}

int Utf16ToSjis(char* out, int outSize, const uint16_t* in) {
    HOST_CALL(outSize);
    if (!out || outSize <= 0) return 0;
    int n = 0;
    if (g_ucs2jis && in) {
        for (; *in; ++in) {
            // Each UTF-16 unit is looked up alone, so a surrogate pair is treated as two
            // characters. An entry of 0 means no mapping and becomes '?'.
            unsigned code = Entry(g_ucs2jis, *in);
            if (code == 0) code = '?';
            const int len = code > 0xFF ? 2 : 1;
            // Keeps one byte for the terminator and never splits a two-byte code: with outSize 4
            // and n 2, a two-byte code stops the loop.
            if (n + len >= outSize) break;
            if (len == 2) out[n++] = static_cast<char>(code >> 8);
            out[n++] = static_cast<char>(code & 0xFF);
        }
    }
    out[n] = 0;
    return n;
}

int SjisToUtf16(uint16_t* out, int outCount, const char* in) {
    HOST_CALL(outCount);
    if (!out || outCount <= 0) return 0;
    int n = 0;
    if (g_jis2ucs && in) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(in);
        while (*p && n + 1 < outCount) {
            unsigned code = *p++;
            // A lead byte takes the next byte with it, so 0x82 0xA0 is looked up as 0x82A0. The
            // test on *p keeps a lead byte at the end of the text from swallowing the terminator.
            if (IsLead(static_cast<uint8_t>(code)) && *p) code = code << 8 | *p++;
            const unsigned u = Entry(g_jis2ucs, code);
            out[n++] = static_cast<uint16_t>(u ? u : '?');
        }
    }
    out[n] = 0;
    return n;
}

namespace {
// One character through the C library's CP932 conversion; 0 when it has none.
unsigned Cp932ToUcs(const char* bytes, size_t length) {
    static iconv_t cd = iconv_open("UCS-2LE", "CP932");
    if (cd == iconv_t(-1)) return 0;
    // Returns the shared descriptor to its initial state, so an earlier failed conversion can't
    // affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {bytes[0], length > 1 ? bytes[1] : '\0'};
    char out[4] = {};
    char* inp = in;
    char* outp = out;
    size_t inLeft = length, outLeft = sizeof out;
    // Exactly two of the four output bytes must be used, meaning one UTF-16 unit; any other
    // outcome counts as no conversion.
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || outLeft != 2) return 0;
    return uint8_t(out[0]) | unsigned(uint8_t(out[1])) << 8;
}
}  // namespace

// Decodes one character and moves *text past it. At the end of the text it returns 0 and doesn't
// move, so a caller can loop until 0; an unmappable character gives '?' instead.
unsigned SjisDecodeChar(const char** text) {
    if (!text || !*text || !**text) return 0;
    const char* p = *text;
    const size_t length = IsLead(uint8_t(p[0])) && p[1] ? 2 : 1;
    *text = p + length;
    // A lead byte followed by the terminator has advanced by one only, so the next call meets the
    // terminator.
    if (length == 1 && IsLead(uint8_t(p[0]))) return '?';
    const unsigned code = length == 2 ? unsigned(uint8_t(p[0])) << 8 | uint8_t(p[1]) : uint8_t(p[0]);
    const unsigned u = g_jis2ucs ? Entry(g_jis2ucs, code) : Cp932ToUcs(p, length);
    return u ? u : '?';
}

int FormatNumberText(uint16_t* out, int count, int value, int grouped, int minDigits) {
    HOST_CALL(count, value, grouped, minDigits);
    if (!out || count <= 0) return 0;
    char digits[16];
    int n = 0;
    // Negating in unsigned 64-bit keeps the lowest int correct: -2147483648 gives 2147483648,
    // which int can't hold.
    unsigned long long v = value < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(value))
                                     : static_cast<unsigned long long>(value);
    do {
        // Digits are collected lowest first, then zero-padded to minDigits, at most 16. The sign
        // and commas don't count towards minDigits.
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < 16);
    while (n < minDigits && n < 16) digits[n++] = '0';
    int k = 0;
    if (value < 0 && k + 1 < count) out[k++] = '-';
    for (int i = n - 1; i >= 0 && k + 1 < count; --i) {
        out[k++] = static_cast<uint16_t>(digits[i]);
        // i is the number of digits still to come, so 1234567 gets commas at i = 6 and i = 3 and
        // becomes 1,234,567.
        if (grouped && i > 0 && i % 3 == 0 && k + 1 < count) out[k++] = ',';
    }
    out[k] = 0;
    return k;
}

namespace {
void ForgetTables() {
    g_jis2ucs = nullptr;
    g_ucs2jis = nullptr;
}
void HeldTables(std::vector<const void*>* out) {
    if (g_jis2ucs) out->push_back(g_jis2ucs);
    if (g_ucs2jis && g_ucs2jis != g_jis2ucs) out->push_back(g_ucs2jis);
}
StandIn::Module g_textCodesModule("TextCodes", &ForgetTables, &ForgetTables, &HeldTables);
}  // namespace

namespace {
// One formatter for 8- and 16-bit text (see WideSnprintf).
template <typename Unit>
int FormatUnits(Unit* out, int size, const Unit* format, std::initializer_list<WideArg> args) {
    if (!out || size <= 0) return 0;
    int k = 0;
    // Units that don't fit are dropped while one place stays free for the terminator. The result
    // is therefore the length written, not the length the full text would have had as with
    // snprintf.
    auto put = [&](Unit c) {
        if (k + 1 < size) out[k++] = c;
    };
    // A "%c" code that would end or cut the text (0, or past the unit) is left out.
    constexpr int kUnitEnd = sizeof(Unit) == 1 ? 0x100 : 0x10000;
    const WideArg* next = args.begin();
    static const Unit kEmpty = 0;
    for (const Unit* c = format ? format : &kEmpty; *c; ++c) {
        if (c[0] == '%' && c[1] == '%') {
            put('%');
            ++c;
        } else if (c[0] == '%' && c[1] == 'd' && next != args.end() && !next->text && !next->isReal) {
            // Screens format their numbers every frame: no printf for them.
            char digits[16];
            const char* end = std::to_chars(digits, digits + sizeof digits, next->value).ptr;
            for (const char* d = digits; d < end; ++d) put(Unit(*d));
            ++next;
            ++c;
        } else if (c[0] == '%' && next != args.end() && next->isReal &&
                   (c[1] == 'f' || (c[1] == '.' && c[2] >= '0' && c[2] <= '9' && c[3] == 'f'))) {
            // The precision is one digit read here; the format handed to
            // snprintf is built, never the caller's text.
            const char conversion[5] = {'%', '.', c[1] == 'f' ? '6' : char(c[2]), 'f', 0};
            char digits[64];
            const int n = std::snprintf(digits, sizeof digits, conversion, next->real);
            // snprintf returns the full length even when it cut the text, so the loop also stops
            // at the 63 characters that digits can hold.
            for (int i = 0; i < n && i < int(sizeof digits) - 1; ++i) put(Unit(digits[i]));
            ++next;
            // Moves to the final 'f', and the loop's own ++c steps past it: 3 for "%.2f", 1 for
            // "%f".
            c += c[1] == 'f' ? 1 : 3;
        } else if (c[0] == '%' && c[1] == 's' && next != args.end() && next->text) {
            if constexpr (sizeof(Unit) == 1) {
                // As much of the text as fits, in one copy (names are formatted for every row drawn).
                const size_t length = strnlen(next->text, size_t(size - 1 - k));
                std::memcpy(out + k, next->text, length);
                k += int(length);
            } else {
                // Each byte is widened on its own, with no Shift-JIS or UTF-8 decoding.
                for (const char* t = next->text; *t; ++t) put(Unit(static_cast<unsigned char>(*t)));
            }
            ++next;
            ++c;
        } else if (c[0] == '%' && c[1] == 'c' && next != args.end() && !next->text && !next->isReal) {
            if (next->value > 0 && next->value < kUnitEnd) put(Unit(next->value));
            ++next;
            ++c;
        } else {
            // Also takes a placeholder whose argument is absent or of another kind: it is copied
            // as written and the argument stays for the next placeholder.
            put(*c);
        }
    }
    out[k] = 0;
    return k;
}
}  // namespace

int WideSnprintf(char* out, int size, const char* format, std::initializer_list<WideArg> args) {
    return FormatUnits(out, size, format, args);
}

int WideSnprintf(uint16_t* out, int size, const uint16_t* format, std::initializer_list<WideArg> args) {
    return FormatUnits(out, size, format, args);
}

// Goes through a 1024-byte buffer, so at most 1023 characters come out. The terminator is written
// only if the text is shorter than count; otherwise out holds count characters without one.
int WideVsnprintf(char* out, int count, const char* format, va_list args) {
    if (!out || count <= 0 || !format) return 0;
    char text[1024];
    const int n = std::vsnprintf(text, sizeof text, format, args);
    int k = n < 0 ? 0 : n;
    if (k > int(sizeof text) - 1) k = int(sizeof text) - 1;
    if (k > count) k = count;
    std::memcpy(out, text, size_t(k));
    if (k < count) out[k] = 0;
    return k;
}
