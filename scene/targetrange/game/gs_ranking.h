// The gallery's two lasting top-nine tables (by total score and by clear
// time, each entry with three-letter initials), the view that slides their
// rows in and out, and the keyboard on which a new record's initials are shot.
#pragma once
#include <cstdint>

#include "scene/targetrange/game/gs_player.h"

struct GsScoreRecord {
    int32_t score;
    char name[4];
};
struct GsTimeRecord {
    int32_t zeroA;
    int32_t seconds, minutes;
    int32_t zeroB;
    char name[4];
};
enum { GS_RANK_ENTRIES = 9, GS_RANK_OUTSIDE = 10 };
struct GsRankingTables {
    GsScoreRecord scores[GS_RANK_ENTRIES];
    GsTimeRecord times[GS_RANK_ENTRIES];
};

void gs_TargetrangeRanking_Load(GsRankingTables* t);
void gs_TargetrangeRanking_Store(const GsRankingTables* t, int totalScore, int minutes, int seconds);
void gs_ScoreRecord_Set(GsScoreRecord* r, int score, const char* name);
void gs_TimeRecord_Set(GsTimeRecord* r, int minutes, int seconds, const char* name);
int gs_TargetrangeRanking_ScoreRank(const GsRankingTables* t, const GsScoreRecord* r);
int gs_TargetrangeRanking_TimeRank(const GsRankingTables* t, const GsTimeRecord* r);
void gs_TargetrangeRanking_InsertScore(GsRankingTables* t, const GsScoreRecord* r);
void gs_TargetrangeRanking_InsertTimer(GsRankingTables* t, const GsTimeRecord* r);
// The default tables the game carries.
void gs_TargetrangeRanking_Defaults(GsRankingTables* t);

struct GsRankingView {
    int32_t kind;  // 0 score, 1 time
    int32_t step;
    int32_t rowX[GS_RANK_ENTRIES];
    int32_t row;
    int32_t rowsDone;
    int32_t slide, wait;
    int32_t busy;
    int32_t scoreRank, timeRank;
    int32_t highlight;
    int32_t blink, blinkPhase;
    int32_t quickClose;
};
void gs_RankingView_Init(GsRankingView* v, int kind);
void gs_RankingView_Open(GsRankingView* v, int kind);
void gs_RankingView_Update(GsRankingView* v);
void gs_RankingView_Draw(const GsRankingView* v, const GsRankingTables* t);

// The large-font sprite of a name character (-1: none).
int gs_Ranking_CharSprite(char c);

enum { GS_NAME_KEYS = 42 };
enum { GS_KEY_CHAR = 1, GS_KEY_BACK = 2, GS_KEY_NEXT = 3, GS_KEY_END = 4 };
struct GsNameKey {
    int32_t type;
    GsHitShapeSet shapes;
    int32_t x, y;
    char label[4];
    int32_t active;
};
struct GsNameInput {
    GsNameKey keys[GS_NAME_KEYS];
    GsPlayer player;
    char name[4];
    int32_t cursor;
    int32_t active;
    int32_t blink, blinkPeriod;
    // 1 from Init until an operation below that may write the input: every
    // game's reset initialises it, and an input still as Init left it (40 KB)
    // is not built again.
    int32_t asInit;
};
// Takes a zero-filled or initialised input.
void gs_NameInput_Init(GsNameInput* in);
void gs_NameInput_Update(GsNameInput* in);
void gs_NameInput_HitTest(GsNameInput* in);
void gs_NameInput_Draw(const GsNameInput* in);
int gs_NameInput_IsActive(const GsNameInput* in);
void gs_NameInput_PutChar(GsNameInput* in, char c);
void gs_NameInput_Back(GsNameInput* in);
void gs_NameInput_Next(GsNameInput* in);
void gs_NameInput_End(GsNameInput* in);
