// parlortool board SOURCE OUTPUT: the roulette's bet-spot table (parlour
// archive entry 40) from its readable source.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/cli/CommandLine.h"
#include "common/files/OutputFile.h"
#include "hostcore/tools/parlortool/RouletteBoard.h"

int main(int argc, char** argv) {
    const cli::Program program = {"parlortool", "parlortool board SOURCE OUTPUT",
                                  "Builds the roulette board's table from its readable source.", {}};
    std::vector<std::string> a;
    // Any status but kRun ends the program here and becomes its exit status.
    if (const int status = cli::Parse(program, argc, argv, &a); status != cli::kRun) return status;
    // The word "board" is itself an operand, so a full call has three.
    if (a.size() != 3 || a[0] != "board") return cli::Fail(program, "expected board, a source and an output");
    const char* source = a[1].c_str();
    const char* output = a[2].c_str();
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "parlortool: cannot read %s\n", source);
        return 1;
    }
    std::stringstream text;
    // An empty source leaves the text empty; Parse then refuses it for having 0 spots instead of
    // 161.
    text << in.rdbuf();
    std::vector<RouletteBoard::Spot> spots;
    std::string error;
    // The message already carries its line number where one applies, so only the source's path
    // goes in front.
    if (!RouletteBoard::Parse(text.str(), &spots, &error)) {
        std::fprintf(stderr, "%s: %s\n", source, error.c_str());
        return 1;
    }
    const std::vector<uint8_t> table = RouletteBoard::Build(spots);
    // Reached only after the whole source has parsed, so a faulty source stops the tool before
    // this write.
    if (!OutputFile::WriteForTool("parlortool", output, table.data(), table.size(), {source})) return 1;
    return 0;
}
