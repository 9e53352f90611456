// Computer player: hand valuation (expected win of waiting hands, block
// heuristic of the others) and the thinking routines built on it: the discard
// with riichi, pon, chi, and the defence that keeps dangerous tiles back.
// Everything works on copies of seat records; nothing here changes the game.
#pragma once
#include <cstdint>

#include "scene/tilehall/engine/mj_engine.h"

// Complete-pattern bitmaps ("atbl1.bin" suits, "atbl2.bin" honours, made by
// hostcore/tools/mjtables): bit s (bit s & 7 of byte s >> 3) is set for every
// base-5 signature whose tiles split into complete sets and at most one pair.
enum {
    MJ_ATBL_SUIT_SIGNATURES = 1953125,  // 5^9
    MJ_ATBL_HONOR_SIGNATURES = 78125,   // 5^7
    MJ_ATBL1_SIZE = 248000,
    MJ_ATBL2_SIZE = 10000,
};

// Hands the loaded bitmaps to the engine (null: every group reads incomplete).
void mahjong_set_atbl(const uint8_t* atbl1, const uint8_t* atbl2);

// Thinking flags of the player about to think.
enum {
    SHIKOU_FLUSH_ALWAYS = 0x20,
    SHIKOU_NO_PAIR_PARTIAL = 0x40,
    SHIKOU_LOW_PAIR_PARTIAL = 0x80,
    SHIKOU_YAKUHAI_HEAVY = 0x100,
    SHIKOU_NO_BITMAP = 0x200,
    SHIKOU_NO_AGARI = 0x400,
    SHIKOU_AGARI_LIM2 = 0x800,
    SHIKOU_DEFENSE = 0x80000 | 0x100000 | 0x200000,
};

void set_shikou_flag(int flags);
int get_shikou_flag();

// Valuation (all take a seat record copy; unseen is indexed by tile code and
// may be lowered and restored while draws are simulated).
int evaluate_hand_copy(const MahjongPlayer* record, int32_t* unseen, int wall_left);
int evaluate_hand(MahjongPlayer* record, int32_t* unseen, int wall_left);
int tenpai_value(MahjongPlayer* record, int32_t* unseen, int wall_left);
int wait_value_direct(MahjongPlayer* record, const int32_t* unseen, int draws);
int wait_value(MahjongPlayer* record, const int32_t* unseen, int draws);
int count_live_waits(MahjongPlayer* record, const int32_t* unseen);
int best_wait_after_draw(MahjongPlayer* record, int32_t* unseen, int draws);
int draw_chance(int unseen_total, int hits, int draws);  // in 1/4096
int is_complete_suit(int signature);
int is_complete_honors(int signature);
int is_complete_hand(int man, int pin, int sou, int honors);
int mahjongSignatureWeight(int tile);

// The block split search over the sorted concealed tiles of the hand under
// evaluation (depth: the blocks a split may still add are CPU_BLOCK_MAX - depth);
// the best score is left in the evaluation context.
void enum_blocks(const int32_t* tiles, int count, int depth);
struct CpuBlock {
    int32_t kind;  // CPU_BLOCK_*
    int32_t tile;
};
enum {
    CPU_BLOCK_ISOLATED = 0,
    CPU_BLOCK_TRIPLET = 1,
    CPU_BLOCK_RUN = 2,
    CPU_BLOCK_PAIR = 3,
    CPU_BLOCK_TWO_SIDED = 4,
    CPU_BLOCK_EDGE = 5,
    CPU_BLOCK_CLOSED = 6,
    CPU_BLOCK_DOUBLE_CLOSED = 7,
    CPU_BLOCK_MAX = 16,
};
int block_score(const CpuBlock* blocks, int count);
// Sets the hand under evaluation and its concealed counts, and the unseen
// table, as evaluate_hand does before it scores splits (for block_score alone).
void mahjongCpuSetEvalHand(const MahjongPlayer* record, const int32_t* unseen);
int mahjongCpuBestBlockScore();

// Decisions.
int shikou1(int pn, const int32_t* unseen, int wall_left);
// shikou1 over several calls: begin with the thinking flags and limit the
// decision will run with, work a budget of steps at a time, then ask. The
// answer is shikou1's; asked with other arguments, or after the seat's
// record changed, it is worked out afresh. The work is cut in pieces (a
// candidate tile of a wait through the engine's scoring, a block tried in
// the search, a short run of a list's clean-up, ...) that count as many
// steps as they are dear: no piece costs more than MJ_CPU_STEP_COST
// instructions a step it counts (measured with callgrind, the dearest piece
// of each kind), none counts more than MJ_CPU_STEP_MOST, and a piece begins
// only when its dearest count fits what is left of the budget, so a call
// never works more steps than it is given.
enum { MJ_CPU_STEP_MOST = 50, MJ_CPU_STEP_COST = 150 };
void mahjongCpuBeginDiscard(int pn, const int32_t* unseen, int wall_left, int shikou_flag, int agari_lim2);
bool mahjongCpuStepDiscard(int steps);  // true once nothing is left to do
// The steps the started decision has worked so far.
int64_t mahjongCpuDiscardSteps();
// The value of the best discard the started decision has found so far.
int mahjongCpuDiscardValue();
// A decision for these arguments is started and not yet made.
bool mahjongCpuDiscardPending(int pn, const int32_t* unseen, int wall_left);
int mahjongCpuDiscard(int pn, const int32_t* unseen, int wall_left);
int shikou2(int pn, const int32_t* unseen, int wall_left);
int shikou3(int pn, const int32_t* unseen, int wall_left);
// An answer to the current discard (shikou3's when chi is offered, else
// shikou2's) over several calls, as the discard decision: begin with the
// thinking flags and limit it will run with, work a budget of steps at a
// time, then ask. One answer is under way at a time; beginning another gives
// it up. Asked with other arguments, or after the seat's record or the
// discard changed, the answer is worked out afresh in one call.
void mahjongCpuBeginCall(int pn, const int32_t* unseen, int wall_left, bool chi, int shikou_flag, int agari_lim2);
bool mahjongCpuStepCall(int steps);  // true once nothing is left to do
int64_t mahjongCpuCallSteps();       // worked by all answers so far
// An answer for these arguments is begun (made or not).
bool mahjongCpuCallBegun(int pn, const int32_t* unseen, int wall_left, bool chi);
// The seat whose answer is begun and not yet made (-1 none).
int mahjongCpuCallSeat();
int mahjongCpuCall(int pn, const int32_t* unseen, int wall_left, bool chi);
int set_defense();
int tile_danger(int opponent, int tile);
// The danger of each position of the turn seat's hand (drawn tile last) from
// the last set_defense.
const int32_t* mahjongDangerList();
