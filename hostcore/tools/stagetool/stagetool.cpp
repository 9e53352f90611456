// stagetool SOURCE OUTPUT: a shooting-gallery stage file from its text.
#include <cstdio>
#include <string>
#include <vector>

#include "common/files/InputFile.h"
#include "common/files/OutputFile.h"
#include "hostcore/tools/stagetool/StageWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stagetool SOURCE OUTPUT\n");
        return 2;
    }
    std::string text, error;
    if (!InputFile::Read(argv[1], &text, &error)) {
        std::fprintf(stderr, "stagetool: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!StageWriter::FromText(text, &bytes, &error)) {
        std::fprintf(stderr, "stagetool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!OutputFile::WriteForTool("stagetool", argv[2], bytes.data(), bytes.size(), {argv[1]})) return 1;
    return 0;
}
