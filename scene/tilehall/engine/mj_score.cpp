#include "scene/tilehall/engine/mj_score.h"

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

// Tiles a group of `kind` holds, as the hand's tile list counts them.
int TileCount(int kind) {
    if (IsRun(kind) || kind == AGARI_GROUP_ANKO || kind == AGARI_GROUP_MINKO) return 3;
    if (IsKan(kind)) return 4;
    return kind == AGARI_GROUP_TOITSU ? 2 : 0;
}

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

// The six element properties of the terminal family.
struct Props {
    bool a, b, c, d, e, f;
};

void AddTileElement(Props* p, int tile) {
    const bool honour = IsHonour(tile);
    const bool terminal = IsTerminal(tile);
    const bool simple = !honour && !terminal;
    p->a |= terminal || honour;
    p->b |= simple || honour;
    p->c |= simple || terminal;
    p->d |= simple;
    p->e |= simple || honour;
    p->f |= simple;
}

void AddRunElement(Props* p, int tile) {
    const int n = Number(tile);
    const bool terminal_run = n == 1 || n == 7;
    p->a |= terminal_run;
    p->b = true;
    p->c = true;
    p->d = true;
    p->e |= !terminal_run;
    p->f |= !terminal_run;
}

// Dora and ura-dora values of the hand summed off the groups as
// mahjongListHandTiles lists them (same order and cap), without building the
// list: this runs for every valued reading. A pair and four groups hold at
// most 18 tiles, so only a seven-pairs record (six groups) can reach the cap.
template <bool kCapped>
void SumDora(const AgariInfo* ap, int* total, int* ura) {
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
        if (IsRun(g.kind)) {
            add(g.tile, 1);
            add(g.tile + 1, 1);
            add(g.tile + 2, 1);
        } else {
            add(g.tile, TileCount(g.kind));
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

int mahjongCountDora(AgariInfo* ap) {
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

void mahjongShapeYaku(AgariInfo* ap) {
    const bool menzen = (ap->flags & AGARI_FLAG_MENZEN) != 0;
    const bool kokushi = (ap->flags & AGARI_FLAG_KOKUSHI) != 0;
    const bool special = (ap->flags & (AGARI_FLAG_KOKUSHI | AGARI_FLAG_SHISANPUTA)) != 0;
    const bool chitoi = (ap->flags & AGARI_FLAG_CHITOI) != 0;
    const int ngroups = GroupCount(ap);
    const AgariGroup* g = ap->group;

    // 1. Element properties.
    Props p = {};
    if (ap->pair_tile) AddTileElement(&p, ap->pair_tile);
    for (int i = 0; i < ngroups; ++i) {
        if (IsRun(g[i].kind))
            AddRunElement(&p, g[i].tile);
        else if (g[i].kind != AGARI_GROUP_NONE)
            AddTileElement(&p, g[i].tile);
    }
    if (special) p.b = p.c = p.d = true;

    // 2. Pinfu, 3. tanyao.
    if (ap->extra_fu == 0 && menzen && !kokushi) AddYaku(ap, YAKU_PINFU, 1);
    if (!p.a && (Rule(14) == 0 || menzen)) AddYaku(ap, YAKU_TANYAO, 1);

    // 4. Twin runs (groups are sorted, so identical runs are neighbours).
    if (!chitoi) {
        auto same = [&](int i, int j) {
            return g[i].kind == AGARI_GROUP_SHUNTSU && g[j].kind == AGARI_GROUP_SHUNTSU && g[i].tile == g[j].tile;
        };
        bool sanjun = false;
        if (kOptIsshokuSanjun) {
            for (int i = 0; i + 2 < 4 && !sanjun; ++i)
                for (int j = i + 1; j + 1 < 4 && !sanjun; ++j)
                    for (int k = j + 1; k < 4 && !sanjun; ++k)
                        sanjun = IsRun(g[i].kind) && IsRun(g[j].kind) && IsRun(g[k].kind) && g[i].tile == g[j].tile &&
                                 g[j].tile == g[k].tile;
        }
        if (menzen && same(0, 1) && same(2, 3))
            AddYaku(ap, YAKU_RYANPEIKOU, 3);
        else if (sanjun)
            AddYaku(ap, menzen ? YAKU_ISSHOKU_SANJUN : YAKU_ISSHOKU_SANJUN_OPEN, menzen ? 2 : 1);
        else if (menzen && (same(0, 1) || same(1, 2) || same(2, 3)))
            AddYaku(ap, YAKU_IIPEIKOU, 1);
    }

    // 5. Terminal family, first match.
    if (!p.b)
        AddYakuman(ap, YAKU_CHINROUTOU, 1);
    else if (!p.c)
        AddYakuman(ap, YAKU_TSUUIISOU, 1);
    else if (!p.d)
        AddYaku(ap, YAKU_HONROUTOU, 2);
    else if (!p.e && !kokushi)
        AddYaku(ap, menzen ? YAKU_JUNCHAN : YAKU_JUNCHAN_OPEN, menzen ? 3 : 2);
    else if (!p.f && !kokushi)
        AddYaku(ap, menzen ? YAKU_CHANTA : YAKU_CHANTA_OPEN, menzen ? 2 : 1);

    if (!chitoi) {
        // 6. Yaku over three of the four groups. Two triples can show the same
        // yaku (123m 123m 123p 123s); each counts once per reading.
        static const int kTriples[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
        bool sanshoku = false, ittsu = false, doukou = false, sanrenkou = false;
        int anko = 0, kans = 0, triplets = 0, runs = 0;
        for (int i = 0; i < 4; ++i) {
            if (g[i].kind == AGARI_GROUP_ANKO || g[i].kind == AGARI_GROUP_ANKAN) ++anko;
            if (IsKan(g[i].kind)) ++kans;
            if (IsTriplet(g[i].kind)) ++triplets;
            if (IsRun(g[i].kind)) ++runs;
        }
        // Each of these needs three runs or three triplets.
        for (const auto& tr : kTriples) {
            if (runs < 3 && triplets < 3) break;
            const AgariGroup& x = g[tr[0]];
            const AgariGroup& y = g[tr[1]];
            const AgariGroup& z = g[tr[2]];
            const int t = x.tile;
            if (IsRun(x.kind) && IsRun(y.kind) && IsRun(z.kind)) {
                if (y.tile == t + 16 && z.tile == t + 32) sanshoku = true;
                if (y.tile == t + 3 && z.tile == t + 6) ittsu = true;
            }
            if (IsTriplet(x.kind) && IsTriplet(y.kind) && IsTriplet(z.kind)) {
                if (y.tile == t + 16 && z.tile == t + 32 && !IsHonour(t + 32)) doukou = true;
                if (y.tile == t + 1 && z.tile == t + 2) sanrenkou = true;
            }
        }
        if (sanshoku) AddYaku(ap, menzen ? YAKU_SANSHOKU : YAKU_SANSHOKU_OPEN, menzen ? 2 : 1);
        if (ittsu) AddYaku(ap, menzen ? YAKU_ITTSU : YAKU_ITTSU_OPEN, menzen ? 2 : 1);
        if (doukou) AddYaku(ap, YAKU_SANSHOKU_DOUKOU, 2);
        if (sanrenkou && kOptSanrenkou) AddYaku(ap, YAKU_SANRENKOU, 2);

        // 7. Concealed triplets, kans, triplets (counted above).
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

    // 8. Flushes. The suits and colours are read off the groups; only a
    // record with more tiles than a hand holds is read from the capped list.
    int32_t tiles[MAHJONG_HAND_TILES_MAX];
    int ntiles = 0;
    bool listed = false;
    int suits = 0;
    bool all_green = true;
    auto note = [&](int32_t t) {
        suits |= 1 << mjSuit(t);
        all_green = all_green && IsGreen(t);
    };
    if (ap->pair_tile) {
        note(ap->pair_tile);
        ntiles += 2;
    }
    for (int i = 0; i < ngroups; ++i) {
        const int reps = TileCount(g[i].kind);
        if (reps == 0) continue;
        note(g[i].tile);
        if (IsRun(g[i].kind)) {
            note(g[i].tile + 1);
            note(g[i].tile + 2);
        }
        ntiles += reps;
    }
    if (ntiles > MAHJONG_HAND_TILES_MAX) {
        ntiles = mahjongListHandTiles(ap, tiles);
        listed = true;
        suits = 0;
        all_green = true;
        for (int i = 0; i < ntiles; ++i) note(tiles[i]);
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

    // 10. Dragons and winds.
    if (!chitoi && !special) {
        int dragons = 0, winds = 0;
        for (int i = 0; i < 4; ++i) {
            if (!IsTriplet(g[i].kind)) continue;
            if (IsDragon(g[i].tile)) ++dragons;
            if (IsWind(g[i].tile)) ++winds;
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

void calc_agari(AgariInfo* ap) {
    const bool tumo = (ap->flags & 0x1) == 0;
    const bool menzen = (ap->flags & AGARI_FLAG_MENZEN) != 0;
    const int32_t* value = g_mahjong.yakuhai_value;

    // 1.
    ap->yaku_count = 0;
    for (auto& y : ap->yaku) y = YakuEntry{};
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
            int fu = 0;
            switch (gr.kind) {
                case AGARI_GROUP_ANKO:
                    fu = 4;
                    break;
                case AGARI_GROUP_MINKO:
                    fu = 2;
                    break;
                case AGARI_GROUP_ANKAN:
                    fu = 16;
                    break;
                case AGARI_GROUP_MINKAN:
                    fu = 8;
                    break;
                default:
                    break;
            }
            if (IsTerminal(gr.tile) || IsHonour(gr.tile)) fu *= 2;
            gr.fu = fu;
            group_fu += fu;
            if (IsTriplet(gr.kind)) {
                const int v = value[gr.tile & 0x3F];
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
    mahjongShapeYaku(ap);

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
            const int dora = mahjongCountDora(ap);
            if (dora > 0) AddYaku(ap, YAKU_DORA, dora);
            fan += dora;
            int64_t base = static_cast<int64_t>(rounded) * 4;
            for (int i = 0; i < fan && base < kMahjongBaseCap; ++i) base *= 2;
            if (base > kMahjongBaseCap) base = kMahjongBaseCap;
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

    // The thinking minimum applies to the final value, after the limits.
    if (ap->yakuman == 0 && ap->tensu < g_mahjong._agari_lim2) ap->tensu = 0;
}
