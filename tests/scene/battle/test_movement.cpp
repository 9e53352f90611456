// Movement through the running battle scene: the player's pad walks, dashes
// and steps the fighter against a dummy opponent (the enemy's pad gives no
// input), and the walk's own rules (stands, rest, settling) as the walk
// reads the fighter's gauges and the battle's flags.
#include <algorithm>
#include <cmath>
#include <string>

#include "fighter_test_support.h"
#include "common/bytes/Bytes.h"
#include "host/PlayerData.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/StyleTableControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattleTimeScale.h"
#include "scene/battle/action/ActionAttack.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionStep.h"
#include "scene/battle/action/ActionOuch.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/fighter/BattleMotionAppend.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterHealth.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/weapon/BattleWeapon.h"
#include "tests/scene/battle/attack_table_builder.h"
#include "tests/support/ParamName.h"

namespace {

constexpr uint32_t kMovementWalkSets[8] = {0xF01A188C, 0xF01A188F, 0xF01A188E, 0xF01A1889,
                                           0x6EFD7AC9, 0x6EFD7ACA, 0x6EFD7ACB, 0x6EFD7ACC};
constexpr uint32_t kStepMotions[4] = {0xCCF96712, 0xCCF96711, 0xCCF96710, 0xCCF96717};
constexpr uint32_t kDashMotion = 0x394DB816;
constexpr uint32_t kCatchBreath = 0x32188CA1;
constexpr float kWalkLength = 0.5f;  // the walk motions' scaleB: length per tick
constexpr int kStepFrames = 20;      // motion frames of a step: 40 ticks
constexpr uint32_t kStepStrikeFrame = 5;

// A looping walk that moves kWalkLength a tick.
attack_table::Bytes MovementWalkRecord() {
    return attack_table::Record(0x400, 0)
        .Put(24, 1)
        .Put(8, 100)
        .Put(5, 0)
        .Put(10, uint32_t(kWalkLength * 1000.0f))
        .Put(4, 0)
        .Put(10, 0)
        .Put(10, 0)
        .Build();
}

// A step whose strike frames (frame set A) are all kStepStrikeFrame.
attack_table::Bytes StepRecord() {
    return attack_table::Record(0x4, 0)
        .Put(24, 0)
        .Put(8, 100)
        .Put(5, 0)
        .Put(4, 0)
        .Put(10, 0)
        .Put(10, kStepStrikeFrame)
        .Put(10, kStepStrikeFrame)
        .Put(10, kStepStrikeFrame)
        .Put(10, 0)
        .Build();
}

class MovementTest : public FighterSceneTest {
protected:
    void SetUp() override {
        FighterSceneTest::SetUp();
        std::vector<attack_table::Row> rows;
        for (uint32_t key : kMovementWalkSets) {
            rows.push_back({key, MovementWalkRecord()});
            MotionControl::SetLength(nullptr, key, kStepFrames);
        }
        for (uint32_t key : {kDashMotion, kCatchBreath}) MotionControl::SetLength(nullptr, key, kStepFrames);
        for (uint32_t key : kStepMotions) {
            rows.push_back({key, StepRecord()});
            MotionControl::SetLength(nullptr, key, kStepFrames);
        }
        std::sort(rows.begin(), rows.end(), [](const attack_table::Row& a, const attack_table::Row& b) {
            return int32_t(a.key) < int32_t(b.key);
        });
        const attack_table::Bytes table = attack_table::Table(rows);
        manager_->motionAppend->Load(table.data(), uint32_t(table.size()));
        WriteF32LE(manager_->parameterTable + 188, 2.0f);  // dash speed
        ASSERT_TRUE(RunUntil([this] { return !(manager_->flags & kBattleNotStarted); }, 2000)) << "no fight";
        player_ = manager_->fighters->PlayerFighterGet();
        ASSERT_NE(player_, nullptr);
        dummy_ = player_->opponent;
        ASSERT_NE(dummy_, nullptr);
        walk_ = player_->action->walk;
        // The others stand still and apart (the scene's disc has no start
        // points, so all four begin on one spot; the fallback AI would close
        // in and the push-out would move the player).
        const Vector3 apart[3] = {{0, 0, 400}, {-400, 0, 0}, {400, 0, -400}};
        for (int i = 0, n = 0; i < 4; ++i) {
            Fighter* other = FighterAt(i);
            if (other == player_) continue;
            other->flags &= ~uint32_t(kFighterCpu);
            other->body->Move(Vector3{apart[n].x - other->body->position.x, 0.0f, apart[n].z - other->body->position.z});
            ++n;
        }
    }

