// The shooting game manager: the whole game's state block and the two-level
// state machine that runs the title, the manual, three stages, game over or
// the ending, the results and the rankings on it, once a frame.
#pragma once
#include <cstdint>

#include "scene/common/gallery/Mhscene.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/gallery/gs_window.h"
#include "scene/targetrange/game/gs_player.h"
#include "scene/targetrange/game/gs_ranking.h"
#include "scene/targetrange/game/gs_script.h"
#include "scene/targetrange/game/gs_target.h"

// Top states (tracker level 1).
enum {
    GS_STATE_START, GS_STATE_TITLE, GS_STATE_MANUAL, GS_STATE_PLAY, GS_STATE_GAMEOVER, GS_STATE_ENDING,
    GS_STATE_RESULTS, GS_STATE_NAME_ENTRY, GS_STATE_SCORE_RANKING, GS_STATE_TIME_RANKING
};
// Layout slots.
enum {
    GS_CSE_TITLE, GS_CSE_SIGHT, GS_CSE_BATTLE_IF, GS_CSE_HIT, GS_CSE_RESULTS, GS_CSE_NAME, GS_CSE_RANKING,
    GS_CSE_GAMEOVER, GS_CSE_DAMAGE, GS_CSE_COMMON_MENU, GS_CSE_MANUAL, GS_CSE_DOORBLK, GS_CSE_END, GS_CSE_MENU_BAR,
    GS_CSE_ATK_EFFECT, GS_CSE_WAIT, GS_CSE_LAYOUTS = 16, GS_CSE_SLOTS = 20, GS_BG_SLOTS = 3
};
// The block's size in the game, logged at every reset (this build's own
// block differs: its records are laid out by the compiler).
enum { GS_TARGETRANGE_DATA_LOGGED_SIZE = 252360 };

struct GsTarget {
    int32_t boxW, boxH;
    double screenW, screenH;
    int32_t sightX, sightY;
    double sightXd, sightYd;
    int32_t i100a, i100b;
    double d50[4];
};

struct GsInfoWindow {
    int32_t open, page;
};

struct GS_TARGETRANGE_DATA {
    GsPlayer player;
    GsTarget target;
    GsHitShapeSet sight;
    int32_t sightX, sightY;
    GsHitShapeSet wide;
    int32_t wideA, wideB;
    GsEnemy enemies[GS_ENEMY_COUNT];
    GsReserveTarget reserves[GS_RESERVE_COUNT];
    GsShelter shelters[GS_SHELTER_COUNT];
    GsItem recovery[GS_RECOVERY_COUNT];
    GsItem ammo[GS_AMMO_COUNT];
    GsLife life;
    GsScriptManager script;
    GsPlayTimer timer;
    GsNameInput nameInput;
    GsRankingTables rankings;
    GsRankingView view;

    int32_t scoreRank, timeRank;
    int32_t newRecord;
    int32_t highlight, viewFlagA, viewFlagB, quickClose;
    Mhscene scene;
    int32_t blinkTimer;
    int32_t gameOverShown;
    int32_t allClear;
    int32_t exitRequest;
    int32_t stage;
    int32_t course;
    int32_t footstepDelay, footstepHandle;
    int32_t endingCounter;
    int32_t attract;
    int32_t windowOpen;
    int32_t titleCursor;
    int32_t titleIdle;
    int32_t resultsStep;
    int32_t shotPhase, reloadPromptShown, reloadGaugeShown, reloadWeapon, finalDamagePlayed, damagePhase;
    GsSuspendWindow suspend;
    GsInfoWindow info;

    GsCseSlot* layouts;    // the scene's 20 slots
    GsCseSlot* bgLayouts;  // the scene's 3 background slots
    void* bgPack;          // the area layout's pack
    void* scriptPack;      // the stage script's pack and its copy
    uint8_t* scriptMem;
    uint32_t scriptSize;
    int32_t tracedState;  // the top state last written to the trace
};

void gs_TargetrangeGame_Init(GS_TARGETRANGE_DATA* g);
void gs_TargetrangeGame_Reset(GS_TARGETRANGE_DATA* g);
void gs_TargetrangeGame_SetLayouts(GS_TARGETRANGE_DATA* g, GsCseSlot* slots);
void gs_TargetrangeGame_SetBgLayouts(GS_TARGETRANGE_DATA* g, GsCseSlot* slots);
void gs_TargetrangeGame_HideLayouts(GS_TARGETRANGE_DATA* g);
void gs_TargetrangeGame_Update(GS_TARGETRANGE_DATA* g);
void gs_TargetrangeGame_Draw(GS_TARGETRANGE_DATA* g);
int gs_TargetrangeGame_IsExitRequested(const GS_TARGETRANGE_DATA* g);
void gs_TargetrangeGame_Release(GS_TARGETRANGE_DATA* g);
int gs_TargetrangeGame_FreeEnemySlot(const GS_TARGETRANGE_DATA* g);
int gs_TargetrangeGame_AnyEnemyActive(const GS_TARGETRANGE_DATA* g);
int gs_TargetrangeGame_FreeRecoveryItem(const GS_TARGETRANGE_DATA* g);
int gs_TargetrangeGame_TotalScore(const GS_TARGETRANGE_DATA* g);
const CseRef& gs_TargetrangeGame_Layout(const GS_TARGETRANGE_DATA* g, int slot);

// HUD and windows.
void gs_TargetrangeGame_StartHud(GS_TARGETRANGE_DATA* g);
void gs_TargetrangeGame_UpdateHud(GS_TARGETRANGE_DATA* g);
void gs_TargetrangeGame_DrawHud(GS_TARGETRANGE_DATA* g);
void DrawEnemyAtkEffect(const GsEnemy* e, GS_TARGETRANGE_DATA* g);
void gs_TargetrangeGame_DrawResults(GS_TARGETRANGE_DATA* g);
void gs_TargetrangeGame_DrawInfoTitle(GS_TARGETRANGE_DATA* g);
void gs_SuspendWindow_Init(GS_TARGETRANGE_DATA* g);
void gs_SuspendWindow_Open(GS_TARGETRANGE_DATA* g);
void gs_SuspendWindow_Update(GS_TARGETRANGE_DATA* g);
void gs_SuspendWindow_Draw(GS_TARGETRANGE_DATA* g);
int gs_SuspendWindow_IsClosed(const GS_TARGETRANGE_DATA* g);
int gs_SuspendWindow_GetResult(const GS_TARGETRANGE_DATA* g);
void gs_InfoWindow_Init(GS_TARGETRANGE_DATA* g);
void gs_InfoWindow_Open(GS_TARGETRANGE_DATA* g);
void gs_InfoWindow_Update(GS_TARGETRANGE_DATA* g);
int gs_InfoWindow_IsClosed(const GS_TARGETRANGE_DATA* g);
