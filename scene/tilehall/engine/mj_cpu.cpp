#include "scene/tilehall/engine/mj_cpu.h"

#include <cstdint>
#include <cstring>

#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_random.h"

namespace {

const int kDrawChance[20] = {0, 14, 26, 36, 45, 53, 59, 65, 70, 75, 78, 81, 84, 87, 89, 90, 92, 93, 94, 95};
const int kPairChance[9] = {0, 40, 64, 78, 87, 92, 95, 97, 98};
const int kCentrality[10] = {0, 1, 2, 3, 4, 4, 4, 3, 2, 1};

// Evaluation context of one decision.
int32_t s_shikou_flag;
int32_t s_danger[16];
const uint8_t* s_atbl1;
const uint8_t* s_atbl2;

// ---------------------------------------------------------------------------
// The block split search's types and state
// ---------------------------------------------------------------------------

struct Partial {
    int tile;
    int value;
};

// What a split's blocks (and the melds) add up to before the closing
// bonuses. The search keeps one running copy, so the splits that share a
// prefix share its sums; only the closing step is done per split.
struct BlockSums {
    int h = 0;
    bool yaochu = false;
    int sets = 0, set_value = 0, run_type = 0, loose = 0;
    bool head = false;
    int head_value = 0, head_tile = 0;
    int set_groups = 0;  // bit per suit of the sets
    int np = 0;          // partials so far
};

// Partials in score order summed for every count of them taken in full:
// full[i] the values of the first i, rest[i] the 2/3 values from i on,
// groups[i] the suits of the first i. What the first k of a joined split's
// partials add is then read, not counted.
template <int N>
struct PartialSums {
    int full[N + 1], rest[N + 1], groups[N + 1];
    void Set(const Partial* p, int np) {
        full[0] = 0;
        groups[0] = 0;
        for (int i = 0; i < np; ++i) {
            full[i + 1] = full[i] + p[i].value;
            groups[i + 1] = groups[i] | 1 << mjSuit(p[i].tile);
        }
        rest[np] = 0;
        for (int i = np; i > 0; --i) rest[i - 1] = rest[i] + p[i - 1].value * 2 / 3;
    }
};

// What a block of a kind at a code adds to the sums depends on nothing the
// search changes (but a pair: the first is the head), so it is worked out
// once a search. Index CPU_BLOCK_PAIR holds a pair after the head.
struct BlockDelta {
    BlockSums sums;
    Partial partial;
};

// The splits of the tiles from a suit on are searched once: whenever the
// search reaches the suit's first tile, the tiles left are the hand's own
// from there, and what a split of them adds depends only on whether the head
// is placed already. Each such split is kept as its sums and its partials
// (summed in score order) and joined with every split of the lower suits that
// reaches it, which scores exactly the joined split the search would reach.
struct SuffixSplit {
    BlockSums sums;           // from zero (head: the flag the splits were made under)
    PartialSums<7> partials;  // in score order (OrderRisingPartials)
};
enum { kSuffixPool = 8192 };
struct SuffixList {
    int first, count;
    bool built, kept;  // kept: every split fitted in the pool
};

// The lists outlive a search: the discards of one decision (and the calls
// valued under the same view) leave most suits as they were, and a kept
// split depends only on its suits' counts and on what the blocks are worth
// (unseen copies, dora and yakuhai values, the flags). Lists are found by
// suit, head and the counts from the suit on; any change of worth drops all.
struct SearchWorth {
    int32_t unseen[64], dora[64], yaku[64];
    int flag, weight;
};
struct CachedList {
    uint32_t hash;
    bool used;
    uint8_t suit, head;
    uint8_t counts[64];  // from the suit's first code on
    SuffixList list;
};
enum { kCachedSlots = 512, kCachedMost = 256 };

// One step of the search, on an explicit stack so that a search can stop
// after a budget of steps and go on later exactly where it stopped. A split
// frame tries the blocks that can start at its lowest tile one by one; a
// suit frame is the search reaching a suit's first tile; the join frames
// walk a kept list.
struct SearchFrame {
    enum Type : uint8_t { kSplit, kSuit, kJoin, kKeepJoined, kPrefix, kBuild } type;
    uint8_t step;  // split: the next block to try; suit, prefix: the stage
    uint8_t rank;
    int8_t undo;  // split: the block whose tiles go back when its search ends (-1 none)
    int a, n, depth, c;
    int j;  // join and prefix frames: the next kept split
    BlockSums sums;
    SuffixList* list;
    SuffixList* alone;  // build frames: the suit's own splits
};
enum { kStackMost = 3 * CPU_BLOCK_MAX + 8 };

// A list being rid of its covered splits, a few at a time (DropCovered).
enum { kDropBuckets = 1024 };
struct DropWork {
    SuffixList* list;
    bool rising;  // the list's partials as placed move with it
    int i, kept, gone, in, out;
    uint32_t mask;  // buckets in use less one (about two a split, so few to clear for a short list)
    int16_t head[kDropBuckets];
    int16_t next[kSuffixPool];
};

// Everything one search reads and changes. The plain context serves the
// one-call valuations; a stepped discard decision has its own, so that other
// thinking in between its steps cannot disturb a search that stopped midway.
struct SearchCtx {
    const MahjongPlayer* hand;  // hand under evaluation
    int32_t unseen[64];
    int32_t counts[64];  // concealed tiles of the hand being block-scored
    int32_t best;
    // The partials of the split being built (its sums hold how many), the
    // yakuhai weight of the search and the tiles not yet in a block (by code).
    Partial partials[CPU_BLOCK_MAX];
    int weight;
    int32_t left[64];
    BlockDelta delta[CPU_BLOCK_DOUBLE_CLOSED + 1][64];
    bool deltaKnown[CPU_BLOCK_DOUBLE_CLOSED + 1][64];
    SuffixSplit suffix[kSuffixPool];
    int suffixUsed;
    SuffixList* suffixLists[4][2];  // this search's, by suit and head placed
    SuffixList* collecting;         // the list being made (its splits are kept, not scored)
    bool collectRising;             // the list being made is a lowest suit's (its partials kept as placed)
    bool suffixOff;
    int collectBase;  // partials placed before the list's first tile
    SearchWorth worth;
    bool worthKept;
    CachedList cached[kCachedSlots];
    int cachedCount;
    SearchFrame stack[kStackMost];
    int top;                               // frames on the stack
    PartialSums<CPU_BLOCK_MAX> joinLower;  // the join frame's lower split (one join at a time)
    // The lowest suit's splits alone (their partials as placed, by pool
    // index) and where the next suit starts: the search from there is the
    // join of each of them with the higher suits.
    Partial rising[kSuffixPool][7];
    int prefixTiles, nextLowest;
    DropWork drop;  // the list being cleaned (one at a time)
    int charge;     // what the step under way cost (a leaf scored, a block's sums made), in instructions
};
SearchCtx s_plainCtx;
SearchCtx* S = &s_plainCtx;

int Chance(int o) { return kDrawChance[o < 0 ? 0 : (o > 19 ? 19 : o)]; }
int PairChance(int u) { return kPairChance[u < 0 ? 0 : (u > 8 ? 8 : u)]; }
int Max(int a, int b) { return a > b ? a : b; }
// Unseen copies of a code; codes beside a suit's ends hold no tile.
int U(int code) { return code >= 0 && code < 64 ? S->unseen[code] : 0; }
int Held(int code) { return code >= 0 && code < 64 ? S->counts[code] : 0; }
int Dora(int code) { return code >= 0 && code < 64 ? E.dora_value[code] : 0; }
int Yaku(int code) { return code >= 0 && code < 64 ? E.yakuhai_value[code] : 0; }

// S x chance / W in 4096ths, without 32-bit overflow of the product.
int Expected(int64_t s, int chance, int w) { return static_cast<int>((s * chance / w) >> 12); }

// The four group signatures of the concealed tiles.
void Signatures(const MahjongPlayer& p, int sig[4]) {
    sig[0] = sig[1] = sig[2] = sig[3] = 0;
    for (int i = 0; i < p.hand_count && i < 16; ++i) {
        const int k = p.hand[i] & MJ_KIND_MASK;
        sig[mjSuit(k)] += mahjongSignatureWeight(k);
    }
}

// What the pieces of a wait valuation cost in steps: a candidate tile
// through the engine's scoring 5, one that it scores (a win, or a shape
// worth nothing) 25 more, and one for every four codes passed over; a scan
// or a draw set up 4, and one more for each position looked at for the
// draw.
enum { kEvalSteps = 5, kWinSteps = 25, kScanSteps = 4, kCodesAStep = 4 };
// Codes passed over by a wait's piece, in steps (a part of four is one).
int Passed(int codes) { return (codes + kCodesAStep - 1) / kCodesAStep; }
// The dearest piece of a wait with what follows it: the last candidate
// after 64 codes passed over, then the block search set up (kStartSteps).
enum { kWaitMost = 1 + 64 / kCodesAStep + 30 };
// What the block search's pieces cost, in instructions (the dearest of each
// measured): a block tried, and on top the search of the tiles left pushed,
// a block's sums made (once a decision for most blocks) or a whole split
// scored or kept (a block tried does one of the first and the last); a suit
// reached (its kept list looked up, the lower partials summed); a stage of a
// prefix or build frame (a clean-up's splits on top, kDropSplitCost...); a
// walk of a kept list begun, and each of its splits joined and scored, or
// kept joined. The search counts what its pieces did and pays the steps
// that make up at its end.
enum {
    kSplitCost = 80,
    kPushCost = 200,
    kDeltaCost = 125,
    kLeafCost = 400,
    kSuitCost = 300,
    kPrefixCost = 300,
    kBuildCost = 450,
    kWalkCost = 150,
    kJoinCost = 130,
    kKeepCost = 210,
};
static_assert(kPushCost <= kLeafCost, "a block tried pushes a search or ends in a leaf");
// A build frame's stages (StepBuild) each at its own dearest: the next
// suit's lists pushed, the suit's own splits begun, their clean-up begun,
// the list made begun, a kept split joined with the next suit's list, the
// list made's clean-up begun, the frame ended; and a piece of a clean-up
// (its splits on top).
constexpr int kBuildStageCost[8] = {350, 350, 450, 150, 300, 450, 150, 250};
static_assert(kBuildCost >= 450, "kBuildCost is the dearest stage");

// Whether a group's tiles split into sets and at most one pair, read off the
// loaded bitmaps whatever the thinking flags (for what an evaluation may
// cost, not for what the player sees).
bool GroupSplits(int g, int signature) {
    const uint8_t* t = g == 3 ? s_atbl2 : s_atbl1;
    const int size = g == 3 ? MJ_ATBL_HONOR_SIGNATURES : MJ_ATBL_SUIT_SIGNATURES;
    if (signature < 0 || signature >= size) return false;
    return (t[signature >> 3] >> (signature & 7)) & 1;
}

// The concealed tiles' shape as far as the engine's count test reads it: a
// candidate tile can pass that test (and so be dear to evaluate) only when
// its group and every other one then split, or when the hand may make
// seven pairs or a thirteen-kind hand; any other candidate is refused by
// its counts. Without the bitmaps every candidate may pass.
struct HandShape {
    int sig[4];
    bool splits[4];
    int broken = 0;   // groups that do not split
    bool any = true;  // every candidate may pass

    HandShape() = default;
    explicit HandShape(const MahjongPlayer& p) {
        Signatures(p, sig);
        if (!s_atbl1 || !s_atbl2) return;
        for (int g = 0; g < 4; ++g) {
            splits[g] = GroupSplits(g, sig[g]);
            broken += !splits[g];
        }
        any = false;
        if (p.hand_count == 13) {
            // Seven pairs wants six kinds held twice, the thirteen-kind
            // hands twelve kinds, before the candidate.
            int32_t counts[64] = {};
            int kinds = 0, pairs = 0;
            for (int i = 0; i < 13; ++i) {
                const int n = ++counts[p.hand[i] & MJ_KIND_MASK];
                kinds += n == 1;
                pairs += n == 2;
            }
            any = kinds >= 12 || pairs >= 6;
        }
    }
    // No candidate can pass: two groups do not split, and one tile mends one.
    bool None() const { return !any && broken >= 2; }
    bool MayPass(int c) const {
        if (any) return true;
        const int g = c >> 4;
        return broken - !splits[g] + !GroupSplits(g, sig[g] + mahjongSignatureWeight(c)) == 0;
    }
};

// A wait valuation (wait_value_direct, wait_value, count_live_waits) one
// candidate tile at a time, as every unseen code through the engine's
// scoring is too dear for one piece of a stepped decision. Filtered by the
// bitmaps, a hand with two groups incomplete cannot wait, and with one
// incomplete only that group's codes can win. T counts every candidate's
// copies. The record's drawn tile is the candidate while the scan is under
// way, and is put back at its end.
struct WaitScan {
    MahjongPlayer* p = nullptr;
    const int32_t* unseen = nullptr;
    bool filtered = false, done = true;
    int sig[4];
    bool open[4];     // groups whose codes may win
    HandShape shape;  // unfiltered: which candidates may pass the count test
    int code = 0, total = 0, hits = 0;
    int64_t sum = 0;
    int32_t saved = 0;

