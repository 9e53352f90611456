// Hit reactions: the reaction a clean hit hands its victim over to (by the
// blow's direction, strength, level and kind, and the victim's state), the
// knockout of a blow that empties health, and guarded hits.
#include <string>

#include "hostcore/control/MotionControl.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionPinion.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "scene/battle/weapon/BattleWeaponManager.h"
#include "strike_victim_fixture.h"
#include "tests/scene/battle/attack_table_builder.h"
#include "tests/support/ParamName.h"

namespace {

constexpr uint32_t kFlinchFront = 0x26910226;

class ReactionTest : public StrikeVictimTest {
protected:
    void SetVictimHealth(float value) { victim_->health->Add(true, value - victim_->health->current); }
};

// A body blown away by a strike charged past half is followed by the vanish
// camera; an uncharged blow-away only draws the spotlight.
TEST_F(ReactionTest, ABlowAwayFromAStrikeChargedPastHalfStartsTheVanishCamera) {
    ASSERT_TRUE(striker_->IsPlayer());
    for (const bool charged : {false, true}) {
        SCOPED_TRACE(charged ? "charged" : "uncharged");
        manager_->cameras->Start(0, 0, true, nullptr);
        ActionK1* k1 = striker_->action->k1;
        k1->chargeLimit = 60.0f;
        k1->chargeTime = charged ? 40.0f : 10.0f;
        victim_->lastAttacker = striker_;
        victim_->action->ouch->kindFlags = 0;
        victim_->action->ChangeActionLocked(32);
        ASSERT_EQ(victim_->GetActionId(), 32);
        if (victim_->action->ouch->step == 0) victim_->action->Step(1.0f);
        EXPECT_EQ(manager_->cameras->block.type == 3, charged);
        SetVictimAction(0);
    }
}

// A fighter held by a bystander is knocked down toward the side it is held
// from.
TEST_F(ReactionTest, AHeldFighterIsKnockedDownByTheSideOfItsHold) {
    const struct {
        int side;
        uint32_t key;
    } cases[] = {{0, 0x78649694}, {1, 0x78649697}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        victim_->lastAttacker = striker_;
        victim_->action->pinion->side = c.side;
        ActionOuch* ouch = victim_->action->ouch;
        ouch->kindFlags = 0;
        ouch->hitFlags = kHitPinned;
        victim_->action->ChangeActionLocked(27);
        if (ouch->step == 0) victim_->action->Step(1.0f);
        EXPECT_EQ(victim_->motion->motionKey, c.key);
        SetVictimAction(0);
    }
}

// The sparks of a blow on a lying fighter sit at the striking point, drawn
// to 0.8 of the footprint's radius when the point lies past its edge, at the
// body height + 3.
TEST_F(ReactionTest, TheHitPointOnALyingFighterStaysWithinItsFootprint) {
    const struct {
        const char* name;
        float radius;
        float z;  // where the hit point lands along the line between the two
    } cases[] = {{"past the edge", 2.0f, 5.0f - 0.8f * 2.0f}, {"within it", 10.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        victim_->lastAttacker = striker_;
        Ellipse& e = victim_->push->footprint;
        e.radii[0] = e.radii[2] = c.radius;
        e.centre[0] = 0.0f, e.centre[1] = 0.0f, e.centre[2] = 5.0f;
        ActionOuch* ouch = victim_->action->ouch;
        ouch->kindFlags = kAttackDown;
        ouch->hitFlags = 0x20000000;  // forced: no knockout test
        ouch->window[2] = 1;          // the fist: the striker's point 9, at its origin
        victim_->action->ChangeActionLocked(31);
        if (ouch->step == 0) victim_->action->Step(1.0f);
        EXPECT_NEAR(ouch->hitPoint.x, 0.0f, 1e-4f);
        EXPECT_NEAR(ouch->hitPoint.z, c.z, 1e-4f);
        EXPECT_NEAR(ouch->hitPoint.y, victim_->body->position.y + 3.0f, 1e-4f);
        SetVictimAction(0);
    }
}

struct FromDirection {
    const char* name;
    float victimYaw;  // the striker faces +z (yaw 0)
    int side;         // the entry's reaction side
    uint32_t key;     // the flinch of strength 0 in that direction
};

class ReactionDirectionTest : public ReactionTest, public ::testing::WithParamInterface<FromDirection> {};

TEST_P(ReactionDirectionTest, AFlinchPlaysTheMotionOfTheBlowsDirection) {
    const FromDirection& c = GetParam();
    Place(victim_, Vector3{0, 0, 5}, c.victimYaw);
    hit_.hitSide = c.side;
    ASSERT_TRUE(Strike());
    EXPECT_EQ(victim_->GetActionId(), ActionOuch::kOuch);
    VictimStep();
    EXPECT_EQ(victim_->motion->motionKey, c.key);
    EXPECT_EQ(victim_->action->current, victim_->action->ouch);
}

INSTANTIATE_TEST_SUITE_P(Directions, ReactionDirectionTest,
                         ::testing::Values(FromDirection{"front", 180.0f, 0, kFlinchFront},
                                           FromDirection{"front side 1", 180.0f, 1, 0x26910223},
                                           FromDirection{"front side 2", 180.0f, 2, 0x26910225},
                                           FromDirection{"behind", 0.0f, 0, 0x26910224},
                                           FromDirection{"behind side 2", 0.0f, 2, 0x26910224},
                                           FromDirection{"left", -90.0f, 0, 0x26910225},
                                           FromDirection{"right", 90.0f, 0, 0x26910223},
                                           FromDirection{"right side 2", 90.0f, 2, 0x26910226}),
                         test_names::By<FromDirection>([](const FromDirection& c) { return std::string(c.name); }));

struct ByLevel {
    int level;     // the entry's reaction level (the roll adds nothing)
    int strength;  // the entry's reaction strength
    int reaction;  // action id
    uint32_t key;  // motion from the front
};

class ReactionLevelTest : public ReactionTest, public ::testing::WithParamInterface<ByLevel> {};

TEST_P(ReactionLevelTest, TheRolledLevelPicksTheReactionAndItsMotion) {
    const ByLevel& c = GetParam();
    hit_.hitLevel = c.level;
    hit_.hitStrength = c.strength;
    const int taken = Record()->hitsTaken;
    ASSERT_TRUE(Strike());
    EXPECT_EQ(victim_->GetActionId(), c.reaction);
    EXPECT_EQ(Record()->hitsTaken, taken + 1);
    VictimStep();
    EXPECT_EQ(victim_->motion->motionKey, c.key);
    EXPECT_EQ(victim_->motion->effectEvents.noFollowUp, c.strength == 2 ? 1 : 0);
    const bool staysDown = c.reaction == ActionOuch::kKneel || c.reaction == ActionOuch::kDown;
    EXPECT_EQ((victim_->flags & kFighterStayDown) != 0, staysDown);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReactionLevelTest,
                         ::testing::Values(ByLevel{0, 0, ActionOuch::kOuch, 0xB83DC84F},     // light flinch
                                           ByLevel{1, 1, ActionOuch::kOuch, 0x395A6672},     // light flinch, stronger
                                           ByLevel{2, 0, ActionOuch::kOuch, kFlinchFront},   // flinch
                                           ByLevel{2, 2, ActionOuch::kOuch, 0x2457C6BC},     // hardest flinch
                                           ByLevel{3, 1, ActionOuch::kStagger, 0x30CD3FD4},  // stagger
                                           ByLevel{4, 0, ActionOuch::kStagger, 0x1E03DB88},  // heavy stagger
                                           ByLevel{5, 0, ActionOuch::kKneel, 0x26F711FF},    // to a knee
                                           ByLevel{6, 2, ActionOuch::kDown, 0x204B5F01},     // knocked down
                                           ByLevel{9, 0, ActionOuch::kDown, 0x22849A8B}),    // above 6 counts as 6
                         test_names::By<ByLevel>([](const ByLevel& c) {
                             return "level_" + std::to_string(c.level) + "_strength_" + std::to_string(c.strength);
                         }));

TEST_F(ReactionTest, TheReactionRowBumpsTheLevelAndTheRegionChanceTurnsFourIntoFive) {
    for (int row = 0; row < 4; ++row) SetReactionRow(row, 2);  // level 2 + 2
    ASSERT_TRUE(Strike());
    EXPECT_EQ(victim_->GetActionId(), ActionOuch::kStagger);
    EXPECT_NE(Record()->hitFlags & kHitHeavyStagger, 0u);

    // The chance of a five rises with region 4's ratio: certain at ratio 1.
    WriteF32LE(manager_->parameterTable + 324, 1.0f);
    victim_->damage->Book(4, true, 100.0f);
    SetVictimAction(0);
    ASSERT_TRUE(Strike());
    EXPECT_EQ(victim_->GetActionId(), ActionOuch::kKneel);
}

struct ByKind {
    const char* name;
    uint32_t kinds;
    int mode;
    int victimAction;  // before the blow
    int reaction;
    int feedback;
};

class ReactionKindTest : public ReactionTest, public ::testing::WithParamInterface<ByKind> {};

// The choice as the record makes it from what the hitting side wrote.
TEST_P(ReactionKindTest, TheAttackKindAndTheVictimsStateDecideBeforeAnyRoll) {
    const ByKind& c = GetParam();
    SetVictimAction(c.victimAction);
    hit_.mode = c.mode;
    hit_.hitLevel = 2;
    Record()->TakeHit(c.kinds, 0, hit_);
    int feedback = 0;
    const int taken = Record()->hitsTaken;
    EXPECT_EQ(Record()->ChooseReaction(&feedback), c.reaction);
    EXPECT_EQ(feedback, c.feedback);
    EXPECT_EQ(Record()->hitsTaken, taken);  // no roll was made
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReactionKindTest,
    ::testing::Values(ByKind{"down attack", kAttackDown | kAttackPunch, 0, 33, ActionOuch::kDownK1, -1},
                      ByKind{"weapon down attack", kAttackWeaponDown, 0, 0, ActionOuch::kDownK1, -1},
                      ByKind{"vanish mode 3", kAttackVanish, 3, 0, ActionOuch::kVanish, 7},
                      ByKind{"vanish mode 5", kAttackVanish, 5, 0, ActionOuch::kVanish, 7},
                      ByKind{"vanish mode 6", kAttackVanish, 6, 0, ActionOuch::kOuch, 1},
                      ByKind{"boss rush", kAttackBossRush, 0, 0, ActionOuch::kStagger, 6},
                      ByKind{"charge", kAttackCharge | kAttackPunch, 0, 0, ActionOuch::kKneel, -1},
                      ByKind{"charge on a kneeling victim", kAttackCharge, 0, 34, ActionOuch::kDown, 6},
                      ByKind{"any blow on a leaning victim", kAttackWeak, 0, 36, ActionOuch::kDown, 6}),
    test_names::By<ByKind>([](const ByKind& c) { return std::string(c.name); }));

struct KnockoutChoice {
    const char* name;
    uint32_t kinds;
    uint32_t hits;
    int reaction;
    int feedback;
};

class KnockoutChoiceTest : public ReactionTest, public ::testing::WithParamInterface<KnockoutChoice> {};

// A victim whose health reached 0 this frame falls, unless the blow is a
// boss combo or finishing strike or its reaction is forced: those roll (level 2 here).
TEST_P(KnockoutChoiceTest, AKnockoutBlowKnocksDownUnlessForcedOrABossStrike) {
    const KnockoutChoice& c = GetParam();
    victim_->flags |= kFighterKoNow;
    Record()->TakeHit(c.kinds, c.hits, hit_);
    int feedback = 0;
    EXPECT_EQ(Record()->ChooseReaction(&feedback), c.reaction);
    EXPECT_EQ(feedback, c.feedback);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KnockoutChoiceTest,
    ::testing::Values(KnockoutChoice{"plain blow", kAttackWeak | kAttackPunch, 0, ActionOuch::kDown, 6},
                      KnockoutChoice{"charge", kAttackCharge, 0, ActionOuch::kDown, 6},
                      KnockoutChoice{"forced", kAttackWeak, kHitMarked, ActionOuch::kOuch, 2},
                      KnockoutChoice{"flung into", kAttackWeak, kHitFlungInto, ActionOuch::kOuch, 2},
                      KnockoutChoice{"boss combo", kAttackBossStyle1, 0, ActionOuch::kOuch, 2},
                      KnockoutChoice{"finishing", kAttackFinishing, 0, ActionOuch::kOuch, 2},
                      KnockoutChoice{"down attack", kAttackDown, 0, ActionOuch::kDownK1, -1}),
    test_names::By<KnockoutChoice>([](const KnockoutChoice& c) { return std::string(c.name); }));

TEST_F(ReactionTest, LandingABlowClearsTheStrikersCountOfReactions) {
    striker_->action->ouch->hitsTaken = 3;
    ASSERT_TRUE(Strike());
    EXPECT_EQ(striker_->action->ouch->hitsTaken, 0);
    EXPECT_EQ(Record()->hitsTaken, 1);
}

TEST_F(ReactionTest, AFlinchTurnsIntoAGuardWhenTheGuardButtonIsHeldPastTheCancelFrame) {
    ASSERT_TRUE(Strike());
    VictimStep();  // the flinch starts
    ASSERT_EQ(victim_->GetActionId(), ActionOuch::kOuch);
    victim_->motion->attack.frameD = 4;
    victim_->motion->frame = 2.0f;
    victim_->pad->held = 0x100;
    VictimStep();
    EXPECT_EQ(victim_->GetActionId(), ActionOuch::kOuch);  // not before the cancel frame
    victim_->motion->frame = 4.0f;
    VictimStep();
    EXPECT_EQ(victim_->GetActionId(), 3);
}

TEST_F(ReactionTest, AKnockDownHandsOverToTheFollowUpOfItsMotionAtTheEnd) {
    // The knock-down motion's record puts the fighter on the ground (kind 8).
    const attack_table::Bytes lying =
        attack_table::Record(0, 0).Put(24, 0).Put(8, 100).Put(5, 8).Put(4, 0).Put(10, 0).Put(10, 0).Build();
    const attack_table::Bytes table = attack_table::Table({{0x22849A8B, lying}});
    manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
    hit_.hitLevel = 6;
    ASSERT_TRUE(Strike());
    VictimStep();
    ASSERT_EQ(victim_->motion->motionKey, 0x22849A8Bu);
    victim_->motion->flags |= kMotionEnded;
    VictimStep();
    EXPECT_EQ(victim_->GetActionId(), 33);  // lying, since the knock-down keeps it down
    EXPECT_NE(victim_->flags & kFighterLying1, 0u);
}

TEST_F(ReactionTest, AFlinchWalksAgainWhenItsMotionEnds) {
    ASSERT_TRUE(Strike());
    VictimStep();
    victim_->motion->flags |= kMotionEnded;
    VictimStep();
    EXPECT_EQ(victim_->GetActionId(), 0);
}

// A flinch with a weapon in hand grips it again: the weapon leaves whatever
// motion the blow caught it in for its hold, and the fighter plays the
// weapon kind's flinch.
TEST_F(ReactionTest, AnArmedFlinchGripsTheWeaponAgainAndPlaysItsKindsFlinch) {
    BattleWeapon* weapon = manager_->weapons->GetWeapon(0);
    ASSERT_NE(weapon, nullptr);
    weapon->Init(1);
    ASSERT_EQ(weapon->GetKind(), 1);
    weapon->Hold(victim_);
    const uint32_t hold = weapon->motionKey;
    victim_->heldWeapon = weapon;
    victim_->flags |= kFighterHoldsWeapon;
    weapon->PlayMotion(1, 1.0f);  // caught mid-swing
    ASSERT_NE(weapon->motionKey, hold);
    ASSERT_TRUE(Strike());
    VictimStep();
    ASSERT_EQ(victim_->GetActionId(), ActionOuch::kOuch);
    EXPECT_EQ(weapon->motionKey, hold);
    EXPECT_EQ(weapon->holder, victim_);
    EXPECT_EQ(victim_->motion->motionKey, 0xE382CFC5u);
}

// A blow that empties health knocks out at once, whatever the level rolled.
TEST_F(ReactionTest, ABlowThatEmptiesHealthKnocksOutAndLogsTheKnockout) {
    SetVictimHealth(5.0f);
    hit_.hitLevel = 0;
    ASSERT_TRUE(Strike());
    EXPECT_NE(victim_->flags & kFighterKoNow, 0u);
    EXPECT_EQ(victim_->GetActionId(), ActionOuch::kDown);
    EXPECT_EQ(victim_->flags & kFighterOut, 0u);  // out once its knock-down begins
    VictimStep();
    EXPECT_NE(victim_->flags & kFighterOut, 0u);
    const BattleJudge* judge = manager_->judge;
    ASSERT_EQ(judge->eventCount, 1);
    EXPECT_EQ(judge->events[0].kind, ActionOuch::kJudgeDown | 1);  // by the player's side
    EXPECT_EQ(judge->events[0].victimSlot, 1);
    EXPECT_EQ(judge->events[0].attackerSlot, 0);
    EXPECT_EQ(striker_->killCount, 1);
    EXPECT_EQ(manager_->flags & (kBattleDecided | kBattleResultShown), 0u);  // two enemies still fight
    EXPECT_FLOAT_EQ(victim_->heat->value, 0.0f);
    EXPECT_EQ(victim_->motion->finished, 1);
    EXPECT_EQ(manager_->effects->markersEnabled, 1) << "the markers stay while the fight goes on";

    VictimStep();  // no second knockout
    EXPECT_EQ(judge->eventCount, 1);
}

TEST_F(ReactionTest, TheLastEnemysKnockoutDecidesTheBattleAndTheJudgeRulesAWin) {
    ASSERT_TRUE(RunUntil([this] { return !(manager_->flags & kBattleNotStarted); }, 2000)) << "the fight never began";
    for (int i = 2; i < 4; ++i) FighterAt(i)->flags |= kFighterOut | kFighterOutSeen;
    manager_->frameTicks = 1.0f;
    SetVictimHealth(1.0f);
    hit_.hitLevel = 0;
    manager_->effects->markersEnabled = 1;
    // The knock-down: 20 ticks at full rate, then back on its feet (kind 0).
    MotionControl::SetLength(nullptr, 0x22849A8B, 10);
    const attack_table::Bytes table = attack_table::Table({{0x22849A8B, attack_table::Plain(0, 100)}});
    manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
    ASSERT_TRUE(Strike());
    VictimStep();
    EXPECT_NE(victim_->flags & kFighterOut, 0u);
    EXPECT_EQ(manager_->flags & (kBattleDecided | kBattleResultShown), kBattleDecided | kBattleResultShown);
    EXPECT_TRUE(manager_->timeScale->active);
    EXPECT_EQ(victim_->motion->finished, 1);
    EXPECT_EQ(manager_->effects->markersEnabled, 0) << "the final blow takes the fighter markers down";
    // The knocked-out fighter comes to rest and the judge decides by knockout.
    ASSERT_TRUE(RunUntil([this] { return manager_->judge->decision != BattleJudge::kUndecided; }, 600));
    EXPECT_EQ(manager_->judge->decision, BattleJudge::kByKnockout);
    EXPECT_EQ(manager_->result, 0);
}

struct NoKnockout {
    const char* name;
    bool teammate;
    bool alreadyOut;
};

class NoKnockoutTest : public ReactionTest, public ::testing::WithParamInterface<NoKnockout> {};

TEST_P(NoKnockoutTest, TheKnockoutBookkeepingSkipsTeammatesAndFightersAlreadyOut) {
    const NoKnockout& c = GetParam();
    if (c.teammate)
        victim_->lastAttacker = victim_->teammateA = FighterAt(2);
    else
        victim_->lastAttacker = striker_;
    if (c.alreadyOut) victim_->flags |= kFighterOut;
    victim_->flags |= kFighterKoNow;
    Record()->TryFinishBlow(ActionOuch::kJudgeDown, 1);
    EXPECT_EQ(manager_->judge->eventCount, 0);
    EXPECT_EQ((victim_->flags & kFighterOut) != 0, c.alreadyOut);
    EXPECT_EQ(victim_->motion->finished, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoKnockoutTest,
                         ::testing::Values(NoKnockout{"teammate", true, false}, NoKnockout{"already out", false, true}),
                         test_names::By<NoKnockout>([](const NoKnockout& c) { return std::string(c.name); }));

TEST_F(ReactionTest, AGuardedBlowFromTheFrontIsBlockedAndOneFromBehindHits) {
    const float health = victim_->health->current;
    SetVictimAction(3);
    Strike();
    EXPECT_EQ(victim_->GetActionId(), 4);  // guard hit
    EXPECT_FLOAT_EQ(victim_->health->current, health);
    EXPECT_EQ(Record()->hitsTaken, 0);
    EXPECT_FLOAT_EQ(victim_->damage->GetValueA(3), 0.0f);

    Place(victim_, Vector3{0, 0, 5}, 0.0f);  // its back to the striker
    SetVictimAction(3);
    ASSERT_TRUE(Strike());
    EXPECT_EQ(victim_->GetActionId(), ActionOuch::kOuch);
    EXPECT_LT(victim_->health->current, health);
    EXPECT_EQ(Record()->hitsTaken, 1);
}

TEST_F(ReactionTest, AThrowsDamageLandsAsTheVictimsMotionPassesItsFrameAndCanKnockOut) {
    WriteF32LE(manager_->parameterTable + 252, 1.0f);  // throw damage factor
    hit_.start = 6;
    hit_.hitDamage = 12;
    hit_.damageSlot = 2;
    victim_->lastAttacker = striker_;
    const float health = victim_->health->current;
    victim_->motion->prevFrame = 4.0f;
    victim_->motion->frame = 5.0f;
    EXPECT_FALSE(ActionOuch::ApplyGrappleHit(striker_, victim_, &hit_));
    EXPECT_FLOAT_EQ(victim_->health->current, health);

    victim_->motion->prevFrame = 5.0f;
    victim_->motion->frame = 7.0f;
    EXPECT_TRUE(ActionOuch::ApplyGrappleHit(striker_, victim_, &hit_));
    EXPECT_FLOAT_EQ(victim_->health->current, health - 12.0f);
    EXPECT_FLOAT_EQ(Record()->damageDealt, 12.0f);
    EXPECT_FLOAT_EQ(victim_->damage->GetValueA(2), 12.0f);
    EXPECT_EQ(Record()->window[7], 12);
    EXPECT_EQ(manager_->judge->eventCount, 0);

    SetVictimHealth(5.0f);
    EXPECT_TRUE(ActionOuch::ApplyGrappleHit(striker_, victim_, &hit_));
    EXPECT_NE(victim_->flags & kFighterOut, 0u);
    ASSERT_EQ(manager_->judge->eventCount, 1);
    EXPECT_EQ(manager_->judge->events[0].kind, ActionOuch::kJudgeThrow | 1);
}

}  // namespace
