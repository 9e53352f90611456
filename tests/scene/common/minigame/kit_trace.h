// What the kit's plain text reached the host's text renderer with, read
// from the trace: the text, the place and the colour.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "hostcore/control/TraceControl.h"

struct DrawnText {
    std::string text;
    int x, y;
    uint32_t colour;
    bool operator==(const DrawnText& o) const { return text == o.text && x == o.x && y == o.y && colour == o.colour; }
};

inline std::ostream& operator<<(std::ostream& os, const DrawnText& d) {
    return os << '"' << d.text << "\" at " << d.x << ',' << d.y << " colour " << std::hex << d.colour << std::dec;
}

inline std::vector<DrawnText> DrawnTexts() {
    std::vector<DrawnText> out;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "TextRenderer::DrawTextPlain")
            out.push_back({std::string(r.args[0].Text()), int(r.args[1].AsFloat()), int(r.args[2].AsFloat()),
                           uint32_t(r.args[4].AsInt())});
    return out;
}
