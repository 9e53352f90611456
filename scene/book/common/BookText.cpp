/*
 * Fills the "%s" places of a text by hand, always ending the result with a zero when there is a
 * buffer.
 */
#include "scene/book/common/BookText.h"

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BookFormatText(char* out, size_t size, const char* text, const char* a, const char* b) {
    if (!out || !size) return;
    size_t n = 0;
    const char* args[2] = {a, b};
    int next = 0;
    for (const char* p = text ? text : ""; *p && n + 1 < size; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // A third place, or a null argument, becomes empty text: "%s-%s" with "A" and null
            // gives "A-".
            const char* arg = next < 2 ? args[next++] : nullptr;
            for (const char* q = arg ? arg : ""; *q && n + 1 < size; ++q) out[n++] = *q;
            ++p;
            continue;
        }
        out[n++] = *p;
    }
    out[n] = '\0';
}
