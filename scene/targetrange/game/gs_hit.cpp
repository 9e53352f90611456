// The tween, the sprite queue, the score and life counters and the hit queue
// with its handlers.
#include <cstring>

#include "host/Console.h"
#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/Trace.h"
#include "scene/common/gallery/MhList.h"
#include "scene/common/gallery/Mhscene.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/common/minigame/UtilMisc.h"
#include "scene/targetrange/game/gs_game.h"
#include "scene/targetrange/game/gs_target.h"

namespace {

// Moves values along eased paths, keeps a depth-sorted sprite queue, counts score and lives, and
// settles which shots hit which targets. Targets are registered with a priority, then the resolve
// pass walks them in ascending order and hands each to the handler for its kind. Apart from ammo
// items, handlers ask Choose which live shot overlaps. Several of them then take spent rectangles
// out of the weapon set, so an earlier target can shield a later one. The score and both queues
// are file-wide state, while tweens, counters and lives belong to the caller.
int AxisValue(const GsTween* t, int s, int target, int r) {
    const int L = t->length;
    if (r <= 0) return target;
    const int e = L - r;
    switch (t->curve) {
        case GS_TWEEN_LINEAR:
            return Util_Lerp(s, target, L, r);
        case GS_TWEEN_SINE:
            return s + Util_EaseSine(target - s, e, L);
        case GS_TWEEN_COS:
            return s + gs_Util_EaseCos(target - s, e, L);
        default:
            return s;
    }
}

// ---- the sprite queue

struct SpriteQueue {
    // Node i carries request i through its data pointer, so requests must stay in their slots
    // while the list is in use.
    MhListNode nodes[GS_SPRITEQ_SLOTS];
    GsSpriteRequest requests[GS_SPRITEQ_SLOTS];
    MhListHead list;
    // Slots are taken lowest first and only a clear frees them, so the
    // taken ones are always 0..used-1: a clear resets just those.
    int32_t used;
    // The most slots taken since the last reset: the rest are still zero.
    int32_t written;
};
SpriteQueue s_sprites;

// Keeps the list in descending depth by walking back from the end to the first node at least as
// deep and linking after it. Equal depths therefore keep the order they were added in: with 5, 3
// queued, a new 3 goes last and a new 4 goes between them. If nothing is as deep, or the list is
// empty, the node goes to the front.
void InsertByDepth(MhListNode* node, int depth) {
    MhListHead* list = &s_sprites.list;
    for (MhListNode* n = list->end.prev; n && n != &list->start; n = n->prev) {
        if (static_cast<GsSpriteRequest*>(n->data)->depth >= depth) {
            MhList_PushbackInsertNode(list, node, n, nullptr);
            return;
        }
    }
    gs_MhList_PushfrontNode(list, node, nullptr);
}

// ---- score

struct Score {
    int32_t score, rate;
};
Score s_score = {0, 0};

// Sums arrive as long long, so an addition that would overflow an int is still held to 0..9999999.
int ClampScore(long long v) { return v < 0 ? 0 : v > 9999999 ? 9999999 : int(v); }

// ---- the hit queue

struct HitEntry {
    void* target;
    int32_t priority;
};
// A link's data points to a HitNode, which points to its HitEntry. All three use the same slot
// number and are filled together.
struct HitNode {
    int32_t kind;
    HitEntry* entry;
};
struct HitQueue {
    HitEntry entries[GS_HIT_SLOTS];
    HitNode nodes[GS_HIT_SLOTS];
    MhListNode links[GS_HIT_SLOTS];
    MhListHead list;
};
HitQueue s_hits;
// Slots 0..s_hitsWritten-1 may have been written since the last reset; the
// rest are still zero (a reset comes every frame).
int s_hitsWritten = 0;

// One row per enemy kind, indexed directly. The body and head points are paid per hit, the kill
// points when health is at zero after a hit, and voice is the sound played with the kill.
struct PointsRow {
    int body, head, kill, voice;
};
const PointsRow kPoints[10] = {{50, 200, 200, GS_SE_ENEMY_VO1},   {50, 200, 200, GS_SE_ENEMY_VO2},
                               {50, 200, 200, GS_SE_ENEMY_VO3},   {100, 400, 2000, GS_SE_ENEMY_VO4},
                               {150, 600, 4000, GS_SE_ENEMY_VO5}, {200, 800, 6000, GS_SE_ENEMY_VO5},
                               {200, 800, 6000, GS_SE_ENEMY_VO5}, {200, 800, 6000, GS_SE_ENEMY_VO5},
                               {200, 800, 6000, GS_SE_ENEMY_VO5}, {200, 800, 6000, GS_SE_ENEMY_VO5}};
enum { kHitHeadPart = 6, kKillCap = 99999, kHeadDamageCap = 99999 };

// A kind outside 0..9 has no row and earns nothing, which also keeps the index inside the table.
void AwardBody(int kind) {
    if (kind >= 0 && kind <= 9) gs_Score_AddPoints(kPoints[kind].body);
}
void AwardHead(int kind) {
    if (kind >= 0 && kind <= 9) gs_Score_AddPoints(kPoints[kind].head);
}

// A shot rectangle's part holds its weapon index, so callers can pass a part here. One that is out
// of range does no damage.
int WeaponDamage(const GsWeaponSet* ws, int part) {
    return part >= 0 && part < GS_WEAPON_COUNT ? ws->weapons[part].damage : 0;
}

// The shot a handler works with: the first live of handgun, shotgun, rifle;
// a live grenade blast that overlaps takes over.
struct Choice {
    int weapon;  // -1: no overlap
    // In each pair, a is the shot's rectangle and b the target's. The single pair serves handgun,
    // rifle and grenade; the shotgun fills pellets instead.
    GsOverlapPair pair;
    GsOverlapPair pellets[5];
    int pelletCount;
};

// Picks one shot without changing anything. The first live gun is the only one tested: a live
// handgun shot that misses does not let the shotgun or rifle be tried.
Choice Choose(GsWeaponSet* ws, const GsHitShapeSet* target) {
    Choice c{};
    c.weapon = -1;
    const GsWeapon* w = ws->weapons;
    int pick = -1;
    if (w[GS_WEAPON_HANDGUN].shotLive)
        pick = GS_WEAPON_HANDGUN;
    else if (w[GS_WEAPON_SHOTGUN].shotLive)
        pick = GS_WEAPON_SHOTGUN;
    else if (w[GS_WEAPON_RIFLE].shotLive)
        pick = GS_WEAPON_RIFLE;
    if (pick == GS_WEAPON_SHOTGUN) {
        c.pelletCount = gs_HitShapeSet_FindFirstOverlaps(&w[pick].shots, target, c.pellets, 5);
        // The returned count can exceed the room given, so it is cut to the five pairs that
        // pellets holds.
        if (c.pelletCount > 5) c.pelletCount = 5;
        if (c.pelletCount > 0) c.weapon = pick;
    } else if (pick >= 0 && gs_HitShapeSet_FindOverlap(&w[pick].shots, target, &c.pair) > 0) {
        c.weapon = pick;
    }
    // The blast is tested into its own pair so that a miss leaves the gun's result intact. When it
    // overlaps it replaces the weapon, and any pellets already found are then ignored by the
    // handlers.
    GsOverlapPair blast;
    if (w[GS_WEAPON_GRENADE].shotLive && gs_HitShapeSet_FindOverlap(&w[GS_WEAPON_GRENADE].shots, target, &blast) > 0) {
        c.weapon = GS_WEAPON_GRENADE;
        c.pair = blast;
    }
    return c;
}

// Overlap pairs hold const pointers, but the rectangle lies in this weapon's own mutable set, so
// the cast only restores access for the removal.
void RemoveShot(GsWeaponSet* ws, int weapon, const GsHitRect* rect) {
    gs_HitShapeSet_RemoveRect(&ws->weapons[weapon].shots, const_cast<GsHitRect*>(rect));
}

// Expects damage already doubled by the caller. It is added to the capped head total as well as
// taken from the enemy, and headHit records that a head hit happened.
void HeadHit(GsEnemy* e, int damage) {
    gs_TargetrangeEnemy_Damage(e, damage);
    e->headDamage = Util_AddCapped(e->headDamage, damage, kHeadDamageCap);
    HostPrintf("headDamage %d \n", e->headDamage);
    e->headHit = 1;
    AwardHead(e->kind);
}

// Pays the kill points and stores the raised kill count in the play record, capped at 99999.
// Without a record the points and sounds still happen and the logged count is 0.
void Kill(GsEnemy* e) {
    if (e->kind >= 0 && e->kind <= 9) {
        gs_Score_AddPoints(kPoints[e->kind].kill);
        gs_Util_PlaySeByName(kPoints[e->kind].voice);
    }
    int count = 0;
    if (GameRecord* rec = MiniGameRecordsPtr) {
        count = Util_AddCapped(rec->S32(MiniGameRecords::kShootingKills), 1, kKillCap);
        rec->SetS32(MiniGameRecords::kShootingKills, count);
    }
    HostPrintf("kill count %d\n", count);
    gs_Util_PlaySeByName(GS_SE_ENEMY_BROKEN);
}

// Applies the chosen shot to the enemy. The head is target part 6 and takes double damage, except
// from a blast, which counts as a body hit wherever it lands.
void HitEnemy(GsEnemy* e, GsWeaponSet* ws) {
    const Choice c = Choose(ws, &e->shapes);
    if (c.weapon < 0) return;
    // The blast rectangle is not removed, so the same blast can go on to hit other targets in this
    // pass.
    if (c.weapon == GS_WEAPON_GRENADE) {
        gs_TargetrangeEnemy_Damage(e, WeaponDamage(ws, c.pair.a->part));
        AwardBody(e->kind);
    } else if (c.weapon == GS_WEAPON_SHOTGUN) {
        const int damage = WeaponDamage(ws, GS_WEAPON_SHOTGUN);
        HostPrintf("shotgun hit %d damage %d ", c.pelletCount, damage);
        // Each pellet does the weapon's full damage and is scored by itself. With damage 10, two
        // body pellets and one head pellet take 10 + 10 + 20 = 40 health and, for kind 0 at rate
        // 0, pay 50 + 50 + 200 = 300 points.
        for (int i = 0; i < c.pelletCount; ++i) {
            if (c.pellets[i].b->part == kHitHeadPart) {
                HeadHit(e, int(damage * 2.0));
            } else {
                AwardBody(e->kind);
                gs_TargetrangeEnemy_Damage(e, damage);
            }
            RemoveShot(ws, GS_WEAPON_SHOTGUN, c.pellets[i].a);
            // Pellets left over once health is gone stay in the shot and can still hit targets
            // later in the queue.
            if (e->health.value == 0) break;
        }
        gs_Util_PlaySeByName(GS_SE_HIT);
    } else {
        const int damage = WeaponDamage(ws, c.pair.a->part);
        if (c.pair.b->part == kHitHeadPart) {
            HeadHit(e, int(damage * 2.0));
        } else {
            AwardBody(e->kind);
            gs_TargetrangeEnemy_Damage(e, damage);
        }
        gs_Util_PlaySeByName(GS_SE_HIT);
        RemoveShot(ws, c.weapon, c.pair.a);
    }
    // Tested after the whole shot, so several pellets still pay for one kill.
    if (e->health.value == 0) Kill(e);
}

// Thrown shots and recovery items stop a handgun or rifle shot and the first
// pellet; a blast flies on.
void Consume(GsWeaponSet* ws, const Choice& c) {
    if (c.weapon == GS_WEAPON_SHOTGUN)
        RemoveShot(ws, GS_WEAPON_SHOTGUN, c.pellets[0].a);
    else if (c.weapon == GS_WEAPON_HANDGUN || c.weapon == GS_WEAPON_RIFLE)
        RemoveShot(ws, c.weapon, c.pair.a);
}

// Any overlapping shot, a blast included, removes the thrown shot in one hit, with no points.
void HitEnemyShot(GsEnemyShot* s, GsWeaponSet* ws) {
    if (!s->active) return;
    const Choice c = Choose(ws, &s->shapes);
    if (c.weapon < 0) return;
    Consume(ws, c);
    s->active = 0;
}

// Gives one life, whichever weapon hit. The count is read before the addition, because afterwards
// a full counter and one just filled look the same.
void HitRecovery(GsItem* item, GsWeaponSet* ws, GsLife* life) {
    if (!item->active) return;
    const Choice c = Choose(ws, &item->shapes);
    if (c.weapon < 0) return;
    Consume(ws, c);
    const int before = life->counter.value;
    // With lives already full the item pays 10000 points instead, unaffected by the score rate,
    // and the capped addition below changes nothing.
    if (before >= life->counter.maximum) gs_Score_AddBonus(10000);
    gs_Counter_Add(&life->counter, 1);
    item->active = 0;
    // For the roads: the weapon that took the item, the lives before and after.
    HostTrace::Event("Targetrange::Recovery", c.weapon, before, life->counter.value);
}

// Tests the weapons itself instead of through Choose, so a gun that misses does not hide another
// that hits. The shot is not removed and can still hit something else.
void HitAmmo(GsItem* item, GsWeaponSet* ws) {
    if (!item->active) return;
    static const int kOrder[4] = {GS_WEAPON_HANDGUN, GS_WEAPON_SHOTGUN, GS_WEAPON_RIFLE, GS_WEAPON_GRENADE};
    for (int k : kOrder) {
        const GsWeapon& w = ws->weapons[k];
        if (!w.shotLive || gs_HitShapeSet_FindOverlap(&w.shots, &item->shapes, nullptr) == 0) continue;
        // The item stores its weapon counted from 1, while the weapon set counts from 0. Returning
        // at the first match gives the cartridges once even if two weapons overlap.
        gs_WeaponSet_AddAmmo(ws, item->weapon - 1, item->cartridges);
        item->active = 0;
        HostPrintf("AmmoItem get\n");
        return;
    }
}

// Stops gun shots that overlap the shelter. A blast is never stopped, and when one overlaps here
// Choose reports the grenade, so gun shots are left alone in that call too.
void HitShelter(GsShelter* s, GsWeaponSet* ws) {
    const Choice c = Choose(ws, &s->shapes);
    if (c.weapon == GS_WEAPON_SHOTGUN) {
        for (int i = 0; i < c.pelletCount; ++i) RemoveShot(ws, GS_WEAPON_SHOTGUN, c.pellets[i].a);
    } else if (c.weapon == GS_WEAPON_HANDGUN || c.weapon == GS_WEAPON_RIFLE) {
        // Every rectangle of the shot that touches the shelter.
        GsHitShapeSet& shots = ws->weapons[c.weapon].shots;
        // A removal makes the next active rectangle take index i, so i advances only when nothing
        // was removed; otherwise a rectangle would be skipped.
        for (int i = 0; const GsHitRect* r = gs_HitShapeSet_ActiveAt(&shots, i);) {
            bool touches = false;
            for (int j = 0; const GsHitRect* t = gs_HitShapeSet_ActiveAt(&s->shapes, j); ++j)
                if (gs_HitRect_Overlap(r, t)) touches = true;
            if (touches)
                RemoveShot(ws, c.weapon, r);
            else
                ++i;
        }
    }
}

}  // namespace

