#include "scene/tilehall/engine/mj_agari.h"

#include <cstddef>
#include <cstring>

#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_score.h"

namespace {

// What the value tables were last made from by mahjongSetValueTables: the
// tables are a function of it. Kinds of indicators not shown, or of ura
// indicators not applied, are -1.
struct TablesMade {
    int32_t seat_wind, round_wind;
    int32_t dora[5], ura[5];
    uint64_t from[2];  // the inputs packed, as the engine's tables_from
};
TablesMade g_tables_made;

// What was written since the marks were last cleared, of the engine words
// an evaluation and its callers write: the candidates below `high`, agari,
// the candidate count, the red count and the value tables. A recorded
// outcome (at the end of the file) replays just these.
struct WriteMarks {
    int high;
    bool agari, count, aka, tables;
};
WriteMarks g_marks;

void SetAka(int aka) {
    g_mahjong.aka_count = aka;
    g_marks.aka = true;
}

void SetCandCount(int count) {
    g_mahjong.agari_cand_count = count;
    g_marks.count = true;
}

// An evaluation clears the current result before anything else; only a win
// fills it again.
void ClearResult() {
    std::memset(&g_mahjong.agari, 0, sizeof g_mahjong.agari);
    g_marks.agari = true;
}

// What an evaluation the counts refuse leaves: no candidate, no result.
void SetRefused() {
    SetCandCount(0);
    ClearResult();
}

// Work made ahead on a spare frame (see RecordAhead) may do only so much
// work not remembered from before: a fresh evaluation costs kEvalWork, the
// tiles joining a suit kAddsWork. Past the limit nothing more is worked out
// (nor remembered) and the work is left unfinished, its answers worthless.
// The first piece of a call is always made, so every call gets further.
struct WorkLimit {
    bool on;
    bool spent;  // some work made this call
    bool reached;
    int left;
};
WorkLimit g_work;

enum { kEvalWork = 4, kAddsWork = 1 };

// Whether `work` more may be made now (and counts it).
bool MayWork(int work) {
    if (!g_work.on) return true;
    if (g_work.spent && g_work.left < work) {
        g_work.reached = true;
        return false;
    }
    g_work.spent = true;
    g_work.left -= work;
    return true;
}

// The key of a remembered evaluation (the memo is further on).
struct EvalKey {
    uint64_t kinds[4];  // count of each concealed kind code, four bits a code
    int32_t hand_count, drawn, aka, meld_count;
    uint32_t flags, serial;
    int32_t meld_type[4];
    uint8_t meld_kind[4][3];
    uint32_t zero;  // no padding left undefined: keys are compared as bytes
};
static_assert(sizeof(EvalKey) == 88, "an evaluation key has no padding");

uint32_t EvalContextNow();
EvalKey* KeyOf(const MahjongPlayer& p, uint32_t serial, EvalKey* k);
AgariInfo* EvaluateRemembered(const MahjongPlayer& p, EvalKey* key);

bool Better(const AgariInfo& a, const AgariInfo& b) {
    return a.tensu > b.tensu || (a.tensu == b.tensu && a.fan > b.fan);
}

// Keeps the best AGARI_CAND_MAX readings; the earliest wins a tie, so a full
// list only takes a reading that beats its weakest entry.
void StoreCandidate(const AgariInfo& a) {
    MahjongEngine& e = g_mahjong;
    if (e.agari_cand_count < 0) e.agari_cand_count = 0;
    if (e.agari_cand_count < AGARI_CAND_MAX) {
        e.agari_cand[e.agari_cand_count++] = a;
        return;
    }
    int worst = 0;
    for (int i = 1; i < AGARI_CAND_MAX; ++i)
        if (!Better(e.agari_cand[i], e.agari_cand[worst])) worst = i;
    if (!Better(a, e.agari_cand[worst])) return;
    for (int i = worst; i + 1 < AGARI_CAND_MAX; ++i) e.agari_cand[i] = e.agari_cand[i + 1];
    e.agari_cand[AGARI_CAND_MAX - 1] = a;
}

// The reading `d` as calc_agari takes it. calc_agari writes the yaku list and
// every word after it but the spare one, so only the words before the list
// are copied.
void Draft(AgariInfo& r, const AgariInfo& d, int wait_kind) {
    std::memcpy(&r, &d, offsetof(AgariInfo, yaku));
    r.spare = d.spare;
    r.wait_kind = wait_kind;
}

// Scores a reading of `d` in place in the candidate list while it has room;
// a full list takes a copy that must beat its weakest entry.
void ScoreReading(const AgariInfo& d, int wait_kind) {
    MahjongEngine& e = g_mahjong;
    if (e.agari_cand_count < 0) e.agari_cand_count = 0;
    if (e.agari_cand_count < AGARI_CAND_MAX) {
        AgariInfo& r = e.agari_cand[e.agari_cand_count++];
        Draft(r, d, wait_kind);
        calc_agari(&r);
        return;
    }
    AgariInfo r;
    Draft(r, d, wait_kind);
    calc_agari(&r);
    StoreCandidate(r);
}

// Every way the winning tile completes one decomposition is its own reading.
// The groups are sorted in place for the readings and put back after, since
// the search goes on from them. kConcealed: no melds, so the groups are in
// order already.
template <bool kConcealed>
void mahjongEvaluateWaits(AgariInfo& d) {
    // Concealed sets are taken lowest first, so only melds can be out of order.
    const bool sorted = kConcealed || (d.group[0].tile <= d.group[1].tile && d.group[1].tile <= d.group[2].tile &&
                                       d.group[2].tile <= d.group[3].tile);
    AgariGroup taken[4];
    if (!sorted) {
        for (int i = 0; i < 4; ++i) taken[i] = d.group[i];
        // Stable sort of the four groups by first tile.
        for (int i = 1; i < 4; ++i) {
            AgariGroup g = d.group[i];
            int j = i - 1;
            while (j >= 0 && d.group[j].tile > g.tile) {
                d.group[j + 1] = d.group[j];
                --j;
            }
            d.group[j + 1] = g;
        }
    }
    const int w = d.agari_pai;
    const bool ron = (d.flags & MJ_FLAG_LON) != 0;
    if (d.pair_tile == w) ScoreReading(d, AGARI_WAIT_TANKI);
    for (int i = 0; i < 4; ++i) {
        const AgariGroup& g = d.group[i];
        if (g.kind == AGARI_GROUP_ANKO && g.tile == w) {
            // Completed by another seat's discard: the triplet is not concealed.
            if (ron) d.group[i].kind = AGARI_GROUP_MINKO;
            ScoreReading(d, AGARI_WAIT_SHANPON);
            d.group[i].kind = AGARI_GROUP_ANKO;
        } else if (g.kind == AGARI_GROUP_SHUNTSU) {
            const int h = g.tile;
            if (w == h + 1)
                ScoreReading(d, AGARI_WAIT_KANCHAN);
            else if (w == h)
                ScoreReading(d, mjNumber(h) == 7 ? AGARI_WAIT_PENCHAN : AGARI_WAIT_RYANMEN);
            else if (w == h + 2)
                ScoreReading(d, mjNumber(h) == 1 ? AGARI_WAIT_PENCHAN : AGARI_WAIT_RYANMEN);
        }
    }
    if (!sorted)
        for (int i = 0; i < 4; ++i) d.group[i] = taken[i];
}

// The concealed tiles left to take sets from: counts by kind (readable two
// codes past every kind) and a bit for each kind held before any was taken.
// Taking leaves the bits as they are: sets are taken from the lowest kind
// left, so none is left below the kind the last set was taken from, and the
// next is found from there (Lowest), which costs less than keeping the bits
// on every take and give.
struct TilesLeft {
    uint16_t* count;
    uint64_t held;
    void Take(int k, int n) { count[k] = static_cast<uint16_t>(count[k] - n); }
    void Give(int k, int n) { count[k] = static_cast<uint16_t>(count[k] + n); }
    // The lowest kind left, of those from `from` on; some tile must be left
    // there. From each kind held, its count and the next three are read at
    // once (the lowest count in the low bits): the last kind is three codes
    // below the end of the counts, and it is never passed.
    int Lowest(int from) const {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "counts read four at a time");
        uint64_t h = held >> from << from;
        for (;;) {
            const int k = __builtin_ctzll(h);
            uint64_t four;
            std::memcpy(&four, count + k, sizeof four);
            if (four) return k + (__builtin_ctzll(four) >> 4);
            h = h >> (k + 4) << (k + 4);
        }
    }
};

// Takes sets from the lowest remaining tile, level by level. prev_run is the
// first tile of a run taken on the previous level, so that each mix of
// triplets and runs is found once; from is the kind the previous level took
// from (none is left below it). The tiles are given back on the way out.
// The level is a template argument so that the four levels unfold into one
// body; kFirst is the level the concealed sets start at (the melds' count).
template <int kLevel, int kFirst>
inline __attribute__((always_inline)) void ExtractSets(AgariInfo* d, TilesLeft& t, int n, int prev_run, int from) {
    if constexpr (kLevel == 4) {
        if (n == 0) mahjongEvaluateWaits<kFirst == 0>(*d);
    } else {
        if (n < 3) return;
        const int t0 = t.Lowest(from);
        if (t.count[t0] >= 3 && prev_run != t0) {
            t.Take(t0, 3);
            d->group[kLevel] = AgariGroup{AGARI_GROUP_ANKO, t0, 0, 0, -1};
            ExtractSets<kLevel + 1, kFirst>(d, t, n - 3, -1, t0);
            t.Give(t0, 3);
        }
        if (t.count[t0 + 1] > 0 && t.count[t0 + 2] > 0) {
            for (int k = t0; k < t0 + 3; ++k) t.Take(k, 1);
            d->group[kLevel] = AgariGroup{AGARI_GROUP_SHUNTSU, t0, 0, 0, -1};
            ExtractSets<kLevel + 1, kFirst>(d, t, n - 3, t0, t0);
            for (int k = t0; k < t0 + 3; ++k) t.Give(k, 1);
        }
        // A level left set is no harm: a reading is scored only once all four
        // are written on its way down.
    }
}

// The sets after the melds' `level` groups.
void ExtractSets(AgariInfo* d, int level, TilesLeft& t, int n) {
    switch (level) {
        case 0:
            return ExtractSets<0, 0>(d, t, n, -1, 0);
        case 1:
            return ExtractSets<1, 1>(d, t, n, -1, 0);
        case 2:
            return ExtractSets<2, 2>(d, t, n, -1, 0);
        case 3:
            return ExtractSets<3, 3>(d, t, n, -1, 0);
        case 4:
            return ExtractSets<4, 4>(d, t, n, -1, 0);
        default:
            return;
    }
}

// Pair and twelve tiles: all terminals and honours, thirteen different kinds.
bool IsKokushi(int pair, const int32_t* rest, int n) {
    if (n != 12 || !mjIsYaochu(pair)) return false;
    for (int i = 0; i < n; ++i) {
        if (!mjIsYaochu(rest[i]) || rest[i] == pair) return false;
        if (i > 0 && rest[i] == rest[i - 1]) return false;
    }
    return true;
}

