// The mahjong rules engine's shared state: tile codes, fixed tables, the seat
// record, the rule block and the one global state block every engine module,
// the table layer and the computer players work on.
#pragma once
#include <cstdint>

#include "scene/tilehall/engine/mj_agari_info.h"

// ---------------------------------------------------------------------------
// Tile codes
// ---------------------------------------------------------------------------
// Low six bits are the kind: 0x01-0x09 characters, 0x11-0x19 circles,
// 0x21-0x29 bamboos, 0x31/33/35/37 winds, 0x39/3B/3D dragons.
enum {
    MJ_KIND_MASK = 0x3F,
    MJ_TILE_RED = 0x40,         // red five (0x05, 0x15, 0x25 only)
    MJ_TILE_TSUMOGIRI = 0x400,  // river entry: discard of the tile just drawn
    MJ_TILE_EMPTY = 63,         // emptied hand slot, sorts after every tile
    MJ_KIND_COUNT = 34,
    MJ_YAOCHU_COUNT = 13,
};

enum {
    MJ_TON = 0x31,
    MJ_NAN = 0x33,
    MJ_SHA = 0x35,
    MJ_PEI = 0x37,
    MJ_HAKU = 0x39,
    MJ_HATSU = 0x3B,
    MJ_CHUN = 0x3D,
};

// Attribute word per kind code.
enum {
    MJ_ATTR_TERMINAL = 1,
    MJ_ATTR_DRAGON = 2,
    MJ_ATTR_WIND = 4,
    MJ_ATTR_GREEN = 16,
    MJ_ATTR_YAOCHU = MJ_ATTR_TERMINAL | MJ_ATTR_DRAGON | MJ_ATTR_WIND,
    MJ_ATTR_HONOR = MJ_ATTR_DRAGON | MJ_ATTR_WIND,
};

extern const int32_t mahjong_kinds[MJ_KIND_COUNT];           // the 34 kinds in code order
extern const int32_t mahjong_yaochu_kinds[MJ_YAOCHU_COUNT];  // terminals and honours
extern const int32_t mahjong_tile_attr[64];
extern const int32_t mahjong_dora_next[64];  // dora successor of each kind, 0 for unused codes
extern const char* const mahjong_bakaze_name[4];
extern const char* const mahjong_kyoku_name[4];
extern const char* const mahjong_relpos_name[4];

inline int mjKind(int tile) { return tile & MJ_KIND_MASK; }
inline int mjSuit(int tile) { return (tile >> 4) & 3; }  // 3 = honours
inline int mjNumber(int tile) { return tile & 0xF; }
inline bool mjIsRed(int tile) { return (tile & MJ_TILE_RED) != 0; }
// A real tile kind (one of the 34); 0, 63 and the gaps are not. The kinds as
// bits: numbers 1-9 of the three suits from 0x01, 0x11 and 0x21, the honours
// on the odd codes 0x31-0x3D.
constexpr uint64_t kMjKindBits = 0x1FFull << 0x01 | 0x1FFull << 0x11 | 0x1FFull << 0x21 | 0x1555ull << 0x31;
constexpr bool mjIsKind(int kind) { return static_cast<unsigned>(kind) < 64 && ((kMjKindBits >> kind) & 1); }
inline bool mjIsYaochu(int tile) { return (mahjong_tile_attr[tile & MJ_KIND_MASK] & MJ_ATTR_YAOCHU) != 0; }
inline bool mjIsHonor(int tile) { return (mahjong_tile_attr[tile & MJ_KIND_MASK] & MJ_ATTR_HONOR) != 0; }

// ---------------------------------------------------------------------------
// Seat record
// ---------------------------------------------------------------------------
// Player flags.
enum : uint32_t {
    MJ_FLAG_LON = 0x1,  // evaluated as a win on a discard
    MJ_FLAG_RICHI = 0x2,
    MJ_FLAG_IPPATSU = 0x4,
    MJ_FLAG_WRICHI = 0x8,    // double riichi (without 0x2)
    MJ_FLAG_RINSHAN = 0x10,  // drawn tile is a replacement tile
    MJ_FLAG_FIRST = 0x20,    // first go-around not over for this seat
    MJ_FLAG_HAITEI = 0x40,   // last tile of the wall
    MJ_FLAG_OYA = 0x80,
    MJ_FLAG_CHANKAN = 0x200,  // the win robs a kan
    MJ_FLAG_NO_NAGASHI = 0x10000,
    MJ_FLAG_RICHI_PENDING = 1u << 28,  // riichi declared on the last discard, stick not yet paid
    MJ_FLAG_OPEN = 1u << 31,           // hand shown face up
    MJ_FLAG_ANY_RICHI = MJ_FLAG_RICHI | MJ_FLAG_WRICHI,
};

