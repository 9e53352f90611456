// Everything that stands in the gallery's scene and can be shot: enemies and
// bosses (with the last boss's thrown shots), shelters and items; the
// depth-sorted sprite queue they draw through, the tween they move with, and
// the hit queue that decides each frame which of them the player's shots hit.
#pragma once
#include <cstdint>

#include "scene/targetrange/game/gs_player.h"

struct GS_TARGETRANGE_DATA;

// ---- three-axis tween

enum { GS_TWEEN_LINEAR, GS_TWEEN_SINE, GS_TWEEN_COS };
struct GsTween {
    int32_t length, remaining;
    int32_t startX, startY, startZ;
    int32_t targetX, targetY, targetZ;
    int32_t curX, curY, curZ;
    int32_t curve;
    int32_t running;
};
void gs_Tween_Clear(GsTween* t);
void gs_Tween_Set(GsTween* t, int tx, int ty, int tz, int sx, int sy, int sz, int frames, int curve);
void gs_Tween_Start(GsTween* t);
void gs_Tween_Step(GsTween* t);
int gs_Tween_IsDone(const GsTween* t);
void gs_Tween_Get(const GsTween* t, int* x, int* y, int* z);

// ---- depth-sorted sprite queue (one in the game)

enum { GS_SPRITEQ_SLOTS = 128, GS_SPRITEQ_FREE = 0, GS_SPRITEQ_SPRITE = 100, GS_SPRITEQ_RECT = 101 };
struct GsSpriteRequest {
    float x, y, u, v, width, height, scaleX, scaleY, angle;
    int32_t kind, sprite, alpha, red, green, blue, depth, stageSet;
};
void gs_SpriteQueue_Clear();
void gs_SpriteQueue_Reset();
int gs_SpriteQueue_FindFree();
void gs_SpriteQueue_AddSprite(int sprite, int angle, int alpha, int r, int g, int b, int depth, int stageSet, float x,
                              float y, float sx, float sy);
void gs_SpriteQueue_Flush();
// The request drawn n-th (null past the end); for tests and the debug view.
const GsSpriteRequest* gs_SpriteQueue_At(int n);

// ---- counters, score and life

struct GsCounter {
    int32_t value, maximum;
};
void gs_Counter_Clear(GsCounter* c);
void gs_Counter_Init(GsCounter* c, int n);
void gs_Counter_Add(GsCounter* c, int n);
void gs_Counter_Sub(GsCounter* c, int n);

struct GsLife {
    GsCounter counter;
    int32_t previous;
    int32_t lostThisFrame;
    int32_t invulnerable;  // frames
};
void gs_Life_Init(GsLife* life);
void gs_Life_Update(GsLife* life);
int gs_Life_IsInvulnerable(const GsLife* life);
// 1 when ignored (invulnerable), 0 when the life was taken.
int gs_Life_Damage(GsLife* life, int n);

void gs_Score_Reset();
void gs_Score_SetRate(int rate);
int gs_Score_GetRate();
int gs_Score_Get();
void gs_Score_AddPoints(int n);
void gs_Score_AddBonus(int n);

// ---- enemies

struct GsDeathFade {
    int32_t started, countdown, alpha, picture, running;
};

struct GsEnemyShot {
    GsHitShapeSet shapes;
    GsTween tween;
    double x, y, z;
    double scaleX, scaleY;
    int32_t rectSlot;
    int32_t active;
};

struct GsBoss1 {
    int32_t mode, pattern, step;
    int32_t route[20];
    int32_t legCountdown;
    int32_t legStart[3], legTarget[3];
    int32_t attackState, attackCountdown;
    int32_t healthAtAttack;
};
struct GsBoss2 {
    int32_t state, counter, shake;
    int32_t legStart[3], legTarget[3];
    int32_t points;
};
struct GsForm5 {
    GsTween tween;
    int32_t state, wait;
};
struct GsForm6 {
    GsTween tween;
    int32_t state, carried;
};
struct GsForm7 {
    GsTween tween;
    GsEnemyShot shots[2];
    int32_t state, lastPoint, legs, wait, rushed;
};
struct GsForm8 {
    GsTween tween;
    GsEnemyShot shots[2];
    int32_t state, wait, route, lastRoute, rushed;
};
struct GsForm9 {
    GsTween tween;
    GsEnemyShot shots[5];
    int32_t state, wait, throws;
};