    // One frame of the scene with `held` on the pad.
    void Play(uint32_t held) {
        PadControl::SetHeld(held);
        Frame();
    }
    // `frames` frames of `held`; the frame (1..) after which the player's
    // action is no longer `id`, or 0.
    int Hold(uint32_t held, int frames, int id = 0) {
        for (int i = 1; i <= frames; ++i) {
            Play(held);
            if (Id() != id) return i;
        }
        return 0;
    }
    int Id() const { return player_->action->currentId; }
    float CameraYaw() const { return manager_->cameras->GetYawFor(player_); }

    Fighter* player_ = nullptr;
    Fighter* dummy_ = nullptr;
    ActionWalk* walk_ = nullptr;
};

TEST_F(MovementTest, TheStickWalksTheFighterWithTheWalkMotionAndReleasingItStands) {
    EXPECT_EQ(Hold(kPadRight, 10), 0);
    EXPECT_EQ(walk_->walkBits, ActionWalk::kWalking);
    bool common = false;
    EXPECT_EQ(player_->motion->motionKey, walk_->GetWalkMotion(&common));
    EXPECT_TRUE(common);
    EXPECT_NE(std::find(std::begin(kMovementWalkSets), std::end(kMovementWalkSets), player_->motion->motionKey),
              std::end(kMovementWalkSets));

    // One more frame moves the body kWalkLength a tick along the stick's world yaw.
    const Vector3 before = player_->GetPosition();
    Play(kPadRight);
    const Vector3 after = player_->GetPosition();
    const float yaw = AngleAdd(FighterPad::DirectionYaw(kPadRight), CameraYaw());
    EXPECT_NEAR(AngleDiff(walk_->moveYaw, yaw), 0.0f, 10.0f);  // the camera follows on
    EXPECT_NEAR(AngleDiff(AngleToXZ(&before, &after), walk_->moveYaw), 0.0f, 0.5f);
    EXPECT_NEAR(DistanceXZ(&before, &after), kWalkLength * manager_->frameTicks, 0.01f);
    EXPECT_EQ(walk_->directionIndex, walk_->GetDirectionIndex(walk_->moveYaw));

    Play(0);
    EXPECT_EQ(walk_->walkBits, ActionWalk::kStanding);
    EXPECT_TRUE(walk_->IsStanding());
    EXPECT_EQ(player_->motion->motionKey, walk_->GetStandMotion(&common));
    EXPECT_EQ(player_->motion->motionKey, player_->motion->GetKey(0));  // rested, healthy: the style's own stand
    const Vector3 still = player_->GetPosition();
    Play(0);
    EXPECT_FLOAT_EQ(DistanceXZ(&still, &player_->GetPosition()), 0.0f);
}

TEST_F(MovementTest, TheStepButtonHeldDashesTowardTheStickThenStopsBackToTheWalk) {
    EXPECT_GT(Hold(kPadCross | kPadRight, 20), 0);  // past 12 ticks of holding
    EXPECT_EQ(Id(), 2);
    EXPECT_EQ(player_->motion->motionKey, kDashMotion);
    const Vector3 start = player_->GetPosition();
    EXPECT_EQ(Hold(kPadCross | kPadRight, 30, 2), 0);
    ActionDash* dash = player_->action->dash;
    EXPECT_EQ(dash->dashBits, ActionDash::kRunning);
    EXPECT_GT(DistanceXZ(&start, &player_->GetPosition()), 30.0f);
    // Each step runs the dash speed a tick along the facing it turned to.
    const Vector3 before = player_->GetPosition();
    Play(kPadCross | kPadRight);
    const Vector3 after = player_->GetPosition();
    EXPECT_NEAR(AngleDiff(AngleToXZ(&before, &after), dash->dashYaw), 0.0f, 0.5f);
    EXPECT_NEAR(DistanceXZ(&before, &after), 2.0f * manager_->frameTicks, 0.01f);
    // It runs toward the stick's world yaw.
    const float yaw = AngleAdd(FighterPad::DirectionYaw(kPadRight), CameraYaw());
    EXPECT_NEAR(AngleDiff(dash->dashYaw, yaw), 0.0f, 10.0f);

    // Released: the dash slows on the stand motion and hands back to the walk.
    Play(0);
    EXPECT_EQ(player_->action->dash->dashBits, ActionDash::kStopping);
    bool common = false;
    EXPECT_EQ(player_->motion->motionKey, walk_->GetStandMotion(&common));
    EXPECT_GT(Hold(0, 20, 2), 0);
    EXPECT_EQ(Id(), 0);
}

TEST_F(MovementTest, ATappedStepPlaysTheStepOfItsDirectionSlidesTowardTheTargetAndEndsWithItsMotion) {
    Play(kPadCross | kPadRight);
    EXPECT_EQ(Id(), 0);
    Play(0);
    ASSERT_EQ(Id(), 1);
    ActionStep* step = player_->action->stepAction;
    EXPECT_EQ(step->stickBits, uint32_t(kPadRight));
    // The stick's world yaw (the camera has moved on a little since).
    EXPECT_NEAR(AngleDiff(step->stepYaw, AngleAdd(FighterPad::DirectionYaw(kPadRight), CameraYaw())), 0.0f, 10.0f);
    EXPECT_EQ(step->directionIndex, walk_->GetDirectionIndex(step->stepYaw));
    EXPECT_EQ(player_->motion->motionKey, kStepMotions[step->directionIndex]);
    EXPECT_EQ(player_->stamina->slowRefill, 1);

    // The dummy 30 degrees off the facing: the step turns toward it by 5 a tick.
    const float toDummy = AngleToXZ(&player_->GetPosition(), &dummy_->GetPosition());
    player_->facing->angles.y = AngleAdd(toDummy, 30.0f);
    Play(0);
    const float after = AngleDiff(AngleToXZ(&player_->GetPosition(), &dummy_->GetPosition()), player_->GetYaw());
    EXPECT_NEAR(after, -30.0f + 5.0f * manager_->frameTicks, 0.5f);
    // No attack button: the step runs its motion out and walks again.
    const int frames = Hold(0, 100, 1);
    EXPECT_GT(frames, 5);
    EXPECT_EQ(Id(), 0);
}

TEST_F(MovementTest, AnAttackDuringTheStepIsLatchedAndHandsOverToTheStepStrikeAtItsFrame) {
    Play(kPadCross | kPadUp);
    Play(0);
    ASSERT_EQ(Id(), 1);
    Play(kPadSquare);  // latched before the strike frame
    EXPECT_EQ(Id(), 1);
    const int frames = Hold(0, 30, 1);
    EXPECT_GT(frames, 0);
    EXPECT_GE(player_->motion->frame, float(kStepStrikeFrame * 2));
    EXPECT_EQ(Id(), ActionStep::kStepStrike);
    EXPECT_EQ(player_->action->k1->commandButtons, uint32_t(kPadSquare));
}

TEST_F(MovementTest, ACounterSlowsTheStrikerTakesItsStaminaAndStartsTheSlowMotionForThePlayer) {
    WriteF32LE(manager_->parameterTable + 220, 0.5f);
    WriteF32LE(manager_->parameterTable + 224, -0.25f);
    dummy_->motion->speedScale = 1.0f;
    dummy_->stamina->current = dummy_->stamina->currentMaximum = dummy_->stamina->baseMaximum;
    ActionStep* step = player_->action->stepAction;
    step->ApplyCounter();
    EXPECT_EQ(step->counterCount, 1);
    EXPECT_FLOAT_EQ(dummy_->motion->speedScale, 0.5f);
    EXPECT_FLOAT_EQ(dummy_->stamina->current, dummy_->stamina->baseMaximum * 0.75f);
    EXPECT_EQ(dummy_->stamina->changeMark, 1);
    const TraceRecord* cue = HostTrace::Last("SePlayer::PlayCue");
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(cue->args[1].AsInt(), 28);
    EXPECT_EQ(manager_->timeScale->active, 1);

    // Between two others: no cue and no slow motion.
    manager_->timeScale->active = 0;
    const size_t cues = HostTrace::Count("SePlayer::PlayCue");
    Fighter* other = FighterAt(dummy_->slot == 2 ? 3 : 2);
    other->opponent = dummy_;
    other->action->stepAction->ApplyCounter();
    EXPECT_EQ(HostTrace::Count("SePlayer::PlayCue"), cues);
    EXPECT_EQ(manager_->timeScale->active, 0);
}

// The dodge: the target's strike is counterable while it is a strike aimed
// high with a live hit entry, its striking limb near the step's start and
// the target before the stepper, in the step's dodge window.
struct DodgeCase {
    const char* name;
    int targetAction;
    uint32_t kindFlags;
    uint32_t hitFlags;
    float limbDistance;  // from the step's start
    bool inWindow;
    bool counters;
};

TEST_F(MovementTest, AStepDodgesOnlyALiveHighStrikeWhoseLimbIsNearItsStart) {
    const DodgeCase cases[] = {
        {"a live high strike", 8, kAttackAimHigh, kHitActive, 4.0f, true, true},
        {"a dash strike", 12, kAttackAimHigh, kHitActive, 4.0f, true, true},
        {"a strike aimed low", 8, 0x80, kHitActive, 4.0f, true, false},
        {"a strike between its hits", 8, kAttackAimHigh, 0, 4.0f, true, false},
        {"a limb out of reach", 8, kAttackAimHigh, kHitActive, 9.0f, true, false},
        {"a guard, no strike", 3, kAttackAimHigh, kHitActive, 4.0f, true, false},
        {"outside the dodge window", 8, kAttackAimHigh, kHitActive, 4.0f, false, false},
    };
    for (const DodgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActionStep* step = player_->action->stepAction;
        step->counterFlag = 0;
        step->startPosition = player_->GetPosition();
        player_->motion->frame = 3.0f;
        player_->motion->attack.windowA[0] = c.inWindow ? 0 : 10;
        player_->motion->attack.windowA[1] = c.inWindow ? 10 : 20;
        // The target 6 before the stepper, facing it; its right hand (part 1's
        // first point) c.limbDistance from the step's start.
        const Vector3 at = player_->GetPosition();
        dummy_->body->Move(Vector3{at.x - dummy_->body->position.x, 0.0f, at.z + 6.0f - dummy_->body->position.z});
        player_->facing->angles.y = AngleToXZ(&player_->GetPosition(), &dummy_->GetPosition());
        dummy_->action->currentId = c.targetAction;
        ActionK1* strike = dummy_->action->k1;
        strike->attack.kindFlags = c.kindFlags;
        strike->attack.hitFlags = c.hitFlags;
        strike->attack.entry.part = 1;
        const int* limb = GetAttackPointList(1);
        ASSERT_NE(limb, nullptr);
        dummy_->body->points[limb[0]] = Vector3{at.x, at.y, at.z + c.limbDistance};
        EXPECT_EQ(step->CanCounter(), c.counters);
    }
    // A countered strike: the stepper gains the strike's heat, the strike
    // checks no more hits; and a step counters once.
    dummy_->action->currentId = 8;
    ActionStep* step = player_->action->stepAction;
    // A heat gauge that moves: every factor 1, a maximum of 900.
    uint8_t* t = manager_->parameterTable;
    for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);
    for (size_t off = 156; off <= 184; off += 4) WriteF32LE(t + off, 1.0f);
    WriteS32LE(t + 148, 900);
    player_->abilities->bonus[kAbilityHeat] = 1;
    player_->heat->SetUp(player_);
    const float heat = player_->heat->value;
    dummy_->motion->attack.hits[0].heat = 30;
    step->ApplyCounter();
    EXPECT_GT(player_->heat->value, heat);
    EXPECT_EQ(dummy_->action->k1->attack.kindFlags & 0x48000000u, 0x48000000u);
    step->counterFlag = 1;
    EXPECT_FALSE(step->CanCounter());
}

