// The gallery's targets: tween and sprite queue, hit resolution and scoring,
// enemies and their patterns, bosses and the last boss, shelters and items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/minigame/UtilMisc.h"
#include "tests/scene/targetrange/game/GalleryFixture.h"

namespace {

struct TgRect {
    int x, y, w, h;
};

// Puts a live shot of `weapon` with the given rectangles (at absolute
// positions) into the weapon set, as a frame's fire would.
void TgArmShot(GsWeaponSet* ws, int weapon, std::initializer_list<TgRect> rects) {
    // The base is set to 0, 0 so that the rectangles' own coordinates are screen positions. Reset
    // first drops the rectangles of an earlier shot, and the live flag is set by hand because no
    // trigger is pulled. Callers then resolve the hit queue against the set.
    GsWeapon& w = ws->weapons[weapon];
    gs_HitShapeSet_Reset(&w.shots);
    for (const TgRect& r : rects) gs_HitShapeSet_AddRect(&w.shots, r.x, r.y, r.w, r.h, weapon);
    gs_HitShapeSet_SetBase(&w.shots, 0, 0);
    gs_HitShapeSet_Place(&w.shots);
    w.shotLive = 1;
}

int TgCueCount(const char* cue) {
    int n = 0;
    // Counts over the whole trace recorded so far, not over one frame, and compares just the first
    // argument of each play call.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "SePlayer::PlayByName" && !r.args.empty() && r.args[0].Text() == cue) ++n;
    return n;
}

class TargetsTest : public ::testing::Test, public GalleryGameFixture {
protected:
    // The rate is kept outside the game object and affects more than points: a kind-0 enemy spawns
    // with 24 health at rate 0 and 36 at rate 1. Setting it here keeps a rate chosen by one test
    // out of the next.
    void SetUp() override { gs_Score_SetRate(0); }
    GsWeaponSet* Weapons() { return &Game()->player.weapons; }
    GsLife* Life() { return &Game()->life; }
    GsEnemy* Enemy(int i) { return &Game()->enemies[i]; }
    // The defaults give a passive target: with pattern 9 an enemy keeps its depth and does not
    // strike. Spawning into a slot replaces whatever enemy was there, which many tests use to
    // start each row afresh.
    GsEnemy* Spawn(int i, int kind, int x, int y, int z, int pattern = 9, int appear = 0, int tx = 0, int ty = 0,
                   int tz = 0, int frames = 0) {
        gs_TargetrangeEnemy_Spawn(Enemy(i), kind, x, y, z, pattern, appear, tx, ty, tz, frames);
        return Enemy(i);
    }
    // A fresh hit queue filled by the targets' updates, then resolved.
    void Resolve(std::initializer_list<GsEnemy*> enemies, std::initializer_list<GsShelter*> shelters = {}) {
        // The updates queue the targets, so the reset must come before them and the resolving
        // after. The order of the lists matters as well: of two targets with equal priority, the
        // one updated later is resolved first. Shots have to be armed before this call.
        gs_Hit_Reset();
        for (GsEnemy* e : enemies) gs_TargetrangeEnemy_Update(e);
        for (GsShelter* s : shelters) gs_TargetrangeShelter_Update(s);
        gs_Hit_ResolveWith(Weapons(), Life());
    }
    // Frames of one enemy with the life's frame step; the updates at which
    // a life was lost.
    std::vector<int> LifeLosses(GsEnemy* e, int updates) {
        // Updates are numbered from 1. The life is compared around the enemy's update alone, and
        // the life's own frame follows it, so invulnerability after a loss runs down by one frame
        // per update as in play.
        std::vector<int> at;
        for (int u = 1; u <= updates; ++u) {
            const int before = Life()->counter.value;
            gs_TargetrangeEnemy_Update(e);
            if (Life()->counter.value < before) at.push_back(u);
            gs_Life_Update(Life());
        }
        return at;
    }
};

// ---- tween and sprite queue

TEST(GalleryTween, StepsYieldTheStartFirstAndTheTargetLast) {
    struct Case {
        const char* name;
        int from, to, frames, curve;
        std::vector<int> values;
    };
    // A tween of N frames yields N + 1 values. Linear from 0 to 10 over 4 passes 2.5 and 7.5,
    // which are cut to 2 and 7. Halfway along the sine curve 100 times sin 45° is 70.7, cut to 70,
    // and the cosine curve mirrors it with 30. Length 0 gives the target on its first step.
    const Case cases[] = {
        {"linear 0 to 10 over 4", 0, 10, 4, GS_TWEEN_LINEAR, {0, 2, 5, 7, 10}},
        {"length 0", 3, 9, 0, GS_TWEEN_LINEAR, {9}},
        {"sine ease-out", 0, 100, 2, GS_TWEEN_SINE, {0, 70, 100}},
        {"cosine ease-in", 0, 100, 2, GS_TWEEN_COS, {0, 30, 100}},
    };
    for (const Case& c : cases) {
        GsTween t;
        gs_Tween_Clear(&t);
        gs_Tween_Set(&t, c.to, 0, 0, c.from, 0, 0, c.frames, c.curve);
        gs_Tween_Start(&t);
        std::vector<int> got;
        // The cap of 20 values stops a tween that doesn't report its end; the longest list
        // expected has five.
        while (!gs_Tween_IsDone(&t) && got.size() < 20) {
            gs_Tween_Step(&t);
            int x, y, z;
            gs_Tween_Get(&t, &x, &y, &z);
            got.push_back(x);
        }
        EXPECT_EQ(c.values, got) << c.name;
        gs_Tween_Step(&t);  // a finished tween stays where it ended
        int x, y, z;
        gs_Tween_Get(&t, &x, &y, &z);
        EXPECT_EQ(c.to, x) << c.name;
    }
}

TEST(GallerySpriteQueue, DrawsDeeperFirstAndEqualDepthsInQueueOrder) {
    // The queue is shared state and this test has no fixture, so it is emptied before use.
    gs_SpriteQueue_Clear();
    const int depths[4] = {300, 120, 300, 200};
    // Sprites 150 to 153 take depths 300, 120, 300 and 200. The two at 300 keep their order,
    // giving 150 and 152, then 153 at 200 and 151 at 120.
    for (int i = 0; i < 4; ++i) gs_SpriteQueue_AddSprite(150 + i, 0, 255, 255, 255, 255, depths[i], 0, 0, 0, 1, 1);
    std::vector<int> order;
    for (int i = 0; const GsSpriteRequest* q = gs_SpriteQueue_At(i); ++i) order.push_back(q->sprite);
    EXPECT_EQ((std::vector<int>{150, 152, 153, 151}), order);

    gs_SpriteQueue_Clear();
    // The 129th request is the one with sprite 202, so finding it in the queue would mean that a
    // full queue had replaced an entry instead of refusing the newcomer.
    for (int i = 0; i < 129; ++i)
        gs_SpriteQueue_AddSprite(i == 128 ? 202 : 147, 0, 255, 255, 255, 255, 0, 0, 0, 0, 1, 1);
    int count = 0, late = 0;
    for (int i = 0; const GsSpriteRequest* q = gs_SpriteQueue_At(i); ++i, ++count) late += q->sprite == 202;
    EXPECT_EQ(128, count);
    EXPECT_EQ(0, late);

    // A reset empties the queue it filled; it takes 128 again.
    gs_SpriteQueue_Reset();
    EXPECT_EQ(nullptr, gs_SpriteQueue_At(0));
    // Depths now rise from 0 to 128. The last request is the deepest and would be drawn first, yet
    // it is refused: room is given by arrival, not by depth. The 128 kept run from depth 127 down
    // to 0.
    for (int i = 0; i < 129; ++i) gs_SpriteQueue_AddSprite(150 + i % 4, 0, 255, 255, 255, 255, i, 0, 0, 0, 1, 1);
    count = 0;
    for (int i = 0; const GsSpriteRequest* q = gs_SpriteQueue_At(i); ++i, ++count) EXPECT_EQ(127 - i, q->depth);
    EXPECT_EQ(128, count);
}

// ---- hits and scoring

TEST_F(TargetsTest, ANearerShelterStopsHandgunShotsAndAGrenadePassesIt) {
    struct Case {
        const char* name;
        int weapon, shelterDepth;
        int health0, health1;
    };
    // Enemies at depth 100 (priority 200); the shelter covers the shot.
    const Case cases[] = {{"handgun, shelter in front", GS_WEAPON_HANDGUN, 50, 24, 24},
                          {"handgun, shelter behind", GS_WEAPON_HANDGUN, 150, 18, 24},
                          {"grenade, shelter in front", GS_WEAPON_GRENADE, 50, 0, 0}};
    for (const Case& c : cases) {
        // Both start at the same place so that one blast covers them. For the handgun rows the
        // second is spawned again at x 400, out of the shot's way, and keeps its 24 health.
        GsEnemy* a = Spawn(0, 0, 100, 100, 100);
        GsEnemy* b = Spawn(1, 0, 100, 100, 100);
        if (c.weapon == GS_WEAPON_HANDGUN) gs_TargetrangeEnemy_Spawn(b, 0, 400, 100, 100, 9, 0, 0, 0, 0, 0);
        GsShelter* s = &Game()->shelters[0];
        gs_TargetrangeShelter_Clear(s);
        gs_TargetrangeShelter_Regist(s, 140, 240, c.shelterDepth, 30, 30);
        // Clears what the previous row armed. Without this the grenade row would also resolve the
        // handgun's shot and the health would no longer tell which weapon did the damage.
        gs_HitShapeSet_Reset(&Weapons()->weapons[GS_WEAPON_HANDGUN].shots);
        Weapons()->weapons[GS_WEAPON_HANDGUN].shotLive = 0;
        Weapons()->weapons[GS_WEAPON_GRENADE].shotLive = 0;
        if (c.weapon == GS_WEAPON_HANDGUN)
            TgArmShot(Weapons(), c.weapon, {{145, 245, 10, 10}});
        else
            TgArmShot(Weapons(), c.weapon, {{70, 170, 160, 160}});
        // With the shelter at depth 50 the handgun's shot is used up before the enemies' turn. At
        // depth 150 the enemy at 100 comes first and loses 6 of 24. The grenade's blast brings
        // both enemies to 0 in spite of the nearer shelter.
        Resolve({a, b}, {s});
        EXPECT_EQ(c.health0, a->health.value) << c.name;
        EXPECT_EQ(c.health1, b->health.value) << c.name;
        gs_TargetrangeShelter_Remove(s);
    }
    // The blast killed both: each kill counted in the save data.
    EXPECT_EQ(2, MiniGameRecordsPtr->S32(1340));
}

TEST_F(TargetsTest, HeadAndBodyHitsDamageAndScoreByWhatTheShotTouches) {
    // A kind-0 enemy at depth 0 (scale 2): head 38..122 x 48..132, body
    // from y 132. Shots are 10 x 10.
    struct Case {
        const char* name;
        int rate, weapon;
        std::vector<TgRect> rects;
        int damage, score, headDamage;
    };
    // A head hit doubles the handgun's 6 to 12. The shot at y 126 reaches to 136 and so lies
    // across the border at 132 between head and body: the handgun then scores the body's 50, while
    // a pellet in the same place scores the head's 200. At rate 1 the head's 200 points become 300
    // and the damage stays the same.
    const Case cases[] = {
        {"handgun head shot", 0, GS_WEAPON_HANDGUN, {{75, 75, 10, 10}}, 12, 200, 12},
        {"handgun head shot at rate 1", 1, GS_WEAPON_HANDGUN, {{75, 75, 10, 10}}, 12, 300, 12},
        {"handgun on head and body counts as body", 0, GS_WEAPON_HANDGUN, {{75, 126, 10, 10}}, 6, 50, 0},
        {"pellet on head and body counts as head", 0, GS_WEAPON_SHOTGUN, {{75, 126, 10, 10}}, 20, 200, 20},
        {"rifle body shot", 0, GS_WEAPON_RIFLE, {{75, 200, 10, 10}}, 3, 50, 0},
    };
    for (const Case& c : cases) {
        gs_Score_Reset();
        gs_Score_SetRate(c.rate);
        GsEnemy* e = Spawn(0, 0, 0, 0, 0);
        // Read after the spawn because the rate changes the starting health; comparing the loss
        // lets the rate 1 row expect the same damage.
        const int health = e->health.value;
        // A shot left live from the previous row's weapon would add its own damage to this one.
        for (GsWeapon& w : Weapons()->weapons) w.shotLive = 0;
        GsWeapon& w = Weapons()->weapons[c.weapon];
        gs_HitShapeSet_Reset(&w.shots);
        for (const TgRect& r : c.rects) gs_HitShapeSet_AddRect(&w.shots, r.x, r.y, r.w, r.h, c.weapon);
        gs_HitShapeSet_Place(&w.shots);
        w.shotLive = 1;
        Resolve({e});
        EXPECT_EQ(c.damage, health - e->health.value) << c.name;
        EXPECT_EQ(c.score, gs_Score_Get()) << c.name;
        EXPECT_EQ(c.headDamage, e->headDamage) << c.name;
        EXPECT_EQ(0, gs_HitShapeSet_ActiveCount(&w.shots)) << c.name << ": the shot is spent";
    }
}

TEST_F(TargetsTest, APelletThatKillsLeavesTheRestForTheTargetsBehind) {
    GsEnemy* front = Spawn(0, 0, 0, 0, 0);
    // Lowered from 24 to 20 so that two of the five pellets kill it, which leaves three for the
    // full 24 health of the enemy behind.
    gs_Counter_Init(&front->health, 20);
    GsEnemy* behind = Spawn(1, 0, 0, 0, 100);  // covers the same pellets farther away
    TgArmShot(Weapons(), GS_WEAPON_SHOTGUN,
              {{60, 200, 10, 10}, {70, 210, 10, 10}, {80, 220, 10, 10}, {90, 230, 10, 10}, {100, 240, 10, 10}});
    // The farther enemy is queued first, yet the nearer one must be resolved first, so the result
    // depends on depth and not on the order of the updates.
    Resolve({behind, front});
    EXPECT_EQ(0, front->health.value);
    EXPECT_EQ(0, front->alive);
    EXPECT_EQ(0, behind->health.value) << "the three pellets left reach the enemy behind";
    EXPECT_EQ(0, gs_HitShapeSet_ActiveCount(&Weapons()->weapons[GS_WEAPON_SHOTGUN].shots));
}

TEST_F(TargetsTest, OfEqualPriorityTheLaterQueuedIsResolvedFirst) {
    GsEnemy* first = Spawn(0, 0, 0, 0, 50);
    GsEnemy* second = Spawn(1, 0, 0, 0, 50);
    // One shot covers both enemies and is spent on the first one resolved. The later queued
    // therefore drops by 6 to 18 and the other keeps 24.
    TgArmShot(Weapons(), GS_WEAPON_HANDGUN, {{80, 150, 10, 10}});
    Resolve({first, second});
    EXPECT_EQ(second, gs_Hit_TargetAt(0));
    EXPECT_EQ(24, first->health.value);
    EXPECT_EQ(18, second->health.value);

    gs_Hit_Reset();
    // The same target is registered again and again: the queue does not look for duplicates, so 65
    // calls fill its 64 places.
    for (int i = 0; i < 65; ++i) gs_Hit_Register(first, GS_HIT_ENEMY, 100);
    EXPECT_EQ(64, gs_Hit_Count()) << "the 65th target of a frame is not queued";
    // A reset frees every slot the frame took, however many it took.
    for (int taken : {64, 5, 0, 1}) {
        gs_Hit_Reset();
        for (int i = 0; i < taken; ++i) gs_Hit_Register(second, GS_HIT_ENEMY, 100);
        gs_Hit_Reset();
        EXPECT_EQ(nullptr, gs_Hit_TargetAt(0)) << taken;
        for (int i = 0; i < 65; ++i) gs_Hit_Register(first, GS_HIT_ENEMY, 100);
        EXPECT_EQ(64, gs_Hit_Count()) << taken;
        EXPECT_EQ(first, gs_Hit_TargetAt(63)) << taken;
    }
}

TEST_F(TargetsTest, LifeRecoveryAndInvulnerability) {
    // The rate of 1 would raise an ordinary score by half, so exactly 10,000 shows that this award
    // bypasses it.
    GsLife* life = Life();
    // A recovery item at full life: 10,000 points whatever the rate.
    gs_Score_SetRate(1);
    GsItem* item = &Game()->recovery[0];
    gs_RecoveryItem_Clear(item);
    gs_RecoveryItem_Place(item, 100, 100, 0);
    gs_Hit_Reset();
    gs_RecoveryItem_Update(item);
    TgArmShot(Weapons(), GS_WEAPON_HANDGUN, {{105, 105, 10, 10}});
    gs_Hit_ResolveWith(Weapons(), life);
    EXPECT_EQ(10000, gs_Score_Get());
    EXPECT_EQ(4, life->counter.value);
    EXPECT_EQ(0, item->active);

    // A second hit within 120 frames of a life loss costs nothing.
    EXPECT_EQ(0, gs_Life_Damage(life, 1));
    for (int i = 0; i < 119; ++i) gs_Life_Update(life);
    EXPECT_EQ(1, gs_Life_Damage(life, 1));
    EXPECT_EQ(3, life->counter.value);
    gs_Life_Update(life);
    EXPECT_EQ(0, gs_Life_Damage(life, 1));
    EXPECT_EQ(2, life->counter.value);
}

// ---- enemies

TEST_F(TargetsTest, APatternZeroEnemyStrikesAfterItsApproachThenEvery631Frames) {
    GsEnemy* e = Spawn(0, 0, 200, 100, 255, 0);
    // The approach from depth 255 ends at update 1,525 and the first strike lands 31 updates
    // later. The run stops exactly on the second strike, so an extra loss in between would show in
    // the list.
    const std::vector<int> losses = LifeLosses(e, 1556 + 631);
    EXPECT_EQ((std::vector<int>{1556, 1556 + 631}), losses);
    // It stood at depth 0 from its 1,525th update.
    EXPECT_EQ(0.0, e->z);
}

TEST_F(TargetsTest, EnemiesThatNeverStrike) {
    GsEnemy* killed = Spawn(0, 0, 200, 100, 255, 0);
    GsEnemy* still = Spawn(1, 1, 100, 100, 255, 9);
    // Update 1,530 lies between the arrival at 1,525 and the strike due at 1,556, so the kill must
    // cancel an attack that has already begun.
    for (int u = 0; u < 1530; ++u) gs_TargetrangeEnemy_Update(killed);
    ASSERT_EQ(1, killed->attacking) << "in its wind-up";
    gs_TargetrangeEnemy_Damage(killed, 99);
    // Long enough for several strikes 631 frames apart had the dead enemy kept attacking, and for
    // its death to finish and free the slot.
    for (int u = 0; u < 3000; ++u) {
        gs_TargetrangeEnemy_Update(killed);
        gs_TargetrangeEnemy_Update(still);
    }
    EXPECT_EQ(4, Life()->counter.value);
    EXPECT_EQ(255.0, still->z);
    EXPECT_EQ(0, killed->inUse) << "freed after its death fade";
}

// Depths are stage-script data: inside 0..255 the scale is as before; far
// outside it stays finite and small enough for the hit rectangles (a depth near
// the integer minimum overflowed the sum).
TEST_F(TargetsTest, TheDepthScaleHoldsForAnyScriptDepth) {
    EXPECT_NEAR(2.0, gs_TargetrangeEnemy_DepthScale(0.0), 1e-12);
    EXPECT_NEAR(0.12, gs_TargetrangeEnemy_DepthScale(255.0), 1e-12);
    // The fraction of a depth is dropped before scaling, so an enemy creeping forward by less than
    // one unit keeps its size.
    EXPECT_EQ(gs_TargetrangeEnemy_DepthScale(100.0), gs_TargetrangeEnemy_DepthScale(100.9));
    // The two values of 1e300 lie far outside the integer range, where converting a double to an
    // integer is undefined, so the depth has to be limited before it is converted.
    for (double z : {-2147483645.0, 1e300, -1e300}) {
        const double scale = gs_TargetrangeEnemy_DepthScale(z);
        EXPECT_TRUE(std::isfinite(scale)) << z;
        EXPECT_LT(std::fabs(scale), 500.0) << z;
    }
    // The spawn itself works out the scale, before any update, so it needs the same limit.
    GsEnemy* e = Spawn(0, 0, 100, 100, -2147483645, 0);
    EXPECT_LT(e->scaleX, 500.0);
}

TEST_F(TargetsTest, HealthByKindCourseAndAppearStyle) {
    struct Case {
        int course, kind, appear, health;
    };
    // Course 1 gives half as much again: 24 becomes 36, and 4 becomes 6. Appear styles 2 and 3
    // replace a kind's usual health by a small value, which the higher course raises too.
    const Case cases[] = {{0, 0, 0, 24},  {1, 0, 0, 36},  {1, 2, 2, 6},   {1, 1, 3, 6}, {0, 1, 3, 4},
                          {0, 3, 0, 220}, {1, 4, 0, 360}, {1, 6, 0, 900}, {0, 9, 0, 80}};
    for (const Case& c : cases) {
        // Must come before the spawn, which fixes the enemy's health from the rate in force at
        // that moment.
        gs_Score_SetRate(c.course);
        GsEnemy* e = Spawn(0, c.kind, 100, 100, 200, 9, c.appear);
        EXPECT_EQ(c.health, e->health.value) << c.course << " " << c.kind << " " << c.appear;
    }
    GsEnemy* boss = Spawn(0, 5, 0, 0, 0);
    // An entry of -1 in the body slots means that no rectangle was added there, so code that goes
    // through the slots has to skip it.
    EXPECT_EQ(8, gs_HitShapeSet_ActiveCount(&boss->shapes));
    EXPECT_EQ(-1, boss->bodySlots[7]) << "a last-boss form has no eighth body rectangle";
}

TEST_F(TargetsTest, PatternTwoWalksTwoPixelsAStepTowardItsPointAndHoldsThere) {
    GsEnemy* e = Spawn(0, 0, 300, 300, 255, 2);
    gs_TargetrangeEnemy_Update(e);
    // From (300, 300) to (50, 100) is 250 across and 200 up, about 320 pixels. The first step of 2
    // therefore moves about 1.56 in x and 1.25 in y.
    const double moved = std::hypot(e->x - 300.0, e->y - 300.0);
    EXPECT_NEAR(2.0, moved, 1e-9);
    EXPECT_NEAR((300.0 - e->y) / (300.0 - e->x), 200.0 / 250.0, 1e-9) << "along the line to (50, 100)";
    // The point is reached after about 160 steps, long before depth 0 at update 1,525. The exact
    // comparisons show that the enemy is set onto the point at the end and does not swing around
    // it by part of a step.
    for (int u = 2; u <= 1525; ++u) gs_TargetrangeEnemy_Update(e);
    EXPECT_EQ(0.0, e->z);
    EXPECT_EQ(50.0, e->x);
    EXPECT_EQ(100.0, e->y);
    EXPECT_EQ(1, e->attacking);
}

TEST_F(TargetsTest, PatternElevenSideStepsFiftyPixelsInThirtyFrames) {
    GsEnemy* e = Spawn(0, 0, 100, 100, 100, 11, 0, 100, 120, 0, 60);
    // The side step shows its final position in the 32nd update, two more than its thirty frames.
    // The walk to (100, 120) then takes 62 updates for its 60 frames in the same way, and the
    // enemy starts its attack on arrival.
    for (int u = 0; u < 31; ++u) gs_TargetrangeEnemy_Update(e);
    EXPECT_LT(e->x, 150.0);
    gs_TargetrangeEnemy_Update(e);
    EXPECT_EQ(150.0, e->x);
    EXPECT_EQ(100.0, e->y);
    for (int u = 0; u < 62; ++u) gs_TargetrangeEnemy_Update(e);
    EXPECT_EQ(100.0, e->x);
    EXPECT_EQ(120.0, e->y);
    EXPECT_EQ(1, e->attacking);
}

TEST_F(TargetsTest, WhileSideOnOnlyTheNarrowRectanglesRemain) {
    // Start and target are both at depth 0, so the scale stays 2 and the rectangles change through
    // the turn alone. Facing the player the head spans 38 to 122, 84 wide; side-on it is 8 wide at
    // x 124.
    GsEnemy* e = Spawn(0, 0, 0, 0, 0, 18, 0, 0, 0, 0, 1000);
    while (e->patternState != 5) gs_TargetrangeEnemy_Update(e);
    const GsHitRect* head = gs_HitShapeSet_ActiveAt(&e->shapes, 0);
    EXPECT_EQ(124, head->x);
    EXPECT_EQ(8.0, head->width);
}

// ---- bosses

TEST_F(TargetsTest, BossOneBreaksOffItsLungeForTwoHealthLost) {
    for (bool hit : {true, false}) {
        // Each round spawns the boss anew, once to be hit in the lunge and once to finish it.
        // Stepping through LifeLosses one update at a time keeps the life's protection running
        // down along the way.
        GsEnemy* boss = Spawn(0, 3, 0, 0, 0);
        EXPECT_EQ(1, boss->boss1.pattern) << "the first route";
        int guard = 0;
        while (!(boss->boss1.mode == 1 && boss->boss1.attackState == 1) && ++guard < 2000) LifeLosses(boss, 1);
        // Three damage exceeds the two that break the lunge. It is dealt only once the lunge is in
        // attack state 1, and the life is read afterwards so that losses on the way there don't
        // count.
        if (hit) gs_TargetrangeEnemy_Damage(boss, 3);  // one rifle hit
        const int before = Life()->counter.value;
        while (boss->boss1.mode == 1 && ++guard < 4000) LifeLosses(boss, 1);
        EXPECT_EQ(hit ? before : before - 1, Life()->counter.value) << (hit ? "broken" : "unbroken");
        // After the first route the next one comes from 2 to 11, so the check accepts the range
        // and not a fixed number.
        EXPECT_GE(boss->boss1.pattern, 2);
        EXPECT_LE(boss->boss1.pattern, 11);
        // Gives the second round full lives and no protection. Protection left from the first
        // would hide the loss that the unbroken lunge must cause.
        Life()->counter.value = 4;
        Life()->invulnerable = 0;
    }
}

TEST_F(TargetsTest, BossTwoCallsForHelpNineTimes) {
    // The boss takes the last slot checked here, 19, which leaves slots 0 to 18 for the minions it
    // calls.
    GsEnemy* boss = Spawn(19, 4, 0, 0, 0);
    int calls = 0, minions = 0;
    for (int f = 0; f < 20000 && boss->boss2.state < 6; ++f) {
        // Taken before the update, since a call is recognised by its transition: state 5 with its
        // counter at 0 turning into state 3 within one update.
        const bool shaken = boss->boss2.state == 5 && boss->boss2.counter == 0;
        gs_TargetrangeEnemy_Update(boss);
        if (shaken && boss->boss2.state == 3) ++calls;
        for (int i = 0; i < 19; ++i)
            if (Enemy(i)->inUse) {
                EXPECT_EQ(10, Enemy(i)->pattern);
                EXPECT_EQ(3, Enemy(i)->appearStyle);
                ++minions;
                // Freeing the slot at once counts each minion a single time and keeps room for
                // later calls.
                Enemy(i)->inUse = 0;
            }
    }
    EXPECT_EQ(9, calls);
    EXPECT_GE(minions, 9);
    EXPECT_EQ(10, boss->boss2.points);

    // Minions from depth 244 reach the player in 1,000 frames of walk.
    EXPECT_EQ(1000, gs_Boss2_MinionFrames(244));
    EXPECT_EQ(200, gs_Boss2_MinionFrames(30));
    // Spawned with the pattern and appear style that the boss gives its minions. It arrives in
    // update 1,012, twelve more than the 1,000 frames of its walk, and is still short of the
    // player one update earlier.
    GsEnemy* m = Spawn(0, 0, 100, 100, 244, 10, 3, 100, 20, 0, 1000);
    for (int u = 0; u < 1011; ++u) gs_TargetrangeEnemy_Update(m);
    EXPECT_GT(m->z, 0.0);
    gs_TargetrangeEnemy_Update(m);
    EXPECT_EQ(0.0, m->z);
}

// At the end of its path boss 2 strikes at once, then every 604 frames.
TEST_F(TargetsTest, BossTwoAtTheEndOfItsPathStrikesEvery604Frames) {
    GsEnemy* boss = Spawn(19, 4, 0, 0, 0);
    // Setting the state by hand skips the long path. The strikes fall at 1, 1 + 604 and 1 + 1,208,
    // far enough apart for the 120 frames of protection after each loss to run out in between.
    boss->boss2.state = 6;
    boss->boss2.counter = 0;
    EXPECT_EQ((std::vector<int>{1, 605, 1209}), LifeLosses(boss, 1209));
}

TEST_F(TargetsTest, AThrownShotCostsALifeWhenItArrivesUnlessInvulnerable) {
    for (bool invulnerable : {false, true}) {
        Life()->counter.value = 4;
        Life()->invulnerable = invulnerable ? 50 : 0;
        GsEnemyShot shot;
        gs_EnemyShot_Init(&shot);
        // A flight of 10 frames arrives in the 11th update, as a tween of N frames has N + 1
        // steps, so ten updates must leave the lives alone. The life's own update isn't called
        // here and the 50 frames of protection do not run down. The shot is used up in both cases.
        gs_EnemyShot_Launch(&shot, 100, 100, 100, 208, 104, 0, 10);
        for (int u = 0; u < 10; ++u) gs_EnemyShot_Update(&shot);
        EXPECT_EQ(4, Life()->counter.value);
        gs_EnemyShot_Update(&shot);
        EXPECT_EQ(invulnerable ? 4 : 3, Life()->counter.value);
        EXPECT_EQ(0, shot.active);
    }
}

TEST_F(TargetsTest, TheRushOfFormsSevenAndEightComesOnceAfter53HeadDamage) {
    struct Case {
        int kind, headDamage, rushes;
    };
    const Case cases[] = {{7, 52, 0}, {7, 53, 1}, {8, 52, 0}, {8, 53, 1}};
    for (const Case& c : cases) {
        GsEnemy* e = Spawn(0, c.kind, 0, 0, 0);
        // Set directly so that the threshold can be tested on both sides, 52 and 53, without
        // taking the boss's health.
        e->headDamage = c.headDamage;
        int rushes = 0;
        for (int f = 0; f < 6000; ++f) {
            const int before = c.kind == 7 ? e->form7.state : e->form8.state;
            gs_TargetrangeEnemy_Update(e);
            const int after = c.kind == 7 ? e->form7.state : e->form8.state;
            // Counts entries into the rush state, 7 for form 7 and 9 for form 8, not the frames
            // spent in it. The 6,000 frames leave time for a second rush, which must not come
            // although the head damage stays above the threshold.
            if (after != before && after == (c.kind == 7 ? 7 : 9)) ++rushes;
            // Nothing in this loop runs the life's own update, so protection gained from a loss
            // would otherwise last for the rest of the run.
            Life()->invulnerable = 0;
        }
        EXPECT_EQ(c.rushes, rushes) << "form " << c.kind << " head damage " << c.headDamage;
    }
}

TEST_F(TargetsTest, FormSixCarriesTheDamageDealtToFormSevenAndAResetClearsIt) {
    struct Case {
        int course, dealt, carried, form7Health;
    };
    // Course 1's form 6 has 900: 100 dealt leaves 800, a carried -200 that
    // lifts form 7 (240) to 440.
    const Case cases[] = {{0, 100, 100, 60}, {1, 100, -200, 440}, {1, 350, 50, 190}, {0, 0, 0, 160}};
    for (const Case& c : cases) {
        gs_Score_SetRate(c.course);
        GsEnemy* e = Spawn(0, 6, 0, 0, 0);
        gs_TargetrangeEnemy_Damage(e, c.dealt);
        // Form 6 has health left but withdraws by itself, and the carried damage is read once its
        // slot is free. Form 7 takes it into account when it spawns, so it must be spawned after
        // this loop.
        for (int f = 0; f < 500 && e->inUse; ++f) gs_TargetrangeEnemy_Update(e);
        ASSERT_EQ(0, e->inUse);
        EXPECT_EQ(c.carried, gs_LastBoss_CarriedDamage()) << c.course << " " << c.dealt;
        GsEnemy* next = Spawn(1, 7, 0, 0, 0);
        EXPECT_EQ(c.form7Health, next->health.value) << c.course << " " << c.dealt;
    }
    gs_TargetrangeGame_Reset(Game());
    EXPECT_EQ(0, gs_LastBoss_CarriedDamage());
}

// The record as it is now must be the record zero-filled then cleared.
template <typename T>
void TgExpectAsZeroFilledCleared(T* record, void (*clear)(T*), const std::string& what) {
    // The bytes are saved first because the record is then overwritten to build the expected state
    // in place. Comparing raw memory includes padding and fields that no accessor shows.
    // Afterwards the record stays in its cleared state, so the check also prepares it for the next
    // round.
    std::vector<unsigned char> now(sizeof *record);
    std::memcpy(now.data(), static_cast<const void*>(record), sizeof *record);
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    clear(record);
    EXPECT_EQ(0, std::memcmp(now.data(), static_cast<const void*>(record), sizeof *record)) << what;
}

// A reset clears only what can have changed since the last: an enemy's
// clear fills only what its last spawn's kind could have written, and
// shelters, items and reserve targets not written since are left alone.
// After every kind has lived, been shot, thrown its shots and died in a slot
// (each spawn clearing the kind before), shelters were set and moved and
// items placed and shot, every record must be byte for byte a zero-filled
// record cleared.
TEST_F(TargetsTest, AResetLeavesEveryTargetAsAZeroFilledRecordCleared) {
    GS_TARGETRANGE_DATA* g = Game();
    auto play = [&](int slot, int kind) {
        // Kind 0 walks with pattern 2 and the other kinds stay with pattern 9, so that movement
        // fields get written as well.
        GsEnemy* e = Spawn(slot, kind, 200, 100, 120, kind == 0 ? 2 : 9, 1, 100, 100, 0, 30);
        for (int f = 0; f < 900 && e->inUse; ++f) {
            // The rectangle covers the area from 0, 0 to 480 x 272, so the enemy is hit wherever
            // it stands. Firing once in 40 frames leaves it time to act between the hits.
            if (f % 40 == 0) TgArmShot(Weapons(), GS_WEAPON_HANDGUN, {{0, 0, 480, 272}});
            Resolve({e});
            // Switched off after each frame so that one armed shot doesn't go on hitting in the
            // following frames.
            Weapons()->weapons[GS_WEAPON_HANDGUN].shotLive = 0;
            Life()->invulnerable = 1;
        }
        // Ends whatever survived the 900 frames; the updates after it let the death run to its end
        // and free the slot.
        gs_TargetrangeEnemy_Damage(e, 100000);
        for (int f = 0; f < 2000 && e->inUse; ++f) gs_TargetrangeEnemy_Update(e);
    };
    // Slot 0 goes through the kinds upwards and slot 1 downwards, so a kind's leftovers are
    // cleared once by the spawn of the kind above and once by the one below.
    for (int kind = 0; kind <= 9; ++kind) {
        play(0, kind);
        play(1, 9 - kind);
    }
    // Leaves a form 7 as the last enemy of slot 2, so this time the reset and not another spawn
    // must clear what that kind wrote.
    play(2, 7);
    Spawn(3, 9, 0, 0, 0);  // still in use at the reset
    // Three ways for a shelter to have been written: registered and left, moved without
    // registering, and registered then removed. The reset must notice each of them.
    gs_TargetrangeShelter_Regist(&g->shelters[0], 10, 20, 30, 40, 50);
    gs_TargetrangeShelter_Move(&g->shelters[1], 60, 70, 80);
    gs_TargetrangeShelter_Regist(&g->shelters[2], 10, 20, 30, 40, 50);
    gs_TargetrangeShelter_Remove(&g->shelters[2]);
    gs_RecoveryItem_Place(&g->recovery[0], 100, 100, 200);
    gs_RecoveryItem_Place(&g->recovery[1], 100, 100, 200);
    gs_AmmoItem_Place(&g->ammo[0], 3, 100, 100, 200);
    gs_AmmoItem_Place(&g->ammo[1], 2, 300, 100, 200);
    // Only the first item of each sort is queued, so the other two are still active at the reset.
    // Both queued items lie at 100, 100 and a shot that collects an item flies on, so the single
    // rectangle takes them both.
    gs_Hit_Reset();
    gs_RecoveryItem_Update(&g->recovery[0]);
    gs_AmmoItem_Update(&g->ammo[0]);
    TgArmShot(Weapons(), GS_WEAPON_HANDGUN, {{90, 90, 30, 30}});
    gs_Hit_ResolveWith(Weapons(), Life());
    ASSERT_EQ(0, g->recovery[0].active);
    ASSERT_EQ(0, g->ammo[0].active);
    // Course 1 comes first. In the second round no enemy has been spawned since, yet the reset
    // must still bring the health from 36 to 24 for the new rate.
    for (int course : {1, 0}) {
        gs_Score_SetRate(course);
        gs_TargetrangeGame_Reset(g);
        gs_Score_SetRate(course);  // the reset clears the enemies before it zeroes the rate
        const std::string at = " after a reset on course " + std::to_string(course);
        for (int i = 0; i < GS_ENEMY_COUNT; ++i) {
            EXPECT_EQ(course == 1 ? 36 : 24, g->enemies[i].health.value);
            TgExpectAsZeroFilledCleared(&g->enemies[i], gs_TargetrangeEnemy_Clear, "enemy " + std::to_string(i) + at);
        }
        for (GsShelter& s : g->shelters) TgExpectAsZeroFilledCleared(&s, gs_TargetrangeShelter_Clear, "shelter" + at);
        for (GsItem& item : g->recovery) TgExpectAsZeroFilledCleared(&item, gs_RecoveryItem_Clear, "recovery" + at);
        for (GsItem& item : g->ammo) TgExpectAsZeroFilledCleared(&item, gs_AmmoItem_Clear, "ammunition" + at);
        for (GsReserveTarget& r : g->reserves)
            TgExpectAsZeroFilledCleared(&r, gs_TargetrangeReserve_Init, "reserve" + at);
    }
}

// ---- items

TEST_F(TargetsTest, ItemsQueueAsNearestAndScaleWithDepth) {
    // The enemy is far nearer, at depth 10 against 255, and is queued first, so neither depth nor
    // order explains why the item leads the queue: it has a fixed priority of 100.
    GsEnemy* e = Spawn(0, 0, 100, 100, 10);
    GsItem* item = &Game()->recovery[0];
    gs_RecoveryItem_Clear(item);
    gs_RecoveryItem_Place(item, 100, 100, 255);
    gs_Hit_Reset();
    gs_TargetrangeEnemy_Update(e);
    gs_RecoveryItem_Update(item);
    EXPECT_EQ(item, gs_Hit_TargetAt(0)) << "priority 100 before the enemy's 110";
    // The item shrinks by the same scale as an enemy at depth 255, and its rectangle follows: 24
    // times 0.12 is 2.88. The drawn sprite must have that scale too, so that what is seen matches
    // what can be hit.
    EXPECT_NEAR(0.12, item->scaleX, 1e-9);
    EXPECT_NEAR(2.88, gs_HitShapeSet_ActiveAt(&item->shapes, 0)->width, 1e-9);
    gs_SpriteQueue_Clear();
    gs_RecoveryItem_Draw(item);
    ASSERT_NE(nullptr, gs_SpriteQueue_At(0));
    EXPECT_NEAR(0.12f, gs_SpriteQueue_At(0)->scaleX, 1e-6);
}

TEST_F(TargetsTest, AmmunitionByTypeAndAShotThatCollectsItFliesOn) {
    struct Case {
        int type, weapon, cartridges;
    };
    // Types 1 to 4 choose the weapon of the same number. Types outside that range, here 0 and 7,
    // fall back to weapon 1 with 10 cartridges.
    const Case cases[] = {{1, 1, 10}, {2, 2, 10}, {3, 3, 8}, {4, 4, 1}, {0, 1, 10}, {7, 1, 10}};
    for (const Case& c : cases) {
        GsItem item{};
        gs_AmmoItem_Clear(&item);
        gs_AmmoItem_Place(&item, c.type, 10, 10, 200);
        EXPECT_EQ(c.weapon, item.weapon) << c.type;
        EXPECT_EQ(c.cartridges, item.cartridges) << c.type;
    }
    GsItem* ammo = &Game()->ammo[0];
    gs_AmmoItem_Place(ammo, 2, 100, 100, 200);
    // The cartridges go to the weapon named by the item, not to the one that fired: a handgun shot
    // adds 10 to the rifle's 100. The shot stays active, unlike one that hits an enemy.
    Weapons()->weapons[GS_WEAPON_RIFLE].reserve = 100;
    gs_Hit_Reset();
    gs_AmmoItem_Update(ammo);
    TgArmShot(Weapons(), GS_WEAPON_HANDGUN, {{105, 105, 10, 10}});
    gs_Hit_ResolveWith(Weapons(), Life());
    EXPECT_EQ(110, Weapons()->weapons[GS_WEAPON_RIFLE].reserve);
    EXPECT_EQ(0, ammo->active);
    EXPECT_EQ(1, gs_HitShapeSet_ActiveCount(&Weapons()->weapons[GS_WEAPON_HANDGUN].shots));
}

// ---- the HUD

TEST_F(TargetsTest, AShotgunShotPlaysFiveHitEffectsWithOneCue) {
    GsPlayer& p = Game()->player;
    // Fakes the result of a trigger pull, from which the HUD update picks the effect. The cue must
    // sound once for the whole shot and not once for each of the five parts.
    p.fired = 1;
    p.firedKind = GS_WEAPON_SHOTGUN;
    gs_TargetrangeGame_UpdateHud(Game());
    for (int part : {516, 112, 152, 192, 232}) EXPECT_TRUE(PartShown(GS_CSE_HIT, part)) << part;
    EXPECT_EQ(1, TgCueCount("gs_shotgun"));
}

TEST_F(TargetsTest, AnAttackEffectTakesTheFirstFreePairOfParts) {
    GsEnemy* e = Spawn(0, 0, 100, 100, 0);
    const int parts[10] = {0, 19, 28, 37, 46, 55, 64, 73, 82, 91};
    const CseRef& fx = Layout(GS_CSE_ATK_EFFECT);
    // Plays the ten parts through and hides them, so that each one starts out finished and free.
    for (int part : parts) Util_CsePlay(fx, part, "DefaultAnim");
    for (int i = 0; i < 60; ++i) Util_CseUpdate(fx);  // every effect has played out
    for (int part : parts) Util_CseSetPartHidden(fx, part, 1);
    DrawEnemyAtkEffect(e, Game());
    EXPECT_TRUE(PartShown(GS_CSE_ATK_EFFECT, 0));
    EXPECT_TRUE(PartShown(GS_CSE_ATK_EFFECT, 19));
    EXPECT_FALSE(PartShown(GS_CSE_ATK_EFFECT, 28));
    // The effects are not advanced between the calls, so parts once taken remain busy.
    DrawEnemyAtkEffect(e, Game());  // 0 and 19 still run: the next free pair
    EXPECT_TRUE(PartShown(GS_CSE_ATK_EFFECT, 28));
    EXPECT_TRUE(PartShown(GS_CSE_ATK_EFFECT, 37));
    // Each call uses two of the ten parts, so the fifth call takes the last pair, 82 and 91, and
    // the calls after it find nothing free.
    for (int i = 0; i < 6; ++i) DrawEnemyAtkEffect(e, Game());
    EXPECT_TRUE(PartShown(GS_CSE_ATK_EFFECT, 91));
    // Those surplus calls may have written the same message already, so the console is emptied to
    // make sure that the text comes from the next call.
    Console::Clear();
    DrawEnemyAtkEffect(e, Game());  // none of the first nine is free
    EXPECT_NE(std::string::npos, Console::Text().find("DrawEnemyAtkEffect return"));
}

}  // namespace
