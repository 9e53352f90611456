// AI files for tests, written in the sample disc's manifest format (as in
// data/battle/pack/fighters.manifest) and built by the pack tool's parser.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostcore/tools/packtool/PackManifest.h"

// A row line for a manifest: row id `id`, no conditions, weight `weight` on
// each of `modes` (0 elsewhere).
inline std::string AiRow(int id, std::vector<int> modes, int weight = 50, const char* conditions = "0,0,0,0,0,0") {
    std::string w;
    for (int m = 0; m < 56; ++m) {
        int v = 0;
        for (int x : modes) v = x == m ? weight : v;
        w += (m ? "," : "") + std::to_string(v);
    }
    return " u16:" + std::to_string(id) + " u8:" + conditions + " s8:" + w;
}

// An AI file: the header with `counts` (section 0 first) and `rows`.
inline std::string AiFile(const std::string& name, const std::string& counts, const std::string& rows) {
    return "AI " + name + " text:AI00 u32:0 u32:" + counts + rows + "\n";
}

inline const char* kNoCounts = "0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// The entries of a manifest text as (key, bytes).
inline std::vector<std::pair<uint32_t, std::vector<uint8_t>>> BuildManifest(const std::string& text) {
    PackManifest::Manifest m;
    std::string error;
    EXPECT_TRUE(PackManifest::Parse(text, "ai.manifest", ".", &m, &error)) << error;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> out;
    for (const PackManifest::Entry& e : m.entries) out.push_back({e.key, e.data});
    return out;
}
