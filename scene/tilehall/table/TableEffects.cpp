// The table's effects over the picture: winning-tile and call-source
// markers, call texts with their voices, riichi, the win sequence with its
// darkening and shake, the slam, the turn marker, the wall break, the hand
// opening, tenpai labels, payment arrows, below-zero marks and the seats'
// speech lines.
#include <cmath>
#include <cstring>

#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilDraw.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/parlour/mj_data_tables.h"
#include "scene/tilehall/parlour/mj_m1league.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/TableDraw.h"
#include "scene/tilehall/table/TableHelpers.h"

// Plays the table's timed effects over the drawn picture, reading the engine state E and keeping
// its own progress in GameMain's counters. Start functions set a sequence's fields and play its
// first effect; the step functions, called repeatedly, advance it and move on when an effect
// reports done. Positions come from layout rows chosen by the seat's place relative to dispSeat.
// The win, riichi and slam sequences share one vertical draw offset for their shakes, and each
// sets it back to 0 at its end.
OVERLAY_STATIC_INIT_PLAIN()

namespace {

constexpr int kOff = -400;  // effects of a kan answer are placed off the screen

// Screen place of a seat: 0 own, 1 right, 2 opposite, 3 left. The mask wraps negative differences,
// so seat 0 seen from dispSeat 3 gives (0 - 3) & 3 = 1, the right side.
int Rel(const GameMain* gm, int seat) { return (seat - gm->dispSeat) & 3; }

// A layout row that is not found reads as 0 here and in the three helpers below, so callers need
// no null check.
int RowX(int row) {
    const UtilLayoutRow* r = Util_GetLayoutRow(row);
    return r ? r->x : 0;
}
int RowY(int row) {
    const UtilLayoutRow* r = Util_GetLayoutRow(row);
    return r ? r->y : 0;
}
int RowW(int row) {
    const UtilLayoutRow* r = Util_GetLayoutRow(row);
    return r ? r->w : 0;
}
int RowH(int row) {
    const UtilLayoutRow* r = Util_GetLayoutRow(row);
    return r ? r->h : 0;
}

// True while the hand stands at a concealed or added kan. A win then takes the kan tile, which is
// not the newest river tile, so RiverCentre has no place to point at.
bool AnswerToKan() { return E.kyoku_mode == KYOKU_MODE_ANKAN || E.kyoku_mode == KYOKU_MODE_KAKAN; }

// Centre of river place i of a seat (the newest discard: river_count - 1).
void RiverCentre(const GameMain* gm, int seat, int i, int* x, int* y) {
    if (AnswerToKan()) {
        *x = *y = kOff;
        return;
    }
    int turned = 0;
    mj_TableDraw_RiverPlace(Rel(gm, seat), i, E.player[seat & 3].richi_index, x, y, &turned);
    // A turned riichi tile has its own layout row, so the half size added to the corner must match
    // how the tile lies.
    const int row = turned ? 66 : 65;
    *x += RowW(row) / 2;
    *y += RowH(row) / 2;
}

// Centre of the drawn tile of the own hand.
void OwnDrawnCentre(int handCount, int* x, int* y) {
    *x = RowX(16) + RowW(19) + RowW(16) * handCount + RowW(16) / 2;
    *y = RowY(16) + RowH(16) / 2;
}

// The own hand is laid out from layout rows, while the other seats' drawn tile comes from the
// table drawing, so the effect lands where that code puts the tile.
void DrawnCentre(const GameMain* gm, int seat, int* x, int* y) {
    const int n = E.player[seat & 3].hand_count;
    if (Rel(gm, seat) == 0) {
        OwnDrawnCentre(n, x, y);
        return;
    }
    mj_TableDraw_DrawnPlace(Rel(gm, seat), n, x, y);
}

// There is a single draw offset for the whole picture, so the last writer in a frame wins.
void SetShake(int dy) { Util_SetDrawOffsetY(dy); }

// Effect node by payer's place, then receiver's place; own paying right is [0][1] = 35. The
// diagonal is -1 because a seat never pays itself, and Arrow skips it. SyujuEffectClose lists the
// same twelve nodes and must change with this table.
const int kArrowNodes[4][4] = {{-1, 35, 6, 13}, {32, -1, 29, 3}, {10, 26, -1, 23}, {17, 0, 20, -1}};

void Arrow(GameMain* gm, int payer, int receiver) {
    const int node = kArrowNodes[Rel(gm, payer)][Rel(gm, receiver)];
    if (node >= 0) PlayEffect(gm, 12, node, 0, 0, "DefaultAnim");
}

// Only the first yaku_count entries are valid; a matching id in a later slot does not count.
bool ResultHasYaku(const AgariInfo& r, int id) {
    for (int i = 0; i < AGARI_YAKU_MAX; ++i)
        if (r.yaku[i].id == id && (i < r.yaku_count)) return true;
    return false;
}

}  // namespace

