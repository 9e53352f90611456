// Result records of hand evaluation. Kept free of other engine headers so the
// engine state block can hold the current result and the candidate list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// One set of a winning reading: five words.
struct AgariGroup {
    int32_t kind;  // AGARI_GROUP_*; 0 for an unused slot
    int32_t tile;  // first tile kind (runs by their lowest tile)
    int32_t fu;    // fu of the set, filled by scoring
    int32_t spare;
    int32_t meld_index;  // index in the seat's melds, -1 for a concealed set
};

enum {
    AGARI_GROUP_NONE = 0,
    AGARI_GROUP_ANKO = 1,      // concealed triplet
    AGARI_GROUP_MINKO = 2,     // open triplet
    AGARI_GROUP_ANKAN = 4,     // concealed kan
    AGARI_GROUP_MINKAN = 8,    // open or added kan
    AGARI_GROUP_SHUNTSU = 16,  // concealed run
    AGARI_GROUP_CHI = 32,      // open run
    AGARI_GROUP_TOITSU = 64,   // a pair of seven pairs
};

// Wait kinds of a reading.
enum {
    AGARI_WAIT_TANKI = 1,    // single wait on the pair
    AGARI_WAIT_SHANPON = 2,  // dual pon
    AGARI_WAIT_PENCHAN = 3,  // edge
    AGARI_WAIT_KANCHAN = 4,  // closed
    AGARI_WAIT_RYANMEN = 5,  // two-sided
};

// Hand flags added to the seat flags in AgariInfo::flags.
enum {
    AGARI_FLAG_MENZEN = 0x1000,
    AGARI_FLAG_CHITOI = 0x2000,
    AGARI_FLAG_KOKUSHI = 0x4000,
    AGARI_FLAG_SHISANPUTA = 0x8000,
    AGARI_FLAG_PAREN = 0x400,
};

// One yaku of a result: id, fan, yakuman multiplier (0, 1, 2), spare.
struct YakuEntry {
    uint8_t id;
    uint8_t fan;
    uint8_t yakuman;
    uint8_t spare;
};

enum { AGARI_YAKU_MAX = 32, AGARI_GROUP_MAX = 6 };

// One scored reading of a winning hand: 80 words.
struct AgariInfo {
    int32_t wait_kind;
    int32_t wait_fu;
    int32_t tumo_fu;
    int32_t pair_tile;
    int32_t pair_fu;
    AgariGroup group[AGARI_GROUP_MAX];
    int32_t agari_pai;  // winning tile kind
    int32_t flags;
    int32_t base_fu;
    int32_t hu;  // base fu plus extra fu before rounding; 0 for yakuman
    int32_t extra_fu;
    YakuEntry yaku[AGARI_YAKU_MAX];
    int32_t yaku_count;
    int32_t fan;
    int32_t yakuman;  // sum of multipliers of a yakuman result, else 0
    int32_t tensu;    // base points; 0 means the hand has no value
    int32_t dora;
    int32_t ura;
    int32_t aka;
    int32_t spare;
};

static_assert(sizeof(AgariGroup) == 5 * 4, "AgariGroup is five words");
static_assert(sizeof(YakuEntry) == 4, "YakuEntry is four bytes");
static_assert(sizeof(AgariInfo) == 80 * 4, "AgariInfo is 80 words");

// Clears the first n bytes at p (n at most 160) for the evaluation's hot
// records. They are copied from a block of zeros, which the compiler makes
// a few wide stores; a memset of these sizes becomes a string store, whose
// start-up costs more than the clearing.
alignas(16) inline constexpr unsigned char kAgariZeros[160] = {};
template <std::size_t kBytes>
inline void AgariClear(void* p) {
    static_assert(kBytes <= sizeof kAgariZeros, "cleared from the block of zeros");
    std::memcpy(p, kAgariZeros, kBytes);
}

// The candidate list kept by one evaluation.
enum { AGARI_CAND_MAX = 16 };

// One entry of a wait list: 8 words.
struct WaitEntry {
    int32_t tile;
    int32_t tensu;
    int32_t fan;
    int32_t hu;
    uint32_t yaku_mask_lo;  // bit n: yaku id n is in the list (ids 0..31)
    uint32_t yaku_mask_hi;  // ids 32..63
    uint8_t furiten;
    uint8_t pad[3];
    int32_t spare;
};

static_assert(sizeof(WaitEntry) == 8 * 4, "WaitEntry is eight words");

// A wait list never holds more entries than there are tile kinds.
enum { MAHJONG_WAIT_MAX = 34 };
