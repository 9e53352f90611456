// The play HUD, the suspend and information windows and the results lines.
#include <boost/shared_ptr.hpp>
#include <cstdio>

#include "host/Console.h"
#include "host/FrameClock.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"
#include "scene/common/minigame/UtilSound.h"
#include "scene/targetrange/game/gs_game.h"

namespace {

// Turns the game block into what the player sees: the play HUD, the enemy attack effects, the
// results lines and two windows. Update calls compare the player, weapon and life state with flags
// kept in the block, start or hide layout parts when something changes, and then advance the
// layouts. Draw calls put down the layouts and the digits and icons placed from table rows.
// gs_TargetrangeGame_StartHud has to come before the first HUD frame. Both windows report through
// the shared windowOpen flag.
const CseRef& HudLayout(const GS_TARGETRANGE_DATA* g, int slot) { return gs_TargetrangeGame_Layout(g, slot); }

const int kLifeParts[4] = {33, 39, 42, 45};
// One part per pellet, matched by index to the shotgun's pelletX and pelletY.
const int kPelletParts[5] = {516, 112, 152, 192, 232};
const char* const kPhaseAnims[3] = {"0", "1", "2"};
const char* const kDamageAnims[3] = {"DefaultAnim", "DefaultAnim1", "DefaultAnim3"};

// Right to left from (x, y): the units digit first, `step` apart.
void DrawDigitsRightToLeft(int value, int firstSprite, int x, int y, int step) {
    int digits[10];
    // The units come first: 120 splits into 0, 2, 1, drawn at x, x - step and x - 2 * step.
    const int n = gs_Util_SplitDigits(digits, value);
    for (int i = 0; i < n; ++i) gs_Util_DrawSpriteXY(firstSprite + digits[i], x - i * step, y);
}

// Hides all four parts before showing the first n, so a lost life disappears without tracking the
// old count. Three lives play parts 33, 39 and 42; a count outside 1..4 shows none.
void ShowLives(GS_TARGETRANGE_DATA* g) {
    const CseRef& hud = HudLayout(g, GS_CSE_BATTLE_IF);
    for (int part : kLifeParts) Util_CseSetPartHidden(hud, part, 1);
    const int lives = g->life.counter.value;
    const int n = lives >= 1 && lives <= 4 ? lives : 0;
    for (int i = 0; i < n; ++i) Util_CsePlay(hud, kLifeParts[i], "DefaultAnim");
}

// Plays the muzzle effect and sound in the one update where fired is set. shotPhase indexes a
// three-entry table and has to stay in 0..2.
void ShotEffects(GS_TARGETRANGE_DATA* g) {
    const GsPlayer& p = g->player;
    if (!p.fired) return;
    const CseRef& hit = HudLayout(g, GS_CSE_HIT);
    const char* anim = kPhaseAnims[g->shotPhase];
    switch (p.firedKind) {
    case GS_WEAPON_HANDGUN:
        Util_CsePlayAt(hit, 0, p.x, p.y, anim);
        gs_Util_PlaySeByName(GS_SE_HANDGUN);
        break;
    case GS_WEAPON_RIFLE:
        Util_CsePlayAt(hit, 636, p.x, p.y, anim);
        gs_Util_PlaySeByName(GS_SE_RIFLE);
        break;
    case GS_WEAPON_SHOTGUN: {
        const GsWeapon& w = p.weapons.weapons[GS_WEAPON_SHOTGUN];
        for (int i = 0; i < 5; ++i) Util_CsePlayAt(hit, kPelletParts[i], w.pelletX[i], w.pelletY[i], anim);
        gs_Util_PlaySeByName(GS_SE_SHOTGUN);
        break;
    }
    // Every other kind is shown as a grenade with the fixed animation "0", though the phase below
    // still moves on.
    default:
        Util_CsePlayAt(hit, 272, p.x, p.y, "0");
        gs_Util_PlaySeByName(GS_SE_GRENADE);
        break;
    }
    g->shotPhase = (g->shotPhase + 1) % 3;
}

void SwitchIcon(GS_TARGETRANGE_DATA* g) {
    if (!g->player.switchStarted) return;
    const CseRef& hud = HudLayout(g, GS_CSE_BATTLE_IF);
    Util_CseSetPartHidden(hud, 68, 1);
    Util_CseSetPartHidden(hud, 67, 1);
    // The icon turn "by the new current weapon and the player's switch-direction
    // flag": no such flag is described for the player, whose switch always
    // goes forward through the cycle (L only), so the flag counts as set and
    // the turns on part 67 are the ones played, by the weapon still current.
    static const char* const kForward[GS_WEAPON_COUNT] = {"0to1", "3to0", "1to2", "2to3"};
    // Indexed by weapon number, not by place in the cycle: weapon 1 plays "3to0" and weapon 2
    // plays "1to2". Renumbering the weapons means reordering this table.
    Util_CsePlay(hud, 67, kForward[g->player.weapons.current]);
}

}  // namespace

