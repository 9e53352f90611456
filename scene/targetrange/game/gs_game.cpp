/*
 * Runs the whole shooting game as a state machine over one GS_TARGETRANGE_DATA block, which every
 * function here takes. The update function, meant for once a frame, syncs the scene levels and
 * then dispatches on cur[0]; a state's handler uses cur[1] as its step, and the results also use
 * cur[2]. A game goes from title, through the manual if it is due, to play, then game over or
 * ending, results, name entry on a new record, and the two rankings. Drawing picks its picture
 * from the same state. Init must come first, then the layouts are attached, and Release ends it.
 */
#include "scene/targetrange/game/gs_game.h"

#include <boost/shared_ptr.hpp>
#include <cstring>
#include <string>

#include "host/Console.h"
#include "host/GameData.h"
#include "host/Memory.h"
#include "host/PlayRecords.h"
#include "host/ResourceManager.h"
#include "host/Trace.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"

namespace {

// Handed out by reference when a layout is missing, so it has to outlive every call; a local
// object would leave the caller with a dangling reference.
const CseRef kNoLayout;

// Trace points the roads read: a stage's script starts, the results are built.
void TraceStageStart(const GS_TARGETRANGE_DATA* g) {
    HostTrace::Event("Targetrange::StageScript", g->stage + 1, int(g->scriptSize));
}
void TraceResults(const GS_TARGETRANGE_DATA* g) {
    HostTrace::Event("Targetrange::Results", gs_TargetrangeGame_TotalScore(g), gs_Score_Get(), g->timer.minutes,
                     g->timer.seconds, g->life.counter.value, g->allClear, g->scoreRank, g->timeRank);
}

// Stage textures, registered with the stage set before its pack is loaded.
constexpr GsTextureName Tex(const char* name) { return gs_TextureName(name); }
// The entry with a null name ends the table. No length is passed to the loader along with it, so a
// new texture must go before that entry.
constexpr GsTextureName kStage1Textures[] = {
    Tex("gs_anibg_00_0031_0.gim"), Tex("gs_anibg_00_0031_1.gim"), Tex("gs_anibg_00_0031_2.gim"),
    Tex("gs_anibg_00_0031_3.gim"), Tex("gs_anibg_00_0041_0.gim"), Tex("gs_anibg_00_0041_1.gim"),
    Tex("gs_anibg_00_0041_2.gim"), Tex("gs_anibg_00_0041_3.gim"), Tex("gs_anibg_00_0000_0.gim"),
    Tex("gs_anibg_00_0000_1.gim"), Tex("gs_anibg_00_0000_2.gim"), Tex("gs_anibg_00_0000_3.gim"),
    Tex("gs_anibg_00_0021_0.gim"), Tex("gs_anibg_00_0021_1.gim"), Tex("gs_anibg_00_0021_2.gim"),
    Tex("gs_anibg_00_0021_3.gim"), {nullptr, 0, 0}};
constexpr GsTextureName kStage2Textures[] = {
    Tex("gs_anibg_01_0_0010.gim"), Tex("gs_anibg_01_0_0031.gim"), Tex("gs_anibg_01_0_0054.gim"),
    Tex("gs_anibg_01_1_0010.gim"), Tex("gs_anibg_01_1_0031.gim"), Tex("gs_anibg_01_1_0054.gim"),
    Tex("gs_anibg_01_2_0010.gim"), Tex("gs_anibg_01_2_0031.gim"), Tex("gs_anibg_01_2_0054.gim"),
    Tex("gs_anibg_01_3_0010.gim"), Tex("gs_anibg_01_3_0031.gim"), Tex("gs_anibg_01_3_0054.gim"),
    {nullptr, 0, 0}};
constexpr GsTextureName kStage3Textures[] = {
    Tex("gs_anibg_02_0_0001.gim"), Tex("gs_anibg_02_1_0001.gim"), Tex("gs_anibg_02_2_0001.gim"),
    Tex("gs_anibg_02_3_0001.gim"), Tex("gs_anibg_021_0_0000.gim"), Tex("gs_anibg_021_0_0005.gim"),
    Tex("gs_anibg_021_0_0010.gim"), Tex("gs_anibg_021_0_0015.gim"), Tex("gs_anibg_021_1_0000.gim"),
    Tex("gs_anibg_021_1_0005.gim"), Tex("gs_anibg_021_1_0010.gim"), Tex("gs_anibg_021_1_0015.gim"),
    Tex("gs_anibg_021_2_0000.gim"), Tex("gs_anibg_021_2_0005.gim"), Tex("gs_anibg_021_2_0010.gim"),
    Tex("gs_anibg_021_2_0015.gim"), Tex("gs_anibg_021_3_0000.gim"), Tex("gs_anibg_021_3_0005.gim"),
    Tex("gs_anibg_021_3_0010.gim"), Tex("gs_anibg_021_3_0015.gim"), Tex("gs_anibg_022_0_0050.gim"),
    Tex("gs_anibg_022_0_0060.gim"), Tex("gs_anibg_022_0_0070.gim"), Tex("gs_anibg_022_1_0050.gim"),
    Tex("gs_anibg_022_1_0060.gim"), Tex("gs_anibg_022_1_0070.gim"), Tex("gs_anibg_022_2_0050.gim"),
    Tex("gs_anibg_022_2_0060.gim"), Tex("gs_anibg_022_2_0070.gim"), Tex("gs_anibg_022_3_0050.gim"),
    Tex("gs_anibg_022_3_0060.gim"), Tex("gs_anibg_022_3_0070.gim"), Tex("gs_anibg_023_0_0070.gim"),
    Tex("gs_anibg_023_0_0080.gim"), Tex("gs_anibg_023_0_0101.gim"), Tex("gs_anibg_023_1_0070.gim"),
    Tex("gs_anibg_023_1_0080.gim"), Tex("gs_anibg_023_1_0101.gim"), Tex("gs_anibg_023_2_0070.gim"),
    Tex("gs_anibg_023_2_0080.gim"), Tex("gs_anibg_023_2_0101.gim"), Tex("gs_anibg_023_3_0070.gim"),
    Tex("gs_anibg_023_3_0080.gim"), Tex("gs_anibg_023_3_0101.gim"), Tex("gs_st3_0_obj.gim"),
    Tex("gs_st3_3_obj.gim"), Tex("gs_st3_6_obj.gim"), Tex("gs_st3_7_obj00.gim"),
    Tex("gs_st3_7_obj01.gim"), Tex("gs_st3_7_obj02.gim"), Tex("gs_st3_7_obj03.gim"),
    {nullptr, 0, 0}};
// This table and the two below it are indexed by g->stage, 0 to 2, and must stay in the same
// order: textures, pack entry and script of one stage share an index.
const GsTextureName* const kStageTextures[3] = {kStage1Textures, kStage2Textures, kStage3Textures};
const char* const kStageTextureEntries[3] = {"DATA_ST1", "DATA_ST2", "DATA_ST3"};
const char* const kStageScripts[3] = {"stage1.bin", "stage2.bin", "stage3.bin"};

// Results rows in reveal order, and the steps that show them.
const int kResultRows[10] = {0, 11, 18, 35, 51, 67, 94, 78, 84, 105};
// Row i starts when resultsStep equals entry i here: row 35, at index 3, comes at step 6. The last
// row, 105, needs step 17, which is reached only with a new record.
const int kResultSteps[10] = {1, 2, 4, 6, 8, 10, 12, 13, 15, 17};

// Both count updates, not time. The idle counter fires when it reaches 0, after 3600 updates; the
// blink timer fires when it falls below 0, so one results step lasts 31 updates.
enum { kIdleFrames = 3600, kBlinkFrames = 30 };

const CseRef& L(const GS_TARGETRANGE_DATA* g, int slot) { return gs_TargetrangeGame_Layout(g, slot); }
int Step(const GS_TARGETRANGE_DATA* g) { return g->scene.cur[1]; }
int SubStep(const GS_TARGETRANGE_DATA* g) { return g->scene.cur[2]; }
// Only asks for the state: the calling handler goes on to its end, so a layout update after the
// switch still runs. Handlers begin at step 0, so a new state relies on being entered there.
void Goto(GS_TARGETRANGE_DATA* g, int state) { Mhscene_SetScene1(&g->scene, state); }
void GotoStep(GS_TARGETRANGE_DATA* g, int step) { Mhscene_SetScene2(&g->scene, step); }

// Part 0 is the menu and part 12 its cursor, whose animation depends on titleCursor: "ue" for
// entry 0, "sita" for entry 1.
void ShowTitleMenu(GS_TARGETRANGE_DATA* g) {
    Util_CsePlay(L(g, GS_CSE_TITLE), 0, "DefaultAnim");
    Util_CsePlay(L(g, GS_CSE_TITLE), 12, g->titleCursor == 0 ? "ue" : "sita");
}
void HideTitleMenu(GS_TARGETRANGE_DATA* g) {
    Util_CseSetPartHidden(L(g, GS_CSE_TITLE), 0, 1);
    Util_CseSetPartHidden(L(g, GS_CSE_TITLE), 12, 1);
}

// Copies the player's position into the target, so the player has to be initialised first, as the
// reset function does.
void ResetTarget(GS_TARGETRANGE_DATA* g) {
    g->target = GsTarget{14, 14, 480.0, 272.0, g->player.x, g->player.y, double(g->player.x), double(g->player.y),
                         100, 100, {50.0, 50.0, 50.0, 50.0}};
}

// The two buffers are tested apart because a load may have filled just one of them, and each has
// its own way of being freed. Clearing the pointers lets this run again with nothing loaded, as it
// does before the first stage. The script must be initialised on a new buffer before play goes on.
void FreeScript(GS_TARGETRANGE_DATA* g) {
    if (g->scriptPack) {
        HostPrintf("release m_pScriptBinMem\n");
        ResourceFree(g->scriptPack);
        g->scriptPack = nullptr;
    }
    if (g->scriptMem) {
        HostPrintf("release m_pScriptMem\n");
        OperatorDeleteArray(g->scriptMem);
        g->scriptMem = nullptr;
    }
    g->scriptSize = 0;
}

// ---- title

void UpdateTitle(GS_TARGETRANGE_DATA* g) {
    switch (Step(g)) {
    case 0:
        gs_Util_StopMusic();
        gs_Util_PlayMusic(0);
        ShowTitleMenu(g);
        g->titleIdle = kIdleFrames;
        GotoStep(g, 1);
        break;
    case 1: {
        // Kept so that the cursor animation restarts only on a real change. Pressing up on entry 0
        // makes the sound but leaves the animation alone.
        const int before = g->titleCursor;
        const bool circle = Util_IsPressedCircle(), cross = Util_IsPressedCross();
        const bool up = Util_IsPressedUp(), down = Util_IsPressedDown();
        if (circle) {
            gs_Util_PlaySeByName(GS_SE_KETTEI);
            GotoStep(g, 2);
        } else if (up) {
            gs_Util_PlaySeByName(GS_SE_SELECT);
            if (g->titleCursor > 0) --g->titleCursor;
        } else if (down) {
            gs_Util_PlaySeByName(GS_SE_SELECT);
            if (g->titleCursor < 1) ++g->titleCursor;
        }
        // Cross does nothing on this menu except count as activity, which keeps the idle countdown
        // from running out.
        if (circle || cross || up || down) {
            g->titleIdle = kIdleFrames;
        } else if (--g->titleIdle <= 0) {
            HideTitleMenu(g);
            g->titleIdle = kIdleFrames;
            // Marks the coming ranking visit as one started by idling, so that the time ranking
            // returns to the title at its end instead of asking to leave.
            g->attract = 1;
            Goto(g, GS_STATE_SCORE_RANKING);
        }
        if (g->titleCursor != before) Util_CsePlay(L(g, GS_CSE_TITLE), 12, g->titleCursor == 0 ? "ue" : "sita");
        break;
    }
    case 2: {
        // The choice has to be saved now: the first step of play resets the game and puts
        // titleCursor back to 0. The reset leaves course alone, and the score rate and the clear
        // bonus depend on it.
        g->course = g->titleCursor == 1 ? 1 : 0;
        gs_Util_StopMusic();
        HideTitleMenu(g);
        GameRecord* rec = MiniGameRecordsPtr;
        // The flag is cleared before the manual opens, so the next start goes straight to play.
        // Without a record the manual is skipped too.
        if (rec && rec->S32(MiniGameRecords::kShootingShowManual) != 0) {
            rec->SetS32(MiniGameRecords::kShootingShowManual, 0);
            Goto(g, GS_STATE_MANUAL);
        } else {
            Goto(g, GS_STATE_PLAY);
        }
        break;
    }
    default: break;
    }
    Util_CseUpdate(L(g, GS_CSE_TITLE));
}

// ---- manual: the information window's pages before the first game

void UpdateManual(GS_TARGETRANGE_DATA* g) {
    switch (Step(g)) {
    case 0:
        gs_InfoWindow_Open(g);
        GotoStep(g, 1);
        break;
    case 1:
        gs_InfoWindow_Update(g);  // advances both layouts
        if (gs_InfoWindow_IsClosed(g)) GotoStep(g, 2);
        // Leaves before the updates under the switch. Falling through would advance both layouts
        // twice in this frame.
        return;
    case 2: Goto(g, GS_STATE_PLAY); break;
    default: break;
    }
    Util_CseUpdate(L(g, GS_CSE_MANUAL));
    Util_CseUpdate(L(g, GS_CSE_MENU_BAR));
}

// ---- play

void StopFootsteps(GS_TARGETRANGE_DATA* g) {
    // One handle stands for whichever floor sound was started last. Stopping all three by name
    // saves working out which stage it came from.
    if (!gs_Util_IsSePlaying(g->footstepHandle)) return;
    gs_Util_StopSeByName(GS_SE_WALK);
    gs_Util_StopSeByName(GS_SE_ITAMA_WALK);
    gs_Util_StopSeByName(GS_SE_TATAMI_WALK);
}

// A stage whose data cannot be loaded ends the game: waiting in the loading
// step would leave the player before a black screen for good.
void FailStageLoad(GS_TARGETRANGE_DATA* g, const char* what) {
    HostPrintf("stage %d: %s could not be loaded\n", g->stage + 1, what);
    gs_TargetrangePlayer_Disable(&g->player);
    // The run ends along the normal game over path. allClear is still 0, so the results give no
    // clear bonus and no time rank.
    Goto(g, GS_STATE_GAMEOVER);
}

void PlayFrame(GS_TARGETRANGE_DATA* g);

// Step 0 runs once a game, 100 to 500 load a stage, 10000 plays it and 20000 moves on, back to 100
// or to the ending. As only step 0 resets, score, life and timer carry over from one stage to the
// next.
void UpdatePlay(GS_TARGETRANGE_DATA* g) {
    switch (Step(g)) {
    case 0:
        // The reset must come first: it also resets the score and sets the stage to 0, so the rate
        // and the HUD are set up after it.
        gs_TargetrangeGame_Reset(g);
        gs_TargetrangeGame_HideLayouts(g);
        gs_Score_SetRate(g->course);
        gs_Util_StopMusic();
        gs_Util_PlayMusic(1);
        gs_TargetrangeGame_StartHud(g);
        GotoStep(g, 100);
        break;
    case 100:
        HostPrintf("load stage tex start\n");
        gs_Util_StartTextureLoad();
        GotoStep(g, 200);
        break;
    case 200:
        gs_Util_UpdateLoadTexture(kStageTextures[g->stage], kStageTextureEntries[g->stage],
                                  gs_Util_GetStageTextures());
        // A failed load also has to report itself as done to get here, so failure is tested inside
        // this branch and not while the load is running.
        if (gs_Util_IsTextureLoadDone()) {
            if (gs_Util_LoadFailed()) return FailStageLoad(g, kStageTextureEntries[g->stage]);
            HostPrintf("load stage tex finished\n");
            GotoStep(g, 300);
        }
        break;
    case 300: GotoStep(g, 400); break;
    case 400:
        gs_Util_StartBinLoad();
        // The last stage's script goes before the load begins, because the loader is given these
        // same pointers to fill and the old buffers would be lost.
        FreeScript(g);
        GotoStep(g, 500);
        break;
    case 500:
        gs_Util_UpdateLoadBin(kStageScripts[g->stage], "DATA_BIN", &g->scriptPack, &g->scriptMem, &g->scriptSize);
        if (gs_Util_IsBinLoadDone()) {
            // No script buffer means no stage to run.
            if (gs_Util_LoadFailed() || !g->scriptMem) return FailStageLoad(g, kStageScripts[g->stage]);
            HostPrintf("script load finished\n");
            // A command that cannot be read would end the stage as if it
            // were cleared: the damaged file is an error of the run.
            uint32_t badAt = 0;
            if (!gs_Script_Check(g->scriptMem, g->scriptSize, &badAt)) {
                // The name can come back null, and the message prints it with %s, so a fixed text
                // stands in for it below.
                const char* origin = GetResourceManager()->GetOriginByName("DATA_BIN");
                HostError("targetrange: stage file %s in \"DATA_BIN\" of %s is damaged: the command at byte %u cannot "
                          "be read",
                          kStageScripts[g->stage], origin ? origin : "the scene's pack", unsigned(badAt));
                return FailStageLoad(g, kStageScripts[g->stage]);
            }
            gs_Script_Init(&g->script, g->scriptMem, g->scriptSize);
            TraceStageStart(g);
            GotoStep(g, 10000);
        }
        break;
    case 10000:
        PlayFrame(g);
        // A script that ends in the same frame as the last life is lost does not count as a clear.
        // The stage then stays in this step until gameOverShown sends it to game over.
        if (gs_Script_IsFinished(&g->script) && g->life.counter.value > 0) {
            HostTrace::Event("Targetrange::StageEnd", g->stage + 1, g->timer.minutes, g->timer.seconds);
            GotoStep(g, 20000);
        }
        if (g->gameOverShown) Goto(g, GS_STATE_GAMEOVER);
        break;
    case 20000:
        // From stage 0 this gives 1 and loads the second stage. From stage 2 it gives 3, which is
        // past the tables, so stage is put back to 2 before the ending.
        if (++g->stage < 3) {
            GotoStep(g, 100);
        } else {
            g->stage = 2;
            g->allClear = 1;
            Goto(g, GS_STATE_ENDING);
        }
        break;
    default: break;
    }
}

// The enemies' frame, the attack effects they start and their footsteps.
void UpdateEnemies(GS_TARGETRANGE_DATA* g) {
    bool moved = false;
    for (GsEnemy& e : g->enemies) {
        // The position before the update, compared afterwards to tell whether this enemy walked.
        // Exact comparison is enough, since an enemy that stands still keeps the very same values.
        const double x = e.x, y = e.y, z = e.z;
        gs_TargetrangeEnemy_Update(&e);
        // Tested after the update, so an enemy that its own update removes starts no effect and no
        // footsteps in this frame.
        if (!e.inUse) continue;
        if (e.doorFlag) {
            Util_CsePlay(L(g, GS_CSE_DOORBLK), 0, "DefaultAnim");
            e.doorFlag = 0;
        }
        // True one count before the windup is complete: with a windup of 30, at 29. Testing for
        // equality, here and on the boss counters below, starts the effect on one count instead of
        // on each frame after it.
        const bool windup = e.attacking && e.windup + 1 == gs_TargetrangeEnemy_AttackWindup();
        const bool boss2 = e.kind == 4 && ((e.boss2.state == 5 && e.boss2.points > 8 && e.boss2.counter == 9) ||
                                           (e.boss2.state == 9 && e.boss2.counter == 30));
        if (windup || boss2) {
            HostPrintf("DrawEnemyAtkEffect\n");
            DrawEnemyAtkEffect(&e, g);
        }
        // Kinds above 4 never cause footsteps, however they move.
        if (e.kind <= 4 && (e.x != x || e.y != y || e.z != z)) moved = true;
    }
    static const int kWalk[3] = {GS_SE_WALK, GS_SE_ITAMA_WALK, GS_SE_TATAMI_WALK};
    // One footstep sound serves all the enemies. Movement while it plays keeps the delay at 10,
    // and frames in which nobody moves count it down, so the sound is cut only after 10 still
    // frames. After 4 still frames the delay is 6, and a new move puts it back to 10 without a
    // gap.
    if (moved) {
        if (g->footstepDelay <= 0) {
            g->footstepHandle = gs_Util_PlaySeByName(kWalk[g->stage >= 0 && g->stage < 3 ? g->stage : 0]);
            g->footstepDelay = 10;
        } else if (gs_Util_IsSePlaying(g->footstepHandle)) {
            g->footstepDelay = 10;
        }
    } else if (g->footstepDelay > 0 && --g->footstepDelay == 0) {
        StopFootsteps(g);
    }
}

void PlayFrame(GS_TARGETRANGE_DATA* g) {
    // Neither button is looked at while a window is open, so two windows cannot be opened over
    // each other. The early returns freeze the game: timer, script and enemies do not advance in
    // that frame.
    if (!g->windowOpen) {
        if (Util_IsPressedStart()) {
            HostPrintf("suspend window start\n");
            gs_SuspendWindow_Open(g);
            Util_PlaySystemSe(23);
            Util_CseUpdate(L(g, GS_CSE_COMMON_MENU));
            StopFootsteps(g);
            return;
        }
        if (Util_IsPressedSelect()) {
            HostPrintf("suspendplayinfo window start\n");
            gs_InfoWindow_Open(g);
            Util_PlaySystemSe(4);
            StopFootsteps(g);
            return;
        }
    }
    // The windows end differently. When the suspend window has closed, the rest of the frame is
    // played, even if result 0 has just asked to leave. The info window uses up every frame it is
    // open for, including the one in which it closes.
    if (g->suspend.open) {
        gs_SuspendWindow_Update(g);
        Util_CseUpdate(L(g, GS_CSE_COMMON_MENU));
        if (!gs_SuspendWindow_IsClosed(g)) return;
        if (gs_SuspendWindow_GetResult(g) == 0) g->exitRequest = 1;
    } else if (g->info.open) {
        gs_InfoWindow_Update(g);
        return;
    }

    gs_SpriteQueue_Clear();
    gs_Hit_Reset();
    gs_PlayTimer_Update(&g->timer);
    // While wave is set the script is not resumed, but its update below still runs.
    if (!g->script.wave) gs_Script_Resume(&g->script);
    // "run its update and its second per-frame step": the script gives no
    // step but its update, so nothing more runs here.
    gs_Script_Update(&g->script, g);
    gs_TargetrangePlayer_Input(&g->player);
    gs_TargetrangePlayer_Update(&g->player);
    if (g->player.switchFinished) gs_Util_PlaySeByName(GS_SE_WEAPON);
    if (g->player.reloadFinished) gs_Util_PlaySeByName(GS_SE_RELOAD);
    gs_Life_Update(&g->life);
    // Copied after the player has moved and before the enemies update and the hits are resolved,
    // so that all of them work with this frame's sight. The target, the game data and the hit
    // shape each hold their own copy, and all must agree.
    g->target.sightX = g->player.x;
    g->target.sightY = g->player.y;
    g->target.sightXd = g->player.x;
    g->target.sightYd = g->player.y;
    g->sightX = g->player.x;
    g->sightY = g->player.y;
    gs_HitShapeSet_SetBase(&g->sight, g->player.x, g->player.y);
    gs_HitShapeSet_Place(&g->sight);
    UpdateEnemies(g);
    Util_CseUpdate(L(g, GS_CSE_ATK_EFFECT));
    // Once the door animation has ended the part is hidden instead of advanced, and it stays so
    // until an enemy raises doorFlag again.
    if (Util_CseIsDone(L(g, GS_CSE_DOORBLK), 0))
        Util_CseSetPartHidden(L(g, GS_CSE_DOORBLK), 0, 1);
    else
        Util_CseUpdate(L(g, GS_CSE_DOORBLK));
    for (GsShelter& s : g->shelters) gs_TargetrangeShelter_Update(&s);
    for (GsItem& item : g->recovery) gs_RecoveryItem_Update(&item);
    for (GsItem& item : g->ammo) gs_AmmoItem_Update(&item);
    // Comes after every object has moved, so hits are judged on this frame's positions. The HUD
    // follows, to show what the hits have changed.
    gs_Hit_Resolve(g);
    gs_TargetrangeGame_UpdateHud(g);
}

// ---- end of a game

void UpdateGameOver(GS_TARGETRANGE_DATA* g) {
    const CseRef& over = L(g, GS_CSE_GAMEOVER);
    // Fades in, waits for circle, fades out, then goes to the results. The two waits on
    // Util_CseIsDone rely on the layout being advanced under the switch in every step.
    switch (Step(g)) {
    case 0:
        gs_Util_StopMusic();
        gs_Util_PlayMusic(2);
        Util_CsePlay(over, 0, "in");
        Util_CsePlay(over, 276, "DefaultAnim");
        GotoStep(g, 1000);
        break;
    case 1000:
        if (Util_CseIsDone(over, 0)) GotoStep(g, 2000);
        break;
    case 2000:
        if (Util_IsPressedCircle()) {
            Util_CsePlay(over, 0, "out");
            GotoStep(g, 3000);
        }
        break;
    case 3000:
        if (Util_CseIsDone(over, 0)) GotoStep(g, 10000);
        break;
    case 10000: Goto(g, GS_STATE_RESULTS); break;
    default: break;
    }
    Util_CseUpdate(over);
}

void UpdateEnding(GS_TARGETRANGE_DATA* g) {
    const CseRef& end = L(g, GS_CSE_END);
    switch (Step(g)) {
    case 0:
        gs_Util_StopMusic();
        Util_CsePlay(end, 0, "DefaultAnim");
        g->endingCounter = 0;
        GotoStep(g, 1);
        break;
    case 1: {
        // Counted up before the cues are compared, so the first update of this step is frame 1.
        // The cap stops the counter from overflowing, and no cue lies near it.
        g->endingCounter = Util_IncCapped(g->endingCounter, 99999);
        struct Cue {
            int frame, cue;
        };
        static const Cue kCues[] = {{160, GS_SE_END_SHOT}, {420, GS_SE_GUNSHOT_UP}, {680, GS_SE_HIT},
                                    {680, GS_SE_BOSS_SHOT}, {900, GS_SE_GRENADE},   {920, GS_SE_GRENADE},
                                    {940, GS_SE_GRENADE},   {960, GS_SE_GRENADE},   {980, GS_SE_GRENADE},
                                    {988, GS_SE_EXPLOSION}, {1024, GS_SE_BOMB},     {2064, GS_SE_HANDGUN}};
        // The loop does not stop at the first match because one frame may hold several cues: at
        // 680 two sounds start together.
        for (const Cue& c : kCues)
            if (c.frame == g->endingCounter) gs_Util_PlaySeByName(c.cue);
        if (Util_CseIsDone(end, 0)) GotoStep(g, 2);
        break;
    }
    case 2:
        Util_CseSetPartHidden(end, 0, 1);
        Goto(g, GS_STATE_RESULTS);
        break;
    default: break;
    }
    Util_CseUpdate(end);
}

// The entries a finished game would make: its total and its time.
void BuildRecords(const GS_TARGETRANGE_DATA* g, const char* name, GsScoreRecord* score, GsTimeRecord* time) {
    gs_ScoreRecord_Set(score, gs_TargetrangeGame_TotalScore(g), name);
    gs_TimeRecord_Set(time, g->timer.minutes, g->timer.seconds, name);
}

void UpdateResults(GS_TARGETRANGE_DATA* g) {
    const CseRef& res = L(g, GS_CSE_RESULTS);
    GsScoreRecord score;
    GsTimeRecord time;
    switch (Step(g)) {
    case 0:
        g->resultsStep = 0;
        g->blinkTimer = kBlinkFrames;
        Util_CsePlay(res, 126, "DefaultAnim");
        if (g->allClear) {
            gs_Util_StopMusic();
            gs_Util_PlayMusic(0);
        } else {
            // Has to happen before the total is built, because each remaining life adds 5000. A
            // run ended by a failed load can still have lives: with 3 left it would gain 15000
            // points.
            g->life.counter.value = 0;
        }
        // The name is a placeholder, as these records are only ranked and then dropped. Name entry
        // builds them again with the name the player typed.
        BuildRecords(g, "AAA", &score, &time);
        g->scoreRank = gs_TargetrangeRanking_ScoreRank(&g->rankings, &score);
        // A run that was not cleared has no valid time, so it is put outside the table without
        // being ranked.
        g->timeRank = g->allClear ? gs_TargetrangeRanking_TimeRank(&g->rankings, &time) : GS_RANK_OUTSIDE;
        g->newRecord = g->scoreRank < GS_RANK_OUTSIDE || g->timeRank < GS_RANK_OUTSIDE;
        TraceResults(g);
        GotoStep(g, 1);
        break;
    case 1: {
        // Step 17 reveals row 105, so without a new record the count stops at 16 and that row
        // stays hidden.
        const int limit = g->newRecord ? 17 : 16;
        if (SubStep(g) == 0) {
            if (Util_IsPressedCircle()) {
                g->resultsStep = limit;
                // Skipping starts the first nine rows at once. The tenth is left to the loop
                // below: with a limit of 17 the step matches its entry and row 105 plays, while 16
                // matches no entry.
                for (int i = 0; i < 9; ++i) Util_CsePlay(res, kResultRows[i], "DefaultAnim");
            } else if (g->resultsStep < limit && --g->blinkTimer < 0) {
                g->blinkTimer = kBlinkFrames;
                ++g->resultsStep;
            }
            if (g->resultsStep >= limit) {
                g->blinkTimer = 0;
                // Waiting is a sub-step of its own, so the press that skips the reveal cannot also
                // close the results; that takes another press.
                Mhscene_SetScene3(&g->scene, 10000);
            }
            for (int i = 0; i < 10; ++i)
                if (g->resultsStep == kResultSteps[i]) Util_CsePlay(res, kResultRows[i], "DefaultAnim");
        } else if (SubStep(g) == 10000) {
            if (Util_IsPressedCircle()) Mhscene_SetScene3(&g->scene, 20000);
        } else if (SubStep(g) == 20000) {
            GotoStep(g, 2);
        }
        break;
    }
    case 2:
        Util_CseSetPartHidden(res, 126, 1);
        for (int row : kResultRows) Util_CseSetPartHidden(res, row, 1);
        Goto(g, g->newRecord ? GS_STATE_NAME_ENTRY : GS_STATE_SCORE_RANKING);
        break;
    default: break;
    }
    Util_CseUpdate(res);
}

void UpdateNameEntry(GS_TARGETRANGE_DATA* g) {
    const CseRef& name = L(g, GS_CSE_NAME);
    switch (Step(g)) {
    case 0:
        gs_TargetrangeGame_HideLayouts(g);
        Util_CsePlay(name, 126, "DefaultAnim");
        Util_CsePlay(name, 0, "DefaultAnim");
        Util_CsePlay(name, 147, "DefaultAnim");
        Util_CsePlay(L(g, GS_CSE_SIGHT), 0, "DefaultAnim");
        HostPrintf("NameInput Init\n");
        GotoStep(g, 1);
        break;
    case 1: {
        GsNameInput* in = &g->nameInput;
        gs_NameInput_Update(in);
        const GsPlayer& p = in->player;
        // The sight follows the name input's own player, not the one used in play.
        Util_CsePlayAt(L(g, GS_CSE_SIGHT), 0, p.x, p.y, "DefaultAnim");
        if (p.fired) {
            // The sight's shot effect, as in play (the keyboard fires only
            // its handgun).
            static const int kParts[GS_WEAPON_COUNT] = {0, 70, 0, 272};
            static const char* const kPhases[3] = {"0", "1", "2"};
            Util_CsePlayAt(L(g, GS_CSE_HIT), kParts[p.firedKind], p.x, p.y, kPhases[g->shotPhase]);
            // Runs 0, 1, 2 and back to 0, so that shots in a row play different animations. It
            // indexes kPhases and must stay in that range.
            g->shotPhase = (g->shotPhase + 1) % 3;
            gs_Util_PlaySeByName(GS_SE_HANDGUN);
        }
        Util_CseUpdate(L(g, GS_CSE_SIGHT));
        Util_CseUpdate(L(g, GS_CSE_HIT));
        if (!gs_NameInput_IsActive(in)) {
            // Reads three characters at most, so the name needs no terminating zero when all three
            // are filled.
            HostTrace::Event("Targetrange::Name", std::string(in->name, strnlen(in->name, 3)));
            GotoStep(g, 2);
        }
        break;
    }
    case 2: {
        for (int part : {126, 0, 147}) Util_CseSetPartHidden(name, part, 1);
        Util_CseSetPartHidden(L(g, GS_CSE_SIGHT), 0, 1);
        if (g->newRecord) {
            GsScoreRecord score;
            GsTimeRecord time;
            // Gives the same total and time as were ranked in the results, since neither score,
            // life nor timer changes in between.
            BuildRecords(g, g->nameInput.name, &score, &time);
            gs_TargetrangeRanking_InsertScore(&g->rankings, &score);
            if (g->allClear) gs_TargetrangeRanking_InsertTimer(&g->rankings, &time);
            const bool cleared = g->allClear != 0;
            // A run that was not cleared is stored with the time 59:59, as its own time would look
            // better than a full clear.
            gs_TargetrangeRanking_Store(&g->rankings, gs_TargetrangeGame_TotalScore(g), cleared ? g->timer.minutes : 59,
                                        cleared ? g->timer.seconds : 59);
        }
        Goto(g, GS_STATE_SCORE_RANKING);
        break;
    }
    default: break;
    }
    Util_CseUpdate(name);
}

// The two ranking screens around the sliding rows of the ranking view.
void UpdateRanking(GS_TARGETRANGE_DATA* g, int part) {
    // The argument part is both the layout part to animate and the choice of table: 0 shows the
    // scores, 500 the times.
    const CseRef& rank = L(g, GS_CSE_RANKING);
    switch (Step(g)) {
    case 0:
        Util_CsePlay(rank, 126, "DefaultAnim");
        Util_CsePlay(rank, part, "in");
        gs_RankingView_Open(&g->view, part == 0 ? 0 : 1);
        // timeRank is also 0 when no game has been ranked, which looks like first place. Testing
        // allClear as well keeps an idle visit from the title from highlighting the top time.
        g->highlight = part == 0 ? g->newRecord : (g->timeRank < 10 && g->allClear);
        g->view.highlight = g->highlight;
        g->view.scoreRank = g->scoreRank;
        g->view.timeRank = g->timeRank;
        GotoStep(g, 1000);
        break;
    case 1000:
        if (Util_CseIsDone(rank, part)) GotoStep(g, 2500);
        break;
    case 2500:
        gs_RankingView_Update(&g->view);
        if (g->view.busy) break;
        // Copied from the view and used to choose the way out: a quick close hides the part at
        // once and skips the "out" animation and the wait for it.
        g->quickClose = g->view.quickClose;
        HostTrace::Event("Targetrange::RankingClosed", part == 0 ? 0 : 1, g->quickClose);
        if (g->quickClose) {
            Util_CseSetPartHidden(rank, part, 1);
            GotoStep(g, 5000);
        } else {
            Util_CsePlay(rank, part, "out");
            GotoStep(g, 4000);
        }
        break;
    case 4000:
        if (Util_CseIsDone(rank, part)) GotoStep(g, 5000);
        break;
    case 5000:
        g->highlight = g->viewFlagA = g->viewFlagB = g->quickClose = 0;
        // The score screen leaves before the ranks are cleared, because the time screen that
        // follows still needs timeRank. Only the second screen wipes them, so that a later idle
        // visit highlights nothing.
        if (part == 0) {
            Goto(g, GS_STATE_TIME_RANKING);
            break;
        }
        g->scoreRank = g->timeRank = 0;
        g->newRecord = 0;
        if (g->attract) {
            // Taken with the visit: left set, every game played after the
            // title once idled into the rankings would end back on the
            // title instead of leaving the range.
            g->attract = 0;
            ShowTitleMenu(g);
            Goto(g, GS_STATE_TITLE);
        } else {
            g->exitRequest = 1;
        }
        break;
    default: break;
    }
    Util_CseUpdate(rank);
}

// ---- drawing

void DrawPlayPicture(GS_TARGETRANGE_DATA* g) {
    // These calls fill the sprite queue and the flush paints it, so all layouts drawn after the
    // flush lie on top of the field. The windows come last, over the HUD.
    for (GsShelter& s : g->shelters) gs_TargetrangeShelter_Draw(&s);
    for (GsEnemy& e : g->enemies) gs_TargetrangeEnemy_Draw(&e);
    for (GsItem& item : g->recovery) gs_RecoveryItem_Draw(&item);
    for (GsItem& item : g->ammo) gs_AmmoItem_Draw(&item);
    gs_Script_DrawDispBg(&g->script);
    gs_SpriteQueue_Flush();
    // Emptied once drawn: frames without a play step (windows, game over)
    // queue the same pictures again and would otherwise draw them twice.
    gs_SpriteQueue_Clear();
    Util_CseDraw(L(g, GS_CSE_ATK_EFFECT));
    // bgLayouts is null until it has been set, and only its first entry is used here, while the
    // script moves the area.
    if (g->bgLayouts && g->bgLayouts[0].cse && g->script.areaMoving) Util_CseDraw(g->bgLayouts[0].cse);
    // In play, only step 10000 shows the field; the loading steps cover it in black. The HUD is
    // drawn after this and so stays visible during a load.
    if (g->scene.cur[1] != 10000) gs_Util_DrawRect(255, 0, 0, 0, 0, 0, 480, 272);
    Util_CseDraw(L(g, GS_CSE_DOORBLK));
    Util_CseDraw(L(g, GS_CSE_WAIT));
    gs_TargetrangeGame_DrawHud(g);
    if (g->suspend.open) {
        Util_CseDraw(L(g, GS_CSE_COMMON_MENU));
        gs_SuspendWindow_Draw(g);
    }
    if (g->info.open) {
        Util_CseDraw(L(g, GS_CSE_MENU_BAR));
        gs_TargetrangeGame_DrawInfoTitle(g);
        Util_CseDraw(L(g, GS_CSE_MANUAL));
    }
}

}  // namespace

