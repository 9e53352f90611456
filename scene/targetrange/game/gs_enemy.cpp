// Enemies: spawning, the attack cycle, death, depth scaling, hit rectangles,
// the movement patterns of the standard kinds and their drawing.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "host/Console.h"
#include "scene/common/gallery/Mhscene.h"
#include "scene/common/gallery/gs_util.h"
#include "scene/targetrange/game/gs_target.h"

namespace {

// Runs a table of enemies that the caller supplies through gs_TargetrangeEnemy_SetTable, which has
// to come before a lookup or a search for a free record can succeed. Spawning fills a record from
// its kind's row and adds its hit rectangles; each update then moves it, rescales the rectangles
// from its depth and registers it for hits, and drawing reads the same record. patternState and
// patternCountdown are shared by movement, rectangles and drawing, so a change to a state number
// must be made in all three. Damage clears alive, while inUse keeps the record occupied until the
// death sequence is over.
struct Rect {
    int x, y, w, h;
};
// Rectangles are unscaled and relative to the enemy's position; SetRect multiplies them by the
// depth scale. health is indexed by course, and bodyCount says how many entries of body are real.
struct KindRow {
    int health[2];
    int sprite;
    Rect head;
    Rect body[8];
    int bodyCount;
};
// Indexed by kind. Rows 5 to 9 share one sprite and one set of rectangles and differ only in
// health.
const KindRow kKinds[10] = {
    {{24, 36}, 147, {19, 24, 42, 42}, {{20, 66, 85, 170}}, 1},
    {{24, 36}, 148, {55, 19, 34, 33}, {{35, 52, 55, 183}, {5, 52, 30, 41}, {90, 64, 25, 43}}, 3},
    {{24, 36}, 149, {67, 43, 36, 45}, {{35, 88, 68, 153}, {47, 64, 20, 24}, {26, 27, 21, 53}, {47, 3, 25, 28}}, 4},
    {{220, 330},
     150,
     {100, 33, 34, 45},
     {{49, 78, 49, 41}, {98, 78, 73, 136}, {133, 61, 34, 17}, {171, 88, 19, 56}, {171, 152, 22, 95}, {83, 143, 15, 71}},
     6},
    {{240, 360},
     151,
     {118, 9, 34, 39},
     {{57, 77, 28, 44}, {86, 48, 98, 126}, {183, 68, 19, 56}, {146, 174, 36, 73}, {86, 174, 38, 58}},
     5},
#define GS_LAST_BOSS_RECTS                                                                           \
    {69, 48, 41, 46}, {{71, 94, 79, 90},   {42, 39, 27, 47},  {110, 60, 81, 30}, {38, 94, 33, 41},   \
                       {100, 184, 58, 58}, {125, 37, 94, 23}, {168, 10, 59, 27}, {150, 90, 42, 23}}, \
        8
    {{160, 240}, 152, GS_LAST_BOSS_RECTS},
    {{600, 900}, 152, GS_LAST_BOSS_RECTS},
    {{160, 240}, 152, GS_LAST_BOSS_RECTS},
    {{160, 240}, 152, GS_LAST_BOSS_RECTS},
    {{80, 120}, 152, GS_LAST_BOSS_RECTS},
#undef GS_LAST_BOSS_RECTS
};
// Side-on rectangles of the standard kinds: the head and the body slots.
const Rect kSideHead[3] = {{62, 24, 4, 42}, {62, 19, 4, 33}, {62, 43, 4, 45}};
// Each row fills as many slots as the kind's bodyCount (1, 3 and 4), repeating rectangles where
// needed, so that no body slot keeps its front-facing shape while the enemy is turned.
const Rect kSideBody[3][4] = {{{62, 66, 4, 170}},
                              {{62, 52, 4, 183}, {62, 52, 4, 183}, {62, 52, 4, 183}},
                              {{62, 3, 4, 40}, {62, 88, 4, 153}, {62, 3, 4, 40}, {62, 88, 4, 153}}};

// The parts tag the hit rectangles. The other two count updates: the delay before an attack lands
// and the pause between attacks.
enum { kHeadPart = 6, kBodyPart = 7, kWindup = 30, kRepeat = 600 };

GsEnemy* s_table = nullptr;
int s_count = 0;
GsLife* s_life = nullptr;

int Course() { return gs_Score_GetRate(); }

// The state ranges match those in DrawTurn and cover the narrowing and widening phases too, so the
// thin rectangles apply for the whole turn. Kinds above 2 are refused because the side tables have
// three rows.
bool SideOn(const GsEnemy* e) {
    if (e->kind > 2) return false;
    if (e->pattern >= 18 && e->pattern <= 20) return e->patternState >= 3 && e->patternState <= 7;
    if (e->pattern >= 21 && e->pattern <= 32) return e->patternState >= 5 && e->patternState <= 8;
    return false;
}

void SetRect(GsEnemy* e, int slot, const Rect& r) {
    // A slot of -1, as gs_TargetrangeEnemy_Clear leaves it, is skipped here.
    if (slot < 0 || slot >= GS_HITSHAPE_SLOTS) return;
    GsHitRect* h = &e->shapes.rects[slot];
    h->offsetX = int(r.x * e->scaleX);
    h->offsetY = int(r.y * e->scaleY);
    h->width = r.w * e->scaleX;
    h->height = r.h * e->scaleY;
}

// attacking starts the windup and is dropped once the blow lands; armed stays set, and lets
// gs_TargetrangeEnemy_Update repeat the attack from then on.
void Attack(GsEnemy* e) {
    e->attacking = 1;
    e->armed = 1;
}

void CopyTween(GsEnemy* e) {
    int x, y, z;
    gs_Tween_Get(&e->tween, &x, &y, &z);
    e->x = x;
    e->y = y;
    e->z = z;
}

void TweenTo(GsEnemy* e, int tx, int ty, int tz, int frames) {
    // The target comes first and the start second. The start is the current position cut to whole
    // numbers.
    gs_Tween_Set(&e->tween, tx, ty, tz, int(e->x), int(e->y), int(e->z), frames, GS_TWEEN_LINEAR);
    gs_Tween_Start(&e->tween);
}

// Steps the tween into the position; true once it has ended.
bool StepTween(GsEnemy* e) {
    gs_Tween_Step(&e->tween);
    CopyTween(e);
    return gs_Tween_IsDone(&e->tween) != 0;
}

// Moves 2 units along the straight line to the point. An axis that was less than 3.5 away before
// the step snaps to its goal, which stops the enemy from swinging around it: with y already right,
// x goes 44, 46, 48 and then 50 for a goal of 50.
void WalkToward(GsEnemy* e, double px, double py) {
    const double dx = px - e->x, dy = py - e->y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Already on the spot, the distance is 0 and the division has to be skipped.
    if (distance > 0.0) {
        e->x += dx / distance * 2.0;
        e->y += dy / distance * 2.0;
    }
    if (dx > -3.5 && dx < 3.5) e->x = px;
    if (dy > -3.5 && dy < 3.5) e->y = py;
}

void Approach(GsEnemy* e) {
    if (e->patternState != 0) return;  // arrived: the attack cycle runs on
    if (e->approachCountdown > 0) {
        --e->approachCountdown;
        return;
    }
    // Five updates count down and the sixth moves, so depth falls by 1 every 6 updates. From depth
    // 255 with the count at 0, the first step is immediate and the attack starts on update 1 + 254
    // * 6 = 1525.
    e->approachCountdown = 5;
    e->z -= 1.0;
    if (e->pattern == 1)
        WalkToward(e, e->x, 100.0);
    else if (e->pattern >= 2 && e->pattern <= 8)
        WalkToward(e, 50.0 * (e->pattern - 1), 100.0);
    // Depth alone decides arrival; the sideways walk need not have finished. State 1 then makes
    // the check at the top return early.
    if (e->z <= 0.0) {
        e->z = 0.0;
        Attack(e);
        e->patternState = 1;
    }
}

// Patterns 27 to 32 wrap round to the same six offsets as 21 to 26; RunPattern gives them a longer
// wait instead.
int StepSize(int k) {
    static const int kSteps[6] = {50, -50, 100, -100, 150, -150};
    return kSteps[k % 6];
}

// Sidesteps by d over 30 frames, heads for the target for wait updates, turns side-on and back on
// the spot, then finishes the move and attacks. States 4 to 8 don't step the tween, so the enemy
// stands still and state 9 takes the move up where it stopped.
void SideStepTurn(GsEnemy* e, int d, int wait) {
    int& c = e->patternCountdown;
    switch (e->patternState) {
        case 0:
            TweenTo(e, int(e->x) + d, int(e->y), int(e->z), 30);
            e->patternState = 1;
            break;
        case 1:
            if (StepTween(e)) e->patternState = 2;
            break;
        case 2:
            TweenTo(e, e->targetX, e->targetY, e->targetZ, e->patternFrames);
            c = wait;
            e->patternState = 3;
            break;
        case 3:
            StepTween(e);
            // Leaves on the count alone. A move that ends within the wait still goes through the
            // turn, because the attack is raised in state 9.
            if (--c <= 0) e->patternState = 4;
            break;
        case 4:
            c = 5;
            // State 5 is the narrowing phase, and NarrowFactor reads this count to choose the
            // width. Changing the 5 changes how the turn looks.
            e->patternState = 5;
            break;
        case 5:
            if (--c <= 0) e->patternState = 6;
            break;
        case 6:
            // The enemy stays side-on for 120 updates, then 5 more widen it again in state 8.
            c = 120;
            e->patternState = 7;
            break;
        case 7:
            if (--c <= 0) {
                c = 5;
                e->patternState = 8;
            }
            break;
        case 8:
            if (--c <= 0) e->patternState = 9;
            break;
        case 9:
            if (StepTween(e)) {
                Attack(e);
                e->patternState = 10;
            }
            break;
        default:
            break;
    }
}

// Like SideStepTurn without the sidestep, but with its turn in states 3 to 7, which is why SideOn
// and DrawTurn test the two pattern groups separately.
void TurnPattern(GsEnemy* e) {
    int& c = e->patternCountdown;
    switch (e->patternState) {
        case 0:
            TweenTo(e, e->targetX, e->targetY, e->targetZ, e->patternFrames);
            // Patterns 18, 19 and 20 travel for 100, 200 and 300 updates before they turn.
            c = 100 * (e->pattern - 17);
            e->patternState = 1;
            break;
        case 1:
            if (--c <= 0) e->patternState = 2;
            // A move that ends before the count runs out attacks at once. Update doesn't call the
            // pattern during the windup, so the turn waits until the blow has landed.
            if (StepTween(e)) {
                Attack(e);
                e->patternState = 2;
            }
            break;
        case 2:
            c = 5;
            e->patternState = 3;
            break;
        case 3:
            if (--c <= 0) e->patternState = 4;
            break;
        case 4:
            c = 120;
            e->patternState = 5;
            break;
        case 5:
            if (--c <= 0) {
                c = 5;
                // The widening phase covers state 6 as well as 7, so the count must already be 5
                // here: a 0 would make NarrowFactor return full width for one frame.
                e->patternState = 6;
            }
            break;
        case 6:
            c = 5;
            e->patternState = 7;
            break;
        case 7:
            if (--c <= 0) e->patternState = 8;
            break;
        case 8:
            if (StepTween(e)) {
                Attack(e);
                e->patternState = 9;
            }
            break;
        default:
            break;
    }
}

// Runs one update of the movement pattern. It is not called while an attack is winding up, so an
// enemy holds its position and state until the blow lands.
void RunPattern(GsEnemy* e) {
    const int p = e->pattern;
    if (p >= 0 && p <= 8) {
        Approach(e);
    } else if (p == 10) {
        if (e->patternState == 0) {
            TweenTo(e, e->targetX, e->targetY, e->targetZ, e->patternFrames);
            e->patternState = 1;
        } else if (e->patternState == 1 && StepTween(e)) {
            Attack(e);
            e->patternState = 2;
        }
    } else if (p >= 11 && p <= 16) {
        switch (e->patternState) {
            case 0:
                // Patterns 11 to 16 sidestep by 50, -50, 100, -100, 150 or -150 first, then make
                // the same move to the target as pattern 10.
                TweenTo(e, int(e->x) + StepSize(p - 11), int(e->y), int(e->z), 30);
                e->patternState = 1;
                break;
            case 1:
                if (StepTween(e)) e->patternState = 2;
                break;
            case 2:
                TweenTo(e, e->targetX, e->targetY, e->targetZ, e->patternFrames);
                e->patternState = 3;
                break;
            case 3:
                if (StepTween(e)) {
                    Attack(e);
                    e->patternState = 4;
                }
                break;
            default:
                break;
        }
    } else if (p == 17) {
        switch (e->patternState) {
            case 0:
                // Pattern 17 stands for 180 updates before it sets off. It counts in patternWait,
                // not in the patternCountdown that the turns use.
                e->patternWait = 180;
                e->patternState = 1;
                break;
            case 1:
                if (--e->patternWait <= 0) {
                    TweenTo(e, e->targetX, e->targetY, e->targetZ, e->patternFrames);
                    e->patternState = 2;
                }
                break;
            case 2:
                if (StepTween(e)) {
                    Attack(e);
                    e->patternState = 3;
                }
                break;
            default:
                break;
        }
    } else if (p >= 18 && p <= 20) {
        TurnPattern(e);
    } else if (p >= 21 && p <= 32) {
        SideStepTurn(e, StepSize(p - 21), p <= 26 ? 50 : 110);
    }
    // 9 and anything above 32 stand still.
}

// A kind outside the table falls back to the sprite of kind 0.
int KindSprite(int kind) { return kind >= 0 && kind <= 9 ? kKinds[kind].sprite : 147; }

void Queue(const GsEnemy* e, int sprite, double x, double y, double sx, double sy, int alpha) {
    gs_SpriteQueue_AddSprite(sprite, 0, alpha, 255, 255, 255, int(e->z) + 100, 0, float(x), float(y), float(sx),
                             float(sy));
}

// Gives the share of full width for a turn. Narrowing from a count of 5 yields 1.0, 1.0, 0.7, 0.4,
// 0.1; widening from 5 yields 0.1, 0.1, 0.1, 0.4, 0.7, after which the next state draws the enemy
// at full width.
double NarrowFactor(int countdown, bool back, bool longTurn) {
    if (back) return countdown == 0 ? 1.0 : countdown == 1 ? 0.7 : countdown == 2 ? 0.4 : 0.1;
    if (longTurn) return countdown >= 4 ? 1.0 : countdown == 3 ? 0.7 : countdown == 2 ? 0.4 : 0.1;
    return countdown > 3 ? 1.0 : countdown == 3 ? 0.7 : countdown == 2 ? 0.4 : 0.1;
}

// A standard enemy in the turning states of patterns 18..32; false when the
// enemy is drawn the ordinary way.
bool DrawTurn(const GsEnemy* e) {
    const int s = e->patternState, p = e->pattern;
    int turning = 0;  // 1 narrowing, 2 side-on, 3 widening
    bool longTurn = false;
    if (p >= 18 && p <= 20 && s >= 3 && s <= 7) {
        turning = s == 3 ? 1 : s <= 5 ? 2 : 3;
        longTurn = true;
    } else if (p >= 21 && p <= 32 && s >= 5 && s <= 8) {
        turning = s == 5 ? 1 : s <= 7 ? 2 : 3;
    }
    if (!turning) return false;
    const GsSprite* pic = gs_Util_Sprite(KindSprite(e->kind));
    if (turning == 2) {
        static const int kSideOffset[3][2] = {{62, 25}, {62, 18}, {62, 0}};
        // The table has three rows, so this function may be called for kinds 0 to 2 only;
        // gs_TargetrangeEnemy_Draw checks that first.
        const int* o = kSideOffset[e->kind];
        Queue(e, 154 + e->kind, e->x + int(o[0] * e->scaleX), e->y + int(o[1] * e->scaleY), e->scaleX, e->scaleY, 255);
    } else {
        const double f = NarrowFactor(e->patternCountdown, turning == 3, longTurn);
        const double width = pic->width * e->scaleX;
        // Shifting by half of the lost width keeps the centre still: a width of 100 at factor 0.4
        // is drawn 40 wide and 30 further right, still centred on 50.
        Queue(e, KindSprite(e->kind), e->x + (width - width * f) / 2.0, e->y, e->scaleX * f, e->scaleY, 255);
    }
    // Queued in all three phases at full width, 231 unscaled units below the enemy's top.
    Queue(e, 157, e->x, e->y + int(231 * e->scaleY), e->scaleX, e->scaleY, 255);
    return true;
}

void DrawFade(const GsEnemy* e) {
    const GsDeathFade& f = e->fade;
    if (!f.running) return;
    const GsSprite* pic = gs_Util_Sprite(KindSprite(e->kind));
    const GsSprite* fade = gs_Util_Sprite(f.picture);
    // Centres the fade picture on the enemy's own sprite: with widths of 200 and 80 at scale 0.5,
    // the offset is (100 - 40) / 2 = 30.
    const double ox = (pic->width * e->scaleX - fade->width * e->scaleX) / 2.0;
    const double oy = (pic->height * e->scaleY - fade->height * e->scaleY) / 2.0;
    Queue(e, f.picture, int(e->x) + int(ox), int(e->y) + int(oy), e->scaleX, e->scaleY, f.alpha);
}

}  // namespace