// A step record whose dodge window ends before it opens (ticks 6 to 2):
// only a fighter whose skills extend the window's end dodges in it. The
// stand-in's window skill 44 adds 8 ticks: open from 6 through 10.
TEST_F(MovementTest, AnEmptyDodgeWindowOpensOnlyForAFighterWithTheWindowSkill) {
    struct Case {
        const char* name;
        int32_t skill;  // the player's first free skill id
        float frame;
        bool counters;
    };
    const Case cases[] = {
        {"no skill", 0, 8.0f, false},
        {"the skill, inside the extended window", 44, 8.0f, true},
        {"the skill, at the extended end", 44, 10.0f, true},
        {"the skill, past the extended end", 44, 12.0f, false},
        {"the skill, before the window opens", 44, 4.0f, false},
    };
    // Skill 44 adds 8 ticks to a dodge window (the sample disc's value).
    ASSERT_TRUE(StyleTableControl::SetSkillValue(44, 8.0f));
    ActionStep* step = player_->action->stepAction;
    const Vector3 at = player_->GetPosition();
    dummy_->body->Move(Vector3{at.x - dummy_->body->position.x, 0.0f, at.z + 6.0f - dummy_->body->position.z});
    player_->facing->angles.y = AngleToXZ(&player_->GetPosition(), &dummy_->GetPosition());
    dummy_->action->currentId = 8;
    ActionK1* strike = dummy_->action->k1;
    strike->attack.kindFlags = kAttackAimHigh;
    strike->attack.hitFlags = kHitActive;
    strike->attack.entry.part = 1;
    const int* limb = GetAttackPointList(1);
    ASSERT_NE(limb, nullptr);
    dummy_->body->points[limb[0]] = Vector3{at.x, at.y, at.z + 4.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerDataPtr->SetS32(PlayerData::kFreeSkillIds, c.skill);
        step->counterFlag = 0;
        step->startPosition = at;
        player_->motion->attack.windowA[0] = 6;
        player_->motion->attack.windowA[1] = 2;
        player_->motion->frame = c.frame;
        EXPECT_EQ(step->CanCounter(), c.counters);
    }
}

