/*
 * Turns stick and buttons into a cursor position, shots, reloads and weapon switches, and supplies
 * the rectangle sets that hits are tested with. Input moves the cursor and starts actions; Update
 * then runs the timers down and notes what finished. Input also clears the event flags, so calling
 * it before Update leaves both started and finished events readable until the next Input. The
 * weapons read the cursor through pointers into the player, and each leaves its shot as rectangles
 * in its own set, which a later Update empties.
 */
#include "scene/targetrange/game/gs_player.h"

#include <cstring>

#include "host/Console.h"
#include "host/Pad.h"
#include "scene/common/gallery/Mhscene.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/common/minigame/UtilPad.h"

namespace {

// interval and reloadTime count updates. magazine and reserve are both the starting amounts and
// the upper limits.
struct WeaponRow {
    int damage, interval, reloadTime, magazine, reserve;
    const char* reloadLog;
    const char* finishedLog;
};
// Indexed by weapon kind, so the rows must stay in the order of the GS_WEAPON_ enum.
const WeaponRow kWeaponRows[GS_WEAPON_COUNT] = {
    {6, 15, 64, 8, 400, "Handgun Reload\n", "Handgun Reload Finished\n"},
    {3, 5, 90, 30, 200, "Rifle Reload\n", "Rifle Reload Finished\n"},
    {10, 60, 90, 4, 70, "Shotgun Reload\n", "Shotgun Reload Finished\n"},
    {38, 90, 90, 1, 3, "Grenade Reload\n", "Grenade Reload Finished\n"},
};

// Distance per call at a stick reading of 1.0; with the fast factor it becomes 5.1.
constexpr double kCursorSpeed = 3.0;
constexpr double kFastFactor = 1.7;

bool CanFire(const GsWeapon* w) { return w->cooldown == 0 && w->magazine >= 1 && !w->reloading; }
// A full magazine or an empty reserve refuses the reload, as the wait would bring no rounds.
bool CanReload(const GsWeapon* w) { return !w->reloading && w->reserve > 0 && w->magazine < w->magazineSize; }

// Takes a round without checking for one, so callers must have asked CanFire first.
void Fire(GsWeapon* w) {
    // Emptying the list does not give the slots back; Clear does, by setting used to 0. Without it
    // a single-rectangle weapon would run out of slots after eight shots.
    gs_HitShapeSet_RemoveAll(&w->shots);
    gs_HitShapeSet_Clear(&w->shots);
    const int cx = *w->cursorX, cy = *w->cursorY;
    switch (w->kind) {
    case GS_WEAPON_SHOTGUN:
        // Every shotgun shot reseeds from the calendar clock, as the game does.
        Util_SeedRandom(uint32_t(Util_GetTime(nullptr)));
        for (int i = 0; i < 5; ++i) {
            // The mark is the centre of the 10 by 10 pellet: a draw of 30 puts the rectangle from
            // 5 to 15 right of the cursor and the mark at 10.
            const int r1 = gs_Util_RandomUpTo(50), r2 = gs_Util_RandomUpTo(50);
            gs_HitShapeSet_AddRect(&w->shots, r1 - 25, r2 - 25, 10, 10, w->kind);
            w->pelletX[i] = cx + r1 - 20;
            w->pelletY[i] = cy + r2 - 20;
        }
        break;
    case GS_WEAPON_GRENADE: gs_HitShapeSet_AddRect(&w->shots, -80, -80, 160, 160, w->kind); break;
    default: gs_HitShapeSet_AddRect(&w->shots, -5, -5, 10, 10, w->kind); break;
    }
    // The rectangles were added against the base of an earlier shot. Place shifts them to the
    // current cursor by their offsets.
    gs_HitShapeSet_SetBase(&w->shots, cx, cy);
    gs_HitShapeSet_Place(&w->shots);
    w->shotCountdown = w->shotFrames;
    w->shotLive = 1;
    w->cooldown = w->interval;
    --w->magazine;
}

void StartReload(GsWeapon* w) {
    w->reloadCountdown = w->reloadTime;
    w->reloading = 1;
    w->activeSuccess = w->activeUsed = 0;
}

// Leaves the active reload flags alone; callers that need them cleared do so afterwards.
void FinishReload(GsWeapon* w) {
    w->reloadCountdown = 0;
    w->reloading = 0;
    gs_Weapon_FillMagazine(w);
}

}  // namespace

