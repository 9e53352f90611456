// Readable names for value-parameterised cases: gtest takes letters, digits
// and '_' only, so a number becomes "Minus5", "0_75" or "0x1F".
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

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
inline std::string WordsPart(const char* text) {
    std::string out(text);
    for (char& c : out)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) c = '_';
    return out;
}
