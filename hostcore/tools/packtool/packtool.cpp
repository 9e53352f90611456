// packtool: builds a pack (the format is described in hostcore/PackReader.cpp)
// from a manifest; see hostcore/tools/README.md for the manifest syntax.
//
//   packtool MANIFEST OUTPUT [MANIFEST OUTPUT]... [--depfile FILE]
//                                               build each OUTPUT, in order
//   packtool --list PACK                        print a pack's entries
//
// One run builds a pack's sub-packs and then the pack that holds them: a
// tool start costs more than a pack in the sanitized build. The depfile's one
// rule names the last OUTPUT (the build step's main output) and every file
// the run read but its own outputs (a later pack reading an earlier one),
// which the build would take for a cycle.
//
// Exit status: 0 done, 1 a bad manifest or pack or a file that cannot be
// read or written, 2 bad arguments.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/bytes/Bytes.h"
#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"
#include "host/PackReader.h"
#include "host/ResourceManager.h"
#include "hostcore/control/ResourceControl.h"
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

std::string Normal(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

// Builds each (manifest, output) pair in order; then the depfile, if named.
int Build(const std::vector<std::pair<std::string, std::string>>& jobs, const std::string& depfile) {
    std::vector<std::string> made;
    for (const auto& job : jobs) made.push_back(Normal(job.second));
    std::vector<std::string> inputs;
    std::string deps = DepfileEscape(made.back()) + ":";
    for (const auto& [manifestPath, outputPath] : jobs) {
        PackManifest::Manifest m;
        std::string error;
        if (!PackManifest::ParseFile(manifestPath, &m, &error)) {
            std::fprintf(stderr, "packtool: %s\n", error.c_str());
            return 1;
        }
        std::vector<std::string> read = m.sources;
        read.push_back(manifestPath);
        std::vector<PackWriter::Entry> entries;
        entries.reserve(m.entries.size());
        for (PackManifest::Entry& e : m.entries) entries.push_back({e.key, std::move(e.data), e.packed, e.groupKey});
        std::vector<uint8_t> pack = PackWriter::Build(std::move(entries));
        if (!WriteOutput(outputPath, std::string(pack.begin(), pack.end()), read)) return 1;
        deps += (inputs.empty() ? " " : " \\\n  ") + DepfileEscape(Normal(manifestPath));
        for (const std::string& s : m.sources) {
            if (std::find(made.begin(), made.end(), fs::path(s).lexically_normal().string()) == made.end())
                deps += " \\\n  " + DepfileEscape(s);
        }
        inputs.insert(inputs.end(), read.begin(), read.end());
        inputs.push_back(outputPath);
    }
    deps += "\n";
    if (!depfile.empty() && !WriteOutput(depfile, deps, inputs)) return 1;
    return 0;
}

// A pack nested in an entry (its first bytes the pack magic) is checked as
// the outer one, and so on down: each damaged one is said; how many.
int NestedPackProblems(const std::string& packPath, const std::string& where, const uint8_t* data, uint32_t size,
                       int depth) {
    if (size < 4 || ReadU32LE(data) != PackFormat::kMagic || depth >= 8) return 0;
    if (const std::string problem = ResourceControl::CheckPack(data, size); !problem.empty()) {
        std::fprintf(stderr, "packtool: %s: %s is a damaged pack (%s)\n", packPath.c_str(), where.c_str(),
                     problem.c_str());
        return 1;
    }
    PackReader nested(data, size);
    int damaged = 0;
    for (uint32_t i = 0; i < nested.EntryCount(); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "entry 0x%08X of ", nested.EntryKeyAt(i));
        damaged += NestedPackProblems(packPath, key + where, static_cast<const uint8_t*>(nested.EntryDataAt(i)),
                                      nested.EntrySizeAt(i), depth + 1);
    }
    return damaged;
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
    // The checksum too: a damaged pack was listed as if whole.
    if (const std::string problem = ResourceControl::CheckPack(bytes.data(), uint32_t(bytes.size()));
        !problem.empty()) {
        std::fprintf(stderr, "packtool: %s is not a valid pack (%s)\n", packPath.c_str(), problem.c_str());
        return 1;
    }
    PackReader pack;
    if (!pack.Attach(bytes.data(), uint32_t(bytes.size()))) {
        std::fprintf(stderr, "packtool: %s is not a valid pack\n", packPath.c_str());
        return 1;
    }
    int damaged = 0;
    for (uint32_t i = 0; i < pack.EntryCount(); ++i) {
        const uint8_t* d = static_cast<const uint8_t*>(pack.EntryDataAt(i));
        uint32_t size = pack.EntrySizeAt(i);
        bool packed = size >= 4 && ReadU32LE(d) == PackedResource::kMagic;
        std::printf("0x%08X 0x%08X %10u%s\n", pack.EntryGroupKeyAt(i), pack.EntryKeyAt(i), size,
                    packed ? " packed" : "");
        char where[32];
        std::snprintf(where, sizeof where, "entry 0x%08X", pack.EntryKeyAt(i));
        damaged += NestedPackProblems(packPath, where, d, size, 0);
    }
    return damaged ? 1 : 0;
}

const cli::Program kProgram = {
    "packtool", "packtool MANIFEST OUTPUT [MANIFEST OUTPUT]... [--depfile FILE]\npacktool --list PACK",
    "Builds packs from readable manifests (each MANIFEST into its OUTPUT), or lists a pack's entries.",
    {{"depfile", "FILE", "also write the build tool's dependency file"},
     {"list", "PACK", "print each entry of PACK: group key, key, size, whether packed"}}};
}  // namespace

int main(int argc, char** argv) {
    std::string depfile, list;
    std::vector<std::string> args;
    const int status = cli::Parse(
        kProgram, argc, argv,
        [&](const cli::Option& o, const char* value, cli::Rest&) -> std::string {
            (std::string(o.name) == "list" ? list : depfile) = value;
            return "";
        },
        &args);
    if (status != cli::kRun) return status;
    if (!list.empty()) return args.empty() && depfile.empty() ? List(list) : cli::Fail(kProgram, "--list takes a pack alone");
    if (args.empty() || args.size() % 2 != 0) return cli::Fail(kProgram, "expected pairs of a manifest and an output");
    std::vector<std::pair<std::string, std::string>> jobs;
    for (size_t i = 0; i < args.size(); i += 2) {
        jobs.emplace_back(args[i], args[i + 1]);
    }
    return Build(jobs, depfile);
}