// Keeps the pointer without copying, so the table must outlive its use here. The count bounds both
// the lookup and the search for a free record.
void gs_TargetrangeEnemy_SetTable(GsEnemy* table, int count) {
    s_table = table;
    s_count = count;
}
// May be null: an attack then runs its course without taking life.
void gs_TargetrangeEnemy_SetLifeGauge(GsLife* life) { s_life = life; }
GsLife* gs_TargetrangeEnemy_Life() { return s_life; }
GsEnemy* gs_TargetrangeEnemy_Table(int index) {
    return s_table && index >= 0 && index < s_count ? &s_table[index] : nullptr;
}

// Linear in whole depth steps, larger when nearer: depth 0 gives 2.0, 128 gives about 1.06 and 255
// gives 0.12.
double gs_TargetrangeEnemy_DepthScale(double z) {
    // Depths come from the stage script (disc data): bounded, so neither this
    // nor the hit rectangles it scales can leave the integer range.
    const double depth = std::trunc(std::min(std::max(z, -65535.0), 65535.0));
    return (255.0 - depth) * 1.88 / 255.0 + 0.12;
}

// gs_TargetrangeEnemy_Clear takes the bytes from one part's offset to the next as that kind's
// data, so reordering these members would make it wipe the wrong range.
static_assert(offsetof(GsEnemy, boss1) < offsetof(GsEnemy, boss2) &&
                  offsetof(GsEnemy, boss2) < offsetof(GsEnemy, form5) &&
                  offsetof(GsEnemy, form5) < offsetof(GsEnemy, form6) &&
                  offsetof(GsEnemy, form6) < offsetof(GsEnemy, form7) &&
                  offsetof(GsEnemy, form7) < offsetof(GsEnemy, form8) &&
                  offsetof(GsEnemy, form8) < offsetof(GsEnemy, form9) &&
                  offsetof(GsEnemy, form9) < offsetof(GsEnemy, headSlot),
              "the kinds' parts lie in kind order, one block");

