// The game main task: plays one game at the table from the seating to the
// end screens. The scene creates it with a mode, steps it and draws it once
// a frame; it seats the players, seeds the generators, names the players and
// gives every computer player its class (task 0), loads (task 1), plays
// (task 2) and ends (task 3), raising the finished flag the scene leaves on.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/tilehall/engine/mj_agari_info.h"
#include "scene/tilehall/table/mj_tilehall.h"

enum { MJ_EFFECT_LAYOUTS = 17 };

// The waits of discarding one hand slot, computed once per turn for the
// slot under the cursor (count -1: not computed yet).
struct MjWaitCache {
    WaitEntry waits[16];
    int32_t count;
    int32_t unseen[64];
    int32_t spare;
};

enum GameMainMode { GAMEMAIN_FREE = 0, GAMEMAIN_LEAGUE = 1, GAMEMAIN_NET_HOST = 6, GAMEMAIN_NET_GUEST = 7 };
enum GameMainTask { GAMEMAIN_TASK_INIT, GAMEMAIN_TASK_LOAD, GAMEMAIN_TASK_PLAY, GAMEMAIN_TASK_END };
enum { MJ_MEMBER_OWN = 0, MJ_MEMBER_LIVE = 2, MJ_MEMBER_GONE = 3 };

struct GameMain {
    mj_Tilehall* table;
    int32_t task;
    int32_t m_scene1, m_scene2;
    int32_t nextScene1, nextScene2;
    int32_t mode;
    int32_t finished;
    CseRef* layouts;  // the scene's 17 effect layouts
    int32_t netError;
    int32_t opponentId[4];
    int32_t style[4][4];
    int32_t voiceType[4];
    int32_t bgKind, tileKind;
    int32_t ownSeat, dispSeat;
    int32_t eventMatch;
    uint32_t thinkFlags[4];
    int32_t winLimit[4];
    int32_t classRow[4];
    char names[4][16];
    int32_t memberStatus[4];
    int32_t leagueIds[2][4];
    int32_t gameKindRule;
    int32_t netDrop;
    int32_t posToMember[4];
    int32_t memberToPos[5];
    // The effects' panel slide and the human input's blink.
    int32_t slideActive, slideX, slideStep, slideDirection;
    int32_t inputActive, inputBlink;

    // The hand loop and the end of the game.
    int32_t waitCounter, animCounter, blinkCounter;
    int32_t greetingShown;
    // The speech panels' lines by screen place (own, right, opposite, left).
    char speech[4][3][32];
    int32_t handStartPoints[4], handEndPoints[4], shownPoints[4];
    int32_t countLength, countCounter;
    int32_t endKyotaku, endHonba;
    int32_t handStatsDone;
    int32_t fatalNetError, fatalErrorShown;
    int32_t actionEffect;
    int32_t frameTick;
    int32_t resultKind[4];
    int32_t deadWallMode;
    // Settlement values: with sticks, with first-place bonus, with the
    // placement bonus, final; and what the settlement screen shows.
    int32_t settle[4][4];
    int32_t settleShown[4];
    int32_t tipBefore, tipAfter, tipChange;
    int32_t leaguePlaceBefore, leaguePlaceAfter;
    int32_t m_retire, toryoPn;
    int32_t statsCommitted;
    int32_t tenpaiCounted;

    // The in-game menu and the manual.
    int32_t menuOpen, menuCursor, menuBlink, menuConfirm;
    int32_t manualOpen, manualPage, manualShown;
    int32_t inputBlocked;

    // The human seat's input.
    int32_t handCursor;
    int32_t nakiCur, m_nakiCheck, confirmKind;
    int32_t noCalls, autoDiscard;
    int32_t timeLeft, timeLimit, limitOn, countdownRunning;
    int32_t thinkDelay, thinkSeat;
    int32_t turnActive, callSource;
    int32_t drawsThisHand;
    int32_t holdLOpen, holdLShown, displayOptions;
    MjWaitCache waitCache[14];

    // The computer and network seats.
    int32_t actionDelay;
    int32_t netWait;

