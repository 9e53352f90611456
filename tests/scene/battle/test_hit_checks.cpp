// Attack hit checks: the sweep of the attacking body points against the
// other fighters, what a contact becomes (clean hit, guarded hit, a vanish
// strike through a guard or a counter stance), the lying and evading
// victims, the hit direction and the damage multiplier.
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "fighter_test_support.h"
#include "hostcore/control/StyleTableControl.h"
#include "common/bytes/Bytes.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleParameterTable.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/ActionGrapple.h"
#include "scene/battle/action/ActionGuard.h"
#include "scene/battle/action/ActionGrappleWaza.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterNodeRadii.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "tests/support/ParamName.h"

namespace {

// The attacker stands at the origin facing +z and strikes with part 1
// (points 9 and 8); the victim stands 5 units in front of it.
class HitCheckTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        uint8_t* t = manager_->parameterTable;
        for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);     // ability factors 1
        for (size_t off = 500; off < 708; off += 4) WriteF32LE(t + off, 1.0f);  // difficulty factors 1
        WriteF32LE(t + 228, 1.0f);
        manager_->frameTicks = 1.0f;
        attacker_ = FighterAt(0);
        victim_ = FighterAt(1);
        for (int i = 2; i < 4; ++i) Place(FighterAt(i), Vector3{100.0f * i, 0, 100}, 0.0f);  // out of reach
        Place(attacker_, Vector3{0, 0, 0}, 0.0f);
        Place(victim_, Vector3{0, 0, 5}, 180.0f);
        attacker_->opponent = victim_;
        victim_->action->ChangeAction(0);
        victim_->flags &= ~uint32_t(kFighterEvading | kFighterLying);

        AttackHit hit = {};
        hit.start = 0;
        hit.end = 20;
        hit.part = 1;
        hit.hitDamage = 10;
        hit.heat = 50;
        attacker_->motion->attack.Clear();
        attacker_->motion->attack.hits[0] = hit;
        attacker_->motion->frame = 5.0f;
        attacker_->motion->prevFrame = 4.0f;
        attack_ = &attacker_->action->k1->attack;
        attack_->Begin();
        attack_->kindFlags = kAttackWeak | kAttackPunch | kAttackAimHigh;
        // The fist swept from behind the attacker to the victim's waist.
        SetPart(Vector3{0, 10, -2}, Vector3{0, 10, 3});
        health_ = victim_->health->current;
    }

    // Every body point of `f` at its position raised by the skeleton's height.
    static void Place(Fighter* f, const Vector3& at, float yaw) {
        f->body->position = at;
        f->facing->angles.y = f->facing->motionAngles.y = yaw;
        for (int i = 0; i < FighterBody::kPointCount; ++i)
            f->body->points[i] = Vector3{at.x, at.y + float(i % 5) * 3.0f, at.z};
    }
    void SetPart(const Vector3& from, const Vector3& to) {
        for (int p : {9, 8}) {
            attack_->previousPoints[p] = from;
            attacker_->body->points[p] = to;
        }
    }

    bool Hit() const { return (attack_->hitFlags & kHitConnected) != 0; }
    // Hit sparks of the three feedback strengths (kinds 0-2, 12 heavy).
    static size_t Sparks() { return OneShotsOf(0) + OneShotsOf(1) + OneShotsOf(2) + OneShotsOf(12); }
    bool Hurt() const { return victim_->health->current < health_; }

    Fighter* attacker_ = nullptr;
    Fighter* victim_ = nullptr;
    ActionAttack* attack_ = nullptr;
    float health_ = 0.0f;
};

// The shared part operations read the parts 17 to 28 as the parts 1 to 12
// (the sparks on a lying victim and the exchange's hit point take raw parts).
TEST_F(HitCheckTest, ThePartOperationsReadParts17To28AsParts1To12) {
    for (int part = 1; part <= 12; ++part) {
        EXPECT_EQ(GetAttackMainPoint(part + 16), GetAttackMainPoint(part)) << part;
        EXPECT_EQ(GetAttackPointList(part + 16), GetAttackPointList(part)) << part;
        Vector3 plain, high;
        GetAttackPointPosition(&plain, attacker_, part);
        GetAttackPointPosition(&high, attacker_, part + 16);
        EXPECT_EQ(high.x, plain.x) << part;
        EXPECT_EQ(high.y, plain.y) << part;
        EXPECT_EQ(high.z, plain.z) << part;
    }
    EXPECT_EQ(GetAttackMainPoint(17), 9);
    EXPECT_EQ(GetAttackMainPoint(13), 3);  // no part: the chest-high point
    EXPECT_EQ(GetAttackPointList(29), nullptr);
}

// A hold that begins starts the blows-in-a-row count afresh on both sides.
TEST_F(HitCheckTest, AHoldStartsBothFightersBlowsInARowAfresh) {
    attacker_->action->ouch->hitsTaken = 3;
    victim_->action->ouch->hitsTaken = 2;
    attacker_->action->ChangePairedAction(41, victim_, 42);
    attacker_->action->Step(1.0f);
    victim_->action->Step(1.0f);
    EXPECT_EQ(attacker_->action->ouch->hitsTaken, 0);
    EXPECT_EQ(victim_->action->ouch->hitsTaken, 0);
}

TEST_F(HitCheckTest, ASweepThatReachesTheVictimHitsItOncePerEntry) {
    EXPECT_FALSE(attack_->Update());
    EXPECT_TRUE(Hit());
    EXPECT_EQ(attack_->victims[0], victim_);
    EXPECT_EQ(victim_->lastAttacker, attacker_);
    EXPECT_EQ(victim_->opponent, attacker_);
    EXPECT_TRUE(Hurt());
    EXPECT_EQ(victim_->action->ouch->kindFlags, attack_->kindFlags);
    EXPECT_EQ(victim_->action->ouch->window[7], 10);  // the entry's damage
    EXPECT_TRUE(attack_->TakeConnectEvent());
    EXPECT_FALSE(attack_->TakeConnectEvent());  // once per entry
    const float after = victim_->health->current;
    attacker_->motion->frame = 6.0f;
    attack_->Update();
    EXPECT_FLOAT_EQ(victim_->health->current, after);
}