enum { GS_ENEMY_COUNT = 20, GS_RESERVE_COUNT = 2 };
enum { GS_ENEMY_CLEARED = 1, GS_ENEMY_SPAWNED = 2 };
struct GsEnemy {
    GsHitShapeSet shapes;
    GsCounter health;
    double x, y, z;
    int32_t kind, pattern, appearStyle;
    int32_t alive, inUse;
    GsDeathFade fade;
    GsBoss1 boss1;
    GsBoss2 boss2;
    GsForm5 form5;
    GsForm6 form6;
    GsForm7 form7;
    GsForm8 form8;
    GsForm9 form9;
    int32_t headSlot, bodySlots[8];
    int32_t approachCountdown;
    int32_t armed;
    double scaleX, scaleY;
    int32_t appeared, appearCountdown;
    int32_t doorFlag;
    GsTween tween;
    int32_t patternState;
    int32_t targetX, targetY, targetZ, patternFrames;
    int32_t patternWait, patternCountdown;
    int32_t repeatCountdown, windup, attacking;
    int32_t headHit;
    int32_t headDamage;
    // What may have changed since the record was zero-filled or cleared:
    // 0 (zero-filled), GS_ENEMY_CLEARED, or GS_ENEMY_SPAWNED + the kind of a
    // spawn since. A spawn is the only way into use and nothing writes a
    // record out of use; a kind writes the common fields and only its own
    // part of boss1..form9. So a clear fills only what that kind could write.
    int32_t written;
};

// The reserve targets: built at every reset, never in use.
struct GsReserveTarget {
    GsHitShapeSet body;
    GsCounter health;
    double scale;
    GsHitShapeSet empty;
    int32_t built;  // nothing writes a built one: a reset leaves it as it is
};

void gs_TargetrangeEnemy_SetTable(GsEnemy* table, int count);
void gs_TargetrangeEnemy_SetLifeGauge(GsLife* life);
// Takes a zero-filled, cleared or spawned record.
void gs_TargetrangeEnemy_Clear(GsEnemy* e);
int gs_TargetrangeEnemy_Spawn(GsEnemy* e, int kind, int x, int y, int z, int pattern, int appear, int tx, int ty,
                              int tz, int frames);
int gs_TargetrangeEnemy_FindFree();
void gs_TargetrangeEnemy_Update(GsEnemy* e);
void gs_TargetrangeEnemy_Draw(GsEnemy* e);
void gs_TargetrangeEnemy_Damage(GsEnemy* e, int amount);
int gs_TargetrangeEnemy_AttackWindup();
void gs_TargetrangeEnemy_UpdateRects(GsEnemy* e);
double gs_TargetrangeEnemy_DepthScale(double z);
void gs_TargetrangeReserve_Init(GsReserveTarget* r);
void gs_DeathFade_Start(GsDeathFade* f);
void gs_DeathFade_Step(GsDeathFade* f);
// The carried damage of the last boss (form 6 to form 7); cleared at reset.
int gs_LastBoss_CarriedDamage();
void gs_LastBoss_ResetCarriedDamage();

// Bosses (set-up at spawning and their frames).
// A spawn's set-up of its kind, on the record the spawn has just cleared:
// the kind's part is zero already.
void gs_TargetrangeEnemy_InitKind3(GsEnemy* e);
void gs_TargetrangeEnemy_InitKind4(GsEnemy* e);
void gs_TargetrangeEnemy_InitKind5(GsEnemy* e);
void gs_TargetrangeEnemy_InitKind6(GsEnemy* e);
void gs_TargetrangeEnemy_InitKind7(GsEnemy* e);
void gs_TargetrangeEnemy_InitKind8(GsEnemy* e);
void gs_TargetrangeEnemy_InitKind9(GsEnemy* e);
void gs_Boss1_ChoosePattern(GsEnemy* e, int route);
void MoveBoss1(GsEnemy* e);
void gs_Boss2_Update(GsEnemy* e);
void SpawnEnenmyBoss2(GsEnemy* e);
int gs_Boss2_MinionRise(int row, int depth);
int gs_Boss2_MinionFrames(int depth);
void gs_LastBoss_Update(GsEnemy* e);  // forms 5..9, alive or leaving
void gs_LastBoss_DrawShots(GsEnemy* e);
void gs_EnemyShot_Init(GsEnemyShot* s);
// Zero-fills an initialised (or zero) shot. Its set holds the one rectangle
// Init adds: the other slots keep Init's fill and are left alone.
void gs_EnemyShot_Clear(GsEnemyShot* s);
void gs_EnemyShot_Launch(GsEnemyShot* s, int x, int y, int z, int tx, int ty, int tz, int frames);
void gs_EnemyShot_Update(GsEnemyShot* s);
void gs_EnemyShot_Draw(GsEnemyShot* s);
void gs_EnemyShot_UpdateScale(GsEnemyShot* s);
// Enemy-module services the boss code shares.
GsLife* gs_TargetrangeEnemy_Life();
GsEnemy* gs_TargetrangeEnemy_Table(int index);

