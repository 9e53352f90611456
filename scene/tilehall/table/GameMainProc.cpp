// The play task of the game main task: the hand loop (game start, each hand
// from its opening to its result and point move) and the end of the game
// (parting lines, final settlement, statistics, parlour points, league
// place, another game, save). The engine keeps the game; this decides the
// order, the waits and the transitions.
#include <cstdlib>
#include <cstring>

#include "host/Adhoc.h"
#include "host/PlayRecords.h"
#include "host/SaveDataDialog.h"
#include "host/ThinkPace.h"
#include "host/Trace.h"
#include "scene/common/StaticInit.h"
#include "scene/common/minigame/UtilFade.h"
#include "scene/common/minigame/UtilMessageBox.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/tilehall/engine/mj_agari.h"
#include "scene/tilehall/engine/mj_cpu.h"
#include "scene/tilehall/engine/mj_engine.h"
#include "scene/tilehall/engine/mj_engine_ref.h"
#include "scene/tilehall/engine/mj_game.h"
#include "scene/tilehall/engine/mj_wall.h"
#include "scene/tilehall/parlour/mj_m1league.h"
#include "scene/tilehall/parlour/mj_net_game.h"
#include "scene/tilehall/parlour/mj_rele_setting.h"
#include "scene/tilehall/parlour/mj_save_system.h"
#include "scene/tilehall/table/GameMain.h"
#include "scene/tilehall/table/TableHelpers.h"

// Runs the play of a game as a machine of two numbers: GameMainProc picks a function by m_scene1
// once a call, and most of those functions switch on m_scene2. Sub moves to another step of the
// same state and Go to another state. A hand goes through Kyoku, KyokuEnd, the result screens if
// it was won, and PointMove, which either starts the next hand or leaves for the closing states.
// Nearly all waiting is done with waitCounter and animCounter, which the states share, so a wait
// relies on an earlier step having loaded its counter.
OVERLAY_STATIC_INIT_PLAIN()