TEST_F(MovementTest, TheStrikeOutOfADodgeIsTheDodgeStrikeAtFullSpeed) {
    for (const bool dodged : {false, true}) {
        SCOPED_TRACE(dodged ? "after a dodge" : "a plain step");
        // Back to the walk from the last case's strike.
        if (Id() != 0) {
            player_->action->ChangeAction(0);
            Play(0);
        }
        ASSERT_EQ(Id(), 0);
        Play(kPadCross | kPadUp);
        Play(0);
        ASSERT_EQ(Id(), 1);
        player_->action->stepAction->counterFlag = dodged ? 1 : 0;
        // Worn out: the stamina would slow a plain strike.
        player_->stamina->current = 0.0f;
        ASSERT_GT(Hold(kPadSquare, 30, 1), 0);
        ASSERT_EQ(Id(), ActionStep::kStepStrike);
        const ActionK1* k1 = player_->action->k1;
        EXPECT_EQ((k1->attack.kindFlags & kAttackDodgeStep) != 0, dodged);
        const float full = k1->attack.GetMotionSpeed();
        if (dodged)
            EXPECT_FLOAT_EQ(player_->motion->speedScale, full);
        else
            EXPECT_FLOAT_EQ(player_->motion->speedScale, full * player_->stamina->GetActionFactor());
        player_->stamina->current = player_->stamina->currentMaximum;
    }
}

