// Makes a movie file of the project's container from a text description:
//   movtool <description.txt> <out.mov>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "MovieFile.h"
#include "common/files/OutputFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: movtool <description.txt> <out.mov>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "movtool: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    movfile::Header header;
    std::vector<movfile::Unit> units;
    std::string error;
    if (!movfile::Describe(text, &header, &units, &error)) {
        std::fprintf(stderr, "movtool: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = movfile::Write(header, units);
    return OutputFile::WriteForTool("movtool", argv[2], bytes.data(), bytes.size(), {argv[1]}) ? 0 : 1;
}