// ---- rectangle sets

void gs_HitShapeSet_Reset(GsHitShapeSet* set) {
    std::memset(static_cast<void*>(set), 0, sizeof *set);
    gs_MhList_InitList(&set->list);
}

// Unlike Reset, this leaves old rectangle data in the slots until they are filled again.
void gs_HitShapeSet_Clear(GsHitShapeSet* set) {
    gs_MhList_InitList(&set->list);
    set->used = 0;
}

// Returns the slot, or -1 when the set is full. Slots are handed out in rising order and removing
// a rectangle does not free one; only Clear or Reset does. The list nodes point into the set
// itself, so a set must not be copied or moved as plain bytes.
int gs_HitShapeSet_AddRectIndexed(GsHitShapeSet* set, int ox, int oy, double w, double h, int part) {
    if (set->used >= GS_HITSHAPE_SLOTS) return -1;
    const int slot = set->used;
    GsHitRect* r = &set->rects[slot];
    // Member by member: the padding keeps the record's fill, so a record
    // not written since its clear is byte for byte a cleared one.
    r->x = set->baseX + ox;
    r->y = set->baseY + oy;
    r->width = w;
    r->height = h;
    r->part = part;
    r->offsetX = ox;
    r->offsetY = oy;
    set->priority[slot] = 100;
    set->nodes[slot] = MhListNode{MHNODE_ORDINARY, 0, r, nullptr, nullptr};
    // A failed push leaves used as it was, so the next add takes the same slot.
    if (gs_MhList_PushbackNode(&set->list, &set->nodes[slot], nullptr) != 0) return -1;
    ++set->used;
    return slot;
}

// Reports 0 for success and 1 for failure, where the indexed form gives a slot or -1.
int gs_HitShapeSet_AddRect(GsHitShapeSet* set, int ox, int oy, double w, double h, int part) {
    return gs_HitShapeSet_AddRectIndexed(set, ox, oy, w, h, part) < 0 ? 1 : 0;
}

void gs_HitShapeSet_SetBase(GsHitShapeSet* set, int x, int y) {
    set->baseX = x;
    set->baseY = y;
}

void gs_HitShapeSet_Place(GsHitShapeSet* set) {
    // Only listed rectangles are moved. The null test also ends the walk on a set that is all zero
    // and has had no list set up.
    for (MhListNode* n = set->list.start.next; n && n != &set->list.end; n = n->next) {
        GsHitRect* r = static_cast<GsHitRect*>(n->data);
        r->x = set->baseX + r->offsetX;
        r->y = set->baseY + r->offsetY;
    }
}

// Returns 0 when removed, 1 when the set is empty and 2 when the list removal fails.
int gs_HitShapeSet_RemoveRect(GsHitShapeSet* set, GsHitRect* rect) {
    if (gs_MhList_IsEmpty(&set->list)) return 1;
    return gs_MhList_RemoveNodeDataAddr(&set->list, rect) == 0 ? 0 : 2;
}

void gs_HitShapeSet_RemoveAll(GsHitShapeSet* set) { gs_MhList_ClearNode(&set->list); }

int gs_HitShapeSet_ActiveCount(const GsHitShapeSet* set) { return set->list.count; }

// Walks from the head on each call, which stays cheap with at most eight rectangles. The null
// result is what ends the overlap loops below.
const GsHitRect* gs_HitShapeSet_ActiveAt(const GsHitShapeSet* set, int n) {
    for (const MhListNode* node = set->list.start.next; node && node != &set->list.end; node = node->next)
        if (n-- == 0) return static_cast<const GsHitRect*>(node->data);
    return nullptr;
}

bool gs_HitRect_Overlap(const GsHitRect* a, const GsHitRect* b) {
    // Corner-anchored; touching edges overlap.
    const int aR = a->x + int(a->width), aB = a->y + int(a->height);
    // Fractions of a size are dropped, so a width of 2.88 reaches 2 past the left edge. A
    // rectangle from 0 with width 10 meets one starting at 10 but not one at 11.
    const int bR = b->x + int(b->width), bB = b->y + int(b->height);
    return !(bR < a->x || bB < a->y || aR < b->x || aB < b->y);
}

