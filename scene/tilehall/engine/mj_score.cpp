#include "scene/tilehall/engine/mj_score.h"

#include <cstring>

#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_random.h"

namespace {

int Rule(int word) { return g_mahjong.rule.word[word]; }
int Number(int tile) { return mjNumber(tile); }
bool Attr(int tile, int bits) { return (mahjong_tile_attr[tile & MJ_KIND_MASK] & bits) != 0; }
bool IsTerminal(int tile) { return Attr(tile, MJ_ATTR_TERMINAL); }
bool IsHonour(int tile) { return Attr(tile, MJ_ATTR_HONOR); }
bool IsDragon(int tile) { return Attr(tile, MJ_ATTR_DRAGON); }
bool IsWind(int tile) { return Attr(tile, MJ_ATTR_WIND); }
bool IsGreen(int tile) { return Attr(tile, MJ_ATTR_GREEN); }

const char* const kYakuNames[YAKU_ID_COUNT] = {
    "ダミー",         "リーチ",     "ダブルリーチ",   "一発",         "ツモ",           "タンヤオ",
    "平和",           "一盃口",     "清一色",         "清一色(鳴き)", "混一色",         "混一色(鳴き)",
    "二盃口",         "純チャン",   "純チャン(鳴き)", "チャンタ",     "チャンタ(鳴き)", "三色同順",
    "三色同順(鳴き)", "一色三順",   "一色三順(鳴き)", "一気通貫",     "一気通貫(鳴き)", "混老頭",
    "対々和",         "三連刻",     "三暗刻",         "三槓子",       "小三元",         "三色同刻",
    "七対子",         "海底",       "河底",           "嶺上開花",     "チャンカン",     "飜パイ",
    "連風パイ",       "ドラ",       "流し満貫",       "天和",         "地和",           "人和",
    "大三元",         "小四喜",     "大四喜",         "字一色",       "清老頭",         "緑一色",
    "四暗刻",         "四暗刻単騎", "四槓子",         "九蓮宝燈",     "純正九蓮宝燈",   "国士無双",
    "純正国士無双",   "大車輪",     "百万石",         "十三不搭",     "八連荘",
};

bool IsTriplet(int kind) {
    return kind == AGARI_GROUP_ANKO || kind == AGARI_GROUP_MINKO || kind == AGARI_GROUP_ANKAN ||
           kind == AGARI_GROUP_MINKAN;
}
bool IsKan(int kind) { return kind == AGARI_GROUP_ANKAN || kind == AGARI_GROUP_MINKAN; }
bool IsRun(int kind) { return kind == AGARI_GROUP_SHUNTSU || kind == AGARI_GROUP_CHI; }

void AddYaku(AgariInfo* ap, int id, int fan) {
    if (ap->yaku_count >= AGARI_YAKU_MAX) return;
    YakuEntry& e = ap->yaku[ap->yaku_count++];
    e.id = static_cast<uint8_t>(id);
    e.fan = static_cast<uint8_t>(fan);
    e.yakuman = 0;
    e.spare = 0;
}

void AddYakuman(AgariInfo* ap, int id, int multiplier) {
    if (ap->yaku_count >= AGARI_YAKU_MAX) return;
    YakuEntry& e = ap->yaku[ap->yaku_count++];
    e.id = static_cast<uint8_t>(id);
    e.fan = static_cast<uint8_t>(multiplier == 2 ? 15 : 13);
    e.yakuman = static_cast<uint8_t>(multiplier);
    e.spare = 0;
}

bool HasYaku(const AgariInfo* ap, int id) {
    for (int i = 0; i < ap->yaku_count; ++i)
        if (ap->yaku[i].id == id) return true;
    return false;
}

void RemoveYaku(AgariInfo* ap, int id) {
    int n = 0;
    for (int i = 0; i < ap->yaku_count; ++i)
        if (ap->yaku[i].id != id) ap->yaku[n++] = ap->yaku[i];
    for (int i = n; i < ap->yaku_count; ++i) ap->yaku[i] = YakuEntry{};
    ap->yaku_count = n;
}

int RoundUp10(int fu) { return (fu + 9) / 10 * 10; }

int GroupCount(const AgariInfo* ap) { return (ap->flags & AGARI_FLAG_CHITOI) ? 6 : 4; }

// Concealed tiles with the winning tile, counted by number (index 1..9).
void CountConcealedNumbers(const AgariInfo* ap, int count[16]) {
    for (int i = 0; i < 16; ++i) count[i] = 0;
    if (ap->pair_tile) count[Number(ap->pair_tile)] += 2;
    for (int i = 0; i < GroupCount(ap); ++i) {
        const AgariGroup& g = ap->group[i];
        if (g.kind == AGARI_GROUP_NONE || g.meld_index >= 0) continue;
        const int n = Number(g.tile);
        if (IsRun(g.kind)) {
            if (n >= 1 && n <= 7) {
                ++count[n];
                ++count[n + 1];
                ++count[n + 2];
            }
        } else if (g.kind == AGARI_GROUP_TOITSU) {
            count[n] += 2;
        } else if (IsTriplet(g.kind)) {
            count[n] += 3;
        }
    }
}

// The six element properties of the terminal family, one bit each: any
// terminal or honour element (A), any element that is no pure terminal (B),
// no pure honour (C), any simple (D), any element without a terminal (E), any
// without a terminal or honour (F).
enum : uint32_t { kPropA = 1, kPropB = 2, kPropC = 4, kPropD = 8, kPropE = 16, kPropF = 32, kProps = 63 };

// What scoring reads of a tile or of a run starting at a code, one word each:
// the element properties, the suits touched (bits 8..11), and bits for a tile
// that is not green, a terminal or honour, a dragon, a wind.
enum : uint32_t {
    kSuitShift = 8,
    kNotGreen = 1u << 12,
    kYaochu = 1u << 13,
    kDragon = 1u << 14,
    kWind = 1u << 15,
};

struct CodeTables {
    uint32_t tile[64];
    uint32_t run[64];
    CodeTables() {
        for (int c = 0; c < 64; ++c) {
            const bool honour = IsHonour(c);
            const bool terminal = IsTerminal(c);
            const bool simple = !honour && !terminal;
            uint32_t t = 0;
            if (terminal || honour) t |= kPropA | kYaochu;
            if (simple || honour) t |= kPropB | kPropE;
            if (simple || terminal) t |= kPropC;
            if (simple) t |= kPropD | kPropF;
            t |= 1u << (kSuitShift + mjSuit(c));
            if (!IsGreen(c)) t |= kNotGreen;
            if (IsDragon(c)) t |= kDragon;
            if (IsWind(c)) t |= kWind;
            tile[c] = t;

            const int n = Number(c);
            const bool terminal_run = n == 1 || n == 7;
            uint32_t r = kPropB | kPropC | kPropD;
            r |= terminal_run ? kPropA : kPropE | kPropF;
            for (int d = 0; d < 3; ++d) {
                r |= 1u << (kSuitShift + mjSuit(c + d));
                if (!IsGreen(c + d)) r |= kNotGreen;
            }
            run[c] = r;
        }
    }
};
// Built from the attribute table, which is constant-initialised.
const CodeTables kCodes;

// Group kinds as bits: the class (one nibble per class, so that group i's
// classes shift into bit i of each nibble), the tiles the group lists and its
// fu before the terminal doubling. A kind that is no group still counts as an
// element of the terminal family, as it always has.
enum : uint32_t {
    kRun = 1u << 0,
    kShuntsu = 1u << 4,
    kTriplet = 1u << 8,
    kKan = 1u << 12,
    kConcealedTriplet = 1u << 16,
    kClasses = kRun | kShuntsu | kTriplet | kKan | kConcealedTriplet,
    kElement = 1u << 20,
    kRepsShift = 24,
    kFuShift = 27,
};

struct KindTable {
    uint32_t cls[65];
    constexpr KindTable() : cls() {
        for (int k = 1; k <= 64; ++k) cls[k] = kElement;
        cls[AGARI_GROUP_ANKO] |= kTriplet | kConcealedTriplet | 3u << kRepsShift | 4u << kFuShift;
        cls[AGARI_GROUP_MINKO] |= kTriplet | 3u << kRepsShift | 2u << kFuShift;
        cls[AGARI_GROUP_ANKAN] |= kTriplet | kKan | kConcealedTriplet | 4u << kRepsShift | 16u << kFuShift;
        cls[AGARI_GROUP_MINKAN] |= kTriplet | kKan | 4u << kRepsShift | 8u << kFuShift;
        cls[AGARI_GROUP_SHUNTSU] |= kRun | kShuntsu | 3u << kRepsShift;
        cls[AGARI_GROUP_CHI] |= kRun | 3u << kRepsShift;
        cls[AGARI_GROUP_TOITSU] |= 2u << kRepsShift;
    }
};
constexpr KindTable kKinds;

// Set bits of a four-bit group mask (the build has no popcount instruction).
int Bits4(uint32_t m) { return (0x4332322132212110ull >> (4 * (m & 0xF))) & 0xF; }

uint32_t KindClass(int32_t kind) { return static_cast<uint32_t>(kind) <= 64 ? kKinds.cls[kind] : kElement; }

// A reading described once for the yaku checks: bit i of each mask is group
// i (of the first four), the rest summed over the pair and every group.
struct Reading {
    uint32_t run, shuntsu, triplet, kan, concealed;
    uint32_t props;  // kProp* bits
    uint32_t suits;  // bit s: a tile of suit s (3 = honours)
    bool green;
    int ntiles;  // tiles listed, before the list's cap
};

// Describe, SumDora and ShapeYaku are made part of calc_agari, their one
// caller on the scoring path, which runs for every reading: a call there
// costs as much as a check.
template <int kGroups>
inline __attribute__((always_inline)) Reading Describe(const AgariInfo* ap) {
    uint32_t props = 0, seen = 0, classes = 0;
    int ntiles = 0;
    if (ap->pair_tile) {
        const uint32_t v = kCodes.tile[ap->pair_tile & MJ_KIND_MASK];
        props = v;
        seen = v;
        ntiles = 2;
    }
    for (int i = 0; i < kGroups; ++i) {
        const AgariGroup& g = ap->group[i];
        const uint32_t cls = KindClass(g.kind);
        const uint32_t v = (cls & kRun) ? kCodes.run[g.tile & MJ_KIND_MASK] : kCodes.tile[g.tile & MJ_KIND_MASK];
        if (cls & kElement) props |= v;
        const int reps = static_cast<int>((cls >> kRepsShift) & 7);
        if (reps) {
            seen |= v;
            ntiles += reps;
        }
        if (i < 4) classes |= (cls & kClasses) << i;
    }
    Reading r;
    r.run = classes & 0xF;
    r.shuntsu = (classes >> 4) & 0xF;
    r.triplet = (classes >> 8) & 0xF;
    r.kan = (classes >> 12) & 0xF;
    r.concealed = (classes >> 16) & 0xF;
    r.props = props & kProps;
    r.suits = (seen >> kSuitShift) & 0xF;
    r.green = (seen & kNotGreen) == 0;
    r.ntiles = ntiles;
    return r;
}

inline __attribute__((always_inline)) Reading Describe(const AgariInfo* ap) {
    return (ap->flags & AGARI_FLAG_CHITOI) ? Describe<6>(ap) : Describe<4>(ap);
}

// Dora and ura-dora values of the hand summed off the groups as
// mahjongListHandTiles lists them (same order and cap), without building the
// list: this runs for every valued reading. A pair and four groups hold at
// most 18 tiles, so only a seven-pairs record (six groups) can reach the cap.
template <bool kCapped>
inline __attribute__((always_inline)) void SumDora(const AgariInfo* ap, int* total, int* ura) {
    const int32_t* dora = g_mahjong.dora_value;
    const int32_t* ura_value = g_mahjong.ura_value;
    int n = 0, sum = 0, ura_sum = 0;
    auto add = [&](int32_t t, int reps) {
        if (kCapped) {
            if (reps > MAHJONG_HAND_TILES_MAX - n) reps = MAHJONG_HAND_TILES_MAX - n;
            n += reps;
        }
        const int k = t & 0x3F;
        sum += reps * dora[k];
        ura_sum += reps * ura_value[k];
    };
    if (ap->pair_tile) add(ap->pair_tile, 2);
    for (int i = 0; i < (kCapped ? 6 : 4); ++i) {
        const AgariGroup& g = ap->group[i];
        const uint32_t cls = KindClass(g.kind);
        if (cls & kRun) {
            add(g.tile, 1);
            add(g.tile + 1, 1);
            add(g.tile + 2, 1);
        } else {
            add(g.tile, static_cast<int>((cls >> kRepsShift) & 7));
        }
    }
    *total = sum;
    *ura = ura_sum;
}

}  // namespace

