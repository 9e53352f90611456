// Writes packs (the format of host/PackReader.h, described in
// hostcore/PackReader.cpp): the writer of packtool, and of test fixtures that
// need a pack made in code.
#pragma once
#include <cstdint>
#include <vector>

namespace PackWriter {
struct Entry {
    uint32_t key;
    std::vector<uint8_t> data;
    // Store the data as a packed resource ("HSZ1" header and a zlib stream,
    // see host/ResourceManager.h) instead of plainly.
    bool compress = false;
    // The resource group's key; entries of one group are stored together.
    uint32_t group = 0;
};

// The pack holding `entries`, sorted by group key, then by entry key (equal
// keys keep their order). The caller keeps keys unique within a group and
// sizes within the format's 32-bit offsets.
std::vector<uint8_t> Build(std::vector<Entry> entries);

// `data` as a packed resource (zlib at the best ratio).
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data);
}  // namespace PackWriter