// Counts every overlapping pair. last receives the final one found and stays untouched when there
// is none.
int gs_HitShapeSet_FindOverlap(const GsHitShapeSet* a, const GsHitShapeSet* b, GsOverlapPair* last) {
    int count = 0;
    for (int i = 0; const GsHitRect* ra = gs_HitShapeSet_ActiveAt(a, i); ++i)
        for (int j = 0; const GsHitRect* rb = gs_HitShapeSet_ActiveAt(b, j); ++j)
            if (gs_HitRect_Overlap(ra, rb)) {
                ++count;
                if (last) *last = GsOverlapPair{ra, rb};
            }
    return count;
}

// Takes at most one partner for each rectangle of a, the first in b's order. The count goes on
// past max, so limit it to max before reading out.
int gs_HitShapeSet_FindFirstOverlaps(const GsHitShapeSet* a, const GsHitShapeSet* b, GsOverlapPair* out, int max) {
    int count = 0;
    for (int i = 0; const GsHitRect* ra = gs_HitShapeSet_ActiveAt(a, i); ++i)
        for (int j = 0; const GsHitRect* rb = gs_HitShapeSet_ActiveAt(b, j); ++j)
            if (gs_HitRect_Overlap(ra, rb)) {
                if (count < max) out[count] = GsOverlapPair{ra, rb};
                ++count;
                break;
            }
    return count;
}

int gs_HitShapeSet_CollectOverlaps(const GsHitShapeSet* a, const GsHitShapeSet* b, int* partsB, int* partsA,
                                   int max, int* count) {
    int n = 0;
    for (int i = 0; const GsHitRect* ra = gs_HitShapeSet_ActiveAt(a, i); ++i)
        for (int j = 0; const GsHitRect* rb = gs_HitShapeSet_ActiveAt(b, j); ++j)
            if (gs_HitRect_Overlap(ra, rb)) {
                // Pairs beyond max are counted but not stored, so count can exceed what the arrays
                // hold. The return value only tells whether there was a hit.
                if (n < max) {
                    partsB[n] = rb->part;
                    partsA[n] = ra->part;
                }
                ++n;
            }
    if (count) *count = n;
    return n > 0 ? 1 : 0;
}

void gs_HitShapeSet_DebugDraw(const GsHitShapeSet*, uint32_t, int) {}

// ---- weapons

void gs_WeaponSet_Init(GsWeaponSet* set, const int32_t* cursorX, const int32_t* cursorY, const int32_t* course) {
    std::memset(static_cast<void*>(set), 0, sizeof *set);
    for (int k = 0; k < GS_WEAPON_COUNT; ++k) {
        GsWeapon* w = &set->weapons[k];
        const WeaponRow& row = kWeaponRows[k];
        w->kind = k;
        w->damage = row.damage;
        w->shotFrames = 1;
        // The addresses are kept, not the values, so Fire sees the cursor as it stands at the
        // shot. Both integers must outlive the set.
        w->cursorX = cursorX;
        w->cursorY = cursorY;
        w->interval = row.interval;
        w->reloadTime = row.reloadTime;
        w->magazine = w->magazineSize = row.magazine;
        w->reserve = w->reserveMax = row.reserve;
        gs_MhList_InitList(&w->shots.list);  // the set is zero with the weapons
    }
    set->course = course;
}

// Returns the kind fired, or -1 when nothing was.
int gs_WeaponSet_Fire(GsWeaponSet* set) {
    if (set->switchCountdown > 0) return -1;
    const int k = set->current;
    if (k == GS_WEAPON_RIFLE) return -1;  // the rifle fires only while held
    GsWeapon* w = &set->weapons[k];
    if (!CanFire(w)) return -1;
    Fire(w);
    set->firedThisFrame = 1;
    return k;
}

int gs_WeaponSet_RequestSwitch(GsWeaponSet* set, int weapon) {
    if (weapon == set->current) return 0;
    // The switch completes on the 21st tick: twenty bring the countdown to 0 and the next one
    // changes the weapon.
    set->switchCountdown = 20;
    set->switching = 1;
    set->next = weapon;
    return 1;
}