// --- the walk's stands and rules ---

struct StandCase {
    const char* name;
    float stamina;   // ratio
    float health;    // ratio
    int weaponType;  // 0: no weapon
    uint32_t key;    // 0: the style's own stand
};

class StandMotionTest : public MovementTest, public ::testing::WithParamInterface<StandCase> {};

TEST_P(StandMotionTest, TheStandFollowsTheWeaponTheStaminaAndTheHealth) {
    const StandCase& c = GetParam();
    WriteF32LE(manager_->parameterTable + 96, 0.25f);  // low-health ratio
    player_->stamina->ratio = c.stamina;
    player_->health->ratio = c.health;
    BattleWeapon weapon;
    if (c.weaponType) {
        weapon.type = c.weaponType;
        player_->heldWeapon = &weapon;
        player_->flags |= kFighterHoldsWeapon;
    }
    bool common = false;
    const uint32_t key = walk_->GetStandMotion(&common);
    player_->heldWeapon = nullptr;
    player_->flags &= ~uint32_t(kFighterHoldsWeapon);
    EXPECT_EQ(key, c.key ? c.key : player_->motion->GetKey(0));
    EXPECT_EQ(common, c.key != 0);
}

INSTANTIATE_TEST_SUITE_P(Stands, StandMotionTest,
                         ::testing::Values(StandCase{"Rested", 1.0f, 1.0f, 0, 0},
                                           StandCase{"AtEightTenths", 0.8f, 1.0f, 0, 0},
                                           StandCase{"JustTired", 0.79f, 1.0f, 0, 0x32188CA5},
                                           StandCase{"Spent", 0.0f, 1.0f, 0, 0x32188CA2},
                                           StandCase{"Hurt", 1.0f, 0.2f, 0, 0x7D12396A},
                                           StandCase{"TiredBeforeHurt", 0.3f, 0.2f, 0, 0x32188CA3},
                                           StandCase{"Armed", 0.0f, 0.2f, 7 /* kind 3 */, 0xB96F48A8}),
                         test_names::By<StandCase>([](const StandCase& c) { return std::string(c.name); }));

