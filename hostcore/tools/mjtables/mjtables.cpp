// mjtables: writes the mahjong parlour's generated tables.
//   mjtables atbl <atbl1.bin> <atbl2.bin>     complete-pattern bitmaps
//   mjtables sjis <jis2ucs.bin> <ucs2jis.bin> Shift-JIS / UCS-2 tables (CP932 via iconv)
//   mjtables cpp <source.txt> <out.cpp>       a constant table from its readable source
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"
#include "hostcore/tools/mjtables/CodeTables.h"
#include "hostcore/tools/mjtables/CompletePatterns.h"
#include "hostcore/tools/mjtables/SourceTables.h"

namespace {

// `inputs`: the files the run reads, which the output must not be.
bool Write(const char* path, const std::vector<uint8_t>& data, const std::vector<std::string>& inputs = {}) {
    return OutputFile::WriteForTool("mjtables", path, data.data(), data.size(), inputs);
}

// Translation finishes in memory before Write is called, so a source that cannot be opened or has
// a malformed line ends with status 1 and leaves the output path untouched.
int Cpp(const char* sourcePath, const char* outPath) {
    FILE* f = std::fopen(sourcePath, "rb");
    if (!f) {
        std::fprintf(stderr, "mjtables: cannot read %s\n", sourcePath);
        return 1;
    }
    std::string source;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) source.append(buf, n);
    std::fclose(f);
    std::string cpp, error;
    if (!SourceTables::Translate(source, &cpp, &error)) {
        std::fprintf(stderr, "mjtables: %s: %s\n", sourcePath, error.c_str());
        return 1;
    }
    // The source path goes along as an input, so naming one file for both arguments cannot replace
    // the source with its own translation. Write's true becomes exit status 0.
    return Write(outPath, std::vector<uint8_t>(cpp.begin(), cpp.end()), {sourcePath}) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const cli::Program program = {"mjtables",
                                  "mjtables atbl ATBL1.bin ATBL2.bin\nmjtables sjis JIS2UCS.bin UCS2JIS.bin\n"
                                  "mjtables cpp SOURCE.txt OUT.cpp",
                                  "Writes the mahjong parlour's generated tables: the complete-pattern bitmaps (atbl),\n"
                                  "the Shift-JIS / UCS-2 tables (sjis, CP932 through iconv) or a constant table from\n"
                                  "its readable source (cpp).",
                                  {}};
    std::vector<std::string> a;
    if (const int status = cli::Parse(program, argc, argv, &a); status != cli::kRun) return status;
    // The mode word counts as an operand, so three means a mode and two paths. The size is tested
    // first because a[0] does not exist on an empty command line. Past this check, a mode that is
    // neither cpp nor atbl must be sjis.
    if (a.size() != 3 || (a[0] != "cpp" && a[0] != "atbl" && a[0] != "sjis"))
        return cli::Fail(program, "expected atbl, sjis or cpp and two files");
    if (a[0] == "cpp") return Cpp(a[1].c_str(), a[2].c_str());
    if (a[0] == "atbl") {
        // && stops at the first failure: if the suit table cannot be written, the honour table is
        // not even built. If the second write fails, the first file stays and the status is 1.
        return Write(a[1].c_str(), CompletePatterns::BuildSuitTable()) &&
                       Write(a[2].c_str(), CompletePatterns::BuildHonourTable())
                   ? 0
                   : 1;
    }
    // One Build call fills both directions before either file is written, so a failed conversion
    // writes neither.
    std::vector<uint8_t> jis2ucs, ucs2jis;
    std::string error;
    if (!CodeTables::Build(&jis2ucs, &ucs2jis, &error)) {
        std::fprintf(stderr, "mjtables: %s\n", error.c_str());
        return 1;
    }
    return Write(a[1].c_str(), jis2ucs) && Write(a[2].c_str(), ucs2jis) ? 0 : 1;
}