// Every layout access here goes through this check. Before the layouts are attached, or with a
// slot outside 0 to GS_CSE_SLOTS - 1, the caller gets the empty layout instead of a bad read.
const CseRef& gs_TargetrangeGame_Layout(const GS_TARGETRANGE_DATA* g, int slot) {
    return g->layouts && slot >= 0 && slot < GS_CSE_SLOTS ? g->layouts[slot].cse : kNoLayout;
}

// Wipes the whole block, pointers included, without freeing anything, so a game that has loaded a
// script must be released first. Layouts set earlier are lost as well and have to be attached
// again. The rankings are loaded here and not in the reset, so they last from game to game.
void gs_TargetrangeGame_Init(GS_TARGETRANGE_DATA* g) {
    std::memset(static_cast<void*>(g), 0, sizeof *g);
    gs_TargetrangeRanking_Load(&g->rankings);
    gs_TargetrangeGame_Reset(g);
}

// Prepares a fresh game, from Init and again at the first step of play. It leaves rankings,
// course, layouts, attract and the record flags as they are. The player comes first because the
// target and the sight take their position and size from it.
void gs_TargetrangeGame_Reset(GS_TARGETRANGE_DATA* g) {
    gs_TargetrangePlayer_Init(&g->player, &g->course);
    gs_Life_Init(&g->life);
    ResetTarget(g);
    gs_HitShapeSet_Reset(&g->sight);
    gs_HitShapeSet_AddRect(&g->sight, 0, 0, g->player.cursorWd, g->player.cursorHd, 0);
    g->sightX = g->player.x;
    g->sightY = g->player.y;
    gs_HitShapeSet_Reset(&g->wide);
    gs_HitShapeSet_AddRect(&g->wide, 0, 0, 50, 50, 0);
    g->wideA = g->wideB = 100;
    HostPrintf("GS_TARGETRANGE_DATA size = %d\n", int(GS_TARGETRANGE_DATA_LOGGED_SIZE));
    gs_TargetrangeEnemy_SetLifeGauge(&g->life);
    gs_TargetrangeEnemy_SetTable(g->enemies, GS_ENEMY_COUNT);
    for (GsEnemy& e : g->enemies) gs_TargetrangeEnemy_Clear(&e);
    // Form 6's carried damage belongs to one game: kept between games it
    // would let form 7 start hurt by the damage dealt in an earlier game.
    gs_LastBoss_ResetCarriedDamage();
    for (GsReserveTarget& r : g->reserves) gs_TargetrangeReserve_Init(&r);
    for (GsShelter& s : g->shelters) gs_TargetrangeShelter_Clear(&s);
    g->titleCursor = 0;
    g->titleIdle = kIdleFrames;
    for (GsItem& item : g->recovery) gs_RecoveryItem_Clear(&item);
    for (GsItem& item : g->ammo) gs_AmmoItem_Clear(&item);
    gs_SpriteQueue_Reset();
    gs_Hit_Reset();
    gs_PlayTimer_Init(&g->timer);
    gs_PlayTimer_Start(&g->timer);
    gs_Script_ReleaseArea(g);
    gs_NameInput_Init(&g->nameInput);
    gs_RankingView_Init(&g->view, 0);
    gs_Score_Reset();
    g->shotPhase = g->damagePhase = 0;
    g->reloadPromptShown = g->reloadGaugeShown = g->reloadWeapon = g->finalDamagePlayed = 0;
    g->endingCounter = 0;
    g->footstepDelay = g->footstepHandle = 0;
    g->allClear = g->exitRequest = g->gameOverShown = 0;
    g->stage = 0;
    gs_SuspendWindow_Init(g);
    gs_InfoWindow_Init(g);
}

