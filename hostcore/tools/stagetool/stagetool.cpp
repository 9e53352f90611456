// stagetool SOURCE OUTPUT: a shooting-gallery stage file from its text.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "stagetool: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "stagetool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