// ---- tween

void gs_Tween_Clear(GsTween* t) { std::memset(t, 0, sizeof *t); }

// Takes the target before the start. It does not touch running, so the tween stays still until
// gs_Tween_Start unless it was already running.
void gs_Tween_Set(GsTween* t, int tx, int ty, int tz, int sx, int sy, int sz, int frames, int curve) {
    t->length = t->remaining = frames;
    t->startX = t->curX = sx;
    t->startY = t->curY = sy;
    t->startZ = t->curZ = sz;
    t->targetX = tx;
    t->targetY = ty;
    t->targetZ = tz;
    t->curve = curve;
}

void gs_Tween_Start(GsTween* t) { t->running = 1; }

// Elapsed time is length minus remaining, so the first step yields the start point. A tween of 10
// frames takes ten eased steps with 10 down to 1 remaining, and the eleventh lands on the target
// and stops it. A length of zero or less jumps there on the first step.
void gs_Tween_Step(GsTween* t) {
    if (!t->running) return;
    const int r = t->remaining;
    if (r > 0) {
        // An unknown curve leaves the point where it is.
        if (t->curve >= GS_TWEEN_LINEAR && t->curve <= GS_TWEEN_COS) {
            t->curX = AxisValue(t, t->startX, t->targetX, r);
            t->curY = AxisValue(t, t->startY, t->targetY, r);
            t->curZ = AxisValue(t, t->startZ, t->targetZ, r);
        }
        t->remaining = r - 1;
    } else {
        // Copied outright, so the end point is exact whatever the easing rounded to, and even for
        // an unknown curve.
        t->curX = t->targetX;
        t->curY = t->targetY;
        t->curZ = t->targetZ;
        t->remaining = 0;
        t->running = 0;
    }
}