// Keeps the pointer and does not copy, so the array must live as long as the game uses it and hold
// GS_CSE_SLOTS entries. All known parts are hidden at once, and each state then plays the ones it
// needs.
void gs_TargetrangeGame_SetLayouts(GS_TARGETRANGE_DATA* g, GsCseSlot* slots) {
    g->layouts = slots;
    gs_TargetrangeGame_HideLayouts(g);
}

void gs_TargetrangeGame_SetBgLayouts(GS_TARGETRANGE_DATA* g, GsCseSlot* slots) { g->bgLayouts = slots; }

void gs_TargetrangeGame_HideLayouts(GS_TARGETRANGE_DATA* g) {
    // Each list ends with -1, and the loop has no other stop. The results list fills all 12 places
    // with its 11 parts and the end mark, so one more part needs a larger array. A list without
    // its -1 would be read on through its zero filling and past its end.
    struct Parts {
        int slot;
        int parts[12];
    };
    static const Parts kUsed[] = {
        {GS_CSE_TITLE, {0, 12, -1}},
        {GS_CSE_SIGHT, {0, 3, 19, -1}},
        {GS_CSE_BATTLE_IF, {0, 33, 39, 42, 45, 67, 68, -1}},
        {GS_CSE_HIT, {0, 636, 516, 112, 152, 192, 232, 272, 70, -1}},
        {GS_CSE_RESULTS, {126, 0, 11, 18, 35, 51, 67, 94, 78, 84, 105, -1}},
        {GS_CSE_NAME, {126, 0, 147, -1}},
        {GS_CSE_RANKING, {126, 0, 500, -1}},
        {GS_CSE_GAMEOVER, {0, 276, -1}},
        {GS_CSE_DAMAGE, {0, 3, -1}},
        {GS_CSE_COMMON_MENU, {0, 12, 15, -1}},
        {GS_CSE_MANUAL, {0, 274, 176, -1}},
        {GS_CSE_DOORBLK, {0, -1}},
        {GS_CSE_END, {0, -1}},
        {GS_CSE_MENU_BAR, {0, -1}},
        {GS_CSE_ATK_EFFECT, {0, 19, 28, 37, 46, 55, 64, 73, 82, 91, -1}},
        {GS_CSE_WAIT, {0, -1}},
    };
    for (const Parts& p : kUsed)
        for (int i = 0; p.parts[i] >= 0; ++i) Util_CseSetPartHidden(L(g, p.slot), p.parts[i], 1);
}

