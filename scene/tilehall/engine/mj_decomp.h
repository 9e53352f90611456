// Ready-hand decomposition of a waiting hand, and the distance of a one-suit
// hand from the nine-gates pattern. Used by the riichi concealed-kan test.
#pragma once
#include <cstdint>

struct MahjongPlayer;

// Block words: tile code in the low 6 bits, kind in bits 8-10.
enum {
    DECOMP_SINGLE = 0x100,
    DECOMP_PAIR = 0x200,
    DECOMP_ADJACENT = 0x300,  // t, t+1
    DECOMP_CLOSED = 0x400,    // t, t+2
    DECOMP_TRIPLET = 0x500,
    DECOMP_RUN = 0x600,
};

enum { DECOMP_BLOCK_MAX = 8, DECOMP_LIST_MAX = 100 };

// One decomposition: blocks sorted ascending, unused words 0.
struct DecompEntry {
    int32_t block[DECOMP_BLOCK_MAX];
    int32_t count;
};

// Lists every distinct decomposition of the record's concealed tiles (13, 10, 7
// or 4 of them) into sets plus a single, a pair and a partial, or two pairs;
// called melds enter as triplet blocks. Returns the number found; the list
// stays valid until the next call. The record is not changed.
int mahjong_decompose_hand(const MahjongPlayer* p);

// The same on a plain tile list; melds[] holds the first tile of each called meld.
int mahjong_decompose_tiles(const int32_t* tiles, int count, const int32_t* melds, int meld_count);

// Result list of the last decomposition.
const DecompEntry* mahjong_decomp_list();
int mahjong_decomp_count();

// 9 when the 13 tiles are not a nine-gates candidate, else the sum over the
// numbers 1..9 of |count - reference| with reference 3,1,1,1,1,1,1,1,3.
int nine_gates_distance(const int32_t* tiles13);