// Starts the sight and HUD layouts, then runs one full update so that the first draw already shows
// the right state. Flags and phases in the block are taken as they stand, not reset here.
void gs_TargetrangeGame_StartHud(GS_TARGETRANGE_DATA* g) {
    Util_CsePlay(HudLayout(g, GS_CSE_SIGHT), 0, "DefaultAnim");
    Util_CsePlay(HudLayout(g, GS_CSE_BATTLE_IF), 0, "DefaultAnim");
    Util_CsePlay(HudLayout(g, GS_CSE_BATTLE_IF), 67, "3to0");
    // 200 frames of the layout at once: the icon turn is over when play begins.
    if (const CseRef& hud = HudLayout(g, GS_CSE_BATTLE_IF)) hud->Update(200.0f * FrameClockPtr->frameSeconds);
    ShowLives(g);
    gs_TargetrangeGame_UpdateHud(g);
}

// Starts parts first and advances the layouts afterwards, so whatever begins in this call also
// gets its first step in it. It relies on gs_Life_Update having set lostThisFrame for the current
// frame.
void gs_TargetrangeGame_UpdateHud(GS_TARGETRANGE_DATA* g) {
    GsPlayer& p = g->player;
    const GsWeaponSet& set = p.weapons;
    const CseRef& sight = HudLayout(g, GS_CSE_SIGHT);
    Util_CsePlayAt(sight, 0, p.x, p.y, "DefaultAnim");

    // The flag makes the prompt and its voice start once per empty magazine, not every frame. It
    // falls only when the magazine holds rounds again.
    if (g->reloadPromptShown) {
        if (gs_WeaponSet_GetMagazine(&set) > 0) {
            Util_CseSetPartHidden(sight, 3, 1);
            g->reloadPromptShown = 0;
        }
    } else if (gs_WeaponSet_GetMagazine(&set) == 0 && !g->reloadGaugeShown) {
        Util_CsePlayAt(sight, 3, 0, 0, "DefaultAnim");
        g->reloadPromptShown = 1;
        gs_Util_PlaySeByName(GS_SE_RELOAD_VO);
    }

    // While reloading, the gauge part follows the sight. It is hidden on the first update after
    // the reload ends.
    if (g->reloadGaugeShown) {
        if (gs_WeaponSet_IsReloading(&set)) {
            gs_Util_CseSetPartPosition(sight, 19, p.x, p.y);
        } else {
            Util_CseSetPartHidden(sight, 19, 1);
            g->reloadGaugeShown = 0;
        }
    } else if (gs_WeaponSet_IsReloading(&set)) {
        static const char* const kGaugeAnims[GS_WEAPON_COUNT] = {"DefaultAnim", "rifle", "shot", "gre"};
        // Hides the prompt but leaves reloadPromptShown set, so the branch above clears it once
        // the magazine is filled.
        Util_CseSetPartHidden(sight, 3, 1);
        g->reloadGaugeShown = 1;
        g->reloadWeapon = set.current;
        Util_CsePlayAt(sight, 19, p.x, p.y, kGaugeAnims[set.current]);
    }

    ShotEffects(g);
    SwitchIcon(g);
    ShowLives(g);

    // Once the last life is gone, finalDamagePlayed shuts out further damage effects, so the final
    // animation cannot be started twice.
    if (g->life.lostThisFrame && !g->finalDamagePlayed) {
        gs_Util_PlaySeByName(GS_SE_ENEMY_ATTACK);
        if (g->life.counter.value <= 0) {
            Util_CsePlay(HudLayout(g, GS_CSE_DAMAGE), 3, "DefaultAnim");
            g->finalDamagePlayed = 1;
            // The player is disabled as soon as the final animation starts, before gameOverShown
            // is set.
            gs_TargetrangePlayer_Disable(&p);
        } else {
            // Ordinary hits rotate through three animations; the remainder keeps the index inside
            // the table.
            Util_CsePlay(HudLayout(g, GS_CSE_DAMAGE), 0, kDamageAnims[g->damagePhase]);
            g->damagePhase = (g->damagePhase + 1) % 3;
        }
    }

    Util_CseUpdate(HudLayout(g, GS_CSE_HIT));
    Util_CseUpdate(sight);
    Util_CseUpdate(HudLayout(g, GS_CSE_BATTLE_IF));
    Util_CseUpdate(HudLayout(g, GS_CSE_DAMAGE));
    Util_CseUpdate(HudLayout(g, GS_CSE_WAIT));
    // Checked after the layouts have advanced. Testing finalDamagePlayed first means part 3 counts
    // as finished only if the final animation was really started.
    if (g->finalDamagePlayed && Util_CseIsDone(HudLayout(g, GS_CSE_DAMAGE), 3)) g->gameOverShown = 1;
}