// Meld types; the called tile's slot tells where it came from.
enum {
    MJ_MELD_PON = 1,     // 1..3: pon with r = 1..3, or chi (always 1)
    MJ_MELD_MINKAN = 4,  // 4..6: open kan with r = 1..3
    MJ_MELD_ANKAN = 7,
    MJ_MELD_KAKAN = 8,  // 8..10: added kan on a pon of type 1..3
};

struct MahjongPlayer {
    int32_t hand[16];
    int32_t hand_count;  // concealed tiles without the drawn tile
    int32_t drawn;       // 0 when no tile is held
    int32_t river[40];
    int32_t river_count;
    int32_t richi_index;  // -1 before riichi
    int32_t meld_type[4];
    int32_t meld_count;
    int32_t meld[4][4];
    uint32_t flags;
};
static_assert(sizeof(MahjongPlayer) == 82 * 4, "seat record is 82 words");

// ---------------------------------------------------------------------------
// Rule block: 32 words copied by mahjongInitGame.
// ---------------------------------------------------------------------------
enum {
    MJ_RULE_GAME_LENGTH = 1,  // 0 East-South, 1 East only
    MJ_RULE_GENTEN = 2,       // starting points 30000 - 5000 x value
    MJ_RULE_KAESHI = 3,       // return points 30000 - 5000 x value
    MJ_RULE_UMA = 4,
    MJ_RULE_RENCHAN = 5,   // dealer repeat after an exhaustive draw: 0 tenpai, 1 always, 2 never
    MJ_RULE_ABORTIVE = 6,  // display only
    MJ_RULE_WARENE = 7,    // 0 off, 1 on, 2 big break
    MJ_RULE_YAKITORI = 8,
    MJ_RULE_DOUBLE_RON = 11,  // 0 allowed, 1 head bump
    MJ_RULE_TRIPLE_RON = 12,  // 0 allowed, 1 abortive draw
    MJ_RULE_TOBI = 13,        // busting: 0 on, 1 off
    MJ_RULE_KUITAN = 14,      // open tanyao: 0 allowed, 1 not
    MJ_RULE_AKA = 15,         // red fives: 0 none, 1 one each, 2 two each, 3 all
    MJ_RULE_AGARIYAME = 16,   // 0 on, 1 off
    MJ_RULE_IPPATSU_CHIP = 18,
    MJ_RULE_IPPATSU = 21,
    MJ_RULE_URA = 22,  // ura dora: 0 on, 1 off
    MJ_RULE_KANDORA = 23,
    MJ_RULE_KIRIAGE = 24,
    MJ_RULE_HONBA = 25,
    MJ_RULE_RENHOU = 26,  // 0 on, 1 off
    MJ_RULE_NAGASHI = 27,
    MJ_RULE_ANKAN_ROB = 29,  // 0 thirteen orphans may rob a concealed kan, non-zero never
    MJ_RULE_NO_LIMIT = 30,
    MJ_RULE_DOKASEN = 31,
    MJ_RULE_WORDS = 32,
};

struct MahjongRules {
    int32_t word[MJ_RULE_WORDS];
};

// ---------------------------------------------------------------------------
// Modes and codes
// ---------------------------------------------------------------------------
enum {
    MAHJONG_MODE_NONE = 0,
    MAHJONG_MODE_KYOKU = 1,
    MAHJONG_MODE_SHUKYOKU = 2,
    MAHJONG_MODE_SELECT_YAME = 3,
    MAHJONG_MODE_END = 4,
};

enum {
    KYOKU_MODE_INIT = 0,         // hand prepared
    KYOKU_MODE_HAIPAI = 1,       // dealt
    KYOKU_MODE_TUMO = 2,         // the turn seat must draw
    KYOKU_MODE_SELECT_TE = 3,    // the turn seat must act
    KYOKU_MODE_SELECT_NAKI = 4,  // answers to a discard pending
    KYOKU_MODE_ANKAN = 5,        // answers to a concealed kan pending
    KYOKU_MODE_KAKAN = 6,        // answers to an added kan pending
};