// A tween that was cleared and never started also counts as done.
int gs_Tween_IsDone(const GsTween* t) { return t->running ? 0 : 1; }

void gs_Tween_Get(const GsTween* t, int* x, int* y, int* z) {
    *x = t->curX;
    *y = t->curY;
    *z = t->curZ;
}

// ---- sprite queue

void gs_SpriteQueue_Clear() {
    // Only the kind is reset here; written keeps its value so that a later reset still knows how
    // many slots hold old data.
    for (int i = 0; i < s_sprites.used; ++i) s_sprites.requests[i].kind = GS_SPRITEQ_FREE;
    s_sprites.used = 0;
    gs_MhList_InitList(&s_sprites.list);
}
void gs_SpriteQueue_Reset() {
    // Clears up to the high mark, not just the slots in use, since slots freed by earlier clears
    // still hold old contents.
    const size_t n = size_t(s_sprites.written);
    std::memset(static_cast<void*>(s_sprites.nodes), 0, n * sizeof s_sprites.nodes[0]);
    std::memset(static_cast<void*>(s_sprites.requests), 0, n * sizeof s_sprites.requests[0]);
    s_sprites.used = s_sprites.written = 0;
    gs_MhList_InitList(&s_sprites.list);
}

int gs_SpriteQueue_FindFree() { return s_sprites.used < GS_SPRITEQ_SLOTS ? s_sprites.used : -1; }

