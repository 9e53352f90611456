// Builds seat records for the win and scoring tests from short tile texts:
// digits then a suit letter, m characters, p circles, s bamboos, z honours
// (1-4 East..North, 5-7 white, green, red); 0 is a red five.
#pragma once
#include <cstring>
#include <initializer_list>
#include <vector>

#include "scene/tilehall/engine/mj_engine.h"

namespace mjtest {

inline std::vector<int32_t> Tiles(const char* text) {
    std::vector<int32_t> out;
    std::vector<int> digits;
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            digits.push_back(*c - '0');
            continue;
        }
        int base = -1;
        if (*c == 'm') base = 0x00;
        if (*c == 'p') base = 0x10;
        if (*c == 's') base = 0x20;
        for (int d : digits) {
            if (*c == 'z')
                out.push_back(0x31 + 2 * (d - 1));
            else if (base >= 0)
                out.push_back(d == 0 ? (base + 5) | MJ_TILE_RED : base + d);
        }
        digits.clear();
    }
    return out;
}

inline int32_t Tile(const char* text) { return Tiles(text).at(0); }

struct Meld {
    int type;  // MJ_MELD_PON (pon or chi), MJ_MELD_MINKAN, MJ_MELD_ANKAN, MJ_MELD_KAKAN
    const char* tiles;
};

// A fresh engine: no dora (indicator 0 points nowhere), wall far from its end.
inline void ResetEngine() {
    std::memset(&g_mahjong, 0, sizeof g_mahjong);
    for (auto& p : g_mahjong.player) p.richi_index = -1;
    g_mahjong.pao_daisangen = g_mahjong.pao_daisuushii = g_mahjong.pao_suukantsu = -1;
    g_mahjong.yama_cnt = 60;
}

inline void SetSeat(int pn, const char* concealed, std::initializer_list<Meld> melds = {}, uint32_t flags = 0) {
    MahjongPlayer& p = g_mahjong.player[pn];
    std::memset(&p, 0, sizeof p);
    p.richi_index = -1;
    std::vector<int32_t> hand = Tiles(concealed);
    for (size_t i = 0; i < hand.size() && i < 16; ++i) p.hand[i] = hand[i];
    p.hand_count = static_cast<int32_t>(hand.size());
    mahjongSortTiles(p.hand, p.hand_count);
    for (const Meld& m : melds) {
        std::vector<int32_t> t = Tiles(m.tiles);
        p.meld_type[p.meld_count] = m.type;
        for (size_t i = 0; i < t.size() && i < 4; ++i) p.meld[p.meld_count][i] = t[i];
        ++p.meld_count;
    }
    p.flags = flags;
}

inline bool HasYaku(const AgariInfo& a, int id) {
    for (int i = 0; i < a.yaku_count; ++i)
        if (a.yaku[i].id == id) return true;
    return false;
}

inline int YakuTimes(const AgariInfo& a, int id) {
    int n = 0;
    for (int i = 0; i < a.yaku_count; ++i) n += a.yaku[i].id == id;
    return n;
}

inline int YakuFan(const AgariInfo& a, int id) {
    for (int i = 0; i < a.yaku_count; ++i)
        if (a.yaku[i].id == id) return a.yaku[i].fan;
    return -1;
}

}  // namespace mjtest