// Layout rows are in place order own, right, opposite, left; SeatAnchorY must use the same rows.
int SeatAnchorX(const GameMain* gm, int seat) {
    static const int kRows[4] = {393, 391, 392, 390};
    return RowX(kRows[Rel(gm, seat)]);
}

int SeatAnchorY(const GameMain* gm, int seat) {
    static const int kRows[4] = {393, 391, 392, 390};
    return RowY(kRows[Rel(gm, seat)]);
}

// Uses the own hand's geometry whichever seat has the turn, so it fits only when the turn seat is
// the displayed one. Does nothing before a tile is drawn.
void WinTileMarkerStart(GameMain* gm) {
    if (!E.player[E.teban & 3].drawn) return;
    int x, y;
    OwnDrawnCentre(E.player[E.teban & 3].hand_count, &x, &y);
    PlayEffect(gm, 0, 1, x, y, "DefaultAnim");
}

void CallSourceMarkerStart(GameMain* gm) {
    int x, y;
    RiverCentre(gm, E.teban, E.player[E.teban & 3].river_count - 1, &x, &y);
    PlayEffect(gm, 14, 0, x, y, "DefaultAnim");
}

void KanEffectStart(GameMain* gm, int seat) {
    PlayEffect(gm, 4, 4, SeatAnchorX(gm, seat), SeatAnchorY(gm, seat), "DefaultAnim");
    PlayVoiceKan(gm->voiceType[seat & 3]);
}

// Only arms the sequence; WinEffectStep does the rest. winTumo later picks the call text, the spot
// of the winning-tile effect and the voice.
void TumoEffectStartWin(GameMain* gm) {
    gm->winActive = 1;
    gm->winCounter = 0;
    gm->winTumo = 1;
    PlayEffect(gm, 1, 19, 0, 0, "DefaultAnim");
}

void LonEffectStart(GameMain* gm) {
    gm->winActive = 1;
    gm->winCounter = 0;
    gm->winTumo = 0;
    PlayEffect(gm, 1, 19, 0, 0, "DefaultAnim");
}

void RichiEffectStart(GameMain* gm) {
    const int seat = E.teban & 3;
    // The declared tile is not in the river yet, so the slam aims at the next free place.
    SlamEffectStart(gm, seat, 1);
    static const int kNodes[4] = {24, 25, 30, 35};
    PlayEffect(gm, 6, kNodes[Rel(gm, seat)], 0, 0, "DefaultAnim");
    gm->richiActive = 1;
    gm->richiSoundPlayed = 0;
    gm->richiPhase = 1;
    gm->richiShake = 0;
}

// With five discards, a set next aims at index 5, the place about to be filled, and otherwise at
// index 4, the newest tile. The discard sound belongs to the first case only. ShakeStep plays out
// the four shake steps set here.
void SlamEffectStart(GameMain* gm, int seat, int next) {
    const int n = E.player[seat & 3].river_count;
    int x, y;
    RiverCentre(gm, seat, next ? n : n - 1, &x, &y);
    PlayEffect(gm, 15, 0, x, y, "DefaultAnim");
    if (next) Util_PlaySeByName(MJ_SE_SP_SUTE);
    gm->shakeCounter = 4;
}

