// The seats' turn procedures: the human at this console (the pad turned
// into turn actions and answers within the time limit), the computer seats
// (paced thinking) and the remote seats (moves from the receive ring). Every
// decision enters through the table record's checked entry points.
#include <cstring>

#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_calls.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_wall.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/TableHelpers.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {

constexpr int kSlamBit = 0x4000;
constexpr int kNetSilenceLimit = 25200;

bool OnTurn(int seat) { return E.kyoku_mode == KYOKU_MODE_SELECT_TE && E.teban == seat; }

bool Opt(const GameMain* gm, int option) { return mj_Tilehall_IsOption(gm->table, option) != 0; }

// Face and direction buttons are ignored while hold-L or the menu is open.
bool InputHeldOff(const GameMain* gm) { return gm->holdLOpen || gm->menuOpen; }

bool TimedOut(const GameMain* gm) { return gm->limitOn && gm->timeLeft <= 0; }

void StartCountdown(GameMain* gm) {
    if (!gm->limitOn) return;
    gm->countdownRunning = 1;
    gm->timeLeft = gm->timeLimit;
}

// The te sent to the other consoles: the riichi request rides on a discard.
int SentTe(const GameMain* gm, int slot) { return gm->table->richi_request ? slot + MJ_TE_RICHI : slot; }

void EnterTe(GameMain* gm, int seat, int te, int sent) {
    mj_Tilehall_SetTe(gm->table, seat, te);
    SendTe(gm, seat, sent);
}

void EnterCpk(GameMain* gm, int seat, int cpk) {
    mj_Tilehall_SetCpk(gm->table, seat, cpk);
    SendCpk(gm, seat, cpk);
}

void PassAnswer(GameMain* gm, int seat) {
    EnterCpk(gm, seat, CPK_PASS);
    gm->confirmKind = 0;
    gm->m_nakiCheck = 0;
}

int FirstSelectable(int from) { return mj_Tilehall_NextSelectableOrSelf(from, 1); }

// The drawn tile makes four of a kind with the concealed tiles.
bool DrawnMakesFour(int seat) { return mj_Tilehall_IsDrawnAnkan(seat) != 0; }

// An action with an effect: the effect starts and the engine waits for it.
bool StartsEffect(int te) { return te == MJ_TE_TUMO || (te < MJ_TE_TUMO && (te & MJ_TE_RICHI)) || te >= MJ_TE_KAN; }

void EffectOfTe(GameMain* gm, int seat, int te) {
    if (!StartsEffect(te)) return;
    ActionEffect(gm, seat, te);
    gm->table->active = 0;
}

// Work made ahead on frames with time to spare (the engine replays it when
// the same inputs are asked for). An evaluation and a little more a frame
// keeps such a frame well inside its budget.
constexpr int kAheadWork = 5;

// A computer turn's frames after its decision do little else: the engine
// step waits for the move, which is entered only after the action delay.
// Before the decision the thinking works its whole share every frame.
bool ComputerThinking(const GameMain* gm, int seat) {
    const mj_TilehallPlayer& p = gm->table->player[seat];
    if (p.m_kind != MJ_SEAT_CPU || GameMain_IsNetwork(gm)) return false;
    return p.m_mode2 == 11 && gm->actionDelay > 1;
}

// The riichi check seat `seat` makes on its next draw (the hand closed,
// not in riichi, the wall long enough, the points enough), worked out for
// the wall's next tile. A call or a kan in between only leaves the work
// unused. MJ_AHEAD_KEPT when there is nothing (more) to work out.
int WarmDrawCheck(int seat) {
    const MahjongPlayer& p = E.player[seat];
    if (p.drawn || (p.flags & MJ_FLAG_ANY_RICHI)) return MJ_AHEAD_KEPT;
    for (int m = 0; m < p.meld_count && m < 4; ++m)
        if (p.meld_type[m] != MJ_MELD_ANKAN) return MJ_AHEAD_KEPT;
    if (E.yama_cnt < 0 || 122 - (E.yama_cnt + 1) - E.kan_cnt < 4) return MJ_AHEAD_KEPT;
    if (E.tensu[seat] < 1000 && E.rule.word[MJ_RULE_TOBI] == 0) return MJ_AHEAD_KEPT;
    return mahjongWarmRichiTrials(seat, E.yama[E.yama_cnt], kAheadWork);
}

