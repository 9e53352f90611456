// Replay of a hand record from save data: any bytes must be refused or
// replayed to an end without reading or writing outside the engine.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_record.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
// Every replayed step takes at least one action byte, so a record ends within
// PK_ACT_MAX steps; the bound says so rather than leaving it to the record.
constexpr int kMaxReplaySteps = PK_ACT_MAX;
}  // namespace

HS_FUZZ_TARGET(mj_record) {
    // One byte of rules and one hand record; more is never read.
    if (size < 1 || size > 1 + PIF_KYOKU_SIZE) return 0;
    MahjongRules rules{};
    // The first byte picks a few rule words so the replay meets them.
    rules.word[MJ_RULE_GENTEN] = 1;
    rules.word[MJ_RULE_AKA] = data[0] & 1;
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    mahjong_srand(data[0]);
    mahjongInitGame(&rules);
    uint8_t rec[PIF_KYOKU_SIZE] = {};
    std::memcpy(rec, data + 1, size - 1 < sizeof rec ? size - 1 : sizeof rec);
    if (mahjongInitTraceKyoku(rec) != MJ_OK) return 0;
    for (int step = 0; step < kMaxReplaySteps; ++step) {
        int r = mahjong_trace_forward(rec, 1);
        if (r == MJ_TRACE_END || r == MJ_TRACE_BAD || r == MJ_TRACE_CUT) break;
    }
    return 0;
}