// Call order is layer order: the sight at the bottom, then the gauge, the HUD with its numbers,
// and the hit and damage effects on top.
void gs_TargetrangeGame_DrawHud(GS_TARGETRANGE_DATA* g) {
    const GsPlayer& p = g->player;
    const GsWeaponSet& set = p.weapons;
    Util_CseDraw(HudLayout(g, GS_CSE_SIGHT));
    if (gs_WeaponSet_IsReloading(&set)) {
        const GsPlacement* gauge = gs_Util_Placement(72);
        // Half the gauge's size is taken off so that it is centred on the sight.
        gs_WeaponSet_DrawReloadGauge(&set, p.x - gauge->width / 2, p.y - gauge->height / 2);
    }
    Util_CseDraw(HudLayout(g, GS_CSE_BATTLE_IF));

    // Time: mm:ss right to left from its row.
    const GsPlacement* time = gs_Util_Placement(1);
    const int step = time->width;
    // Listed from the units of the seconds to the tens of the minutes, with 213 as the separator.
    // 03:07 gives 210, 203, 213, 206, 203. Minutes must stay below 100, as a tens value of 10
    // would land on the separator sprite.
    const int parts[5] = {203 + g->timer.seconds % 10, 203 + g->timer.seconds / 10, 213,
                          203 + g->timer.minutes % 10, 203 + g->timer.minutes / 10};
    for (int i = 0; i < 5; ++i) gs_Util_DrawSpriteXY(parts[i], time->x - i * step, time->y);
    const GsPlacement* score = gs_Util_Placement(0);
    DrawDigitsRightToLeft(gs_Score_Get(), 203, score->x, score->y, score->width);

    // The reserve and magazine are left out during a weapon switch, while the layout shows the
    // icon turning.
    if (!gs_WeaponSet_IsSwitching(&set)) {
        gs_Util_DrawPlacement(150);
        const GsPlacement* reserve = gs_Util_Placement(149);
        // The handgun shows one fixed sprite where the other weapons show a reserve count.
        if (set.current == GS_WEAPON_HANDGUN) {
            gs_Util_DrawSpriteXY(237, reserve->x, reserve->y);
        } else {
            int digits[10];
            const int n = gs_Util_SplitDigits(digits, gs_WeaponSet_GetReserve(&set));
            // This row runs left to right, so the digits are read backwards: 45 splits into 5, 4
            // and is drawn as 4, then 5 one width further on.
            for (int i = 0; i < n; ++i)
                gs_Util_DrawSpriteXY(226 + digits[n - 1 - i], reserve->x + i * reserve->width, reserve->y);
        }
        // Row 151 places the first round's icon, while the spacing comes from the width of row
        // 152.
        const GsPlacement* icon = gs_Util_Placement(151);
        const int iconStep = gs_Util_Placement(152)->width;
        for (int i = 0; i < gs_WeaponSet_GetMagazine(&set); ++i)
            gs_Util_DrawSpriteXY(141, icon->x + i * iconStep, icon->y);
    }
    Util_CseDraw(HudLayout(g, GS_CSE_HIT));
    Util_CseDraw(HudLayout(g, GS_CSE_DAMAGE));
}

