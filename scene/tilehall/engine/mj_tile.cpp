// Tile tables and small accessors shared by every engine module.
#include <cstring>

#include "scene/tilehall/engine/mj_engine.h"

// Holds the one engine state and the constant tables indexed by tile code, with helpers that
// count, compare, sort and name tiles. A code is a kind in the low bits plus marks such as the red
// five; most helpers mask the marks off first, and the ordering uses red only to break ties. The
// wall and dora code build on these tables and on the same order.
MahjongEngine g_mahjong;

// FillWall takes entry i / 4 for wall place i, so the order here fixes where each suit's fives
// lie. Honor codes step by two, so no honor is followed directly by another.
const int32_t mahjong_kinds[MJ_KIND_COUNT] = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,  //
    0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,  //
    0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29,  //
    0x31, 0x33, 0x35, 0x37, 0x39, 0x3B, 0x3D,
};

const int32_t mahjong_yaochu_kinds[MJ_YAOCHU_COUNT] = {
    0x01, 0x09, 0x11, 0x19, 0x21, 0x29, 0x31, 0x33, 0x35, 0x37, 0x39, 0x3B, 0x3D,
};

// clang-format off
const int32_t mahjong_tile_attr[64] = {
    0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
    0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,
    0, 1, 16, 16, 16, 0, 16, 0, 16, 1, 0, 0, 0, 0, 0, 0,
    0, 4, 0, 4, 0, 4, 0, 4, 0, 2, 0, 2 | 16, 0, 2, 0, 0,
};

// Maps an indicator's kind to the dora it points at: 9 wraps to 1, the winds cycle from 0x37 to
// 0x31 and the dragons from 0x3D to 0x39. Codes that are no tile give 0.
const int32_t mahjong_dora_next[64] = {
    0, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x01, 0, 0, 0, 0, 0, 0,
    0, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x11, 0, 0, 0, 0, 0, 0,
    0, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x21, 0, 0, 0, 0, 0, 0,
    0, 0x33, 0, 0x35, 0, 0x37, 0, 0x31, 0, 0x3B, 0, 0x3D, 0, 0x39, 0, 0,
};
// clang-format on

const char* const mahjong_bakaze_name[4] = {"東", "南", "西", "北"};
const char* const mahjong_kyoku_name[4] = {"１局", "２局", "３局", "４局"};
const char* const mahjong_relpos_name[4] = {"自分", "下家", "対面", "上家"};

// Column 0 is a filler, so a tile's number is the index.
static const char* const kSuitNames[3][10] = {
    {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"},
    {"", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"},
    {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"},
};
static const char* const kHonorNames[7] = {"東", "南", "西", "北", "白", "発", "中"};
static const char* const kRedNames[3] = {"R五", "RP5", "R５"};

int mahjong_tehai_count(int pn) {
    if (!mjValidSeat(pn)) return 0;
    const MahjongPlayer& p = g_mahjong.player[pn];
    return p.hand_count + (p.drawn != 0 ? 1 : 0);
}

// Compares whole codes, so a red five and a plain five do not match, unlike in mahjongCountKinds.
int mahjongCountTile(const int32_t* tiles, int count, int tile) {
    int n = 0;
    for (int i = 0; i < count; i++) {
        if (tiles[i] == tile) n++;
    }
    return n;
}

void mahjongCountKinds(const int32_t* tiles, int count, int32_t counts[64]) {
    std::memset(counts, 0, 64 * sizeof(int32_t));
    for (int i = 0; i < count; i++) counts[tiles[i] & MJ_KIND_MASK]++;
}

// Orders by kind, then the plain five before the red one; other marks are ignored. SortDealt in
// the wall code builds its keys on this same order, so both must change together.
int mahjongCompareTile(int a, int b) {
    int ka = a & MJ_KIND_MASK, kb = b & MJ_KIND_MASK;
    if (ka != kb) return ka - kb;
    return (a & MJ_TILE_RED) - (b & MJ_TILE_RED);
}

void mahjongSortTiles(int32_t* tiles, int count) {
    // Stable insertion sort: hands are short and mostly sorted already.
    for (int i = 1; i < count; i++) {
        int32_t t = tiles[i];
        int j = i - 1;
        while (j >= 0 && mahjongCompareTile(tiles[j], t) > 0) {
            tiles[j + 1] = tiles[j];
            j--;
        }
        tiles[j + 1] = t;
    }
}

// Honors are named by half their offset: 0x35 gives (0x35 - 0x31) / 2 = 2. A red mark on anything
// but a five is ignored.
const char* mahjongTileName(int tile) {
    int kind = tile & MJ_KIND_MASK;
    if (!mjIsKind(kind)) return "??";
    int suit = mjSuit(kind);
    if (suit == 3) return kHonorNames[(kind - 0x31) / 2];
    if ((tile & MJ_TILE_RED) && mjNumber(kind) == 5) return kRedNames[suit];
    return kSuitNames[suit][mjNumber(kind)];
}

int mahjong_is_game_end() { return g_mahjong.end_flag; }
void mahjong_set_game_end(int value) { g_mahjong.end_flag = value; }

// One indicator plus one per kan, kept within 1 to 5 because callers use it as the loop bound over
// the five entries of dora_ind.
int mahjongDoraCount() {
    int n = g_mahjong.kan_cnt + 1;
    if (n < 1) return 1;
    return n > 5 ? 5 : n;
}