// ---- shelters and items

enum { GS_SHELTER_COUNT = 20, GS_RECOVERY_COUNT = 3, GS_AMMO_COUNT = 5 };
struct GsShelter {
    GsHitShapeSet shapes;
    double x, y, z;
    int32_t active;
    // 0 zero-filled, 1 cleared and not written since (a reset then has
    // nothing to clear), 2 registered or moved since.
    int32_t written;
};
void gs_TargetrangeShelter_Clear(GsShelter* s);
void gs_TargetrangeShelter_Remove(GsShelter* s);
void gs_TargetrangeShelter_Regist(GsShelter* s, int x, int y, int z, int w, int h);
void gs_TargetrangeShelter_Move(GsShelter* s, int x, int y, int z);
void gs_TargetrangeShelter_Update(GsShelter* s);
void gs_TargetrangeShelter_Draw(GsShelter* s);

struct GsItem {
    GsHitShapeSet shapes;
    double x, y, z;
    double scaleX, scaleY;
    int32_t rectSlot;
    int32_t type;
    int32_t active;
    int32_t cartridges, weapon;
    // 0 zero-filled, GS_ITEM_CLEARED_* as that kind's clear left it (a reset
    // then has nothing to clear), GS_ITEM_PLACED once placed: only a placed
    // item is active, and only an active one is moved, updated or hit.
    int32_t written;
};
enum { GS_ITEM_CLEARED_RECOVERY = 1, GS_ITEM_CLEARED_AMMO = 2, GS_ITEM_PLACED = 3 };
void gs_RecoveryItem_Clear(GsItem* item);
void gs_RecoveryItem_Place(GsItem* item, int x, int y, int z);
void gs_RecoveryItem_Move(GsItem* item, int x, int y, int z);
void gs_RecoveryItem_Update(GsItem* item);
void gs_RecoveryItem_Draw(GsItem* item);
void gs_AmmoItem_Clear(GsItem* item);
void gs_AmmoItem_Place(GsItem* item, int type, int x, int y, int z);
void gs_AmmoItem_Update(GsItem* item);
void gs_AmmoItem_Draw(GsItem* item);

// ---- the hit queue

enum { GS_HIT_SLOTS = 64 };
enum { GS_HIT_ENEMY = 100, GS_HIT_ENEMY_SHOT = 101, GS_HIT_RECOVERY = 103, GS_HIT_AMMO = 104, GS_HIT_SHELTER = 105 };
void gs_Hit_Reset();
void gs_Hit_Register(void* target, int kind, int priority);
void gs_Hit_Resolve(GS_TARGETRANGE_DATA* g);
// Resolves the queue against a weapon set and life (no game needed).
void gs_Hit_ResolveWith(GsWeaponSet* weapons, GsLife* life);
// The weapon whose live shot a handler would use against `target` (the
// first live of handgun, shotgun, rifle; an overlapping blast takes over),
// or -1 when no live shot overlaps it.
int gs_Hit_ChooseWeapon(GsWeaponSet* ws, const GsHitShapeSet* target);
// Queued entries in resolution order (for tests).
int gs_Hit_Count();
const void* gs_Hit_TargetAt(int n);
// The kill count of the save data (capped at 99,999).
int gs_Hit_KillCount();