const char* mahjongYakuName(int id) { return (id >= 0 && id < YAKU_ID_COUNT) ? kYakuNames[id] : ""; }

const char* mahjongLimitName(const AgariInfo* ap) {
    if (ap->yakuman >= 2) return "倍役満";
    if (ap->yakuman == 1) return "役満";
    switch (ap->tensu) {
        case 8000:
            return "数え役満";
        case 6000:
            return "３倍満";
        case 4000:
            return "倍満";
        case 3000:
            return "ハネ満";
        case 2000:
            return "満貫";
        default:
            return "";
    }
}

int mahjongListHandTiles(const AgariInfo* ap, int32_t* out) {
    int n = 0;
    // A result read back from elsewhere may mix seven-pairs flags with sets;
    // the list never grows past what a real hand holds.
    auto put = [&](int32_t t) {
        if (n < MAHJONG_HAND_TILES_MAX) out[n++] = t;
    };
    if (ap->pair_tile) {
        put(ap->pair_tile);
        put(ap->pair_tile);
    }
    for (int i = 0; i < GroupCount(ap); ++i) {
        const AgariGroup& g = ap->group[i];
        int reps = 0;
        if (IsRun(g.kind)) {
            put(g.tile);
            put(g.tile + 1);
            put(g.tile + 2);
            continue;
        }
        if (g.kind == AGARI_GROUP_ANKO || g.kind == AGARI_GROUP_MINKO) reps = 3;
        if (IsKan(g.kind)) reps = 4;
        if (g.kind == AGARI_GROUP_TOITSU) reps = 2;
        for (int k = 0; k < reps; ++k) put(g.tile);
    }
    return n;
}

