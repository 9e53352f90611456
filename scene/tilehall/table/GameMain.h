// The game main task: plays one game at the table from the seating to the
// end screens. The scene creates it with a mode, steps it and draws it once
// a frame; it seats the players, seeds the generators, names the players and
// gives every computer player its class (task 0), loads (task 1), plays
// (task 2) and ends (task 3), raising the finished flag the scene leaves on.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/tilehall/table/mj_tilehall.h"

enum { MJ_EFFECT_LAYOUTS = 17 };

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
// The free table's opponent tier of a rule pattern.
int GameMain_TierOfPattern(int pattern);
// The speech type (0..16) of a network seat of kind `kind` and styles p.
int GameMain_SpeechType(int kind, const int32_t p[4]);
// A seat's three greeting lines.
const char* GameMain_Greeting(const GameMain* gm, int seat, int line);
