// The table record: the layer between the rules engine and the four players
// at the table (the human at this console, computer players, remote players).
// It holds each seat's pending action and answer, the choices to offer the
// human and the results kept for display, and drives one step of the hand per
// frame. It changes engine state only through engine operations.
#pragma once
#include <cstdint>

#include "scene/tilehall/engine/mj_agari_info.h"

enum {
    MJSTATE_CREATED = 2,
    MJSTATE_READY = 3,
    MJSTATE_PLAY = 4,
    MJSTATE_SYUKYOKU = 5,
    MJSTATE_END = 6,
};

enum {
    MJ_SEAT_HUMAN = 0,
    MJ_SEAT_CPU = 1,
    MJ_SEAT_REMOTE = 2,
};

enum {
    MJ_OPT_CHI,
    MJ_OPT_PON,
    MJ_OPT_KAN,
    MJ_OPT_RICHI,
    MJ_OPT_TUMO,
    MJ_OPT_LON,
    MJ_OPT_KYUSHU,
    MJ_OPT_COUNT,
};

enum {
    MJ_EFFECT_CHI,
    MJ_EFFECT_PON,
    MJ_EFFECT_KAN,
    MJ_EFFECT_LON,
    MJ_EFFECT_COUNT,
};

struct mj_TilehallPlayer {
    int32_t m_kind;
    int32_t m_te;
    int32_t m_cpk;
    int32_t m_seat;
    int32_t m_mode;  // 0 nothing, 1 act on its turn, 2 choose a kan, 3 may answer a discard
    int32_t m_mode2;
    int32_t m_richi;
    int32_t m_done;
};

struct mj_Tilehall {
    mj_TilehallPlayer player[4];
    int32_t option[MJ_OPT_COUNT];
    int32_t mjstate;
    int32_t active;
    int32_t richi_request;
    int32_t richi_declared;
    int32_t effect[MJ_EFFECT_COUNT];
    int32_t call_seat;
    int32_t kinds_given;
    int32_t seed_given;
    AgariInfo result0;
    AgariInfo result1;
    AgariInfo nagashi_result;
    int32_t thinking_seat;
    int32_t thinking;
    // The search steps the computer's answers may still work this frame
    // (the hand loop gives think_share each frame); -1, as set up: the
    // table is not played frame by frame and an answer is made at once.
    int32_t answer_share;
    // The steps a frame of the computer's thinking: MJ_THINK_SHARE as set
    // up; the scene gives the pace the run asks for, if any.
    int32_t think_share;
};

// Set-up.
void mj_Tilehall_Init(mj_Tilehall* obj);
void mj_Tilehall_SetKinds(mj_Tilehall* obj, int kind0, int kind1, int kind2, int kind3);
void mj_Tilehall_SetSeed(mj_Tilehall* obj, int seed);
void mj_Tilehall_SetRules(mj_Tilehall* obj, const int32_t rules[32]);
// The four 32-byte player-name slots (128 bytes): a new game writes "PN0" ..
// "PN3" into them, the table dump reads them and the game record copies them
// at the game's start; the owner points them into the mini-game record block.
// Without slots the names stay in the layer.
void mj_Tilehall_SetNameSlots(uint8_t* slots);
const char* mj_Tilehall_PlayerName(int seat);
// Where seating keeps the display seat (a little-endian word); the table
// dump starts from that seat. Null: seat 0.
void mj_Tilehall_SetDisplaySeatSlot(const uint8_t* word);
int mj_Tilehall_DisplaySeat();
void mj_Tilehall_InitGame(mj_Tilehall* obj);
void mj_Tilehall_InitKyoku(mj_Tilehall* obj);
void mj_Tilehall_InitKyokuCustom(mj_Tilehall* obj);

// Per-frame driving.
void mj_Tilehall_PlayManageFunc(mj_Tilehall* obj);