// Plays a pair of effect parts at the enemy, using the first finished part and its neighbour. If
// none of the first nine is finished the effect is skipped for this call.
void DrawEnemyAtkEffect(const GsEnemy* e, GS_TARGETRANGE_DATA* g) {
    static const int kParts[10] = {0, 19, 28, 37, 46, 55, 64, 73, 82, 91};
    const CseRef& fx = HudLayout(g, GS_CSE_ATK_EFFECT);
    int index = -1;
    // Stops at index 8 so that index + 1 still lies within the ten parts.
    for (int i = 0; i < 9 && index < 0; ++i)
        if (Util_CseIsDone(fx, kParts[i])) index = i;
    if (index < 0) {
        HostPrintf("DrawEnemyAtkEffect return\n");
        return;
    }
    // Rows that stay -1 mean no offset: kind 3 and those above 4 play both parts at the enemy's
    // own position.
    int rows[2] = {-1, -1};
    switch (e->kind) {
    case 0: rows[0] = 13, rows[1] = 14; break;
    case 1: rows[0] = 21, rows[1] = 22; break;
    case 2: rows[0] = 31, rows[1] = 32; break;
    case 4: rows[0] = 46, rows[1] = 47; break;
    default: break;
    }
    HostPrintf("DrawEnemyAtkEffect index %d %d\n", index, index + 1);
    for (int k = 0; k < 2; ++k) {
        int x = int(e->x), y = int(e->y);
        if (rows[k] >= 0) {
            const GsPlacement* p = gs_Util_Placement(rows[k]);
            // Offsets shrink and grow with the enemy: an offset of 20 at scale 0.5 moves the
            // effect by 10.
            x += int(p->x * e->scaleX);
            y += int(p->y * e->scaleY);
        }
        Util_CsePlayAt(fx, kParts[index + k], x, y, "DefaultAnim");
    }
}

// Reveals the lines one after another as resultsStep rises: the score at 3, then further lines at
// 5, 7, 9, 11, 14 and 16. Lines already shown are drawn again on each call.
void gs_TargetrangeGame_DrawResults(GS_TARGETRANGE_DATA* g) {
    Util_CseDraw(HudLayout(g, GS_CSE_RESULTS));
    const int s = g->resultsStep;
    // The digit width of row 75 sets the spacing for every line below.
    const int step = gs_Util_Placement(75)->width;
    auto number = [&](int row, int value) {
        const GsPlacement* p = gs_Util_Placement(row);
        DrawDigitsRightToLeft(value, 158, p->x, p->y, step);
    };
    auto dashes = [&](int row, int count) {
        const GsPlacement* p = gs_Util_Placement(row);
        // Five dashes stand in for a time, so the third uses the separator sprite 197; a two-dash
        // line uses only 196.
        for (int i = 0; i < count; ++i) gs_Util_DrawSpriteXY(i == 2 && count == 5 ? 197 : 196, p->x - i * step, p->y);
    };
    const bool cleared = g->allClear != 0;
    // For display only, as the total below comes from its own function. A clear shows 30000 on
    // course 1 and 10000 on any other course; without a clear it is 0.
    const int bonus = cleared ? (g->course == 1 ? 30000 : 10000) : 0;
    if (s >= 3) number(75, gs_Score_Get());
    if (s > 4) number(76, bonus);
    if (s > 6) number(77, g->life.counter.value * 5000);
    if (s > 8) number(78, gs_TargetrangeGame_TotalScore(g));
    if (s > 10) {
        // Ranks above 9 are shown as two dashes instead of a number.
        if (g->scoreRank > 9)
            dashes(79, 2);
        else
            number(79, g->scoreRank);
    }
    if (s > 13) {
        if (!cleared) {
            dashes(80, 5);
        } else {
            const GsPlacement* p = gs_Util_Placement(80);
            const int parts[5] = {158 + g->timer.seconds % 10, 158 + g->timer.seconds / 10, 197,
                                  158 + g->timer.minutes % 10, 158 + g->timer.minutes / 10};
            // Below ten minutes the leading zero is left off by drawing four sprites: 3:07 gives
            // 165, 158, 197, 161.
            const int n = g->timer.minutes >= 10 ? 5 : 4;
            for (int i = 0; i < n; ++i) gs_Util_DrawSpriteXY(parts[i], p->x - i * step, p->y);
        }
    }
    if (s >= 16) {
        // A time rank needs a clear, so an unfinished game shows dashes whatever timeRank holds.
        if (!cleared || g->timeRank > 9)
            dashes(81, 2);
        else
            number(81, g->timeRank);
    }
}

// Picks the heading by the information window's page, with any page other than 0 using the second
// text.
void gs_TargetrangeGame_DrawInfoTitle(GS_TARGETRANGE_DATA* g) {
    char line[64];
    std::snprintf(line, sizeof line, "%s", g->info.page == 0 ? "\x81\xa1\x91\x80\x8d\xec\x90\xe0\x96\xbe  NOXHOLM"
                                                             : "\x81\xa1\x83Q\x81[\x83\x80\x90\xe0\x96\xbe  NOXHOLM");
    const GsPlacement* p = gs_Util_Placement(60);
    gs_Util_DrawText(p->x, p->y, line);
}

// ---- the suspend window