// Thirteen different kinds among the 14 tiles, and suit tiles of one suit at
// least 3 apart.
bool IsShisanputa(int pair, const int32_t* rest, int n) {
    if (n != 12) return false;
    int32_t kinds[13];
    int k = 0;
    bool pair_done = false;
    for (int i = 0; i < n; ++i) {
        if (rest[i] == pair) return false;
        if (i > 0 && rest[i] == rest[i - 1]) return false;
        if (!pair_done && pair < rest[i]) {
            kinds[k++] = pair;
            pair_done = true;
        }
        kinds[k++] = rest[i];
    }
    if (!pair_done) kinds[k++] = pair;
    for (int i = 1; i < k; ++i) {
        if (mjSuit(kinds[i]) == 3 || mjSuit(kinds[i]) != mjSuit(kinds[i - 1])) continue;
        if (kinds[i] - kinds[i - 1] < 3) return false;
    }
    return true;
}

struct HandCounts;
bool PairLeavesSets(HandCounts& c, int pair);
uint64_t SetsPairs(const HandCounts& c);
TilesLeft Tiles(HandCounts& c);
int KindCount(const HandCounts& c);

// Sets and a pair of `pair` out of the concealed tiles t (n of them).
void SearchPair(AgariInfo& d, int m, TilesLeft& t, int n, int pair) {
    t.Take(pair, 2);
    ExtractSets(&d, m, t, n - 2);
    t.Give(pair, 2);
}

// d: the hand's melds and flags, no pair and no concealed sets; every reading
// found is scored, pairs in the order of their tiles. sets: the concealed
// tiles may make sets and a pair (their counts are c); thirteen: no melds and
// thirteen kinds, the shapes of the thirteen-kind hands.
// Search and MayComplete have one caller each, the evaluation: made part of
// it, they cost no call per hand.
inline __attribute__((always_inline)) void Search(AgariInfo& d, int m, int n, HandCounts& c, bool sets, bool thirteen) {
    const int32_t flags = d.flags;
    TilesLeft t = Tiles(c);
    // Seven pairs: seven different kinds held twice each.
    if (n == 14 && KindCount(c) == 7) {
        bool ok = true;
        for (uint64_t h = t.held; h && ok; h &= h - 1) ok = t.count[__builtin_ctzll(h)] == 2;
        if (ok) {
            AgariInfo pairs;
            Draft(pairs, d, d.wait_kind);
            uint64_t h = t.held;
            pairs.pair_tile = __builtin_ctzll(h);
            h &= h - 1;
            for (int k = 0; k < 6; ++k, h &= h - 1)
                pairs.group[k] = AgariGroup{AGARI_GROUP_TOITSU, __builtin_ctzll(h), 0, 0, -1};
            pairs.flags |= AGARI_FLAG_CHITOI;
            ScoreReading(pairs, AGARI_WAIT_TANKI);
        }
    }
    if (!thirteen) {
        // Only the pairs that leave sets are searched.
        for (uint64_t p = sets ? SetsPairs(c) : 0; p; p &= p - 1) {
            d.pair_tile = __builtin_ctzll(p);
            SearchPair(d, m, t, n, d.pair_tile);
        }
        d.pair_tile = 0;
        return;
    }
    // Thirteen kinds: one kind is held twice, the pair of every reading. The
    // tiles in order, off the counts.
    int32_t all[14];
    int held_tiles = 0;
    for (uint64_t h = t.held; h && held_tiles < n; h &= h - 1) {
        const int k = __builtin_ctzll(h);
        for (int r = 0; r < t.count[k] && held_tiles < n; ++r) all[held_tiles++] = k;
    }
    int32_t rest[12];
    for (int i = 0; i + 1 < n; ++i) {
        if (all[i + 1] != all[i]) continue;
        int k = 0;
        for (int j = 0; j < i; ++j) rest[k++] = all[j];
        for (int j = i + 2; j < n; ++j) rest[k++] = all[j];
        d.pair_tile = all[i];
        if (IsKokushi(all[i], rest, k)) {
            d.flags |= AGARI_FLAG_KOKUSHI;
            ScoreReading(d, AGARI_WAIT_TANKI);
        } else if (kOptShisanputa && !(d.flags & MJ_FLAG_LON) && (d.flags & MJ_FLAG_FIRST) &&
                   IsShisanputa(all[i], rest, k)) {
            d.flags |= AGARI_FLAG_SHISANPUTA;
            ScoreReading(d, AGARI_WAIT_TANKI);
        } else if (sets && PairLeavesSets(c, all[i])) {
            SearchPair(d, m, t, n, all[i]);
        }
        break;
    }
    d.pair_tile = 0;
    d.flags = flags;
}

// Per code: the count step of the code's suit (one byte per suit, suit s at
// bits 8s), 0 for codes that are no tile.
struct SuitStepTable {
    uint32_t step[64];
    constexpr SuitStepTable() : step() {
        for (int k = 0; k < 64; ++k) step[k] = mjIsKind(k) ? 1u << ((k >> 4) * 8) : 0;
    }
};
constexpr SuitStepTable kSuitStep;

// The tile counts of a hand: per kind (readable two codes below and above
// every kind), per suit, and the number of different kinds.
struct HandCounts {
    HandCounts() { AgariClear<sizeof counts>(counts); }
    uint16_t counts[2 + 64 + 2];
    uint16_t* count = counts + 2;
    uint32_t suits = 0;
    int kinds = 0;
    uint64_t pair_kinds = 0;  // bit k: a pair of kind k leaves only sets (filled by MayComplete)
    uint64_t held = 0;        // bit k: kind k is held
};

TilesLeft Tiles(HandCounts& c) { return TilesLeft{c.count, c.held}; }
int KindCount(const HandCounts& c) { return c.kinds; }

// The kinds held are counted with the popcount instruction where the
// processor has one: the build targets processors without it (a library
// call every hand), so the counting functions are made twice and the one
// for this processor is chosen as the program loads.
#define MJ_COUNTS_KINDS __attribute__((target_clones("popcnt", "default")))

// Counts the concealed tiles and the drawn one by kind; false when a slot
// holds no tile.
MJ_COUNTS_KINDS bool GatherTiles(const MahjongPlayer& p, int drawn, HandCounts* c) {
    const int n = p.hand_count;
    uint32_t suits = 0;
    uint64_t held = 0;
    uint16_t* count = c->count;
    auto add = [&](int32_t tile) {
        const int k = tile & MJ_KIND_MASK;
        suits += kSuitStep.step[k];
        ++count[k];
        held |= uint64_t(1) << k;
    };
    // Unrolled by the count, last slot first: one jump into the run of adds
    // instead of a test after every tile.
    switch (n) {
#define MJ_ADD_SLOT(i)  \
    case i + 1:         \
        add(p.hand[i]); \
        [[fallthrough]];
        MJ_ADD_SLOT(15)
        MJ_ADD_SLOT(14)
        MJ_ADD_SLOT(13)
        MJ_ADD_SLOT(12)
        MJ_ADD_SLOT(11)
        MJ_ADD_SLOT(10)
        MJ_ADD_SLOT(9)
        MJ_ADD_SLOT(8)
        MJ_ADD_SLOT(7)
        MJ_ADD_SLOT(6)
        MJ_ADD_SLOT(5)
        MJ_ADD_SLOT(4)
        MJ_ADD_SLOT(3)
        MJ_ADD_SLOT(2)
        MJ_ADD_SLOT(1)
        MJ_ADD_SLOT(0)
#undef MJ_ADD_SLOT
        case 0:
            break;
        default:
            for (int i = 0; i < n; ++i) add(p.hand[i]);
    }
    add(drawn);
    c->suits = suits;
    c->kinds = __builtin_popcountll(held);
    c->held = held;
    // A code that is no tile adds to no suit: the suit counts then fall short.
    return ((suits * 0x01010101u) >> 24) == static_cast<uint32_t>(n + 1);
}

// Whether the nine counts of one suit split into runs and triplets: at each
// number the copies left over after triplets start runs (three runs from one
// number are three triplets, so no split needs more than two). numbers has a
// bit for each number held (bit i: nine[i] > 0), at least one. The walk
// starts at the lowest and stops at the highest: past it nothing is left to
// start a run, so only the remainder there counts.
// here is never negative at the top of the loop (checked at its end) and
// never more than the hand's 14 tiles, so the remainder is read off a table.
bool SetsOnly(const uint16_t* nine, uint32_t numbers) {
    static const uint8_t kMod3[15] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    int i = __builtin_ctz(numbers);
    const int last = 31 - __builtin_clz(numbers);
    // nine is readable one past its end (a code that is no tile, count 0).
    int here = nine[i], next = nine[i + 1];
    for (; i < last && i < 7; ++i) {
        const int runs = kMod3[here];
        here = next - runs;
        next = nine[i + 2] - runs;
        if ((here | next) < 0) return false;
    }
    // Eight and nine start no runs.
    return kMod3[here] == 0 && kMod3[next] == 0;
}

// The same with one pair taken out somewhere: a bit for each number whose
// pair leaves only sets. Every run and triplet has a number sum divisible by
// three, so the pair's number p has 2p congruent to the suit's number sum:
// p = 2 x sum (mod 3).
// The pair is taken out of the counts in place and put back.
uint32_t SetsAndPair(uint16_t* nine, uint32_t numbers) {
    // The number sum modulo 3: numbers 1, 4, 7 count 1 a tile, 2, 5, 8
    // count 2, and 3, 6, 9 nothing.
    const int sum = nine[0] + nine[3] + nine[6] + 2 * (nine[1] + nine[4] + nine[7]);
    uint32_t found = 0;
    for (int p = (2 * sum + 2) % 3; p < 9; p += 3) {
        if (nine[p] < 2) continue;
        nine[p] = static_cast<uint16_t>(nine[p] - 2);
        const uint32_t left = nine[p] ? numbers : numbers & ~(1u << p);
        if (!left || SetsOnly(nine, left)) found |= 1u << p;
        nine[p] = static_cast<uint16_t>(nine[p] + 2);
    }
    return found;
}

// Refuses most hands before the search, and lets through every hand the
// search can complete. Four sets and a pair: every suit's count a multiple of
// three except one suit's, which is one pair over; each suit splits into runs
// and triplets (with the pair in the suit one over); honour kinds held 0, 2
// or 3 times, at most one of them twice. Seven pairs and the thirteen-kind
// hands by their own shapes: seven kinds held twice each; thirteen kinds all
// terminals and honours (thirteen orphans), or any thirteen kinds while the
// thirteen-unconnected hand may still be declared (a self-draw in the first
// go-around).
enum { kMaySets = 1, kMayOther = 2 };
inline __attribute__((always_inline)) int MayComplete(HandCounts& c, int n, uint32_t flags) {
    // Per suit count (at most 14): 1 for a suit one pair over a multiple of
    // three, 16 for one a tile over; summed over the suits, exactly one pair
    // over and none a tile over is 1.
    static const uint8_t kOver[16] = {0, 16, 1, 0, 16, 1, 0, 16, 1, 0, 16, 1, 0, 16, 1, 0};
    const uint32_t suits = c.suits;
    bool standard =
        kOver[suits & 0xF] + kOver[(suits >> 8) & 0xF] + kOver[(suits >> 16) & 0xF] + kOver[(suits >> 24) & 0xF] == 1;
    if (standard) {
        // Honours held: counts are at most 14, so one shift tells a count of
        // 1 or 4; at most one is a pair.
        uint32_t odd = 0;
        uint64_t pair_kinds = 0;
        for (uint64_t h = c.held >> MJ_TON; h; h &= h - 1) {
            const int k = MJ_TON + __builtin_ctzll(h);
            const int count = c.count[k];
            odd |= 0x12u >> count;
            pair_kinds |= uint64_t(count == 2) << k;
        }
        standard = !(odd & 1) && (pair_kinds & (pair_kinds - 1)) == 0;
        for (int s = 0; s < 3 && standard; ++s) {
            const uint32_t numbers = static_cast<uint32_t>(c.held >> (16 * s + 1)) & 0x1FF;
            if (!numbers) continue;  // an empty suit splits
            uint16_t* nine = c.count + 16 * s + 1;
            if (kOver[(suits >> (s * 8)) & 0xF] == 1) {
                const uint32_t pairs = SetsAndPair(nine, numbers);
                pair_kinds |= uint64_t(pairs) << (16 * s + 1);
                standard = pairs != 0;
            } else {
                standard = SetsOnly(nine, numbers);
            }
        }
        c.pair_kinds = pair_kinds;
        if (standard) return kMaySets;
    }
    if (n != 14) return 0;
    if (c.kinds == 13) {
        if (kOptShisanputa && (flags & MJ_FLAG_FIRST) && !(flags & MJ_FLAG_LON)) return kMayOther;
        for (uint64_t h = c.held; h; h &= h - 1)
            if (!mjIsYaochu(__builtin_ctzll(h))) return 0;
        return kMayOther;
    }
    if (c.kinds != 7) return 0;
    for (uint64_t h = c.held; h; h &= h - 1)
        if (c.count[__builtin_ctzll(h)] != 2) return 0;
    return kMayOther;
}

