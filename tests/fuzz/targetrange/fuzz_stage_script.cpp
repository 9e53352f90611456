// A stage file as the disc gives it: every command is read within the file
// and the executor runs it to its end, a wait or a refused command, without
// reading outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hostcore/control/StandIn.h"
#include "scene/targetrange/game/gs_game.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
// Frames the executor is run for: every byte read takes at most a few.
constexpr int kFuzzStageFrames = 64;
}  // namespace

HS_FUZZ_TARGET(stage_script) {
    if (size > 4096) return 0;
    // An exact copy, so that a read past the end is the sanitizer's.
    std::vector<uint8_t> text(data, data + size);
    uint32_t pos = 0;
    GsCommand cmd;
    while (gs_Script_ReadCommand(text.data(), uint32_t(text.size()), &pos, &cmd))
        if (cmd.fieldCount > GS_MAX_FIELDS) __builtin_trap();

    StandIn::Reset();
    gs_Util_Reset();
    // One game for every run, as the scene keeps its own: Init clears it
    // whole. A fresh 300 KB block a run spent most of the run faulting in
    // pages the allocator had just given back.
    static GS_TARGETRANGE_DATA* const game = new GS_TARGETRANGE_DATA;
    gs_TargetrangeGame_Init(game);
    gs_Script_Init(&game->script, text.data(), uint32_t(text.size()));
    for (int f = 0; f < kFuzzStageFrames && !gs_Script_IsFinished(&game->script); ++f) {
        if (!game->script.wave) gs_Script_Resume(&game->script);
        game->script.waitCount = game->script.waitCount > 2 ? 2 : game->script.waitCount;
        gs_Script_Update(&game->script, game);
        if (game->script.position > text.size()) __builtin_trap();
    }
    gs_TargetrangeGame_Release(game);
    return 0;
}
