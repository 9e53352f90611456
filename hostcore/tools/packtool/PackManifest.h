// packtool's manifest: the readable source of a pack (syntax in
// hostcore/tools/README.md), parsed into the entries PackWriter stores.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace PackManifest {
struct Entry {
    uint32_t groupKey;
    std::string group;
    uint32_t key;
    std::string name;
    int line;
    std::vector<uint8_t> data;  // as written in the manifest, before any packing
    bool packed;
};

struct Manifest {
    std::vector<Entry> entries;
    std::vector<std::string> sources;  // files read, as absolute paths (for the depfile)
};

// Reads a data file named by the manifest; false when it cannot.
typedef std::function<bool(const std::string& path, std::vector<uint8_t>* out)> FileReader;
// Reads regular files from the disk.
bool ReadDiskFile(const std::string& path, std::vector<uint8_t>* out);

// The data of all entries together must stay within the pack format's
// 32-bit offsets (less the tables).
constexpr uint64_t kMaxDataBytes = 0xF0000000ull;

struct Options {
    FileReader readFile = ReadDiskFile;
    uint64_t maxDataBytes = kMaxDataBytes;
};

// Parses `text`; data file names are relative to `dir`. `path` names the
// manifest in messages. On failure `error` holds "path:line: what".
bool Parse(const std::string& text, const std::string& path, const std::string& dir, Manifest* out, std::string* error,
           const Options& options = Options());
// The same for a manifest file on the disk.
bool ParseFile(const std::string& path, Manifest* out, std::string* error, const Options& options = Options());
}  // namespace PackManifest
