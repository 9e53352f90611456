// The club floor-staff game: a shift of a memory game in which customers'
// orders pile up round by round and are served from memory, in order, with
// the face and shoulder buttons against a time bar. One plain record, kept
// inside the scene; its top states run the menus, the rounds, the end of the
// shift, the settlement and the result and rank screens.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "scene/common/gallery/MhList.h"
#include "scene/common/gallery/Mhscene.h"
#include "scene/common/gallery/gs_window.h"
#include "scene/common/minigame/LayoutSlot.h"

// The scene's layout slots: a layout and the texture set it draws from.
typedef LayoutSlot FloorstaffLayoutSlot;

enum {
    CK_LAYOUT_SLOTS = 72,
    CK_MAX_ORDERS = 40,
    CK_MAX_MARKS = 40,
    CK_POINTS_CAP = 1000000,
    CK_PROGRESS_CAP = 99,
    CK_COMBO_CAP = 999,
    CK_RECORD_CAP = 99999,
};

// Layout slots the game addresses by number.
enum {
    CK_L_BUTTONS = 0,
    CK_L_MONEY = 1,
    CK_L_BG = 2,
    CK_L_SERVE_IF = 3,
    CK_L_RESULT = 4,
    CK_L_LEVEL_MENU = 5,
    CK_L_MENU_BAR = 6,
    CK_L_MASK = 7,
    CK_L_MISS0 = 8,
    CK_L_BG2 = 13,
    CK_L_BG1 = 14,
    CK_L_SERVE_TXT = 15,
    CK_L_START = 16,
    CK_L_ANSWER_END = 17,
    CK_L_COUNT = 18,
    CK_L_QUOTA = 19,
    CK_L_COMBO = 20,
    CK_L_WIPE0 = 21,
    CK_L_END = 22,
    CK_L_MANUAL = 23,
    CK_L_COMMON_MENU = 24,
    CK_L_CLASS = 25,
    CK_L_WIPE1 = 26,
    CK_L_INFO = 27,
    CK_L_RANK_UP = 28,
    CK_L_RANK_CLEAR = 29,
    CK_L_PEAK = 30,
    CK_L_END2 = 31,
    CK_L_MARK0 = 32,
};

// Cue rows of the game's cue-name table.
enum {
    CK_SE_ONE_CORRECT,
    CK_SE_ALL_COMPLETE,
    CK_SE_MISS,
    CK_SE_ORDER_WALK,
    CK_SE_GAYA,
    CK_SE_GAME_END,
    CK_SE_JINGLE_OVER,
    CK_SE_SHIPPAI,
    CK_SE_MOJI,
    CK_SE_MOJI1,
    CK_SE_MOJI2,
    CK_SE_MOJI3,
    CK_SE_MOJI4,
    CK_SE_NOTICE,
    CK_SE_LEVEL_UP,
    CK_SE_DECIDE,
    CK_SE_START_ACCENT,
    CK_SE_VOICE1,
    CK_SE_VOICE2,
    CK_SE_VOICE3,
    CK_SE_VOICE20,
    CK_SE_COUNT
};

// Sprite rows of the character pictures.
enum {
    CK_PIC_TALK0 = 20,
    CK_PIC_TALK1 = 21,
    CK_PIC_TALK2 = 22,
    CK_PIC_STAFF = 23,
    CK_PIC_CORRECT = 24,
    CK_PIC_MISS = 25,
    CK_PIC_END = 26,
    CK_PIC_ORDER0 = 27,
};

struct FloorstaffFrameCounter {
    int32_t count, length, delay, wait, running;
};

enum { CK_GLYPH_LINE = 20 };
struct FloorstaffGlyphText {
    int16_t line[2][CK_GLYPH_LINE];
    int32_t length[2];
    int32_t shown[2];  // glyphs typed so far
    int32_t wait, delay;
    int32_t phase;  // 1 line 1, 2 line 2
    int32_t done, prompting, bothLines, blink;
};

struct FloorstaffBlinds {
    int32_t picture, height, band, target, delay, opening, running;
};

struct FloorstaffCrossFade {
    int32_t front, back, countdown, duration, running, backAlpha, frontAlpha, fadeOut;
};

struct FloorstaffTimeBar {
    int32_t x, y, length, height;
    int32_t position, cursorY, width, step, end, running;
};

struct FloorstaffInfoWindow {
    int32_t open, page;
};

struct FloorstaffGame {
    MhListHead list;  // initialised, never filled
    Mhscene scene;    // levels 1..3: top state, step, sub-step
    int32_t wait;
    // counters
    int32_t longestRun, progress;
    // menu
    int32_t difficulty, raised;
    FloorstaffFrameCounter typing[2];
    FloorstaffGlyphText text;
    int16_t orderLine[2][32];
    FloorstaffBlinds blinds;
    int32_t points, manualPage;
    FloorstaffCrossFade fade;
    int32_t ordersPresented, presenting, resultShown, lastGlyph, cursor, openRows, combo, marks, shownProgress,
        quotaShown;
    FloorstaffTimeBar bar;
    int32_t dishes[CK_MAX_ORDERS][4];
    int32_t pictures[CK_MAX_ORDERS];
    int32_t dishCount[CK_MAX_ORDERS];
    int32_t orderCount, roundPresented, servedDishes, serving, served[4], miss;
    GsSuspendWindow suspend;
    FloorstaffInfoWindow info;
    int32_t windowOpen, quota, finishReason, firstRoundDone, staffPicture, chatterStarted, promoted, startRank,
        conditions, blink, keptCondition1, keptCondition2, peakPlayed, rowsAnimated, newBestPay;
    int32_t mojiFrames, mojiDue, mojiPlayed, mojiDelay, mojiReload;
    int32_t chatter;  // crowd-chatter cue handle, -1 none
    int32_t upArmed, downArmed, rowCount, pay, bgmStarted;
    FloorstaffLayoutSlot* layouts;
    int32_t layoutCount;
    int32_t finished;
};

