// Readable names for value-parameterised cases: gtest allows only letters,
// digits and underscores, so a number becomes "Minus5", "0_75" or "0x1F" and
// any other text has its other characters as underscores.
#pragma once
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace test_names {

inline std::string Sanitize(const std::string& text) {
    std::string out;
    bool gap = false;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            if (gap && !out.empty()) out += '_';
            out += char(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return out.empty() ? "case" : out;
}

// A case named by `name(param)`, with its index appended so names stay unique.
template <class Param, class Namer>
struct Named {
    Namer name;
    template <class Info>
    std::string operator()(const Info& info) const {
        return Sanitize(name(info.param)) + "_" + std::to_string(info.index);
    }
};
template <class Param, class Namer>
Named<Param, Namer> By(Namer namer) {
    return Named<Param, Namer>{namer};
}

}  // namespace test_names

inline std::string NamePart(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "MinusInf" : "Inf";
    char buf[40];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%lld", (long long)v);
    else
        std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string out;
    for (const char* c = buf; *c; ++c) {
        if (*c == '-')
            out += "Minus";
        else if (*c == '.')
            out += '_';
        else if (*c != '+')
            out += *c;
    }
    return out;
}

inline std::string HexPart(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", unsigned(v));
    return buf;
}

// Text with its spaces (and anything else gtest refuses) as '_'.
inline std::string WordsPart(const char* text) { return test_names::Sanitize(text); }
