// parlortool board SOURCE OUTPUT: the roulette's bet-spot table (parlour
// archive entry 40) from its readable source.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/files/OutputFile.h"
#include "hostcore/tools/parlortool/RouletteBoard.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "board") {
        std::fprintf(stderr, "usage: parlortool board SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "parlortool: cannot read %s\n", argv[2]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<RouletteBoard::Spot> spots;
    std::string error;
    if (!RouletteBoard::Parse(text.str(), &spots, &error)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
        return 1;
    }
    const std::vector<uint8_t> table = RouletteBoard::Build(spots);
    if (!OutputFile::WriteForTool("parlortool", argv[3], table.data(), table.size(), {argv[2]})) return 1;
    return 0;
}
