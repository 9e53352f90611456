// Wall, dead wall, dice, the deal and the physical draw position.
#include "scene/tilehall/engine/mj_wall.h"

#include <cstring>

#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_record.h"

int mahjongLiveLeft() { return 122 - E.yama_cnt - E.kan_cnt; }

namespace {

// The unshuffled wall under a red-five rule.
void FillWall(int32_t* yama, int aka) {
    for (int i = 0; i < 136; i++) yama[i] = mahjong_kinds[i / 4];
    // The five of each suit starts at index 16 within its 36 tiles.
    for (int suit = 0; suit < 3; suit++) {
        int first = 16 + 36 * suit;
        int n = aka == 1 ? 1 : aka == 2 ? 2 : aka == 3 ? 4 : 0;
        for (int i = 0; i < n; i++) yama[first + i] |= MJ_TILE_RED;
    }
}

// The unshuffled walls of the four red-five rules (any other rule has none).
struct PlainWalls {
    int32_t yama[4][136];
    PlainWalls() {
        for (int aka = 0; aka < 4; aka++) FillWall(yama[aka], aka);
    }
};
const PlainWalls s_plain;

// A shuffle worked out ahead: the shuffle moves tiles by the generator
// alone, whatever they are, so the order it puts the wall's places in, known
// by the state it starts from, is the wall the hand's start would shuffle
// under any red-five rule.
struct WallAhead {
    bool made = false;
    int32_t from = 0, after = 0;
    uint8_t place[136];  // the unshuffled place of each shuffled tile
};
WallAhead s_ahead;

}  // namespace

void mahjongBuildWall() {
    const int aka = E.rule.word[MJ_RULE_AKA];
    // A traced generator logs each draw: the wall is then shuffled here.
    if (s_ahead.made && s_ahead.from == E.rand_state && E.rand_trace <= 0) {
        const int32_t* plain = s_plain.yama[aka >= 0 && aka < 4 ? aka : 0];
        for (int i = 0; i < 136; i++) E.yama[i] = plain[s_ahead.place[i]];
        E.rand_state = s_ahead.after;
        E.rand_calls += 136;
        return;
    }
    FillWall(E.yama, aka);
    mahjong_shuffle(E.yama, 136);
}

void mahjongPrepareWall() {
    // The hand's start draws its two dice before the wall.
    const int32_t from = mahjong_rand_ahead(mahjong_rand_ahead(E.rand_state));
    if (s_ahead.made && s_ahead.from == from) return;
    int32_t places[136];
    for (int i = 0; i < 136; i++) places[i] = i;
    s_ahead.after = mahjong_shuffle_from(from, places, 136);
    for (int i = 0; i < 136; i++) s_ahead.place[i] = uint8_t(places[i]);
    s_ahead.from = from;
    s_ahead.made = true;
}

void mahjongSetDice(int d0, int d1) {
    E.dice[0] = d0;
    E.dice[1] = d1;
    E.doka_pn = (E.oya + d0 + d1 - 1) & 3;
    E.doka_cnt = 2 * (d0 + d1);
    E.doka_pn_haipai = E.doka_pn;
    E.doka_cnt_haipai = E.doka_cnt;
    int w = E.rule.word[MJ_RULE_WARENE];
    if (w != 0) {
        E.warene = E.doka_pn;
        E.warene_x4 = (w == 2 && d0 == d1) ? 1 : 0;
    } else {
        E.warene = -1;
        E.warene_x4 = 0;
    }
}

void mahjongAdvanceDrawPos() {
    if (E.doka_cnt > 33) {
        E.doka_cnt = 0;
        E.doka_pn = (E.doka_pn + 3) & 3;
    }
    E.doka_cnt += 1;
}

void mahjongCreateYamaInfo() {
    if (E.yama_cnt < 52) return;
    int brk = E.doka_cnt_haipai;
    for (int i = 0; i < 5; i++) {
        E.yama_info[i].seat = (E.doka_pn_haipai + 4 - i) & 3;
        E.yama_info[i].first = 0;
        E.yama_info[i].end = 34;
    }
    E.yama_info[0].first = brk;
    if (brk >= 15) {
        E.yama_info[4].end = brk - 14;
    } else {
        // The 14 dead-wall tiles run back into the previous segment.
        E.yama_info[4].end = 0;
        E.yama_info[3].end = brk + 20;
    }
    int left = E.yama_cnt;
    for (int i = 0; i < 5 && left > 0; i++) {
        MahjongYamaInfo& s = E.yama_info[i];
        int size = s.end - s.first;
        if (size < 0) size = 0;
        if (left > size) {
            s.first = s.end;
            left -= size;
        } else {
            s.first += left;
            left = 0;
        }
    }
}

