/*
 * Splits a waiting hand into sets and leftover blocks by a depth-first search and, separately,
 * measures how far 13 tiles are from nine gates. mahjong_decompose_hand gathers the called melds
 * for mahjong_decompose_tiles, which empties the shared result list, enters the melds as blocks
 * and starts Step. Step and Take call each other until no tile is left, and Record then sorts and
 * stores the blocks. The list is static, so results must be read before the next decomposition
 * replaces them.
 */
#include "scene/tilehall/engine/mj_decomp.h"

#include <cstdlib>

#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_random.h"

namespace {

// What a branch may still take besides full sets. The number of tiles left modulo 3 follows the
// state: 1 in kOpen, 2 after a pair or partial, 0 in kClosed. A start of 13, 10, 7 or 4 tiles can
// therefore run empty only in kClosed.
enum State { kOpen, kClosed, kPairTaken, kPartialTaken };

enum { kWorkMax = 16 };

DecompEntry g_list[DECOMP_LIST_MAX];
int g_count = 0;

struct Work {
    int32_t tile[kWorkMax];
    int n;
};

struct Blocks {
    int32_t block[DECOMP_BLOCK_MAX];
    int n;
};

void Record(const Blocks& b) {
    // Zeroed so that the duplicate test can compare whole block arrays, unused words included.
    DecompEntry e = {};
    for (int i = 0; i < b.n; ++i) e.block[i] = b.block[i];
    e.count = b.n;
    // Sorting makes the order of discovery irrelevant. The kind lies above the tile code, so
    // blocks group by kind first: 0x109 comes before 0x201.
    for (int i = 1; i < e.count; ++i) {
        int32_t v = e.block[i];
        int j = i - 1;
        while (j >= 0 && e.block[j] > v) {
            e.block[j + 1] = e.block[j];
            --j;
        }
        e.block[j + 1] = v;
    }
    // The same split can be reached along several paths. Four tiles 0x01 give single then triplet
    // as well as triplet then single; both sort to 0x101, 0x501 and are stored once.
    for (int k = 0; k < g_count; ++k) {
        const DecompEntry& o = g_list[k];
        bool same = o.count == e.count;
        for (int i = 0; same && i < DECOMP_BLOCK_MAX; ++i) same = o.block[i] == e.block[i];
        if (same) return;
    }
    // The hands that reach here stay far below the list size; a larger set is cut.
    if (g_count >= DECOMP_LIST_MAX) return;
    g_list[g_count++] = e;
}

// Index of the first entry equal to v at or after from, -1 when none.
int Find(const Work& w, int from, int32_t v) {
    for (int i = from; i < w.n; ++i)
        if (w.tile[i] == v) return i;
    return -1;
}

// Copy of w without the entries at the given indexes (ascending, distinct).
Work Remove(const Work& w, int a, int b = -1, int c = -1) {
    // Keeps the order of the remaining tiles, so tile[0] stays the lowest one. The default -1
    // matches no index.
    Work r;
    r.n = 0;
    for (int i = 0; i < w.n; ++i)
        if (i != a && i != b && i != c) r.tile[r.n++] = w.tile[i];
    return r;
}

void Step(State state, const Work& w, const Blocks& b);

void Take(State next, const Work& rest, const Blocks& b, int32_t word) {
    // A full block list drops the branch unrecorded. Thirteen concealed tiles need at most five
    // blocks.
    if (b.n >= DECOMP_BLOCK_MAX) return;
    // Works on a copy, so the caller's next alternative starts from the same blocks.
    Blocks nb = b;
    nb.block[nb.n++] = word;
    Step(next, rest, nb);
}

// Each alternative uses up tile[0] as the lowest tile of its block, which needs ascending input
// with equal tiles side by side. A branch where nothing fits ends without a record. For 0x01 to
// 0x04, single 1 leaves run 2-3-4 (0x101, 0x602) and run 1-2-3 leaves single 4 (0x104, 0x601);
// partial 1-2 leaves 3 and 4, which make no pair, and dies.
void Step(State state, const Work& w, const Blocks& b) {
    if (w.n == 0) {
        Record(b);
        return;
    }
    const int32_t t = w.tile[0];
    const int32_t code = t & 0x3F;
    const bool pair = w.n >= 2 && w.tile[1] == t;
    const bool triplet = pair && w.n >= 3 && w.tile[2] == t;
    const int adj = Find(w, 1, t + 1);
    const int gap = Find(w, 1, t + 2);
    const int run2 = adj >= 0 ? Find(w, 2, t + 2) : -1;
    // Remove() wants ascending indexes; adj and run2 are distinct from 0.
    auto run_rest = [&]() { return adj < run2 ? Remove(w, 0, adj, run2) : Remove(w, 0, run2, adj); };

    switch (state) {
        case kOpen:
            Take(kClosed, Remove(w, 0), b, DECOMP_SINGLE | code);
            if (pair) Take(kPairTaken, Remove(w, 0, 1), b, DECOMP_PAIR | code);
            if (adj >= 0) Take(kPartialTaken, Remove(w, 0, adj), b, DECOMP_ADJACENT | code);
            if (gap >= 0) Take(kPartialTaken, Remove(w, 0, gap), b, DECOMP_CLOSED | code);
            if (triplet) Take(kOpen, Remove(w, 0, 1, 2), b, DECOMP_TRIPLET | code);
            if (run2 >= 0) Take(kOpen, run_rest(), b, DECOMP_RUN | code);
            break;
        // Only full sets remain allowed, so a lowest tile that starts neither a triplet nor a run
        // ends the branch.
        case kClosed:
            if (triplet) Take(kClosed, Remove(w, 0, 1, 2), b, DECOMP_TRIPLET | code);
            if (run2 >= 0) Take(kClosed, run_rest(), b, DECOMP_RUN | code);
            break;
        // The second pair or partial closes the hand, so a seven-pairs wait is not listed as such.
        case kPairTaken:
            if (pair) Take(kClosed, Remove(w, 0, 1), b, DECOMP_PAIR | code);
            if (adj >= 0) Take(kClosed, Remove(w, 0, adj), b, DECOMP_ADJACENT | code);
            if (gap >= 0) Take(kClosed, Remove(w, 0, gap), b, DECOMP_CLOSED | code);
            if (triplet) Take(kPairTaken, Remove(w, 0, 1, 2), b, DECOMP_TRIPLET | code);
            if (run2 >= 0) Take(kPairTaken, run_rest(), b, DECOMP_RUN | code);
            break;
        case kPartialTaken:
            if (pair) Take(kClosed, Remove(w, 0, 1), b, DECOMP_PAIR | code);
            // With 11 tiles left a closed partial may also close the hand.
            if (w.n == 11 && gap >= 0) Take(kClosed, Remove(w, 0, gap), b, DECOMP_CLOSED | code);
            if (triplet) Take(kPartialTaken, Remove(w, 0, 1, 2), b, DECOMP_TRIPLET | code);
            if (run2 >= 0) Take(kPartialTaken, run_rest(), b, DECOMP_RUN | code);
            break;
    }
}

void LogEntries() {
    for (int k = 0; k < g_count; ++k) {
        const DecompEntry& e = g_list[k];
        for (int i = 0; i < e.count; ++i) {
            const int32_t t = e.block[i] & 0x3F;
            // Isolates the kind bits; the block's other tiles are rebuilt from its lowest one.
            switch (e.block[i] & 0x700) {
                case DECOMP_SINGLE:
                    mahjong_log("%s ", mahjongTileName(t));
                    break;
                case DECOMP_PAIR:
                    mahjong_log("%s%s ", mahjongTileName(t), mahjongTileName(t));
                    break;
                case DECOMP_ADJACENT:
                    mahjong_log("%s%s ", mahjongTileName(t), mahjongTileName(t + 1));
                    break;
                case DECOMP_CLOSED:
                    mahjong_log("%s%s ", mahjongTileName(t), mahjongTileName(t + 2));
                    break;
                case DECOMP_TRIPLET:
                    mahjong_log("%s%s%s ", mahjongTileName(t), mahjongTileName(t), mahjongTileName(t));
                    break;
                default:
                    mahjong_log("%s%s%s ", mahjongTileName(t), mahjongTileName(t + 1), mahjongTileName(t + 2));
                    break;
            }
        }
        mahjong_log("\n");
    }
}

}  // namespace

