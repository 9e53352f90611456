// savegame SOURCE OUTPUT [SOURCE OUTPUT]...
//
// Builds a prepared game: the game records of a new game, changed by the
// lines of SOURCE (hostcore/control/RecordFieldsControl.h), written to
// OUTPUT as a save image the runner's --load reads. A line that names no
// field or a value that does not fit stops the tool with "SOURCE:LINE: why"
// and no OUTPUT. Several pairs make several games in one run (the disc's
// many prepared games; a tool start costs more than a game in the sanitized
// build), each from records reset as for the first.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/cli/CommandLine.h"
#include "common/files/InputFile.h"
#include "common/files/OutputFile.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/RecordFieldsControl.h"
#include "hostcore/control/SaveDataDialogControl.h"

namespace {
int Build(const char* source, const char* output) {
    std::string text, problem;
    if (!InputFile::Read(source, &text, &problem)) {
        std::fprintf(stderr, "savegame: %s\n", problem.c_str());
        return 1;
    }
    std::istringstream in(text);
    GameDataControl::Reset();
    std::string line, why;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!RecordFields::ApplyLine(line, &why)) {
            std::fprintf(stderr, "%s:%d: %s\n", source, number, why.c_str());
            return 1;
        }
    }
    if (in.bad()) {
        std::fprintf(stderr, "savegame: cannot read '%s'\n", source);
        return 1;
    }
    const std::vector<uint8_t> image = SaveDataDialogControl::Image();
    if (!OutputFile::WriteForTool("savegame", output, image.data(), image.size(), {source})) return 1;
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const cli::Program program = {"savegame", "savegame SOURCE OUTPUT [SOURCE OUTPUT]...",
                                  "Builds prepared games: the records of a new game changed by the lines of SOURCE,\n"
                                  "written to OUTPUT as a save image the runner's --load reads.",
                                  {}};
    std::vector<std::string> a;
    if (const int status = cli::Parse(program, argc, argv, &a); status != cli::kRun) return status;
    if (a.empty() || a.size() % 2 != 0) return cli::Fail(program, "expected pairs of a source and an output");
    for (size_t i = 0; i < a.size(); i += 2) {
        if (int status = Build(a[i].c_str(), a[i + 1].c_str())) return status;
    }
    return 0;
}