TEST_F(MovementTest, AHurtFighterWalksHurtAndAnArmedOneWalksWithItsWeapon) {
    WriteF32LE(manager_->parameterTable + 96, 0.25f);
    player_->health->ratio = 0.2f;
    walk_->directionIndex = 2;
    bool common = false;
    EXPECT_EQ(walk_->GetWalkMotion(&common), 0x37075E18u);
    BattleWeapon weapon;
    weapon.type = 17;  // kind 5
    player_->heldWeapon = &weapon;
    player_->flags |= kFighterHoldsWeapon;
    EXPECT_EQ(walk_->GetWalkMotion(&common), 0x5FB89F30u);
    EXPECT_EQ(walk_->GetCatchBreathMotion(), 0x83122BFAu);
    player_->heldWeapon = nullptr;
    player_->flags &= ~uint32_t(kFighterHoldsWeapon);
    EXPECT_EQ(walk_->GetCatchBreathMotion(), 0x32188CA1u);
}

TEST_F(MovementTest, WhileTheFinisherRunsTheSettleTimeJumpsPastSixtyTicks) {
    manager_->flags |= kBattleFinisher;
    walk_->settleTime = 0.0f;
    int steps = 0;
    while (!walk_->IsSettled() && steps < 200) {
        walk_->Update(1.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 61);  // 60 is not past 60
    EXPECT_FLOAT_EQ(walk_->settleTime, ActionWalk::kSettled);
    manager_->flags &= ~uint32_t(kBattleFinisher);
}

TEST_F(MovementTest, StandingCountsIdleTimeThatWrapsAtThreeHundredAndStandTimeCappedAt6000) {
    Play(0);
    walk_->idleTime = 299.5f;
    walk_->standTime = 5999.5f;
    player_->action->ouch->hitsTaken = 3;
    walk_->Move(1.0f);
    EXPECT_FLOAT_EQ(walk_->idleTime, 0.0f);
    EXPECT_FLOAT_EQ(walk_->standTime, 6000.0f);
    EXPECT_EQ(player_->action->ouch->hitsTaken, 0);  // the wrap forgets the blows in a row
    player_->action->ouch->hitsTaken = 2;
    walk_->Move(1.0f);
    EXPECT_FLOAT_EQ(walk_->idleTime, 1.0f);
    EXPECT_EQ(player_->action->ouch->hitsTaken, 2);
    // Walking clears both.
    player_->pad->SetFromVirtualPad(kPadUp, 0, 0.0f, 0.0f, kPadUp, 180.0f, 0);
    walk_->Move(1.0f);
    EXPECT_FLOAT_EQ(walk_->idleTime, 0.0f);
    EXPECT_FLOAT_EQ(walk_->standTime, 0.0f);
}

// Catching breath: stamina low threshold 30, floor 50, a refill of 1 a tick
// (100 x 0.6 / 60), 0.25 a tick while a step's slow refill lasts.
class CatchBreathTest : public MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        WriteU32LE(manager_->parameterTable + 108, kLow);
        WriteU32LE(manager_->parameterTable + 112, kFloor);
        WriteF32LE(manager_->parameterTable + 56, 0.6f);
        WriteF32LE(manager_->parameterTable + 60, 0.6f);
        WriteF32LE(manager_->parameterTable + 132, 0.0f);  // losses keep the maximum
        stamina_ = player_->stamina;
    }
    // Leaves the player in the walk so that its next frame reads `stamina`
    // (the frame's refill comes before the walk).
    void StandAt(float stamina, bool slow = false) {
        stamina_->slowRefill = slow ? 1 : 0;
        const float refill = manager_->frameTicks * (slow ? 0.25f : 1.0f);
        stamina_->Change(stamina - refill - stamina_->current);
        walk_->step = 1;
    }
    // Frames until the walk is back in step 1 (0: not within `limit`); the
    // player's action and position must hold meanwhile.
    int FramesToCatchBreath(uint32_t held, int limit) {
        const Vector3 still = player_->GetPosition();
        for (int i = 1; i <= limit; ++i) {
            Play(held);
            EXPECT_EQ(Id(), 0) << "frame " << i;
            EXPECT_EQ(player_->pad->heldWithDirections, 0u) << "frame " << i;  // the pad is not read
            if (walk_->step == 1) {
                EXPECT_FLOAT_EQ(DistanceXZ(&still, &player_->GetPosition()), 0.0f);
                return i;
            }
            EXPECT_TRUE(walk_->IsResting());
            EXPECT_EQ(player_->motion->motionKey, kCatchBreath);
        }
        return 0;
    }
    static constexpr int kLow = 30;
    static constexpr int kFloor = 50;
    FighterStamina* stamina_ = nullptr;
};