// Returns a record to its starting values, using written to tell what needs zeroing. A record
// whose written is below GS_ENEMY_SPAWNED skips the fill and must therefore already be zero; one
// that is already cleared only has its health set again.
void gs_TargetrangeEnemy_Clear(GsEnemy* e) {
    // The whole record is 10 KB, most of it the last boss's shots, and every
    // reset clears 20: only what the last spawn could have written is filled.
    if (e->written >= GS_ENEMY_SPAWNED) {
        // The bosses' and forms' parts in record order, kinds 3..9.
        static const size_t kParts[] = {offsetof(GsEnemy, boss1), offsetof(GsEnemy, boss2),   offsetof(GsEnemy, form5),
                                        offsetof(GsEnemy, form6), offsetof(GsEnemy, form7),   offsetof(GsEnemy, form8),
                                        offsetof(GsEnemy, form9), offsetof(GsEnemy, headSlot)};
        // Has to be read before the fills below, which wipe the fields shared by all kinds.
        const int kind = e->written - GS_ENEMY_SPAWNED;
        char* bytes = reinterpret_cast<char*>(e);
        if (kind >= 3 && kind <= 9) {
            // Forms 7..9 hold thrown shots (form 9's part is 5 KB): each is
            // cleared by what a shot can have written.
            GsEnemyShot* shots = kind == 7 ? e->form7.shots : kind == 8 ? e->form8.shots : e->form9.shots;
            const int count = kind == 7 || kind == 8 ? 2 : kind == 9 ? 5 : 0;
            // A part ends where the next begins: kind 7 takes entries 4 and 5, from form7 up to
            // form8, and kind 9 ends at headSlot.
            char* begin = bytes + kParts[kind - 3];
            char* end = bytes + kParts[kind - 2];
            // For a kind without shots both pointers equal end, so the first fill covers the whole
            // part, the loop doesn't run and the last fill has length 0.
            char* first = count ? reinterpret_cast<char*>(shots) : end;
            char* last = count ? reinterpret_cast<char*>(shots + count) : end;
            std::memset(begin, 0, size_t(first - begin));
            for (int i = 0; i < count; ++i) gs_EnemyShot_Clear(&shots[i]);
            std::memset(last, 0, size_t(end - last));
        }
        // These two fills cover what lies before the first part and from headSlot on, the fields
        // used whatever the kind.
        std::memset(bytes, 0, kParts[0]);
        std::memset(bytes + kParts[7], 0, sizeof *e - kParts[7]);
    }
    if (e->written != GS_ENEMY_CLEARED) {
        // The fill has zeroed the hit shapes too: only their guards are due.
        gs_MhList_InitList(&e->shapes.list);
        // From here on come the defaults that are not zero, so they have to follow the fill.
        e->z = 255.0;
        e->scaleX = e->scaleY = 1.0;
        e->repeatCountdown = kRepeat;
        e->windup = kWindup;
        e->headSlot = -1;
        for (int& s : e->bodySlots) s = -1;
        e->written = GS_ENEMY_CLEARED;
    }
    // The course may have changed since the last clear.
    gs_Counter_Init(&e->health, Course() == 1 ? 36 : 24);
}

