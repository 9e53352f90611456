// packtool: builds a pack (the format is described in hostcore/PackReader.cpp)
// from a manifest; see hostcore/tools/README.md for the manifest syntax.
//
//   packtool MANIFEST OUTPUT [--depfile FILE]   build OUTPUT
//   packtool --list PACK                        print a pack's entries
//
// Exit status: 0 done, 1 a bad manifest or pack or a file that cannot be
// read or written, 2 bad arguments.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/files/OutputFile.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "hostcore/tools/packtool/PackManifest.h"
#include "hostcore/tools/packwriter/PackWriter.h"

namespace fs = std::filesystem;

namespace {
std::string DepfileEscape(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

bool WriteOutput(const std::string& path, const std::string& bytes, const std::vector<std::string>& inputs) {
    return OutputFile::WriteForTool("packtool", path, bytes.data(), bytes.size(), inputs);
}

int Build(const std::string& manifestPath, const std::string& outputPath, const std::string& depfile) {
    PackManifest::Manifest m;
    std::string error;
    if (!PackManifest::ParseFile(manifestPath, &m, &error)) {
        std::fprintf(stderr, "packtool: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> inputs = m.sources;
    inputs.push_back(manifestPath);
    std::vector<PackWriter::Entry> entries;
    entries.reserve(m.entries.size());
    for (PackManifest::Entry& e : m.entries) entries.push_back({e.key, std::move(e.data), e.packed, e.groupKey});
    std::vector<uint8_t> pack = PackWriter::Build(std::move(entries));
    if (!WriteOutput(outputPath, std::string(pack.begin(), pack.end()), inputs)) return 1;
    if (!depfile.empty()) {
        std::string deps = DepfileEscape(fs::absolute(outputPath).lexically_normal().string()) + ":";
        deps += " " + DepfileEscape(fs::absolute(manifestPath).lexically_normal().string());
        for (const std::string& s : m.sources) deps += " \\\n  " + DepfileEscape(s);
        deps += "\n";
        inputs.push_back(outputPath);
        if (!WriteOutput(depfile, deps, inputs)) return 1;
    }
    return 0;
}

int List(const std::string& packPath) {
    std::error_code ec;
    if (!fs::is_regular_file(packPath, ec)) {
        std::fprintf(stderr, "packtool: %s is not a file\n", packPath.c_str());
        return 1;
    }
    uintmax_t size = fs::file_size(packPath, ec);
    if (ec || size > 0xFFFFFFFFu) {
        std::fprintf(stderr, "packtool: %s: %s\n", packPath.c_str(),
                     ec ? ec.message().c_str() : "too large for a pack");
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!PackManifest::ReadDiskFile(packPath, &bytes) || bytes.size() > 0xFFFFFFFFu) {
        std::fprintf(stderr, "packtool: cannot read %s\n", packPath.c_str());
        return 1;
    }
    PackReader pack;
    if (!pack.Attach(bytes.data(), uint32_t(bytes.size()))) {
        std::fprintf(stderr, "packtool: %s is not a valid pack\n", packPath.c_str());
        return 1;
    }
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
        const uint8_t* d = static_cast<const uint8_t*>(pack.EntryDataAt(i));
        uint32_t size = pack.EntrySizeAt(i);
        bool packed = size >= 4 && ReadU32LE(d) == PackedResource::kMagic;
        std::printf("0x%08X 0x%08X %10u%s\n", pack.EntryGroupKeyAt(i), pack.EntryKeyAt(i), size,
                    packed ? " packed" : "");
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: packtool MANIFEST OUTPUT [--depfile FILE]\n"
                 "       packtool --list PACK\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--list") return List(args[1]);
    if (args.size() == 2) return Build(args[0], args[1], "");
    if (args.size() == 4 && args[2] == "--depfile") return Build(args[0], args[1], args[3]);
    return Usage();
}