// Of a hand that may make sets and a pair (MayComplete): whether a pair of
// `pair` leaves only sets. The other suits and the honours already split, so
// only the pair's own suit counts: an honour pair must be the honour held
// twice, a suit pair one that MayComplete found.
bool PairLeavesSets(HandCounts& c, int pair) { return (c.pair_kinds >> pair) & 1; }

// The same as a bit for each kind whose pair leaves sets.
uint64_t SetsPairs(const HandCounts& c) { return c.pair_kinds; }

// A bit for each of the 34 kinds.
constexpr uint64_t kAllKinds = 0x1FFull << 1 | 0x1FFull << 17 | 0x1FFull << 33 | 0x1555ull << MJ_TON;

// The concealed tiles alone (no drawn tile) counted as GatherTiles counts
// them; false when a slot holds no tile.
MJ_COUNTS_KINDS bool CountConcealed(const MahjongPlayer& p, HandCounts* c) {
    const int n = p.hand_count;
    uint32_t suits = 0;
    uint64_t held = 0;
    for (int i = 0; i < n; ++i) {
        const int k = p.hand[i] & MJ_KIND_MASK;
        suits += kSuitStep.step[k];
        ++c->count[k];
        held |= uint64_t(1) << k;
    }
    c->suits = suits;
    c->kinds = __builtin_popcountll(held);
    c->held = held;
    return ((suits * 0x01010101u) >> 24) == static_cast<uint32_t>(n);
}

// What a number suit brings to a ready test, by its nine counts alone:
// whether it splits as it stands (for its own remainder) and which numbers,
// added, make it split (with the pair when that leaves it a pair over). Only
// a held number or a neighbour can join a set, so only those are tried, and
// only when asked (most suits are never asked what joins them).
struct SuitFit {
    bool splits;
    bool adds_known;
    uint16_t adds;  // bit i: number i + 1
};

uint32_t SuitNumbers(const uint16_t* nine, int* rest) {
    uint32_t numbers = 0;
    int total = 0;
    for (int i = 0; i < 9; ++i) {
        numbers |= uint32_t(nine[i] > 0) << i;
        total += nine[i];
    }
    *rest = total % 3;
    return numbers;
}

SuitFit WorkOutSplits(uint16_t* nine) {
    int rest;
    const uint32_t numbers = SuitNumbers(nine, &rest);
    SuitFit f{true, !numbers, 0};
    if (numbers) f.splits = rest == 2 ? SetsAndPair(nine, numbers) != 0 : rest == 0 && SetsOnly(nine, numbers);
    return f;
}

// The numbers that, added, make the suit split: into sets when that leaves
// it a multiple of three, else with the pair (SetsAndPair of each added
// number, the suit's number sum worked out once for all of them).
uint16_t WorkOutAdds(uint16_t* nine) {
    int rest;
    const uint32_t numbers = SuitNumbers(nine, &rest);
    const uint32_t near = (numbers | numbers << 1 | numbers >> 1) & 0x1FF;
    uint16_t adds = 0;
    if ((rest + 1) % 3 != 2) {
        for (uint32_t b = near; b; b &= b - 1) {
            const int i = __builtin_ctz(b);
            ++nine[i];
            if (SetsOnly(nine, numbers | 1u << i)) adds |= uint16_t(1u << i);
            --nine[i];
        }
        return adds;
    }
    int sum = 0;
    for (uint32_t b = numbers; b; b &= b - 1) {
        const int i = __builtin_ctz(b);
        sum += (i + 1) * nine[i];
    }
    for (uint32_t b = near; b; b &= b - 1) {
        const int i = __builtin_ctz(b);
        ++nine[i];
        const uint32_t with = numbers | 1u << i;
        // As SetsAndPair: the pair's number p has 2p congruent to the sum.
        for (int p = (2 * (sum + i + 1) + 2) % 3; p < 9; p += 3) {
            if (nine[p] < 2) continue;
            nine[p] = static_cast<uint16_t>(nine[p] - 2);
            const uint32_t left = nine[p] ? with : with & ~(1u << p);
            const bool splits = !left || SetsOnly(nine, left);
            nine[p] = static_cast<uint16_t>(nine[p] + 2);
            if (splits) {
                adds |= uint16_t(1u << i);
                break;
            }
        }
        --nine[i];
    }
    return adds;
}

// A ready test asks this of the same suits again and again (every discard
// of a riichi check, every draw that leaves a suit as it was): answers are
// kept by the counts themselves, so a kept answer is never out of date.
struct SuitFitMemo {
    static constexpr int kSize = 1024;
    uint64_t key[kSize];  // the nine counts, four bits each, plus one (0: empty)
    SuitFit fit[kSize];
};
SuitFitMemo g_suit_fits;

// The suit's answers, by copy: another suit may take its entry meanwhile.
struct SuitAsk {
    SuitFit fit;
    uint64_t key;  // 0: not kept
    int slot;
};

// Four counts of at most 15 (16 bits each) as four bits each.
uint64_t Nibbles(uint64_t four) {
    four = (four | four >> 12) & 0x000000FF000000FFull;
    return (four | four >> 24) & 0xFFFF;
}

SuitAsk SuitFitOf(uint16_t* nine) {
    uint64_t lo, hi;
    std::memcpy(&lo, nine, sizeof lo);
    std::memcpy(&hi, nine + 4, sizeof hi);
    if (((lo | hi) & 0xFFF0FFF0FFF0FFF0ull) || nine[8] > 15) return SuitAsk{WorkOutSplits(nine), 0, 0};
    const uint64_t key = (Nibbles(lo) | Nibbles(hi) << 16 | uint64_t(nine[8]) << 32) + 1;
    const int slot = int((key * 0x9E3779B97F4A7C15ull) >> 54);
    if (g_suit_fits.key[slot] != key) {
        g_suit_fits.fit[slot] = WorkOutSplits(nine);
        g_suit_fits.key[slot] = key;
    }
    return SuitAsk{g_suit_fits.fit[slot], key, slot};
}

uint16_t AddsOf(SuitAsk& a, uint16_t* nine) {
    if (!a.fit.adds_known) {
        if (!MayWork(kAddsWork)) return 0;
        a.fit.adds = WorkOutAdds(nine);
        a.fit.adds_known = true;
        if (a.key && g_suit_fits.key[a.slot] == a.key) g_suit_fits.fit[a.slot] = a.fit;
    }
    return a.fit.adds;
}

// The kinds that complete the thirteen- and seven-kind shapes (fourteen
// tiles only): thirteen kinds by a kind not held (twelve held) or a held one
// (thirteen held), all terminals and honours unless any thirteen may be
// declared; seven kinds by a kind held once beside six pairs.
uint64_t ShapeKinds(const HandCounts& c, int n, uint32_t flags) {
    uint64_t may = 0;
    if (n + 1 == 14 && (c.kinds == 12 || c.kinds == 13 || c.kinds == 7)) {
        static const uint64_t kYaochu = [] {
            uint64_t m = 0;
            for (int k : mahjong_kinds)
                if (mjIsYaochu(k)) m |= uint64_t(1) << k;
            return m;
        }();
        if (c.kinds == 7) {
            int twos = 0;
            uint64_t ones = 0;
            for (uint64_t h = c.held; h; h &= h - 1) {
                const int k = __builtin_ctzll(h);
                twos += c.count[k] == 2;
                ones |= uint64_t(c.count[k] == 1) << k;
            }
            if (twos == 6) may |= ones;
        } else {
            const bool any_thirteen = kOptShisanputa && (flags & MJ_FLAG_FIRST) && !(flags & MJ_FLAG_LON);
            const uint64_t joins = c.kinds == 13 ? c.held : kAllKinds & ~c.held;
            if (any_thirteen)
                may |= joins;
            else if (!(c.held & ~kYaochu))
                may |= joins & kYaochu;
        }
    }
    return may;
}

// A bit for each kind whose tile, added to the concealed tiles counted in c
// (n of them, n % 3 == 1), makes counts that MayComplete lets through: its
// tests, with what the added tile does not touch worked out once, asked only
// of the kinds that can pass them. A ready test asks this of every kind, so
// most kinds are refused without counting the hand again. c is changed while
// looking and put back.
uint64_t MayCompleteKinds(HandCounts& c, int n, uint32_t flags) {
    static const uint8_t kRest[16] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
    auto odd = [](int count) { return int((0x12u >> count) & 1); };
    int rest[4];
    for (int s = 0; s < 4; ++s) rest[s] = kRest[(c.suits >> (s * 8)) & 0xF];
    // Honours: kinds held once or four times, and pairs.
    int honour_odd = 0, honour_pairs = 0;
    for (uint64_t h = c.held >> MJ_TON; h; h &= h - 1) {
        const int count = c.count[MJ_TON + __builtin_ctzll(h)];
        honour_odd += odd(count);
        honour_pairs += count == 2;
    }
    // Each number suit as it stands, for its own remainder (a suit one over
    // never passes as it stands), and the numbers that may join it.
    SuitAsk fit[3];
    for (int s = 0; s < 3; ++s) fit[s] = SuitFitOf(c.count + 16 * s + 1);

    uint64_t may = 0;
    for (int s = 0; s < 4; ++s) {
        // Adding to suit s leaves no suit one over and exactly one suit a pair over.
        int pair_suits = 0;
        bool fits = true;
        for (int t = 0; t < 4; ++t) {
            const int r = t == s ? (rest[t] + 1) % 3 : rest[t];
            fits = fits && r != 1;
            pair_suits += r == 2;
            if (t != s && t < 3) fits = fits && fit[t].fit.splits;
        }
        if (!fits || pair_suits != 1) continue;
        if (s == 3) {
            // A new honour is held once; only a held one can pass.
            if (honour_pairs > 2 || (honour_odd > 1)) continue;
            for (uint64_t h = c.held >> MJ_TON; h; h &= h - 1) {
                const int k = MJ_TON + __builtin_ctzll(h);
                const int had = c.count[k];
                if (honour_odd - odd(had) + odd(had + 1) == 0 && honour_pairs - (had == 2) + (had + 1 == 2) <= 1)
                    may |= uint64_t(1) << k;
            }
            continue;
        }
        if (honour_odd != 0 || honour_pairs > 1) continue;
        may |= uint64_t(AddsOf(fit[s], c.count + 16 * s + 1)) << (16 * s + 1);
    }
    return may | ShapeKinds(c, n, flags);
}