int gs_WeaponSet_Reload(GsWeaponSet* set) {
    GsWeapon* w = &set->weapons[set->current];
    if (!CanReload(w)) return 0;
    HostPrintf("%s", kWeaponRows[w->kind].reloadLog);
    StartReload(w);
    return 1;
}

// Moves rounds without creating any. With 3 of 8 loaded and 400 in reserve it ends at 8 and 395;
// with only 2 in reserve, at 5 and 0.
void gs_Weapon_FillMagazine(GsWeapon* w) {
    const int need = w->magazineSize - w->magazine;
    if (need < w->reserve) {
        w->magazine = w->magazineSize;
        w->reserve -= need;
    } else {
        w->magazine += w->reserve;
        w->reserve = 0;
    }
}

int gs_Weapon_TickReload(GsWeapon* w) {
    if (!w->reloading) return 0;
    // A press inside the window ends the reload on the following tick, however much of the
    // countdown is left.
    if (w->activeSuccess) {
        FinishReload(w);
        w->activeSuccess = w->activeUsed = 0;
        return 1;
    }
    if (w->reloadCountdown <= 0) {
        FinishReload(w);
        return 1;
    }
    --w->reloadCountdown;
    if ((Util_IsPressedTriangle() || Util_IsPressedR()) && !w->activeUsed) {
        // The buttons tried here also start a reload, and that same press is still visible on the
        // first tick. With a time of 64 the countdown values 63 to 60 are ignored, so the starting
        // press does not use up the single attempt.
        const int t = w->reloadTime;
        // A press in the first frames of a reload is not an attempt.
        if (w->reloadCountdown > t - 5) return 0;
        // The window is five ticks around the middle: 30 to 34 for a time of 64, 43 to 47 for 90.
        const int half = t >> 1;
        const int front = half - 2, back = half + 2;
        if (w->reloadCountdown >= front && w->reloadCountdown <= back) {
            w->activeSuccess = 1;
        } else {
            w->activeSuccess = 0;
            gs_Util_PlaySeByName(GS_SE_NG_01);
        }
        // Hit or miss, one attempt is all a reload gets.
        w->activeUsed = 1;
        HostPrintf("curReloadTime %d : front %d back %d\n", w->reloadCountdown, front, back);
    }
    return 0;
}

void gs_WeaponSet_TickSwitch(GsWeaponSet* set) {
    if (set->switching) {
        if (set->switchCountdown <= 0) {
            const int old = set->current;
            set->switching = 0;
            set->current = set->next;
            // Outside course 1 the weapon put away is topped up from its own reserve with no
            // reload. A null course counts as not 1.
            if (!(set->course && *set->course == 1)) gs_Weapon_FillMagazine(&set->weapons[old]);
        } else {
            --set->switchCountdown;
        }
    }
    // The flag is therefore readable only between the shot and the next Update.
    set->firedThisFrame = 0;
}

void gs_WeaponSet_Update(GsWeaponSet* set) {
    // Only the weapon in hand advances its reload; one put away in the middle of a reload waits
    // until it is current again.
    gs_Weapon_TickReload(&set->weapons[set->current]);
    for (GsWeapon& w : set->weapons) {
        // With shotFrames 1 the first update after a shot counts to 0 and keeps the rectangles,
        // and the second removes them, so hits can still be tested after that first update.
        if (w.shotLive && w.shotCountdown > 0) {
            --w.shotCountdown;
        } else {
            w.shotLive = 0;
            gs_HitShapeSet_RemoveAll(&w.shots);
        }
        // Every weapon cools down here, including those put away.
        w.cooldown = w.cooldown > 0 ? w.cooldown - 1 : 0;
    }
    gs_WeaponSet_TickSwitch(set);
}

// Rounds go to the reserve and never straight into the magazine. Weapons count from 0 here, and an
// index out of range is ignored.
void gs_WeaponSet_AddAmmo(GsWeaponSet* set, int weapon, int n) {
    if (weapon < 0 || weapon >= GS_WEAPON_COUNT) return;
    GsWeapon* w = &set->weapons[weapon];
    w->reserve = Util_AddCapped(w->reserve, n, w->reserveMax);
}