void gs_SpriteQueue_AddSprite(int sprite, int angle, int alpha, int r, int g, int b, int depth, int stageSet, float x,
                              float y, float sx, float sy) {
    const int slot = gs_SpriteQueue_FindFree();
    // A full queue drops the sprite silently.
    if (slot < 0) return;
    // A queue never initialised has no guards yet.
    if (!s_sprites.list.start.next) gs_MhList_InitList(&s_sprites.list);
    // After five sprites, a clear and three more, used is 3 while written stays 5.
    if (++s_sprites.used > s_sprites.written) s_sprites.written = s_sprites.used;
    GsSpriteRequest* q = &s_sprites.requests[slot];
    const GsSprite* s = gs_Util_Sprite(sprite);
    *q = GsSpriteRequest{x,      y,     0, 0, 0, 0,     sx,      sy, float(angle), GS_SPRITEQ_SPRITE,
                         sprite, alpha, r, g, b, depth, stageSet};
    // A sprite number without a table entry is still queued, but with source position and size
    // zero.
    if (s) {
        q->u = s->u;
        q->v = s->v;
        q->width = s->width;
        q->height = s->height;
    }
    MhListNode* node = &s_sprites.nodes[slot];
    *node = MhListNode{MHNODE_ORDINARY, 0, q, nullptr, nullptr};
    InsertByDepth(node, depth);
}