int MeldTileCount(int type) { return type >= MJ_MELD_MINKAN ? 4 : 3; }

bool ValidCounts(const MahjongPlayer& p) {
    return p.hand_count >= 0 && p.hand_count <= 13 && p.meld_count >= 0 && p.meld_count <= 4;
}

// Seat p as a win reads it: the river, half the record and no part of a
// win, stays empty in the copy.
void CopyForWin(MahjongPlayer* c, const MahjongPlayer& p) {
    std::memcpy(c->hand, p.hand, sizeof p.hand);
    c->hand_count = p.hand_count;
    c->drawn = p.drawn;
    c->river_count = 0;
    c->richi_index = p.richi_index;
    std::memcpy(c->meld_type, p.meld_type, sizeof p.meld_type);
    c->meld_count = p.meld_count;
    std::memcpy(c->meld, p.meld, sizeof p.meld);
    c->flags = p.flags;
}

// The red fives mahjongStripRed would take off p, without a copy to strip.
// Every hand slot is read and those past the count masked off, so the tiles
// are counted a vector at a time: the masks are a window into a row of red
// bits then zeros, starting n slots before the zeros (n at most 13).
alignas(16) constexpr int32_t kRedLanes[32] = {
    MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED,
    MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED, MJ_TILE_RED};

int RedCount(const MahjongPlayer& p) {
    const int32_t* lanes = kRedLanes + 16 - p.hand_count;
    int32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits += p.hand[i] & lanes[i];
    int aka = bits / MJ_TILE_RED;
    for (int m = 0; m < p.meld_count && m < 4; ++m)
        for (int i = 0; i < MeldTileCount(p.meld_type[m]); ++i) aka += (p.meld[m][i] & MJ_TILE_RED) ? 1 : 0;
    return aka;
}

// For each kind, copies seat p does not hold itself (concealed tiles and
// concealed kans); a wait on a kind it holds all four of is no wait.
void CountNotHeld(const MahjongPlayer& p, int32_t left[64]) {
    for (int k = 0; k < 64; ++k) left[k] = 0;
    for (int i = 0; i < MJ_KIND_COUNT; ++i) left[mahjong_kinds[i]] = 4;
    for (int i = 0; i < p.hand_count; ++i) --left[p.hand[i] & MJ_KIND_MASK];
    for (int m = 0; m < p.meld_count; ++m)
        if (p.meld_type[m] == MJ_MELD_ANKAN) left[p.meld[m][0] & MJ_KIND_MASK] -= 4;
}

bool HoldsThirteenSided(const MahjongPlayer& p) {
    if (p.hand_count < 13 || p.hand_count > 16) return false;
    bool seen[64] = {};
    for (int i = 0; i < p.hand_count; ++i) seen[p.hand[i] & MJ_KIND_MASK] = true;
    for (int i = 0; i < MJ_YAOCHU_COUNT; ++i)
        if (!seen[mahjong_yaochu_kinds[i]]) return false;
    return true;
}

int FuritenCommon(int pn, bool thirteen_sided_counts) {
    if (!mjValidSeat(pn)) return 0;
    const MahjongEngine& e = g_mahjong;
    if (HoldsThirteenSided(e.player[pn])) {
        if (!thirteen_sided_counts) return 0;
        const int s = e.sutehai & MJ_KIND_MASK;
        return (e.own_discard[pn][s] || e.passed[pn][s]) ? 1 : 0;
    }
    uint64_t marked = 0;
    for (int i = 0; i < MJ_KIND_COUNT; ++i) {
        const int k = mahjong_kinds[i];
        if (e.own_discard[pn][k] || e.passed[pn][k]) marked |= uint64_t(1) << k;
    }
    if (!marked) return 0;
    // Each marked kind is a mahjong_calc of the seat's hand: the same copy,
    // red count and value tables every time, so they are made once, and a
    // kind the counts refuse is not evaluated (it would leave no candidate).
    // With the log on, every calculation is made for its lines.
    MahjongPlayer c;
    CopyForWin(&c, e.player[pn]);
    HandCounts counts;
    if (mahjong_log_enabled() || !ValidCounts(c) || c.hand_count % 3 != 1 || !CountConcealed(c, &counts)) {
        for (uint64_t b = marked; b; b &= b - 1)
            if (mahjong_calc(pn, __builtin_ctzll(b))) return 1;
        return 0;
    }
    SetAka(mahjongStripRed(&c));
    mahjongSetValueTables(pn, 1);
    const uint64_t may = MayCompleteKinds(counts, c.hand_count, c.flags);
    // No marked kind the counts let through: nothing is evaluated, so the
    // memo's key is not made (a discard asks this of a seat that may win).
    if (!(marked & may)) {
        SetRefused();
        return 0;
    }
    EvalKey key_space;
    EvalKey* key = KeyOf(c, EvalContextNow(), &key_space);
    for (uint64_t b = marked & may; b; b &= b - 1) {
        c.drawn = __builtin_ctzll(b);
        if (EvaluateRemembered(c, key)) return 1;
    }
    SetRefused();
    return 0;
}

void FillWaitEntry(WaitEntry* w, int tile, const AgariInfo& a) {
    *w = WaitEntry{};
    w->tile = tile;
    w->tensu = a.tensu;
    w->fan = a.fan;
    w->hu = a.hu;
    for (int i = 0; i < a.yaku_count && i < AGARI_YAKU_MAX; ++i) {
        const int id = a.yaku[i].id;
        if (id < 32)
            w->yaku_mask_lo |= 1u << id;
        else if (id < 64)
            w->yaku_mask_hi |= 1u << (id - 32);
    }
}

}  // namespace

int mahjongStripRed(MahjongPlayer* p) {
    int aka = 0;
    for (int i = 0; i < p->hand_count; ++i) {
        if (p->hand[i] & MJ_TILE_RED) ++aka;
        p->hand[i] &= MJ_KIND_MASK;
    }
    for (int m = 0; m < p->meld_count; ++m) {
        const int n = MeldTileCount(p->meld_type[m]);
        for (int i = 0; i < n; ++i) {
            if (p->meld[m][i] & MJ_TILE_RED) ++aka;
            p->meld[m][i] &= MJ_KIND_MASK;
        }
    }
    return aka;
}

bool mahjongIsMenzen(const MahjongPlayer* p) {
    for (int m = 0; m < p->meld_count && m < 4; ++m)
        if (p->meld_type[m] != MJ_MELD_ANKAN) return false;
    return true;
}

// The clearing loop stays a loop of wide stores: made a string store, it is
// counted a word at a time against the frame budget (every ron check). The
// attribute is GCC's; clang has none.
#if !defined(__clang__)
__attribute__((optimize("no-tree-loop-distribute-patterns")))
#endif
void mahjongSetValueTables(int pn, int with_ura) {
    MahjongEngine& e = g_mahjong;
    g_marks.tables = true;
    pn &= 3;
    // The tables' inputs: the winds, the indicators shown and whether the
    // ura ones count. Every win check of a turn asks for the same tables.
    const int shown = mahjongDoraCount();
    const bool ura = with_ura && e.rule.word[MJ_RULE_URA] == 0 && (e.player[pn].flags & MJ_FLAG_ANY_RICHI);
    uint64_t from[2] = {uint64_t(1) << 63 | uint64_t(e.bakaze & 3) | uint64_t((pn - e.oya) & 3) << 2 |
                            uint64_t(shown) << 4 | uint64_t(ura) << 7,
                        0};
    for (int i = 0; i < shown; ++i) {
        from[0] |= uint64_t(e.dora_ind[i] & MJ_KIND_MASK) << (8 + 6 * i);
        if (ura) from[1] |= uint64_t(e.ura_ind[i] & MJ_KIND_MASK) << (6 * i);
    }
    TablesMade& made = g_tables_made;
    if (from[0] == e.tables_from[0] && from[1] == e.tables_from[1] && from[0] == made.from[0] &&
        from[1] == made.from[1])
        return;
    e.tables_from[0] = made.from[0] = from[0];
    e.tables_from[1] = made.from[1] = from[1];
    for (int k = 0; k < 64; ++k) {
        e.yakuhai_value[k] = 0;
        e.dora_value[k] = 0;
        e.ura_value[k] = 0;
    }
    e.yakuhai_value[MJ_HAKU] = 1;
    e.yakuhai_value[MJ_HATSU] = 1;
    e.yakuhai_value[MJ_CHUN] = 1;
    e.yakuhai_value[MJ_TON + 2 * (e.bakaze & 3)] += 1;
    e.yakuhai_value[MJ_TON + 2 * ((pn - e.oya) & 3)] += 1;
    made.round_wind = e.bakaze & 3;
    made.seat_wind = (pn - e.oya) & 3;
    for (int i = 0; i < 5; ++i) made.dora[i] = made.ura[i] = -1;

    for (int i = 0; i < shown; ++i) {
        const int k = mahjong_dora_next[e.dora_ind[i] & MJ_KIND_MASK];
        made.dora[i] = k;
        if (mjIsKind(k)) e.dora_value[k] += 1;
    }
    if (ura) {
        for (int i = 0; i < shown; ++i) {
            const int k = mahjong_dora_next[e.ura_ind[i] & MJ_KIND_MASK];
            made.ura[i] = k;
            if (!mjIsKind(k)) continue;
            e.ura_value[k] += 1;
            e.dora_value[k] += 1;
        }
    }
}