enum {
    SHUKYOKU_MODE_TUMO = 0,
    SHUKYOKU_MODE_LON = 1,
    SHUKYOKU_MODE_NAGASI = 2,
    SHUKYOKU_MODE_RYUKYOKU = 3,
};

enum {
    RYUKYOKU_HOWANPAI = 1,  // wall exhausted
    RYUKYOKU_4FU = 2,
    RYUKYOKU_4KAN = 3,
    RYUKYOKU_4RICHI = 4,
    RYUKYOKU_9HAI = 5,
    RYUKYOKU_3LON = 6,
};

// te codes of the turn seat.
enum {
    MJ_TE_RICHI = 16,  // slot + 16: discard declaring riichi
    MJ_TE_TUMO = 256,
    MJ_TE_KAN = 257,  // 257..259: kan candidate 0..2
    MJ_TE_KYUSHU = 260,
};

// cpk answer codes and offer bits.
enum {
    CPK_PASS = 0,
    CPK_LON = 1,
    CPK_PON = 2,  // 2, 3: pon candidate 0, 1
    CPK_KAN = 4,
    CPK_CHI = 5,  // 5 + k: chi candidate k
    CPK_OFFER_LON = 1,
    CPK_OFFER_PON = 2,
    CPK_OFFER_KAN = 4,
    CPK_OFFER_CHI = 8,
};

// action_flags bits after a draw.
enum {
    MJ_ACT_TUMO = 1,
    MJ_ACT_RICHI = 2,
    MJ_ACT_KAN = 4,
    MJ_ACT_KYUSHU = 8,
};

// Return codes of operations that take a decision from outside.
enum {
    MJ_OK = 0,
    MJ_ERR_ILLEGAL = -1,  // not in the legal set for the current state: nothing changed
};

// ---------------------------------------------------------------------------
// Game record layout (little-endian bytes)
// ---------------------------------------------------------------------------
enum {
    PIF_ALL_SIZE = 16908,
    PIF_RULES = 4,    // 32 x int32
    PIF_NAMES = 132,  // 4 x 32 bytes
    PIF_HOST_WORD = 260,
    PIF_COUNT = 264,
    PIF_KYOKU = 268,  // 64 x PifKyoku
    PIF_KYOKU_MAX = 64,
    PIF_KYOKU_SIZE = 260,
    // PifKyoku
    PK_PACKED = 0,
    PK_ACT_CNT = 4,
    PK_TENSU = 8,  // 4 x int32
    PK_YAMA = 24,  // 136 bytes
    PK_ACT = 160,  // action bytes
    PK_ACT_MAX = 100,
    // Action byte that ends a hand record whose action area ran full: the
    // actions after it were not recorded.
    PK_ACT_CUT = 0xFF,
};
static_assert(PIF_KYOKU + PIF_KYOKU_MAX * PIF_KYOKU_SIZE == PIF_ALL_SIZE, "record layout");
static_assert(PK_ACT + PK_ACT_MAX == PIF_KYOKU_SIZE, "hand record layout");

// ---------------------------------------------------------------------------
// The state block
// ---------------------------------------------------------------------------
typedef void (*MahjongLogFunc)(const char* text);

struct MahjongYamaInfo {
    int32_t seat;
    int32_t first;  // first remaining position in the 34-tile segment
    int32_t end;
};

enum { MJ_LOG_LINE = 1024 };

struct MahjongEngine {
    // Game progress
    int32_t mahjong_mode;
    int32_t kyoku_mode;
    int32_t shukyoku_mode;
    int32_t ryukyoku_reason;
    int32_t bakaze;
    int32_t kyoku;
    int32_t oya;
    int32_t honba;
    int32_t renchan;
    int32_t renchan_flag;
    int32_t kyotaku;
    int32_t pif_cnt;
    int32_t end_flag;
    int32_t agari_yame;
    int32_t yame_kanou;
    int32_t last_bakaze;

    // Points
    int32_t tensu[4];
    int32_t start_tensu[4];
    int32_t d_tensu[4];
    int32_t honba_pay[4];
    int32_t d_ribou[4];
    int32_t d_ribou_2[4];
    int32_t kyoku_total[4];
    int32_t chip[4];
    int32_t yakitori[4];
    int32_t yakitori_chip[4];
    int32_t genten;
    int32_t kaeshi;
    int32_t final_tensu[4];
    int32_t final_score[4];
    int32_t rank_order[4];
    int32_t rank_of[4];
    int32_t uma[4];
    int32_t oka;