    // The effects.
    int32_t winActive, winCounter, winTumo;
    int32_t richiActive, richiPhase, richiSoundPlayed, richiShake;
    int32_t shakeCounter;
    int32_t turnMarkSeat;
    int32_t openingCounter;
    int32_t slideCounter;
    double slideOffset;
    // The tile just drawn drops into its place: the seat, the frames left
    // (10 down to 1; 0 none) and the wall's drawn count it started at.
    int32_t drawDropSeat, drawDropCounter, drawDropWall;

    // The drawing's own blink counters: the option column, the continue prompt.
    int32_t optionBlink, promptBlink;

    // The effect parts the helpers watch every frame, by layout and place in
    // the helpers' list, as the layout named in effectOwner gave them.
    CSENode* effectNodes[MJ_EFFECT_LAYOUTS][12];
    const CSE* effectOwner[MJ_EFFECT_LAYOUTS];
    // The layout as it was when all its watched parts stood at their end
    // with none played since (null otherwise): settling skips asking them.
    const CSE* effectSettled[MJ_EFFECT_LAYOUTS];
    // The layout as it was when every one of its watched parts had been
    // looked up (null otherwise): the per-frame walks read them straight.
    const CSE* effectKnown[MJ_EFFECT_LAYOUTS];
    // While every layout settling hides stands settled: their parts in the
    // order settling hides them, made when they last all came to stand.
    CSENode* settledParts[MJ_EFFECT_LAYOUTS * 12];
    int32_t settledPartCount;
    uint32_t lastSettledMask;
};

void GameMain_Create(GameMain* gm, int mode, mj_Tilehall* table, CseRef* layouts);
// One frame; only while the finished flag is clear.
void GameMain_Step(GameMain* gm);
void GameMain_Draw(GameMain* gm);
int GameMain_IsFinished(const GameMain* gm);
int GameMain_HasNetError(const GameMain* gm);
int GameMain_IsNetDropped(const GameMain* gm);
void GameMain_GoTo(GameMain* gm, int scene1, int scene2);
void GameMain_GoToTask(GameMain* gm, int task, int scene1, int scene2);

void InitGameMainTask(GameMain* gm);
void GameMainProc(GameMain* gm);
void EndGameMainTask(GameMain* gm);

// Fills the position-to-member map with a shuffle of 0..n-1 by the engine's
// generator (the same on every console seeded alike), its inverse, and the
// own member's position in the mini-game records.
void randomize_pos(GameMain* gm, int n, int ownMember);
// What the C library's rand() first answers after srand(seed): the own
// seat of a local table is that mod 4.
int GameMain_FirstLibraryRand(unsigned seed);
// The free table's opponent tier of a rule pattern.
int GameMain_TierOfPattern(int pattern);
// The speech type (0..16) of a network seat of kind `kind` and styles p.
int GameMain_SpeechType(int kind, const int32_t p[4]);
// A seat's three greeting lines.
const char* GameMain_Greeting(const GameMain* gm, int seat, int line);

// The hand loop's states.
enum {
    GMP_GAMEINIT = 0,
    GMP_KYOKU = 1,
    GMP_KYOKU_END = 2,
    GMP_RESULT1 = 3,
    GMP_RESULT2 = 4,
    GMP_POINT_MOVE = 9,
    GMP_GAME_END = 11,
    GMP_SETTLE = 12,
    GMP_TIP = 15,
    GMP_AGAIN = 16,
    GMP_FADEOUT = 17,
    GMP_FADEWAIT = 18,
    GMP_STATS = 19,
    GMP_SAVE = 20,
    GMP_SAVEWAIT = 21,
};
enum { GMP_WAIT_FRAMES = 1259 };

// Sound cues of the table by index (Util_PlaySeByName).
enum {
    MJ_SE_START = 0, MJ_SE_END, MJ_SE_AGARI, MJ_SE_COUNT, MJ_SE_CURSOR, MJ_SE_TIMER1, MJ_SE_TIMER2, MJ_SE_SAI,
    MJ_SE_DORA, MJ_SE_TSUMO, MJ_SE_SP_TSUMO, MJ_SE_SUTE, MJ_SE_SP_SUTE, MJ_SE_TOUCH, MJ_SE_REACH, MJ_SE_TENPAI,
    MJ_SE_AGARI2, MJ_SE_NAKI, MJ_SE_AGARI_FX, MJ_SE_RYUKYOKU, MJ_SE_NAKI_OK, MJ_SE_WAREME,
};