// Fills the record for a new enemy and returns the result of the sound call, or -1 for an unknown
// kind, in which case the record is untouched. The caller picks the record, for example with
// gs_TargetrangeEnemy_FindFree.
int gs_TargetrangeEnemy_Spawn(GsEnemy* e, int kind, int x, int y, int z, int pattern, int appear, int tx, int ty,
                              int tz, int frames) {
    if (kind < 0 || kind > 9) return -1;
    // Must come before the clear, which zeroes the shape set's memory and with it the record of
    // what was added.
    gs_HitShapeSet_RemoveAll(&e->shapes);
    gs_TargetrangeEnemy_Clear(e);
    // Tells the next clear which part to wipe. A kind's setup and update code must therefore keep
    // to its own part, or leftovers would reach a later spawn.
    e->written = GS_ENEMY_SPAWNED + kind;
    const KindRow& row = kKinds[kind];
    if (kind >= 3) {
        const int course = Course();
        // Kinds 0 to 2 keep the health that the clear gave them. A course other than 0 or 1 gives
        // these kinds 0.
        gs_Counter_Init(&e->health, course == 0 || course == 1 ? row.health[course] : 0);
    }
    e->x = x;
    e->y = y;
    e->z = z;
    gs_HitShapeSet_SetBase(&e->shapes, x, y);
    e->kind = kind;
    e->pattern = pattern;
    e->appearStyle = appear;
    e->patternState = 0;
    // Patterns below 10 never read the target or the frame count, so those arguments are ignored
    // for them.
    if (pattern >= 10) {
        e->targetX = tx;
        e->targetY = ty;
        e->targetZ = tz;
        e->patternFrames = frames;
    }
    // Added unscaled; the slot numbers are kept so that gs_TargetrangeEnemy_UpdateRects can
    // rewrite the same rectangles at each new scale.
    e->headSlot = gs_HitShapeSet_AddRectIndexed(&e->shapes, row.head.x, row.head.y, row.head.w, row.head.h, kHeadPart);
    for (int i = 0; i < row.bodyCount; ++i) {
        const Rect& b = row.body[i];
        e->bodySlots[i] = gs_HitShapeSet_AddRectIndexed(&e->shapes, b.x, b.y, b.w, b.h, kBodyPart);
    }
    switch (kind) {
        case 3:
            gs_TargetrangeEnemy_InitKind3(e);
            break;
        case 4:
            gs_TargetrangeEnemy_InitKind4(e);
            break;
        case 5:
            gs_TargetrangeEnemy_InitKind5(e);
            break;
        case 6:
            gs_TargetrangeEnemy_InitKind6(e);
            break;
        case 7:
            gs_TargetrangeEnemy_InitKind7(e);
            break;
        case 8:
            gs_TargetrangeEnemy_InitKind8(e);
            break;
        case 9:
            gs_TargetrangeEnemy_InitKind9(e);
            break;
        default:
            break;
    }
    // Styles 2 and 3 replace the health set above, for bosses too, so this has to follow the
    // kind's setup. Styles 1 and 3 hold the enemy back for 10 updates while it rises into view.
    const int weak = Course() == 1 ? 6 : 4;
    switch (appear) {
        case 0:
            e->appeared = 1;
            break;
        case 1:
            e->appeared = 0;
            e->appearCountdown = 10;
            break;
        case 2:
            e->appeared = 1;
            gs_Counter_Init(&e->health, weak);
            break;
        case 3:
            e->appeared = 0;
            e->appearCountdown = 10;
            gs_Counter_Init(&e->health, weak);
            break;
        default:
            e->appeared = 1;
            break;
    }
    // Needs the depth, position and slots from above; it gives the rectangles their first real
    // scale.
    gs_TargetrangeEnemy_UpdateRects(e);
    const int result = gs_Util_PlaySeByName(GS_SE_ENEMY_STAND);
    e->repeatCountdown = kRepeat;
    e->windup = kWindup;
    e->attacking = 0;
    e->patternCountdown = 0;
    e->alive = 1;
    // Until this is set, gs_TargetrangeEnemy_FindFree still reports the record as free.
    e->inUse = 1;
    return result;
}

