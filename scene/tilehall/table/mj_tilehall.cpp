/*
 * Drives a mahjong table on top of the rules engine, whose state is the shared E. After
 * mj_Tilehall_InitGame and mj_Tilehall_InitKyoku, repeated calls of mj_Tilehall_PlayManageFunc
 * draw, play the turn seat's action and resolve the answers to it, waiting wherever a seat has yet
 * to decide. Decisions arrive through mj_Tilehall_SetTe and mj_Tilehall_SetCpk, which drop input
 * from a seat that is not being asked. Once the engine reports the hand over,
 * mj_Tilehall_AgariProc settles it and mj_Tilehall_NextKyoku moves on, after which InitKyoku must
 * run again. The name slots and display seat are file-wide, not kept per table.
 */
#include "scene/tilehall/table/mj_tilehall.h"

#include <cstdio>
#include <cstring>

#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_random.h"
#include "scene/tilehall/engine/mj_record.h"
#include "scene/tilehall/engine/mj_settle.h"
#include "scene/tilehall/engine/mj_wall.h"

namespace {

uint8_t s_own_names[4 * 32];
// Never null, because mj_Tilehall_SetNameSlots falls back to s_own_names; readers rely on that and
// do not check. A caller's slots are used in place and must stay alive.
uint8_t* s_name_slots = s_own_names;
// The little-endian word holding the seat drawn at the bottom (null: seat 0).
const uint8_t* s_display_seat = nullptr;

// Leaves m_kind and m_seat alone, so the seating carries over from hand to hand.
void ClearSeatActions(mj_Tilehall* obj) {
    for (mj_TilehallPlayer& p : obj->player) {
        p.m_te = 0;
        p.m_cpk = 0;
        p.m_mode = 0;
        p.m_mode2 = 0;
        p.m_richi = 0;
        p.m_done = 0;
    }
}

// call_seat is reset to -1 because 0 is a real seat.
void ClearEffects(mj_Tilehall* obj) {
    std::memset(obj->effect, 0, sizeof obj->effect);
    obj->call_seat = -1;
}

// cpk_cnt2 is read as a mask with one bit a seat, so seat 2 is asked when bit value 4 is set. The
// validity test comes first to keep a negative seat out of the shift.
bool SeatAsked(int seat) { return mjValidSeat(seat) && (E.cpk_cnt2 & (1 << seat)) != 0; }

// Kans open an answering round just as discards do, so all three modes share the same waiting and
// resolving step.
bool AnswerMode() {
    return E.kyoku_mode == KYOKU_MODE_SELECT_NAKI || E.kyoku_mode == KYOKU_MODE_ANKAN ||
           E.kyoku_mode == KYOKU_MODE_KAKAN;
}

// Call it after the engine operation, since that may change E.teban. Only the turn seat is
// touched; the other seats keep their m_mode.
void TurnSeatActs(mj_Tilehall* obj) {
    if (!mjValidSeat(E.teban)) return;
    obj->player[E.teban].m_mode = 1;
    obj->player[E.teban].m_mode2 = 0;
}

// Yaku display groups by id.
int GroupOf(int id) {
    // Ids not named here fall into group 7, ahead of 35, 36 and 37, so those three sort to the
    // end.
    if (id <= 2) return 0;
    if (id == 3) return 1;
    if (id == 4) return 2;
    if (id == 31 || id == 32) return 3;
    if (id == 33 || id == 34) return 4;
    if (id == 5) return 5;
    if (id == 6) return 6;
    if (id == 35 || id == 36) return 8;
    if (id == 37) return 9;
    return 7;
}

// Insertion sort by display group. Ids 35, 10, 3 have groups 8, 7, 1 and come out as 3, 10, 35.
// The strict comparison keeps entries of one group in their given order.
void SortYaku(AgariInfo* r) {
    const int n = r->yaku_count < AGARI_YAKU_MAX ? r->yaku_count : AGARI_YAKU_MAX;
    for (int i = 1; i < n; ++i) {
        const YakuEntry y = r->yaku[i];
        int j = i - 1;
        while (j >= 0 && GroupOf(r->yaku[j].id) > GroupOf(y.id)) {
            r->yaku[j + 1] = r->yaku[j];
            --j;
        }
        r->yaku[j + 1] = y;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void mj_Tilehall_Init(mj_Tilehall* obj) {
    std::memset(obj, 0, sizeof *obj);
    obj->active = 1;
    obj->mjstate = MJSTATE_CREATED;
    obj->answer_share = -1;
    obj->think_share = MJ_THINK_SHARE;
}

// Without kinds_given, mj_Tilehall_InitGame turns all four seats into computer players.
void mj_Tilehall_SetKinds(mj_Tilehall* obj, int kind0, int kind1, int kind2, int kind3) {
    obj->player[0].m_kind = kind0;
    obj->player[1].m_kind = kind1;
    obj->player[2].m_kind = kind2;
    obj->player[3].m_kind = kind3;
    obj->kinds_given = 1;
}

void mj_Tilehall_SetSeed(mj_Tilehall* obj, int seed) {
    mahjong_srand(seed);
    obj->seed_given = 1;
}

// The rules go straight into E, so set them before mj_Tilehall_InitGame, which hands E.rule to the
// engine.
void mj_Tilehall_SetRules(mj_Tilehall*, const int32_t rules[32]) {
    for (int i = 0; i < MJ_RULE_WORDS; ++i) E.rule.word[i] = rules[i];
}

void mj_Tilehall_SetNameSlots(uint8_t* slots) { s_name_slots = slots ? slots : s_own_names; }

void mj_Tilehall_SetDisplaySeatSlot(const uint8_t* word) { s_display_seat = word; }

int mj_Tilehall_DisplaySeat() {
    if (!s_display_seat) return 0;
    // Built byte by byte, so the word needs no alignment and reads the same on any byte order. The
    // mask below keeps the result a seat: a stored 6 gives 2.
    const uint32_t v = uint32_t(s_display_seat[0]) | uint32_t(s_display_seat[1]) << 8 |
                       uint32_t(s_display_seat[2]) << 16 | uint32_t(s_display_seat[3]) << 24;
    return int(v & 3);
}

const char* mj_Tilehall_PlayerName(int seat) { return reinterpret_cast<const char*>(s_name_slots + 32 * (seat & 3)); }

void mj_Tilehall_InitGame(mj_Tilehall* obj) {
    mahjongResetMode();
    // A copy is passed, so the engine can rewrite E while it still reads the rules.
    const MahjongRules rules = E.rule;
    // The game record takes the slots and the display seat word as they are
    // before this game's names are written.
    mahjongSetPifSource(s_name_slots, s_display_seat);
    mahjongInitGame(&rules);
    for (int i = 0; i < 4; ++i) {
        uint8_t* slot = s_name_slots + 32 * i;
        // Only three characters are written below, so this clearing also supplies the string's
        // terminator.
        std::memset(slot, 0, 32);
        // Written by hand: the formatter cost ~650 instructions a name in
        // the game's first frame, which has no room for it.
        slot[0] = 'P', slot[1] = 'N', slot[2] = uint8_t('0' + i);
    }
    for (int i = 0; i < 4; ++i) {
        if (!obj->kinds_given) obj->player[i].m_kind = MJ_SEAT_CPU;
        obj->player[i].m_seat = i;
    }
    ClearSeatActions(obj);
    obj->richi_request = 0;
    obj->richi_declared = 0;
    ClearEffects(obj);
    mj_Tilehall_ClearOptions(obj);
    obj->mjstate = MJSTATE_READY;
    obj->active = 1;
    obj->thinking_seat = 0;
    obj->thinking = 0;
    // Both shares return to their defaults here; a caller wanting frame-by-frame answers or
    // another pace must set them after this call.
    obj->answer_share = -1;
    obj->think_share = MJ_THINK_SHARE;
}

void mj_Tilehall_InitKyoku(mj_Tilehall* obj) {
    mahjongStartKyoku();
    ClearSeatActions(obj);
    mj_Tilehall_ClearOptions(obj);
    ClearEffects(obj);
    obj->mjstate = MJSTATE_PLAY;
    obj->thinking_seat = 0;
    obj->thinking = 0;
}

void mj_Tilehall_InitKyokuCustom(mj_Tilehall* obj) {
    mj_Tilehall_InitKyoku(obj);
    // With the opening deal this makes four or eight deals in all.
    const int skips = E.rule.word[MJ_RULE_GAME_LENGTH] ? 3 : 7;
    for (int i = 0; i < skips; ++i) {
        // mj_Tilehall_NextKyoku advances only from this mode, so each skipped hand is forced to
        // its end. mj_Tilehall_AgariProc is not run for these hands.
        set_mahjong_mode(MAHJONG_MODE_SHUKYOKU);
        mj_Tilehall_NextKyoku(obj);
        mj_Tilehall_InitKyoku(obj);
    }
    E.honba = 0;
}

// ---------------------------------------------------------------------------
// Per-frame driving
// ---------------------------------------------------------------------------

void mj_Tilehall_PlayManageFunc(mj_Tilehall* obj) {
    if (!obj->active) return;
    if (E.mahjong_mode == MAHJONG_MODE_SHUKYOKU) {
        obj->mjstate = MJSTATE_SYUKYOKU;
        return;
    }
    if (E.mahjong_mode == MAHJONG_MODE_END) {
        obj->mjstate = MJSTATE_END;
        return;
    }
    if (E.mahjong_mode != MAHJONG_MODE_KYOKU) return;
    obj->mjstate = MJSTATE_PLAY;
    // Runs even on calls that then only wait, so an effect lasts until the next call and must be
    // read before it.
    ClearEffects(obj);
    switch (E.kyoku_mode) {
        case KYOKU_MODE_HAIPAI:
        case KYOKU_MODE_TUMO:
            mahjongTumo();
            TurnSeatActs(obj);
            obj->richi_request = 0;
            break;
        case KYOKU_MODE_SELECT_TE: {
            if (!mjValidSeat(E.teban)) return;
            mj_TilehallPlayer& p = obj->player[E.teban];
            if (!p.m_done) return;
            const int te = p.m_te;
            // Cleared before the move so a refused action is not tried again every frame. m_te
            // stays, as mj_Tilehall_IsTsumogiri reads it later.
            p.m_done = 0;
            // A refused action leaves the seat to decide again.
            if (mahjongMove(te) != MJ_OK) {
                p.m_mode = 1;
                p.m_mode2 = 0;
                return;
            }
            mj_Tilehall_DumpTable();
            obj->richi_request = 0;
            // The riichi bit is tested only on codes below MJ_TE_TUMO, where te is a discard; in
            // larger codes the same bit would not be a flag.
            obj->richi_declared = (te < MJ_TE_TUMO && (te & MJ_TE_RICHI)) ? 1 : 0;
            // A kan leaves the turn with the same seat. If the kan can be answered, the loop below
            // overwrites this mode from cpk_offer.
            if (te >= MJ_TE_KAN && te < MJ_TE_KYUSHU) {
                p.m_mode = 1;
                p.m_mode2 = 0;
            }
            // The move may have ended the hand; mjstate follows on the next call.
            if (E.mahjong_mode == MAHJONG_MODE_SHUKYOKU) return;
            if (AnswerMode()) {
                for (int s = 0; s < 4; ++s) {
                    obj->player[s].m_mode = E.cpk_offer[s] ? 3 : 0;
                    obj->player[s].m_mode2 = 0;
                }
            }
            break;
        }
        case KYOKU_MODE_SELECT_NAKI:
        case KYOKU_MODE_ANKAN:
        case KYOKU_MODE_KAKAN: {
            // Some asked seat still owes its answer, and nothing may be resolved until the mask is
            // empty.
            if (E.cpk_cnt2 != 0) return;
            mahjongCheckCpk();
            // A win goes ahead of any call. With several winners, call_seat shows only the first
            // listed.
            if (E.agari_cnt > 0) {
                obj->effect[MJ_EFFECT_LON] = 1;
                obj->call_seat = E.agari_list[0];
            } else if (E.cpk_winner == -1) {
                // Nobody called, but the engine must still run this to move on. Returning here
                // skips the riichi change below, so an unanswered double riichi keeps its flag.
                mahjongExecCpk();
                obj->richi_request = 0;
                TurnSeatActs(obj);
                mj_Tilehall_DumpTable();
                return;
            } else {
                const int c = E.cpk_tbl[E.cpk_winner & 3];
                // Two codes mean pon. What is left after pon and kan is a chi, whose code is
                // CPK_CHI plus the candidate's index.
                if (c == CPK_PON || c == CPK_PON + 1)
                    obj->effect[MJ_EFFECT_PON] = 1;
                else if (c == CPK_KAN)
                    obj->effect[MJ_EFFECT_KAN] = 1;
                else
                    obj->effect[MJ_EFFECT_CHI] = 1;
                obj->call_seat = E.cpk_winner;
            }
            // A double riichi whose declaring discard is called or won on drops to a plain riichi.
            // This has to precede mahjongExecCpk: E.teban is still the declarer here, while a call
            // carried out below can pass the turn.
            if (obj->richi_declared == 1 && mjValidSeat(E.teban) && (E.player[E.teban].flags & MJ_FLAG_WRICHI)) {
                E.player[E.teban].flags =
                    (E.player[E.teban].flags & ~static_cast<uint32_t>(MJ_FLAG_WRICHI)) | MJ_FLAG_RICHI;
                obj->richi_declared = 0;
            }
            mahjongExecCpk();
            mj_Tilehall_DumpTable();
            obj->richi_request = 0;
            TurnSeatActs(obj);
            break;
        }
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------

void mj_Tilehall_SetTe(mj_Tilehall* obj, int seat, int te) {
    if (!mjValidSeat(seat)) return;
    mj_TilehallPlayer& p = obj->player[seat];
    if (p.m_kind == MJ_SEAT_HUMAN) {
        PlayManTe(obj, seat, te);
        return;
    }
    // Only stored here; the engine judges the action when mj_Tilehall_PlayManageFunc plays it, and
    // a refusal puts the seat back to deciding.
    if (E.kyoku_mode != KYOKU_MODE_SELECT_TE || seat != E.teban || p.m_mode != 1) return;
    p.m_te = te;
    p.m_done = 1;
}

void PlayManTe(mj_Tilehall* obj, int seat, int te) {
    if (!mjValidSeat(seat) || E.kyoku_mode != KYOKU_MODE_SELECT_TE || seat != E.teban) return;
    mj_TilehallPlayer& p = obj->player[seat];
    mahjong_log("MG : PlayManTe() pPlayer->m_te = %d\n", te);
    if (p.m_mode == 1) {
        // Below 14, te is a plain tile index, so with riichi requested 5 becomes 5 + MJ_TE_RICHI.
        // richi_request stays set until the engine accepts the move, so a refused discard can be
        // chosen again as a riichi.
        if (te < 14 && obj->richi_request) {
            te += MJ_TE_RICHI;
            p.m_richi = 0;
        }
    } else if (p.m_mode != 2) {
        return;
    }
    p.m_te = te;
    p.m_done = 1;
}

void mj_Tilehall_SetCpk(mj_Tilehall* obj, int seat, int cpk) {
    if (!AnswerMode() || !SeatAsked(seat)) return;
    mj_TilehallPlayer& p = obj->player[seat];
    p.m_cpk = cpk;
    p.m_done = 1;
    mahjongRegistCpk(seat, cpk);
    // Left set, this would make mj_Tilehall_PlayManageFunc take the seat's old m_te as a finished
    // action when its turn came.
    p.m_done = 0;
}

void mj_Tilehall_OfferTurn(mj_Tilehall* obj) {
    mj_Tilehall_ClearOptions(obj);
    obj->option[MJ_OPT_KAN] = (E.action_flags & MJ_ACT_KAN) != 0;
    obj->option[MJ_OPT_RICHI] = (E.action_flags & MJ_ACT_RICHI) != 0;
    obj->option[MJ_OPT_TUMO] = (E.action_flags & MJ_ACT_TUMO) != 0;
    obj->option[MJ_OPT_KYUSHU] = (E.action_flags & MJ_ACT_KYUSHU) != 0;
    mahjong_set_selectable(0);
}

// Call it after each change of richi_request: setting or cancelling the request does not itself
// refresh which tiles may be chosen.
void mj_Tilehall_RestrictForRichi(mj_Tilehall* obj) { mahjong_set_selectable(obj->richi_request); }

void mj_Tilehall_OfferCalls(mj_Tilehall* obj, int seat) {
    // Cleared before the seat is checked, so an invalid seat ends with no options instead of the
    // previous ones.
    mj_Tilehall_ClearOptions(obj);
    if (!mjValidSeat(seat)) return;
    const int offer = E.cpk_offer[seat];
    obj->option[MJ_OPT_PON] = (offer & CPK_OFFER_PON) != 0;
    obj->option[MJ_OPT_CHI] = (offer & CPK_OFFER_CHI) != 0;
    obj->option[MJ_OPT_KAN] = (offer & CPK_OFFER_KAN) != 0;
    obj->option[MJ_OPT_LON] = (offer & CPK_OFFER_LON) != 0;
}

// Returns 1 only if a request was pending, so the caller can tell whether there was anything to
// cancel.
int mj_Tilehall_CancelRichi(mj_Tilehall* obj, int seat) {
    if (!obj->richi_request) return 0;
    obj->richi_request = 0;
    if (mjValidSeat(seat)) obj->player[seat].m_richi = 0;
    return 1;
}

void mj_Tilehall_ClearOptions(mj_Tilehall* obj) { std::memset(obj->option, 0, sizeof obj->option); }

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

int mj_Tilehall_IsOption(const mj_Tilehall* obj, int option) {
    return option >= 0 && option < MJ_OPT_COUNT && obj->option[option] != 0;
}
int mj_Tilehall_GetState(const mj_Tilehall* obj) { return obj->mjstate; }
int mj_Tilehall_GetKind(const mj_Tilehall* obj, int seat) { return obj->player[seat & 3].m_kind; }
int mj_Tilehall_MustAnswer(int seat) { return AnswerMode() && SeatAsked(seat); }
int mj_Tilehall_HandCount(int seat) { return E.player[seat & 3].hand_count; }
int mj_Tilehall_RiverCount(int seat) { return E.player[seat & 3].river_count; }
int mj_Tilehall_IsRichi(int seat) { return (E.player[seat & 3].flags & MJ_FLAG_ANY_RICHI) != 0; }
int mj_Tilehall_DoraCount() { return E.kan_cnt + 1; }
int mj_Tilehall_Dora(int i) { return i >= 0 && i < 5 ? E.dora_ind[i] : 0; }
// A nonzero rule word turns ura dora off. Otherwise there are as many as dora indicators: one,
// plus one for each kan.
int mj_Tilehall_UraCount() { return E.rule.word[MJ_RULE_URA] ? 0 : E.kan_cnt + 1; }
int mj_Tilehall_Ura(int i) { return i >= 0 && i < 5 ? E.ura_ind[i] : 0; }

int mj_Tilehall_IsDrawnAnkan(int seat) {
    const MahjongPlayer& p = E.player[seat & 3];
    if (!p.drawn) return 0;
    const int k = p.drawn & MJ_KIND_MASK;
    int n = 0;
    for (int i = 0; i < p.hand_count && i < 16; ++i) n += (p.hand[i] & MJ_KIND_MASK) == k;
    // The drawn tile is held apart from the hand, so three matches there make four with it. Only
    // the kind bits are compared.
    return n == 3;
}

int mj_Tilehall_IsTsumogiri(const mj_Tilehall* obj, int seat) {
    const MahjongPlayer& p = E.player[seat & 3];
    // The index just past the hand means the drawn tile: with 13 tiles in hand, that is 13.
    return p.drawn != 0 && obj->player[seat & 3].m_te == p.hand_count;
}

int mj_Tilehall_NextSelectable(int n, int step) {
    const int count = mahjong_tehai_count(E.teban);
    if (count <= 0 || count > 16) return n;
    // At most one full circle, wrapping at both ends: with 14 tiles, 13 steps right to 0. If
    // nothing is selectable, a valid n comes back to where it began.
    for (int i = 0; i < count; ++i) {
        n += step < 0 ? -1 : 1;
        if (n >= count) n = 0;
        if (n < 0) n = count - 1;
        if (E.selectable[n]) return n;
    }
    return n;
}

int mj_Tilehall_NextSelectableOrSelf(int n, int step) {
    const int count = mahjong_tehai_count(E.teban);
    if (n >= 0 && n < count && n < 16 && E.selectable[n]) return n;
    return mj_Tilehall_NextSelectable(n, step);
}

int mj_Tilehall_NextCandidate(int kind, int index, int step) {
    // Any kind other than 0 and 1 counts as kan. With three candidates, index 2 steps right to 0
    // and index 0 steps left to 2.
    const int count = kind == 0 ? E.chi_cand_count : (kind == 1 ? E.pon_cand_count : E.kan_cand_count);
    if (count <= 0) return 0;
    index += step < 0 ? -1 : 1;
    if (index >= count) index = 0;
    if (index < 0) index = count - 1;
    return index;
}

int mj_Tilehall_EndKind() {
    if (E.shukyoku_mode == SHUKYOKU_MODE_TUMO || E.shukyoku_mode == SHUKYOKU_MODE_NAGASI) return MJ_END_TUMO;
    // A triple ron keeps the LON mode and is told apart only by the reason mj_Tilehall_AgariProc
    // sets, so ask after settlement.
    if (E.shukyoku_mode == SHUKYOKU_MODE_LON && E.ryukyoku_reason != RYUKYOKU_3LON) return MJ_END_LON;
    return MJ_END_DRAW;
}

int mj_Tilehall_IsBusted() {
    for (int s = 0; s < 4; ++s)
        if (E.tensu[s] < 0) return 1;
    return 0;
}

int mj_Tilehall_RankOf(const int32_t values[4], int seat) {
    int rank = 1;
    // Counts only strictly higher values, so ties share a rank: 30000, 30000, 25000, 15000 rank 1,
    // 1, 3, 4.
    for (int s = 0; s < 4; ++s) rank += values[s] > values[seat & 3];
    return rank;
}

int mj_Tilehall_Rank(int seat) { return mj_Tilehall_RankOf(E.tensu, seat); }
int mj_Tilehall_FinalRank(int seat) { return mj_Tilehall_RankOf(E.final_tensu, seat); }

int mj_Tilehall_FinalOrder(int32_t order[4]) {
    int n = 0;
    // Tied seats are listed in seat order, and a rank skipped by a tie adds nothing. Ranks always
    // lie in 1 to 4, so all four entries get filled.
    for (int rank = 1; rank <= 4; ++rank)
        for (int s = 0; s < 4; ++s)
            if (mj_Tilehall_FinalRank(s) == rank) order[n++] = s;
    return order[3];
}

int mj_Tilehall_TopTensu() {
    int top = 0;
    for (int s = 0; s < 4; ++s)
        if (E.tensu[s] > top) top = E.tensu[s];
    return top;
}

void mj_Tilehall_GameEndSettle() { mahjongSettleGameEnd(); }

// ---------------------------------------------------------------------------
// Debug dump
// ---------------------------------------------------------------------------

namespace {

char* AppendTableMeld(char* q, const char* end, const MahjongPlayer& p, int m) {
    const int type = p.meld_type[m];
    const char* n0 = mahjongTileName(p.meld[m][0]);
    const char* n1 = mahjongTileName(p.meld[m][1]);
    const char* n2 = mahjongTileName(p.meld[m][2]);
    // Melds below MJ_MELD_MINKAN have three tiles, so the fourth is read only for kans. Square
    // brackets mark a concealed kan.
    if (type < MJ_MELD_MINKAN) return mahjong_sprintf_append(q, end, " (%s%s%s)", n0, n1, n2);
    const char* n3 = mahjongTileName(p.meld[m][3]);
    if (type == MJ_MELD_ANKAN) return mahjong_sprintf_append(q, end, " [%s%s%s%s]", n0, n1, n2, n3);
    return mahjong_sprintf_append(q, end, " (%s%s%s%s)", n0, n1, n2, n3);
}

}  // namespace

void mj_Tilehall_DumpTable() {
    // Leaves before any formatting, so the dump costs almost nothing with the log off.
    if (!mahjong_log_enabled()) return;
    char line[MJ_LOG_LINE];
    const char* end = line + sizeof line;
    char* q = mahjong_sprintf_append(line, end, "%s%s リーチ棒 %d %d本場 ", mahjong_bakaze_name[E.bakaze & 3],
                                     mahjong_kyoku_name[E.kyoku & 3], E.kyotaku, E.honba);
    if (mahjongLiveLeft() < 100) q = mahjong_sprintf_append(q, end, "残り牌%2d ", mahjongLiveLeft());
    q = mahjong_sprintf_append(q, end, "ドラ ");
    for (int i = 0; i < mahjongDoraCount(); ++i)
        q = mahjong_sprintf_append(q, end, "%s", mahjongTileName(mahjong_dora_next[E.dora_ind[i] & MJ_KIND_MASK]));
    mahjong_log("%s\n", line);
    // From the display seat (this console's player), in turn order.
    const int first = mj_Tilehall_DisplaySeat();
    for (int r = 0; r < 4; ++r) {
        // With display seat 2 the rows are seats 2, 3, 0, 1.
        const int pn = (first + r) & 3;
        const MahjongPlayer& p = E.player[pn];
        char hand[256];
        const char* hend = hand + sizeof hand;
        char* h = hand;
        h[0] = 0;
        for (int i = 0; i < p.hand_count && i < 16; ++i)
            h = mahjong_sprintf_append(h, hend, "%s", mahjongTileName(p.hand[i]));
        if (p.drawn) h = mahjong_sprintf_append(h, hend, " %s", mahjongTileName(p.drawn));
        for (int m = 0; m < p.meld_count && m < 4; ++m) h = AppendTableMeld(h, hend, p, m);
        // Starts again at the head of line, reusing the buffer for each row. The hand is built
        // separately so it can be padded to a fixed width, lining up the rivers. The seat wind
        // counts from the dealer: seat 1 with dealer 2 gives -1 & 3 = 3.
        q = mahjong_sprintf_append(line, end, "%s%s %s%s%s %-16s %-50s", pn == E.teban ? "→" : "　",
                                   mahjong_relpos_name[r], mahjong_bakaze_name[(pn - E.oya) & 3],
                                   pn == E.warene ? (E.warene_x4 ? "大" : "割") : "　",
                                   (p.flags & MJ_FLAG_ANY_RICHI) ? "リ" : "　", mj_Tilehall_PlayerName(pn), hand);
        for (int i = 0; i < p.river_count && i < 40; ++i)
            q = mahjong_sprintf_append(q, end, "%s", mahjongTileName(p.river[i]));
        mahjong_log("%s\n", line);
    }
}

// ---------------------------------------------------------------------------
// Settlement
// ---------------------------------------------------------------------------

int mj_Tilehall_YakuGroup(int id) { return GroupOf(id); }

void AgariMainProc(mj_Tilehall*, AgariInfo* result, int pn, int pn2) {
    mahjong_log("Tilehall : AgariMainProc() pn = %d pn2 = %d\n", pn, pn2);
    E.player[pn & 3].flags |= MJ_FLAG_OPEN;
    SortYaku(result);
    // In a triple ron the hand is still opened and sorted, but no points move, because the hand
    // counts as a draw.
    if (!E.triple_ron) mahjongKaten(pn);
}

void AgariRyukyokuProc() {
    mahjongRyukyokuTenpai();
    mahjongKaten(5);
}

void mj_Tilehall_AgariProc(mj_Tilehall* obj) {
    // Nothing here marks the hand as settled, so call this once per hand; a second call would move
    // the points again.
    if (E.mahjong_mode != MAHJONG_MODE_SHUKYOKU) return;
    // Only a second ron winner fills result1. result0 is not cleared, so after a draw it still
    // holds an earlier win; check mj_Tilehall_EndKind before showing it.
    std::memset(&obj->result1, 0, sizeof obj->result1);
    switch (E.shukyoku_mode) {
        case SHUKYOKU_MODE_TUMO: {
            AgariInfo* r = mahjongAgariTumo(E.teban);
            if (!r) break;
            AgariMainProc(obj, r, E.teban, -1);
            // Copied after AgariMainProc so that the kept result has its yaku in display order.
            obj->result0 = *r;
            break;
        }
        case SHUKYOKU_MODE_LON:
            for (int i = 0; i < E.agari_cnt && i < 4; ++i) {
                const int w = E.agari_list[i];
                AgariInfo* r = mahjongAgariLon(w, E.teban);
                if (!r) continue;
                AgariMainProc(obj, r, w, E.teban);
                if (i == 0) obj->result0 = *r;
                if (i == 1) obj->result1 = *r;
            }
            // Must follow the loop: AgariMainProc reads triple_ron for each winner to hold back
            // the payment, and clearing it sooner would let later ones be paid.
            if (E.triple_ron) {
                E.ryukyoku_reason = RYUKYOKU_3LON;
                for (MahjongPlayer& p : E.player) p.flags |= MJ_FLAG_OPEN;
                E.triple_ron = 0;
            }
            break;
        case SHUKYOKU_MODE_NAGASI:
            for (int i = 0; i < E.agari_cnt && i < 4; ++i) {
                const int w = E.agari_list[i] & 3;
                mahjongNagasiCommon(w);
                E.player[w].flags |= MJ_FLAG_OPEN;
                mahjongKaten(w);
            }
            // No AgariInfo comes back from the engine calls above, so a result with a single yaku
            // is put together for display.
            std::memset(&obj->nagashi_result, 0, sizeof obj->nagashi_result);
            obj->nagashi_result.fan = 4;
            obj->nagashi_result.yaku_count = 1;
            obj->nagashi_result.yaku[0].id = 38;
            obj->result0 = obj->nagashi_result;
            break;
        case SHUKYOKU_MODE_RYUKYOKU:
            // Draws for any other reason settle no points here.
            if (E.ryukyoku_reason == RYUKYOKU_HOWANPAI) AgariRyukyokuProc();
            break;
        default:
            break;
    }
    if (E.yame_kanou) mahjongSetAgariyame();
}

int mj_Tilehall_NextKyoku(mj_Tilehall* obj) {
    // Outside a finished hand nothing changes and 1 is returned, the same as for a game that goes
    // on; 0 means the game is over.
    if (E.mahjong_mode != MAHJONG_MODE_SHUKYOKU) return 1;
    mahjongNextKyoku();
    if (E.mahjong_mode == MAHJONG_MODE_END) {
        obj->mjstate = MJSTATE_END;
        return 0;
    }
    obj->mjstate = MJSTATE_READY;
    return 1;
}