namespace {

// How an evaluation ended: a refusal leaves no candidate and an empty
// result, a win its candidates and the best of them.
enum EvalEnd : uint8_t { kRefused, kWon };

// An evaluation's writes: it always sets the count and agari.
void Mark(EvalEnd) {
    const int count = g_mahjong.agari_cand_count;
    if (count > g_marks.high) g_marks.high = count > AGARI_CAND_MAX ? AGARI_CAND_MAX : count;
    g_marks.count = true;
    g_marks.agari = true;
}

// The tiles are read by kind, so red marks on the seat's tiles do not count;
// drawn stands for the seat's drawn tile.
AgariInfo* EvaluateOnce(const MahjongPlayer* p, int drawn, EvalEnd* end) {
    MahjongEngine& e = g_mahjong;
    e.agari_cand_count = 0;
    *end = kRefused;
    // The current result is cleared first; a win overwrites it whole, so it
    // is cleared where the hand is refused.
    auto refuse = []() -> AgariInfo* {
        std::memset(&g_mahjong.agari, 0, sizeof g_mahjong.agari);
        return nullptr;
    };

    // The concealed tiles first: most hands are refused by their counts alone,
    // before the melds are read.
    const int n = p->hand_count + 1;
    // n is 2, 5, 8, 11 or 14 (bits of kPairAndSets).
    constexpr uint32_t kPairAndSets = 1u << 2 | 1u << 5 | 1u << 8 | 1u << 11 | 1u << 14;
    if (n < 2 || n > 14 || !((kPairAndSets >> n) & 1)) return refuse();
    HandCounts counts;
    if (!GatherTiles(*p, drawn, &counts)) return refuse();
    const int shapes = MayComplete(counts, n, p->flags);
    if (!shapes) return refuse();

    // The melds and the concealed tiles must make exactly four sets and a pair.
    const int m = p->meld_count;
    if (m < 0 || m > 4 || p->hand_count != 13 - 3 * m) return refuse();

    // Only the words a reading is drafted from are set: scoring writes the rest.
    AgariInfo d;
    AgariClear<offsetof(AgariInfo, yaku)>(&d);
    d.spare = 0;
    for (auto& g : d.group) g.meld_index = -1;
    bool menzen = true;
    for (int i = 0; i < m; ++i) {
        const int type = p->meld_type[i];
        const int t0 = p->meld[i][0] & MJ_KIND_MASK;
        if (!mjIsKind(t0)) return refuse();
        AgariGroup& g = d.group[i];
        g.meld_index = i;
        g.tile = t0;
        if (type >= MJ_MELD_PON && type < MJ_MELD_MINKAN) {
            const int t1 = p->meld[i][1] & MJ_KIND_MASK;
            const int t2 = p->meld[i][2] & MJ_KIND_MASK;
            if (t1 == t0) {
                g.kind = AGARI_GROUP_MINKO;
            } else {
                g.kind = AGARI_GROUP_CHI;
                if (t1 < g.tile) g.tile = t1;
                if (t2 < g.tile) g.tile = t2;
            }
            menzen = false;
        } else if (type == MJ_MELD_ANKAN) {
            g.kind = AGARI_GROUP_ANKAN;
        } else if ((type >= MJ_MELD_MINKAN && type < MJ_MELD_ANKAN) ||
                   (type >= MJ_MELD_KAKAN && type <= MJ_MELD_KAKAN + 2)) {
            g.kind = AGARI_GROUP_MINKAN;
            menzen = false;
        } else {
            return refuse();
        }
    }
    d.agari_pai = drawn & MJ_KIND_MASK;
    d.flags = static_cast<int32_t>(p->flags & 0xFFF) | (menzen ? AGARI_FLAG_MENZEN : 0);

    Search(d, m, n, counts, (shapes & kMaySets) != 0, m == 0 && counts.kinds == 13);
    if (e.agari_cand_count <= 0) return refuse();
    int best = 0;
    for (int i = 1; i < e.agari_cand_count; ++i)
        if (Better(e.agari_cand[i], e.agari_cand[best])) best = i;
    e.agari = e.agari_cand[best];
    *end = kWon;
    return &e.agari;
}

AgariInfo* EvaluateHandEnding(const MahjongPlayer* p, int drawn, EvalEnd* end) {
    AgariInfo* ap = EvaluateOnce(p, drawn, end);
    Mark(*end);
    return ap;
}

// Remembered evaluations. A seat that keeps a ready hand is evaluated on the
// same hands draw after draw (the riichi check, the wait panel, furiten).
// An evaluation reads the seat record (the concealed kinds only as counts,
// the drawn kind, the flags, the melds' types and kinds), aka_count, the value
// tables, the rule words and _agari_lim2; it writes the candidate count, the
// candidates below it (each one whole) and agari, so replaying those writes
// leaves the engine as a fresh evaluation would. The tables (by what they
// were made from: every caller makes them just before) and the limit are
// checked once per caller as a context; an entry names its context by
// serial, and a serial is never reused. A change of the rule words drops
// every context, so nothing remembered under the old ones is found again.
struct EvalContext {
    TablesMade made;
    int32_t lim2;
    uint32_t serial;
};

enum { kEvalKeep = 4, kEvalEntries = 256, kEvalContexts = 8 };

struct EvalEntry {
    EvalKey key;
    bool used;
    bool older;  // of the two entries a key may take, the one a new key takes
    EvalEnd end;
    uint8_t count, best;
    AgariInfo cand[kEvalKeep];
};

struct EvalMemo {
    int32_t rule[MJ_RULE_WORDS];
    EvalContext context[kEvalContexts];
    uint32_t serial = 0;
    int next = 0;
    EvalEntry entry[kEvalEntries];
};
EvalMemo g_evals;

bool SameContext(const EvalContext& c, int32_t lim2) {
    const TablesMade& m = g_tables_made;
    if (c.serial == 0 || c.made.seat_wind != m.seat_wind || c.made.round_wind != m.round_wind || c.lim2 != lim2)
        return false;
    for (int i = 0; i < 5; ++i)
        if (c.made.dora[i] != m.dora[i] || c.made.ura[i] != m.ura[i]) return false;
    return true;
}

// The serial of the tables as last made, the rules and the limit; to be
// taken right after mahjongSetValueTables. 0 (remember nothing) while the log
// is on, since a fresh evaluation may log.
uint32_t EvalContextNow() {
    if (mahjong_log_enabled()) return 0;
    const MahjongEngine& e = g_mahjong;
    if (std::memcmp(g_evals.rule, e.rule.word, sizeof g_evals.rule) != 0) {
        std::memcpy(g_evals.rule, e.rule.word, sizeof g_evals.rule);
        for (EvalContext& o : g_evals.context) o.serial = 0;
    }
    for (const EvalContext& c : g_evals.context)
        if (SameContext(c, e._agari_lim2)) return c.serial;
    EvalContext& c = g_evals.context[g_evals.next];
    g_evals.next = (g_evals.next + 1) % kEvalContexts;
    if (++g_evals.serial == 0) {
        // The serials wrapped: forget every entry rather than reuse one.
        for (EvalEntry& en : g_evals.entry) en.used = false;
        for (EvalContext& o : g_evals.context) o.serial = 0;
        g_evals.serial = 1;
    }
    c.made = g_tables_made;
    c.lim2 = e._agari_lim2;
    c.serial = g_evals.serial;
    return c.serial;
}

// The key of p's hand as it stands but for its winning tile and the red
// count, which each ask fills in; null (evaluate afresh) without a context
// or for a hand no key holds.
EvalKey* KeyOf(const MahjongPlayer& p, uint32_t serial, EvalKey* k) {
    const int n = p.hand_count;
    if (serial == 0 || n < 0 || n > 13) return nullptr;
    std::memset(k, 0, sizeof *k);
    for (int i = 0; i < n; ++i) {
        const int code = p.hand[i] & MJ_KIND_MASK;
        k->kinds[code >> 4] += uint64_t(1) << (4 * (code & 15));
    }
    k->hand_count = n;
    k->meld_count = p.meld_count;
    k->flags = p.flags;
    k->serial = serial;
    if (p.meld_count >= 0 && p.meld_count <= 4) {
        for (int m = 0; m < p.meld_count; ++m) {
            k->meld_type[m] = p.meld_type[m];
            for (int i = 0; i < 3; ++i) k->meld_kind[m][i] = static_cast<uint8_t>(p.meld[m][i] & MJ_KIND_MASK);
        }
    }
    return k;
}

uint32_t SlotOf(const EvalKey& k) {
    uint64_t h = k.kinds[0] ^ (k.kinds[1] * 0x9E3779B97F4A7C15ull) ^ (k.kinds[2] * 0xC2B2AE3D27D4EB4Full) ^
                 (k.kinds[3] * 0x165667B19E3779F9ull);
    h ^= (uint64_t(uint32_t(k.drawn)) << 32 | k.flags) * 0xD6E8FEB86659FD93ull;
    h ^= uint64_t(uint32_t(k.aka) + uint32_t(k.meld_count) * 7 + k.serial * 131 + uint32_t(k.meld_type[0])) *
         0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
    return static_cast<uint32_t>(h * 0x9E3779B97F4A7C15ull >> 56) % kEvalEntries;
}

// mahjongEvaluateHand through the memo: key from KeyOf(p) with a serial from
// EvalContextNow, taken after the tables were made, and nothing of p but its
// winning tile, nor of the tables, rules and limit, changed since.
AgariInfo* EvaluateRemembered(const MahjongPlayer& p, EvalKey* hand) {
    EvalEnd end;
    MahjongEngine& e = g_mahjong;
    if (!hand) {
        if (!MayWork(kEvalWork)) return nullptr;
        return EvaluateHandEnding(&p, p.drawn, &end);
    }
    hand->drawn = p.drawn & MJ_KIND_MASK;
    hand->aka = e.aka_count;
    const EvalKey& key = *hand;
    // Two entries a key: work that asks many hands at once (a test of every
    // kind a hand may win on) is not stopped by two of them meeting in one.
    const uint32_t slot = SlotOf(key) & ~1u;
    EvalEntry* const pair = &g_evals.entry[slot];
    int at = pair[0].used && std::memcmp(&pair[0].key, &key, sizeof key) == 0   ? 0
             : pair[1].used && std::memcmp(&pair[1].key, &key, sizeof key) == 0 ? 1
                                                                                : -1;
    if (at >= 0) {
        // The other one is the older now.
        pair[at].older = false;
        pair[at ^ 1].older = true;
    }
    EvalEntry& en = pair[at >= 0 ? at : (!pair[0].used ? 0 : !pair[1].used ? 1 : pair[0].older ? 0 : 1)];
    if (at >= 0) {
        e.agari_cand_count = en.count;
        Mark(en.end);
        if (en.end == kRefused) {
            std::memset(&e.agari, 0, sizeof e.agari);
            return nullptr;
        }
        std::memcpy(e.agari_cand, en.cand, sizeof(AgariInfo) * en.count);
        e.agari = en.cand[en.best];
        return &e.agari;
    }
    if (!MayWork(kEvalWork)) return nullptr;
    AgariInfo* ap = EvaluateHandEnding(&p, p.drawn, &end);
    const int count = e.agari_cand_count;
    if (count < 0 || count > kEvalKeep || (end != kWon && count != 0)) return ap;
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (Better(e.agari_cand[i], e.agari_cand[best])) best = i;
    en.key = key;
    en.used = true;
    en.older = false;
    pair[(&en - pair) ^ 1].older = true;
    en.end = end;
    en.count = static_cast<uint8_t>(count);
    en.best = static_cast<uint8_t>(best);
    std::memcpy(en.cand, e.agari_cand, sizeof(AgariInfo) * count);
    return ap;
}

}  // namespace

AgariInfo* mahjongEvaluateHand(const MahjongPlayer* p) {
    EvalEnd end;
    return EvaluateHandEnding(p, p->drawn, &end);
}

AgariInfo* mahjongEvaluateHandRemembered(int pn, int with_ura, const MahjongPlayer* p) {
    mahjongSetValueTables(pn, with_ura);
    EvalKey key;
    return EvaluateRemembered(*p, KeyOf(*p, EvalContextNow(), &key));
}

AgariInfo* mahjong_calc(int pn, int tile) {
    if (!mjValidSeat(pn)) return nullptr;
    MahjongEngine& e = g_mahjong;
    mahjong_log("mahjong_calc 1:\n");
    if (!mjIsKind(tile & MJ_KIND_MASK)) return nullptr;
    // The seat is evaluated as it stands, with the tile as its drawn one: the
    // evaluation reads every tile by its kind, so no stripped copy is made.
    const MahjongPlayer& p = e.player[pn];
    if (!ValidCounts(p)) return nullptr;
    SetAka(RedCount(p) + ((tile & MJ_TILE_RED) ? 1 : 0));
    // 1, 4, 7, 10 or 13 tiles (ValidCounts: at most 13).
    if (!((0x2492u >> p.hand_count) & 1)) return nullptr;
    mahjongSetValueTables(pn, 1);
    EvalEnd end;
    AgariInfo* ap = EvaluateHandEnding(&p, tile & MJ_KIND_MASK, &end);
    if (ap) mahjong_log("mahjong_calc x:ap->tensu=%d, ap->fan=%d, ap->hu=%d\n", ap->tensu, ap->fan, ap->hu);
    return ap;
}

