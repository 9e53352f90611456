// Makes the simulator's vector movies, screen packs and pac archives:
//   sswtool movie <source> <out>...            compiles movie sources, pair by pair
//                                              (one run for a table's many screens)
//   sswtool list <movie>                       prints a movie back as source
//   sswtool pack <out> <name=file>...          a screen pack of named entries
//   sswtool pac <out> <align exponent> <file[:kind]>...   a pac archive
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SswWriter.h"
#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"

namespace {

// Paths that Read was asked for, noted before the file is even looked at, so a path that cannot be
// opened is listed too. Write hands the whole list to OutputFile::WriteForTool together with the
// path to write; in a movie run it keeps growing from pair to pair.
std::vector<std::string> g_inputs;

// The error_code overload keeps a missing path from throwing, and a directory is turned away
// before the stream opens. The old content of out is replaced, not appended to.
bool Read(const std::string& path, std::vector<uint8_t>* out) {
    std::error_code ec;
    g_inputs.push_back(path);
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    return OutputFile::WriteForTool("sswtool", path, bytes.data(), bytes.size(), g_inputs);
}

const cli::Program kProgram = {
    "sswtool",
    "sswtool movie SOURCE OUT [SOURCE OUT]...\nsswtool list MOVIE\nsswtool pack OUT NAME=FILE...\n"
    "sswtool pac OUT ALIGN_EXPONENT FILE[:KIND]...",
    "Makes the simulator's vector movies from readable sources, lists a movie back as source, and builds\n"
    "screen packs and pac archives.",
    {}};

int Usage() { return cli::Fail(kProgram, "the arguments fit none of its forms"); }

int Fail(const std::string& why) {
    std::fprintf(stderr, "sswtool: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = cli::Parse(kProgram, &argc, &argv); status != cli::kRun) return status;
    if (argc < 3) return Usage();
    const std::string kind = argv[1];
    std::string error;
    std::vector<uint8_t> out;
    // With the program name and the word movie taken, whole pairs leave argc even: one pair gives
    // 4, two give 6. Pairs are compiled in order and the first failure ends the run, so outputs of
    // earlier pairs stay written.
    if (kind == "movie" && argc >= 4 && argc % 2 == 0) {
        for (int i = 2; i < argc; i += 2) {
            std::vector<uint8_t> src;
            if (!Read(argv[i], &src)) return Fail(std::string("cannot read ") + argv[i]);
            // The source's own directory goes to the compiler as its base; a bare file name gives
            // an empty string.
            std::string base = std::filesystem::path(argv[i]).parent_path().string();
            out.clear();
            if (!reeltools::SswCompile(std::string(src.begin(), src.end()), base, &out, &error))
                return Fail(std::string(argv[i]) + ": " + error);
            if (!Write(argv[i + 1], out)) return 1;
        }
        return 0;
    }
    if (kind == "list" && argc == 3) {
        std::vector<uint8_t> movie;
        if (!Read(argv[2], &movie)) return Fail(std::string("cannot read ") + argv[2]);
        std::string text;
        bool ok = reeltools::SswList(movie, &text, &error);
        // The text goes out before the result is looked at, so a movie that fails part way still
        // prints whatever was listed, and the error follows on stderr.
        std::fputs(text.c_str(), stdout);
        return ok ? 0 : Fail(error);
    }
    if (kind == "pack" && argc >= 3) {
        std::vector<reeltools::NamedBytes> entries;
        for (int i = 3; i < argc; ++i) {
            std::string a = argv[i];
            // The first equals sign splits the argument, so a file name may hold more of them:
            // a=b=c is entry a from file b=c.
            size_t eq = a.find('=');
            if (eq == std::string::npos) return Usage();
            reeltools::NamedBytes e{a.substr(0, eq), {}};
            if (!Read(a.substr(eq + 1), &e.bytes)) return Fail("cannot read " + a.substr(eq + 1));
            entries.push_back(e);
        }
        if (!reeltools::WriteScreenPack(entries, &out, &error)) return Fail(error);
        return Write(argv[2], out) ? 0 : 1;
    }
    if (kind == "pac" && argc >= 4) {
        char* end = nullptr;
        long align = std::strtol(argv[3], &end, 10);
        // A number followed by anything else, such as 4x, leaves end on the x and is refused.
        if (*end) return Usage();
        std::vector<std::vector<uint8_t>> entries;
        std::vector<uint32_t> kinds;
        for (int i = 4; i < argc; ++i) {
            std::string a = argv[i];
            size_t colon = a.rfind(':');
            uint32_t k = 0;
            // A kind counts just when the last two characters are a colon and a digit from 0 to 7:
            // tiles.bin:3 is file tiles.bin of kind 3. Other colons, as in a drive letter, stay in
            // the path, and the kind is then 0.
            if (colon != std::string::npos && colon + 2 == a.size() && a[colon + 1] >= '0' && a[colon + 1] <= '7')
                k = uint32_t(a[colon + 1] - '0'), a = a.substr(0, colon);
            entries.emplace_back();
            if (!Read(a, &entries.back())) return Fail("cannot read " + a);
            // Runs parallel to entries: kinds[n] belongs to entries[n], so both must grow once per
            // argument.
            kinds.push_back(k);
        }
        if (!reeltools::WritePac(entries, kinds, int(align), &out, &error)) return Fail(error);
        return Write(argv[2], out) ? 0 : 1;
    }
    return Usage();
}