// The order of the tests matters: the riichi bit is tested only below MJ_TE_TUMO, so higher codes
// containing that bit are not taken for riichi. Tumo and riichi take their seat from E.teban; only
// the kan uses the seat passed in.
void ActionEffect(GameMain* gm, int seat, int te) {
    if (te == MJ_TE_TUMO)
        TumoEffectStartWin(gm);
    else if (te < MJ_TE_TUMO && (te & MJ_TE_RICHI))
        RichiEffectStart(gm);
    else if (te >= MJ_TE_KAN && te < MJ_TE_KYUSHU)
        KanEffectStart(gm, seat);
}

// Handles at most one call each time, in the order chi, pon, kan, lon. It clears that flag and the
// table's active field; with no flag set it leaves both alone.
void CallEffects(GameMain* gm) {
    mj_Tilehall* t = gm->table;
    const int seat = t->call_seat & 3;
    const int x = SeatAnchorX(gm, seat), y = SeatAnchorY(gm, seat);
    const int voice = gm->voiceType[seat];
    int acted = -1;
    if (t->effect[MJ_EFFECT_CHI]) {
        PlayEffect(gm, 4, 8, x, y, "DefaultAnim");
        PlayVoiceChi(voice);
        acted = MJ_EFFECT_CHI;
    } else if (t->effect[MJ_EFFECT_PON]) {
        PlayEffect(gm, 4, 0, x, y, "DefaultAnim");
        PlayVoicePon(voice);
        acted = MJ_EFFECT_PON;
    } else if (t->effect[MJ_EFFECT_KAN]) {
        PlayEffect(gm, 4, 4, x, y, "DefaultAnim");
        PlayVoiceKan(voice);
        acted = MJ_EFFECT_KAN;
    } else if (t->effect[MJ_EFFECT_LON]) {
        // No voice here, unlike the other calls: WinEffectStep speaks it at counter 31, together
        // with the winning-tile effect.
        LonEffectStart(gm);
        acted = MJ_EFFECT_LON;
    }
    if (acted < 0) return;
    t->effect[acted] = 0;
    t->active = 0;
}

// winCounter is both timer and stage. 0 to 29 replay the lead-in effect, 30 shows the call text,
// 31 waits for the lead-in to finish and then marks the winning tile, and from 32 it counts on for
// the shake in DrawWinDarkening until all effects are idle.
void WinEffectStep(GameMain* gm) {
    if (!gm->winActive) return;
    const int c = gm->winCounter;
    if (c < 30) {
        PlayEffect(gm, 1, 19, 0, 0, "DefaultAnim");
        ++gm->winCounter;
    } else if (c == 30) {
        // A negative call_seat means nobody called, so the text goes to the turn seat, as for a
        // self-drawn win.
        const int seat = gm->table->call_seat >= 0 ? gm->table->call_seat : E.teban;
        PlayEffect(gm, 1, gm->winTumo ? 5 : 1, SeatAnchorX(gm, seat), SeatAnchorY(gm, seat), "DefaultAnim");
        PlayEffect(gm, 1, 19, 0, 0, "DefaultAnim");
        gm->winCounter = 31;
    } else if (c == 31) {
        if (!IsEffectDone(gm, 1, 19)) return;
        Util_PlaySeByName(MJ_SE_AGARI_FX);
        int x, y;
        if (gm->winTumo) {
            DrawnCentre(gm, E.teban, &x, &y);
            PlayEffect(gm, 2, 0, x, y, "DefaultAnim");
            PlayVoiceTumo(gm->voiceType[E.teban & 3]);
        } else {
            // For a ron the turn seat is the discarder, so the tile is in its river, while the
            // voice is the caller's.
            RiverCentre(gm, E.teban, E.player[E.teban & 3].river_count - 1, &x, &y);
            PlayEffect(gm, 2, 0, x, y, "DefaultAnim");
            PlayVoiceLon(gm->voiceType[gm->table->call_seat & 3]);
        }
        gm->winCounter = 32;
    } else {
        // Nothing looks at values above 40, so the cap merely stops the count from growing while
        // the effect stays unfinished.
        if (!IsEffectDone(gm, 2, 0) && gm->winCounter < 10000) ++gm->winCounter;
        if (AreEffectsIdle(gm)) {
            gm->winActive = 0;
            // The count stops once the tile effect is done, possibly before 40, where the shake
            // would have ended, so the offset is cleared here too.
            SetShake(0);
        }
    }
}

