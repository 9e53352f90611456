// Lines of a zero-terminated UTF-16 text: CR, LF and the pair CR LF each
// break a line, and a break at the very end still opens an empty line.
#pragma once
#include <cstdint>

inline int CountTextLines(const uint16_t* text) {
    if (!text || !text[0]) return 0;
    int lines = 1;
    for (const uint16_t* p = text; *p; ++p) {
        if (*p == u'\r') {
            ++lines;
            if (p[1] == u'\n') ++p;
        } else if (*p == u'\n') {
            ++lines;
        }
    }
    return lines;
}
