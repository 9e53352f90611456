// mjtables: writes the mahjong parlour's generated tables.
//   mjtables atbl <atbl1.bin> <atbl2.bin>     complete-pattern bitmaps
//   mjtables sjis <jis2ucs.bin> <ucs2jis.bin> Shift-JIS / UCS-2 tables (CP932 via iconv)
//   mjtables cpp <source.txt> <out.cpp>       a constant table from its readable source
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/files/OutputFile.h"
#include "hostcore/tools/mjtables/CodeTables.h"
#include "hostcore/tools/mjtables/CompletePatterns.h"
#include "hostcore/tools/mjtables/SourceTables.h"

namespace {

// `inputs`: the files the run reads, which the output must not be.
bool Write(const char* path, const std::vector<uint8_t>& data, const std::vector<std::string>& inputs = {}) {
    return OutputFile::WriteForTool("mjtables", path, data.data(), data.size(), inputs);
}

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
    return Write(outPath, std::vector<uint8_t>(cpp.begin(), cpp.end()), {sourcePath}) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "cpp") == 0) return Cpp(argv[2], argv[3]);
    if (argc != 4 || (std::strcmp(argv[1], "atbl") != 0 && std::strcmp(argv[1], "sjis") != 0)) {
        std::fprintf(stderr,
                     "usage: mjtables atbl <atbl1.bin> <atbl2.bin>\n       mjtables sjis <jis2ucs.bin> <ucs2jis.bin>\n"
                     "       mjtables cpp <source.txt> <out.cpp>\n");
        return 2;
    }
    if (std::strcmp(argv[1], "atbl") == 0) {
        return Write(argv[2], CompletePatterns::BuildSuitTable()) &&
                       Write(argv[3], CompletePatterns::BuildHonourTable())
                   ? 0
                   : 1;
    }
    std::vector<uint8_t> jis2ucs, ucs2jis;
    std::string error;
    if (!CodeTables::Build(&jis2ucs, &ucs2jis, &error)) {
        std::fprintf(stderr, "mjtables: %s\n", error.c_str());
        return 1;
    }
    return Write(argv[2], jis2ucs) && Write(argv[3], ucs2jis) ? 0 : 1;
}