namespace {

inline __attribute__((always_inline)) int CountDora(AgariInfo* ap) {
    int total = 0;
    int ura = 0;
    if (ap->flags & AGARI_FLAG_CHITOI)
        SumDora<true>(ap, &total, &ura);
    else
        SumDora<false>(ap, &total, &ura);
    ap->dora = total - ura;
    ap->ura = ura;
    ap->aka = g_mahjong.aka_count;
    return total + ap->aka;
}

}  // namespace

int mahjongCountDora(AgariInfo* ap) { return CountDora(ap); }

namespace {

inline __attribute__((always_inline)) void ShapeYaku(AgariInfo* ap, const Reading& r) {
    const bool menzen = (ap->flags & AGARI_FLAG_MENZEN) != 0;
    const bool kokushi = (ap->flags & AGARI_FLAG_KOKUSHI) != 0;
    const bool special = (ap->flags & (AGARI_FLAG_KOKUSHI | AGARI_FLAG_SHISANPUTA)) != 0;
    const bool chitoi = (ap->flags & AGARI_FLAG_CHITOI) != 0;
    const AgariGroup* g = ap->group;

    // 1. Element properties.
    uint32_t p = r.props;
    if (special) p |= kPropB | kPropC | kPropD;

    // 2. Pinfu, 3. tanyao.
    if (ap->extra_fu == 0 && menzen && !kokushi) AddYaku(ap, YAKU_PINFU, 1);
    if (!(p & kPropA) && (Rule(14) == 0 || menzen)) AddYaku(ap, YAKU_TANYAO, 1);

    // 4. Twin runs (groups are sorted, so identical runs are neighbours).
    if (!chitoi) {
        bool sanjun = false;
        if (kOptIsshokuSanjun) {
            for (int i = 0; i + 2 < 4 && !sanjun; ++i)
                for (int j = i + 1; j + 1 < 4 && !sanjun; ++j)
                    for (int k = j + 1; k < 4 && !sanjun; ++k) {
                        const uint32_t m = (1u << i) | (1u << j) | (1u << k);
                        sanjun = (r.run & m) == m && g[i].tile == g[j].tile && g[j].tile == g[k].tile;
                    }
        }
        // Only neighbouring concealed runs can be twins.
        const bool twins = menzen && (r.shuntsu & (r.shuntsu >> 1)) != 0;
        auto same = [&](int i, int j) { return ((r.shuntsu >> i) & (r.shuntsu >> j) & 1) && g[i].tile == g[j].tile; };
        if (twins && same(0, 1) && same(2, 3))
            AddYaku(ap, YAKU_RYANPEIKOU, 3);
        else if (sanjun)
            AddYaku(ap, menzen ? YAKU_ISSHOKU_SANJUN : YAKU_ISSHOKU_SANJUN_OPEN, menzen ? 2 : 1);
        else if (twins && (same(0, 1) || same(1, 2) || same(2, 3)))
            AddYaku(ap, YAKU_IIPEIKOU, 1);
    }

    // 5. Terminal family, first match.
    if (!(p & kPropB))
        AddYakuman(ap, YAKU_CHINROUTOU, 1);
    else if (!(p & kPropC))
        AddYakuman(ap, YAKU_TSUUIISOU, 1);
    else if (!(p & kPropD))
        AddYaku(ap, YAKU_HONROUTOU, 2);
    else if (!(p & kPropE) && !kokushi)
        AddYaku(ap, menzen ? YAKU_JUNCHAN : YAKU_JUNCHAN_OPEN, menzen ? 3 : 2);
    else if (!(p & kPropF) && !kokushi)
        AddYaku(ap, menzen ? YAKU_CHANTA : YAKU_CHANTA_OPEN, menzen ? 2 : 1);

    if (!chitoi) {
        // 6. Yaku over three of the four groups. Two triples can show the same
        // yaku (123m 123m 123p 123s); each counts once per reading.
        const int runs = Bits4(r.run);
        const int triplets = Bits4(r.triplet);
        if (runs >= 3 || triplets >= 3) {
            static const uint8_t kTriples[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
            bool sanshoku = false, ittsu = false, doukou = false, sanrenkou = false;
            for (const auto& tr : kTriples) {
                const uint32_t m = (1u << tr[0]) | (1u << tr[1]) | (1u << tr[2]);
                const int t = g[tr[0]].tile;
                const int y = g[tr[1]].tile;
                const int z = g[tr[2]].tile;
                if ((r.run & m) == m) {
                    if (y == t + 16 && z == t + 32) sanshoku = true;
                    if (y == t + 3 && z == t + 6) ittsu = true;
                }
                if ((r.triplet & m) == m) {
                    if (y == t + 16 && z == t + 32 && !IsHonour(t + 32)) doukou = true;
                    if (y == t + 1 && z == t + 2) sanrenkou = true;
                }
            }
            if (sanshoku) AddYaku(ap, menzen ? YAKU_SANSHOKU : YAKU_SANSHOKU_OPEN, menzen ? 2 : 1);
            if (ittsu) AddYaku(ap, menzen ? YAKU_ITTSU : YAKU_ITTSU_OPEN, menzen ? 2 : 1);
            if (doukou) AddYaku(ap, YAKU_SANSHOKU_DOUKOU, 2);
            if (sanrenkou && kOptSanrenkou) AddYaku(ap, YAKU_SANRENKOU, 2);
        }

        // 7. Concealed triplets, kans, triplets.
        const int anko = Bits4(r.concealed);
        const int kans = Bits4(r.kan);
        if (anko == 3) AddYaku(ap, YAKU_SANANKOU, 2);
        if (anko == 4) {
            if (ap->wait_kind == AGARI_WAIT_TANKI && kOptSuuankouTankiDouble)
                AddYakuman(ap, YAKU_SUUANKOU_TANKI, 2);
            else
                AddYakuman(ap, YAKU_SUUANKOU, 1);
        }
        if (kans == 3) AddYaku(ap, YAKU_SANKANTSU, 2);
        if (kans == 4) AddYakuman(ap, YAKU_SUUKANTSU, 1);
        if (triplets == 4) AddYaku(ap, YAKU_TOITOI, 2);
    }

    // 8. Flushes. The suits and colours come from the description; only a
    // record with more tiles than a hand holds is read from the capped list.
    int32_t tiles[MAHJONG_HAND_TILES_MAX];
    int ntiles = r.ntiles;
    bool listed = false;
    int suits = static_cast<int>(r.suits);
    bool all_green = r.green;
    if (ntiles > MAHJONG_HAND_TILES_MAX) {
        ntiles = mahjongListHandTiles(ap, tiles);
        listed = true;
        suits = 0;
        all_green = true;
        for (int i = 0; i < ntiles; ++i) {
            suits |= 1 << mjSuit(tiles[i]);
            all_green = all_green && IsGreen(tiles[i]);
        }
    }
    const bool honours = (suits & 8) != 0;
    const int number_suits = ((suits >> 0) & 1) + ((suits >> 1) & 1) + ((suits >> 2) & 1);
    if (number_suits == 1 && !honours && !kokushi) {
        int count[16];
        CountConcealedNumbers(ap, count);
        bool daisharin = suits == 2;
        for (int n = 1; n <= 9; ++n) daisharin = daisharin && count[n] == ((n >= 2 && n <= 8) ? 2 : 0);
        if (daisharin && kOptDaisharin) AddYakuman(ap, YAKU_DAISHARIN, 1);
        bool all_nine = true;
        for (int n = 1; n <= 9; ++n) all_nine = all_nine && count[n] > 0;
        if (menzen && all_nine && count[1] >= 3 && count[9] >= 3) {
            // The winning number held twice means the nine-sided wait.
            const int w = Number(ap->agari_pai);
            if (w >= 1 && w <= 9 && count[w] % 2 == 0 && kOptJunseiChuurenDouble)
                AddYakuman(ap, YAKU_JUNSEI_CHUUREN, 2);
            else
                AddYakuman(ap, YAKU_CHUUREN, 1);
        }
        if (suits == 1 && kOptHyakumangoku) {
            if (!listed) ntiles = mahjongListHandTiles(ap, tiles);
            int sum = 0;
            for (int i = 0; i < ntiles; ++i) sum += Number(tiles[i]);
            if (sum > 99) AddYakuman(ap, YAKU_HYAKUMANGOKU, 1);
        }
        AddYaku(ap, menzen ? YAKU_CHINITSU : YAKU_CHINITSU_OPEN, menzen ? 6 : 5);
    } else if (number_suits == 1 && honours) {
        AddYaku(ap, menzen ? YAKU_HONITSU : YAKU_HONITSU_OPEN, menzen ? 3 : 2);
    }

    // 9. All green.
    if (all_green && ntiles > 13) AddYakuman(ap, YAKU_RYUUIISOU, 1);

    // 10. Dragons and winds: honour triplets only.
    if (!chitoi && !special && (r.suits & 8)) {
        int dragons = 0, winds = 0;
        for (uint32_t m = r.triplet; m; m &= m - 1) {
            const uint32_t v = kCodes.tile[g[__builtin_ctz(m)].tile & MJ_KIND_MASK];
            dragons += (v & kDragon) != 0;
            winds += (v & kWind) != 0;
        }
        if (dragons == 3)
            AddYakuman(ap, YAKU_DAISANGEN, 1);
        else if (dragons == 2 && IsDragon(ap->pair_tile))
            AddYaku(ap, YAKU_SHOUSANGEN, 2);
        if (winds == 4)
            AddYakuman(ap, YAKU_DAISUUSHII, 2);
        else if (winds == 3 && IsWind(ap->pair_tile))
            AddYakuman(ap, YAKU_SHOUSUUSHII, 1);
    }
}

}  // namespace

void mahjongShapeYaku(AgariInfo* ap) { ShapeYaku(ap, Describe(ap)); }

void calc_agari(AgariInfo* ap) {
    const bool tumo = (ap->flags & 0x1) == 0;
    const bool menzen = (ap->flags & AGARI_FLAG_MENZEN) != 0;
    const int32_t* value = g_mahjong.yakuhai_value;

    // 1.
    ap->yaku_count = 0;
    AgariClear<sizeof ap->yaku>(ap->yaku);
    ap->fan = 0;
    ap->yakuman = 0;
    ap->tensu = 0;
    ap->wait_fu = 0;
    ap->tumo_fu = 0;
    ap->pair_fu = 0;
    ap->dora = ap->ura = ap->aka = 0;

    // 2. Fu by hand kind. rounded is the fu the base is computed from.
    int rounded = 0;
    if (ap->flags & AGARI_FLAG_KOKUSHI) {
        if (ap->pair_tile == ap->agari_pai && kOptKokushi13Double)
            AddYakuman(ap, YAKU_KOKUSHI_13, 2);
        else
            AddYakuman(ap, YAKU_KOKUSHI, 1);
        ap->base_fu = 25;
        ap->extra_fu = 0;
        ap->hu = 25;
        rounded = 25;
    } else if (ap->flags & AGARI_FLAG_SHISANPUTA) {
        ap->base_fu = 0;
        ap->extra_fu = 0;
        ap->hu = 0;
    } else if (ap->flags & AGARI_FLAG_CHITOI) {
        AddYaku(ap, YAKU_CHIITOITSU, 2);
        ap->base_fu = 25;
        ap->extra_fu = 5;
        ap->hu = 25;
        rounded = 25;
    } else {
        ap->base_fu = 20;
        if (tumo)
            ap->tumo_fu = 2;
        else if (menzen)
            ap->base_fu = 30;
        if (ap->wait_kind == AGARI_WAIT_TANKI || ap->wait_kind == AGARI_WAIT_PENCHAN ||
            ap->wait_kind == AGARI_WAIT_KANCHAN)
            ap->wait_fu = 2;
        if (value[ap->pair_tile & 0x3F]) ap->pair_fu = 2;
        int group_fu = 0, value_count = 0, double_wind = 0;
        for (int i = 0; i < 4; ++i) {
            AgariGroup& gr = ap->group[i];
            const uint32_t cls = KindClass(gr.kind);
            const int k = gr.tile & MJ_KIND_MASK;
            // Doubled for terminals and honours.
            const int fu = static_cast<int>(cls >> kFuShift) << ((kCodes.tile[k] / kYaochu) & 1);
            gr.fu = fu;
            group_fu += fu;
            if (cls & kTriplet) {
                const int v = value[k];
                if (v == 2)
                    double_wind += 2;
                else
                    value_count += v;
            }
        }
        if (value_count > 0) AddYaku(ap, YAKU_YAKUHAI, value_count);
        if (double_wind > 0) AddYaku(ap, YAKU_DOUBLE_WIND, double_wind);
        ap->extra_fu = ap->wait_fu + ap->tumo_fu + ap->pair_fu + group_fu;
        ap->hu = ap->base_fu + ap->extra_fu;
        rounded = RoundUp10(ap->hu);
    }

    // 3. Adjustments: an open ron without fu is 30; a pinfu-shaped self-draw 20.
    if (ap->base_fu + ap->extra_fu == 20) {
        ap->hu = 30;
        ap->extra_fu = 0;
        rounded = 30;
    }
    if (tumo && menzen) {
        AddYaku(ap, YAKU_TSUMO, 1);
        if (ap->extra_fu == 2) {
            ap->hu = 20;
            ap->base_fu = 20;
            ap->tumo_fu = 0;
            ap->extra_fu = 0;
            rounded = 20;
        }
    }

    // 4. Situational yaku.
    if (ap->flags & 0x2) AddYaku(ap, YAKU_RIICHI, 1);
    if (ap->flags & 0x8) AddYaku(ap, YAKU_DOUBLE_RIICHI, 2);
    if (ap->flags & 0x4) AddYaku(ap, YAKU_IPPATSU, 1);
    if (ap->flags & 0x10) AddYaku(ap, YAKU_RINSHAN, 1);
    if (ap->flags & 0x200) AddYaku(ap, YAKU_CHANKAN, 1);
    if (ap->flags & 0x40) AddYaku(ap, tumo ? YAKU_HAITEI : YAKU_HOUTEI, 1);
    if (ap->flags & 0x20) {
        if (tumo) {
            if (ap->flags & AGARI_FLAG_SHISANPUTA) {
                AddYakuman(ap, YAKU_SHISANPUTA, 1);
                ap->base_fu = 25;
                ap->hu = 25;
                rounded = 25;
            } else if (ap->flags & 0x80) {
                AddYakuman(ap, YAKU_TENHOU, 1);
            } else {
                AddYakuman(ap, YAKU_CHIIHOU, 1);
            }
        } else if (Rule(26) == 0 && Rule(30) != 0) {
            AddYaku(ap, YAKU_RENHOU, 8);
        }
    }
    if ((ap->flags & AGARI_FLAG_PAREN) && kOptParenchan) AddYakuman(ap, YAKU_PARENCHAN, 1);

    // 5.
    ShapeYaku(ap, Describe(ap));

    // 6. The special hands carry none of these.
    // Only the two flags add these yaku, so the list is read only under them.
    if ((ap->flags & (AGARI_FLAG_KOKUSHI | AGARI_FLAG_SHISANPUTA)) &&
        (HasYaku(ap, YAKU_KOKUSHI) || HasYaku(ap, YAKU_KOKUSHI_13) || HasYaku(ap, YAKU_SHISANPUTA))) {
        if (HasYaku(ap, YAKU_KOKUSHI)) mahjong_log("calc_agari:国士無双\n");
        if (HasYaku(ap, YAKU_KOKUSHI_13)) mahjong_log("calc_agari:純正国士無双\n");
        if (HasYaku(ap, YAKU_SHISANPUTA)) mahjong_log("calc_agari:十三不搭\n");
        RemoveYaku(ap, YAKU_TSUMO);
        RemoveYaku(ap, YAKU_PINFU);
        RemoveYaku(ap, YAKU_CHINITSU);
        RemoveYaku(ap, YAKU_JUNCHAN);
    }

    // 7.
    int fan = 0, multiplier = 0;
    for (int i = 0; i < ap->yaku_count; ++i) {
        fan += ap->yaku[i].fan;
        multiplier += ap->yaku[i].yakuman;
    }
    const bool no_limit = Rule(30) != 0;
    if (no_limit) multiplier = 0;

    if (multiplier == 0) {
        // 8. Dora never make a hand on their own.
        if (fan < 1) {
            ap->fan = fan;
            ap->tensu = 0;
        } else {
            const int dora = CountDora(ap);
            if (dora > 0) AddYaku(ap, YAKU_DORA, dora);
            fan += dora;
            // Doubled fan times, capped (rounded is at most a few hundred).
            int64_t base = static_cast<int64_t>(rounded) * 4;
            base = fan >= 30 ? (base > 0 ? kMahjongBaseCap : base) : base << fan;
            if (base > kMahjongBaseCap) base = kMahjongBaseCap;
            // The thinking minimum judges the raw base, before the limits: a
            // hand that reaches it keeps its limited value even below it.
            if (base < g_mahjong._agari_lim2) base = 0;
            ap->fan = fan;
            ap->tensu = static_cast<int32_t>(base);
            if (!no_limit) {
                if (fan >= 13)
                    ap->tensu = 8000;
                else if (fan >= 11)
                    ap->tensu = 6000;
                else if (fan >= 8)
                    ap->tensu = 4000;
                else if (fan >= 6)
                    ap->tensu = 3000;
                else if (ap->tensu >= 2000)
                    ap->tensu = 2000;
            }
        }
        ap->yakuman = 0;
    } else {
        // 9. A yakuman keeps only its yakuman entries.
        int n = 0;
        for (int i = 0; i < ap->yaku_count; ++i)
            if (ap->yaku[i].yakuman) ap->yaku[n++] = ap->yaku[i];
        for (int i = n; i < ap->yaku_count; ++i) ap->yaku[i] = YakuEntry{};
        ap->yaku_count = n;
        ap->hu = 0;
        ap->fan = 0;
        ap->yakuman = multiplier;
        ap->tensu = 8000 * multiplier;
    }

    // 10. Renhou is a limit of its own.
    if (Rule(26) == 0 && ap->tensu < 4000 && (ap->flags & 0x20)) {
        for (auto& y : ap->yaku) y = YakuEntry{};
        ap->yaku_count = 0;
        AddYaku(ap, YAKU_RENHOU, 8);
        ap->hu = 0;
        ap->extra_fu = 0;
        ap->fan = 8;
        ap->yakuman = 0;
        ap->tensu = 4000;
    }
}
