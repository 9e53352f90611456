// The sample battle packs' sources (data/battle/pack), read as the disc's
// tools read them, for tests that check what the sample disc carries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostcore/tools/packtool/PackManifest.h"
#include "test_paths.h"

inline PackManifest::Manifest SampleManifest(const std::string& manifest) {
    std::ifstream in(std::string(HS_DATA_DIR) + "/battle/pack/" + manifest);
    std::stringstream text;
    text << in.rdbuf();
    PackManifest::Manifest m;
    std::string error;
    EXPECT_TRUE(PackManifest::Parse(text.str(), manifest, std::string(HS_DATA_DIR) + "/battle/pack", &m, &error))
        << error;
    return m;
}

// Entry `key` of a manifest read above; null when it lists none. The entry
// lives as long as the manifest.
inline const std::vector<uint8_t>* SampleEntryOf(const PackManifest::Manifest& m, uint32_t key) {
    for (const PackManifest::Entry& e : m.entries)
        if (e.key == key) return &e.data;
    return nullptr;
}

// A copy of entry `key` of a sample pack's source; empty when it lists none.
inline std::vector<uint8_t> SamplePackEntry(const std::string& manifest, uint32_t key) {
    const PackManifest::Manifest m = SampleManifest(manifest);
    const std::vector<uint8_t>* entry = SampleEntryOf(m, key);
    return entry ? *entry : std::vector<uint8_t>{};
}