// Completes reloads rather than dropping them: every magazine is filled from its reserve, even on
// weapons that were not reloading.
void gs_WeaponSet_CancelReloads(GsWeaponSet* set) {
    for (GsWeapon& w : set->weapons) {
        FinishReload(&w);
        w.activeSuccess = w.activeUsed = 0;
    }
}

void gs_WeaponSet_DrawReloadGauge(const GsWeaponSet* set, int x, int y) {
    const GsWeapon* w = &set->weapons[set->current];
    // Keeps the total passed to the interpolation above zero.
    const int t = w->reloadTime > 0 ? w->reloadTime : 1;
    gs_Util_DrawSpriteXY(214, x, y);
    const int e = Util_Lerp(50, 0, t, w->reloadCountdown);
    // The bar's right edge stays at x + 52 and its left edge moves with the length: a length of 20
    // starts at x + 32.
    const int barLeft = x + 2 + 50 - e;
    const GsSprite* bar = gs_Util_Sprite(215);
    gs_Util_DrawSpriteRaw(215, barLeft, y + 2, bar->u, bar->v, e, bar->height, 0, 1, 1, 255, 255, 255, 255);
    if (w->activeUsed) return;
    // The window marker, cut to what lies at or right of the bar's left edge.
    const GsSprite* m = gs_Util_Sprite(216);
    const int mx = x + 25;
    // With the bar starting at x + 32 the cut is 7, taken off the marker's left side and added to
    // its u as well, so the rest of the picture does not slide.
    const int cut = barLeft > mx ? barLeft - mx : 0;
    if (cut >= m->width) return;
    gs_Util_DrawSpriteRaw(216, mx + cut, y + 2, m->u + cut, m->v, m->width - cut, m->height, 0, 1, 1, 255, 255, 255,
                          255);
}

int gs_WeaponSet_GetCurrent(const GsWeaponSet* set) { return set->current; }
int gs_WeaponSet_GetMagazine(const GsWeaponSet* set) { return set->weapons[set->current].magazine; }
int gs_WeaponSet_GetReserve(const GsWeaponSet* set) { return set->weapons[set->current].reserve; }
int gs_WeaponSet_IsReloading(const GsWeaponSet* set) { return set->weapons[set->current].reloading; }
int gs_WeaponSet_IsSwitching(const GsWeaponSet* set) { return set->switching; }

// ---- the player

void gs_TargetrangePlayer_Init(GsPlayer* p, const int32_t* course) {
    std::memset(static_cast<void*>(p), 0, sizeof *p);
    p->cursorX = 240.0;
    p->cursorY = 136.0;
    p->x = p->lastMovedX = 240;
    p->y = p->lastMovedY = 136;
    p->cursorW = p->cursorH = 29;
    p->cursorWd = p->cursorHd = 29.0;
    p->gameMode = 1;
    // The weapons now point at this player's own x and y, so it must stay at this address; a copy
    // would still aim with the original.
    gs_WeaponSet_Init(&p->weapons, &p->x, &p->y, course);
}

void gs_TargetrangePlayer_SetGameMode(GsPlayer* p, int on) { p->gameMode = on; }
// A lock stops the weapon buttons only, while the cursor and the timers go on. Disable stops Input
// and Update altogether.
void gs_TargetrangePlayer_Lock(GsPlayer* p) { p->locked = 1; }
void gs_TargetrangePlayer_Unlock(GsPlayer* p) { p->locked = 0; }
void gs_TargetrangePlayer_Disable(GsPlayer* p) { p->disabled = 1; }

void gs_TargetrangePlayer_MoveCursor(GsPlayer* p) {
    const double ax = Pad::StickX(), ay = Pad::StickY();
    double dx = ax != 0.0 ? ax * kCursorSpeed : 0.0;
    double dy = ay != 0.0 ? ay * kCursorSpeed : 0.0;
    if (p->fast) {
        dx *= kFastFactor;
        dy *= kFastFactor;
    }
    const double oldX = p->cursorX, oldY = p->cursorY;
    double x = oldX + dx, y = oldY + dy;
    if (x < 14.0) x = 14.0;
    // Keeps the cursor within 14 to 465 across and 14 to 259 down. The upper limits are 494 - 29
    // and 306 - 29 - 18.
    if (x + 29.0 > 494.0) x = 465.0;
    if (y < 14.0) y = 14.0;
    if (y + 29.0 + 18.0 > 306.0) y = 259.0;
    p->cursorX = x;
    p->cursorY = y;
    // The limits keep both values positive, so adding a half and truncating rounds to nearest:
    // 240.6 becomes 241.
    p->x = int(x + 0.5);
    p->y = int(y + 0.5);
    // Compared after limiting, so pushing against an edge does not count as movement.
    if (x != oldX || y != oldY) {
        p->lastMovedX = p->x;
        p->lastMovedY = p->y;
    }
}

