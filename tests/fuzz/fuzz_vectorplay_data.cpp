// The vector movie games' data file and result texts on arbitrary bytes: the
// file's words read as 0 past its end, and the texts a game sends back are
// parsed into the tables without writing past them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/StandIn.h"
#include "scene/vectorplay/VectorplayGameData.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(vectorplay_data) {
    if (size > (1u << 16)) return 0;
    StandIn::Reset();
    Console::Clear();
    // The first half is the data file, the rest a game's result text.
    const size_t half = size / 2;
    const std::vector<uint8_t> file(data, data + half);
    const std::string text(reinterpret_cast<const char*>(data) + half, size - half);
    VectorplayGameData game;
    game.SetInitData(file.data(), uint32_t(file.size()));
    if (game.InitS32(file.size()) != 0 || game.InitU16(file.size() - 1 + 1) != 0) __builtin_trap();
    game.FillDefaultTables();
    game.Snapshot();
    for (int g = 0; g < 12; ++g) {
        std::string out;
        game.AppendHeader(g, out);
        game.AppendSetup(g, out);
        game.AppendTables(g, out);
        game.ParseResult(g, text.c_str());
        game.CommitGambling(g);
    }
    game.KeepCategoryBests(text.c_str());
    game.Commit();
    return 0;
}
