// Plays whole games with four computer seats through the table record, the
// way the game main task drives it: one table step per frame, each computer
// seat deciding when the table asks it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hostcore/tools/mjtables/CompletePatterns.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/table/mj_tilehall.h"

namespace mjtable {

// The complete-pattern bitmaps, built once as the generator builds them.
inline void InstallBitmaps() {
    // Function-local statics build the tables on the first call only and keep them alive
    // afterwards, since the engine is handed raw pointers into them.
    static const std::vector<uint8_t> atbl1 = CompletePatterns::BuildSuitTable();
    static const std::vector<uint8_t> atbl2 = CompletePatterns::BuildHonourTable();
    mahjong_set_atbl(atbl1.data(), atbl2.data());
}

// Sticks on the table count at 1000 each, so a seat that drops from 25000 to 24000 while kyotaku
// goes from 0 to 1 leaves the sum unchanged.
inline int PointTotal() {
    const MahjongEngine& e = g_mahjong;
    return e.tensu[0] + e.tensu[1] + e.tensu[2] + e.tensu[3] + 1000 * e.kyotaku;
}

inline MahjongRules EastOnly() {
    MahjongRules r{};
    r.word[MJ_RULE_GAME_LENGTH] = 1;
    r.word[MJ_RULE_AKA] = 1;
    return r;
}

// The computer seats' part of a frame: the turn seat acts, asked seats answer.
inline void RunCpuSeats(mj_Tilehall* t) {
    const MahjongEngine& e = g_mahjong;
    if (e.mahjong_mode != MAHJONG_MODE_KYOKU) return;
    if (e.kyoku_mode == KYOKU_MODE_SELECT_TE) {
        mj_TilehallPlayer& p = t->player[e.teban & 3];
        // A seat that has already decided is left alone, so it does not think twice about one
        // turn.
        if (p.m_mode != 1 || p.m_done) return;
        // ThinkCpuTe receives only the table, so the seat is named here first; its choice is then
        // read back from m_te.
        t->thinking_seat = e.teban;
        t->thinking = 1;
        ThinkCpuTe(t);
        mj_Tilehall_SetTe(t, e.teban, p.m_te);
        return;
    }
    // Several seats may owe an answer to the same discard, so each one is asked within this frame.
    for (int s = 0; s < 4; ++s) {
        if (!mj_Tilehall_MustAnswer(s)) continue;
        t->thinking_seat = s;
        t->thinking = 1;
        ThinkCpuCpk(t);
        mj_Tilehall_SetCpk(t, s, t->player[s].m_cpk);
    }
}

struct GameResult {
    int32_t tensu[4];
    int hands = 0;
    int frames = 0;
    int wins = 0;
    int calls = 0;
    int riichi = 0;
    bool ended = false;
    bool total_kept = true;
};

// If max_frames runs out first, the loop stops with ended still false.
inline GameResult PlayCpuGame(int32_t seed, const MahjongRules& rules, int max_frames = 20000) {
    GameResult g;
    InstallBitmaps();
    set_shikou_flag(0);
    // The engine state is global, so whatever an earlier game left behind is cleared before setup.
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    mj_Tilehall t;
    mj_Tilehall_Init(&t);
    mj_Tilehall_SetSeed(&t, seed);
    mj_Tilehall_SetRules(&t, rules.word);
    mj_Tilehall_InitGame(&t);
    const int total = PointTotal();
    mj_Tilehall_InitKyoku(&t);
    for (; g.frames < max_frames; ++g.frames) {
        mj_Tilehall_PlayManageFunc(&t);
        if (t.call_seat >= 0 && !t.effect[MJ_EFFECT_LON]) ++g.calls;
        if (t.mjstate == MJSTATE_SYUKYOKU) {
            ++g.hands;
            // Adds one per seat with a riichi flag, so a hand with two such seats adds 2.
            for (const MahjongPlayer& p : g_mahjong.player) g.riichi += (p.flags & MJ_FLAG_ANY_RICHI) != 0;
            g.wins += g_mahjong.shukyoku_mode <= SHUKYOKU_MODE_LON && g_mahjong.ryukyoku_reason != RYUKYOKU_3LON;
            mj_Tilehall_AgariProc(&t);
            // Once one hand breaks the total, this stays false for the rest of the game.
            g.total_kept = g.total_kept && PointTotal() == total;
            if (mj_Tilehall_NextKyoku(&t)) mj_Tilehall_InitKyoku(&t);
        }
        // Breaking here skips the increment, so frames excludes the final step.
        if (t.mjstate == MJSTATE_END) {
            g.ended = g_mahjong.mahjong_mode == MAHJONG_MODE_END;
            break;
        }
        RunCpuSeats(&t);
    }
    std::memcpy(g.tensu, g_mahjong.tensu, sizeof g.tensu);
    return g;
}

}  // namespace mjtable
