/*
 * Puts message-table text into caller buffers, either with one number filled in or widened to
 * 16-bit characters. The formatter builds the whole result in a string first and cuts it to the
 * buffer only at the end, so a text rejected halfway leaves no partial output.
 */
#include "scene/common/arbeit/ArbeitMessageText.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// The end of the conversion that starts at text[at] == '%' when it is an
// integer one ("%-05d"), else 0.
size_t IntegerConversionEnd(const char* text, size_t at) {
    size_t i = at + 1;
    while (text[i] && std::strchr("-+ 0#", text[i])) ++i;
    int width = 0;
    while (text[i] >= '0' && text[i] <= '9' && ++width <= 2) ++i;
    // A third width digit rejects the conversion: "%12d" passes, "%123d" does not. Precision and
    // length modifiers fail the test below, as in "%.2d" or "%ld".
    if (width > 2) return 0;
    return (text[i] == 'd' || text[i] == 'i' || text[i] == 'u') ? i + 1 : 0;
}
}  // namespace

void ArbeitFormatNumberText(char* out, size_t capacity, const char* text, int value) {
    if (!out || capacity == 0) return;
    out[0] = 0;
    if (!text) return;
    std::string shown;
    int conversions = 0;
    bool plain = false;
    for (size_t i = 0; text[i] && !plain; ++i) {
        if (text[i] != '%') {
            shown += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            shown += '%';
            ++i;
            continue;
        }
        const size_t end = IntegerConversionEnd(text, i);
        // A second conversion makes the whole text plain, since there is only one value to give.
        if (end == 0 || ++conversions > 1) {
            plain = true;
            break;
        }
        char format[8] = {0};
        std::memcpy(format, text + i, end - i);
        char number[32];
        std::snprintf(number, sizeof number, format, value);
        shown += number;
        // Stops one short because the loop's own increment steps past the conversion letter.
        i = end - 1;
    }
    // Goes back to the raw text, so "100%%" without a number keeps both percent signs, while
    // "%d%%" with 50 gives "50%".
    if (plain || conversions == 0) shown = text;
    std::snprintf(out, capacity, "%s", shown.c_str());
}

void ArbeitCopyLineText(uint16_t* out, int capacity, const char* text) {
    if (!out || capacity <= 0) return;
    for (int i = 0; i < capacity; ++i) out[i] = 0;
    if (!text) return;
    // The cast through uint8_t keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (int i = 0; i < capacity - 1 && text[i]; ++i) out[i] = uint16_t(uint8_t(text[i]));
}