// A weapon swing strikes with the held weapon's hit box, not the fists: an
// empty hand or a box that stays far misses however the fist moves.
TEST_F(HitCheckTest, AWeaponSwingStrikesWithTheHeldWeaponsBox) {
    BattleWeapon* weapon = manager_->weapons->GetWeapon(0);
    ASSERT_NE(weapon, nullptr);
    weapon->Init(1);
    const struct {
        const char* name;
        bool holds;
        float boxX;
        bool hits;
    } cases[] = {{"box through the victim", true, 0.0f, true},
                 {"box far off", true, 40.0f, false},
                 {"empty hands", false, 0.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        victim_->health->current = health_;
        victim_->action->ChangeAction(0);
        victim_->flags &= ~uint32_t(kFighterEvading);
        attack_->Begin();
        attack_->kindFlags = kAttackWeaponWeak | kAttackAimHigh;
        attacker_->flags &= ~uint32_t(kFighterHoldsWeapon);
        attacker_->heldWeapon = nullptr;
        if (c.holds) {
            weapon->Hold(attacker_);
            attacker_->heldWeapon = weapon;
            attacker_->flags |= kFighterHoldsWeapon;
        }
        for (int k = 0; k < 8; ++k) {
            weapon->cornersBefore[k] = Vector3{c.boxX, 10, 2};
            weapon->corners[k] = Vector3{c.boxX, 10, 8};
        }
        SetPart(Vector3{0, 10, -2}, Vector3{0, 10, 3});  // the fist alone would reach
        attack_->Update();
        EXPECT_EQ(Hit(), c.hits);
        EXPECT_EQ(Hurt(), c.hits);
    }
}

// A powered boss keeps its action against the strikes its motion's armour
// bits name, and one whose motion tires it is exhausted by the blow; a
// finishing strike starts the boss's timed flag.
TEST_F(HitCheckTest, APoweredBossKeepsItsActionOnlyWhereItsMotionIsArmoured) {
    manager_->startInfo->bossBattle = 1;
    manager_->startInfo->specialId = 12;
    BattleBossControl* control = manager_->bossScript;
    const struct {
        const char* name;
        bool powered;
        int32_t flags;
        uint32_t kinds;
        bool keeps, tires, timed;
    } cases[] = {
        {"armoured against weak strikes", true, 0x10000, kAttackWeak | kAttackPunch, true, false, false},
        {"the same unpowered", false, 0x10000, kAttackWeak | kAttackPunch, false, false, false},
        {"armoured against the others only", true, 0x20000, kAttackWeak | kAttackPunch, false, false, false},
        {"tired by the blow", true, 0x80000, kAttackWeak | kAttackPunch, false, true, false},
        {"a finishing strike", true, 0, kAttackWeak | kAttackPunch | kAttackFinishing, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control->Start();
        ASSERT_TRUE(control->IsBoss(victim_));
        if (c.powered) control->SetLevel1(victim_);
        victim_->action->ChangeAction(0);
        victim_->flags &= ~uint32_t(kFighterEvading);
        victim_->motion->attack.flags = c.flags;
        attack_->Begin();
        attack_->kindFlags = c.kinds | kAttackAimHigh;
        SetPart(Vector3{0, 10, -2}, Vector3{0, 10, 3});
        const size_t sparks = Sparks();
        attack_->Update();
        ASSERT_TRUE(Hit());
        EXPECT_EQ(victim_->GetActionId() == 0, c.keeps);
        // The hit check's own spark only for a blow shrugged off.
        EXPECT_EQ(Sparks() - sparks, c.keeps ? 1u : 0u);
        EXPECT_EQ(control->IsExhausted(), c.tires);
        EXPECT_EQ(control->timedFlag != 0, c.timed);
    }
}

// A grab on the armed boss 31 takes no hold: both grabs bounce off.
TEST_F(HitCheckTest, AGrabOnTheArmedBoss31BouncesBothGrabs) {
    manager_->startInfo->bossBattle = 1;
    manager_->startInfo->specialId = 31;
    manager_->bossScript->Start();
    BattleWeapon* katana = manager_->weapons->GetWeapon(0);
    ASSERT_NE(katana, nullptr);
    katana->Init(13);
    katana->Hold(victim_);
    victim_->heldWeapon = katana;
    victim_->flags |= kFighterHoldsWeapon;
    attacker_->action->ChangeAction(6);
    attack_->Begin();
    attack_->kindFlags = kAttackGrab;
    SetPart(Vector3{0, 10, -2}, Vector3{0, 10, 5});
    EXPECT_FALSE(attack_->Update());
    EXPECT_EQ(attacker_->GetActionId(), 6);
    EXPECT_EQ(attacker_->action->grapple->step, 10);
    EXPECT_EQ(victim_->GetActionId(), 6);
    EXPECT_EQ(victim_->action->grapple->step, 20);
    EXPECT_TRUE(victim_->flags & kFighterHoldsWeapon);
}

// Grab meets grab. Boss 27 reaching with its special grab is taken into the
// struggle whatever would stop it (its armour, a finishing grab), and both
// sides learn it was a boss struggle; the same grab of another boss, or
// boss 27's own grab without the special mark, follows the plain rules: its
// armour bounces the grab, a finishing grab takes its hold.
TEST_F(HitCheckTest, BossTwentySevensSpecialGrabAlwaysStrugglesAndMarksTheStruggle) {
    manager_->startInfo->bossBattle = 1;
    for (int i = 2; i < 4; ++i) FighterAt(i)->flags |= kFighterOut;  // room for the struggle
    const struct {
        const char* name;
        int bossId;
        bool bossGrab, powered, finishing;
        int attackerTo, victimTo;
        bool marked;
    } cases[] = {
        {"boss 27's special grab, armoured", 27, true, true, false, 79, 80, true},
        {"boss 27's special grab met by a finishing grab", 27, true, false, true, 79, 80, true},
        {"boss 27's grab without the mark, armoured", 27, false, true, false, 6, 6, false},
        {"boss 25's special grab", 25, true, false, false, 79, 80, false},
        {"boss 25's grab met by a finishing grab", 25, true, false, true, 41, 42, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager_->startInfo->specialId = c.bossId;
        BattleBossControl* control = manager_->bossScript;
        control->Start();
        ASSERT_TRUE(control->IsBoss(victim_));
        if (c.powered) control->SetLevel1(victim_);
        Place(attacker_, Vector3{0, 0, 0}, 0.0f);
        Place(victim_, Vector3{0, 0, 5}, 180.0f);
        attacker_->opponentValues->Update();
        victim_->opponentValues->Update();
        attacker_->action->ChangeAction(6);
        victim_->action->ChangeAction(6);
        attacker_->action->tukamiai->bossStruggle = victim_->action->tukamiai->bossStruggle = 0;
        victim_->action->grapple->bossGrab = c.bossGrab;
        victim_->action->grapple->step = 1;
        victim_->motion->attack.Clear();
        victim_->motion->attack.hits[0].end = 20;
        victim_->motion->attack.flags = 0x8000;  // armoured against grabs while powered
        victim_->motion->frame = 5.0f;
        attacker_->motion->frame = 5.0f;
        attack_->Begin();
        attack_->kindFlags = kAttackGrab | (c.finishing ? kAttackFinishing : 0u);
        SetPart(Vector3{0, 10, -2}, Vector3{0, 10, 5});
        attack_->Update();
        EXPECT_EQ(attacker_->GetActionId(), c.attackerTo);
        EXPECT_EQ(victim_->GetActionId(), c.victimTo);
        EXPECT_EQ(attacker_->action->tukamiai->bossStruggle != 0, c.marked);
        EXPECT_EQ(victim_->action->tukamiai->bossStruggle != 0, c.marked);
        // A struggle's starter is marked, whoever it is against.
        if (c.attackerTo == 79) {
            EXPECT_TRUE(attacker_->action->tukamiai->started);
        }
        EXPECT_FALSE(control->IsExhausted());
    }
}

// A victim catching its breath sags: the grab reaches down and up through
// where the hand is, so a hand just above its head still takes it, helpless
// (grab bit 0x400); the same hand misses a victim that stands.
TEST_F(HitCheckTest, AGrabReachesDownToAVictimCatchingItsBreath) {
    ASSERT_NE(attacker_->nodeRadii, nullptr);
    const float reach = attacker_->nodeRadii->Get(9) * 0.5f + victim_->nodeRadii->Get(4) * 0.7f;
    ASSERT_GT(reach, 1.0f);
    const float above = 12.0f + reach + 1.0f;  // over the head (point 4, height 12)
    for (const bool resting : {false, true}) {
        SCOPED_TRACE(resting ? "catching its breath" : "standing");
        Place(attacker_, Vector3{0, 0, 0}, 0.0f);
        Place(victim_, Vector3{0, 0, 5}, 180.0f);
        victim_->action->ChangeAction(0);
        victim_->action->walk->step = resting ? 2 : 1;
        attacker_->action->ChangeAction(6);
        attack_->Begin();
        attack_->kindFlags = kAttackGrab;
        SetPart(Vector3{0, above, -2}, Vector3{0, above, 5});
        attack_->Update();
        EXPECT_EQ(attacker_->GetActionId(), resting ? 41 : 6);
        EXPECT_EQ(victim_->GetActionId(), resting ? 42 : 0);
        if (resting) {
            EXPECT_TRUE(attacker_->action->grappleWaza->grabFlags & 0x400);
        }
    }
}

// A victim early in its own grab with the grab-guard skill slips out of a
// grab, unless the grabber is guarded the same way; past its first entry the
// guard is gone and the hold is taken.
TEST_F(HitCheckTest, AVictimInItsGuardedGrabSlipsOutUnlessTheGrabberIsGuardedToo) {
    const uint8_t guard[3] = {136, 0, 0};
    const uint8_t none[3] = {0, 0, 0};
    victim_->style = attacker_->style + 1;  // a style entry of its own
    ASSERT_TRUE(StyleTableControl::SetSkills(victim_->style, victim_->styleLevel, guard));
    const struct {
        const char* name;
        float victimFrame;
        bool grabberGuarded;
        bool escapes;
    } cases[] = {{"within the first entry", 5.0f, false, true},
                 {"past the first entry", 30.0f, false, false},
                 {"the grabber guarded too", 5.0f, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StyleTableControl::SetSkills(attacker_->style, attacker_->styleLevel, c.grabberGuarded ? guard : none));
        Place(attacker_, Vector3{0, 0, 0}, 0.0f);
        Place(victim_, Vector3{0, 0, 5}, 180.0f);
        attacker_->action->ChangeAction(6);
        victim_->action->ChangeAction(6);
        victim_->motion->attack.Clear();
        victim_->motion->attack.hits[0].end = 20;
        victim_->motion->frame = c.victimFrame;
        attacker_->motion->frame = 5.0f;
        attack_->Begin();
        attack_->kindFlags = kAttackGrab;
        SetPart(Vector3{0, 10, -2}, Vector3{0, 10, 5});
        EXPECT_EQ(attack_->Update(), !c.escapes);
        EXPECT_EQ(victim_->GetActionId() == 6, c.escapes);
        EXPECT_EQ(attacker_->GetActionId() == 6, c.escapes);
    }
}

// A blow on a region that has just reached a new wear stage (the injury the
// reaction hands over to) knocks the weapon out of the victim's hands, but
// not out of a pinned victim's or the armed boss 31's; a struck pinned
// victim flinches in the bystander's hold.
TEST_F(HitCheckTest, AnInjuredVictimDropsItsWeaponUnlessPinnedOrTheArmedBoss31) {
    BattleWeapon* weapon = manager_->weapons->GetWeapon(0);
    ASSERT_NE(weapon, nullptr);
    attacker_->motion->attack.hits[0].damageSlot = 3;
    attacker_->motion->attack.hits[0].hitLevel = 2;
    // No bump of the rolled level: a plain flinch.
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 4; ++i) WriteF32LE(manager_->parameterTable + 256 + 16 * row + 4 * i, i == 0 ? 1.0f : 0.0f);
    const struct {
        const char* name;
        bool injured, pinned, boss31;
        bool drops;
        int reaction;
    } cases[] = {{"injured", true, false, false, true, 23},
                 {"not injured", false, false, false, false, 23},
                 {"injured while pinned", true, true, false, false, 88},
                 {"the armed boss 31 injured", true, false, true, false, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.boss31) {
            manager_->startInfo->bossBattle = 1;
            manager_->startInfo->specialId = 31;
            manager_->bossScript->Start();
        }
        weapon->Init(1);
        weapon->Hold(victim_);
        victim_->heldWeapon = weapon;
        victim_->flags |= kFighterHoldsWeapon;
        victim_->damage->regions[3].stageNew = c.injured ? 1 : 0;
        victim_->action->ChangeAction(c.pinned ? 87 : 0);
        victim_->flags &= ~uint32_t(kFighterEvading);
        victim_->health->current = health_;
        attack_->Begin();
        attack_->kindFlags = kAttackWeak | kAttackPunch | kAttackAimHigh;
        SetPart(Vector3{0, 10, -2}, Vector3{0, 10, 3});
        attack_->Update();
        ASSERT_TRUE(Hit());
        EXPECT_EQ(!(victim_->flags & kFighterHoldsWeapon), c.drops);
        EXPECT_EQ(victim_->heldWeapon == nullptr, c.drops);
        EXPECT_EQ(victim_->GetActionId(), c.reaction);
    }
}

TEST_F(HitCheckTest, AMultiHitEntryStrikesTheSameVictimAgainEachTimeFourTicksPass) {
    attacker_->motion->attack.hits[0].mode = 6;
    attack_->entry.mode = 6;
    struct Step {
        float from, to;
        bool hits;
    };
    const Step steps[] = {{3.5f, 4.5f, true}, {4.5f, 6.5f, false}, {6.5f, 7.9f, false}, {7.9f, 8.1f, true}};
    int hits = 0;
    for (const Step& s : steps) {
        attacker_->motion->prevFrame = s.from;
        attacker_->motion->frame = s.to;
        const float before = victim_->health->current;
        victim_->flags &= ~uint32_t(kFighterEvading);  // the victim's own step clears its reaction's evade bits
        attack_->Update();
        EXPECT_EQ(victim_->health->current < before, s.hits) << s.from << ".." << s.to;
        hits += attack_->TakeConnectEvent() ? 1 : 0;
    }
    EXPECT_EQ(hits, 2);
}

TEST_F(HitCheckTest, AnEntryOutsideItsWindowOnlyKeepsThePointsForTheNextSweep) {
    attacker_->motion->frame = 30.0f;  // past the only entry's end: it stays current, inactive
    attack_->entryIndex = 1;
    EXPECT_FALSE(attack_->Update());
    EXPECT_FALSE(Hit());
    EXPECT_FLOAT_EQ(attack_->previousPoints[9].z, 3.0f);
}

TEST_F(HitCheckTest, AFistThatStaysFarMissesAndRemembersWhereItWas) {
    SetPart(Vector3{20, 10, -2}, Vector3{20, 10, 0});
    EXPECT_FALSE(attack_->Update());
    EXPECT_FALSE(Hit());
    EXPECT_FALSE(Hurt());
    EXPECT_FLOAT_EQ(attack_->previousPoints[9].x, 20.0f);
}

struct HitGuardCase {
    const char* name;
    float victimYaw;  // the victim faces the attacker at 180
    bool guarded;
};

class GuardHitTest : public HitCheckTest, public ::testing::WithParamInterface<HitGuardCase> {};

TEST_P(GuardHitTest, AGuardStopsStrikesFromTheFrontOnly) {
    victim_->action->ChangeAction(3);
    victim_->flags &= ~uint32_t(kFighterEvading);  // set by every change until its motion says otherwise
    victim_->facing->motionAngles.y = GetParam().victimYaw;
    EXPECT_FALSE(attack_->Update());
    EXPECT_EQ((attack_->hitFlags & kHitGuarded) != 0, GetParam().guarded);
    EXPECT_EQ(Hit(), !GetParam().guarded);
    EXPECT_EQ(Hurt(), !GetParam().guarded);
    // A guarded blow: the guard hit; a clean one: the rolled reaction (the
    // zeroed reaction table bumps level 1 by 3, a stagger).
    EXPECT_EQ(victim_->action->currentId, GetParam().guarded ? 4 : 24);
}

INSTANTIATE_TEST_SUITE_P(Directions, GuardHitTest,
                         ::testing::Values(HitGuardCase{"FromTheFront", 180.0f, true},
                                           HitGuardCase{"FromTheSideFront", -100.0f, true},
                                           HitGuardCase{"FromBehind", 0.0f, false},
                                           HitGuardCase{"FromTheSideBehind", 80.0f, false}),
                         test_names::By<HitGuardCase>([](const HitGuardCase& c) { return std::string(c.name); }));

// A vanish strike meets a guard or an open counter stance: the guard holds
// against one charged no further than half its limit unless it is of kind
// 10, and the stance catches it unless it is of kind 9. One that lands
// through is named in the trace with the stance, its kind and its charge.
struct VanishStanceCase {
    const char* name;
    int stance;  // the victim's action: 3 guard, 5 counter stance with its window open
    int vanishKind;
    float held;  // the charge, as a share of its limit
    bool full;   // started fully charged
    bool through;
};

class VanishStanceTest : public HitCheckTest, public ::testing::WithParamInterface<VanishStanceCase> {};

TEST_P(VanishStanceTest, OnlyItsKindOrItsChargeTakesAVanishStrikeThroughAStance) {
    const VanishStanceCase& c = GetParam();
    victim_->action->ChangeAction(c.stance);
    victim_->flags &= ~uint32_t(kFighterEvading);
    victim_->action->guard->counterOpen = c.stance == 5;
    HostTrace::SetResult("BattleSetup::GetVanishKind", c.vanishKind);
    ActionK1* k1 = attacker_->action->k1;
    k1->vanishRow = 247;
    k1->chargeLimit = 120.0f;
    k1->chargeTime = c.full ? 0.0f : 120.0f * c.held;
    attack_->kindFlags = kAttackVanish | kAttackPunch | kAttackAimHigh | (c.full ? uint32_t(kAttackVanishFull) : 0u);
    attack_->Update();

    EXPECT_EQ(Hit(), c.through);
    EXPECT_EQ(Hurt(), c.through);
    // Held: the guarded hit or the punch catch; through: the hit's reaction.
    const int held = c.stance == 3 ? 4 : 17;
    EXPECT_EQ(victim_->action->currentId == held, !c.through) << victim_->action->currentId;
    const TraceRecord* r = HostTrace::Last("ActionAttack::StanceBroken");
    ASSERT_EQ(r != nullptr, c.through);
    if (!r) return;
    ASSERT_EQ(r->args.size(), 5u);
    EXPECT_EQ(r->args[0].AsInt(), attacker_->slot);
    EXPECT_EQ(r->args[1].AsInt(), victim_->slot);
    EXPECT_EQ(r->args[2].AsInt(), c.stance);
    EXPECT_EQ(r->args[3].AsInt(), c.vanishKind);
    EXPECT_FLOAT_EQ(float(r->args[4].AsFloat()), c.full ? 1.0f : c.held);
}

INSTANTIATE_TEST_SUITE_P(
    Stances, VanishStanceTest,
    ::testing::Values(VanishStanceCase{"GuardBriefCharge", 3, 0, 0.25f, false, false},
                      VanishStanceCase{"GuardBriefChargeKind9", 3, 9, 0.25f, false, false},
                      VanishStanceCase{"GuardBriefChargeKind10", 3, 10, 0.25f, false, true},
                      VanishStanceCase{"GuardHalfCharge", 3, 0, 0.5f, false, false},
                      VanishStanceCase{"GuardPastHalfCharge", 3, 0, 0.75f, false, true},
                      VanishStanceCase{"GuardStartedFull", 3, 0, 0.0f, true, true},
                      VanishStanceCase{"CounterStance", 5, 0, 0.25f, false, false},
                      VanishStanceCase{"CounterStanceFullCharge", 5, 0, 1.0f, false, false},
                      VanishStanceCase{"CounterStanceKind10", 5, 10, 0.25f, false, false},
                      VanishStanceCase{"CounterStanceKind9", 5, 9, 0.25f, false, true}),
    test_names::By<VanishStanceCase>([](const VanishStanceCase& c) { return std::string(c.name); }));

struct LyingCase {
    const char* name;
    uint32_t kind;
    bool lying;
    bool touched;
};

class LyingVictimTest : public HitCheckTest, public ::testing::WithParamInterface<LyingCase> {};

TEST_P(LyingVictimTest, OnlyDownAttacksTouchALyingVictimAndTheyTouchNothingElse) {
    const LyingCase& c = GetParam();
    attack_->kindFlags = c.kind;
    if (c.lying) victim_->flags |= kFighterLying1;
    if (c.kind & kAttackDownKinds) SetPart(Vector3{30, 0, 0}, Vector3{30, 0, 0});  // no sweep needed
    attack_->Update();
    EXPECT_EQ(Hit(), c.touched);
    EXPECT_EQ(Hurt(), c.touched);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LyingVictimTest,
    ::testing::Values(LyingCase{"WeakOnLying", kAttackWeak | kAttackPunch | kAttackAimHigh, true, false},
                      LyingCase{"LowWeakOnLying", kAttackWeak | kAttackKick | kAttackAimLow, true, false},
                      LyingCase{"DownOnLying", kAttackDown | kAttackKick, true, true},
                      LyingCase{"DashDownOnLying", kAttackDashDown | kAttackPunch, true, true},
                      LyingCase{"DownOnStanding", kAttackDown | kAttackKick, false, false}),
    test_names::By<LyingCase>([](const LyingCase& c) { return std::string(c.name); }));

struct EvadeCase {
    const char* name;
    uint32_t aim;
    uint32_t window;
    bool hit;
};

class EvadeTest : public HitCheckTest, public ::testing::WithParamInterface<EvadeCase> {};

TEST_P(EvadeTest, EvadeWindowsLetStrikesOfTheirAimPass) {
    const EvadeCase& c = GetParam();
    attack_->kindFlags = c.aim | kAttackPunch;
    victim_->flags |= c.window;
    attack_->Update();
    EXPECT_EQ(Hit(), c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EvadeTest,
    ::testing::Values(EvadeCase{"HighInHighWindow", kAttackWeak | kAttackAimHigh, kFighterEvadeHigh, false},
                      EvadeCase{"LowInHighWindow", kAttackWeak | kAttackAimLow, kFighterEvadeHigh, true},
                      EvadeCase{"LowInLowWindow", kAttackWeak | kAttackAimLow, kFighterEvadeLow, false},
                      EvadeCase{"VanishInOneWindow", kAttackVanish | kAttackAimHigh, kFighterEvadeHigh, true},
                      EvadeCase{"VanishInBoth", kAttackVanish | kAttackAimHigh, kFighterEvading, false}),
    test_names::By<EvadeCase>([](const EvadeCase& c) { return std::string(c.name); }));

struct DirectionCase {
    const char* name;
    float bodyYaw;
    float strikeYaw;
    uint32_t bits;
};

class HitDirectionTest : public HitCheckTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(HitDirectionTest, TheStrikeYawAgainstTheBodyYawGivesHalfAndSide) {
    const DirectionCase& c = GetParam();
    victim_->facing->motionAngles.y = c.bodyYaw;
    uint32_t bits = 0;
    ActionAttack::SetHitDirection(victim_, &bits, c.strikeYaw);
    EXPECT_EQ(bits, c.bits);
}

INSTANTIATE_TEST_SUITE_P(Angles, HitDirectionTest,
                         ::testing::Values(DirectionCase{"Face", 180.0f, 0.0f, kHitFrontHalf | kHitStraightFront},
                                           DirectionCase{"Back", 0.0f, 10.0f, kHitBackHalf | kHitStraightBehind},
                                           DirectionCase{"FrontSide", 170.0f, 60.0f, kHitFrontHalf | kHitSideB},
                                           DirectionCase{"BackSideAcrossTheSeam", 170.0f, -100.0f,
                                                         kHitBackHalf | kHitSideA},
                                           DirectionCase{"ExactlyNinety", 90.0f, 0.0f, kHitBackHalf | kHitSideB}),
                         test_names::By<DirectionCase>([](const DirectionCase& c) { return std::string(c.name); }));

struct ClampCase {
    const char* name;
    float in;
    float out;
};

class DamageClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(DamageClampTest, TheMultiplierStaysWithinATenthAndFifteen) {
    EXPECT_FLOAT_EQ(ClampDamageScale(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Values, DamageClampTest,
                         ::testing::Values(ClampCase{"One", 1.0f, 1.0f}, ClampCase{"Zero", 0.0f, 0.1f},
                                           ClampCase{"Negative", -3.0f, 0.1f}, ClampCase{"Huge", 1e30f, 15.0f},
                                           ClampCase{"Infinite", std::numeric_limits<float>::infinity(), 15.0f},
                                           ClampCase{"NotANumber", std::nanf(""), 0.1f}),
                         test_names::By<ClampCase>([](const ClampCase& c) { return std::string(c.name); }));

TEST_F(HitCheckTest, TheDealtDamageIsTheEntrysDamageTimesTheClampedMultiplier) {
    AttackHit entry = {};
    entry.hitDamage = 10;
    victim_->health->current = victim_->health->maximum = 1000.0f;
    WriteF32LE(manager_->parameterTable + 228, 1000.0f);
    ApplyDamage(attacker_, victim_, &entry, kAttackWeak | kAttackPunch, 1.0f);
    EXPECT_FLOAT_EQ(victim_->action->ouch->damageDealt, 150.0f);
    WriteF32LE(manager_->parameterTable + 228, 0.0001f);
    ApplyDamage(attacker_, victim_, &entry, kAttackWeak | kAttackPunch, 1.0f);
    EXPECT_FLOAT_EQ(victim_->action->ouch->damageDealt, 1.0f);
    EXPECT_FLOAT_EQ(victim_->health->current, 849.0f);
}

// Every factor of the damage step away from 1, one at a time: an ability
// curve (level 1 reads the curve's low value) or a difficulty factor (set in
// every row), on the side the factor belongs to.
struct DamageFactorCase {
    const char* name;
    uint32_t kindFlags;
    size_t offset;  // the table float set to `value`
    float value;
    bool attackerEnemy;
    bool victimEnemy;
    float damage;  // of an entry worth 10
};

class DamageFactorTest : public HitCheckTest, public ::testing::WithParamInterface<DamageFactorCase> {};

TEST_P(DamageFactorTest, EachFactorScalesTheDamageOfItsOwnKindAndSide) {
    const DamageFactorCase& c = GetParam();
    uint8_t* t = manager_->parameterTable;
    if (c.offset >= BattleParameterTable::kDifficultyRows) {
        for (size_t row = 0; row < 4; ++row)
            WriteF32LE(t + c.offset + row * BattleParameterTable::kDifficultyRowSize, c.value);
    } else {
        WriteF32LE(t + c.offset, c.value);
    }
    for (auto [f, enemy] : {std::pair<Fighter*, bool>{attacker_, c.attackerEnemy}, {victim_, c.victimEnemy}})
        f->flags = enemy ? f->flags | kFighterEnemy : f->flags & ~uint32_t(kFighterEnemy);
    victim_->health->current = victim_->health->maximum = 1000.0f;
    AttackHit entry = {};
    entry.hitDamage = 10;
    ApplyDamage(attacker_, victim_, &entry, c.kindFlags, 1.0f);
    EXPECT_FLOAT_EQ(victim_->action->ouch->damageDealt, c.damage);
    EXPECT_FLOAT_EQ(victim_->health->current, 1000.0f - c.damage);
}

constexpr size_t kDifficulty0 = BattleParameterTable::kDifficultyRows;
constexpr uint32_t kSwing = 0x40000;  // a weapon swing kind

INSTANTIATE_TEST_SUITE_P(
    Factors, DamageFactorTest,
    ::testing::Values(
        DamageFactorCase{"VictimDefence", kAttackPunch, 64, 0.5f, false, false, 5.0f},
        DamageFactorCase{"VictimDefenceOnAKick", kAttackKick, 64, 0.25f, false, false, 2.5f},
        DamageFactorCase{"PunchPowerOnAPunch", kAttackPunch, 0, 2.0f, false, false, 20.0f},
        DamageFactorCase{"PunchPowerNotOnAKick", kAttackKick, 0, 2.0f, false, false, 10.0f},
        DamageFactorCase{"KickPowerOnAKick", kAttackKick, 16, 3.0f, false, false, 30.0f},
        DamageFactorCase{"KickPowerNotOnAPunch", kAttackPunch, 16, 3.0f, false, false, 10.0f},
        DamageFactorCase{"PunchPowerOnAWeaponSwing", kSwing | kAttackKick, 0, 2.0f, false, false, 20.0f},
        DamageFactorCase{"EnemyVictimTakesFactorNine", kAttackPunch, kDifficulty0 + 36, 0.5f, false, true, 5.0f},
        DamageFactorCase{"PlayerVictimIgnoresFactorNine", kAttackPunch, kDifficulty0 + 36, 0.5f, true, false,
                         10.0f},
        DamageFactorCase{"EnemyPunchTakesFactorZero", kAttackPunch, kDifficulty0 + 0, 1.5f, true, false, 15.0f},
        DamageFactorCase{"EnemyKickTakesFactorTwo", kAttackKick, kDifficulty0 + 8, 1.5f, true, false, 15.0f},
        DamageFactorCase{"EnemyKickIgnoresFactorZero", kAttackKick, kDifficulty0 + 0, 1.5f, true, false, 10.0f},
        DamageFactorCase{"EnemySwingTakesNoDifficulty", kSwing, kDifficulty0 + 0, 1.5f, true, false, 10.0f}),
    test_names::By<DamageFactorCase>([](const DamageFactorCase& c) { return std::string(c.name); }));

// The heat and stagger of a blow against the boss of a boss battle, powered
// up or not. The stagger shows as the instant booking (a full region); a
// draw held at 0.4 lets a chance of 0.5 through and stops one of 0.375.
enum class Blow { Armed, Punch, Kick, VanishPunch, VanishKick };

struct StrikeGainCase {
    const char* name;
    Blow blow;
    int vanishKind;
    float held;         // the vanish charge's share of its limit
    float firstChance;  // the attacker's stagger skill for the blow
    bool powered;
    bool heat, stagger;
};

class StrikeGainTest : public HitCheckTest, public ::testing::WithParamInterface<StrikeGainCase> {
protected:
    void SetUp() override {
        HitCheckTest::SetUp();
        uint8_t* t = manager_->parameterTable;
        WriteS32LE(t + 148, 900);   // heat maximum
        WriteF32LE(t + 156, 1.0f);  // heat gain 1 at any health ...
        WriteF32LE(t + 160, 1.0f);
        WriteF32LE(t + 164, 1.0f);  // ... and any damage
        WriteF32LE(t + 168, 1.0f);
        WriteF32LE(t + 172, 1.0f);  // a strike's heat as given
        attacker_->abilities->bonus[kAbilityHeat] = 1;
        attacker_->heat->SetUp(attacker_);
        attacker_->health->ratio = 1.0f;
        manager_->startInfo->bossBattle = 1;
        manager_->startInfo->specialId = 12;  // its weak point is region 2, not the struck region 1
        manager_->bossScript->Start();
    }
    void TearDown() override {
        BattleRandomUnlock();
        HitCheckTest::TearDown();
    }

    // The attacker's stagger skills (weapon, punch, kick) all at `chance`.
    void StaggerSkills(float chance) {
        const uint8_t ids[3] = {129, 130, 133};
        for (uint8_t id : ids) ASSERT_TRUE(StyleTableControl::SetSkillValue(id, chance));
        ASSERT_TRUE(StyleTableControl::SetSkills(attacker_->style, attacker_->styleLevel, ids));
    }
    static void HoldDraw(float draw) {
        g_battleRandom.locked = 1;
        g_battleRandom.shared = int(draw * 65536.0f);
    }
};

TEST_P(StrikeGainTest, APoweredBossGivesNoHeatForPlainBlowsAndNeverStaggers) {
    const StrikeGainCase& c = GetParam();
    BattleBossControl* control = manager_->bossScript;
    ASSERT_TRUE(control->IsBoss(victim_));
    if (c.powered) control->SetLevel1(victim_);
    ASSERT_EQ(control->IsPowered(), c.powered);
    StaggerSkills(c.firstChance);
    HoldDraw(0.4f);
    HostTrace::SetResult("BattleSetup::GetVanishKind", c.vanishKind);

    const bool vanish = c.blow == Blow::VanishPunch || c.blow == Blow::VanishKick;
    // The kinds of each Blow, in its order.
    const uint32_t blowKinds[] = {kSwing | kAttackKick, kAttackWeak | kAttackPunch, kAttackWeak | kAttackKick,
                                  kAttackVanish | kAttackPunch, kAttackVanish | kAttackKick};
    const uint32_t kinds = kAttackAimHigh | blowKinds[int(c.blow)];
    ActionK1* k1 = attacker_->action->k1;
    k1->vanishRow = c.blow == Blow::VanishKick ? 248 : 247;
    k1->chargeLimit = 120.0f;
    k1->chargeTime = 120.0f * c.held;

    AttackHit entry = {};
    entry.hitDamage = 10;
    entry.heat = 50;
    entry.damageSlot = 1;
    victim_->health->current = victim_->health->maximum = 1000.0f;
    const float heat = attacker_->heat->value;
    ApplyDamage(attacker_, victim_, &entry, kinds, 1.0f);

    EXPECT_FLOAT_EQ(victim_->health->current, 990.0f);  // the damage itself is the same either way
    EXPECT_FLOAT_EQ(attacker_->heat->value - heat, c.heat ? 50.0f : 0.0f);
    EXPECT_FLOAT_EQ(victim_->damage->GetValueA(1), c.stagger ? 100.0f : 0.0f);
    EXPECT_EQ(HostTrace::Count("BattleSetup::GetVanishKind"), vanish ? 1u : 0u);
    EXPECT_EQ(control->IsPowered(), c.powered);
}

INSTANTIATE_TEST_SUITE_P(
    Blows, StrikeGainTest,
    ::testing::Values(
        StrikeGainCase{"Armed", Blow::Armed, 0, 0.0f, 1.0f, false, true, true},
        StrikeGainCase{"ArmedOnThePoweredBoss", Blow::Armed, 0, 0.0f, 1.0f, true, false, false},
        StrikeGainCase{"Punch", Blow::Punch, 0, 0.0f, 1.0f, false, true, true},
        StrikeGainCase{"PunchOnThePoweredBoss", Blow::Punch, 0, 0.0f, 1.0f, true, false, false},
        StrikeGainCase{"Kick", Blow::Kick, 0, 0.0f, 1.0f, false, true, true},
        StrikeGainCase{"KickOnThePoweredBoss", Blow::Kick, 0, 0.0f, 1.0f, true, false, false},
        StrikeGainCase{"KickWithoutTheSkill", Blow::Kick, 0, 0.0f, 0.0f, false, true, false},
        // A vanish strike pays heat even on the powered boss; only the
        // punch of kind 3 and the kick of kind 4 draw again, by the charge.
        StrikeGainCase{"VanishPunchOnThePoweredBoss", Blow::VanishPunch, 0, 1.0f, 1.0f, true, true, false},
        StrikeGainCase{"VanishPunchKind0", Blow::VanishPunch, 0, 1.0f, 0.0f, false, true, false},
        StrikeGainCase{"VanishPunchKind1", Blow::VanishPunch, 1, 1.0f, 0.0f, false, true, false},
        StrikeGainCase{"VanishPunchKind2", Blow::VanishPunch, 2, 1.0f, 0.0f, false, true, false},
        StrikeGainCase{"VanishPunchKind3Charged", Blow::VanishPunch, 3, 1.0f, 0.0f, false, true, true},
        StrikeGainCase{"VanishPunchKind3HalfCharged", Blow::VanishPunch, 3, 0.5f, 0.0f, false, true, false},
        StrikeGainCase{"VanishPunchKind3OnThePoweredBoss", Blow::VanishPunch, 3, 1.0f, 0.0f, true, true, false},
        StrikeGainCase{"VanishPunchKind4", Blow::VanishPunch, 4, 1.0f, 0.0f, false, true, false},
        StrikeGainCase{"VanishPunchKind5", Blow::VanishPunch, 5, 1.0f, 0.0f, false, true, false},
        StrikeGainCase{"VanishKickKind3", Blow::VanishKick, 3, 1.0f, 0.0f, false, true, false},
        StrikeGainCase{"VanishKickKind4Charged", Blow::VanishKick, 4, 1.0f, 0.0f, false, true, true},
        StrikeGainCase{"VanishKickKind4HalfCharged", Blow::VanishKick, 4, 0.5f, 0.0f, false, true, false},
        StrikeGainCase{"VanishKickKind4OnThePoweredBoss", Blow::VanishKick, 4, 1.0f, 0.0f, true, true, false}),
    test_names::By<StrikeGainCase>([](const StrikeGainCase& c) { return std::string(c.name); }));

// A charge limit of 0 (no charge speed) counts as a full charge.
TEST_F(StrikeGainTest, AVanishWithoutAChargeLimitDrawsAsFullyCharged) {
    StaggerSkills(0.0f);
    HoldDraw(0.45f);
    HostTrace::SetResult("BattleSetup::GetVanishKind", 3);
    ActionK1* k1 = attacker_->action->k1;
    k1->vanishRow = 247;
    k1->chargeTime = k1->chargeLimit = 0.0f;
    AttackHit entry = {};
    entry.hitDamage = 10;
    entry.damageSlot = 1;
    ApplyDamage(attacker_, victim_, &entry, kAttackVanish | kAttackPunch | kAttackAimHigh, 1.0f);
    EXPECT_FLOAT_EQ(victim_->damage->GetValueA(1), 100.0f);
}

// The attacker's bonus mark books its next plain blow as a light, forced
// one (a quarter of a region even where ordinary bookings are refused); a
// vanish strike leaves the mark for later, and a stagger books in full.
TEST_F(HitCheckTest, TheBonusMarkIsSpentOnTheNextPlainBlow) {
    const struct {
        const char* name;
        uint32_t kinds;
        bool refusesBookings, staggers;
        float booked;
        bool kept;
    } cases[] = {
        {"a punch", kAttackWeak | kAttackPunch, false, false, 25.0f, false},
        {"a punch where bookings are refused", kAttackWeak | kAttackPunch, true, false, 25.0f, false},
        {"a weapon swing", kSwing, false, false, 25.0f, false},
        {"a vanish strike", kAttackVanish | kAttackPunch, false, false, 0.0f, true},
        {"a staggering punch", kAttackWeak | kAttackPunch, false, true, 100.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        victim_->damage->SetUp(victim_);
        victim_->optionWord->bits = c.refusesBookings ? 0x10u : 0u;
        const uint8_t ids[3] = {129, 0, 0};
        ASSERT_TRUE(StyleTableControl::SetSkillValue(129, c.staggers ? 1.0f : 0.0f));
        ASSERT_TRUE(StyleTableControl::SetSkills(attacker_->style, attacker_->styleLevel, ids));
        attacker_->attackFlags = 0x20 | 0x800;
        AttackHit entry = {};
        entry.hitDamage = 10;
        entry.damageSlot = 1;
        ApplyDamage(attacker_, victim_, &entry, c.kinds, 1.0f);
        EXPECT_FLOAT_EQ(victim_->damage->GetValueA(1), c.booked);
        EXPECT_EQ(attacker_->attackFlags, c.kept ? 0x820u : 0x800u);  // the other bits stay
        // Spent, the mark books nothing more.
        if (!c.kept && !c.staggers) {
            ApplyDamage(attacker_, victim_, &entry, c.kinds, 1.0f);
            EXPECT_FLOAT_EQ(victim_->damage->GetValueA(1), c.booked);
        }
    }
}

// The weapon's hit box corners swept between two frames: whole sub-steps of
// twice the frame step, so a step below 0.5 tests none.
struct SweepCase {
    const char* name;
    float frameStep;
    bool hit;
};

class WeaponSweepTest : public HitCheckTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(WeaponSweepTest, ASlowFrameTestsNoSubSteps) {
    Vector3 now[8], before[8];
    for (int c = 0; c < 8; ++c) {
        before[c] = Vector3{0, 10, 2};
        now[c] = Vector3{0, 10, 8};  // the swing passes through the victim
    }
    EXPECT_EQ(attack_->SweepWeapon(victim_, now, before, GetParam().frameStep), GetParam().hit);
}

INSTANTIATE_TEST_SUITE_P(Steps, WeaponSweepTest,
                         ::testing::Values(SweepCase{"Tenth", 0.1f, false}, SweepCase{"JustBelowHalf", 0.49f, false},
                                           SweepCase{"Half", 0.5f, true}, SweepCase{"Whole", 1.0f, true}),
                         test_names::By<SweepCase>([](const SweepCase& c) { return std::string(c.name); }));

}  // namespace