// Actions into the engine.
void mj_Tilehall_SetTe(mj_Tilehall* obj, int seat, int te);
void PlayManTe(mj_Tilehall* obj, int seat, int te);
void mj_Tilehall_SetCpk(mj_Tilehall* obj, int seat, int cpk);
void mj_Tilehall_OfferTurn(mj_Tilehall* obj);
void mj_Tilehall_RestrictForRichi(mj_Tilehall* obj);
void mj_Tilehall_OfferCalls(mj_Tilehall* obj, int seat);
int mj_Tilehall_CancelRichi(mj_Tilehall* obj, int seat);
void mj_Tilehall_ClearOptions(mj_Tilehall* obj);

// Queries.
int mj_Tilehall_IsOption(const mj_Tilehall* obj, int option);  // MJ_OPT_*
int mj_Tilehall_GetState(const mj_Tilehall* obj);
int mj_Tilehall_GetKind(const mj_Tilehall* obj, int seat);
int mj_Tilehall_MustAnswer(int seat);
int mj_Tilehall_HandCount(int seat);
int mj_Tilehall_RiverCount(int seat);
int mj_Tilehall_IsRichi(int seat);
int mj_Tilehall_DoraCount();
int mj_Tilehall_Dora(int i);
int mj_Tilehall_UraCount();
int mj_Tilehall_Ura(int i);
int mj_Tilehall_IsDrawnAnkan(int seat);
int mj_Tilehall_IsTsumogiri(const mj_Tilehall* obj, int seat);
int mj_Tilehall_NextSelectable(int n, int step);  // step +1 right, -1 left
int mj_Tilehall_NextSelectableOrSelf(int n, int step);
int mj_Tilehall_NextCandidate(int kind, int index, int step);  // kind 0 chi, 1 pon, 2 kan
enum { MJ_END_TUMO = 0, MJ_END_LON = 1, MJ_END_DRAW = 2 };
int mj_Tilehall_EndKind();
int mj_Tilehall_IsBusted();
int mj_Tilehall_Rank(int seat);
int mj_Tilehall_RankOf(const int32_t values[4], int seat);
int mj_Tilehall_FinalRank(int seat);
int mj_Tilehall_FinalOrder(int32_t order[4]);  // returns the last-placed seat
int mj_Tilehall_TopTensu();
void mj_Tilehall_GameEndSettle();

// Debug picture of the table into the engine log.
void mj_Tilehall_DumpTable();

// Win and draw settlement.
void mj_Tilehall_AgariProc(mj_Tilehall* obj);
void AgariMainProc(mj_Tilehall* obj, AgariInfo* result, int pn, int pn2);
void AgariRyukyokuProc();
int mj_Tilehall_NextKyoku(mj_Tilehall* obj);
// Display group of a yaku id (lower groups first).
int mj_Tilehall_YakuGroup(int id);

// Computer turns: the thinking seat's action or answer into its seat record.
void ThinkCpuTe(mj_Tilehall* obj);
// The discard ThinkCpuTe may ask for, worked out ahead over the frames the
// seat shows its thinking (with the flags and limit it will think with), a
// share of search steps a frame (mahjongCpuStepDiscard); a decision not made
// by the deciding frame keeps the seat thinking. The answers to a discard
// get the same share a frame (answer_share), spent by every answering seat
// together, one answer worked at a time.
void ThinkCpuTeAhead(int seat, int shikou_flag, int agari_lim2);
void ThinkCpuTeStep(int share);
// The thinking a frame, in steps: no piece begins unless its dearest cost
// fits what is left, and each entry into the thinking (the unseen count,
// the job's checks and set-up, an answer's begin and end) is paid
// MJ_THINK_ENTRY of it, so a frame's thinking costs at most MJ_THINK_SHARE
// x MJ_CPU_STEP_COST instructions. 6,500 holds that to 975,000, which with
// the table's own work (at most 20,000) keeps a thinking frame within its
// 1,000,000; the dearest decisions met take seven frames, so every
// decision is made within the seat's ten thinking frames.
enum { MJ_THINK_SHARE = 6500, MJ_THINK_ENTRY = 20 };
// The thinking seat's answer: made at once, or over frames from the
// table's answer_share (thinking stays set until it is made).
void ThinkCpuCpk(mj_Tilehall* obj);