// While the computer before it thinks, the seat that draws next.
void WarmNextDraw(GameMain* gm, int seat) {
    if (E.mahjong_mode != MAHJONG_MODE_KYOKU || E.kyoku_mode != KYOKU_MODE_SELECT_TE) return;
    if (((E.teban + 1) & 3) != seat || !ComputerThinking(gm, E.teban)) return;
    WarmDrawCheck(seat);
}

// During the human's opening delay, one piece of work a frame: the wait
// list the panel opens on, then the next seat's riichi check (the human may
// act at once), then the wait lists of the slots to the cursor's left.
void WarmTurnDelay(int seat) {
    const int first = FirstSelectable(mj_Tilehall_HandCount(seat));
    if (first >= 0 && first < 14 && E.selectable[first] &&
        mahjongWarmDiscardWaits(seat, first, kAheadWork) != MJ_AHEAD_KEPT)
        return;
    if (WarmDrawCheck((seat + 1) & 3) != MJ_AHEAD_KEPT) return;
    for (int i = 1; i < 14; ++i) {
        const int slot = i <= first ? first - i : i;
        if (slot < 0 || slot >= 14 || !E.selectable[slot]) continue;
        if (mahjongWarmDiscardWaits(seat, slot, kAheadWork) != MJ_AHEAD_KEPT) return;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The human seat
// ---------------------------------------------------------------------------

void TebanTimerProc(GameMain* gm) {
    if (gm->timeLeft > 0) --gm->timeLeft;
    if (gm->timeLeft % 60 == 0) Util_PlaySeByName(gm->timeLeft / 60 < 6 ? MJ_SE_TIMER2 : MJ_SE_TIMER1);
}

void ManPlayerProc(GameMain* gm, int seat) {
    if (gm->countdownRunning) TebanTimerProc(gm);
    if (E.kyoku_mode == KYOKU_MODE_SELECT_TE && E.teban == seat)
        ManTebanProc(gm, seat);
    else if (mj_Tilehall_MustAnswer(seat))
        ManCpkProc(gm, seat);
    else
        WarmNextDraw(gm, seat);
}

// Only SetMatihaiData writes an entry, and it leaves a count of 0 or more:
// an entry still at -1 is as this cleared it, so only the others are cleared
// again (clearing all 14, some 11 KB, on every turn was the dearest step of a
// turn's first frame).
void InitMatihaiData(GameMain* gm) {
    for (MjWaitCache& c : gm->waitCache) {
        if (c.count == -1) continue;
        std::memset(&c, 0, sizeof c);
        c.count = -1;
    }
}

void SetMatihaiData(GameMain* gm, int seat) {
    const int slot = gm->handCursor;
    if (slot < 0 || slot >= 14) return;
    MjWaitCache& c = gm->waitCache[slot];
    if (c.count >= 0) return;
    WaitEntry all[MAHJONG_WAIT_MAX];
    int n = mahjongSimulateDiscardWaits(seat, slot, all);
    if (n < 0) n = 0;
    if (n > 16) n = 16;  // the cache shows sixteen; a hand never waits on more
    std::memcpy(c.waits, all, sizeof(WaitEntry) * size_t(n));
    c.count = n;
    if (n <= 0) return;
    // The unseen tiles do not depend on the slot, and nothing moves while the
    // turn is open (a kan starts a new turn and a new cache): an entry of
    // this turn that has them already lends them.
    for (const MjWaitCache& other : gm->waitCache) {
        if (&other != &c && other.count > 0) {
            std::memcpy(c.unseen, other.unseen, sizeof c.unseen);
            return;
        }
    }
    mahjong_count_unseen(seat, c.unseen);
}

void ManTebanProc(GameMain* gm, int seat) {
    mj_Tilehall* t = gm->table;
    mj_TilehallPlayer& p = t->player[seat];
    if (p.m_mode == 1) {
        switch (p.m_mode2) {
            case 0:
                mj_Tilehall_OfferTurn(t);
                if (Opt(gm, MJ_OPT_KYUSHU))
                    mj_Stats_Set(StatsRecord::kHaipai9shu,
                                 Util_IncCapped(mj_Stats_Get(StatsRecord::kHaipai9shu), 99999));
                gm->thinkDelay = 10;
                gm->thinkSeat = seat;
                InitMatihaiData(gm);
                ++gm->drawsThisHand;
                p.m_mode2 = 1;
                break;
            case 1:
                if (gm->thinkDelay > 0) {
                    // The seats this turn's discard asks for a win: their
                    // kinds worked out now, one seat a frame, spare that
                    // frame (their last discard left them unkept).
                    if (gm->thinkDelay <= 3) mahjongWarmWinKinds((seat + gm->thinkDelay) & 3);
                    WarmTurnDelay(seat);
                    --gm->thinkDelay;
                    break;
                }
                gm->thinkSeat = -1;
                p.m_mode2 = 2;
                break;
            case 2:
                if (Opt(gm, MJ_OPT_TUMO)) {
                    WinTileMarkerStart(gm);
                    p.m_mode2 = 3;
                } else {
                    p.m_mode2 = 4;
                }
                break;
            case 3:
                if (IsEffectDone(gm, 0, 1)) {
                    Util_PlaySeByName(MJ_SE_SP_TSUMO);
                    p.m_mode2 = 4;
                }
                break;
            case 4:
                Util_PlaySeByName(MJ_SE_TSUMO);
                gm->handCursor = FirstSelectable(mj_Tilehall_HandCount(seat));
                gm->inputActive = 1;
                gm->inputBlink = 0;
                StartCountdown(gm);
                gm->turnActive = 1;
                PanelSlideIn(gm);
                p.m_mode2 = 5;
                break;
            case 5: {
                mj_Tilehall_RestrictForRichi(t);
                ManTebanSelect(gm, seat);
                SetMatihaiData(gm, seat);
                if (!p.m_done) break;
                gm->inputActive = 0;
                PanelSlideOut(gm);
                gm->turnActive = 0;
                gm->m_nakiCheck = 0;
                gm->countdownRunning = 0;
                const int te = p.m_te & ~kSlamBit;
                if (StartsEffect(te)) {
                    ActionEffect(gm, seat, te);
                    if (te < MJ_TE_TUMO && (te & MJ_TE_RICHI)) gm->autoDiscard = 1;
                    t->active = 0;
                }
                p.m_mode2 = 6;
                break;
            }
            default:
                break;
        }
        return;
    }
    if (p.m_mode == 2) {
        if (p.m_mode2 == 0) {
            mj_Tilehall_OfferTurn(t);
            mj_Tilehall_RestrictForRichi(t);
            p.m_mode2 = 1;
        } else if (p.m_mode2 == 1) {
            SelectKan(gm, seat);
            if (p.m_done) {
                KanEffectStart(gm, seat);
                t->active = 0;
                gm->inputActive = 0;
                p.m_mode2 = 21;
                gm->countdownRunning = 0;
            }
        }
    }
}

void ManTebanSelect(GameMain* gm, int seat) {
    mj_Tilehall* t = gm->table;
    mj_TilehallPlayer& p = t->player[seat];
    gm->handCursor = FirstSelectable(gm->handCursor);
    const int drawnSlot = mj_Tilehall_HandCount(seat);
    // Automatic discard after riichi: a draw that neither wins nor makes four.
    if (gm->autoDiscard && E.player[seat].drawn && !Opt(gm, MJ_OPT_TUMO) && !DrawnMakesFour(seat)) {
        gm->handCursor = FirstSelectable(drawnSlot);
        EnterTe(gm, seat, gm->handCursor, SentTe(gm, gm->handCursor));
        return;
    }
    if (TimedOut(gm)) {
        mj_Tilehall_CancelRichi(t, seat);
        p.m_richi = 0;
        EnterTe(gm, seat, gm->handCursor, gm->handCursor);
        return;
    }
    if (InputHeldOff(gm)) return;
    if (gm->m_nakiCheck) {
        if (Util_IsPressedCircle() && gm->confirmKind == 3) {
            EnterTe(gm, seat, MJ_TE_KAN, MJ_TE_KAN);
            p.m_mode = 1;
            p.m_mode2 = 0;
        }
        if (Util_IsPressedCircle() || Util_IsPressedCross()) gm->m_nakiCheck = 0;
        return;
    }
    if (Util_IsPressedCircle()) {
        int te = gm->handCursor;
        const int sent = SentTe(gm, te);
        if (Util_IsHeldR() && !t->richi_request) te |= kSlamBit;
        EnterTe(gm, seat, te, sent);
    } else if (Util_IsPressedSquare()) {
        if (!Opt(gm, MJ_OPT_KAN)) return;
        gm->nakiCur = 0;
        if (E.kan_cand_count == 1) {
            gm->confirmKind = 3;
            gm->m_nakiCheck = 1;
        } else {
            p.m_mode = 2;
            p.m_mode2 = 0;
        }
    } else if (Util_IsPressedTriangle()) {
        if (!Opt(gm, MJ_OPT_RICHI)) return;
        t->richi_request = !t->richi_request;
        p.m_richi = t->richi_request;
        mj_Tilehall_RestrictForRichi(t);
        gm->handCursor = mj_Tilehall_NextSelectable(gm->handCursor, 1);
    } else if (Util_IsPressedCross()) {
        if (t->richi_request) {
            mj_Tilehall_CancelRichi(t, seat);
            // The slots are freed before the cursor goes back, so it lands on
            // the drawn tile even when that tile was no riichi discard.
            mj_Tilehall_RestrictForRichi(t);
            gm->handCursor = FirstSelectable(drawnSlot);
        } else if (Opt(gm, MJ_OPT_KYUSHU)) {
            EnterTe(gm, seat, MJ_TE_KYUSHU, MJ_TE_KYUSHU);
        }
    } else if (Util_IsPressedR()) {
        if (Opt(gm, MJ_OPT_TUMO)) EnterTe(gm, seat, MJ_TE_TUMO, MJ_TE_TUMO);
    } else if (Util_IsRepeatRight() || Util_IsRepeatLeft()) {
        const int before = gm->handCursor;
        gm->handCursor = mj_Tilehall_NextSelectable(before, Util_IsRepeatRight() ? 1 : -1);
        if (gm->handCursor != before) Util_PlaySeByName(MJ_SE_CURSOR);
    }
}

void SelectKan(GameMain* gm, int seat) {
    mj_Tilehall* t = gm->table;
    mj_TilehallPlayer& p = t->player[seat];
    if (TimedOut(gm) || (!InputHeldOff(gm) && Util_IsPressedCross())) {
        mj_Tilehall_OfferTurn(t);
        mj_Tilehall_RestrictForRichi(t);
        p.m_mode = 1;
        p.m_mode2 = 5;
        return;
    }
    if (InputHeldOff(gm)) return;
    if (Util_IsPressedCircle()) {
        EnterTe(gm, seat, MJ_TE_KAN + gm->nakiCur, MJ_TE_KAN + gm->nakiCur);
    } else if (Util_IsRepeatRight() || Util_IsRepeatLeft()) {
        const int before = gm->nakiCur;
        gm->nakiCur = mj_Tilehall_NextCandidate(2, before, Util_IsRepeatRight() ? 1 : -1);
        if (gm->nakiCur != before) Util_PlaySeByName(MJ_SE_CURSOR);
    }
}

void ManCpkProc(GameMain* gm, int seat) {
    mj_Tilehall* t = gm->table;
    mj_TilehallPlayer& p = t->player[seat];
    if (p.m_mode2 == 0) {
        mj_Tilehall_OfferCalls(t, seat);
        gm->turnActive = 1;
        gm->callSource = E.teban;
        PanelSlideIn(gm);
        StartCountdown(gm);
        Util_PlaySeByName(MJ_SE_NAKI_OK);
        gm->nakiCur = 0;
        CallSourceMarkerStart(gm);
        p.m_mode2 = 1;
        return;
    }
    ManCpkActProc(gm, seat);
    if (!mj_Tilehall_MustAnswer(seat)) {
        gm->callSource = -1;
        gm->turnActive = 0;
        PanelSlideOut(gm);
        SetEffectHidden(gm, 14, 0, 1);
        gm->countdownRunning = 0;
    }
}

void ManCpkActProc(GameMain* gm, int seat) {
    mj_TilehallPlayer& p = gm->table->player[seat];
    if (TimedOut(gm)) {
        PassAnswer(gm, seat);
        return;
    }
    if (!Opt(gm, MJ_OPT_LON)) {
        // A pon is 2 or 3 (its candidate): either one, like a ron or a kan,
        // leaves no call of ours that could still be carried out. Testing 2
        // alone would ask the player for a call that a pon registered on its
        // second candidate has already made impossible (a wrong question).
        for (int s = 0; s < 4; ++s) {
            const int c = E.cpk_tbl[s];
            if (s != seat && (c == CPK_LON || c == CPK_PON || c == CPK_PON + 1 || c == CPK_KAN)) {
                PassAnswer(gm, seat);
                return;
            }
        }
        if (gm->noCalls) {
            PassAnswer(gm, seat);
            return;
        }
    }
    if (InputHeldOff(gm)) return;
    if (gm->m_nakiCheck) {
        if (Util_IsPressedCircle()) {
            static const int kCpk[4] = {0, CPK_CHI, CPK_PON, CPK_KAN};
            if (gm->confirmKind >= 1 && gm->confirmKind <= 3) EnterCpk(gm, seat, kCpk[gm->confirmKind]);
            gm->m_nakiCheck = 0;
        } else if (Util_IsPressedCross()) {
            gm->m_nakiCheck = 0;
        }
        return;
    }
    switch (p.m_mode) {
        case 3:
            SelectCpk(gm, seat);
            break;
        case 4:
            SelectChi(gm, seat);
            break;
        case 5:
            SelectPon(gm, seat);
            break;
        default:
            break;
    }
}

void SelectCpk(GameMain* gm, int seat) {
    mj_TilehallPlayer& p = gm->table->player[seat];
    if (InputHeldOff(gm)) return;
    if (Util_IsPressedCross()) {
        PassAnswer(gm, seat);
    } else if (Util_IsPressedCircle()) {
        if (!Opt(gm, MJ_OPT_CHI)) return;
        mahjong_list_chi(seat);
        if (E.chi_cand_count == 1) {
            gm->confirmKind = 1;
            gm->m_nakiCheck = 1;
        } else {
            p.m_mode = 4;
            p.m_mode2 = 1;
        }
        gm->nakiCur = 0;
    } else if (Util_IsPressedSquare()) {
        if (!Opt(gm, MJ_OPT_KAN)) return;
        gm->confirmKind = 3;
        gm->m_nakiCheck = 1;
        gm->nakiCur = 0;
    } else if (Util_IsPressedTriangle()) {
        if (!Opt(gm, MJ_OPT_PON)) return;
        mahjongListPon(seat);
        if (E.pon_cand_count == 1) {
            gm->confirmKind = 2;
            gm->m_nakiCheck = 1;
        } else {
            p.m_mode = 5;
            p.m_mode2 = 1;
        }
        gm->nakiCur = 0;
    } else if (Util_IsPressedR()) {
        if (!Opt(gm, MJ_OPT_LON)) return;
        gm->table->active = 0;
        SendCpk(gm, seat, CPK_LON);
        mj_Tilehall_SetCpk(gm->table, seat, CPK_LON);
    }
}

namespace {

void SelectCandidate(GameMain* gm, int seat, int kind, int firstCpk) {
    mj_TilehallPlayer& p = gm->table->player[seat];
    if (InputHeldOff(gm)) return;
    if (Util_IsPressedCross()) {
        p.m_mode = 3;
        p.m_mode2 = 1;
    } else if (Util_IsPressedCircle()) {
        EnterCpk(gm, seat, firstCpk + gm->nakiCur);
    } else if (Util_IsPressedRight() || Util_IsPressedLeft()) {
        // One candidate a press: the call choice does not repeat while held.
        const int before = gm->nakiCur;
        gm->nakiCur = mj_Tilehall_NextCandidate(kind, before, Util_IsPressedRight() ? 1 : -1);
        if (gm->nakiCur != before) Util_PlaySeByName(MJ_SE_CURSOR);
    }
}

}  // namespace

void SelectChi(GameMain* gm, int seat) { SelectCandidate(gm, seat, 0, CPK_CHI); }
void SelectPon(GameMain* gm, int seat) { SelectCandidate(gm, seat, 1, CPK_PON); }

void LButtonProc(GameMain* gm) {
    if (!Util_IsHeldL()) {
        gm->holdLOpen = 0;
        gm->holdLShown = 0;
        return;
    }
    if (!gm->menuOpen) {
        if (Util_IsPressedCircle())
            gm->autoDiscard = !gm->autoDiscard;
        else if (Util_IsPressedCross())
            gm->noCalls = !gm->noCalls;
        else if (Util_IsPressedRight())
            gm->displayOptions ^= 1;
        else if (Util_IsPressedUp())
            gm->displayOptions ^= 2;
        else if (Util_IsPressedLeft())
            gm->displayOptions ^= 4;
        else if (Util_IsPressedDown())
            gm->displayOptions = 0;
    }
    gm->holdLOpen = 1;
    gm->holdLShown = 1;
}

// ---------------------------------------------------------------------------
// Computer and network seats
// ---------------------------------------------------------------------------

// Every move that crosses the network is in the trace (seat, code): the
// moves one console sends are the moves the other takes, in the same order.
void SendTe(GameMain* gm, int seat, int te) {
    if (!GameMain_IsNetwork(gm)) return;
    HostTrace::Event("GameMain::SendMove", seat, te);
    _quePut(MJ_PACKET_MOVE, mj_MahjongNetGame_GetOwnMember(), seat, te);
}

void SendCpk(GameMain* gm, int seat, int cpk) {
    if (!GameMain_IsNetwork(gm)) return;
    HostTrace::Event("GameMain::SendMove", seat, cpk);
    _quePut(MJ_PACKET_MOVE, mj_MahjongNetGame_GetOwnMember(), seat, cpk);
}

namespace {

// The move packet for `seat` at the head of the receive ring, taken.
int TakeMove(int seat) {
    const int code = mj_MahjongNetGame_RecvGet()->data;
    HostTrace::Event("GameMain::TakeMove", seat, code);
    return code;
}

int ThinkingFlags(const GameMain* gm, int seat) { return int(gm->thinkFlags[seat] | 0x800); }

void PrepareThinking(GameMain* gm, int seat) {
    set_shikou_flag(ThinkingFlags(gm, seat));
    E.agari_lim = E.agari_lim2 = gm->winLimit[seat];
    gm->table->thinking_seat = seat;
    gm->table->thinking = 1;
}

// The host counts the frames it waits for a remote seat's move.
void CountNetWait(GameMain* gm) {
    if (gm->mode != GAMEMAIN_NET_HOST || !gm->frameTick) return;
    if (++gm->netWait > kNetSilenceLimit) {
        gm->fatalNetError = 1;
        gm->fatalErrorShown = 1;
    }
    gm->frameTick = 0;
}

// A peer's move enters through the checked entry points; one the engine
// refuses means the consoles no longer agree on the table.
void EnterPeerTe(GameMain* gm, int seat, int te) {
    mj_Tilehall* t = gm->table;
    mj_TilehallPlayer& p = t->player[seat];
    if (p.m_kind == MJ_SEAT_HUMAN) {
        gm->fatalNetError = gm->fatalErrorShown = 1;
        return;
    }
    if (!mahjongIsLegalMove(te)) {
        gm->fatalNetError = gm->fatalErrorShown = 1;
        return;
    }
    mj_Tilehall_SetTe(t, seat, te);
    if (!p.m_done || p.m_te != te) {
        gm->fatalNetError = gm->fatalErrorShown = 1;
        return;
    }
    EffectOfTe(gm, seat, te);
}

}  // namespace

void CpuPlayerProc(GameMain* gm, int seat) {
    mj_Tilehall* t = gm->table;
    mj_TilehallPlayer& p = t->player[seat];
    if (OnTurn(seat)) {
        switch (p.m_mode2) {
            case 0:
                gm->thinkDelay = 10;
                gm->thinkSeat = seat;
                p.m_mode2 = 1;
                ThinkCpuTeAhead(seat, ThinkingFlags(gm, seat), gm->winLimit[seat]);
                break;
            case 1:
                ThinkCpuTeStep(t->think_share);
                if (gm->thinkDelay > 0 && --gm->thinkDelay > 0) break;
                gm->thinkSeat = -1;
                p.m_mode2 = 2;
                break;
            case 2:
                ThinkCpuTeStep(t->think_share);
                PrepareThinking(gm, seat);
                p.m_mode2 = 5;
                break;
            case 5:
                ThinkCpuTe(t);
                if (t->thinking) break;
                p.m_mode2 = 10;
                [[fallthrough]];
            case 10:
                // The move is entered seven frames after the decision.
                gm->actionDelay = 7;
                p.m_mode2 = 11;
                break;
            case 11:
                if (--gm->actionDelay > 0) break;
                p.m_mode2 = 12;
                [[fallthrough]];
            case 12: {
                const int te = p.m_te;
                mj_Tilehall_SetTe(t, seat, te);
                SendTe(gm, seat, te);
                EffectOfTe(gm, seat, te);
                p.m_mode2 = 13;
                break;
            }
            default:
                break;
        }
        return;
    }
    if (!mj_Tilehall_MustAnswer(seat)) {
        WarmNextDraw(gm, seat);
        return;
    }
    if (p.m_mode2 == 0) {
        PrepareThinking(gm, seat);
        p.m_mode2 = 1;
    } else if (p.m_mode2 == 1) {
        // Another computer seat answering the same discard may have put its
        // own flags, limits and thinking seat in place since.
        PrepareThinking(gm, seat);
        ThinkCpuCpk(t);
        if (t->thinking) return;
        const int cpk = p.m_cpk;
        mj_Tilehall_SetCpk(t, seat, cpk);
        SendCpk(gm, seat, cpk);
        if (cpk == CPK_LON) t->active = 0;
        p.m_mode2 = 2;
    }
}

void NetPlayerProc(GameMain* gm, int seat) {
    const MahjongPacket* head = mj_MahjongNetGame_RecvPeek();
    if (head && head->type == MJ_PACKET_MOVE && IsRetireCode(head->data)) {
        // Only the sender's own seat can retire.
        const int pos = head->pos;
        if (pos < 4 && mj_MahjongNetGame_GetMemberSeat(head->aid & 3) == pos) {
            gm->m_retire = 1;
            gm->toryoPn = pos;
            gm->table->player[pos].m_te = head->data;
        }
        return;
    }
    if (OnTurn(seat))
        NetPlayerTebanProc(gm, seat);
    else if (mj_Tilehall_MustAnswer(seat))
        NetPlayerCpkProc(gm, seat);
}

void NetPlayerTebanProc(GameMain* gm, int seat) {
    mj_TilehallPlayer& p = gm->table->player[seat];
    if (p.m_mode != 1) return;
    switch (p.m_mode2) {
        case 0:
            gm->thinkDelay = 10;
            gm->thinkSeat = seat;
            p.m_mode2 = 5;
            break;
        case 5:
            p.m_mode2 = 6;
            break;
        case 6:
            if (gm->thinkDelay > 0 && --gm->thinkDelay > 0) break;
            gm->thinkSeat = -1;
            p.m_mode2 = 10;
            break;
        case 10: {
            const MahjongPacket* head = mj_MahjongNetGame_RecvPeek();
            if (head && head->type == MJ_PACKET_MOVE && head->pos == seat) {
                EnterPeerTe(gm, seat, TakeMove(seat));
                gm->netWait = 0;
                p.m_mode2 = 11;
                return;
            }
            if (head && head->type != MJ_PACKET_MOVE) mj_MahjongNetGame_RecvGet();
            CountNetWait(gm);
            break;
        }
        default:
            break;
    }
}

void NetPlayerCpkProc(GameMain* gm, int seat) {
    mj_Tilehall* t = gm->table;
    mj_TilehallPlayer& p = t->player[seat];
    if (p.m_mode2 == 0) {
        p.m_mode2 = 1;
        return;
    }
    if (p.m_mode2 != 1) return;
    const MahjongPacket* head = mj_MahjongNetGame_RecvPeek();
    if (head && head->type == MJ_PACKET_MOVE && head->pos == seat) {
        const int cpk = TakeMove(seat);
        if (!mahjongIsLegalCpk(seat, cpk)) {
            gm->fatalNetError = gm->fatalErrorShown = 1;
            return;
        }
        mj_Tilehall_SetCpk(t, seat, cpk);
        if (cpk == CPK_LON) t->active = 0;
        p.m_mode2 = 2;
        return;
    }
    if (head && head->type != MJ_PACKET_MOVE) mj_MahjongNetGame_RecvGet();
    CountNetWait(gm);
}