void DrawWinDarkening(GameMain* gm) {
    if (!gm->winActive) return;
    const int c = gm->winCounter;
    const int alpha = c > 30 ? 127 : Util_Lerp(0, 127, 30, 30 - c);
    Util_FillRect(0, 0, 480, 272, alpha, 0, 0, 0);
    // The shake takes two counts per offset, -4, 3, -2, 1, then 0 at 40. It depends on
    // WinEffectStep moving the counter between draws.
    switch (c) {
        case 32:
        case 33:
            SetShake(-4);
            break;
        case 34:
        case 35:
            SetShake(3);
            break;
        case 36:
        case 37:
            SetShake(-2);
            break;
        case 38:
        case 39:
            SetShake(1);
            break;
        case 40:
            SetShake(0);
            break;
        default:
            break;
    }
}

// Phase 1 waits for the opening effect, then phase 2 places the stick effect and runs sound and
// shake until all effects are idle. The seat is read from E.teban on every call, so the turn must
// not pass on while this runs.
void RichiEffectUpdate(GameMain* gm) {
    if (!gm->richiActive) return;
    const int seat = E.teban & 3;
    if (gm->richiPhase == 1) {
        // Only one of the four was started, by place; testing them all avoids working out which,
        // and relies on the others counting as done.
        if (!IsEffectDone(gm, 6, 24) || !IsEffectDone(gm, 6, 25) || !IsEffectDone(gm, 6, 30) ||
            !IsEffectDone(gm, 6, 35))
            return;
        PlayVoiceRichi(gm->voiceType[seat]);
        static const char* const kAnim[4] = {"my", "r", "t", "l"};
        const int rel = Rel(gm, seat);
        int x = 0, y = 0;
        // Own and opposite use the middle of their row's width; the side seats shift by half the
        // row's height, up on the right and down on the left. The half tile added below turns that
        // corner into a centre.
        switch (rel) {
            case 0:
                x = RowX(418) + RowW(418) / 2;
                y = RowY(418);
                break;
            case 1:
                x = RowX(419);
                y = RowY(419) - RowH(419) / 2;
                break;
            case 2:
                x = RowX(420) + RowW(420) / 2;
                y = RowY(420);
                break;
            default:
                x = RowX(421);
                y = RowY(421) + RowH(421) / 2;
                break;
        }
        PlayEffect(gm, 6, 0, x + RowW(65) / 2, y + RowH(65) / 2, kAnim[rel]);
        PlayEffect(gm, 6, 19, 0, 0, "DefaultAnim");
        gm->richiSoundPlayed = 0;
        gm->richiShake = 0;
        gm->richiPhase = 2;
        return;
    }
    if (AreEffectsIdle(gm)) {
        gm->richiActive = 0;
        gm->richiPhase = 0;
        gm->richiSoundPlayed = 0;
        gm->richiShake = 0;
        SetShake(0);
        return;
    }
    // The flag makes the sound play once, when effect 19 ends, and starts the shake count from
    // that moment.
    if (!gm->richiSoundPlayed && IsEffectDone(gm, 6, 19)) {
        Util_PlaySeByName(MJ_SE_REACH);
        gm->richiSoundPlayed = 1;
        gm->richiShake = 0;
    }
    if (gm->richiSoundPlayed) {
        // The count stops at 10, which has no case, so after the 0 written at 9 this code leaves
        // the offset alone.
        if (gm->richiShake < 10) ++gm->richiShake;
        switch (gm->richiShake) {
            case 1:
            case 2:
                SetShake(-4);
                break;
            case 3:
            case 4:
                SetShake(3);
                break;
            case 5:
            case 6:
                SetShake(-2);
                break;
            case 7:
            case 8:
                SetShake(1);
                break;
            case 9:
                SetShake(0);
                break;
            default:
                break;
        }
    }
}

