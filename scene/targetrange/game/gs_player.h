// The player of the rail shooting game: the aim cursor the stick moves, the
// four weapons with fire intervals, magazines, reserves, reloads (with the
// timed active reload) and switching, and the hit rectangles a shot leaves
// for one frame. The rectangle sets are also the shapes of targets.
#pragma once
#include <cstdint>

#include "scene/common/gallery/MhList.h"

struct GsHitRect {
    int32_t x, y;  // left, top (placed)
    double width, height;
    int32_t part;  // shots: the weapon kind; targets: their part (6 the head)
    int32_t offsetX, offsetY;
};

enum { GS_HITSHAPE_SLOTS = 8 };
struct GsHitShapeSet {
    GsHitRect rects[GS_HITSHAPE_SLOTS + 1];  // the ninth is never filled
    MhListNode nodes[GS_HITSHAPE_SLOTS + 1];
    int32_t priority[GS_HITSHAPE_SLOTS + 1];
    MhListHead list;  // the active rectangles in the order they were added
    int32_t used;
    int32_t baseX, baseY;
};

void gs_HitShapeSet_Reset(GsHitShapeSet* set);
void gs_HitShapeSet_Clear(GsHitShapeSet* set);
int gs_HitShapeSet_AddRect(GsHitShapeSet* set, int ox, int oy, double w, double h, int part);
int gs_HitShapeSet_AddRectIndexed(GsHitShapeSet* set, int ox, int oy, double w, double h, int part);
void gs_HitShapeSet_SetBase(GsHitShapeSet* set, int x, int y);
void gs_HitShapeSet_Place(GsHitShapeSet* set);
int gs_HitShapeSet_RemoveRect(GsHitShapeSet* set, GsHitRect* rect);
void gs_HitShapeSet_RemoveAll(GsHitShapeSet* set);
int gs_HitShapeSet_ActiveCount(const GsHitShapeSet* set);
// The n-th active rectangle in list order (null past the end).
const GsHitRect* gs_HitShapeSet_ActiveAt(const GsHitShapeSet* set, int n);
bool gs_HitRect_Overlap(const GsHitRect* a, const GsHitRect* b);
struct GsOverlapPair {
    const GsHitRect* a;
    const GsHitRect* b;
};
int gs_HitShapeSet_FindOverlap(const GsHitShapeSet* a, const GsHitShapeSet* b, GsOverlapPair* last);
int gs_HitShapeSet_FindFirstOverlaps(const GsHitShapeSet* a, const GsHitShapeSet* b, GsOverlapPair* out, int max);
int gs_HitShapeSet_CollectOverlaps(const GsHitShapeSet* a, const GsHitShapeSet* b, int* partsB, int* partsA,
                                   int max, int* count);
void gs_HitShapeSet_DebugDraw(const GsHitShapeSet* set, uint32_t colour, int depth);

enum { GS_WEAPON_HANDGUN, GS_WEAPON_RIFLE, GS_WEAPON_SHOTGUN, GS_WEAPON_GRENADE, GS_WEAPON_COUNT };

struct GsWeapon {
    int32_t kind;
    int32_t damage;
    int32_t shotCountdown, shotFrames, shotLive;
    const int32_t* cursorX;
    const int32_t* cursorY;
    int32_t cooldown, interval;
    int32_t reloadCountdown, reloadTime;
    int32_t reloading;
    int32_t magazine, magazineSize;
    int32_t reserve, reserveMax;
    int32_t activeSuccess, activeUsed;
    GsHitShapeSet shots;
    int32_t pelletX[5], pelletY[5];  // shotgun: the marks of its last shot
};

struct GsWeaponSet {
    GsWeapon weapons[GS_WEAPON_COUNT];
    int32_t current;
    int32_t switchCountdown, switching, next;
    int32_t firedThisFrame;
    const int32_t* course;  // course 1 keeps a put-away weapon's magazine as it was
};

struct GsPlayer {
    double cursorX, cursorY;
    int32_t x, y;  // rounded
    int32_t cursorW, cursorH;
    double cursorWd, cursorHd;
    int32_t lastMovedX, lastMovedY;
    GsWeaponSet weapons;
    int32_t fired, firedKind, switchFinished, switchStarted, reloadFinished, reloadStarted;
    int32_t gameMode;
    int32_t fastCounter, fast;
    int32_t locked;
    int32_t disabled;
};

void gs_TargetrangePlayer_Init(GsPlayer* p, const int32_t* course);
void gs_TargetrangePlayer_Input(GsPlayer* p);
void gs_TargetrangePlayer_Update(GsPlayer* p);
void gs_TargetrangePlayer_SetGameMode(GsPlayer* p, int on);
void gs_TargetrangePlayer_Lock(GsPlayer* p);
void gs_TargetrangePlayer_Unlock(GsPlayer* p);
void gs_TargetrangePlayer_Disable(GsPlayer* p);
void gs_TargetrangePlayer_MoveCursor(GsPlayer* p);

void gs_WeaponSet_Init(GsWeaponSet* set, const int32_t* cursorX, const int32_t* cursorY, const int32_t* course);
int gs_WeaponSet_Fire(GsWeaponSet* set);
int gs_WeaponSet_RequestSwitch(GsWeaponSet* set, int weapon);
int gs_WeaponSet_Reload(GsWeaponSet* set);
void gs_WeaponSet_Update(GsWeaponSet* set);
void gs_WeaponSet_TickSwitch(GsWeaponSet* set);
void gs_WeaponSet_AddAmmo(GsWeaponSet* set, int weapon, int n);
void gs_WeaponSet_CancelReloads(GsWeaponSet* set);
void gs_WeaponSet_DrawReloadGauge(const GsWeaponSet* set, int x, int y);
int gs_WeaponSet_GetCurrent(const GsWeaponSet* set);
int gs_WeaponSet_GetMagazine(const GsWeaponSet* set);
int gs_WeaponSet_GetReserve(const GsWeaponSet* set);
int gs_WeaponSet_IsReloading(const GsWeaponSet* set);
int gs_WeaponSet_IsSwitching(const GsWeaponSet* set);
int gs_Weapon_TickReload(GsWeapon* w);
void gs_Weapon_FillMagazine(GsWeapon* w);