// Returns the lowest free index, or -1 when all records are taken or no table has been set.
int gs_TargetrangeEnemy_FindFree() {
    for (int i = 0; i < s_count; ++i)
        if (!s_table[i].inUse) return i;
    return -1;
}

void gs_TargetrangeEnemy_UpdateRects(GsEnemy* e) {
    // The scale comes first because SetRect reads it. The base position and the placing come last,
    // so they work on the new offsets.
    e->scaleX = e->scaleY = gs_TargetrangeEnemy_DepthScale(e->z);
    if (e->kind >= 0 && e->kind <= 9) {
        const KindRow& row = kKinds[e->kind];
        if (SideOn(e)) {
            SetRect(e, e->headSlot, kSideHead[e->kind]);
            for (int i = 0; i < row.bodyCount; ++i) SetRect(e, e->bodySlots[i], kSideBody[e->kind][i]);
        } else {
            SetRect(e, e->headSlot, row.head);
            for (int i = 0; i < row.bodyCount; ++i) SetRect(e, e->bodySlots[i], row.body[i]);
        }
    }
    gs_HitShapeSet_SetBase(&e->shapes, int(e->x), int(e->y));
    gs_HitShapeSet_Place(&e->shapes);
}

void gs_TargetrangeEnemy_Damage(GsEnemy* e, int amount) {
    gs_Counter_Sub(&e->health, amount);
    // Only alive is dropped. The record stays in use so that later updates can play the death
    // sequence, and the test for exactly 0 relies on the counter stopping there.
    if (e->health.value == 0) e->alive = 0;
}