    void Start(MahjongPlayer* rec, const int32_t* u, bool filter) {
        p = rec;
        unseen = u;
        filtered = filter;
        code = total = hits = 0;
        sum = 0;
        done = true;
        open[0] = open[1] = open[2] = open[3] = true;
        if (filtered) {
            Signatures(*p, sig);
            const bool complete[4] = {is_complete_suit(sig[0]) != 0, is_complete_suit(sig[1]) != 0,
                                      is_complete_suit(sig[2]) != 0, is_complete_honors(sig[3]) != 0};
            const int incomplete = !complete[0] + !complete[1] + !complete[2] + !complete[3];
            if (incomplete >= 2) return;
            // Only c's group changes: the others must already be complete.
            for (int g = 0; g < 4; ++g) open[g] = incomplete - !complete[g] == 0;
        } else {
            // No tile can complete the hand: every candidate is refused, so
            // the wait is worth nothing without trying them.
            shape = HandShape(*p);
            if (shape.None()) return;
        }
        for (int c = 0; c < 64; ++c)
            if (unseen[c] > 0) total += unseen[c];
        saved = p->drawn;
        done = false;
    }
    // The next candidate tried (the codes before it that have no copy or
    // cannot complete their group passed over, as far as `room` goes), if
    // it fits as one that wins; at the end, the scan closed if that and
    // `tail` (what the caller does next) fit. Its cost in steps: 0 when
    // nothing fitted.
    int Step(int64_t room = INT64_MAX, int tail = 0) {
        if (done) return 0;
        const int from = code;
        for (; code < 64; ++code) {
            if (Passed(code + 1 - from) > room) return Passed(code - from);
            const int c = code;
            if (unseen[c] <= 0) continue;
            if (filtered) {
                const int g = c >> 4;
                if (!open[g]) continue;
                const int s2 = sig[g] + mahjongSignatureWeight(c);
                if (!(g == 3 ? is_complete_honors(s2) : is_complete_suit(s2))) continue;
            }
            // Only a candidate that may pass the count test may be scored.
            const int passed = Passed(code + 1 - from);
            const bool dear = filtered || shape.MayPass(c);
            if (room < passed + kEvalSteps + (dear ? kWinSteps : 0)) return Passed(code - from);
            ++code;
            p->drawn = c;
            const AgariInfo* a = mahjongEvaluateHand(p);
            if (!a) return kEvalSteps + passed;
            if (a->tensu <= 0) return kEvalSteps + kWinSteps + passed;  // scored, worth nothing
            hits += unseen[c];
            sum += static_cast<int64_t>(a->tensu) * unseen[c];
            return kEvalSteps + kWinSteps + passed;
        }
        const int passed = Passed(code - from);
        if (room < passed + 1 + tail) return passed;
        p->drawn = saved;
        done = true;
        return passed + 1;
    }
    // wait_value's answer once done.
    int Value(int draws) const {
        if (sum == 0) return 0;
        return Expected(sum, draw_chance(total, hits, Max(draws, 1) / 2), hits);
    }
    void Finish() {
        while (!done) Step();
    }
};

// The draws worth simulating: every concealed code, and suit neighbours up to
// two away.
void UsefulDraws(const MahjongPlayer& p, bool useful[64]) {
    std::memset(useful, 0, 64);
    for (int i = 0; i < p.hand_count && i < 16; ++i) {
        const int k = p.hand[i] & MJ_KIND_MASK;
        useful[k] = true;
        if (k < 0x30)
            for (int d = -2; d <= 2; ++d)
                if (k + d >= 0 && k + d < 64) useful[k + d] = true;
    }
}

void SetValueTables(int pn) {
    E.tables_from[0] = E.tables_from[1] = 0;
    std::memset(E.yakuhai_value, 0, sizeof E.yakuhai_value);
    std::memset(E.dora_value, 0, sizeof E.dora_value);
    std::memset(E.ura_value, 0, sizeof E.ura_value);
    E.yakuhai_value[MJ_HAKU] = 1;
    E.yakuhai_value[MJ_HATSU] = 1;
    E.yakuhai_value[MJ_CHUN] = 1;
    E.yakuhai_value[MJ_TON + 2 * (E.bakaze & 3)] += 1;
    E.yakuhai_value[MJ_TON + 2 * ((pn - E.kyoku) & 3)] += 1;
    const int shown = mahjongDoraCount();
    for (int i = 0; i < shown; ++i) {
        const int k = mahjong_dora_next[E.dora_ind[i] & MJ_KIND_MASK];
        if (mjIsKind(k)) E.dora_value[k] += 1;
    }
}

// Preparation steps 2-4 on A (already stripped): the value tables and the
// evaluation copy B.
MahjongPlayer PrepareEval(int pn, const MahjongPlayer& a) {
    SetValueTables(pn);
    MahjongPlayer b = a;
    b.flags &=
        ~static_cast<uint32_t>(MJ_FLAG_IPPATSU | MJ_FLAG_RINSHAN | MJ_FLAG_FIRST | MJ_FLAG_HAITEI | MJ_FLAG_CHANKAN);
    b.flags |= MJ_FLAG_LON;
    if (mahjongIsMenzen(&a)) b.flags |= MJ_FLAG_RICHI;
    return b;
}

// B with its drawn tile moved into position i (position hand_count throws the
// drawn tile itself), valued without a drawn tile.
int ValueOfDiscard(const MahjongPlayer& b, int i, int32_t* unseen, int wall_left) {
    MahjongPlayer c = b;
    c.hand[i] = b.hand[b.hand_count];
    c.hand[b.hand_count] = 0;
    c.drawn = 0;
    return evaluate_hand_copy(&c, unseen, wall_left);
}

// Throwing either of two equal tiles leaves the same hand: each kind is
// valued once, at its first position.
bool FirstOfKind(const MahjongPlayer& b, int i, bool seen[64]) {
    bool& s = seen[b.hand[i] & MJ_KIND_MASK];
    const bool first = !s;
    s = true;
    return first;
}

int BestDiscardValue(const MahjongPlayer& b, int32_t* unseen, int wall_left) {
    int best = 0;
    bool seen[64] = {};
    for (int i = 0; i <= b.hand_count; ++i)
        if (FirstOfKind(b, i, seen)) best = Max(best, ValueOfDiscard(b, i, unseen, wall_left));
    return best;
}

// B after calling d with the two hand tiles x and y: the meld behind the
// others, the tiles closed up, the last one standing in for the drawn tile.
MahjongPlayer WithCall(const MahjongPlayer& b, int x, int y, int m0, int m1, int m2) {
    MahjongPlayer c = b;
    const int m = c.meld_count;
    c.meld_type[m] = MJ_MELD_PON;
    c.meld[m][0] = m0;
    c.meld[m][1] = m1;
    c.meld[m][2] = m2;
    c.meld[m][3] = 0;
    c.meld_count = m + 1;
    int take[2] = {x, y};
    for (int t : take) {
        for (int i = 0; i < c.hand_count; ++i) {
            if ((c.hand[i] & MJ_KIND_MASK) != t) continue;
            for (int j = i; j + 1 < c.hand_count; ++j) c.hand[j] = c.hand[j + 1];
            c.hand_count -= 1;
            break;
        }
    }
    c.hand_count -= 1;
    c.drawn = c.hand[c.hand_count];
    c.flags &= ~static_cast<uint32_t>(MJ_FLAG_RICHI);
    return c;
}

struct ThinkLimit {
    explicit ThinkLimit(const char* name) {
        if (s_shikou_flag & SHIKOU_AGARI_LIM2) E._agari_lim2 = E.agari_lim2;
        mahjong_log("%s:teban=%d, _agari_lim2 = %d\n", name, E.teban, E._agari_lim2);
    }
    ~ThinkLimit() { E._agari_lim2 = 0; }
};

bool CpuInRichi(const MahjongPlayer& p) { return (p.flags & MJ_FLAG_ANY_RICHI) != 0; }

// shikou2 and shikou3 steps 1-4: A with the discard as drawn tile, the
// evaluation copy B and the concealed counts; false when the player does not
// call at all.
bool PrepareCall(int pn, const char* tag, MahjongPlayer* a, MahjongPlayer* b, int32_t counts[64]) {
    *a = E.player[pn];
    const int d = E.sutehai & MJ_KIND_MASK;
    a->drawn = d;
    if (CpuInRichi(*a)) {
        mahjong_log("%s 1:ans=0\n", tag);
        return false;
    }
    E.aka_count = mahjongStripRed(a);
    *b = PrepareEval(pn, *a);
    std::memset(counts, 0, 64 * sizeof(int32_t));
    int suit[3] = {0, 0, 0};
    for (int i = 0; i < a->hand_count && i < 16; ++i) {
        const int k = a->hand[i] & MJ_KIND_MASK;
        ++counts[k];
        if (mjSuit(k) < 3) ++suit[mjSuit(k)];
    }
    if (mjSuit(d) < 3) ++suit[mjSuit(d)];
    const bool no_flush = suit[0] + suit[1] > 2 && suit[0] + suit[2] > 2 && suit[1] + suit[2] > 2;
    if (no_flush && mahjongIsMenzen(a)) {
        int y = E.yakuhai_value[d] > 0;
        for (int k = 0; k < 64; ++k)
            if (E.yakuhai_value[k] > 0 && counts[k] >= 3) ++y;
        if (y < (E.honba < 5 ? 1 : 2)) {
            mahjong_log("%s 2:ans=0\n", tag);
            return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------

namespace {

// Signature weight by tile code: 5^(number - 1) for suit tiles, 5^i for the
// i-th honour, 0 for codes that are no tile.
struct WeightTable {
    int32_t weight[64];
    constexpr WeightTable() : weight() {
        for (int k = 0; k < 64; ++k) {
            if (!mjIsKind(k)) continue;
            const int e = k < 0x30 ? (k & 0xF) - 1 : (k - MJ_TON) / 2;
            int32_t v = 1;
            for (int i = 0; i < e; ++i) v *= 5;
            weight[k] = v;
        }
    }
};
constexpr WeightTable kWeights;

}  // namespace

int mahjongSignatureWeight(int tile) { return kWeights.weight[tile & MJ_KIND_MASK]; }

void mahjong_set_atbl(const uint8_t* atbl1, const uint8_t* atbl2) {
    s_atbl1 = atbl1;
    s_atbl2 = atbl2;
}

int is_complete_suit(int signature) {
    if ((s_shikou_flag & SHIKOU_NO_BITMAP) || !s_atbl1) return 0;
    if (signature < 0 || signature >= MJ_ATBL_SUIT_SIGNATURES) return 0;
    return (s_atbl1[signature >> 3] >> (signature & 7)) & 1;
}

int is_complete_honors(int signature) {
    if ((s_shikou_flag & SHIKOU_NO_BITMAP) || !s_atbl2) return 0;
    if (signature < 0 || signature >= MJ_ATBL_HONOR_SIGNATURES) return 0;
    return (s_atbl2[signature >> 3] >> (signature & 7)) & 1;
}

int is_complete_hand(int man, int pin, int sou, int honors) {
    return is_complete_suit(man) && is_complete_suit(pin) && is_complete_suit(sou) && is_complete_honors(honors);
}

// ---------------------------------------------------------------------------
// Valuation
// ---------------------------------------------------------------------------

void set_shikou_flag(int flags) { s_shikou_flag = flags; }
int get_shikou_flag() { return s_shikou_flag; }

int draw_chance(int unseen_total, int hits, int draws) {
    if (hits + draws >= unseen_total) return 4096;
    if (draws <= 0) return 0;
    int64_t q = 4096;
    for (int k = 0; k < draws; ++k) q = q * (unseen_total - hits - k) / (unseen_total - k);
    return 4096 - static_cast<int>(q);
}

int wait_value_direct(MahjongPlayer* record, const int32_t* unseen, int draws) {
    WaitScan w;
    w.Start(record, unseen, false);
    w.Finish();
    return w.Value(draws);
}

int wait_value(MahjongPlayer* record, const int32_t* unseen, int draws) {
    WaitScan w;
    w.Start(record, unseen, true);
    w.Finish();
    return w.Value(draws);
}

int count_live_waits(MahjongPlayer* record, const int32_t* unseen) {
    WaitScan w;
    w.Start(record, unseen, true);
    w.Finish();
    return w.hits;
}

namespace {

// The useful draws with unseen copies, each valued by the best wait_value
// of the hand with the draw put in place of one of its tiles: tenpai_value
// weighs them by their copies, the riichi test keeps the best. Worked in
// pieces (a draw set up, a position's wait set up, one candidate of that
// wait), so a stepped decision can stop between any two. Positions holding
// equal tiles leave the same hand, so each is valued once; a change that
// leaves two groups incomplete cannot wait, which the changed signatures
// tell without building the hand (wait_value's own first test).
struct DrawScan {
    bool useful[64];
    int code, total, hits, best;
    int64_t sum;
    // The draw under way (-1 none), the next position to put it in and the
    // best wait found so far; the groups' completeness before the change.
    int drawn, pos, most;
    int sig[4], whole[4], incomplete, with_c;
    uint64_t tried_kinds;  // positions holding plain codes, by code
    int32_t tried[16];     // and any other values
    int ntried;
    int32_t saved;  // the tile of the position whose wait is under way (pos - 1)
    WaitScan wait;

    void Start(const MahjongPlayer& p) {
        UsefulDraws(p, useful);
        code = total = hits = best = 0;
        sum = 0;
        drawn = -1;
        wait.done = true;
        // Without the bitmaps no group reads complete, so no draw leaves a
        // hand that can wait: nothing to value.
        if ((s_shikou_flag & SHIKOU_NO_BITMAP) || !s_atbl1 || !s_atbl2) code = 64;
    }
    // One piece, if its dearest cost fits `room` (at the end, with `tail`,
    // what the caller does next); false once every draw is valued. *units:
    // its cost in steps, 0 when nothing fitted.
    bool Step(MahjongPlayer* record, int32_t* unseen, int draws, int* units, int64_t room = INT64_MAX, int tail = 0) {
        *units = 0;
        if (drawn < 0) {
            while (code < 64 && (!useful[code] || unseen[code] <= 0)) ++code;
            if (room < kScanSteps + (code == 64 ? tail : 0)) return true;
            *units = kScanSteps;
            if (code == 64) return false;
            BeginDraw(record, unseen);
            return true;
        }
        if (!wait.done) {
            *units = wait.Step(room);
            if (wait.done) {
                most = Max(most, wait.Value(draws));
                record->hand[pos - 1] = saved;
            }
            return true;
        }
        if (room < 2 * kScanSteps + 16) return true;
        *units = kScanSteps + NextPosition(record, unseen);
        return true;
    }
    // tenpai_value's estimate of the hand one draw from waiting.
    int OneAway(int wall_left) const {
        if (sum == 0) return 0;
        return Expected(sum, draw_chance(total, hits, wall_left / 8), hits) * 66 / 100;
    }

private:
    static int Complete(int g, int signature) {
        return g == 3 ? is_complete_honors(signature) : is_complete_suit(signature);
    }
    void BeginDraw(MahjongPlayer* record, int32_t* unseen) {
        const int c = code++;
        drawn = c;
        total += unseen[c];
        unseen[c] -= 1;
        most = 0;
        pos = 0;
        tried_kinds = 0;
        ntried = 0;
        Signatures(*record, sig);
        // Only the groups of c and of the tile it replaces change: the
        // others' completeness is the hand's own.
        for (int g = 0; g < 4; ++g) whole[g] = Complete(g, sig[g]);
        incomplete = !whole[0] + !whole[1] + !whole[2] + !whole[3];
        const int gc = mjSuit(c);
        with_c = Complete(gc, sig[gc] + mahjongSignatureWeight(c));
        if (incomplete >= 4) EndDraw(unseen);  // a change completes two groups at most
    }
    // The next position that may wait gets the draw and its wait begun;
    // the positions looked at.
    int NextPosition(MahjongPlayer* record, int32_t* unseen) {
        const int gc = mjSuit(drawn);
        const int wc = mahjongSignatureWeight(drawn);
        const int from = pos;
        for (; pos < record->hand_count && pos < 16; ++pos) {
            const int32_t here = record->hand[pos];
            if (here >= 0 && here < 64) {
                const uint64_t bit = uint64_t(1) << here;
                if (tried_kinds & bit) continue;
                tried_kinds |= bit;
            } else {
                int j = 0;
                while (j < ntried && tried[j] != here) ++j;
                if (j < ntried) continue;
                tried[ntried++] = here;
            }
            const int k = here & MJ_KIND_MASK;
            const int gk = mjSuit(k);
            const int wk = mahjongSignatureWeight(k);
            int now;
            if (gk == gc)
                now = incomplete - !whole[gc] + !Complete(gc, sig[gc] - wk + wc);
            else
                now = incomplete - !whole[gc] - !whole[gk] + !with_c + !Complete(gk, sig[gk] - wk);
            if (now >= 2) continue;
            saved = here;
            record->hand[pos++] = drawn;
            wait.Start(record, unseen, true);
            if (wait.done) record->hand[pos - 1] = saved;  // nothing can win: worth 0
            return kScanSteps + pos - from;
        }
        EndDraw(unseen);
        return pos - from;
    }
    void EndDraw(int32_t* unseen) {
        const int c = drawn;
        unseen[c] += 1;
        best = Max(best, most);
        if (most > 0) {
            hits += unseen[c];
            sum += static_cast<int64_t>(most) * unseen[c];
        }
        drawn = -1;
    }
};

}  // namespace

int best_wait_after_draw(MahjongPlayer* record, int32_t* unseen, int draws) {
    DrawScan scan;
    scan.Start(*record);
    int units;
    while (scan.Step(record, unseen, draws, &units)) {
    }
    return scan.best;
}

int tenpai_value(MahjongPlayer* record, int32_t* unseen, int wall_left) {
    const int v = wait_value_direct(record, unseen, wall_left);
    if (v > 0) return v;
    if (wall_left <= 1) return 0;
    DrawScan scan;
    scan.Start(*record);
    int units;
    while (scan.Step(record, unseen, wall_left / 2, &units)) {
    }
    return scan.OneAway(wall_left);
}

void mahjongCpuSetEvalHand(const MahjongPlayer* record, const int32_t* unseen) {
    S->hand = record;
    if (unseen != S->unseen) std::memcpy(S->unseen, unseen, sizeof S->unseen);
    std::memset(S->counts, 0, sizeof S->counts);
    for (int i = 0; i < record->hand_count && i < 16; ++i) ++S->counts[record->hand[i] & MJ_KIND_MASK];
}

int mahjongCpuBestBlockScore() { return S->best; }

int evaluate_hand(MahjongPlayer* record, int32_t* unseen, int wall_left) {
    if (unseen != S->unseen) std::memcpy(S->unseen, unseen, sizeof S->unseen);
    const int b = tenpai_value(record, S->unseen, wall_left);
    if (b > 0) return b * 20 + 1200;
    if (wall_left < 3) return 0;
    const int n = record->hand_count < 0 ? 0 : (record->hand_count > 14 ? 14 : record->hand_count);
    int32_t tiles[14];
    for (int i = 0; i < n; ++i) tiles[i] = record->hand[i] & MJ_KIND_MASK;
    mahjongSortTiles(tiles, n);
    mahjongCpuSetEvalHand(record, S->unseen);
    S->best = 0;
    enum_blocks(tiles, n, 0);
    const int m = wall_left < 16 ? wall_left - 1 : 14;
    return S->best * m / 10;
}

int evaluate_hand_copy(const MahjongPlayer* record, int32_t* unseen, int wall_left) {
    MahjongPlayer copy = *record;
    const MahjongPlayer* previous = S->hand;
    S->hand = &copy;
    const int v = evaluate_hand(&copy, unseen, wall_left);
    S->hand = previous;
    return v;
}

namespace {

int YakuhaiWeight() { return (s_shikou_flag & SHIKOU_YAKUHAI_HEAVY) ? 50 : 35; }

void Yao(BlockSums& s, int tile) {
    if (mjIsYaochu(tile)) s.yaochu = true;
}

BlockSums MeldSums(const MahjongPlayer* hand, int w) {
    BlockSums s;
    for (int i = 0; hand && i < hand->meld_count && i < 4; ++i) {
        const int type = hand->meld_type[i];
        if (type < MJ_MELD_PON || type > MJ_MELD_KAKAN + 2) continue;
        const int t = hand->meld[i][0] & MJ_KIND_MASK;
        ++s.sets;
        s.set_groups |= 1 << mjSuit(t);
        if (type < MJ_MELD_MINKAN) {
            const int t1 = hand->meld[i][1] & MJ_KIND_MASK;
            const int t2 = hand->meld[i][2] & MJ_KIND_MASK;
            Yao(s, t), Yao(s, t1), Yao(s, t2);
            if (t1 == t) {
                s.set_value += 90 + w * Yaku(t) + 90 * Dora(t);
                s.h += Yaku(t);
            } else {
                int m = t < t1 ? t : t1;
                m = m < t2 ? m : t2;
                s.set_value += 90 + 30 * (Dora(m) + Dora(m + 1) + Dora(m + 2));
                ++s.run_type;
            }
        } else {
            Yao(s, t);
            s.set_value += 90 + w * Yaku(t) + 120 * Dora(t);
            s.h += Yaku(t);
        }
    }
    return s;
}

void AddBlock(BlockSums& s, Partial* partials, int kind, int t, int w) {
    const int num = mjNumber(t);
    auto add_partial = [&](int tile, int value) { partials[s.np++] = Partial{tile, value}; };
    switch (kind) {
        case CPU_BLOCK_ISOLATED:
            if (U(t) > 2) s.loose += 2 * Yaku(t);
            s.loose += 3 * Dora(t);
            if (t < 0x30) {
                s.loose += kCentrality[num];
                s.loose += (Held(t - 1) || Held(t + 1)) ? 2 : 1;
                if ((num <= 2 && !Held(t + 1) && !Held(t + 2) && Held(t + 3)) ||
                    (num >= 8 && !Held(t - 1) && !Held(t - 2) && Held(t - 3)))
                    s.loose -= 1;
            }
            break;
        case CPU_BLOCK_TRIPLET:
            ++s.sets;
            s.set_groups |= 1 << mjSuit(t);
            Yao(s, t);
            s.set_value += 100 + w * Yaku(t) + 90 * Dora(t);
            s.h += Yaku(t);
            break;
        case CPU_BLOCK_RUN:
            ++s.sets;
            ++s.run_type;
            s.set_groups |= 1 << mjSuit(t);
            Yao(s, t), Yao(s, t + 2);
            s.set_value += 100 + 30 * (Dora(t) + Dora(t + 1) + Dora(t + 2));
            break;
        case CPU_BLOCK_PAIR:
            if (!s.head) {
                s.head = true;
                s.head_tile = t;
                Yao(s, t);
                s.head_value = (U(t) > 0 ? 50 + 25 * Yaku(t) : 50) + 60 * Dora(t);
            } else if (U(t) > 0 && !(s_shikou_flag & SHIKOU_NO_PAIR_PARTIAL)) {
                const int p = PairChance(U(t));
                Yao(s, t);
                add_partial(t, p * ((s_shikou_flag & SHIKOU_LOW_PAIR_PARTIAL) ? 5 : 20) / 100 + Yaku(t) * p * w / 100 +
                                   Dora(t) * p * 90 / 100);
            }
            break;
        case CPU_BLOCK_TWO_SIDED:
        case CPU_BLOCK_EDGE: {
            ++s.run_type;
            if (kind == CPU_BLOCK_EDGE) Yao(s, t), Yao(s, t + 1);
            const int o = U(t - 1) + U(t + 2);
            if (o == 0) break;
            add_partial(t, Chance(o) * 80 / 100 + Dora(t - 1) * Chance(U(t - 1)) * 30 / 100 +
                               Dora(t) * Chance(o) * 30 / 100 + Dora(t + 1) * Chance(o) * 30 / 100 +
                               Dora(t + 2) * Chance(U(t + 2)) * 30 / 100);
            break;
        }
        case CPU_BLOCK_CLOSED: {
            ++s.run_type;
            Yao(s, t), Yao(s, t + 2);
            const int o = U(t + 1);
            if (o == 0) break;
            int x = o;
            if (num > 2) x += U(t - 1) * U(t - 2) / 8;
            if (num < 6) x += U(t + 3) * U(t + 4) / 8;
            const int c = Chance(U(t + 1));
            add_partial(t, Chance(x) * 80 / 100 + Dora(t) * c * 30 / 100 + Dora(t + 1) * c * 30 / 100 +
                               Dora(t + 2) * c * 30 / 100);
            break;
        }
        case CPU_BLOCK_DOUBLE_CLOSED: {
            ++s.run_type;
            const int o = U(t + 1) + U(t + 3);
            if (o == 0) break;
            int x = o;
            if (num > 2) x += U(t - 1) * U(t - 2) / 8;
            if (num < 4) x += U(t + 5) * U(t + 6) / 8;
            const int c1 = Chance(U(t + 1)), c3 = Chance(U(t + 3));
            add_partial(t, Chance(x) * 80 / 100 + Dora(t) * c1 * 30 / 100 + Dora(t + 1) * c1 * 30 / 100 +
                               Dora(t + 2) * Chance(o) * 30 / 100 + Dora(t + 3) * c3 * 30 / 100 +
                               Dora(t + 4) * c3 * 30 / 100);
            break;
        }
        default:
            break;
    }
}

// The partials highest tile code first, equal codes in split order (a
// stable insertion sort).
void OrderPartials(const Partial* unsorted, int np, Partial* partials) {
    for (int i = 0; i < np; ++i) {
        const Partial p = unsorted[i];
        int j = i - 1;
        while (j >= 0 && partials[j].tile < p.tile) {
            partials[j + 1] = partials[j];
            --j;
        }
        partials[j + 1] = p;
    }
}

// The same order for partials placed lowest tile first, as the search
// places them: runs of equal codes from the last to the first.
void OrderRisingPartials(const Partial* rising, int np, Partial* partials) {
    int out = 0;
    for (int end = np; end > 0;) {
        int start = end - 1;
        while (start > 0 && rising[start - 1].tile == rising[end - 1].tile) --start;
        for (int i = start; i < end; ++i) partials[out++] = rising[i];
        end = start;
    }
}

// How many partials count in full.
int FullPartials(const BlockSums& s) {
    const int np = s.np;
    const int k = s.sets + np < 5 ? np : 4 - s.sets;
    return k < 0 ? 0 : (k > np ? np : k);
}

// The closing step, given what the partials add (the first k in full, the
// rest at 2/3 each) and the suits of the first k.
inline __attribute__((always_inline)) int CloseScore(const BlockSums& s, int k, int partial_score, int partial_groups,
                                                     const MahjongPlayer* hand) {
    int h = s.h;
    const int sets = s.sets;
    int score = s.head_value + s.set_value + s.loose * 3 / 2 + partial_score;
    const int groups = s.set_groups | (s.head ? 1 << mjSuit(s.head_tile) : 0) | partial_groups;
    const int n = (s.head ? 1 : 0) + k + sets;
    const bool riichi = hand && (hand->flags & MJ_FLAG_RICHI);
    if (riichi) {
        if (s.run_type == 4) {
            h += 2;
            score += 170;
        } else {
            h += 1;
            score += 100;
        }
    }
    if (n > 4 || (s_shikou_flag & SHIKOU_FLUSH_ALWAYS)) {
        const int suits = groups & 7;
        const bool one_suit = suits == 1 || suits == 2 || suits == 4;
        if (one_suit && !(groups & 8)) {
            score += 250;
            h += 5;
        } else if (one_suit) {
            score += 120;
            h += 2;
        }
    }
    if (n > 4 && !s.yaochu) {
        score += 35;
        h += 1;
    }
    if (s.run_type == 0 && n > 1) {
        h += 2;
        score += n <= 3 ? 80 : (n == 5 && riichi ? 270 : 110);
    }
    if (h > 0) score *= 2;
    if (h > 1) score += h * 100 - 100;
    return score;
}

// The closing step over partials in score order (OrderPartials).
int FinishScore(const BlockSums& s, const Partial* partials, const MahjongPlayer* hand) {
    const int k = FullPartials(s);
    int score = 0, groups = 0;
    for (int i = 0; i < s.np; ++i) {
        if (i < k) {
            score += partials[i].value;
            groups |= 1 << mjSuit(partials[i].tile);
        } else {
            score += partials[i].value * 2 / 3;
        }
    }
    return CloseScore(s, k, score, groups, hand);
}

const BlockDelta& DeltaOf(int kind, int a) {
    BlockDelta& d = S->delta[kind][a];
    if (!S->deltaKnown[kind][a]) {
        S->deltaKnown[kind][a] = true;
        S->charge += kDeltaCost;
        d.sums = BlockSums();
        d.sums.head = kind == CPU_BLOCK_PAIR;
        d.partial = Partial{a, 0};
        AddBlock(d.sums, &d.partial, kind, a, S->weight);
    }
    return d;
}

// d's counts, values and flags added to s (not the head nor the partials);
// on every step of the split search, so kept inline.
inline __attribute__((always_inline)) void AddSums(BlockSums& s, const BlockSums& d) {
    s.h += d.h;
    s.yaochu = s.yaochu || d.yaochu;
    s.sets += d.sets;
    s.set_value += d.set_value;
    s.run_type += d.run_type;
    s.loose += d.loose;
    s.set_groups |= d.set_groups;
}

inline __attribute__((always_inline)) void AddKnownBlock(BlockSums& s, int kind, int a) {
    if (kind == CPU_BLOCK_PAIR && !s.head) {
        S->charge += kDeltaCost;
        AddBlock(s, S->partials, kind, a, S->weight);
        return;
    }
    const BlockDelta& d = DeltaOf(kind, a);
    AddSums(s, d.sums);
    if (d.sums.np) S->partials[s.np++] = d.partial;
}

// Blocks that start at one code are placed in rank order: triplets, runs,
// then pairs and partial runs in any order (their order decides the head and
// which partials count in full), isolated tiles last. Any other order of the
// same blocks gives the same sums, so it is not searched again.
enum BlockRank { kRankTriplet = 0, kRankRun = 1, kRankPartial = 2, kRankIsolated = 3 };

// The lowest code still held, from a (tiles are placed lowest first).
int Lowest(int a) {
    while (S->left[a] == 0) ++a;
    return a;
}

void ForgetSuffixLists() {
    for (CachedList& c : S->cached) c.used = false;
    S->cachedCount = 0;
    S->suffixUsed = 0;
}

SuffixList* FindSuffixList(int suit, int head, const uint8_t* counts, int size, uint32_t hash) {
    hash = (hash ^ uint32_t(suit * 2 + head)) * 16777619u;
    for (uint32_t i = hash;; ++i) {
        CachedList& c = S->cached[i % kCachedSlots];
        if (!c.used) {
            c.used = true;
            c.hash = hash;
            c.suit = uint8_t(suit);
            c.head = uint8_t(head);
            std::memcpy(c.counts, counts, size_t(size));
            c.list = SuffixList{0, 0, false, false};
            ++S->cachedCount;
            return &c.list;
        }
        if (c.hash == hash && c.suit == suit && c.head == head && std::memcmp(c.counts, counts, size_t(size)) == 0)
            return &c.list;
    }
}

// This search's lists, from the cache while the worth of blocks is the same.
// A search whose tiles are not the hand's own counts keeps nothing.
void FindSuffixLists() {
    SearchWorth now;
    std::memcpy(now.unseen, S->unseen, sizeof now.unseen);
    std::memcpy(now.dora, E.dora_value, sizeof now.dora);
    std::memcpy(now.yaku, E.yakuhai_value, sizeof now.yaku);
    now.flag = s_shikou_flag;
    now.weight = S->weight;
    const bool own = std::memcmp(S->left, S->counts, sizeof S->left) == 0;
    if (!own || !S->worthKept || std::memcmp(&now, &S->worth, sizeof now) != 0 || S->cachedCount > kCachedMost ||
        S->suffixUsed > kSuffixPool * 3 / 4) {
        ForgetSuffixLists();
        S->worth = now;
    }
    S->worthKept = own;
    uint8_t counts[64];
    for (int c = 0; c < 64; ++c) counts[c] = uint8_t(S->left[c]);
    uint32_t hash = 2166136261u;
    for (int suit = 3; suit >= 0; --suit) {
        for (int c = suit * 16 + 15; c >= suit * 16; --c) hash = (hash ^ counts[c]) * 16777619u;
        for (int head = 0; head < 2; ++head)
            S->suffixLists[suit][head] = FindSuffixList(suit, head, counts + suit * 16, 64 - suit * 16, hash);
    }
}

void KeepSuffix(const BlockSums& sums) {
    SuffixList& list = *S->collecting;
    const int np = sums.np - S->collectBase;
    if (!list.kept || S->suffixUsed == kSuffixPool || np > 7) {
        list.kept = false;
        return;
    }
    SuffixSplit& k = S->suffix[S->suffixUsed++];
    k.sums = sums;
    k.sums.np = np;
    Partial ordered[CPU_BLOCK_MAX];
    OrderRisingPartials(S->partials + S->collectBase, np, ordered);
    k.partials.Set(ordered, np);
    if (S->collectRising)
        std::memcpy(S->rising[&k - S->suffix], S->partials + S->collectBase, sizeof(Partial) * size_t(np));
    ++list.count;
}

// A kept split's sums added to a lower split's; the head is the lower
// split's when it placed one.
inline __attribute__((always_inline)) void AddKept(BlockSums& s, const BlockSums& d) {
    AddSums(s, d);
    if (!s.head && d.head) {
        s.head = true;
        s.head_value = d.head_value;
        s.head_tile = d.head_tile;
    }
}

// The lower suits' split `sums` joined with the kept splits [j, end) of a
// list and scored. The kept split's partials all start above the lower
// suits' ones, so in score order they come first and each part keeps its own
// order (the lower part's sums are in joinLower).
void JoinSplits(const BlockSums& sums, const SuffixSplit* k, const SuffixSplit* end) {
    SearchCtx& X = *S;
    const PartialSums<CPU_BLOCK_MAX>& lower = X.joinLower;
    int best = X.best;
    for (; k < end; ++k) {
        BlockSums s = sums;
        const BlockSums& d = k->sums;
        AddKept(s, d);
        if (sums.np + d.np > CPU_BLOCK_MAX) continue;
        s.np = sums.np + d.np;
        const int full = FullPartials(s);
        const int upper = full < d.np ? full : d.np;
        const int low = full - upper;
        const int score = k->partials.full[upper] + k->partials.rest[upper] + lower.full[low] + lower.rest[low];
        best = Max(best, CloseScore(s, full, score, k->partials.groups[upper] | lower.groups[low], X.hand));
    }
    X.best = best;
}

// While a lower suit's list is made: its split `sums` joined with each kept
// split [k, end) of the higher suits' list is kept as one, as the plain
// search of those suits would keep it (their partials lie above, so come
// first; the lower split's own partials are summed in joinLower). The kept
// splits taken (all, or up to the one that no longer fits: the list being
// made is then not kept).
int KeepJoined(const BlockSums& sums, const SuffixSplit* k, const SuffixSplit* end) {
    SearchCtx& X = *S;
    SuffixList& into = *X.collecting;
    const int own = sums.np - X.collectBase;
    const PartialSums<CPU_BLOCK_MAX>& mine = X.joinLower;
    const SuffixSplit* const from = k;
    for (; k < end; ++k) {
        const SuffixSplit& d = *k;
        const int du = d.sums.np;
        if (X.suffixUsed == kSuffixPool || own + du > 7) {
            into.kept = false;
            return int(k - from);
        }
        SuffixSplit& to = X.suffix[X.suffixUsed++];
        to.sums = sums;
        AddKept(to.sums, d.sums);
        to.sums.np = own + du;
        PartialSums<7>& p = to.partials;
        for (int i = 0; i <= du; ++i) {
            p.full[i] = d.partials.full[i];
            p.rest[i] = d.partials.rest[i] + mine.rest[0];
            p.groups[i] = d.partials.groups[i];
        }
        for (int i = 1; i <= own; ++i) {
            p.full[du + i] = d.partials.full[du] + mine.full[i];
            p.rest[du + i] = mine.rest[i];
            p.groups[du + i] = d.partials.groups[du] | mine.groups[i];
        }
        ++into.count;
    }
    return int(k - from);
}

// Two kept splits whose every part the closing step reads as a count, flag or
// suit set is equal score alike when joined to any lower split, but for what
// they add as numbers (block and head values, loose worth, the partials for
// each count taken in full), and the score never falls as these rise. So a
// split no better in all of them than another of its kind can never give the
// best: only the others are kept (a tie keeps the first).
bool SameKind(const SuffixSplit& x, const SuffixSplit& y) {
    const BlockSums &a = x.sums, &b = y.sums;
    if (a.h != b.h || a.yaochu != b.yaochu || a.sets != b.sets || a.run_type != b.run_type || a.head != b.head ||
        a.set_groups != b.set_groups || a.np != b.np)
        return false;
    if (a.head && mjSuit(a.head_tile) != mjSuit(b.head_tile)) return false;
    for (int i = 0; i <= a.np; ++i)
        if (x.partials.groups[i] != y.partials.groups[i]) return false;
    return true;
}

// x at least as good as y (of the same kind) in every number.
bool Covers(const SuffixSplit& x, const SuffixSplit& y) {
    if (x.sums.head_value + x.sums.set_value < y.sums.head_value + y.sums.set_value) return false;
    if (x.sums.loose < y.sums.loose) return false;
    for (int i = 0; i <= x.sums.np; ++i)
        if (x.partials.full[i] + x.partials.rest[i] < y.partials.full[i] + y.partials.rest[i]) return false;
    return true;
}

uint32_t KindHash(const SuffixSplit& x) {
    const BlockSums& a = x.sums;
    uint32_t h = uint32_t(a.h * 31 + a.sets) * 31u + uint32_t(a.run_type * 2 + a.yaochu);
    h = h * 31u + uint32_t(a.np * 4 + (a.head ? 1 + mjSuit(a.head_tile) : 0));
    h = h * 31u + uint32_t(a.set_groups);
    for (int i = 0; i <= a.np; ++i) h = h * 31u + uint32_t(x.partials.groups[i]);
    return h ^ h >> 13;
}

// A list just made, without the splits another of its kind covers: its splits
// are the last in the pool, so it shrinks in place. One walk of the kind's
// chain: a split covered stops it, the ones it covers leave it (whatever
// covers it covers them too). Done a few splits at a time (a search may stop
// in between): true once the list is clean. A piece counts what it did in
// instructions (*spent: each split at its base cost, each split of its chain
// looked at and each split moved on top) and takes a split only while its
// dearest cost still fits `room`, so it sizes itself to what is left.

// Only the kind's latest few are compared: dropping fewer keeps the answer,
// and a long chain of splits none of which covers another would cost more
// than the joins it saves.
enum { kLookMost = 8 };
// What the clean-up's work costs in instructions (the dearest measured): a
// split's kind found and the split placed in its chain, a split of the chain
// looked at, a split moved (with its partials as placed when kept), a split
// passed over by the moves that close the clean-up.
enum { kDropSplitCost = 110, kDropLookCost = 90, kDropMoveCost = 60, kDropPassCost = 30 };
enum { kDropSplitMost = kDropSplitCost + kLookMost * kDropLookCost + kDropMoveCost };
static_assert(kDropPassCost + kDropMoveCost <= kDropSplitMost, "a move fits where a split does");

void BeginDrop(SuffixList& list, bool rising) {
    DropWork& w = S->drop;
    w.list = &list;
    w.rising = rising;
    uint32_t buckets = 16;
    while (buckets < kDropBuckets && buckets < uint32_t(list.count) * 2) buckets *= 2;
    w.mask = buckets - 1;
    std::memset(w.head, -1, sizeof w.head[0] * buckets);
    w.i = w.kept = w.gone = w.in = w.out = 0;
}

bool DropCovered(int64_t room, int64_t* spent) {
    DropWork& w = S->drop;
    SuffixList& list = *w.list;
    const bool rising = w.rising;
    SuffixSplit* const k = S->suffix + list.first;
    Partial(*const r)[7] = S->rising + list.first;
    int16_t* const head = w.head;
    int16_t* const next = w.next;
    const int count = list.count;
    int i = w.i, kept = w.kept, gone = w.gone;
    int64_t used = 0;
    const bool compared = i < count;
    for (; i < count && used + kDropSplitMost <= room; ++i) {
        const SuffixSplit& cur = k[i];
        const uint32_t b = KindHash(cur) & w.mask;
        bool covered = false;
        int looked = 0;
        used += kDropSplitCost;
        for (int16_t* at = &head[b]; *at >= 0 && looked < kLookMost; ++looked) {
            used += kDropLookCost;
            SuffixSplit& e = k[*at];
            if (SameKind(e, cur)) {
                if (Covers(e, cur)) {
                    covered = true;
                    break;
                }
                if (Covers(cur, e)) {
                    e.sums.np = -1;  // gone
                    ++gone;
                    *at = next[*at];
                    continue;
                }
            }
            at = &next[*at];
        }
        if (covered) continue;
        if (kept != i) {
            used += kDropMoveCost;
            k[kept] = cur;
            if (rising) std::memcpy(r[kept], r[i], sizeof r[i]);
        }
        next[kept] = head[b];
        head[b] = int16_t(kept);
        ++kept;
    }
    w.i = i;
    w.kept = kept;
    w.gone = gone;
    *spent = used;
    if (i < count) return false;
    if (gone && compared) return false;  // the moves in a piece of their own
    if (gone) {
        int in = w.in, out = w.out;
        for (; in < kept && used + kDropPassCost + kDropMoveCost <= room; ++in) {
            used += kDropPassCost;
            if (k[in].sums.np >= 0) {
                if (out != in) {
                    used += kDropMoveCost;
                    k[out] = k[in];
                    if (rising) std::memcpy(r[out], r[in], sizeof r[in]);
                }
                ++out;
            }
        }
        w.in = in;
        w.out = out;
        *spent = used;
        if (in < kept) return false;
        kept = out;
    }
    list.count = kept;
    S->suffixUsed = list.first + kept;
    w.list = nullptr;
    return true;
}

// joinLower from the partials placed from `from` on (rising), in score order.
void SumPartials(int from, int np) {
    Partial ordered[CPU_BLOCK_MAX];
    OrderRisingPartials(S->partials + from, np - from, ordered);
    S->joinLower.Set(ordered, np - from);
}

// A split whose tiles are all in blocks: kept while a list is made, scored
// otherwise.
void Leaf(const BlockSums& sums) {
    SearchCtx& X = *S;
    X.charge += kLeafCost;
    if (X.collecting) {
        KeepSuffix(sums);
        return;
    }
    Partial ordered[CPU_BLOCK_MAX];
    OrderRisingPartials(X.partials, sums.np, ordered);
    X.best = Max(X.best, FinishScore(sums, ordered, X.hand));
}

// Every split of the n tiles left whose lowest is a: a in a triplet, a pair,
// a run or a partial run from a, or alone (only blocks of rank `rank` or
// later while a block at a was placed already). Pushed as a frame that tries
// them in that order; nothing when the list being made is too big to keep
// (searched plainly instead), the leaf at once when no tile is left.
void PushSplit(int a, int n, int depth, const BlockSums& sums, int rank) {
    SearchCtx& X = *S;
    if (X.collecting && !X.collecting->kept) return;
    if (n == 0) {
        Leaf(sums);
        return;
    }
    if (depth >= CPU_BLOCK_MAX) return;
    SearchFrame& f = X.stack[X.top++];
    f.type = SearchFrame::kSplit;
    f.step = 0;
    f.rank = uint8_t(rank);
    f.undo = -1;
    f.a = a;
    f.n = n;
    f.depth = depth;
    f.c = X.left[a];
    f.sums = sums;
}

// Adds one block at a (its tiles already taken from left) to a copy of the
// sums and pushes the search of the n tiles left: a split frame, or a suit
// frame when they start a new suit (the search from a suit's first tile goes
// through its kept splits when they fit). The sums are made in the frame.
// Forced inline: each call site passes a constant kind and rank, and the
// heuristics drop it out of line when the whole engine compiles as one unit.
inline __attribute__((always_inline)) void Branch(int kind, int rank, int a, int n, int depth, const BlockSums& sums) {
    SearchCtx& X = *S;
    if (n == 0) {
        BlockSums next = sums;
        AddKnownBlock(next, kind, a);
        PushSplit(0, 0, depth + 1, next, 0);
        return;
    }
    // Nothing is kept of a list too big to keep, so nothing is searched.
    if (X.collecting && !X.collecting->kept) return;
    const int lowest = Lowest(a);
    const bool suit = mjSuit(lowest) != mjSuit(a) && !X.suffixOff;
    if (!suit && depth + 1 >= CPU_BLOCK_MAX) return;
    X.charge += kPushCost;
    SearchFrame& f = X.stack[X.top++];
    f.sums = sums;
    AddKnownBlock(f.sums, kind, a);
    f.step = 0;
    f.c = 0;
    f.a = lowest;
    f.n = n;
    f.depth = depth + 1;
    if (suit) {
        f.type = SearchFrame::kSuit;
        f.list = X.suffixLists[mjSuit(lowest)][f.sums.head ? 1 : 0];
        return;
    }
    f.type = SearchFrame::kSplit;
    f.rank = uint8_t(lowest == a ? rank : kRankTriplet);
    f.undo = -1;
    f.c = X.left[lowest];
}

// The split frame on top tries its next block (or ends, putting a back).
inline __attribute__((always_inline)) void StepSplit(SearchFrame& f) {
    int32_t* left = S->left;
    const int a = f.a, c = f.c, n = f.n, depth = f.depth;
    switch (f.undo) {  // the tiles of the block whose search just ended
        case CPU_BLOCK_RUN:
            ++left[a + 1], ++left[a + 2];
            break;
        case CPU_BLOCK_TWO_SIDED:
        case CPU_BLOCK_EDGE:
            ++left[a + 1];
            break;
        case CPU_BLOCK_CLOSED:
            ++left[a + 2];
            break;
        case CPU_BLOCK_DOUBLE_CLOSED:
            ++left[a + 2], ++left[a + 4];
            break;
        default:
            break;
    }
    f.undo = -1;
    switch (f.step) {
        case 0:
            f.step = 1;
            if (c >= 3 && f.rank <= kRankTriplet) {
                left[a] = c - 3;
                Branch(CPU_BLOCK_TRIPLET, kRankTriplet, a, n - 3, depth, f.sums);
                return;
            }
            [[fallthrough]];
        case 1:
            f.step = 2;
            if (c >= 2 && f.rank <= kRankPartial) {
                left[a] = c - 2;
                Branch(CPU_BLOCK_PAIR, kRankPartial, a, n - 2, depth, f.sums);
                return;
            }
            [[fallthrough]];
        case 2:
            left[a] = c - 1;
            if (a > 0x30) {
                if (c >= 2) {  // an honour pair is never split
                    left[a] = c;
                    --S->top;
                    return;
                }
                goto isolated;
            }
            if (f.rank > kRankPartial) goto isolated;
            [[fallthrough]];
        case 3:
            f.step = 4;
            if (left[a + 1] > 0 && left[a + 2] > 0 && f.rank <= kRankRun) {
                --left[a + 1], --left[a + 2];
                f.undo = CPU_BLOCK_RUN;
                Branch(CPU_BLOCK_RUN, kRankRun, a, n - 3, depth, f.sums);
                return;
            }
            [[fallthrough]];
        case 4:
            f.step = 5;
            if (left[a + 1] > 0) {
                const int num = mjNumber(a);
                const int kind = num == 1 || num == 8 ? CPU_BLOCK_EDGE : CPU_BLOCK_TWO_SIDED;
                --left[a + 1];
                f.undo = int8_t(kind);
                Branch(kind, kRankPartial, a, n - 2, depth, f.sums);
                return;
            }
            [[fallthrough]];
        case 5:
            f.step = 6;
            if (left[a + 2] > 0) {
                --left[a + 2];
                f.undo = CPU_BLOCK_CLOSED;
                Branch(CPU_BLOCK_CLOSED, kRankPartial, a, n - 2, depth, f.sums);
                return;
            }
            [[fallthrough]];
        case 6:
            f.step = 7;
            if (left[a + 2] > 0 && left[a + 4] > 0) {
                --left[a + 2], --left[a + 4];
                f.undo = CPU_BLOCK_DOUBLE_CLOSED;
                Branch(CPU_BLOCK_DOUBLE_CLOSED, kRankPartial, a, n - 3, depth, f.sums);
                return;
            }
            [[fallthrough]];
        case 7:
        isolated:
            f.step = 8;
            Branch(CPU_BLOCK_ISOLATED, kRankIsolated, a, n - 1, depth, f.sums);
            return;
        default:
            left[a] = c;
            --S->top;
            return;
    }
}

// What the pieces of a decision outside the search cost in steps, set from
// the dearest of each kind measured (MJ_CPU_STEP_COST instructions a step at
// most; the search counts its own, kSplitCost...): a valuation begun (the
// hand copied, its shape read) seven, its block search set up (the kept
// lists found) 30. The waits' pieces are counted by kEvalSteps.
enum {
    kBeginSteps = 7,
    kStartSteps = 30,
};

// The budget the stepped work under way was given. What a piece whose
// dearest cost is `most` may use of the `left` steps: -1 when it does not
// fit. The first piece of a call runs whatever its budget (no share is so
// small: a budget of one stops the work after every piece).
int64_t s_workBudget = 0;
int64_t Room(int64_t left, int64_t most) {
    if (left >= most) return left;
    return left == s_workBudget ? most : -1;
}
// The room of a piece that checks its own cost.
int64_t Avail(int64_t left) { return left == s_workBudget ? INT64_MAX : left; }

// A piece of the clean-up of the list a frame made (its rank set while
// under way) within `left` instructions, at most what makes the frame's
// piece MJ_CPU_STEP_MOST steps; what it cost.
int64_t CleanStep(SearchFrame& f, int64_t left) {
    const int64_t most = int64_t(MJ_CPU_STEP_MOST) * MJ_CPU_STEP_COST - kBuildCost;
    int64_t spent = 0;
    if (DropCovered(left < most ? left : most, &spent)) f.rank = 0;
    return spent;
}

// A frame that makes the kept list of the n tiles from a (a suit's first
// tile) on under a head flag, the next suit's lists first (their splits are
// then joined in, not searched through).
void PushBuild(int a, int n, int depth, bool head, int np) {
    SearchCtx& X = *S;
    SuffixList* list = X.suffixLists[mjSuit(a)][head ? 1 : 0];
    if (list->built) return;
    SearchFrame& f = X.stack[X.top++];
    f.type = SearchFrame::kBuild;
    f.step = 0;
    f.a = a;
    f.n = n;
    f.depth = depth;
    f.list = list;
    f.rank = 0;
    f.sums = BlockSums();
    f.sums.head = head;
    f.sums.np = np;  // the partials placed before (the list's are placed after them)
}

// A suit's own splits under the frame's head flag, found by the suit's
// counts alone (code 2 + head; 4 is a lowest suit's, kept with its partials).
SuffixList* AloneList(int suit, int code) {
    uint8_t counts[16];
    uint32_t hash = 2166136261u;
    for (int c = 0; c < 16; ++c) {
        counts[c] = uint8_t(S->left[suit * 16 + c]);
        hash = (hash ^ counts[c]) * 16777619u;
    }
    return FindSuffixList(suit, code, counts, 16, hash);
}

// Stages: the next suit's lists; the suit's own splits kept (and cleaned);
// each joined with the next suit's list into the list made (a kept-join
// frame each; the suit's splits are searched through when its own list is
// too big to keep); the list made cleaned.
int64_t StepBuild(SearchFrame& f, int64_t left) {
    SearchCtx& X = *S;
    SuffixList& list = *f.list;
    const int suit = mjSuit(f.a);
    if (f.rank) {  // cleaning a list just made
        return CleanStep(f, left);
    }
    switch (f.step) {
        case 0: {
            f.step = 1;
            if (list.built) {
                --X.top;
                return 0;
            }
            const int end = suit * 16 + 16;
            int own = 0;
            for (int c = f.a; c < end; ++c) own += X.left[c];
            f.c = own;
            if (own < f.n) {
                const int next = Lowest(end);
                PushBuild(next, f.n - own, f.depth + own, true, f.sums.np);
                if (!f.sums.head) PushBuild(next, f.n - own, f.depth + own, false, f.sums.np);
            }
            return 0;
        }
        case 1: {
            f.step = 2;
            f.alone = AloneList(suit, 2 + (f.sums.head ? 1 : 0));
            SuffixList& alone = *f.alone;
            if (alone.built) return 0;
            alone = SuffixList{X.suffixUsed, 0, true, true};
            X.collecting = &alone;
            X.collectBase = f.sums.np;
            PushSplit(f.a, f.c, f.depth, f.sums, kRankTriplet);
            return 0;
        }
        case 2: {
            f.step = 3;
            SuffixList& alone = *f.alone;
            if (X.collecting != &alone) return 0;
            X.collecting = nullptr;
            if (!alone.kept) {
                X.suffixUsed = alone.first;
                return 0;
            }
            BeginDrop(alone, false);
            f.rank = 1;
            return 0;
        }
        case 3: {
            const SuffixList& alone = *f.alone;
            if (alone.kept && f.c == f.n) {  // the last suit: its own splits are the list
                list = alone;
                --X.top;
                return 0;
            }
            list = SuffixList{X.suffixUsed, 0, true, true};
            X.collecting = &list;
            X.collectBase = f.sums.np;
            if (!alone.kept) {
                f.step = 5;
                PushSplit(f.a, f.n, f.depth, f.sums, kRankTriplet);
                return 0;
            }
            f.step = 4;
            f.j = 0;
            return 0;
        }
        case 4: {
            const SuffixList& alone = *f.alone;
            if (f.j >= alone.count || !list.kept) {
                f.step = 5;
                return 0;
            }
            const SuffixSplit& d = X.suffix[alone.first + f.j++];
            SuffixList* next = X.suffixLists[mjSuit(Lowest(suit * 16 + 16))][d.sums.head ? 1 : 0];
            if (!next->kept) {
                list.kept = false;
                return 0;
            }
            if (next->count == 0) return 0;
            PartialSums<CPU_BLOCK_MAX>& mine = X.joinLower;
            for (int i = 0; i <= d.sums.np; ++i) {
                mine.full[i] = d.partials.full[i];
                mine.rest[i] = d.partials.rest[i];
                mine.groups[i] = d.partials.groups[i];
            }
            SearchFrame& g = X.stack[X.top++];
            g.type = SearchFrame::kKeepJoined;
            g.j = 0;
            g.list = next;
            g.sums = d.sums;
            g.sums.np = f.sums.np + d.sums.np;
            return 0;
        }
        case 5: {
            X.collecting = nullptr;
            f.step = 6;
            if (!list.kept) {
                X.suffixUsed = list.first;
            } else {
                BeginDrop(list, false);
                f.rank = 1;
            }
            return 0;
        }
        default:
            --X.top;
            return 0;
    }
}

// The suit frame on top: the kept list joined (or joined into the list being
// made), made first when reached the first time (a build frame), or the
// tiles searched plainly when it is too big to keep.
void StepSuit(SearchFrame& f) {
    SearchCtx& X = *S;
    SuffixList& list = *f.list;
    const int a = f.a, n = f.n, depth = f.depth;
    if (f.step == 0) {
        if (X.collecting && list.built && list.kept) {
            f.type = SearchFrame::kKeepJoined;
            f.j = 0;
            SumPartials(X.collectBase, f.sums.np);
            if (list.count == 0 || !X.collecting->kept) --X.top;
            return;
        }
        if (!list.built && !X.collecting) {
            f.step = 1;  // then joined (made by the build frame)
            PushBuild(a, n, depth, f.sums.head, f.sums.np);
            return;
        }
    }
    if (X.collecting || !list.kept) {
        const BlockSums sums = f.sums;
        --X.top;
        PushSplit(a, n, depth, sums, kRankTriplet);
        return;
    }
    f.type = SearchFrame::kJoin;
    f.j = 0;
    if (f.c > 0) {  // below: a lowest suit's kept split alone, its partials summed
        const PartialSums<7>& p = X.suffix[f.c - 1].partials;
        PartialSums<CPU_BLOCK_MAX>& mine = X.joinLower;
        for (int i = 0; i <= f.sums.np; ++i) {
            mine.full[i] = p.full[i];
            mine.rest[i] = p.rest[i];
            mine.groups[i] = p.groups[i];
        }
    } else {
        SumPartials(0, f.sums.np);
    }
    if (list.count == 0) --X.top;
}

// The root frame of a search whose tiles span more than one suit: the lowest
// suit's splits alone are made into a kept list (without the covered ones:
// what makes a kept split no better joined above a lower split makes a lower
// split no better joined below any higher one), then each is joined with the
// higher suits through the next suit's frame. The discards of a decision
// mostly leave the lowest suit as it was, so its splits are searched once.
int64_t StepPrefix(SearchFrame& f, int64_t left) {
    SearchCtx& X = *S;
    SuffixList& list = *f.list;
    if (f.step == 0) {
        f.step = 1;
        f.j = 0;
        if (!list.built) {
            list = SuffixList{X.suffixUsed, 0, true, true};
            X.collecting = &list;
            X.collectRising = true;
            X.collectBase = 0;
            PushSplit(f.a, X.prefixTiles, f.depth, BlockSums(), kRankTriplet);
            return 0;
        }
    } else if (f.rank) {  // cleaning it
        return CleanStep(f, left);
    } else if (X.collecting == &list) {  // just made
        X.collecting = nullptr;
        X.collectRising = false;
        if (list.kept) {
            BeginDrop(list, true);
            f.rank = 1;
            return 0;
        }
        X.suffixUsed = list.first;
    }
    if (!list.kept) {  // too big to keep: searched plainly
        const BlockSums sums = f.sums;
        const int a = f.a, n = f.n, depth = f.depth;
        --X.top;
        PushSplit(a, n, depth, sums, kRankTriplet);
        return 0;
    }
    if (f.j >= list.count) {
        --X.top;
        return 0;
    }
    const int i = list.first + f.j++;
    const BlockSums& d = X.suffix[i].sums;
    std::memcpy(X.partials, X.rising[i], sizeof(Partial) * size_t(d.np));
    SearchFrame& g = X.stack[X.top++];
    g.type = SearchFrame::kSuit;
    g.step = 0;
    g.c = i + 1;
    g.a = X.nextLowest;
    g.n = f.n - X.prefixTiles;
    g.depth = f.depth + X.prefixTiles;  // the block limit binds nowhere (no suffixOff)
    g.sums = f.sums;
    AddKept(g.sums, d);
    g.sums.np = d.np;
    g.list = X.suffixLists[mjSuit(g.a)][g.sums.head ? 1 : 0];
    return 0;
}

// Runs the search on the stack for at most *budget steps: a piece begins
// only when its dearest cost fits what is left (a walk of a kept list or a
// clean-up takes as many splits as fit); true once the stack is empty.
bool RunSearch(int64_t* budget) {
    SearchCtx& X = *S;
    // In instructions; a budget too big to count in them is no limit.
    const bool bounded = *budget < INT64_MAX / MJ_CPU_STEP_COST;
    const int64_t start = bounded ? *budget * MJ_CPU_STEP_COST : INT64_MAX;
    const bool first = *budget == s_workBudget;  // no piece of the call ran yet
    int64_t left = start;
    // What a piece whose dearest cost is `most` may use: -1 when it does not
    // fit (the first piece of a call runs whatever its budget).
    auto room = [&](int64_t most) -> int64_t {
        if (left >= most) return left;
        return first && left == start ? most : -1;
    };
    while (X.top > 0) {
        SearchFrame& f = X.stack[X.top - 1];
        switch (f.type) {
            case SearchFrame::kSplit:
                // A block tried: its sums made the first time (once a
                // decision), a leaf scored or kept when it ends the split.
                if (room(kSplitCost + kDeltaCost + kLeafCost) < 0) goto out;
                X.charge = kSplitCost;
                StepSplit(f);
                left -= X.charge;
                break;
            case SearchFrame::kSuit:
                if (room(kSuitCost) < 0) goto out;
                left -= kSuitCost;
                StepSuit(f);
                break;
            case SearchFrame::kPrefix: {
                const int64_t r = room(kPrefixCost + (f.rank ? kDropSplitMost : 0));
                if (r < 0) goto out;
                left -= kPrefixCost + StepPrefix(f, r - kPrefixCost);
                break;
            }
            case SearchFrame::kBuild: {
                const int stage = kBuildStageCost[f.rank ? 7 : (f.step < 7 ? f.step : 6)];
                const int64_t r = room(stage + (f.rank ? kDropSplitMost : 0));
                if (r < 0) goto out;
                left -= stage + StepBuild(f, r - stage);
                break;
            }
            case SearchFrame::kJoin: {
                // A walk of a kept list: as many splits as fit.
                const int64_t r = room(kWalkCost + kJoinCost);
                if (r < 0) goto out;
                const int count = f.list->count - f.j;
                const int64_t most = (r - kWalkCost) / kJoinCost;
                const int n = count < most ? count : int(most);
                const SuffixSplit* k = X.suffix + f.list->first + f.j;
                JoinSplits(f.sums, k, k + n);
                left -= kWalkCost + int64_t(n) * kJoinCost;
                f.j += n;
                if (f.j >= f.list->count) --X.top;
                break;
            }
            case SearchFrame::kKeepJoined: {
                const int64_t r = room(kWalkCost + kKeepCost);
                if (r < 0) goto out;
                const int count = f.list->count - f.j;
                const int64_t most = (r - kWalkCost) / kKeepCost;
                const int n = count < most ? count : int(most);
                const SuffixSplit* k = X.suffix + f.list->first + f.j;
                const int made = KeepJoined(f.sums, k, k + n);
                left -= kWalkCost + int64_t(n) * kKeepCost;
                f.j += n;
                if (made < n || f.j >= f.list->count) --X.top;
                break;
            }
        }
    }
out:
    if (bounded) *budget -= (start - left + MJ_CPU_STEP_COST - 1) / MJ_CPU_STEP_COST;
    return X.top == 0;
}

// Sets up the search of the n tiles t (the root frame on the stack).
void StartBlocks(const int32_t* t, int n, int depth) {
    SearchCtx& X = *S;
    X.weight = YakuhaiWeight();
    const BlockSums melds = MeldSums(X.hand, X.weight);
    std::memset(X.deltaKnown, 0, sizeof X.deltaKnown);
    if (X.collecting) {
        // A search given up while it made a list (a stepped decision begun
        // anew): the list is not kept, nor what it had kept so far.
        X.collecting->built = false;
        X.suffixUsed = X.collecting->first;
        X.collecting = nullptr;
        X.collectRising = false;
    }
    if (X.drop.list) {  // given up while a list was cleaned: half moved
        X.drop.list->built = false;
        X.suffixUsed = X.drop.list->first;
        X.drop.list = nullptr;
    }
    X.top = 0;
    // A kept split must not depend on the depth it was reached at: the block
    // limit can only bind when the tiles could make that many blocks.
    X.suffixOff = depth + n >= CPU_BLOCK_MAX;
    std::memset(X.left, 0, sizeof X.left);
    n = n < 0 ? 0 : n;
    for (int i = 0; i < n; ++i) ++X.left[t[i] & MJ_KIND_MASK];
    if (!X.suffixOff) FindSuffixLists();
    const int low = n ? Lowest(0) : 0;
    const int suit = mjSuit(low);
    int own = 0;
    for (int c = suit * 16; c < suit * 16 + 16; ++c) own += X.left[c];
    if (X.suffixOff || own == n) {
        PushSplit(low, n, depth, melds, kRankTriplet);
        return;
    }
    uint8_t counts[16];
    uint32_t hash = 2166136261u;
    for (int c = 0; c < 16; ++c) {
        counts[c] = uint8_t(X.left[suit * 16 + c]);
        hash = (hash ^ counts[c]) * 16777619u;
    }
    X.prefixTiles = own;
    X.nextLowest = Lowest(suit * 16 + 16);
    SearchFrame& f = X.stack[X.top++];
    f.type = SearchFrame::kPrefix;
    f.step = 0;
    f.rank = 0;
    f.a = low;
    f.n = n;
    f.depth = depth;
    f.sums = melds;
    f.list = FindSuffixList(suit, 4, counts, 16, hash);  // code 4: a lowest suit's own splits, kept with their partials
}

}  // namespace

void enum_blocks(const int32_t* t, int n, int depth) {
    StartBlocks(t, n, depth);
    int64_t budget = INT64_MAX;
    RunSearch(&budget);
}

int block_score(const CpuBlock* blocks, int count) {
    const int w = YakuhaiWeight();
    BlockSums s = MeldSums(S->hand, w);
    Partial partials[CPU_BLOCK_MAX];
    for (int i = 0; i < count && s.np < CPU_BLOCK_MAX; ++i) AddBlock(s, partials, blocks[i].kind, blocks[i].tile, w);
    Partial ordered[CPU_BLOCK_MAX];
    OrderPartials(partials, s.np, ordered);
    return FinishScore(s, ordered, S->hand);
}

// ---------------------------------------------------------------------------
// Decisions
// ---------------------------------------------------------------------------

int tile_danger(int opponent, int tile) {
    if (!mjValidSeat(opponent)) return 0;
    const int k = tile & MJ_KIND_MASK;
    if (!mjIsKind(k)) return 0;
    auto safe = [&](int code) {
        return code > 0 && code < 64 && (E.own_discard[opponent][code] || E.passed[opponent][code]);
    };
    if (safe(k)) return 0;
    int danger;
    const int num = mjNumber(k);
    if (mjIsHonor(k)) {
        danger = 1;
    } else if (num == 1 || num == 9) {
        danger = safe(num == 1 ? k + 3 : k - 3) ? 1 : 2;
    } else if (num == 2 || num == 3) {
        danger = safe(k + 3) ? 2 : 3;
    } else if (num == 7 || num == 8) {
        danger = safe(k - 3) ? 2 : 3;
    } else {
        danger = safe(k - 3) && safe(k + 3) ? 2 : 4;
    }
    if (E.player[opponent].flags & MJ_FLAG_ANY_RICHI) danger += 4;
    return danger > 7 ? 7 : danger;
}

int set_defense() {
    const int pn = E.teban & 3;
    MahjongPlayer a = E.player[pn];
    int n = a.hand_count < 0 ? 0 : (a.hand_count > 15 ? 15 : a.hand_count);
    if (a.drawn) a.hand[n++] = a.drawn;
    int level = 7;
    for (int j = 0; j < 16; ++j) s_danger[j] = 0;
    for (int j = 0; j < n; ++j) {
        for (int o = 0; o < 4; ++o)
            if (o != pn) s_danger[j] = Max(s_danger[j], tile_danger(o, a.hand[j]));
        if (s_danger[j] > 7) s_danger[j] = 7;
        if (j == 0 || s_danger[j] < level) level = s_danger[j];
    }
    level = Max(level, 3);
    mahjong_log("set_defense:defense_level=%d\n", level);
    return level;
}

const int32_t* mahjongDangerList() { return s_danger; }

namespace {

// A discard decision in three phases: the set-up, the discards valued in
// position order, and the riichi test on the best one. shikou1 runs them in
// one call; the table may run them over the thinking frames a budget of
// steps at a time (each call puts back the engine values the valuation
// reads, so the answer is the same). A valuation stops between two draws of
// its wait estimate or inside its block search; its search has a context of
// its own, so other thinking in between does not disturb it.
// One hand's evaluate_hand worked in steps: its direct wait a candidate
// tile at a time, then the one-away estimate in its pieces, then the block
// search.
struct HandValuation {
    enum { kDirect, kDraws, kBlocks, kDone } part = kDone;
    MahjongPlayer hand;  // the hand valued
    WaitScan direct;
    DrawScan scan;
    int wall_left = 0, value = 0;

    // `hand` is set: its direct wait begun, with S->unseen from `unseen`.
    void Begin(const int32_t* unseen, int wall) {
        wall_left = wall;
        S->hand = &hand;
        std::memcpy(S->unseen, unseen, sizeof S->unseen);
        direct.Start(&hand, S->unseen, false);
        part = kDirect;
    }
    // At most `budget` steps, less what is left when the next piece's
    // dearest cost does not fit; true once the value is known.
    bool Work(int64_t* budget) {
        while (part != kDone) {
            if (part == kBlocks) {
                if (!RunSearch(budget)) return false;
                const int m = wall_left < 16 ? wall_left - 1 : 14;
                Valued(S->best * m / 10);
                continue;
            }
            const int64_t room = Avail(*budget);
            if (part == kDirect) {
                // The scan's end pays for what follows it: the one-away
                // estimate begun (a wait, or a wall too short for the
                // estimate, is valued without a search).
                if (!direct.done) {
                    const int cost = direct.Step(room, kScanSteps);
                    if (cost == 0) return false;
                    *budget -= cost;
                    if (!direct.done) continue;
                } else if (Room(*budget, wall_left > 1 ? kScanSteps : 0) < 0) {
                    return false;  // not tried: the one-away estimate begun next
                }
                const int v = direct.Value(wall_left);
                if (v > 0) {
                    *budget -= AfterWaits(v);
                } else if (wall_left <= 1) {
                    *budget -= AfterWaits(0);
                } else {
                    scan.Start(hand);
                    *budget -= kScanSteps;
                    part = kDraws;
                }
            } else {
                int units;
                const bool more = scan.Step(&hand, S->unseen, wall_left / 2, &units, room, kStartSteps);
                if (more && units == 0) return false;
                if (!more) units += AfterWaits(scan.OneAway(wall_left));
                *budget -= units;
            }
        }
        return true;
    }

private:
    void Valued(int v) {
        value = v;
        part = kDone;
    }
    // evaluate_hand from its wait estimate on, once that is made; the steps
    // it cost.
    int AfterWaits(int b) {
        if (b > 0) return Valued(b * 20 + 1200), 0;
        if (wall_left < 3) return Valued(0), 0;
        const int n = hand.hand_count < 0 ? 0 : (hand.hand_count > 14 ? 14 : hand.hand_count);
        int32_t tiles[14];
        for (int i = 0; i < n; ++i) tiles[i] = hand.hand[i] & MJ_KIND_MASK;
        mahjongSortTiles(tiles, n);
        mahjongCpuSetEvalHand(&hand, S->unseen);
        S->best = 0;
        StartBlocks(tiles, n, 0);
        part = kBlocks;
        return kStartSteps;
    }
};

// The engine values a job's step reads, as the one-call decision has them,
// and the job's own search context; all put back after the step.
struct ThinkScope {
    int saved_flag;
    SearchCtx* saved_ctx;
    template <class Job>
    ThinkScope(const Job& j, SearchCtx* ctx) : saved_flag(s_shikou_flag), saved_ctx(S) {
        s_shikou_flag = j.flag;
        if (j.flag & SHIKOU_AGARI_LIM2) E._agari_lim2 = j.lim2;
        E.aka_count = j.aka;
        SetValueTables(j.pn);
        S = ctx;
    }
    ~ThinkScope() {
        E._agari_lim2 = 0;
        s_shikou_flag = saved_flag;
        S = saved_ctx;
    }
};

// A job begun anew takes over nothing its context kept or was making.
void ForgetSearch(SearchCtx* ctx) {
    SearchCtx* const saved_ctx = S;
    S = ctx;
    ForgetSuffixLists();
    S->collecting = nullptr;
    S->collectRising = false;
    S->drop.list = nullptr;
    S->top = 0;
    S = saved_ctx;
}

struct DiscardJob {
    enum { kIdle, kValuing, kRiichi, kDone } phase = kIdle;
    int pn = 0, wall_left = 0, flag = 0, lim2 = 0;
    int32_t unseen_in[64];  // as handed in, to match the call that asks
    MahjongPlayer record;   // the seat as it was
    int32_t unseen[64];
    MahjongPlayer a, b;
    int aka = 0, level = 7, next = 0, answer = 0, best = 0;
    int32_t danger[16];
    bool seen[64];
    // The valuation of discard `next` (or the riichi test's waits or draws)
    // under way.
    enum { kNone, kHand, kRiichiWaits, kRiichiDraws } part = kNone;
    HandValuation val;
    WaitScan wait;                                 // the riichi test's waits, the hand without riichi first
    int wait_then = 0, wait_riichi = 0, live = 0;  // the riichi test's
    int64_t steps = 0;                             // worked since the start
};
DiscardJob s_job;
SearchCtx s_jobCtx;

// Every piece's dearest cost is within kWaitMost (a piece of a wait: a
// candidate that wins after 64 codes passed over; the last one with the
// search set up after it; a position's wait set up; the riichi test's next
// wait begun), and within MJ_CPU_STEP_MOST, which a share is never below,
// so a frame's first piece always fits.
static_assert(int(1 + 64 / kCodesAStep + kStartSteps) <= int(kWaitMost) &&
                  int(kEvalSteps + kWinSteps + 64 / kCodesAStep) <= int(kWaitMost) &&
                  int(1 + 64 / kCodesAStep + kScanSteps) <= int(kWaitMost) &&
                  int(kScanSteps + kStartSteps) <= int(kWaitMost) && int(2 * kScanSteps + 16) <= int(kWaitMost) &&
                  int(kWaitMost) <= int(MJ_CPU_STEP_MOST) &&
                  int(kBuildCost + kDropSplitMost) <= int(MJ_CPU_STEP_MOST * MJ_CPU_STEP_COST) &&
                  int(kSplitCost + kDeltaCost + kLeafCost) <= int(MJ_CPU_STEP_MOST * MJ_CPU_STEP_COST) &&
                  int(kBeginSteps) <= int(MJ_CPU_STEP_MOST),
              "the dearest piece");

// Phase 1; false when the answer is known at once (left in j.answer).
bool StartDiscard(DiscardJob& j, int pn, const int32_t* unseen_in, int wall_left) {
    j.pn = pn;
    j.wall_left = wall_left;
    j.answer = 0;
    j.phase = DiscardJob::kDone;
    j.part = DiscardJob::kNone;
    j.steps = 0;
    mahjong_log("shikou1:shikou_flag=%08x\n", s_shikou_flag);
    if (!mjValidSeat(pn)) return false;
    std::memcpy(j.unseen, unseen_in, sizeof j.unseen);
    MahjongPlayer& a = j.a;
    a = E.player[pn];
    if (a.hand_count < 0 || a.hand_count > 14) return false;
    if (CpuInRichi(a)) {
        j.answer = a.hand_count;
        return false;
    }
    if (a.drawn == 0) {
        if (a.hand_count < 1) return false;
        a.hand_count -= 1;
        a.drawn = a.hand[a.hand_count];
    }
    E.aka_count = mahjongStripRed(&a);
    if (a.drawn & MJ_TILE_RED) ++E.aka_count;
    j.aka = E.aka_count;
    a.drawn &= MJ_KIND_MASK;
    a.hand[a.hand_count] = a.drawn;
    j.b = PrepareEval(pn, a);

    j.level = set_defense();
    std::memcpy(j.danger, s_danger, sizeof j.danger);
    if (!(s_shikou_flag & SHIKOU_DEFENSE)) j.level = 7;
    mahjong_log("shikou1:defense_level=%d\n", j.level);
    j.next = 0;
    j.best = 0;
    std::memset(j.seen, 0, sizeof j.seen);
    j.phase = DiscardJob::kValuing;
    return true;
}

// A valuation's value (evaluate_hand's) is known: the best discard so far.
void Valued(DiscardJob& j, int v) {
    if (v > j.best) {
        j.best = v;
        j.answer = j.next;
    }
    j.part = DiscardJob::kNone;
    ++j.next;
}

// The next valuation (ValueOfDiscard) begun: the hand without discard
// `next`, its direct wait; false when every discard is valued. A later
// equal tile could only tie, and a tie keeps the first.
bool BeginValuation(DiscardJob& j) {
    for (; j.next <= j.a.hand_count; ++j.next)
        if (j.danger[j.next] <= j.level && !j.seen[j.b.hand[j.next] & MJ_KIND_MASK]) break;
    if (j.next > j.a.hand_count) return false;
    FirstOfKind(j.b, j.next, j.seen);
    MahjongPlayer& c = j.val.hand;
    c = j.b;
    c.hand[j.next] = j.b.hand[j.b.hand_count];
    c.hand[j.b.hand_count] = 0;
    c.drawn = 0;
    j.val.Begin(j.unseen, j.wall_left);
    j.part = DiscardJob::kHand;
    return true;
}

void EndRiichi(DiscardJob& j);

// The riichi test: the waits of the best discard's hand without riichi and
// with it (whose live copies are count_live_waits': the same candidates),
// then its best wait after a draw; each in pieces.
void BeginRiichi(DiscardJob& j) {
    const MahjongPlayer& a = j.a;
    j.phase = DiscardJob::kRiichi;
    if (!mahjongIsMenzen(&a)) return EndRiichi(j);
    MahjongPlayer& c = j.val.hand;
    c = a;
    c.hand[j.answer] = a.hand[a.hand_count];
    c.hand[a.hand_count] = 0;
    c.drawn = 0;
    c.flags |= MJ_FLAG_LON;
    j.wait.Start(&c, j.unseen, true);
    j.wait_then = -1;
    j.part = DiscardJob::kRiichiWaits;
}

// A riichi wait scanned to its end.
void RiichiWaitDone(DiscardJob& j) {
    MahjongPlayer& c = j.val.hand;
    if (j.wait_then < 0) {
        j.wait_then = j.wait.Value(j.wall_left);
        c.flags |= MJ_FLAG_RICHI;
        j.wait.Start(&c, j.unseen, true);
        return;
    }
    j.wait_riichi = j.wait.Value(j.wall_left);
    j.live = j.wait.hits;
    j.val.scan.Start(c);
    j.part = DiscardJob::kRiichiDraws;
}

void EndRiichi(DiscardJob& j) {
    if (j.part == DiscardJob::kRiichiDraws) {
        const int m = j.wait_then, o = j.wait_riichi, r = j.live, t = j.val.scan.best;
        if (m < o && (t <= 2 * o || r > 1)) j.answer += MJ_TE_RICHI;
    }
    j.part = DiscardJob::kNone;
    mahjong_log("shikou1 x:t=%d\n", j.answer);
    j.phase = DiscardJob::kDone;
}

// Phases 2 and 3 for at most `budget` steps: a piece begins only when its
// dearest cost fits what is left; true once the decision is made.
bool WorkDiscard(DiscardJob& j, int64_t budget) {
    const int64_t start = budget;
    s_workBudget = budget;
    while (j.phase != DiscardJob::kDone) {
        if (j.phase == DiscardJob::kValuing) {
            if (j.part == DiscardJob::kHand) {
                if (!j.val.Work(&budget)) break;
                Valued(j, j.val.value);
            } else {
                if (Room(budget, kBeginSteps) < 0) break;
                budget -= kBeginSteps;
                if (!BeginValuation(j)) BeginRiichi(j);
            }
        } else if (j.part == DiscardJob::kRiichiWaits) {
            // The scan's end pays for the next begun (a scan that cannot
            // wait is done as it is begun).
            if (!j.wait.done) {
                const int cost = j.wait.Step(Avail(budget), kScanSteps);
                if (cost == 0) break;
                budget -= cost;
                if (!j.wait.done) continue;
            } else if (Room(budget, kScanSteps) < 0) {
                break;
            }
            RiichiWaitDone(j);
            budget -= kScanSteps;
        } else {
            int units;
            const bool more = j.val.scan.Step(&j.val.hand, j.unseen, j.wall_left, &units, Avail(budget));
            if (more && units == 0) break;
            if (!more) EndRiichi(j);
            budget -= units;
        }
    }
    j.steps += start - budget;
    return j.phase == DiscardJob::kDone;
}

}  // namespace

int shikou1(int pn, const int32_t* unseen_in, int wall_left) {
    ThinkLimit limit("shikou1");
    DiscardJob& j = s_job;
    j.phase = DiscardJob::kIdle;  // a job started earlier is spent
    if (!StartDiscard(j, pn, unseen_in, wall_left)) {
        j.phase = DiscardJob::kIdle;
        return j.answer;
    }
    WorkDiscard(j, INT64_MAX);
    j.phase = DiscardJob::kIdle;
    return j.answer;
}

void mahjongCpuBeginDiscard(int pn, const int32_t* unseen, int wall_left, int shikou_flag, int agari_lim2) {
    DiscardJob& j = s_job;
    j.phase = DiscardJob::kIdle;
    if (!mjValidSeat(pn)) return;
    j.flag = shikou_flag;
    j.lim2 = agari_lim2;
    j.record = E.player[pn];
    std::memcpy(j.unseen_in, unseen, sizeof j.unseen_in);
    // A decision given up midway leaves its context to the next: nothing it
    // kept is taken over (the worth of blocks moves from turn to turn anyway).
    ForgetSearch(&s_jobCtx);
    const int saved_flag = s_shikou_flag;
    s_shikou_flag = shikou_flag;
    if (shikou_flag & SHIKOU_AGARI_LIM2) E._agari_lim2 = agari_lim2;
    mahjong_log("shikou1:teban=%d, _agari_lim2 = %d\n", E.teban, E._agari_lim2);
    StartDiscard(j, pn, unseen, wall_left);
    E._agari_lim2 = 0;
    s_shikou_flag = saved_flag;
}

bool mahjongCpuStepDiscard(int steps) {
    DiscardJob& j = s_job;
    if (j.phase != DiscardJob::kValuing && j.phase != DiscardJob::kRiichi) return true;
    ThinkScope scope(j, &s_jobCtx);
    return WorkDiscard(j, steps);
}

int64_t mahjongCpuDiscardSteps() { return s_job.steps; }

int mahjongCpuDiscardValue() { return s_job.best; }

namespace {

// The started decision is the one these arguments ask for.
bool JobAnswers(const DiscardJob& j, int pn, const int32_t* unseen, int wall_left) {
    return j.phase != DiscardJob::kIdle && j.pn == pn && j.wall_left == wall_left && j.flag == s_shikou_flag &&
           j.lim2 == E.agari_lim2 && std::memcmp(j.unseen_in, unseen, sizeof j.unseen_in) == 0 &&
           std::memcmp(&j.record, &E.player[pn], sizeof j.record) == 0;
}

}  // namespace

bool mahjongCpuDiscardPending(int pn, const int32_t* unseen, int wall_left) {
    const DiscardJob& j = s_job;
    return (j.phase == DiscardJob::kValuing || j.phase == DiscardJob::kRiichi) && JobAnswers(j, pn, unseen, wall_left);
}

int mahjongCpuDiscard(int pn, const int32_t* unseen, int wall_left) {
    DiscardJob& j = s_job;
    if (!JobAnswers(j, pn, unseen, wall_left)) return shikou1(pn, unseen, wall_left);
    mahjongCpuStepDiscard(INT32_MAX);
    j.phase = DiscardJob::kIdle;
    return j.answer;
}

namespace {

// An answer to a discard (shikou2, or shikou3 when chi is offered) over
// several calls, as the discard decision is: the hand without the call, then
// each call's hand after every discard, valued one after another; a
// valuation stops between two draws of its wait estimate or inside its
// block search. One answer is worked at a time, in a search context of its
// own, so thinking in between (another seat's discard, a one-call answer)
// does not disturb it.
struct CallJob {
    enum { kIdle, kValuing, kDone } phase = kIdle;
    int pn = 0, wall_left = 0, flag = 0, lim2 = 0, sutehai = 0;
    bool chi = false;
    int32_t unseen_in[64];  // as handed in, to match the call that asks
    MahjongPlayer record;   // the seat as it was
    int aka = 0;
    // Option 0 is the hand as it is (B); 1 pon, 2-4 the chi below, around
    // and above: the hand after the call, valued by its best discard.
    MahjongPlayer option[5];
    bool present[5];
    int value[5];
    int at = 0, next = 0;  // the option valued and its discard position
    bool seen[64];
    enum { kNone, kHand } part = kNone;
    HandValuation val;
    int answer = 0;
    int64_t steps = 0;  // worked by every answer so far
};
CallJob s_call;
SearchCtx s_callCtx;

const char* CallTag(const CallJob& j) { return j.chi ? "shikou3" : "shikou2"; }

// shikou2/shikou3 up to their valuations (the thinking limit in force): the
// options to value, or the answer at once when there are none.
void StartCall(CallJob& j) {
    const char* tag = CallTag(j);
    mahjong_log("%s 0:pn=%d, sutehai=%03x\n", tag, j.pn, E.sutehai);
    j.answer = 0;
    j.phase = CallJob::kDone;
    j.part = CallJob::kNone;
    MahjongPlayer a;
    int32_t counts[64];
    if (!PrepareCall(j.pn, tag, &a, &j.option[0], counts)) return;
    j.aka = E.aka_count;
    const MahjongPlayer& b = j.option[0];
    const int d = E.sutehai & MJ_KIND_MASK;
    auto held = [&](int code) { return code > 0 && code < 64 && counts[code] > 0; };
    std::memset(j.present, 0, sizeof j.present);
    if (counts[d] == 2) {
        j.present[1] = true;
        j.option[1] = WithCall(b, d, d, d, d, d);
    } else if (!j.chi) {
        return;
    }
    if (j.chi && d > 2 && held(d - 2) && held(d - 1)) {
        j.present[2] = true;
        j.option[2] = WithCall(b, d - 2, d - 1, d - 2, d - 1, d);
    }
    if (j.chi && held(d - 1) && held(d + 1)) {
        j.present[3] = true;
        j.option[3] = WithCall(b, d - 1, d + 1, d - 1, d, d + 1);
    }
    if (j.chi && held(d + 1) && held(d + 2)) {
        j.present[4] = true;
        j.option[4] = WithCall(b, d + 1, d + 2, d, d + 1, d + 2);
    }
    j.present[0] = true;
    std::memset(j.value, 0, sizeof j.value);
    j.at = 0;
    j.next = 0;
    j.phase = CallJob::kValuing;
}

void CallValued(CallJob& j, int v) {
    j.value[j.at] = Max(j.value[j.at], v);
    j.part = CallJob::kNone;
    ++j.next;
}

// The next hand to value begun (the hand without a call once, then each
// call's discards, one of each kind); false when all are valued.
bool BeginCallValuation(CallJob& j) {
    for (; j.at < 5; ++j.at, j.next = 0) {
        if (!j.present[j.at]) continue;
        const MahjongPlayer& c = j.option[j.at];
        if (j.at == 0) {
            if (j.next > 0) continue;
            j.val.hand = c;
            break;
        }
        if (j.next == 0) std::memset(j.seen, 0, sizeof j.seen);
        for (; j.next <= c.hand_count; ++j.next)
            if (FirstOfKind(c, j.next, j.seen)) break;
        if (j.next > c.hand_count) continue;
        MahjongPlayer& h = j.val.hand;
        h = c;
        h.hand[j.next] = c.hand[c.hand_count];
        h.hand[c.hand_count] = 0;
        h.drawn = 0;
        break;
    }
    if (j.at == 5) return false;
    j.val.Begin(j.unseen_in, j.wall_left);
    j.part = CallJob::kHand;
    return true;
}

// The option with the highest value; passing first, then the lower option,
// on ties.
void EndCall(CallJob& j) {
    int answer = 0;
    for (int i = 1; i < 5; ++i)
        if (j.value[i] > j.value[answer]) answer = i;
    j.answer = answer;
    if (!j.chi)
        mahjong_log(answer ? "shikou2 4:ans=1\n" : "shikou2 5:ans=0\n");
    else
        mahjong_log("shikou3 3:ans=%d\n", answer);
    j.phase = CallJob::kDone;
}

// As WorkDiscard: a piece begins only when its dearest cost fits.
bool WorkCall(CallJob& j, int64_t budget) {
    const int64_t start = budget;
    s_workBudget = budget;
    while (j.phase == CallJob::kValuing) {
        if (j.part == CallJob::kNone) {
            if (Room(budget, kBeginSteps) < 0) break;
            budget -= kBeginSteps;
            if (!BeginCallValuation(j)) EndCall(j);
        } else {
            if (!j.val.Work(&budget)) break;
            CallValued(j, j.val.value);
        }
    }
    j.steps += start - budget;
    return j.phase != CallJob::kValuing;
}

bool CallAnswers(const CallJob& j, int pn, const int32_t* unseen, int wall_left, bool chi) {
    return j.phase != CallJob::kIdle && j.pn == pn && j.chi == chi && j.wall_left == wall_left &&
           j.flag == s_shikou_flag && j.lim2 == E.agari_lim2 && j.sutehai == E.sutehai &&
           std::memcmp(j.unseen_in, unseen, sizeof j.unseen_in) == 0 &&
           std::memcmp(&j.record, &E.player[pn], sizeof j.record) == 0;
}

}  // namespace

void mahjongCpuBeginCall(int pn, const int32_t* unseen, int wall_left, bool chi, int shikou_flag, int agari_lim2) {
    CallJob& j = s_call;
    // An answer given up midway: what its search was making is not kept.
    const bool abandoned = j.phase == CallJob::kValuing;
    j.phase = CallJob::kIdle;
    if (!mjValidSeat(pn)) return;
    j.pn = pn;
    j.wall_left = wall_left;
    j.chi = chi;
    j.flag = shikou_flag;
    j.lim2 = agari_lim2;
    j.sutehai = E.sutehai;
    j.record = E.player[pn];
    std::memcpy(j.unseen_in, unseen, sizeof j.unseen_in);
    if (abandoned) ForgetSearch(&s_callCtx);
    const int saved_flag = s_shikou_flag;
    s_shikou_flag = shikou_flag;
    if (shikou_flag & SHIKOU_AGARI_LIM2) E._agari_lim2 = agari_lim2;
    mahjong_log("%s:teban=%d, _agari_lim2 = %d\n", CallTag(j), E.teban, E._agari_lim2);
    StartCall(j);
    E._agari_lim2 = 0;
    s_shikou_flag = saved_flag;
}

bool mahjongCpuStepCall(int steps) {
    CallJob& j = s_call;
    if (j.phase != CallJob::kValuing) return true;
    ThinkScope scope(j, &s_callCtx);
    return WorkCall(j, steps);
}

int64_t mahjongCpuCallSteps() { return s_call.steps; }

bool mahjongCpuCallBegun(int pn, const int32_t* unseen, int wall_left, bool chi) {
    return CallAnswers(s_call, pn, unseen, wall_left, chi);
}

int mahjongCpuCallSeat() { return s_call.phase == CallJob::kValuing ? s_call.pn : -1; }

int mahjongCpuCall(int pn, const int32_t* unseen, int wall_left, bool chi) {
    CallJob& j = s_call;
    if (!CallAnswers(j, pn, unseen, wall_left, chi))
        return chi ? shikou3(pn, unseen, wall_left) : shikou2(pn, unseen, wall_left);
    mahjongCpuStepCall(INT32_MAX);
    j.phase = CallJob::kIdle;
    return j.answer;
}

int shikou2(int pn, const int32_t* unseen_in, int wall_left) {
    ThinkLimit limit("shikou2");
    mahjong_log("shikou2 0:pn=%d, sutehai=%03x\n", pn, E.sutehai);
    if (!mjValidSeat(pn)) return 0;
    int32_t unseen[64];
    std::memcpy(unseen, unseen_in, sizeof unseen);
    MahjongPlayer a, b;
    int32_t counts[64];
    if (!PrepareCall(pn, "shikou2", &a, &b, counts)) return 0;
    const int d = E.sutehai & MJ_KIND_MASK;
    if (counts[d] != 2) return 0;
    const int l = evaluate_hand_copy(&b, unseen, wall_left);
    const int o = BestDiscardValue(WithCall(b, d, d, d, d, d), unseen, wall_left);
    if (l < o) {
        mahjong_log("shikou2 4:ans=1\n");
        return 1;
    }
    mahjong_log("shikou2 5:ans=0\n");
    return 0;
}

int shikou3(int pn, const int32_t* unseen_in, int wall_left) {
    ThinkLimit limit("shikou3");
    mahjong_log("shikou3 0:pn=%d, sutehai=%03x\n", pn, E.sutehai);
    if (!mjValidSeat(pn)) return 0;
    int32_t unseen[64];
    std::memcpy(unseen, unseen_in, sizeof unseen);
    MahjongPlayer a, b;
    int32_t counts[64];
    if (!PrepareCall(pn, "shikou3", &a, &b, counts)) return 0;
    const int d = E.sutehai & MJ_KIND_MASK;
    auto held = [&](int code) { return code > 0 && code < 64 && counts[code] > 0; };
    int value[5] = {evaluate_hand_copy(&b, unseen, wall_left), 0, 0, 0, 0};
    if (counts[d] == 2) value[1] = BestDiscardValue(WithCall(b, d, d, d, d, d), unseen, wall_left);
    if (d > 2 && held(d - 2) && held(d - 1))
        value[2] = BestDiscardValue(WithCall(b, d - 2, d - 1, d - 2, d - 1, d), unseen, wall_left);
    if (held(d - 1) && held(d + 1))
        value[3] = BestDiscardValue(WithCall(b, d - 1, d + 1, d - 1, d, d + 1), unseen, wall_left);
    if (held(d + 1) && held(d + 2))
        value[4] = BestDiscardValue(WithCall(b, d + 1, d + 2, d, d + 1, d + 2), unseen, wall_left);
    int answer = 0;
    for (int i = 1; i < 5; ++i)
        if (value[i] > value[answer]) answer = i;
    mahjong_log("shikou3 3:ans=%d\n", answer);
    return answer;
}
