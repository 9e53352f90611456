// The parlour's rule patterns and the active rule set (in the mini-game
// block), the entry-fee check shared with the ranking league, and the
// rule-setting task of the rule scene: one rate page of tables at a time,
// the fee question, and in a network session the deciding member's proposal
// with every member's answer and the exchange of profile values.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "host/Layout.h"

enum { MJ_RULE_VALUES = 12, MJ_PATTERN_LEAGUE_FIRST = 20 };

// The active rule set.
namespace MahjongRuleSet {
constexpr int kMinimum = 12;  // word indexes in the record
constexpr int kFee = 13;
constexpr int kRate = 14;  // float
constexpr int kPattern = 15;
constexpr int kLastCursor = 16;
constexpr int kLastPage = 17;
}  // namespace MahjongRuleSet

int mj_ReleSetting_GetRule(int index);
void mj_ReleSetting_SetRule(int index, int value);
// 0 (nothing changed) for a pattern outside 0..24; else applies it and returns 1.
int mj_ReleSetting_SetPatternRule(int pattern, int network);
int mj_ReleSetting_GetPatternIndex();
float mj_ReleSetting_GetRate();
int mj_ReleSetting_GetMinimum();
int mj_ReleSetting_GetFee();

// Names by pattern: the rate page's ("中", "高", "特高", "最高") and the rule's.
const char* mj_ReleSetting_RateName(int pattern);
const char* mj_ReleSetting_RuleName(int pattern);
// The pattern of (page 0..3, cursor 0..5), -1 for a place no table has.
int mj_ReleSetting_PatternOf(int page, int cursor);

// The entry-fee check (one dialogue at a time).
void mj_TipSystem_StartFeeCheck(int pattern, int noFee);
void mj_TipSystem_UpdateFeeCheck();
void mj_TipSystem_DrawFeeCheck();
int mj_TipSystem_IsFeeCheckDone();
int mj_TipSystem_GetFeeCheckResult();  // 1: go ahead
bool mj_TipSystem_CanPlay(int pattern);
void mj_TipSystem_PayFee(int pattern);

// The rule-setting task.
enum { MJ_RULE_LOCAL = 0, MJ_RULE_NET_DECIDE = 4, MJ_RULE_NET_JOIN = 5 };
enum { MJ_ANSWER_NONE, MJ_ANSWER_YES, MJ_ANSWER_NO, MJ_ANSWER_TIMEOUT, MJ_ANSWER_OTHER_SCENE };

struct MahjongRuleTask {
    int32_t taskState;  // 0 start, 1 warm-up, 2 running, 3 ending
    int32_t warmUp;
    int32_t scene1, scene2, nextScene1, nextScene2;
    int32_t finished;
    int32_t netError;
    int32_t confirmed;  // 1 a table was chosen, 0 cancelled
    int32_t kind;
    CseRef layout;
    CseRef manual;  // the help pages
    int32_t cursor, page;
    int32_t helpOpen, helpPage;
    int32_t answer[4];
    int32_t answerTimer, waitTimer;
    int32_t received[16];
    int32_t selectWait;
    int32_t leaving, leaveCount;
    int32_t pauseCount;
    char names[4][20];
};

// The rule screen's layout and the manual whose pages the help shows.
void mj_ReleSetting_InitScene(MahjongRuleTask* task, const CseRef& layout, const CseRef& manual, int kind);
void mj_ReleSetting_Update(MahjongRuleTask* task);
void mj_ReleSetting_Draw(MahjongRuleTask* task);
int mj_ReleSetting_IsFinished(const MahjongRuleTask* task);
int mj_ReleSetting_IsNetLost(const MahjongRuleTask* task);
int mj_ReleSetting_GetResult(const MahjongRuleTask* task);
void SetRuleTypeToCur(MahjongRuleTask* task, int pattern);
int RecvAskRule(MahjongRuleTask* task);
