// stagetool SOURCE OUTPUT: a shooting-gallery stage file from its text.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/files/OutputFile.h"
#include "hostcore/tools/stagetool/StageWriter.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: stagetool SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "stagetool: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!StageWriter::FromText(text.str(), &bytes, &error)) {
        std::fprintf(stderr, "stagetool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!OutputFile::WriteForTool("stagetool", argv[2], bytes.data(), bytes.size(), {argv[1]})) return 1;
    return 0;
}