    // Wall
    int32_t yama[136];
    int32_t yama_cnt;
    int32_t kan_cnt;
    int32_t dice[2];
    int32_t doka_pn;
    int32_t doka_cnt;
    int32_t doka_pn_haipai;  // values at the deal
    int32_t doka_cnt_haipai;
    int32_t warene;
    int32_t warene_x4;
    int32_t dora_ind[5];
    int32_t ura_ind[5];
    MahjongYamaInfo yama_info[5];

    // Turn
    int32_t teban;
    int32_t sutehai;
    int32_t lon_hai;
    int32_t richi_decl;
    int8_t flag_4richi;
    int32_t action_flags;
    int32_t selectable[16];
    int32_t richi_ok[16];
    int32_t kan_cand_count;
    int32_t kan_cand[4];
    int32_t chi_cand_count;
    int32_t pon_cand_count;
    int32_t naki_cand[8][2];  // pon or chi candidates, rebuilt before use

    // Answers
    int32_t cpk_offer[4];
    int32_t cpk_tbl[4];
    int32_t cpk_cnt2;
    int32_t cpk_winner;
    int32_t agari_list[4];
    int32_t agari_cnt;
    int32_t triple_ron;
    int32_t tenpai[4];
    int32_t agari_tensu[4];

    // Furiten: kinds discarded, and kinds let pass since the last draw
    uint8_t own_discard[4][64];
    uint8_t passed[4][64];

    // Responsibility seats, -1 for none
    int32_t pao_daisangen;
    int32_t pao_daisuushii;
    int32_t pao_suukantsu;

    // Computer-player limits
    int32_t agari_lim;
    int32_t agari_lim2;
    int32_t _agari_lim2;

    // Evaluation scratch
    int32_t yakuhai_value[64];
    int32_t dora_value[64];
    int32_t ura_value[64];
    // What mahjongSetValueTables made the three tables from, packed (0: not
    // known). Kept beside them so that a copy of the engine carries it along;
    // whoever else writes the tables clears it.
    uint64_t tables_from[2];
    int32_t aka_count;
    AgariInfo agari;
    AgariInfo agari_cand[AGARI_CAND_MAX];
    int32_t agari_cand_count;

    MahjongRules rule;
    MahjongPlayer player[4];

    // Game record and replay position
    uint8_t pif[PIF_ALL_SIZE];
    int32_t trace_pos;
    int32_t trace_naki;  // the previous replay step executed a call

    // Generator and log
    int32_t rand_state;
    int32_t rand_calls;
    int32_t rand_trace;
    MahjongLogFunc log_callback;
    char log_line[MJ_LOG_LINE];
    int32_t log_len;
    char log_prefix[64];
};

// The one engine instance shared by the engine, the table layer and the computer players.
extern MahjongEngine g_mahjong;

// ---------------------------------------------------------------------------
// Tile helpers (mj_tile.cpp)
// ---------------------------------------------------------------------------
int mahjong_tehai_count(int pn);                                  // concealed count, plus one while a tile is drawn
int mahjongCountTile(const int32_t* tiles, int count, int tile);  // exact code
void mahjongCountKinds(const int32_t* tiles, int count, int32_t counts[64]);  // fills per kind
int mahjongCompareTile(int a, int b);                                         // <0, 0, >0
void mahjongSortTiles(int32_t* tiles, int count);
const char* mahjongTileName(int tile);
int mahjong_is_game_end();
void mahjong_set_game_end(int value);
// Revealed dora indicators: kan_cnt + 1, never more than the five the dead wall holds.
int mahjongDoraCount();
inline bool mjValidSeat(int pn) { return pn >= 0 && pn < 4; }

// ---------------------------------------------------------------------------
// Evaluator entry points the turn and call flow relies on (declared with
// their modules in mj_agari.h and mj_decomp.h).
// ---------------------------------------------------------------------------
AgariInfo* mahjong_calc(int pn, int tile);
int mahjongTenpaiCheck(int pn);
int lon_check(int pn);
int mahjong_decompose_hand(const MahjongPlayer* p);
int nine_gates_distance(const int32_t* tiles);