// Scene entry points.
void FloorstaffGame_Init(FloorstaffGame* g, FloorstaffLayoutSlot* layouts, int count);
void FloorstaffGame_Update(FloorstaffGame* g);
void FloorstaffGame_Draw(FloorstaffGame* g);
int FloorstaffGame_IsFinished(const FloorstaffGame* g);

// State tracker.
int ck_State(const FloorstaffGame* g);
int ck_Step(const FloorstaffGame* g);
void ck_Goto(FloorstaffGame* g, int state);
void ck_GotoStep(FloorstaffGame* g, int step);
void FloorstaffGame_ApplyStates(FloorstaffGame* g);

// Rounds.
void FloorstaffGame_ClearOrders(FloorstaffGame* g);
void FloorstaffGame_NewOrder(FloorstaffGame* g);
int FloorstaffGame_PickDish(int difficulty, int draw);
void FloorstaffGame_ServeInput(FloorstaffGame* g);
// The press of `dish` (1..6) on the order being served, as ServeInput takes it.
void FloorstaffGame_Press(FloorstaffGame* g, int dish);
int FloorstaffGame_IsOrderServed(const FloorstaffGame* g, int order);
int FloorstaffGame_CountDishes(const FloorstaffGame* g);
int FloorstaffGame_OrderPoints(const FloorstaffGame* g);
void FloorstaffGame_SetQuota(FloorstaffGame* g);
void FloorstaffGame_ShowCombo(FloorstaffGame* g);
void ck_HideFinishedComboParts(FloorstaffGame* g);

// Rank, pay and records.
void FloorstaffGame_SettleShift(FloorstaffGame* g);
int FloorstaffGame_IsQuotaReached(const FloorstaffGame* g);
int FloorstaffGame_IsTopRank();
int FloorstaffGame_IsFirstPlay();
void FloorstaffGame_ClearNewMark(FloorstaffGame* g);
int FloorstaffGame_IsHighestDifficulty(const FloorstaffGame* g);
int FloorstaffGame_ClearBonus(const FloorstaffGame* g);
int FloorstaffGame_RunBonus(const FloorstaffGame* g);

// Menus and screens (one frame each).
void ck_Menu_Open(FloorstaffGame* g);
void ck_Menu_Hide(FloorstaffGame* g);
void ck_Menu_Update(FloorstaffGame* g);
void ck_Menu_Draw(FloorstaffGame* g);
void ck_RankInfo_Update(FloorstaffGame* g);
void ck_RankInfo_Draw(FloorstaffGame* g);
void ck_Manual_Open(FloorstaffGame* g);
// 1 when closed this frame.
int ck_Manual_Update(FloorstaffGame* g);
void ck_InfoWindow_Open(FloorstaffGame* g);
void ck_InfoWindow_Update(FloorstaffGame* g);
void ck_Result_Update(FloorstaffGame* g);
void ck_Result_Draw(FloorstaffGame* g);
void ck_Rank_Update(FloorstaffGame* g);
void ck_Rank_Draw(FloorstaffGame* g);
void ck_Rank_DrawRankUp(FloorstaffGame* g);
void ck_Suspend_Draw(FloorstaffGame* g);
void ck_HideAllParts(FloorstaffGame* g);
void ck_ResetButtonPanel(FloorstaffGame* g);

// Picture pieces the states drive.
void ck_Text_Clear(FloorstaffGlyphText* t);
void ck_Text_Start(FloorstaffGlyphText* t, const int16_t* line1, int len1, const int16_t* line2, int len2, int delay,
                   int bothLines);
void ck_Text_Update(FloorstaffGlyphText* t);
void ck_Text_Draw(const FloorstaffGlyphText* t);
void ck_Blinds_Open(FloorstaffBlinds* b, int picture);
void ck_Blinds_Close(FloorstaffBlinds* b, int picture);
void ck_Blinds_Update(FloorstaffBlinds* b);
void ck_Blinds_Draw(const FloorstaffBlinds* b);
void ck_CrossFade_Reset(FloorstaffCrossFade* f);
void ck_CrossFade_Start(FloorstaffCrossFade* f, int back);
void ck_CrossFade_FadeOut(FloorstaffCrossFade* f);
void ck_CrossFade_Update(FloorstaffCrossFade* f);
void ck_CrossFade_Draw(const FloorstaffCrossFade* f);
void ck_Counter_Start(FloorstaffFrameCounter* c, int length, int delay);
// One frame; 1 when a new unit was counted.
int ck_Counter_Step(FloorstaffFrameCounter* c);
void ck_DrawPoints(const FloorstaffGame* g);
void ck_DrawServe(const FloorstaffGame* g);

// The layout of slot n (an empty handle outside the slots). Inline: the
// settlement hides parts of every layout, some 250 look-ups in one frame.
const CseRef& ck_NoSlot();
inline const CseRef& ck_Slot(const FloorstaffGame* g, int n) {
    return g->layouts && n >= 0 && n < g->layoutCount ? g->layouts[n].cse : ck_NoSlot();
}