// Draws from the deepest to the shallowest, so small depths end up on top. Nothing is removed:
// without a clear the same requests are drawn again at the next flush.
void gs_SpriteQueue_Flush() {
    for (int i = 0; const GsSpriteRequest* q = gs_SpriteQueue_At(i); ++i) {
        if (q->kind == GS_SPRITEQ_SPRITE) {
            auto draw = q->stageSet ? gs_Util_DrawStageSprite : gs_Util_DrawSpriteRaw;
            draw(q->sprite, int(q->x), int(q->y), int(q->u), int(q->v), int(q->width), int(q->height), int(q->angle),
                 q->scaleX, q->scaleY, q->alpha, q->red, q->green, q->blue);
        } else if (q->kind == GS_SPRITEQ_RECT) {
            gs_Util_DrawRect(q->alpha, q->red, q->green, q->blue, q->x, q->y, q->width, q->height);
        }
    }
}

// Counts in draw order, not slot order. Null marks both a queue not yet initialised and an index
// past the end, which is what ends the flush loop.
const GsSpriteRequest* gs_SpriteQueue_At(int n) {
    const MhListHead* list = &s_sprites.list;
    if (!list->start.next) return nullptr;
    for (const MhListNode* node = list->start.next; node && node != &list->end; node = node->next)
        if (n-- == 0) return static_cast<const GsSpriteRequest*>(node->data);
    return nullptr;
}

