/*
 * Works on zero-terminated 16-bit strings: comparing, measuring, copying, appending, cutting to a
 * number of lines and converting from UTF-8. Copying and appending check no size, so the
 * destination must have room for the text and its terminator.
 */
#include "zekos/src/oswstr.h"

int osWstrCmp(const uint16_t* a, const uint16_t* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return *a > *b ? 1 : -1;
        if (*a == 0) return 0;
    }
}

int osWstrLen(const uint16_t* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

uint16_t* osWstrCpy(uint16_t* dst, const uint16_t* src) {
    int i = 0;
    do dst[i] = src[i];
    while (src[i++]);
    return dst;
}

uint16_t* osWstrCat(uint16_t* dst, const uint16_t* src) {
    osWstrCpy(dst + osWstrLen(dst), src);
    return dst;
}

// Cuts the text in place after maxLines lines, where a line ends at a newline or after width
// characters. With width 4 and maxLines 2, "abcdefghij" ends its lines at indexes 3 and 7, so
// index 8 becomes 0 and "abcdefgh" stays.
void osWstrCountLines(uint16_t* text, int width, int maxLines) {
    if (!text || width < 1 || maxLines < 1) return;
    int lines = 0, column = 0;
    for (int i = 0; text[i]; ++i) {
        bool end = text[i] == 10 || ++column == width;
        if (!end) continue;
        column = 0;
        if (++lines >= maxLines) {
            if (text[i + 1]) text[i + 1] = 0;
            return;
        }
    }
}

int osUtf8ToWstr(uint16_t* dst, const char* src, int maxCount) {
    if (!dst) return 0;
    int n = 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src ? src : "");
    while (*s && n < maxCount) {
        unsigned c = *s;
        if (c < 0x80) {
            dst[n++] = uint16_t(c);
            s += 1;
        } else if ((c & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) {
            dst[n++] = uint16_t((c & 0x1F) << 6 | (s[1] & 0x3F));
            s += 2;
        } else if ((c & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
            // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. Four-byte sequences do not
            // fit in one unit and are dropped byte by byte.
            dst[n++] = uint16_t((c & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
            s += 3;
        } else {
            // A byte that starts no 1-, 2- or 3-byte sequence is skipped.
            s += 1;
        }
    }
    dst[n] = 0;
    return n;
}