void gs_SuspendWindow_Init(GS_TARGETRANGE_DATA* g) { gs_SuspendWindow_Reset(&g->suspend); }

// Passing the address of windowOpen lets the common window code write the same flag that the
// information window sets.
void gs_SuspendWindow_Open(GS_TARGETRANGE_DATA* g) {
    gs_SuspendWindow_Start(&g->suspend, HudLayout(g, GS_CSE_COMMON_MENU), &g->windowOpen);
}

void gs_SuspendWindow_Update(GS_TARGETRANGE_DATA* g) {
    gs_SuspendWindow_Step(&g->suspend, HudLayout(g, GS_CSE_COMMON_MENU), &g->windowOpen);
}

// Draws text only while the question is up; the window's frame belongs to the layout and is not
// drawn here.
void gs_SuspendWindow_Draw(GS_TARGETRANGE_DATA* g) {
    if (!g->suspend.questionShown) return;
    const GsPlacement* q = gs_Util_Placement(2);
    const GsPlacement* yes = gs_Util_Placement(4);
    const GsPlacement* no = gs_Util_Placement(3);
    // "Quit the mini-game?", "yes", "no" in Shift-JIS.
    gs_Util_DrawTextCentered(q->x, q->y,
                             "\x83\x7e\x83\x6a\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82"
                             "\xb7\x82\xa9\x81\x48");
    gs_Util_DrawTextCentered(yes->x, yes->y, "\x82\xcd\x82\xa2");
    gs_Util_DrawTextCentered(no->x, no->y, "\x82\xa2\x82\xa2\x82\xa6");
}

int gs_SuspendWindow_IsClosed(const GS_TARGETRANGE_DATA* g) { return g->suspend.open ? 0 : 1; }
int gs_SuspendWindow_GetResult(const GS_TARGETRANGE_DATA* g) { return g->suspend.result; }

// ---- the information window

void gs_InfoWindow_Init(GS_TARGETRANGE_DATA* g) { g->info = GsInfoWindow{0, 0}; }

// Always opens on page 0, whose part is 0; part 176 is shown with either page.
void gs_InfoWindow_Open(GS_TARGETRANGE_DATA* g) {
    g->info = GsInfoWindow{1, 0};
    g->windowOpen = 1;
    Util_CsePlay(HudLayout(g, GS_CSE_MANUAL), 176, "DefaultAnim");
    Util_CsePlay(HudLayout(g, GS_CSE_MANUAL), 0, "DefaultAnim");
    Util_CsePlay(HudLayout(g, GS_CSE_MENU_BAR), 0, "DefaultAnim");
}

// Closing is tested before paging, so a close button wins over a direction pressed in the same
// frame. The layouts are advanced even when the window is closed.
void gs_InfoWindow_Update(GS_TARGETRANGE_DATA* g) {
    GsInfoWindow& w = g->info;
    if (w.open) {
        if (Util_IsPressedSelect() || Util_IsPressedCross()) {
            w.open = 0;
            g->windowOpen = 0;
            Util_CseSetPartHidden(HudLayout(g, GS_CSE_MANUAL), 176, 1);
            Util_CseSetPartHidden(HudLayout(g, GS_CSE_MANUAL), 0, 1);
            // Both page parts are hidden without checking which one is showing.
            Util_CseSetPartHidden(HudLayout(g, GS_CSE_MANUAL), 274, 1);
            Util_CseSetPartHidden(HudLayout(g, GS_CSE_MENU_BAR), 0, 1);
            Util_PlaySystemSe(4);
        } else {
            // Right means page 1 and left page 0, with right winning if both are pressed. Pressing
            // right on page 1 changes nothing and makes no sound.
            const int page = Util_IsPressedRight() ? 1 : Util_IsPressedLeft() ? 0 : w.page;
            if (page != w.page) {
                Util_PlaySystemSe(2);
                // Has to run before page is overwritten, since the old value tells which part to
                // hide.
                Util_CseSetPartHidden(HudLayout(g, GS_CSE_MANUAL), w.page == 0 ? 0 : 274, 1);
                w.page = page;
                Util_CsePlay(HudLayout(g, GS_CSE_MANUAL), page == 0 ? 0 : 274, "DefaultAnim");
            }
        }
    }
    Util_CseUpdate(HudLayout(g, GS_CSE_MANUAL));
    Util_CseUpdate(HudLayout(g, GS_CSE_MENU_BAR));
}

int gs_InfoWindow_IsClosed(const GS_TARGETRANGE_DATA* g) { return g->info.open ? 0 : 1; }