int gs_TargetrangeEnemy_AttackWindup() { return kWindup; }

// The initialiser is positional, so it depends on the member order of GsDeathFade.
void gs_DeathFade_Start(GsDeathFade* f) { *f = GsDeathFade{1, 12, 255, 142, 1}; }

// Shows five pictures, with alpha falling by 51 at each even count; odd counts keep the last
// values. From 12, the twelfth step reaches 0 and the thirteenth clears running, which frees the
// enemy's record.
void gs_DeathFade_Step(GsDeathFade* f) {
    if (f->countdown > 0)
        --f->countdown;
    else
        f->running = 0;
    switch (f->countdown) {
        case 10:
            f->picture = 142, f->alpha = 255;
            break;
        case 8:
            f->picture = 143, f->alpha = 204;
            break;
        case 6:
            f->picture = 144, f->alpha = 153;
            break;
        case 4:
            f->picture = 145, f->alpha = 102;
            break;
        case 2:
            f->picture = 146, f->alpha = 51;
            break;
        case 0:
            f->picture = 146, f->alpha = 0;
            break;
        default:
            break;
    }
}

void gs_TargetrangeEnemy_Update(GsEnemy* e) {
    if (!e->inUse) return;
    if (e->alive) {
        if (!e->appeared) {
            // The enemy counts as appeared in the same update in which the count reaches 0, but
            // its pattern starts with the next one.
            if (e->appearCountdown > 0) --e->appearCountdown;
            if (e->appearCountdown == 0) e->appeared = 1;
        } else if (e->kind >= 3) {
            switch (e->kind) {
                case 3:
                    MoveBoss1(e);
                    break;
                case 4:
                    gs_Boss2_Update(e);
                    break;
                default:
                    gs_LastBoss_Update(e);
                    break;
            }
        } else if (e->attacking) {
            // Thirty updates count down and the next one takes the life, so a blow lands 31
            // updates after the pattern raised it.
            if (e->windup > 0) {
                --e->windup;
            } else {
                if (s_life) gs_Life_Damage(s_life, 1);
                e->windup = kWindup;
                // Must be reset before the repeat check below: left at 0, it would set attacking
                // again in this same update.
                e->repeatCountdown = kRepeat;
                e->attacking = 0;
            }
        } else {
            RunPattern(e);
        }
        // Repeats the attack of a standard enemy that has attacked once. The count restarts at
        // each blow, so blows come 600 + 31 = 631 updates apart.
        if (e->alive && e->appeared && e->kind <= 2 && e->armed) {
            if (e->repeatCountdown > 0)
                --e->repeatCountdown;
            else
                e->attacking = 1;
        }
        // Tested again because the boss code above may have ended the enemy. Rectangles are
        // refreshed after the move and before registering, so hits are tested against the new
        // position; an enemy still rising is registered too.
        if (e->alive && e->inUse) {
            gs_TargetrangeEnemy_UpdateRects(e);
            gs_Hit_Register(e, GS_HIT_ENEMY, int(e->z + 100));
        }
    } else if (e->kind == 5 || e->kind == 7 || e->kind == 8) {
        // These kinds have their own death sequence, so the last boss's code goes on running after
        // alive is cleared.
        gs_LastBoss_Update(e);
    } else if (e->kind == 9) {
        // Kind 9 frees its record at once, without a fade.
        e->alive = 0;
        e->inUse = 0;
    } else {
        // started keeps the fade from restarting at each update. The first step follows in the
        // same update.
        if (!e->fade.started) gs_DeathFade_Start(&e->fade);
        gs_DeathFade_Step(&e->fade);
        if (!e->fade.running) e->inUse = 0;
    }
    // A head hit is kept until the end of the enemy's next update and no longer.
    e->headHit = 0;
}

