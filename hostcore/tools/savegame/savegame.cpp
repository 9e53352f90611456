// savegame SOURCE OUTPUT
//
// Builds a prepared game: the game records of a new game, changed by the
// lines of SOURCE (hostcore/control/RecordFieldsControl.h), written to
// OUTPUT as a save image the runner's --load reads. A line that names no
// field or a value that does not fit stops the tool with "SOURCE:LINE: why"
// and no OUTPUT.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/files/OutputFile.h"
#include "hostcore/control/GameDataControl.h"
#include "hostcore/control/RecordFieldsControl.h"
#include "hostcore/control/SaveDataDialogControl.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: savegame SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "savegame: cannot read '%s'\n", argv[1]);
        return 1;
    }
    GameDataControl::Reset();
    std::string line, why;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!RecordFields::ApplyLine(line, &why)) {
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], number, why.c_str());
            return 1;
        }
    }
    if (in.bad()) {
        std::fprintf(stderr, "savegame: cannot read '%s'\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> image = SaveDataDialogControl::Image();
    if (!OutputFile::WriteForTool("savegame", argv[2], image.data(), image.size(), {argv[1]})) return 1;
    return 0;
}