bool GameMain_IsNetwork(const GameMain* gm);
// Waits for confirm: true on CIRCLE or once the wait counter has run out
// (counting it down otherwise).
bool WaitConfirm(GameMain* gm);

// In-game menu, retire and manual.
enum { MJ_RETIRE_BASE = 0x0FFFFFE0 };
void OpenTaikyokuMenu(GameMain* gm);
void CloseTaikyokuMenu(GameMain* gm);
bool IsTaikyokuMenuClosed(const GameMain* gm);
void TaikyokuMenuProc(GameMain* gm);
void OpenManual(GameMain* gm);
void CloseManual(GameMain* gm);
bool IsManualClosed(const GameMain* gm);
void ResetManual(GameMain* gm);
void ManualProc(GameMain* gm);
bool IsRetireCode(int value);
int RetireCode(int seat);
bool FindRetiredSeat(GameMain* gm);
void ResetMenusForGame(GameMain* gm);

// The seats' turn procedures.
void ManPlayerProc(GameMain* gm, int seat);
void ManTebanProc(GameMain* gm, int seat);
void ManTebanSelect(GameMain* gm, int seat);
void SelectKan(GameMain* gm, int seat);
void ManCpkProc(GameMain* gm, int seat);
void ManCpkActProc(GameMain* gm, int seat);
void SelectCpk(GameMain* gm, int seat);
void SelectChi(GameMain* gm, int seat);
void SelectPon(GameMain* gm, int seat);
void TebanTimerProc(GameMain* gm);
void InitMatihaiData(GameMain* gm);
void SetMatihaiData(GameMain* gm, int seat);
void LButtonProc(GameMain* gm);
void CpuPlayerProc(GameMain* gm, int seat);
void NetPlayerProc(GameMain* gm, int seat);
void NetPlayerTebanProc(GameMain* gm, int seat);
void NetPlayerCpkProc(GameMain* gm, int seat);
void SendTe(GameMain* gm, int seat, int te);
void SendCpk(GameMain* gm, int seat, int cpk);

// Effects and voices.
int SeatAnchorX(const GameMain* gm, int seat);
int SeatAnchorY(const GameMain* gm, int seat);
void WinTileMarkerStart(GameMain* gm);
void CallSourceMarkerStart(GameMain* gm);
void KanEffectStart(GameMain* gm, int seat);
void TumoEffectStartWin(GameMain* gm);
void LonEffectStart(GameMain* gm);
void RichiEffectStart(GameMain* gm);
void SlamEffectStart(GameMain* gm, int seat, int next);
void CallEffects(GameMain* gm);
void ActionEffect(GameMain* gm, int seat, int te);
void WinEffectStep(GameMain* gm);
void RichiEffectUpdate(GameMain* gm);
void ShakeStep(GameMain* gm);
void TurnMarkerStep(GameMain* gm);
void HideTurnMarks(GameMain* gm);
void WallBreakMarker(GameMain* gm, int variant);
void OpeningPauseStart(GameMain* gm);
bool OpeningPauseStep(GameMain* gm);
void HandSlideStart(GameMain* gm);
bool HandSlideStep(GameMain* gm);
void TenpaiLabels(GameMain* gm);
void SetResultKinds(GameMain* gm);
void SyujuEffectStart(GameMain* gm);
void SyujuEffectClose(GameMain* gm);
void BelowZeroMarks(GameMain* gm);
void FillEndLines(GameMain* gm);
void FillGreetingLines(GameMain* gm);
void DrawWinDarkening(GameMain* gm);

// Rules, resets and statistics.
void InitGameMainData(GameMain* gm);
void SetRuleFromSaveData(GameMain* gm);
// The engine rule block and the time limit a saved rule set gives.
void BuildRuleBlock(const int savedRules[12], int32_t block[32], int* timeLimit);
void InitKyokuData(GameMain* gm);
void TenpaiStatistics(GameMain* gm);
void AgariSeisekiProc(GameMain* gm);
bool HeldTileTest(GameMain* gm);
void StyleAdd(int axis, int amount);
void SetSeisekiProc(GameMain* gm);
void SetSeisekiDataProc(GameMain* gm);
void CommitStatistics(GameMain* gm);
void InitTipCalc(GameMain* gm);
void ComputeSettlement(GameMain* gm);