void gs_TargetrangeEnemy_Draw(GsEnemy* e) {
    if (!e->inUse) return;
    const int sprite = KindSprite(e->kind);
    if (e->alive && e->appeared) {
        if (e->kind > 2 || !DrawTurn(e)) Queue(e, sprite, e->x, e->y, e->scaleX, e->scaleY, 255);
    } else if (e->alive) {
        const int c = e->appearCountdown;
        // Counts 10 and 9 show a fifth of the height, 8 and 7 two fifths, and so on up to full
        // height below 3.
        const double f = c >= 9 ? 0.2 : c >= 7 ? 0.4 : c >= 5 ? 0.6 : c >= 3 ? 0.8 : 1.0;
        const GsSprite* pic = gs_Util_Sprite(sprite);
        const double height = pic->height * e->scaleY;
        // Moving down by the missing height keeps the bottom edge fixed, so the enemy grows
        // upwards: a height of 100 at 0.4 is drawn 60 lower and 40 tall.
        Queue(e, sprite, e->x, e->y + (height - height * f), e->scaleX, e->scaleY * f, 255);
    } else if (e->kind == 5 || e->kind == 7 || e->kind == 8) {
        Queue(e, sprite, e->x, e->y, e->scaleX, e->scaleY, 255);
    } else {
        DrawFade(e);
    }
    // Outside the branches above, so shots are drawn while the boss is rising, alive or dying, as
    // long as its record is in use.
    if (e->kind >= 7 && e->kind <= 9) gs_LastBoss_DrawShots(e);
}

// Builds the record once; later calls return at the first check. That check reads built before
// anything is written, so new storage must start out with it at zero.
void gs_TargetrangeReserve_Init(GsReserveTarget* r) {
    if (r->built) return;
    std::memset(static_cast<void*>(r), 0, sizeof *r);
    // Both sets are zero with the record: only their guards are due.
    gs_MhList_InitList(&r->body.list);
    gs_MhList_InitList(&r->empty.list);
    gs_Counter_Init(&r->health, 24);
    r->scale = 1.0;
    gs_HitShapeSet_AddRect(&r->body, 0, 0, 10, 10, 9);
    // Twice as wide as the first rectangle and directly below it; the -5 centres both on x = 5.
    // The empty set is given no rectangles.
    gs_HitShapeSet_AddRect(&r->body, -5, 10, 20, 20, 10);
    // Set last, since the fill above zeroes it.
    r->built = 1;
}