namespace {

// The kinds that may complete each seat's concealed tiles by their counts,
// kept by the tiles they were worked out from (a seat's hand changes only
// on its own turns, while every discard asks the three others; the own
// ready test and wait list ask of the same tiles). MayCompleteKinds reads
// of the flags only whether any thirteen kinds may be declared.
struct WinKindsMemo {
    int32_t hand_count = -1;
    int32_t kinds[13];
    bool any_thirteen;
    uint64_t may;
};
WinKindsMemo g_win_kinds[4];

bool AnyThirteen(uint32_t flags) { return (flags & MJ_FLAG_FIRST) && !(flags & MJ_FLAG_LON); }

bool KeptFor(const WinKindsMemo& m, const MahjongPlayer& p, bool any_thirteen) {
    bool same = m.hand_count == p.hand_count && m.any_thirteen == any_thirteen;
    for (int i = 0; i < p.hand_count && same; ++i) same = m.kinds[i] == (p.hand[i] & MJ_KIND_MASK);
    return same;
}

void Keep(WinKindsMemo& m, const MahjongPlayer& p, bool any_thirteen, uint64_t may) {
    m.may = may;
    m.hand_count = p.hand_count;
    m.any_thirteen = any_thirteen;
    for (int i = 0; i < p.hand_count; ++i) m.kinds[i] = p.hand[i] & MJ_KIND_MASK;
}

// MayCompleteKinds of seat pn's concealed tiles p (valid, counted in c),
// from the memo when they were asked before.
uint64_t SeatMayComplete(int pn, const MahjongPlayer& p, HandCounts& c, uint32_t flags) {
    const bool any_thirteen = AnyThirteen(flags);
    WinKindsMemo& m = g_win_kinds[pn & 3];
    if (KeptFor(m, p, any_thirteen)) return m.may;
    const uint64_t may = MayCompleteKinds(c, p.hand_count, flags);
    // Work ahead stopped at its limit may have left kinds out.
    if (!g_work.reached) Keep(m, p, any_thirteen, may);
    return may;
}

}  // namespace

int mahjongTenpaiCheckTables(int pn, bool set_tables) {
    if (!mjValidSeat(pn)) return 0;
    MahjongEngine& e = g_mahjong;
    MahjongPlayer c = e.player[pn];
    if (!ValidCounts(c)) return 0;
    SetAka(mahjongStripRed(&c));
    if (c.hand_count % 3 != 1) return 0;
    if (set_tables) mahjongSetValueTables(pn, 1);
    HandCounts counts;
    const bool counted = CountConcealed(c, &counts);
    // The kinds not held four times (concealed kans count), lowest first as
    // they are tried.
    uint64_t open = kAllKinds;
    for (int i = 0; i < c.hand_count; ++i) {
        const int k = c.hand[i] & MJ_KIND_MASK;
        if (counts.count[k] >= 4) open &= ~(uint64_t(1) << k);
    }
    for (int m = 0; m < c.meld_count; ++m)
        if (c.meld_type[m] == MJ_MELD_ANKAN) open &= ~(uint64_t(1) << (c.meld[m][0] & MJ_KIND_MASK));
    if (!open) return 0;
    const uint64_t may = counted ? SeatMayComplete(pn, c, counts, c.flags) & open : 0;
    // With the tables made here the evaluations go through the memo (and
    // count as work when worked out ahead).
    // The memo's key only for a hand with a kind to evaluate.
    EvalKey key_space;
    EvalKey* key = set_tables && may ? KeyOf(c, EvalContextNow(), &key_space) : nullptr;
    int result = 0;
    for (uint64_t b = may; b; b &= b - 1) {
        c.drawn = __builtin_ctzll(b);
        const AgariInfo* ap = set_tables ? EvaluateRemembered(c, key) : mahjongEvaluateHand(&c);
        if (ap) result |= ap->tensu > 0 ? 2 : 1;
    }
    // The other kinds are refused by their counts, which leaves no candidate
    // and an empty result: the last kind tried says what is left.
    if (!((may >> (63 - __builtin_clzll(open))) & 1)) SetRefused();
    return result;
}

namespace {

// Whether suit s (0-2 numbers, 3 honours), holding `total` tiles by the
// counts in c, splits into sets (with the pair when one pair over) as
// MayComplete asks of it.
bool SuitSplits(HandCounts& c, int s, int total) {
    static const uint8_t kRest[16] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
    const int rest = kRest[total & 0xF];
    if (rest == 1) return false;
    if (s == 3) {
        int odd = 0, pairs = 0;
        for (int k = MJ_TON; k <= MJ_TON + 12; k += 2) {
            odd += (0x12u >> c.count[k]) & 1;
            pairs += c.count[k] == 2;
        }
        return odd == 0 && pairs <= 1;
    }
    uint16_t* nine = c.count + 16 * s + 1;
    uint32_t numbers = 0;
    for (int i = 0; i < 9; ++i) numbers |= uint32_t(nine[i] > 0) << i;
    if (!numbers) return true;
    return rest == 2 ? SetsAndPair(nine, numbers) != 0 : SetsOnly(nine, numbers);
}

}  // namespace

uint32_t mahjongDiscardsMayComplete(const MahjongPlayer* p) {
    if (!ValidCounts(*p) || p->hand_count % 3 != 1 || !p->drawn) return ~0u;
    HandCounts c;
    if (!GatherTiles(*p, p->drawn, &c)) return ~0u;
    // Seven pairs needs six kinds held twice after the discard, thirteen
    // kinds twelve different kinds: such hands are left to the ready test.
    int pairs = 0;
    for (uint64_t h = c.held; h; h &= h - 1) pairs += c.count[__builtin_ctzll(h)] >= 2;
    if (pairs >= 6 || c.kinds >= 12) return ~0u;
    // Sets and a pair: the completing tile joins one suit, so every other
    // suit must split as it stands after the discard.
    int total[4];
    uint32_t failing = 0;
    for (int s = 0; s < 4; ++s) {
        total[s] = int((c.suits >> (8 * s)) & 0xFF);
        failing |= uint32_t(!SuitSplits(c, s, total[s])) << s;
    }
    if (__builtin_popcount(failing) > 2) return 0;
    int8_t byKind[64];
    std::memset(byKind, -1, sizeof byKind);
    uint32_t may = 0;
    for (int i = 0; i <= p->hand_count; ++i) {
        const int k = (i < p->hand_count ? p->hand[i] : p->drawn) & MJ_KIND_MASK;
        if (byKind[k] < 0) {
            const int s = mjSuit(k);
            --c.count[k];
            const uint32_t after = (failing & ~(1u << s)) | uint32_t(!SuitSplits(c, s, total[s] - 1)) << s;
            ++c.count[k];
            byKind[k] = __builtin_popcount(after) <= 1;
        }
        may |= uint32_t(byKind[k]) << i;
    }
    return may;
}

namespace {

// The sets-and-pair part of MayCompleteKinds for concealed tiles whose suit
// f alone does not split: only a tile joining f can complete them, so only
// f's remainders and joining numbers are asked (known: f's answers when the
// caller has them).
uint64_t JoinOneSuit(HandCounts& c, int f, SuitAsk* known) {
    static const uint8_t kRest[16] = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
    int pair_suits = 0;
    for (int t = 0; t < 4; ++t) {
        const int r = t == f ? (kRest[(c.suits >> (t * 8)) & 0xF] + 1) % 3 : kRest[(c.suits >> (t * 8)) & 0xF];
        if (r == 1) return 0;
        pair_suits += r == 2;
    }
    if (pair_suits != 1) return 0;
    if (f < 3) {
        SuitAsk ask = known ? *known : SuitFitOf(c.count + 16 * f + 1);
        return uint64_t(AddsOf(ask, c.count + 16 * f + 1)) << (16 * f + 1);
    }
    auto odd = [](int count) { return int((0x12u >> count) & 1); };
    int honour_odd = 0, honour_pairs = 0;
    for (uint64_t h = c.held >> MJ_TON; h; h &= h - 1) {
        const int count = c.count[MJ_TON + __builtin_ctzll(h)];
        honour_odd += odd(count);
        honour_pairs += count == 2;
    }
    if (honour_pairs > 2 || honour_odd > 1) return 0;
    uint64_t may = 0;
    for (uint64_t h = c.held >> MJ_TON; h; h &= h - 1) {
        const int k = MJ_TON + __builtin_ctzll(h);
        const int had = c.count[k];
        if (honour_odd - odd(had) + odd(had + 1) == 0 && honour_pairs - (had == 2) + (had + 1 == 2) <= 1)
            may |= uint64_t(1) << k;
    }
    return may;
}

}  // namespace