void gs_TargetrangePlayer_Input(GsPlayer* p) {
    if (p->disabled) return;
    const double beforeX = p->cursorX, beforeY = p->cursorY;
    gs_TargetrangePlayer_MoveCursor(p);
    if (p->cursorX != beforeX || p->cursorY != beforeY) {
        // Speeding up takes an unbroken run of moving calls, and one still call resets it. The
        // cursor has already moved by now, so a change of speed shows from the next call.
        p->fastCounter = Util_IncCapped(p->fastCounter, 11);
        if (p->fastCounter > 10) p->fast = 1;
    } else {
        p->fastCounter = 0;
        p->fast = 0;
    }
    // Cleared before the lock test, so a locked player does not keep showing old events.
    p->fired = p->firedKind = p->switchFinished = p->switchStarted = p->reloadFinished = p->reloadStarted = 0;
    if (p->locked) return;

    GsWeaponSet* set = &p->weapons;
    // Holding fires the rifle as often as its cooldown allows. gs_WeaponSet_Fire refuses the
    // rifle, so the press handled below cannot fire it twice.
    if (p->gameMode && set->current == GS_WEAPON_RIFLE && (Util_IsHeldCircle() || Util_IsHeldCross())) {
        GsWeapon* rifle = &set->weapons[GS_WEAPON_RIFLE];
        if (CanFire(rifle)) {
            Fire(rifle);
            set->firedThisFrame = 1;
            p->fired = 1;
            p->firedKind = GS_WEAPON_RIFLE;
        }
    }
    // One action per call: a fire press wins over a switch and a switch over a reload, even when
    // the shot is refused.
    if (Util_IsPressedCircle() || Util_IsPressedCross()) {
        const int kind = gs_WeaponSet_Fire(set);
        if (kind != -1) {
            p->fired = 1;
            p->firedKind = kind;
        }
        // With game mode off the handgun is refilled after each press without drawing on its
        // reserve.
        if (!p->gameMode) set->weapons[GS_WEAPON_HANDGUN].magazine = set->weapons[GS_WEAPON_HANDGUN].magazineSize;
    } else if (Util_IsPressedL()) {
        // Steps through the weapons in order and wraps from the grenade, (3 + 1) % 4, back to the
        // handgun.
        if (p->gameMode && !set->switching &&
            gs_WeaponSet_RequestSwitch(set, (set->current + 1) % GS_WEAPON_COUNT))
            p->switchStarted = 1;
    } else if (Util_IsPressedTriangle() || Util_IsPressedR()) {
        if (gs_WeaponSet_Reload(set)) p->reloadStarted = 1;
    }
}

void gs_TargetrangePlayer_Update(GsPlayer* p) {
    if (p->disabled) return;
    GsWeaponSet* set = &p->weapons;
    const bool wasSwitching = set->switching != 0;
    // Remembered because the update may change the current weapon; the reload check below must
    // look at the one that was being reloaded.
    const int current = set->current;
    const bool wasReloading = set->weapons[current].reloading != 0;
    gs_WeaponSet_Update(set);
    // Finished events are found by comparing the state before and after the update, since
    // gs_WeaponSet_Update returns nothing.
    if (wasSwitching && !set->switching) p->switchFinished = 1;
    if (wasReloading && !set->weapons[current].reloading) {
        p->reloadFinished = 1;
        HostPrintf("%s", kWeaponRows[current].finishedLog);
        // The handgun never runs dry.
        if (current == GS_WEAPON_HANDGUN) set->weapons[current].reserve = set->weapons[current].reserveMax;
    }
}
