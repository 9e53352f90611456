// hostcore's Shift-JIS helpers: the conversion between 16-bit (UCS-2) text and
// Shift-JIS through two code tables that a scene loads and lends to the host.
// Each table is 65,536 little-endian 16-bit entries (131,072 bytes), 0 where a
// code has no counterpart: JIS-to-UCS indexed by Shift-JIS code (a single
// byte, or lead << 8 | trail), UCS-to-JIS indexed by UCS-2 code.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

constexpr size_t kSjisUcsTableBytes = 131072;

// Installs the two tables (null forgets them). The host keeps the pointers
// until they are replaced or the lending overlay unloads.
void SetSjisUcsTables(const uint8_t* jis2ucs, const uint8_t* ucs2jis);

// Converts zero-terminated UCS-2 text into out (outSize bytes, always
// terminated when outSize > 0); a character without a Shift-JIS code becomes
// '?', and a character that does not fit whole ends the text. Without tables
// the output is empty. Returns the bytes written before the terminator.
int Utf16ToSjis(char* out, int outSize, const uint16_t* in);

// The reverse, for readers of Shift-JIS text: out gets at most outCount - 1
// units and a terminator; an unknown code becomes '?'.
int SjisToUtf16(uint16_t* out, int outCount, const char* in);

// Decodes the Shift-JIS character at *text (a single byte, or a lead byte
// and its trail) into its UCS-2 code and moves *text past it: through the
// lent tables when a scene has lent them, else through the system's CP932
// conversion. 0 at the text's end; '?' for a code without a character or a
// lead byte without its trail.
unsigned SjisDecodeChar(const char** text);

// A number as 16-bit text for display: `value` in decimal with a leading '-'
// when negative, its digits in groups of three split by ',' when `grouped`,
// and zero-padded to at least `minDigits` digits. out gets at most count - 1
// units and a terminator (a number that does not fit is cut at the right).
// Returns the units written.
int FormatNumberText(uint16_t* out, int count, int value, int grouped, int minDigits);

// One argument of WideSnprintf: a number, a text or (Real) a fraction.
struct WideArg {
    WideArg(int v) : value(v), text(nullptr) {}
    WideArg(const char* t) : value(0), text(t ? t : "") {}
    static WideArg Real(double v) {
        WideArg a(0);
        a.real = v;
        a.isReal = true;
        return a;
    }
    int value;
    const char* text;
    double real = 0.0;
    bool isReal = false;
};
// hostcore's formatter of display texts (the stand-in's texts are 8-bit).
// The format is often a message text (disc data), so it is read here, never
// handed to printf: "%d" takes the next number, "%s" the next text, "%c" the
// next number as one character, "%f" or "%.Nf" (N one digit) the next
// fraction, "%%" a '%'; a conversion without an argument left, or of another
// kind, is
// written as it stands. out gets at most size - 1 characters and a
// terminator. Returns the characters written.
int WideSnprintf(char* out, int size, const char* format, std::initializer_list<WideArg> args);
// The same over 16-bit text (the job windows' fields): a "%s" text's bytes
// become one unit each, "%c" is one unit.
int WideSnprintf(uint16_t* out, int size, const uint16_t* format, std::initializer_list<WideArg> args);
// The printf-like formatter of display texts over an argument list (a format
// of the scene's own): out gets at most `count` characters, and a terminator
// only when fewer were written (the caller keeps a unit for it). Returns the
// characters written.
int WideVsnprintf(char* out, int count, const char* format, va_list args);