namespace {

// mahjongRichiTrials made afresh.
bool RichiTrialsNow(int pn, uint32_t* ready_slots) {
    if (!mjValidSeat(pn)) return false;
    MahjongEngine& e = g_mahjong;
    MahjongPlayer& p = e.player[pn];
    const int n = p.hand_count;
    if (!ValidCounts(p) || n % 3 != 1 || !p.drawn) return false;
    HandCounts all;
    if (!GatherTiles(p, p.drawn, &all)) return false;
    // After a discard at most one suit may fail to split, and with one failing
    // the completing tile must join that suit (a number suit's answers come
    // from the memo); the seven- and thirteen-kind shapes are asked apart.
    int total[4];
    uint32_t failing = 0;
    for (int s = 0; s < 4; ++s) {
        total[s] = int((all.suits >> (8 * s)) & 0xFF);
        const bool splits = s < 3 ? SuitFitOf(all.count + 16 * s + 1).fit.splits : SuitSplits(all, 3, total[3]);
        failing |= uint32_t(!splits) << s;
    }
    const uint32_t flags = (p.flags | MJ_FLAG_RICHI) & ~static_cast<uint32_t>(MJ_FLAG_LON | MJ_FLAG_FIRST);
    const uint32_t had = p.flags;
    p.flags = flags;
    mahjongSetValueTables(pn, 1);
    p.flags = had;
    const uint32_t context = EvalContextNow();

    int reds = (p.drawn & MJ_TILE_RED) ? 1 : 0;
    for (int i = 0; i < n; ++i) reds += (p.hand[i] & MJ_TILE_RED) ? 1 : 0;
    uint64_t kans = 0;
    for (int m = 0; m < p.meld_count; ++m) {
        for (int i = 0; i < MeldTileCount(p.meld_type[m]); ++i) reds += (p.meld[m][i] & MJ_TILE_RED) ? 1 : 0;
        if (p.meld_type[m] == MJ_MELD_ANKAN) kans |= uint64_t(1) << (p.meld[m][0] & MJ_KIND_MASK);
    }

    uint64_t fours = 0;
    int pairs = 0;
    for (uint64_t h = all.held; h; h &= h - 1) {
        const int k = __builtin_ctzll(h);
        if (all.count[k] >= 4) fours |= uint64_t(1) << k;
        pairs += all.count[k] >= 2;
    }

    // Three suits that do not split leave two whatever is thrown: no discard
    // waits (without the seven- and thirteen-kind shapes in reach), and of
    // the trials only the last different tile's red count, its empty
    // candidates and its empty result are left.
    if (__builtin_popcount(failing) >= 3 && pairs < 6 && all.kinds < 12) {
        auto thrown_before = [&](int i) {
            const int32_t tile = i < n ? p.hand[i] : p.drawn;
            for (int j = 0; j < i; ++j)
                if (p.hand[j] == tile) return true;
            return false;
        };
        int last = n;
        while (last > 0 && thrown_before(last)) --last;
        const int32_t tile = last < n ? p.hand[last] : p.drawn;
        const int k = tile & MJ_KIND_MASK;
        const uint64_t four = all.count[k] - 1 < 4 ? fours & ~(uint64_t(1) << k) : fours;
        if (kAllKinds & ~kans & ~four) {
            SetAka(reds - ((tile & MJ_TILE_RED) ? 1 : 0));
            SetRefused();
            *ready_slots = 0;
            return true;
        }
    }

    int32_t thrown[17];
    bool ready[17];
    int tried = 0;
    uint32_t out = 0;
    // Which trial each tile code below 128 had (the codes seen by bits);
    // any other code is looked for among the trials.
    uint64_t seen[2] = {0, 0};
    int8_t trial_of[128];
    for (int i = 0; i <= n; ++i) {
        // Work ahead past its limit goes no further this time.
        if (g_work.reached) return true;
        const int32_t tile = i < n ? p.hand[i] : p.drawn;
        int j = 0;
        if (static_cast<uint32_t>(tile) < 128) {
            const uint64_t bit = uint64_t(1) << (tile & 63);
            if (seen[tile >> 6] & bit) {
                j = trial_of[tile];
            } else {
                seen[tile >> 6] |= bit;
                trial_of[tile] = static_cast<int8_t>(tried);
                j = tried;
            }
        } else {
            while (j < tried && thrown[j] != tile) ++j;
        }
        if (j == tried) {
            thrown[tried] = tile;
            ready[tried] = false;
            SetAka(reds - ((tile & MJ_TILE_RED) ? 1 : 0));
            // The concealed tiles after the discard, counted as the ready
            // test counts them.
            const int k = tile & MJ_KIND_MASK;
            --all.count[k];
            all.suits -= kSuitStep.step[k];
            const bool gone = all.count[k] == 0;
            if (gone) {
                all.held &= ~(uint64_t(1) << k);
                --all.kinds;
            }
            // Kinds held four times after the discard are no waits.
            uint64_t four = fours;
            if (all.count[k] < 4) four &= ~(uint64_t(1) << k);
            const uint64_t open = kAllKinds & ~kans & ~four;
            uint64_t may = 0;
            const int a = mjSuit(k);
            const uint32_t others = failing & ~(1u << a);
            if (open && (others & (others - 1))) {
                // Two other suits fail to split whatever this one does.
                may = ShapeKinds(all, n, flags) & open;
            } else if (open) {
                SuitAsk ask{};
                bool splits;
                if (a < 3) {
                    ask = SuitFitOf(all.count + 16 * a + 1);
                    splits = ask.fit.splits;
                } else {
                    splits = SuitSplits(all, 3, total[3] - 1);
                }
                const uint32_t after = others | uint32_t(!splits) << a;
                if (!after)
                    may = MayCompleteKinds(all, n, flags);
                else if (!(after & (after - 1)))
                    may = JoinOneSuit(all, __builtin_ctz(after), int(__builtin_ctz(after)) == a ? &ask : nullptr) |
                          ShapeKinds(all, n, flags);
                else
                    may = ShapeKinds(all, n, flags);
                may &= open;
            }
            if (may) {
                MahjongPlayer c = p;
                if (i < n) c.hand[i] = p.drawn;
                c.flags = flags;
                mahjongStripRed(&c);
                EvalKey key_space;
                EvalKey* key = KeyOf(c, context, &key_space);
                for (uint64_t b = may; b; b &= b - 1) {
                    c.drawn = __builtin_ctzll(b);
                    const AgariInfo* ap = EvaluateRemembered(c, key);
                    if (ap && ap->tensu > 0) ready[tried] = true;
                }
            }
            if (open && !((may >> (63 - __builtin_clzll(open))) & 1)) SetRefused();
            ++all.count[k];
            all.suits += kSuitStep.step[k];
            if (gone) {
                all.held |= uint64_t(1) << k;
                ++all.kinds;
            }
            ++tried;
        }
        if (ready[j]) out |= 1u << i;
    }
    *ready_slots = out;
    return true;
}

}  // namespace

int mahjongMayWinOn(int pn, int tile, bool ron) {
    if (!mjValidSeat(pn) || !mjIsKind(tile & MJ_KIND_MASK)) return -1;
    const MahjongPlayer& p = g_mahjong.player[pn];
    if (!ValidCounts(p) || p.hand_count % 3 != 1) return -1;
    // The flags the count test reads: thirteen kinds of any sort only on a
    // first-turn self-draw.
    const uint32_t flags = ron ? uint32_t(MJ_FLAG_LON) : p.flags & (MJ_FLAG_FIRST | MJ_FLAG_LON);
    const bool any_thirteen = AnyThirteen(flags);
    WinKindsMemo& m = g_win_kinds[pn];
    if (!KeptFor(m, p, any_thirteen)) {
        HandCounts counts;
        if (!CountConcealed(p, &counts)) return -1;
        const uint64_t may = MayCompleteKinds(counts, p.hand_count, flags);
        if (g_work.reached) return int((may >> (tile & MJ_KIND_MASK)) & 1);
        Keep(m, p, any_thirteen, may);
    }
    return int((m.may >> (tile & MJ_KIND_MASK)) & 1);
}

void mahjongWarmWinKinds(int pn) { mahjongMayWinOn(pn, mahjong_kinds[0], true); }

int lon_check(int pn) { return mahjongLonCheckKnowing(pn, -2); }

int mahjongLonCheckKnowing(int pn, int may_win) {
    if (!mjValidSeat(pn)) return 0;
    MahjongEngine& e = g_mahjong;
    MahjongPlayer& p = e.player[pn];
    p.flags |= MJ_FLAG_LON;
    if (e.yama_cnt >= 122 - e.kan_cnt) p.flags |= MJ_FLAG_HAITEI;
    mahjong_log("lon_check 1:pn=%d, sutehai=%02x\n", pn, e.sutehai);
    const int tile = e.sutehai & (MJ_KIND_MASK | MJ_TILE_RED);
    if (!mahjong_log_enabled() && (may_win == -2 ? mahjongMayWinOn(pn, tile, true) : may_win) == 0) {
        // What the calculation leaves when the counts refuse the tile.
        SetAka(RedCount(p) + ((tile & MJ_TILE_RED) ? 1 : 0));
        mahjongSetValueTables(pn, 1);
        SetRefused();
        p.flags &= ~static_cast<uint32_t>(MJ_FLAG_LON);
        return 0;
    }
    const AgariInfo* ap = mahjong_calc(pn, tile);
    p.flags &= ~static_cast<uint32_t>(MJ_FLAG_LON);
    if (!ap) return 0;
    if (ap->tensu == 0) {
        mahjong_log("役がない！！\n");
        return 0;
    }
    e.agari_tensu[pn] = ap->tensu;
    // The furiten test evaluates other tiles; the caller keeps this result.
    const AgariInfo result = *ap;
    const int furiten = mahjongIsFuriten(pn);
    e.agari = result;
    if (furiten) {
        mahjong_log("フリテン\n");
        return 0;
    }
    mahjong_log("lon_check 3:pn=%d, agari_tensu=%d, agari_lim=%d\n", pn, e.agari_tensu[pn], e.agari_lim);
    return 1;
}

int mahjongIsFuriten(int pn) { return FuritenCommon(pn, true); }

int mahjongIsFuritenWait(int pn) { return FuritenCommon(pn, false); }

void mahjongMarkFuriten(int discarder, int tile) {
    const int k = tile & MJ_KIND_MASK;
    if (!mjValidSeat(discarder) || !mjIsKind(k)) return;
    g_mahjong.own_discard[discarder][k] = 1;
    for (int s = 0; s < 4; ++s)
        if (s != discarder) g_mahjong.passed[s][k] = 1;
}

void mahjongClearPassed(int pn) {
    if (!mjValidSeat(pn)) return;
    if (g_mahjong.player[pn].flags & MJ_FLAG_ANY_RICHI) return;
    std::memset(g_mahjong.passed[pn], 0, sizeof g_mahjong.passed[pn]);
}

int mahjongListWaits(int pn, WaitEntry* out) {
    if (!mjValidSeat(pn)) return 0;
    MahjongEngine& e = g_mahjong;
    MahjongPlayer c = e.player[pn];
    if (!ValidCounts(c)) return 0;
    SetAka(mahjongStripRed(&c));
    if (c.hand_count % 3 != 1) return 0;
    // Valued as a plain self-draw: no ippatsu, replacement or first-turn yaku.
    c.flags &= ~static_cast<uint32_t>(MJ_FLAG_LON | MJ_FLAG_IPPATSU | MJ_FLAG_RINSHAN | MJ_FLAG_FIRST);
    mahjongSetValueTables(pn, 0);
    EvalKey key_space;
    EvalKey* key = KeyOf(c, EvalContextNow(), &key_space);
    int32_t left[64];
    CountNotHeld(c, left);
    // Only the kinds the counts let through are evaluated; the others would
    // leave no candidate and an empty result, which the last kind tried says.
    HandCounts counts;
    const uint64_t may = CountConcealed(c, &counts) ? SeatMayComplete(pn, c, counts, c.flags) : 0;
    int n = 0;
    bool last_refused = false;
    for (int i = 0; i < MJ_KIND_COUNT && n < MAHJONG_WAIT_MAX; ++i) {
        const int k = mahjong_kinds[i];
        if (left[k] <= 0) continue;
        last_refused = !((may >> k) & 1);
        if (last_refused) continue;
        c.drawn = k;
        const AgariInfo* ap = EvaluateRemembered(c, key);
        if (ap && ap->tensu > 0) FillWaitEntry(&out[n++], k, *ap);
    }
    if (last_refused) SetRefused();
    // Furiten does not depend on the winning tile outside the thirteen-sided
    // wait, which this test leaves out.
    if (n > 0) {
        const uint8_t furiten = static_cast<uint8_t>(mahjongIsFuritenWait(pn));
        for (int i = 0; i < n; ++i) out[i].furiten = furiten;
    }
    return n;
}