void gs_TargetrangeGame_Update(GS_TARGETRANGE_DATA* g) {
    // All levels are synced before the dispatch, so the handlers start from the values requested
    // up to the last frame.
    Mhscene_SyncScene1(&g->scene);
    Mhscene_SyncScene2(&g->scene);
    Mhscene_SyncScene3(&g->scene);
    Mhscene_SyncScene4(&g->scene);
    // Traces a state once, on entry, not in every frame.
    if (g->scene.cur[0] != g->tracedState) {
        g->tracedState = g->scene.cur[0];
        HostTrace::Event("Targetrange::State", g->tracedState);
    }
    switch (g->scene.cur[0]) {
    case GS_STATE_START:
        ShowTitleMenu(g);
        Goto(g, GS_STATE_TITLE);
        break;
    case GS_STATE_TITLE: UpdateTitle(g); break;
    case GS_STATE_MANUAL: UpdateManual(g); break;
    case GS_STATE_PLAY: UpdatePlay(g); break;
    case GS_STATE_GAMEOVER: UpdateGameOver(g); break;
    case GS_STATE_ENDING: UpdateEnding(g); break;
    case GS_STATE_RESULTS: UpdateResults(g); break;
    case GS_STATE_NAME_ENTRY: UpdateNameEntry(g); break;
    case GS_STATE_SCORE_RANKING: UpdateRanking(g, 0); break;
    case GS_STATE_TIME_RANKING: UpdateRanking(g, 500); break;
    default: break;
    }
}

