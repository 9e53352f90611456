// Readable names for value-parameterised cases: gtest allows only letters,
// digits and underscores, so everything else becomes an underscore.
#pragma once
#include <cctype>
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