namespace {

// mahjongSimulateDiscardWaits made afresh.
int SimulateDiscardWaitsNow(int pn, int slot, WaitEntry* out) {
    if (!mjValidSeat(pn)) return 0;
    MahjongEngine& e = g_mahjong;
    MahjongPlayer& p = e.player[pn];
    if (!ValidCounts(p)) return 0;
    const MahjongPlayer saved = p;
    // The discard as the turn performs it: just after a call the last
    // concealed tile stands in for the drawn one.
    if (p.drawn == 0) {
        if (p.hand_count < 1) return 0;
        p.hand_count -= 1;
        p.drawn = p.hand[p.hand_count];
    }
    if (slot < 0 || slot > p.hand_count) {
        p = saved;
        return 0;
    }
    if (slot == p.hand_count) p.drawn |= MJ_TILE_TSUMOGIRI;
    p.hand[p.hand_count] = p.drawn;
    const int32_t chosen = p.hand[slot];
    p.hand[slot] = p.hand[p.hand_count];
    p.hand[p.hand_count] = chosen;
    mahjongSortTiles(p.hand, p.hand_count);
    p.drawn = 0;
    if (p.river_count >= 0 && p.river_count < 40) p.river[p.river_count++] = chosen;

    const int k = chosen & MJ_KIND_MASK;
    const uint8_t old = e.own_discard[pn][k];
    e.own_discard[pn][k] = 1;
    const int n = mahjongListWaits(pn, out);
    e.own_discard[pn][k] = old;
    p = saved;
    return n;
}

// Outcomes worked out ahead. The table knows some evaluations' inputs
// frames before it asks (the next seat's hand and the wall's next tile, the
// human's hand while his turn's delay runs): those are made then, on frames
// with time to spare, and what they answered and wrote is recorded. The ask
// itself, its inputs unchanged, replays the record: the answers and every
// engine word the work wrote (the red count, the value tables, the candidate
// count, the candidates written and agari) as the work left them, so the
// engine ends as the work made afresh would leave it. A record is keyed on
// everything the work reads: the seat record, the seat's furiten marks, the
// indicators and the kans that show them, the winds, the rule words and the
// limit.
struct AheadKey {
    int32_t op, pn, slot, lim2;
    int32_t bakaze, oya, kan_cnt;
    int32_t dora[5], ura[5];
    int32_t rule[MJ_RULE_WORDS];
    MahjongPlayer seat;
    uint8_t own_discard[64], passed[64];
};
static_assert(sizeof(AheadKey) == 4 * (7 + 2 * 5 + MJ_RULE_WORDS) + sizeof(MahjongPlayer) + 128,
              "an ahead key has no padding: keys are compared as bytes");

enum AheadOp : int32_t { kAheadRichi = 1, kAheadWaits = 2, kAheadTenpai = 3 };

// The engine words an evaluation may write.
struct EngineWrites {
    int32_t aka_count, cand_count;
    TablesMade made;
    uint64_t tables_from[2];
    int32_t yakuhai_value[64], dora_value[64], ura_value[64];
    AgariInfo agari;
    AgariInfo cand[AGARI_CAND_MAX];
};

void TakeWrites(EngineWrites* w, const WriteMarks& m) {
    const MahjongEngine& e = g_mahjong;
    if (m.aka) w->aka_count = e.aka_count;
    if (m.count) w->cand_count = e.agari_cand_count;
    if (m.tables) {
        w->made = g_tables_made;
        std::memcpy(w->tables_from, e.tables_from, sizeof w->tables_from);
        std::memcpy(w->yakuhai_value, e.yakuhai_value, sizeof w->yakuhai_value);
        std::memcpy(w->dora_value, e.dora_value, sizeof w->dora_value);
        std::memcpy(w->ura_value, e.ura_value, sizeof w->ura_value);
    }
    if (m.agari) w->agari = e.agari;
    std::memcpy(w->cand, e.agari_cand, sizeof(AgariInfo) * size_t(m.high));
}

void PutWrites(const EngineWrites& w, const WriteMarks& m) {
    MahjongEngine& e = g_mahjong;
    if (m.aka) e.aka_count = w.aka_count;
    if (m.count) e.agari_cand_count = w.cand_count;
    if (m.tables) {
        g_tables_made = w.made;
        std::memcpy(e.tables_from, w.tables_from, sizeof w.tables_from);
        std::memcpy(e.yakuhai_value, w.yakuhai_value, sizeof w.yakuhai_value);
        std::memcpy(e.dora_value, w.dora_value, sizeof w.dora_value);
        std::memcpy(e.ura_value, w.ura_value, sizeof w.ura_value);
    }
    if (m.agari) e.agari = w.agari;
    std::memcpy(e.agari_cand, w.cand, sizeof(AgariInfo) * size_t(m.high));
}

struct AheadRecord {
    bool used;
    AheadKey key;
    int32_t result;  // the ready slots, or the wait count
    bool taken;      // the riichi trials took the hand
    WriteMarks marks;
    WaitEntry waits[MAHJONG_WAIT_MAX];
    EngineWrites writes;
};

// One riichi record and one tenpai test a seat, one wait list a discard slot.
struct AheadRecords {
    AheadRecord richi[4];
    AheadRecord tenpai[4];
    AheadRecord waits[16];
    EngineWrites before;  // the engine words around a piece of work ahead
    AheadKey tried;       // the work last left unfinished, and how often
    int tries;
};
AheadRecords g_ahead;

// Tries after which unfinished work is given up (its evaluations keep
// pushing each other out of the memo).
constexpr int kAheadTries = 24;

void KeyContext(AheadKey* k, int op, int pn, int slot) {
    const MahjongEngine& e = g_mahjong;
    k->op = op;
    k->pn = pn;
    k->slot = slot;
    k->lim2 = e._agari_lim2;
    k->bakaze = e.bakaze;
    k->oya = e.oya;
    k->kan_cnt = e.kan_cnt;
    std::memcpy(k->dora, e.dora_ind, sizeof k->dora);
    std::memcpy(k->ura, e.ura_ind, sizeof k->ura);
    std::memcpy(k->rule, e.rule.word, sizeof k->rule);
}

// The riichi trials read of the seat only its tiles, melds and (with riichi
// put in, the win on a discard and the first go-around taken out) flags;
// false for a record the trials refuse at once.
bool RichiKey(int pn, AheadKey* k) {
    if (!mjValidSeat(pn) || mahjong_log_enabled()) return false;
    const MahjongPlayer& p = g_mahjong.player[pn];
    if (!ValidCounts(p) || p.hand_count % 3 != 1 || !p.drawn) return false;
    std::memset(k, 0, sizeof *k);
    KeyContext(k, kAheadRichi, pn, 0);
    MahjongPlayer& s = k->seat;
    std::memcpy(s.hand, p.hand, sizeof(int32_t) * size_t(p.hand_count));
    s.hand_count = p.hand_count;
    s.drawn = p.drawn;
    s.flags = (p.flags | MJ_FLAG_RICHI) & ~static_cast<uint32_t>(MJ_FLAG_LON | MJ_FLAG_FIRST);
    s.meld_count = p.meld_count;
    for (int m = 0; m < p.meld_count; ++m) {
        s.meld_type[m] = p.meld_type[m];
        std::memcpy(s.meld[m], p.meld[m], sizeof s.meld[m]);
    }
    return true;
}

// The simulated discard (and the tenpai test, slot 0) reads the whole seat
// record and its furiten marks.
bool WaitsKey(int pn, int slot, AheadKey* k, int op = kAheadWaits) {
    if (!mjValidSeat(pn) || slot < 0 || slot >= 16 || mahjong_log_enabled()) return false;
    const MahjongEngine& e = g_mahjong;
    std::memset(k, 0, sizeof *k);
    KeyContext(k, op, pn, slot);
    k->seat = e.player[pn];
    std::memcpy(k->own_discard, e.own_discard[pn], sizeof k->own_discard);
    std::memcpy(k->passed, e.passed[pn], sizeof k->passed);
    return true;
}

const AheadRecord* Recorded(const AheadRecord& r, const AheadKey& k) {
    return r.used && std::memcmp(&r.key, &k, sizeof k) == 0 ? &r : nullptr;
}

enum AheadState { kAheadLeft = MJ_AHEAD_LEFT, kAheadMade = MJ_AHEAD_MADE, kAheadKept = MJ_AHEAD_KEPT };

// Runs `work` within `limit` (see MayWork) and records it into r under k
// when it finishes; the engine words it wrote are put back either
// way (the work itself puts back what else it changes).
template <typename Work>
AheadState RecordAhead(AheadRecord& r, const AheadKey& k, int limit, Work work) {
    if (Recorded(r, k)) return kAheadKept;
    const bool again = std::memcmp(&g_ahead.tried, &k, sizeof k) == 0;
    if (again && g_ahead.tries >= kAheadTries) return kAheadKept;
    const WriteMarks outer = g_marks;
    const WriteMarks all{AGARI_CAND_MAX, true, true, true, true};
    TakeWrites(&g_ahead.before, all);
    g_marks = WriteMarks{0, false, false, false, false};
    g_work = WorkLimit{true, false, false, limit};
    bool taken = false;
    const int32_t result = work(&taken, r.waits);
    const bool finished = !g_work.reached;
    g_work = WorkLimit{};
    const WriteMarks made = g_marks;
    if (finished) {
        r.used = true;
        r.key = k;
        r.result = result;
        r.taken = taken;
        r.marks = made;
        TakeWrites(&r.writes, made);
    } else {
        r.used = false;
        if (!again) {
            g_ahead.tried = k;
            g_ahead.tries = 0;
        }
        ++g_ahead.tries;
    }
    PutWrites(g_ahead.before, made);
    g_marks = outer;
    return finished ? kAheadMade : kAheadLeft;
}

}  // namespace

bool mahjongRichiTrials(int pn, uint32_t* ready_slots) {
    AheadKey k;
    if (RichiKey(pn, &k)) {
        if (const AheadRecord* r = Recorded(g_ahead.richi[pn], k)) {
            PutWrites(r->writes, r->marks);
            if (r->taken) *ready_slots = uint32_t(r->result);
            return r->taken;
        }
    }
    return RichiTrialsNow(pn, ready_slots);
}

int mahjongTenpaiCheck(int pn) {
    AheadKey k;
    // A seat with no test worked out ahead needs no key (every own discard
    // asks).
    if (mjValidSeat(pn) && g_ahead.tenpai[pn].used && WaitsKey(pn, 0, &k, kAheadTenpai)) {
        if (const AheadRecord* r = Recorded(g_ahead.tenpai[pn], k)) {
            PutWrites(r->writes, r->marks);
            return r->result;
        }
    }
    return mahjongTenpaiCheckTables(pn, true);
}

int mahjongSimulateDiscardWaits(int pn, int slot, WaitEntry* out) {
    AheadKey k;
    if (WaitsKey(pn, slot, &k)) {
        if (const AheadRecord* r = Recorded(g_ahead.waits[slot], k)) {
            PutWrites(r->writes, r->marks);
            std::memcpy(out, r->waits, sizeof(WaitEntry) * size_t(r->result));
            return r->result;
        }
    }
    return SimulateDiscardWaitsNow(pn, slot, out);
}

int mahjongWarmRichiTrials(int pn, int32_t drawn, int limit) {
    if (!mjValidSeat(pn) || !drawn) return kAheadKept;
    MahjongPlayer& p = g_mahjong.player[pn];
    const int32_t had = p.drawn;
    p.drawn = drawn;
    AheadKey k;
    AheadState state = kAheadKept;
    if (RichiKey(pn, &k)) {
        state = RecordAhead(g_ahead.richi[pn], k, limit, [pn](bool* taken, WaitEntry*) {
            uint32_t ready = 0;
            *taken = RichiTrialsNow(pn, &ready);
            return int32_t(ready);
        });
    }
    p.drawn = had;
    return state;
}

int mahjongWarmTenpaiCheck(int pn, int limit) {
    AheadKey k;
    if (!WaitsKey(pn, 0, &k, kAheadTenpai)) return kAheadKept;
    return RecordAhead(g_ahead.tenpai[pn], k, limit, [pn](bool* taken, WaitEntry*) {
        *taken = true;
        return int32_t(mahjongTenpaiCheckTables(pn, true));
    });
}

int mahjongWarmDiscardWaits(int pn, int slot, int limit) {
    AheadKey k;
    if (!WaitsKey(pn, slot, &k)) return kAheadKept;
    return RecordAhead(g_ahead.waits[slot], k, limit, [pn, slot](bool* taken, WaitEntry* waits) {
        *taken = true;
        return int32_t(SimulateDiscardWaitsNow(pn, slot, waits));
    });
}