void gs_TargetrangeGame_Draw(GS_TARGETRANGE_DATA* g) {
    // Paints the whole 480 by 272 screen black first, so a state without a picture of its own,
    // such as the start state, shows black and not the last frame.
    gs_Util_DrawRect(255, 0, 0, 0, 0, 0, 480, 272);
    switch (g->scene.cur[0]) {
    case GS_STATE_TITLE: Util_CseDraw(L(g, GS_CSE_TITLE)); break;
    case GS_STATE_MANUAL:
        Util_CseDraw(L(g, GS_CSE_MENU_BAR));
        gs_TargetrangeGame_DrawInfoTitle(g);
        Util_CseDraw(L(g, GS_CSE_MANUAL));
        break;
    case GS_STATE_PLAY: DrawPlayPicture(g); break;
    case GS_STATE_GAMEOVER:
        DrawPlayPicture(g);
        Util_CseDraw(L(g, GS_CSE_GAMEOVER));
        break;
    case GS_STATE_ENDING: Util_CseDraw(L(g, GS_CSE_END)); break;
    case GS_STATE_RESULTS: gs_TargetrangeGame_DrawResults(g); break;
    case GS_STATE_NAME_ENTRY:
        Util_CseDraw(L(g, GS_CSE_NAME));
        // Drops whatever is still queued, so that the flush paints the name input alone. The sight
        // and its shot effect are drawn afterwards, to lie over the keys.
        gs_SpriteQueue_Clear();
        gs_NameInput_Draw(&g->nameInput);
        gs_SpriteQueue_Flush();
        Util_CseDraw(L(g, GS_CSE_SIGHT));
        Util_CseDraw(L(g, GS_CSE_HIT));
        break;
    case GS_STATE_SCORE_RANKING:
    case GS_STATE_TIME_RANKING:
        Util_CseDraw(L(g, GS_CSE_RANKING));
        gs_RankingView_Draw(&g->view, &g->rankings);
        break;
    default: break;
    }
}