// ---- counters

void gs_Counter_Clear(GsCounter* c) { *c = GsCounter{0, 0}; }
void gs_Counter_Init(GsCounter* c, int n) { *c = GsCounter{n, n}; }
void gs_Counter_Add(GsCounter* c, int n) { c->value = Util_AddCapped(c->value, n, c->maximum); }
// Widened before subtracting so that a large n cannot wrap around; the value stops at 0.
void gs_Counter_Sub(GsCounter* c, int n) {
    const long long v = static_cast<long long>(c->value) - n;
    c->value = v < 0 ? 0 : int(v);
}

// ---- life

void gs_Life_Init(GsLife* life) {
    gs_Counter_Init(&life->counter, 4);
    life->previous = 4;
    life->lostThisFrame = 0;
    life->invulnerable = 0;
}

// Compares with the count at the previous update, so lostThisFrame lasts for one update. A gain
// and a loss between two updates cancel out and report nothing.
void gs_Life_Update(GsLife* life) {
    life->lostThisFrame = 0;
    if (life->counter.value != life->previous) {
        if (life->counter.value < life->previous) life->lostThisFrame = 1;
        life->previous = life->counter.value;
    }
    if (life->invulnerable > 0) --life->invulnerable;
}

int gs_Life_IsInvulnerable(const GsLife* life) { return life->invulnerable > 0 ? 1 : 0; }

// Returns 1 when the hit is ignored and 0 when it counts. A counted hit blocks further ones until
// gs_Life_Update has run 120 times.
int gs_Life_Damage(GsLife* life, int n) {
    if (life->invulnerable > 0) return 1;
    gs_Counter_Sub(&life->counter, n);
    life->invulnerable = 120;
    return 0;
}

// ---- score

void gs_Score_Reset() { s_score = Score{0, 0}; }
void gs_Score_SetRate(int rate) { s_score.rate = rate; }
int gs_Score_GetRate() { return s_score.rate; }
int gs_Score_Get() { return s_score.score; }
// Rate 0 adds the points as they are and rate 1 adds half as much again, cut to a whole number: 50
// gives 75 and 25 gives 37. With any other rate the score stays as it was.
void gs_Score_AddPoints(int n) {
    long long v = s_score.score;
    if (s_score.rate == 0)
        v += n;
    else if (s_score.rate == 1)
        v += int(n * 1.5);
    s_score.score = ClampScore(v);
}
void gs_Score_AddBonus(int n) { s_score.score = ClampScore(static_cast<long long>(s_score.score) + n); }

// ---- hit queue