// Counts down before choosing, so a start value of 4 gives offsets 4, -2, 1 and 0 over four calls;
// after that it returns early and no longer touches the offset.
void ShakeStep(GameMain* gm) {
    if (gm->shakeCounter <= 0) return;
    --gm->shakeCounter;
    switch (gm->shakeCounter) {
        case 3:
            SetShake(4);
            break;
        case 2:
            SetShake(-2);
            break;
        case 1:
            SetShake(1);
            break;
        default:
            SetShake(0);
            break;
    }
}

// turnMarkSeat is kept, so TurnMarkerStep does not bring the marker back until the turn moves or
// that field is changed.
void HideTurnMarks(GameMain* gm) {
    SetEffectHidden(gm, 14, 0, 1);
    for (int n : {0, 3, 6, 9}) SetEffectHidden(gm, 10, n, 1);
}

// Acts only when the turn has changed since the last marker; replaying on every call would restart
// the animation. The old marker is hidden first, since each place has its own node.
void TurnMarkerStep(GameMain* gm) {
    if (E.teban == gm->turnMarkSeat) return;
    gm->turnMarkSeat = E.teban;
    for (int n : {0, 3, 6, 9}) SetEffectHidden(gm, 10, n, 1);
    static const int kNodes[4] = {0, 3, 6, 9};
    PlayEffect(gm, 10, kNodes[Rel(gm, E.teban)], 0, 0, "0");
}

// Variant 0 shows nothing, 2 picks node 9 and other values node 0, at the seat where the wall is
// broken.
void WallBreakMarker(GameMain* gm, int variant) {
    if (variant == 0) return;
    PlayEffect(gm, 11, variant == 2 ? 9 : 0, SeatAnchorX(gm, E.warene), SeatAnchorY(gm, E.warene), "0");
}

void OpeningPauseStart(GameMain* gm) { gm->openingCounter = 20; }

// Returns true on the twentieth call after the start, and on later calls as well.
bool OpeningPauseStep(GameMain* gm) {
    if (gm->openingCounter > 0) --gm->openingCounter;
    return gm->openingCounter == 0;
}

void HandSlideStart(GameMain* gm) {
    gm->slideCounter = 20;
    gm->slideOffset = 90.0;
}

bool HandSlideStep(GameMain* gm) {
    if (gm->slideCounter >= 1) {
        const int t = --gm->slideCounter;
        // A quarter sine run backwards: the offset leaves 90 slowly and closes quickly, 89 at t =
        // 19, 63 at t = 10, 7 at t = 1 and exactly 0 at the end.
        gm->slideOffset = std::floor(90.0 * std::sin(t * (M_PI / 2) / 20));
    }
    return gm->slideCounter == 0;
}

void TenpaiLabels(GameMain* gm) {
    static const int kTenpai[4] = {12, 24, 27, 30};
    static const int kNoten[4] = {9, 15, 18, 21};
    for (int s = 0; s < 4; ++s) {
        const int rel = Rel(gm, s);
        PlayEffect(gm, 5, E.tenpai[s] ? kTenpai[rel] : kNoten[rel], 0, 0, "in");
    }
}