// How long catching breath lasts: the catch-breath motion (20 frames, 40
// ticks) or, when the refill is slower, until the stamina passes the low
// threshold; the stamina then stands at the floor at least.
TEST_F(CatchBreathTest, LastsTheMotionOrUntilTheRefillLiftsTheStaminaOverTheLowThreshold) {
    const float ticks = manager_->frameTicks;
    ASSERT_GT(ticks, 0.0f);
    const struct {
        const char* name;
        float stamina;
        bool slow;
        float recoveryTicks;  // 0: not out of breath
    } cases[] = {
        {"just above the threshold", 30.5f, false, 0.0f},
        {"at the threshold, the motion is longer", 30.0f, false, 40.0f},
        {"low, the motion is still longer", 5.0f, false, 40.0f},
        // 0.25 a tick from 5: over 30 after 101 ticks, past the motion.
        {"low on a slow refill, the refill is longer", 5.0f, true, 101.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandAt(c.stamina, c.slow);
        if (c.recoveryTicks == 0.0f) {
            Play(kPadRight);
            EXPECT_FALSE(walk_->IsResting());
            EXPECT_EQ(walk_->walkBits, ActionWalk::kWalking);
            continue;
        }
        Play(kPadRight);
        ASSERT_EQ(walk_->step, 3);
        EXPECT_EQ(stamina_->lowMark, 1);  // still out of breath: nothing clears it at once
        const int expected = int(std::ceil(c.recoveryTicks / ticks));
        const int frames = FramesToCatchBreath(kPadRight, 400);
        // The motion's end is seen up to two frames after its last tick.
        EXPECT_GE(frames, expected);
        EXPECT_LE(frames, expected + 2);
        EXPECT_GE(stamina_->current, float(kFloor));
        EXPECT_EQ(stamina_->lowMark, 0);
        EXPECT_EQ(stamina_->slowRefill, 0);  // caught breath, the refill is whole again
        EXPECT_EQ(stamina_->tiredMark, 0) << "asked while out of breath, the stamina does not mark it tired";
        Play(kPadRight);
        EXPECT_EQ(walk_->walkBits, ActionWalk::kWalking);
        Hold(0, 40);
    }
}

// With no refill the motion's end alone does not end it.
TEST_F(CatchBreathTest, WithoutARefillTheFighterStaysOutOfBreathPastTheMotion) {
    WriteF32LE(manager_->parameterTable + 56, 0.0f);
    WriteF32LE(manager_->parameterTable + 60, 0.0f);
    StandAt(10.0f);
    Play(0);
    ASSERT_EQ(walk_->step, 3);
    EXPECT_EQ(FramesToCatchBreath(kPadRight, 100), 0);
    EXPECT_TRUE(player_->motion->IsEnd());
    EXPECT_EQ(walk_->step, 3);
    // Stamina from elsewhere (an item, a refill) ends it at the next frame.
    WriteF32LE(manager_->parameterTable + 56, 0.6f);
    WriteF32LE(manager_->parameterTable + 60, 0.6f);
    stamina_->Change(25.0f);
    EXPECT_EQ(FramesToCatchBreath(0, 2), 1);
    EXPECT_FLOAT_EQ(stamina_->current, float(kFloor));
}

// Attack and grab buttons do nothing while the fighter catches breath; once
// it has, the same button strikes.
TEST_F(CatchBreathTest, NoStrikeStartsUntilTheBreathIsCaught) {
    StandAt(0.0f);
    for (uint32_t button : {kPadSquare, kPadTriangle, kPadCircle, kPadCross}) {
        Play(button);
        EXPECT_EQ(Id(), 0);
        Play(0);
        EXPECT_EQ(Id(), 0);
    }
    ASSERT_GT(FramesToCatchBreath(0, 100), 0);
    Play(kPadSquare);
    Play(0);  // a strike starts on the release
    EXPECT_EQ(Id(), 8);
}

// A hit taken while catching breath takes the fighter out of the walk; back
// in it still out of breath, it catches breath again from the motion's start.
TEST_F(CatchBreathTest, AHitInterruptsAndTheFighterCatchesBreathAgainIfStillOutOfBreath) {
    WriteF32LE(manager_->parameterTable + 56, 0.0f);
    WriteF32LE(manager_->parameterTable + 60, 0.0f);
    StandAt(5.0f);
    Play(0);
    Hold(0, 5);
    ASSERT_EQ(walk_->step, 3);
    player_->action->ChangeAction(23);  // a reaction
    Play(0);
    EXPECT_FALSE(walk_->IsResting());
    player_->action->ChangeAction(0);
    Play(0);
    EXPECT_EQ(walk_->step, 3);
    EXPECT_EQ(player_->motion->motionKey, kCatchBreath);
    EXPECT_LT(player_->motion->frame, 3.0f);  // the motion started over
    // A fighter that got its breath back while away walks on.
    player_->action->ChangeAction(23);
    Play(0);
    stamina_->Change(40.0f);
    player_->action->ChangeAction(0);
    Play(kPadRight);
    EXPECT_FALSE(walk_->IsResting());
    EXPECT_EQ(walk_->walkBits, ActionWalk::kWalking);
}

TEST_F(MovementTest, TheAiRestBitHoldsTheFighterUntilItIsCleared) {
    player_->optionWord->bits |= 0x40;
    Play(kPadRight);
    EXPECT_EQ(walk_->step, 4);
    Hold(kPadRight, 5);
    EXPECT_EQ(walk_->step, 4);
    EXPECT_NE(walk_->walkBits, ActionWalk::kWalking);
    player_->optionWord->bits &= ~uint32_t(0x40);
    Play(kPadRight);  // the rest's last step still clears the pad
    EXPECT_EQ(walk_->step, 1);
    EXPECT_EQ(walk_->walkBits, ActionWalk::kStanding);
    Play(kPadRight);
    EXPECT_EQ(walk_->walkBits, ActionWalk::kWalking);
}

TEST_F(MovementTest, AWinnerOrALoserIsNoticedAndGetsNoInput) {
    player_->flags |= kFighterWon;
    Play(kPadRight);
    EXPECT_NE(player_->flags & kFighterWonSeen, 0u);
    EXPECT_EQ(walk_->walkBits, ActionWalk::kStanding);
    dummy_->flags |= kFighterOut;
    dummy_->action->ChangeAction(0);
    dummy_->action->walk->Update(1.0f);
    EXPECT_NE(dummy_->flags & kFighterOutSeen, 0u);
}

TEST_F(MovementTest, TheDropWeaponBitDropsAHeldWeaponAndIsClearedEitherWay) {
    player_->optionWord->bits |= 0x80;
    walk_->Update(1.0f);
    EXPECT_EQ(player_->optionWord->bits & 0x80, 0u);
    EXPECT_EQ(Id(), 0);
    player_->optionWord->bits |= 0x80;
    player_->flags |= kFighterHoldsWeapon;
    walk_->Update(1.0f);
    player_->flags &= ~uint32_t(kFighterHoldsWeapon);
    EXPECT_EQ(Id(), 60);
}

}  // namespace