namespace {

void Go(GameMain* gm, int scene1, int scene2) { GameMain_GoTo(gm, scene1, scene2); }
// Hands the current m_scene1 back, so only the step changes. It must not be used to leave a state:
// the step number would then be read by the wrong function.
void Sub(GameMain* gm, int scene2) { GameMain_GoTo(gm, gm->m_scene1, scene2); }

// KyokuEnd asks this twice, once to choose the draw's effects and once to skip the winners' result
// screens.
bool DrawnHandEnd() { return mj_Tilehall_EndKind() == MJ_END_DRAW; }

// The computer's thinking a frame: the game's share, or the pace the run
// asks for.
int32_t ThinkShare() {
    const int32_t asked = ThinkPaceShare();
    // A request below this sum is dropped for the default share, not raised to the minimum.
    return asked >= MJ_THINK_ENTRY + MJ_CPU_STEP_MOST ? asked : int32_t(MJ_THINK_SHARE);
}

// The opening of every hand: hands drawn turned, result kinds "other", no
// opening pause and no dead wall.
void PrepareHandOpening(GameMain* gm) {
    HandSlideStart(gm);
    // The value 2 holds until Kyoku's step 620 sets all four back to 0.
    for (int& k : gm->resultKind) k = 2;
    gm->openingCounter = 0;
    // Kyoku raises this to 1 at step 580 and to 2 at step 640, so it has to start each hand at 0.
    gm->deadWallMode = 0;
}

// A seat with exactly 0 points plays on; only a negative total, such as -100, ends the game in
// PointMove.
bool AnySeatBelowZero() {
    for (int s = 0; s < 4; ++s)
        if (E.tensu[s] < 0) return true;
    return false;
}

// A script that set no points (all four words 0) leaves the engine's.
void StartFromEventPoints(GameMain* gm) {
    int32_t v[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        v[i] = MiniGameRecords::GetScriptedMahjongWord(MiniGameRecordsPtr, i);
        // One word that is not 0 is enough to take all four, so a 0 beside it is written as a real
        // 0 points.
        any = any || v[i] != 0;
    }
    if (!any) return;
    for (int i = 0; i < 4; ++i) {
        // The mask wraps round the table: with dispSeat 2, words 0 to 3 go to seats 2, 3, 0 and 1.
        const int seat = (gm->dispSeat + i) & 3;
        // The start points are set as well because KyokuEnd copies start_tensu as the totals
        // before the hand. With tensu alone, the point move would count up from the wrong numbers.
        E.tensu[seat] = E.start_tensu[seat] = v[i];
    }
}

// The place is read on both sides of the update because Tip later compares the two values to
// choose its effect. Both ways into the settlement, GameEnd and BelowZeroEnd, call this once,
// after the engine's own settlement.
void KeepLeaguePlaces(GameMain* gm) {
    if (gm->mode != GAMEMAIN_LEAGUE) return;
    gm->leaguePlaceBefore = mj_Stats_Get(StatsRecord::kLeaguePlaces);
    mj_M1League_UpdatePlaces(gm->ownSeat);
    gm->leaguePlaceAfter = mj_Stats_Get(StatsRecord::kLeaguePlaces);
}

// ---------------------------------------------------------------------------
// State 0: the game's start
// ---------------------------------------------------------------------------

void GameInit(GameMain* gm) {
    switch (gm->m_scene2) {
        case 0:
            InitGameMainData(gm);
            mj_Tilehall_InitGame(gm->table);
            if (gm->eventMatch) {
                // The story's match starts at the game's last hand with the
                // points its script set: value i for the seat i places after
                // the display seat.
                mj_Tilehall_InitKyokuCustom(gm->table);
                // Comes after the engine's set-up, so that the script's points replace those the
                // engine has put there.
                StartFromEventPoints(gm);
            } else {
                mj_Tilehall_InitKyoku(gm->table);
            }
            // The shuffle draws from the engine's generator, so its place after the hand's set-up
            // is part of the sequence a seed gives. Moving it would change what follows from the
            // same seed.
            if (!GameMain_IsNetwork(gm)) randomize_pos(gm, 4, 0);
            PrepareHandOpening(gm);
            Sub(gm, 1);
            break;
        case 1:
            Util_FadeIn();
            Sub(gm, 2);
            break;
        case 2:
            if (Util_IsFadeInDone()) Sub(gm, 3);
            break;
        case 3:
            gm->greetingShown = 1;
            gm->waitCounter = GMP_WAIT_FRAMES;
            FillGreetingLines(gm);
            Sub(gm, 4);
            break;
        case 4:
            if (WaitConfirm(gm)) {
                gm->waitCounter = 0;
                gm->greetingShown = 0;
                Go(gm, GMP_KYOKU, 0);
            }
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// State 1: a hand
// ---------------------------------------------------------------------------

void EndGameNow(GameMain* gm) {
    // GameEnd's first step settles again after it has written the retired seat's points, so it is
    // the later settlement that takes those into account.
    mj_Tilehall_GameEndSettle();
    Go(gm, GMP_GAME_END, 0);
}

// Network games: the seat kinds follow the members' status every frame.
void UpdateNetworkSeats(GameMain* gm) {
    if (!GameMain_IsNetwork(gm)) return;
    for (int j = 0; j < 4; ++j) {
        // Seats and members are numbered differently, so the member behind seat j is looked up;
        // the mask keeps the index within 0 to 3.
        const int status = mj_MahjongNetGame_GetMemberKind(gm->posToMember[j] & 3);
        mj_TilehallPlayer& p = gm->table->player[j];
        if (status == MJ_MEMBER_GONE) {
            // True only on the frame a remote seat is first found gone. After that the kind is
            // already computer, so the name and m_mode2 are not touched again.
            if (p.m_kind == MJ_SEAT_REMOTE) {
                // The text is shorter than the 15 bytes allowed, and strncpy fills the rest of
                // them with zeros, which ends the string.
                std::strncpy(gm->names[j], "代打ち", sizeof gm->names[j] - 1);
                p.m_mode2 = 0;
            }
            p.m_kind = MJ_SEAT_CPU;
        } else if (status == MJ_MEMBER_LIVE) {
            p.m_kind = MJ_SEAT_REMOTE;
        } else {
            p.m_kind = MJ_SEAT_HUMAN;
        }
        gm->memberStatus[j] = status;
    }
}

void RunSeat(GameMain* gm, int seat) {
    switch (gm->table->player[seat].m_kind) {
        case MJ_SEAT_HUMAN:
            ManPlayerProc(gm, seat);
            break;
        case MJ_SEAT_CPU: {
            if (!GameMain_IsNetwork(gm)) {
                CpuPlayerProc(gm, seat);
                break;
            }
            // A move the departed player still sent is taken first; the host
            // decides the other computer moves, a guest receives them.
            const MahjongPacket* head = mj_MahjongNetGame_RecvPeek();
            // No packet, another packet type or another seat's move all fall through to the mode
            // test. The seat number matters because the head of the queue may belong to a
            // different seat.
            if (head && head->type == MJ_PACKET_MOVE && head->pos == seat)
                NetPlayerProc(gm, seat);
            else if (gm->mode == GAMEMAIN_NET_HOST)
                CpuPlayerProc(gm, seat);
            else
                NetPlayerProc(gm, seat);
            break;
        }
        case MJ_SEAT_REMOTE:
            NetPlayerProc(gm, seat);
            break;
        default:
            break;
    }
}

// One frame of a hand in play, called from Kyoku's step 1000. The order carries the logic: menus
// and exits first, then the seats give their answers, then the engine takes one step, and last the
// turn seat's answer is compared before and after that step. Each early return leaves the engine
// unstepped for the frame.
void PlayFrame(GameMain* gm) {
    mj_Tilehall* t = gm->table;
    // 1. The menu and the manual stop the play while open (and on the frame
    // they close).
    const bool menuWasOpen = !IsTaikyokuMenuClosed(gm);
    // The open state is read before and tested again after, so the press that closes the menu
    // cannot also count as a play in the same frame.
    TaikyokuMenuProc(gm);
    if (menuWasOpen || !IsTaikyokuMenuClosed(gm)) return;
    const bool manualWasOpen = !IsManualClosed(gm);
    ManualProc(gm);
    if (manualWasOpen || !IsManualClosed(gm)) return;

    // 2. The effects that live through the hand.
    PanelSlideStep(gm);
    // These run ahead of the exits below, so the effects keep moving on frames that return before
    // the seats are asked.
    WinEffectStep(gm);
    RichiEffectUpdate(gm);
    ShakeStep(gm);
    TurnMarkerStep(gm);

    // 3. Errors and retirement.
    const int state = t->mjstate;
    // Kyoku sends steps from 5000 up to FatalError, so from the next call on PlayFrame no longer
    // runs.
    if (gm->fatalNetError) {
        Sub(gm, 5000);
        return;
    }
    if (gm->m_retire) {
        EndGameNow(gm);
        return;
    }
    // 4. The seat kinds of a network game.
    UpdateNetworkSeats(gm);

    // 5. Between hands, the hand's end and the game's end.
    if (state < MJSTATE_PLAY) return;
    // The state was read before this frame's engine step, so a hand that ends in that step is
    // picked up on the following frame. The menu is closed here because it would otherwise stay
    // open over the result.
    if (state == MJSTATE_SYUKYOKU) {
        gm->inputBlocked = 0;
        CloseTaikyokuMenu(gm);
        HideTurnMarks(gm);
        Go(gm, GMP_KYOKU_END, 0);
        return;
    }
    // Goes straight to the end of the game: KyokuEnd's scoring and the point move are both passed
    // over, so the engine is settled here.
    if (state == MJSTATE_END) {
        gm->inputBlocked = 0;
        mj_Tilehall_GameEndSettle();
        HideTurnMarks(gm);
        Go(gm, GMP_GAME_END, 0);
        return;
    }

    // 6. A hand in play: the menus, hold-L and the seats.
    if (IsTaikyokuMenuClosed(gm) && IsManualClosed(gm)) {
        // START wins if both buttons are pressed. A menu opened here does not stop this frame,
        // whose seats and engine step still run; it holds the play from the next one.
        if (Util_IsPressedStart())
            OpenTaikyokuMenu(gm);
        else if (Util_IsPressedSelect())
            OpenManual(gm);
    }
    LButtonProc(gm);
    gm->frameTick = 1;
    t->think_share = ThinkShare();
    // Both shares are set afresh before the seats run, so nothing unspent carries over from the
    // frame before.
    t->answer_share = t->think_share;
    // All four seats are asked, not just the one whose turn it is, since the others may want to
    // call a discard.
    for (int s = 0; s < 4; ++s) RunSeat(gm, s);

    // 7. The engine waits for the effects.
    if (!t->active && AreEffectsIdle(gm)) {
        // An executed discard clears this flag further down, and it comes back only when the
        // effects are idle. It is set before the engine step, so the engine can go on in this same
        // frame.
        t->active = 1;
        gm->actionEffect = 0;
    }
    // 8. A retire code from a seat.
    if (FindRetiredSeat(gm)) {
        // Tested after the seats have run, since the code arrives as a seat's answer, and before
        // the engine step, so the engine is not given the code as a move.
        EndGameNow(gm);
        return;
    }
    // 9. The turn seat's answer before the engine step.
    const int teban = E.teban & 3;
    mj_TilehallPlayer& p = t->player[teban];
    bool slam = false;
    if (p.m_te & 0x4000) {
        // The bit only asks for the slammed way of discarding and is taken off before the engine
        // reads the answer: 0x4005 becomes slot 5 with slam set.
        p.m_te &= ~0x4000;
        slam = true;
    }
    // The answer and its done flag are copied before the step. A flag that was set before and is
    // clear after is the sign that the engine has carried the answer out.
    const int te = p.m_te;
    const bool wasDone = p.m_done != 0;

    // 10. One engine step and the call effects.
    mj_Tilehall_PlayManageFunc(t);
    CallEffects(gm);

    // 11. An executed discard.
    if (wasDone && !p.m_done) {
        // Values 0 to 13 are plain discards of a hand slot. The second test also lets through a
        // discard that carries the riichi flag, while other answers play no discard sound.
        if (te < 14 || (te < MJ_TE_TUMO && (te & MJ_TE_RICHI))) {
            if (!slam) {
                Util_PlaySeByName(MJ_SE_SUTE);
                if (E.player[teban].river_count != 0) Util_PlaySeByName(MJ_SE_TOUCH);
            }
            t->active = 0;
        }
        if (te < 14 && slam) {
            Util_PlaySeByName(MJ_SE_SP_SUTE);
            SlamEffectStart(gm, teban, 0);
        }
        // This stands outside the discard test, so it follows whatever answer of the own seat was
        // carried out.
        if (teban == gm->ownSeat) TenpaiStatistics(gm);
    }
}

// A tile drawn from the wall (or a kan's replacement) drops into place over
// ten frames from the frame it first shows.
void DrawDropStep(GameMain* gm) {
    // Counted down before a new drop can start, so a drop keeps its full 10 on the frame it
    // begins.
    if (gm->drawDropCounter > 0) --gm->drawDropCounter;
    const int teban = E.teban & 3;
    // Kans are added in so that a replacement tile changes the sum too. An unchanged sum means
    // this draw has already had its drop.
    const int drawnCount = E.yama_cnt + E.kan_cnt;
    if (drawnCount == gm->drawDropWall) return;
    // Returns without storing the new count, so the test is repeated each frame until the tile is
    // there to be shown.
    if (!E.player[teban].drawn || gm->table->player[teban].m_mode2 == 0) return;
    gm->drawDropSeat = teban;
    gm->drawDropCounter = 10;
    gm->drawDropWall = drawnCount;
}

// Shows the message, waits for it to close, fades out and ends the task. It goes straight to the
// end task, so a game broken off this way gets no settlement, statistics or save from this code.
void FatalError(GameMain* gm) {
    switch (gm->m_scene2) {
        case 5000:
            Util_OpenMessageBox(1);
            Util_SetMessageBoxText("致命的なエラーが発生しました", "");
            Sub(gm, 5010);
            break;
        case 5010:
            // PlayFrame is no longer called in these steps, so the win and riichi effects have to
            // be stepped here or they would freeze behind the message.
            WinEffectStep(gm);
            RichiEffectUpdate(gm);
            Util_UpdateMessageBox();
            if (Util_IsMessageBoxClosed()) Sub(gm, 5011);
            break;
        case 5011:
            NetManager::SetError(1);
            WinEffectStep(gm);
            RichiEffectUpdate(gm);
            Util_FadeOut();
            Sub(gm, 5012);
            break;
        case 5012:
            if (Util_IsFadeOutDone()) Sub(gm, 5013);
            break;
        case 5013:
            // This step and the next only let a frame pass each.
            Sub(gm, 5014);
            break;
        case 5014:
            Sub(gm, 5020);
            break;
        case 5020:
            GameMain_GoToTask(gm, GAMEMAIN_TASK_END, 0, 0);
            break;
        default:
            break;
    }
}

// The deal's tenpai statistics of a player who is not the dealer: asked once
// the opening has shown (his hand cannot change before the play begins), its
// test worked out ahead an evaluation a frame over the opening's frames, so
// the ask replays it (the test on a dealt hand may score several waits).
constexpr int kDealTenpaiWork = 5;
void DealTenpaiAhead(GameMain* gm) {
    // The dealer test is the same as in Kyoku's step 600, so work is spent only on a check that
    // will be asked for. Steps 512 and 581 call this 15 times each, 30 calls in all.
    if (E.oya != gm->ownSeat && !gm->tenpaiCounted) mahjongWarmTenpaiCheck(gm->ownSeat & 3, kDealTenpaiWork);
}

// Steps 0 to 661 show the opening, step 1000 plays the hand until PlayFrame leaves it, and steps
// from 5000 up handle a fatal error. The opening only changes what is shown and waits for it; the
// tiles were dealt before this state was entered.
void Kyoku(GameMain* gm) {
    const int s2 = gm->m_scene2;
    if (s2 >= 5000) {
        FatalError(gm);
        return;
    }
    switch (s2) {
        case 0:
            Sub(gm, 510);
            break;
        case 510:
            Sub(gm, 511);
            break;
        case 511:
            gm->animCounter = 15;
            Sub(gm, 512);
            break;
        case 512:
            DealTenpaiAhead(gm);
            // Lowered before it is tested, so a load of 15 gives 15 calls, the last of which moves
            // on.
            if (--gm->animCounter <= 0) Sub(gm, 520);
            break;
        case 520:
            WallBreakMarker(gm, 0);
            Sub(gm, 521);
            break;
        case 521: {
            const int kind = mj_ReleSetting_GetRule(6);
            // Rule values 3 and 4 show a second wall marker and wait for the effects; any other
            // value takes the plain pause. Both ways meet again at step 580.
            Sub(gm, kind == 3 || kind == 4 ? 540 : 560);
            break;
        }
        case 540:
            // Variant 2 needs both rule value 3 and the warene_x4 flag; rule value 3 without the
            // flag, and rule value 4, show variant 1.
            WallBreakMarker(gm, mj_ReleSetting_GetRule(6) == 3 && E.warene_x4 ? 2 : 1);
            Sub(gm, 541);
            break;
        case 541:
            if (AreEffectsIdle(gm)) Sub(gm, 580);
            break;
        case 560:
            OpeningPauseStart(gm);
            Sub(gm, 561);
            break;
        case 561:
            if (OpeningPauseStep(gm)) Sub(gm, 580);
            break;
        case 580:
            gm->deadWallMode = 1;
            gm->animCounter = 15;
            Sub(gm, 581);
            break;
        case 581:
            DealTenpaiAhead(gm);
            if (--gm->animCounter <= 0) Sub(gm, 600);
            break;
        case 600:
            // An own seat that deals is left out here; PlayFrame counts it once its first answer
            // has been carried out.
            if (E.oya != gm->ownSeat) TenpaiStatistics(gm);
            // PrepareHandOpening has already called this, but the slide is first stepped in step
            // 601, so it is started anew just before.
            HandSlideStart(gm);
            Sub(gm, 601);
            break;
        case 601:
            if (HandSlideStep(gm)) {
                gm->animCounter = 30;
                Sub(gm, 602);
            }
            break;
        case 602:
            if (--gm->animCounter <= 0) Sub(gm, 620);
            break;
        case 620:
            for (int& k : gm->resultKind) k = 0;
            gm->animCounter = 30;
            Sub(gm, 621);
            break;
        case 621:
            if (--gm->animCounter <= 0) Sub(gm, 640);
            break;
        case 640:
            gm->deadWallMode = 2;
            gm->animCounter = 30;
            Util_PlaySeByName(MJ_SE_DORA);
            Sub(gm, 641);
            break;
        case 641:
            if (--gm->animCounter <= 0) Sub(gm, 660);
            break;
        case 660:
            RoundAnnouncement(gm);
            Util_PlaySeByName(MJ_SE_START);
            Sub(gm, 661);
            break;
        case 661:
            if (AreEffectsIdle(gm)) Sub(gm, 1000);
            break;
        case 1000:
            PlayFrame(gm);
            // Comes after PlayFrame, so a tile drawn by this frame's engine step begins its drop
            // at once.
            DrawDropStep(gm);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------------------
// State 2: the hand's end; states 3 and 4: the winners' results
// ---------------------------------------------------------------------------

void KyokuEnd(GameMain* gm) {
    switch (gm->m_scene2) {
        case 0:
            HideTurnMarks(gm);
            // The points, sticks and honba are copied before mj_Tilehall_AgariProc settles the
            // hand, and the end points after it. Changing this order would make both sets of
            // points the same and leave nothing to count.
            std::memcpy(gm->handStartPoints, E.start_tensu, sizeof gm->handStartPoints);
            gm->endKyotaku = E.kyotaku;
            gm->endHonba = E.honba;
            mj_Tilehall_AgariProc(gm->table);
            std::memcpy(gm->handEndPoints, E.tensu, sizeof gm->handEndPoints);
            HostTrace::Event("GameMain::HandEnd", E.shukyoku_mode, E.ryukyoku_reason, E.tensu[0], E.tensu[1],
                             E.tensu[2], E.tensu[3]);
            Sub(gm, DrawnHandEnd() ? 10 : 200);
            break;
        case 10:
            Util_PlaySeByName(MJ_SE_RYUKYOKU);
            switch (E.ryukyoku_reason) {
                // Only this draw goes on to the tenpai labels in steps 11 and 12. The other
                // reasons play their effect and go straight to the idle wait in step 180.
                case RYUKYOKU_HOWANPAI:
                    PlayEffect(gm, 5, 0, 0, 0, "DefaultAnim");
                    Sub(gm, 11);
                    break;
                case RYUKYOKU_4FU:
                    PlayEffect(gm, 7, 0, 0, 0, "4huu");
                    Sub(gm, 180);
                    break;
                case RYUKYOKU_4KAN:
                    PlayEffect(gm, 7, 0, 0, 0, "4kan");
                    Sub(gm, 180);
                    break;
                case RYUKYOKU_4RICHI:
                    PlayEffect(gm, 7, 0, 0, 0, "4cha");
                    Sub(gm, 180);
                    break;
                default:
                    PlayEffect(gm, 5, 0, 0, 0, "DefaultAnim");
                    Sub(gm, 180);
                    break;
            }
            break;
        case 11:
            if (IsEffectDone(gm, 5, 0)) {
                gm->waitCounter = 10;
                Sub(gm, 12);
            }
            break;
        case 12:
            if (--gm->waitCounter <= 0) {
                TenpaiLabels(gm);
                gm->waitCounter = 1;
                Sub(gm, 180);
            }
            break;
        case 180:
            if (AreEffectsIdle(gm)) Sub(gm, 200);
            break;
        case 200:
            SetResultKinds(gm);
            gm->waitCounter = GMP_WAIT_FRAMES;
            Sub(gm, 500);
            if (E.tenpai[gm->dispSeat & 3]) Util_PlaySeByName(MJ_SE_TENPAI);
            break;
        case 500:
            if (WaitConfirm(gm)) {
                static const int kNodes[] = {0, 9, 15, 18, 21, 12, 24, 27, 30};
                // Done for won and drawn hands alike, so that none of these parts of layout 5
                // stays up over the next screen.
                for (int n : kNodes) SetEffectHidden(gm, 5, n, 1);
                Go(gm, DrawnHandEnd() ? GMP_POINT_MOVE : GMP_RESULT1, 0);
            }
            break;
        default:
            break;
    }
}

void Result1(GameMain* gm) {
    if (gm->m_scene2 == 0) {
        Util_PlaySeByName(MJ_SE_AGARI);
        gm->waitCounter = GMP_WAIT_FRAMES;
        Sub(gm, 10);
    } else if (WaitConfirm(gm)) {
        // Only a count of exactly 2 brings up the second winner's screen; any other count goes on
        // to the points.
        Go(gm, E.agari_cnt == 2 ? GMP_RESULT2 : GMP_POINT_MOVE, 0);
    }
}

void Result2(GameMain* gm) {
    if (gm->m_scene2 == 0) {
        gm->waitCounter = GMP_WAIT_FRAMES;
        Sub(gm, 10);
    } else if (WaitConfirm(gm)) {
        Go(gm, GMP_POINT_MOVE, 0);
    }
}

// ---------------------------------------------------------------------------
// State 9: the point move
// ---------------------------------------------------------------------------

void ShowPointsAfter(GameMain* gm) { std::memcpy(gm->shownPoints, gm->handEndPoints, sizeof gm->shownPoints); }

void StepBlink(GameMain* gm) {
    // Runs 5, 4, 3, 2, 1, 0 and back to 5, a cycle of six calls.
    if (--gm->blinkCounter < 0) gm->blinkCounter = 5;
}

// Ends the game after a seat went below zero (as states 11 sub 1 and 2).
void BelowZeroEnd(GameMain* gm) {
    switch (gm->m_scene2) {
        case 1002:
            BelowZeroMarks(gm);
            Sub(gm, 1003);
            break;
        case 1003:
            if (!AreEffectsIdle(gm)) break;
            // This route does not call mj_Tilehall_NextKyoku, so the engine is moved on here, and
            // only if it already counts the game as ended.
            if (mahjong_is_game_end()) mahjongNextKyoku();
            mj_Tilehall_GameEndSettle();
            KeepLeaguePlaces(gm);
            Sub(gm, 1004);
            break;
        case 1004:
            gm->greetingShown = 1;
            FillEndLines(gm);
            gm->waitCounter = GMP_WAIT_FRAMES;
            Sub(gm, 1005);
            break;
        case 1005:
            if (WaitConfirm(gm)) {
                gm->greetingShown = 0;
                // Loaded here because the first step of Settle waits on this counter without
                // setting it.
                gm->waitCounter = GMP_WAIT_FRAMES;
                HostTrace::Event("GameMain::Settle", 0);
                Go(gm, GMP_SETTLE, 0);
            }
            break;
        default:
            break;
    }
}

void PointMove(GameMain* gm) {
    switch (gm->m_scene2) {
        case 0: {
            HideTurnMarks(gm);
            std::memcpy(gm->handEndPoints, E.tensu, sizeof gm->handEndPoints);
            // Stays set while the points are shown and is cleared when the next hand is set up.
            gm->handStatsDone = 1;
            AgariSeisekiProc(gm);
            std::memcpy(gm->shownPoints, gm->handStartPoints, sizeof gm->shownPoints);
            gm->countLength = 60;
            const bool changed = std::memcmp(gm->handStartPoints, gm->handEndPoints, sizeof gm->handEndPoints) != 0;
            gm->waitCounter = GMP_WAIT_FRAMES;
            // A hand that moved no points skips the count and its effect and goes straight to the
            // last wait in step 1000.
            gm->countCounter = changed ? 60 : 0;
            Sub(gm, changed ? 1 : 1000);
            break;
        }
        case 1: {
            if (!WaitConfirm(gm)) break;
            bool huge = false;
            // A total of ten million or more is shown at once instead of being counted up.
            for (int v : gm->handEndPoints) huge = huge || v >= 10000000;
            if (huge || std::memcmp(gm->shownPoints, gm->handEndPoints, sizeof gm->shownPoints) == 0) {
                ShowPointsAfter(gm);
                Sub(gm, 3);
            } else {
                SyujuEffectStart(gm);
                Sub(gm, 2);
            }
            break;
        }
        case 2:
            // A press jumps to the final totals, unlike SettleCount, where a skip leaves the
            // values where they stand.
            if (Util_IsPressedCircle()) {
                gm->countCounter = 0;
                gm->blinkCounter = 0;
                ShowPointsAfter(gm);
                Sub(gm, 3);
                break;
            }
            // Lowered before the points are worked out, so the count shows steps 59 down to 1. At
            // 0 the end points are copied exactly, and the call after that leaves the step.
            if (gm->countCounter > 0)
                --gm->countCounter;
            else
                Sub(gm, 3);
            if (gm->countCounter > 0) {
                const int c = gm->countCounter;
                for (int s = 0; s < 4; ++s) {
                    const int before = gm->handStartPoints[s], after = gm->handEndPoints[s];
                    // From 25000 to 33000 with c at 45, this adds 15 * 8000 / 60 = 2000 and shows
                    // 27000. The product is made in 64 bits so that a large change cannot
                    // overflow.
                    gm->shownPoints[s] = before + int(int64_t(60 - c) * (after - before) / 60);
                }
                Util_PlaySeByName(MJ_SE_COUNT);
            } else {
                ShowPointsAfter(gm);
            }
            StepBlink(gm);
            break;
        case 3:
            // Also reached from step 1 when the count was skipped, so the close can come without a
            // start.
            SyujuEffectClose(gm);
            gm->waitCounter = GMP_WAIT_FRAMES;
            Sub(gm, 1000);
            break;
        case 1000:
            // Nothing draws from the generator until the next hand's start:
            // its wall is shuffled while the points are shown.
            mahjongPrepareWall();
            if (WaitConfirm(gm)) Sub(gm, 1001);
            break;
        case 1001:
            // Tested before the engine is asked for the next hand, so a seat below zero ends the
            // game whatever the engine would have answered.
            if (AnySeatBelowZero()) {
                Sub(gm, 1002);
                break;
            }
            if (!mj_Tilehall_NextKyoku(gm->table)) {
                Go(gm, GMP_GAME_END, 0);
                break;
            }
            // This data is reset before the engine sets up the hand, and the opening is prepared
            // last, just before Kyoku starts from its step 0.
            InitKyokuData(gm);
            mj_Tilehall_InitKyoku(gm->table);
            gm->handStatsDone = 0;
            PrepareHandOpening(gm);
            Go(gm, GMP_KYOKU, 0);
            break;
        default:
            BelowZeroEnd(gm);
            break;
    }
}

// ---------------------------------------------------------------------------
// States 11 to 21: the end of the game
// ---------------------------------------------------------------------------

void GameEnd(GameMain* gm) {
    switch (gm->m_scene2) {
        case 0:
            HideTurnMarks(gm);
            // A negative toryoPn names no seat, and then the points stay as they were.
            if (gm->m_retire && gm->toryoPn >= 0) {
                // Written before the settlement below, so that the final scores are worked out
                // from these values.
                E.tensu[gm->toryoPn & 3] = -20000;
                for (int s = 0; s < 4; ++s) {
                    E.yakitori[s] = 1;
                    E.yakitori_chip[s] = 0;
                }
            }
            mj_Tilehall_GameEndSettle();
            KeepLeaguePlaces(gm);
            Sub(gm, 1);
            break;
        case 1:
            gm->greetingShown = 1;
            FillEndLines(gm);
            gm->waitCounter = GMP_WAIT_FRAMES;
            Sub(gm, 2);
            break;
        case 2:
            if (WaitConfirm(gm)) {
                gm->greetingShown = 0;
                gm->waitCounter = GMP_WAIT_FRAMES;
                HostTrace::Event("GameMain::Settle", 0);
                Go(gm, GMP_SETTLE, 0);
            }
            break;
        default:
            break;
    }
}

void ShowSettle(GameMain* gm, int which) {
    // The index runs from 0 to 3, the last being the final values; SettleCount reads from + 1, so
    // its `from` may be at most 2.
    for (int s = 0; s < 4; ++s) gm->settleShown[s] = gm->settle[which][s];
}

// One 30-frame count of the settlement from value set `from` to `from + 1`;
// true once it has ended (with "out" on `node`).
bool SettleCount(GameMain* gm, int from, int node) {
    if (Util_IsPressedCircle()) {
        // A skip ends the count where it stands: the values shown stay.
        gm->animCounter = 0;
        gm->waitCounter = GMP_WAIT_FRAMES;
        gm->blinkCounter = 0;
        PlayEffect(gm, 9, node, 0, 0, "out");
        return true;
    }
    if (gm->animCounter > 0) --gm->animCounter;
    StepBlink(gm);
    if (gm->animCounter > 0) {
        for (int s = 0; s < 4; ++s)
            gm->settleShown[s] = Util_Lerp(gm->settle[from][s], gm->settle[from + 1][s], 30, gm->animCounter);
        Util_PlaySeByName(MJ_SE_COUNT);
        return false;
    }
    // Sets the exact target values when the counter runs out, so the end does not hang on rounding
    // in the steps before.
    ShowSettle(gm, from + 1);
    gm->waitCounter = GMP_WAIT_FRAMES;
    PlayEffect(gm, 9, node, 0, 0, "out");
    return true;
}

// The settlement's next step, for a reader of the trace: a pad confirms
// once a count has ended rather than pressing into one.
void SettleStep(GameMain* gm, int step) {
    HostTrace::Event("GameMain::Settle", step);
    Sub(gm, step);
}

void Settle(GameMain* gm) {
    // Three counts in turn, each with its own part of layout 9: node 0 goes from value set 0 to 1,
    // node 3 from 1 to 2, and node 7 from 2 to 3. Each part plays "in", then "stand" during the
    // count and "out" at its end.
    switch (gm->m_scene2) {
        case 0:
            HideTurnMarks(gm);
            // Runs on every frame of this wait, so it has to give the same result each time and
            // must not add to its own earlier output.
            ComputeSettlement(gm);
            ShowSettle(gm, 0);
            if (WaitConfirm(gm)) {
                PlayEffect(gm, 9, 0, 0, 0, "in");
                SettleStep(gm, 1);
            }
            break;
        case 1:
            ShowSettle(gm, 0);
            if (IsEffectDone(gm, 9, 0)) {
                PlayEffect(gm, 9, 0, 0, 0, "stand");
                gm->animCounter = 30;
                SettleStep(gm, 2);
            }
            break;
        case 2:
            if (SettleCount(gm, 0, 0)) SettleStep(gm, 3);
            break;
        case 3:
            // The effect is tested first, so until "out" has finished the wait counter does not
            // run down and a press is not taken.
            if (IsEffectDone(gm, 9, 0) && WaitConfirm(gm)) {
                PlayEffect(gm, 9, 3, 0, 0, "in");
                // Loaded for the count in step 8; step 7 in between leaves it alone.
                gm->animCounter = 30;
                SettleStep(gm, 7);
            }
            break;
        case 7:
            if (IsEffectDone(gm, 9, 3)) {
                PlayEffect(gm, 9, 3, 0, 0, "stand");
                SettleStep(gm, 8);
            }
            break;
        case 8:
            if (SettleCount(gm, 1, 3)) SettleStep(gm, 9);
            break;
        case 9:
            if (IsEffectDone(gm, 9, 3) && WaitConfirm(gm)) {
                bool differs = false;
                // Compares what is on the screen, not value set 2. After a skipped count the
                // values shown may lie between two sets, so the last count can be needed even when
                // sets 2 and 3 are equal.
                for (int s = 0; s < 4; ++s) differs = differs || gm->settleShown[s] != gm->settle[3][s];
                if (differs) {
                    PlayEffect(gm, 9, 7, 0, 0, "in");
                    gm->animCounter = 30;
                    SettleStep(gm, 11);
                } else {
                    SettleStep(gm, 20);
                }
            }
            break;
        case 11:
            if (IsEffectDone(gm, 9, 7)) {
                PlayEffect(gm, 9, 7, 0, 0, "stand");
                SettleStep(gm, 12);
            }
            break;
        case 12:
            if (SettleCount(gm, 2, 7)) SettleStep(gm, 13);
            break;
        case 13:
            if (IsEffectDone(gm, 9, 7) && WaitConfirm(gm)) {
                gm->waitCounter = GMP_WAIT_FRAMES;
                SettleStep(gm, 20);
            }
            break;
        case 20:
            Go(gm, GMP_STATS, 0);
            break;
        default:
            break;
    }
}

void Stats(GameMain* gm) {
    gm->statsCommitted = 1;
    SetSeisekiProc(gm);
    SetSeisekiDataProc(gm);
    // The game's outcome for a reader of the trace: final scores, points,
    // the sticks left on the table and the starting points.
    HostTrace::Event("GameMain::GameEnd", E.final_score[0], E.final_score[1], E.final_score[2], E.final_score[3]);
    HostTrace::Event("GameMain::Points", E.tensu[0], E.tensu[1], E.tensu[2], E.tensu[3], E.kyotaku, E.genten);
    // Network games and the story's match leave out the parlour points, the league place and the
    // offer of another game.
    Go(gm, GameMain_IsNetwork(gm) || gm->eventMatch ? GMP_FADEOUT : GMP_TIP, 0);
}

void Tip(GameMain* gm) {
    switch (gm->m_scene2) {
        case 0:
            InitTipCalc(gm);
            gm->animCounter = 30;
            gm->waitCounter = GMP_WAIT_FRAMES;
            Sub(gm, 10);
            break;
        case 10:
            if (!WaitConfirm(gm)) break;
            gm->waitCounter = 0;
            if (gm->tipChange != 0) {
                Sub(gm, 15);
            } else {
                gm->animCounter = 0;
                Sub(gm, 50);
            }
            break;
        case 15:
            // Only the counter moves here; no shown value is written, and the sound plays on each
            // frame that is counted.
            if (Util_IsPressedCircle() || gm->animCounter <= 0) {
                gm->animCounter = 0;
                gm->waitCounter = GMP_WAIT_FRAMES;
                Sub(gm, 20);
            } else {
                --gm->animCounter;
                Util_PlaySeByName(MJ_SE_COUNT);
            }
            break;
        case 20:
            if (WaitConfirm(gm)) {
                gm->waitCounter = 0;
                Sub(gm, 50);
            }
            break;
        case 50:
            // A smaller place number, such as 5 to 3, plays node 0 and a larger one plays node 5.
            // With no change the screen is skipped.
            if (gm->leaguePlaceAfter < gm->leaguePlaceBefore) {
                PlayEffect(gm, 8, 0, 0, 0, "in");
                gm->animCounter = 0;
                Sub(gm, 100);
            } else if (gm->leaguePlaceAfter > gm->leaguePlaceBefore) {
                PlayEffect(gm, 8, 5, 0, 0, "in");
                // Not a count here: the counter carries the node number to step 100, which plays
                // "stand" on that same node.
                gm->animCounter = 5;
                Sub(gm, 100);
            } else {
                Sub(gm, 5000);
            }
            break;
        case 100:
            if (AreEffectsIdle(gm)) {
                PlayEffect(gm, 8, gm->animCounter, 0, 0, "stand");
                gm->waitCounter = GMP_WAIT_FRAMES;
                Sub(gm, 150);
            }
            break;
        case 150:
            if (WaitConfirm(gm)) {
                // Both nodes are hidden, so this step need not know which one was shown.
                SetEffectHidden(gm, 8, 0, 1);
                SetEffectHidden(gm, 8, 5, 1);
                Sub(gm, 5000);
            }
            break;
        case 5000:
            Go(gm, GMP_AGAIN, 0);
            break;
        default:
            break;
    }
}

void Again(GameMain* gm) {
    switch (gm->m_scene2) {
        case 0:
            // Another game is offered only in the free mode, and only if mj_TipSystem_CanPlay
            // agrees for the current rule pattern.
            if (gm->mode != GAMEMAIN_FREE || !mj_TipSystem_CanPlay(mj_ReleSetting_GetPatternIndex())) {
                Go(gm, GMP_FADEOUT, 0);
                break;
            }
            Util_OpenMessageBox(0);
            Util_SetMessageBoxText("もう一度プレイしますか？", "");
            Sub(gm, 1);
            break;
        case 1:
            Util_UpdateMessageBox();
            if (!Util_IsMessageBoxClosed()) break;
            // Result 0 accepts: the fee is paid before the fade and the restart. Any other result
            // goes on to the closing fade and the save.
            if (Util_GetMessageBoxResult() != 0) {
                Go(gm, GMP_FADEOUT, 0);
            } else {
                mj_TipSystem_PayFee(mj_ReleSetting_GetPatternIndex());
                Sub(gm, 2);
            }
            break;
        case 2:
            Util_FadeOut();
            Sub(gm, 3);
            break;
        case 3:
            if (Util_IsFadeOutDone()) Sub(gm, 4);
            break;
        case 4:
            // Returns to the set-up task, so the states that fade out and save are not passed
            // through between two games.
            GameMain_GoToTask(gm, GAMEMAIN_TASK_INIT, 0, 0);
            break;
        default:
            break;
    }
}

void Save(GameMain* gm) {
    switch (gm->m_scene2) {
        case 0:
            Sub(gm, 100);
            break;
        case 100:
            // Network games start no autosave but still go through the same steps and the 30-frame
            // wait.
            if (!GameMain_IsNetwork(gm)) GetSaveDataDialog()->StartAutoSave();
            Sub(gm, 500);
            break;
        case 500:
            gm->animCounter = 30;
            Sub(gm, 550);
            break;
        case 550:
            if (--gm->animCounter <= 0) Sub(gm, 600);
            break;
        case 600:
            Go(gm, GMP_SAVEWAIT, 0);
            break;
        default:
            break;
    }
}

}  // namespace

bool WaitConfirm(GameMain* gm) {
    // A load of 1259 answers false 1259 times and then true; a counter at 0 answers true at once.
    // A press does not clear the counter, so the next wait must load it again or it starts from
    // what was left.
    if (Util_IsPressedCircle() || gm->waitCounter <= 0) return true;
    --gm->waitCounter;
    return false;
}

void GameMainProc(GameMain* gm) {
    // Just one state runs per call, and a value without a case does nothing. The numbers do not
    // give the order: the settlement, 12, goes on to the statistics, 19, and only then to the
    // parlour points, 15.
    switch (gm->m_scene1) {
        case GMP_GAMEINIT:
            GameInit(gm);
            break;
        case GMP_KYOKU:
            Kyoku(gm);
            break;
        case GMP_KYOKU_END:
            KyokuEnd(gm);
            break;
        case GMP_RESULT1:
            Result1(gm);
            break;
        case GMP_RESULT2:
            Result2(gm);
            break;
        case GMP_POINT_MOVE:
            PointMove(gm);
            break;
        case GMP_GAME_END:
            GameEnd(gm);
            break;
        case GMP_SETTLE:
            Settle(gm);
            break;
        case GMP_STATS:
            Stats(gm);
            break;
        case GMP_TIP:
            Tip(gm);
            break;
        case GMP_AGAIN:
            Again(gm);
            break;
        case GMP_FADEOUT:
            Util_FadeOut();
            Go(gm, GMP_FADEWAIT, 0);
            break;
        case GMP_FADEWAIT:
            if (Util_IsFadeOutDone()) Go(gm, GMP_SAVE, 0);
            break;
        case GMP_SAVE:
            Save(gm);
            break;
        case GMP_SAVEWAIT:
            if (mj_SaveSystem_IsSaveDone()) GameMain_GoToTask(gm, GAMEMAIN_TASK_END, 0, 0);
            break;
        default:
            break;
    }
}