namespace {
// mahjongSortTiles' order (kind, then the red five after the plain one) as
// one key. A dealt hand is sorted by counting its keys: the four hands are
// sorted on the frame a hand starts. Equal keys are equal tiles, so the
// order among them is the same as the insertion sort's.
inline int DealOrder(int32_t tile) { return (tile & MJ_KIND_MASK) << 1 | (tile & MJ_TILE_RED ? 1 : 0); }

void SortDealt(int32_t* tiles, int count) {
    int32_t other = 0;
    for (int i = 0; i < count; i++) other |= tiles[i];
    if (count > 16 || (other & ~(MJ_KIND_MASK | MJ_TILE_RED))) {
        mahjongSortTiles(tiles, count);  // not wall tiles alone: the key would lose bits
        return;
    }
    uint8_t copies[128] = {};
    uint64_t present[2] = {0, 0};
    for (int i = 0; i < count; i++) {
        const int k = DealOrder(tiles[i]);
        copies[k]++;
        present[k >> 6] |= uint64_t(1) << (k & 63);
    }
    // Four copies written for each key present (a kind has four tiles), the
    // next key starting past the copies there are.
    int32_t sorted[16 + 4];
    int out = 0;
    for (int w = 0; w < 2; w++) {
        for (uint64_t bits = present[w]; bits; bits &= bits - 1) {
            const int k = 64 * w + __builtin_ctzll(bits);
            const int32_t tile = (k >> 1) | (k & 1 ? MJ_TILE_RED : 0);
            sorted[out] = sorted[out + 1] = sorted[out + 2] = sorted[out + 3] = tile;
            out += copies[k] < 4 ? copies[k] : 4;
        }
    }
    if (out != count) {
        mahjongSortTiles(tiles, count);  // more than four alike: not a wall's tiles
        return;
    }
    std::memcpy(tiles, sorted, size_t(count) * sizeof *tiles);
}
}  // namespace

void mahjongDeal() {
    E.yama_cnt = 0;
    for (int i = 0; i < 5; i++) {
        E.dora_ind[i] = E.yama[130 - 2 * i];
        E.ura_ind[i] = E.yama[131 - 2 * i];
    }
    E.pao_daisangen = E.pao_daisuushii = E.pao_suukantsu = -1;
    for (int k = 0; k < 4; k++) {
        int pn = (E.oya + k) & 3;
        E.d_ribou[pn] = E.kyoku_total[pn] = E.d_tensu[pn] = E.d_ribou_2[pn] = E.honba_pay[pn] = 0;
        E.start_tensu[pn] = E.tensu[pn];
        MahjongPlayer& p = E.player[pn];
        std::memset(&p, 0, sizeof(p));
        p.richi_index = -1;
        p.flags |= MJ_FLAG_FIRST;
        for (int i = 0; i < 13; i++) {
            mahjongAdvanceDrawPos();
            p.hand[i] = E.yama[E.yama_cnt++];
            if (E.yama_cnt >= 52) mahjongCreateYamaInfo();  // which leaves the segments alone before
        }
        p.hand_count = 13;
        SortDealt(p.hand, 13);
    }
    E.player[E.oya & 3].flags |= MJ_FLAG_OYA;
    std::memset(E.own_discard, 0, sizeof(E.own_discard));
    std::memset(E.passed, 0, sizeof(E.passed));
    E.teban = E.oya;
}

void mahjongHaipai() {
    E.yama_cnt = 0;
    mahjongStartPifKyoku();
    mahjongDeal();
}

void mahjong_count_unseen(int pn, int32_t counts[64]) {
    // Every tile seen is counted by its code (no tile is seen 255 times);
    // a kind seen four times or more has none left.
    uint8_t seen[64] = {};
    auto see = [&](int tile) { ++seen[tile & MJ_KIND_MASK]; };
    for (int i = 0; i < mahjongDoraCount(); i++) see(E.dora_ind[i]);
    if (mjValidSeat(pn)) {
        const MahjongPlayer& p = E.player[pn];
        for (int i = 0; i < p.hand_count && i < 16; i++) see(p.hand[i]);
        if (p.drawn) see(p.drawn);
    }
    for (int s = 0; s < 4; s++) {
        const MahjongPlayer& p = E.player[s];
        for (int m = 0; m < p.meld_count && m < 4; m++) {
            int n = p.meld_type[m] <= 3 ? 3 : 4;
            for (int i = 0; i < n; i++) see(p.meld[m][i]);
        }
        for (int i = 0; i < p.river_count && i < 40; i++) see(p.river[i]);
    }
    // Only real kinds have copies: other codes stay 0.
    std::memset(counts, 0, 64 * sizeof(int32_t));
    for (int k : mahjong_kinds) counts[k] = seen[k] >= 4 ? 0 : 4 - seen[k];
}

int mahjongDoraValue(int tile) {
    int kind = tile & MJ_KIND_MASK;
    int v = 0;
    for (int i = 0; i < mahjongDoraCount(); i++) {
        if (mahjong_dora_next[E.dora_ind[i] & MJ_KIND_MASK] == kind && kind != 0) v++;
    }
    if ((tile & MJ_TILE_RED) && mjNumber(kind) == 5) v++;
    return v;
}