void gs_Hit_Reset() {
    // Zeroed entries matter beyond tidiness: a null target is what marks a slot free for
    // gs_Hit_Register.
    const size_t n = size_t(s_hitsWritten);
    std::memset(static_cast<void*>(s_hits.entries), 0, n * sizeof s_hits.entries[0]);
    std::memset(static_cast<void*>(s_hits.nodes), 0, n * sizeof s_hits.nodes[0]);
    std::memset(static_cast<void*>(s_hits.links), 0, n * sizeof s_hits.links[0]);
    s_hitsWritten = 0;
    gs_MhList_InitList(&s_hits.list);
}

// The target is kept by pointer and must live until the queue is resolved. It must not be null,
// because its slot would still count as free.
void gs_Hit_Register(void* target, int kind, int priority) {
    int slot = -1;
    for (int i = 0; i < GS_HIT_SLOTS; ++i)
        if (!s_hits.entries[i].target) {
            slot = i;
            break;
        }
    if (slot < 0) return;  // the 65th target of a frame is not queued
    if (slot >= s_hitsWritten) s_hitsWritten = slot + 1;
    if (!s_hits.list.start.next) gs_MhList_InitList(&s_hits.list);
    s_hits.entries[slot] = HitEntry{target, priority};
    s_hits.nodes[slot] = HitNode{kind, &s_hits.entries[slot]};
    MhListNode* link = &s_hits.links[slot];
    *link = MhListNode{MHNODE_ORDINARY, 0, &s_hits.nodes[slot], nullptr, nullptr};
    MhListHead* list = &s_hits.list;
    MhListNode* after = &list->start;
    // Stops before the first entry of equal or higher priority, so among equals the last
    // registered is resolved first. With 1 and 3 queued, a new 3 goes between them.
    for (MhListNode* n = list->start.next; n && n != &list->end; n = n->next) {
        if (static_cast<HitNode*>(n->data)->entry->priority >= priority) break;
        after = n;
    }
    MhList_PushbackInsertNode(list, link, after, nullptr);
}

// The queue is left as it is, so it has to be reset before the next round of registrations. Order
// matters because handlers remove shot rectangles that later targets would otherwise meet.
void gs_Hit_ResolveWith(GsWeaponSet* ws, GsLife* life) {
    const MhListHead* list = &s_hits.list;
    if (!list->start.next) return;
    for (const MhListNode* n = list->start.next; n && n != &list->end; n = n->next) {
        const HitNode* node = static_cast<const HitNode*>(n->data);
        void* target = node->entry->target;
        switch (node->kind) {
            case GS_HIT_ENEMY:
                HitEnemy(static_cast<GsEnemy*>(target), ws);
                break;
            case GS_HIT_ENEMY_SHOT:
                HitEnemyShot(static_cast<GsEnemyShot*>(target), ws);
                break;
            case GS_HIT_RECOVERY:
                HitRecovery(static_cast<GsItem*>(target), ws, life);
                break;
            case GS_HIT_AMMO:
                HitAmmo(static_cast<GsItem*>(target), ws);
                break;
            case GS_HIT_SHELTER:
                HitShelter(static_cast<GsShelter*>(target), ws);
                break;
            default:
                break;
        }
    }
}

void gs_Hit_Resolve(GS_TARGETRANGE_DATA* g) { gs_Hit_ResolveWith(&g->player.weapons, &g->life); }

int gs_Hit_Count() { return s_hits.list.count; }

// Answers with the same choice the handlers make but consumes no shot; -1 means nothing overlaps.
int gs_Hit_ChooseWeapon(GsWeaponSet* ws, const GsHitShapeSet* target) { return Choose(ws, target).weapon; }

// Counts in resolve order, lowest priority value first, and gives null past the end.
const void* gs_Hit_TargetAt(int n) {
    const MhListHead* list = &s_hits.list;
    if (!list->start.next) return nullptr;
    for (const MhListNode* node = list->start.next; node && node != &list->end; node = node->next)
        if (n-- == 0) return static_cast<const HitNode*>(node->data)->entry->target;
    return nullptr;
}

int gs_Hit_KillCount() { return MiniGameRecordsPtr ? MiniGameRecordsPtr->S32(MiniGameRecords::kShootingKills) : 0; }