// Set when the suspend window closes with result 0, or after the time ranking of a finished game.
// It stays set until the next reset.
int gs_TargetrangeGame_IsExitRequested(const GS_TARGETRANGE_DATA* g) { return g->exitRequest; }

// Frees the script buffers and the script's area; the attached layouts are left alone.
void gs_TargetrangeGame_Release(GS_TARGETRANGE_DATA* g) {
    FreeScript(g);
    gs_Script_ReleaseArea(g);
}

// Returns the lowest free index, or -1 when all slots are taken, which the caller must check
// before indexing.
int gs_TargetrangeGame_FreeEnemySlot(const GS_TARGETRANGE_DATA* g) {
    for (int i = 0; i < GS_ENEMY_COUNT; ++i)
        if (!g->enemies[i].inUse) return i;
    return -1;
}

// The reserve targets are never in use: only the enemies count.
int gs_TargetrangeGame_AnyEnemyActive(const GS_TARGETRANGE_DATA* g) {
    for (const GsEnemy& e : g->enemies)
        if (e.inUse) return 1;
    return 0;
}

int gs_TargetrangeGame_FreeRecoveryItem(const GS_TARGETRANGE_DATA* g) {
    for (int i = 0; i < GS_RECOVERY_COUNT; ++i)
        if (!g->recovery[i].active) return i;
    return -1;
}

// Score, clear bonus and 5000 for each life left. A clear on course 1 with a score of 12000 and 3
// lives gives 12000 + 30000 + 15000 = 57000. After an uncleared run the results have set life to
// 0, so only the score counts.
int gs_TargetrangeGame_TotalScore(const GS_TARGETRANGE_DATA* g) {
    const int bonus = g->allClear ? (g->course == 1 ? 30000 : 10000) : 0;
    return gs_Score_Get() + bonus + 5000 * g->life.counter.value;
}