// Kind 1 is a winner, a tenpai seat or the seat that declared nine terminals; 2 is the other seats
// of a draw. After a win the remaining seats keep 0, as do all seats when the hand is not at its
// end.
void SetResultKinds(GameMain* gm) {
    for (int& k : gm->resultKind) k = 0;
    if (E.mahjong_mode != MAHJONG_MODE_SHUKYOKU) return;
    switch (E.shukyoku_mode) {
        case SHUKYOKU_MODE_TUMO:
            gm->resultKind[E.teban & 3] = 1;
            break;
        case SHUKYOKU_MODE_LON:
        case SHUKYOKU_MODE_NAGASI:
            for (int i = 0; i < E.agari_cnt && i < 4; ++i) gm->resultKind[E.agari_list[i] & 3] = 1;
            break;
        case SHUKYOKU_MODE_RYUKYOKU:
            for (int s = 0; s < 4; ++s) {
                if (E.ryukyoku_reason == RYUKYOKU_9HAI)
                    gm->resultKind[s] = gm->table->player[s].m_te == MJ_TE_KYUSHU ? 1 : 2;
                else if (E.ryukyoku_reason == RYUKYOKU_HOWANPAI)
                    gm->resultKind[s] = E.tenpai[s] ? 1 : 2;
                else
                    gm->resultKind[s] = 2;
            }
            break;
        default:
            break;
    }
}

void SyujuEffectStart(GameMain* gm) {
    switch (mj_Tilehall_EndKind()) {
        case MJ_END_DRAW:
            // Each noten seat pays each tenpai seat: one tenpai gives three arrows, two give four,
            // and none or four give no arrows.
            for (int p = 0; p < 4; ++p)
                for (int r = 0; r < 4; ++r)
                    if (!E.tenpai[p] && E.tenpai[r]) Arrow(gm, p, r);
            break;
        case MJ_END_LON:
            // The turn seat discarded the winning tile, so it pays every winner; with several
            // winners one arrow goes to each.
            for (int i = 0; i < E.agari_cnt && i < 4; ++i) Arrow(gm, E.teban, E.agari_list[i]);
            break;
        default: {
            // A thirteen-unconnected win (yaku 57) turns the arrows to the turn seat.
            const int to = ResultHasYaku(gm->table->result0, 57) ? E.teban : E.agari_list[0];
            for (int p = 0; p < 4; ++p)
                if (p != (to & 3)) Arrow(gm, p, to);
            break;
        }
    }
}

void SyujuEffectClose(GameMain* gm) {
    for (int n : {35, 6, 13, 32, 29, 3, 10, 26, 23, 17, 0, 20}) SetEffectHidden(gm, 12, n, 1);
}

// A score of exactly 0 gets no mark.
void BelowZeroMarks(GameMain* gm) {
    static const int kNodes[4] = {0, 15, 5, 10};
    for (int s = 0; s < 4; ++s)
        if (E.tensu[s] < 0) PlayEffect(gm, 13, kNodes[Rel(gm, s)], 0, 0, "DefaultAnim");
}

void FillGreetingLines(GameMain* gm) {
    for (int s = 0; s < 4; ++s)
        mj_TableDraw_SetSpeech(gm, s, GameMain_Greeting(gm, s, 0), GameMain_Greeting(gm, s, 1),
                               GameMain_Greeting(gm, s, 2));
}

// Only the first seat in the final order speaks the winning lines; the other three use the losing
// set. For k = 1 and l = 2 the index is 6 + 2 = 8, the ninth line.
void FillEndLines(GameMain* gm) {
    int32_t order[4];
    mj_Tilehall_FinalOrder(order);
    for (int k = 0; k < 4; ++k) {
        const int s = order[k] & 3;
        const int first = k == 0 ? 3 : 6;  // winning lines 4-6, losing 7-9
        const char* lines[3] = {"", "", ""};
        for (int l = 0; l < 3; ++l) {
            // Network games choose lines by the player's kind and style, others by the opponent's
            // roster record. A seat without a record keeps the empty lines set above.
            if (GameMain_IsNetwork(gm)) {
                const int type = GameMain_SpeechType(gm->table->player[s].m_kind, gm->style[s]);
                lines[l] = mj_NetSpeech[type].lines[first + l];
            } else if (const MjRosterRecord* m = mj_M1League_GetMember(gm->opponentId[s])) {
                lines[l] = m->lines[first + l];
            }
        }
        mj_TableDraw_SetSpeech(gm, s, lines[0], lines[1], lines[2]);
    }
}