int mahjong_decompose_tiles(const int32_t* tiles, int count, const int32_t* melds, int meld_count) {
    // Reset before the checks, so a refused call leaves an empty list instead of the previous
    // hand's.
    g_count = 0;
    if (count != 13 && count != 10 && count != 7 && count != 4) return 0;
    if (meld_count < 0 || meld_count > 4) return 0;
    Blocks b;
    b.n = 0;
    // The mask drops the red flag. Melds share the block limit with the blocks found later.
    for (int i = 0; i < meld_count; ++i) b.block[b.n++] = (melds[i] & 0x3F) | DECOMP_TRIPLET;
    Work w;
    w.n = count;
    for (int i = 0; i < count; ++i) w.tile[i] = tiles[i];
    Step(kOpen, w, b);
    LogEntries();
    return g_count;
}

// The drawn tile is not part of hand_count and is left out. The meld count is checked before the
// copy, which has room for four.
int mahjong_decompose_hand(const MahjongPlayer* p) {
    int32_t melds[4];
    const int m = p->meld_count;
    if (m < 0 || m > 4) {
        g_count = 0;
        return 0;
    }
    for (int i = 0; i < m; ++i) melds[i] = p->meld[i][0];
    int n = p->hand_count;
    if (n < 0 || n > 13) {
        g_count = 0;
        return 0;
    }
    return mahjong_decompose_tiles(p->hand, n, melds, m);
}

// Only the first mahjong_decomp_count() entries belong to the last call; those after them may be
// left from earlier hands.
const DecompEntry* mahjong_decomp_list() { return g_list; }

int mahjong_decomp_count() { return g_count; }

int nine_gates_distance(const int32_t* tiles13) {
    static const int kReference[10] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 3};
    // Masked before the suit test, unlike the decomposition: the red flag
    // would read as another suit, and a nine-gates hand holding a red five
    // would escape the riichi-kan refusal the same hand with a plain five gets
    // (a kan allowed that the rules refuse).
    const int32_t suit = (tiles13[0] & 0x3F) & 0xF0;
    int count[16] = {};
    for (int i = 0; i < 13; ++i) {
        const int32_t c = tiles13[i] & 0x3F;
        if ((c & 0xF0) != suit) return 9;
        ++count[c & 0x0F];
    }
    // With fewer than two 1s or 9s, a one-suit hand is at least 4 away: two tiles missing there
    // and two too many elsewhere.
    if (count[1] < 2 || count[9] < 2) return 9;
    int d = 0;
    // A surplus and the shortage it causes both count, so one misplaced tile costs 2.
    // 1112345678899 has one 8 too many and one 9 too few, giving 2; the exact pattern
    // 1112345678999 gives 0.
    for (int k = 1; k <= 9; ++k) {
        const int a = count[k] - kReference[k];
        mahjong_log("%d:a=%d\n", k, a);
        d += std::abs(a);
    }
    return d;
}
