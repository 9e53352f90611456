// Boss actions: the appeal's cut-in only on the first appeal, the
// extension's swing limit by level, its swings' reach, extension 6's chain,
// extension 4's motions, the dash catch's carry and the catch that reaches
// no wall, the rush's repeats, and the katana finish's motion
// pairs and endings.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "hostcore/control/MotionControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/action/ActionBoss.h"
#include "scene/battle/action/ActionDash.h"
#include "scene/battle/action/ActionDizzy.h"
#include "scene/battle/action/ActionGrapple.h"
#include "scene/battle/action/ActionK1.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/action/ActionWalk.h"
#include "scene/battle/ai/FighterAi.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOpponentValues.h"
#include "scene/battle/fighter/FighterPairAlign.h"
#include "scene/battle/fighter/FighterPush.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/fighter/FighterStamina.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "test_scene_fixture.h"

namespace {

class BossActionTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        manager_->startInfo->bossBattle = 1;
        manager_->startInfo->specialId = 12;
        control_ = manager_->bossScript;
        control_->Start();
        boss_ = FighterAt(1);
        player_ = FighterAt(0);
        boss_->opponent = player_;
        for (int n : {126, 127, 173, 174, 175, 176, 203, 204, 205, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238}) {
            boss_->motion->keys[n] = 0xB0550000u + uint32_t(n);
            MotionControl::SetLength(&boss_->motion->library, boss_->motion->keys[n], 20);
        }
    }
    ActionBoss* Boss() { return boss_->action->boss; }
    // The target `distance` ahead of the boss along z.
    void PlaceTarget(float distance) {
        Vector3 at = boss_->body->position;
        at.z += distance;
        player_->body->position = player_->body->centre = at;
    }

    BattleBossControl* control_ = nullptr;
    Fighter* boss_ = nullptr;
    Fighter* player_ = nullptr;
};

// The struggle out of the boss's special grab: the boss that loses it is
// left exhausted as its fall begins, the one that wins it holds its timed
// flag; a plain struggle does neither.
TEST_F(BossActionTest, TheStruggleOnItsSpecialGrabExhaustsTheLosingBossAndFlagsTheWinningOne) {
    player_->action->ChangePairedAction(79, boss_, 80);
    ActionTukamiai* lead = player_->action->tukamiai;
    ActionTukamiai* theirs = boss_->action->tukamiai;
    const struct {
        bool special;
        bool bossWins;
        float frame;  // the boss's motion passes it in this update
        bool exhausted;
        bool timedFlag;
    } cases[] = {{true, false, 2.0f, true, false},
                 {false, false, 2.0f, false, false},
                 {true, true, 66.0f, false, true},
                 {false, true, 66.0f, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.special ? "special grab, " : "plain, ") + (c.bossWins ? "boss wins" : "boss loses"));
        control_->exhausted = 0;
        control_->timedFlag = 0;
        lead->bossStruggle = theirs->bossStruggle = c.special ? 1 : 0;
        lead->options = c.bossWins ? 0 : ActionTukamiai::kWon;
        theirs->options = c.bossWins ? ActionTukamiai::kWon : 0;
        theirs->step = 5;
        boss_->motion->prevFrame = c.frame - 1.0f;
        boss_->motion->frame = c.frame;
        theirs->Update(1.0f);
        EXPECT_EQ(control_->IsExhausted(), c.exhausted);
        EXPECT_EQ(control_->timedFlag != 0, c.timedFlag);
    }
}

TEST_F(BossActionTest, OnlyTheFirstAppealOrOneEndingInHeatShowsTheCutIn) {
    const struct {
        int earlier;
        uint32_t orders;
        bool cutIn;
    } cases[] = {{0, 0x1, true}, {1, 0x1, false}, {1, 0x2, true}};
    for (const auto& c : cases) {
        manager_->flags &= ~0x20u;
        Boss()->appealCount = c.earlier;
        control_->orders = c.orders;
        boss_->action->ChangeActionLocked(0);
        Frame();  // the walk turns the order into the appeal
        if (c.cutIn) {
            EXPECT_EQ(boss_->GetActionId(), 71) << c.earlier;
            EXPECT_TRUE(manager_->flags & 0x20);
            EXPECT_TRUE(player_->flags & kFighterHidden);
            EXPECT_EQ(manager_->effects->drawEnabled, 0);
            for (int i = 0; i < 60 && boss_->GetActionId() == 71; ++i) {
                boss_->motion->speed = 1.0f;
                Frame();
            }
            EXPECT_FALSE(manager_->flags & 0x20);
            EXPECT_FALSE(player_->flags & kFighterHidden);
            // Back on, unless the appeal went on into the heat action.
            EXPECT_EQ(manager_->effects->drawEnabled, boss_->GetActionId() == 51 ? 0 : 1);
        } else {
            EXPECT_EQ(boss_->GetActionId(), 0) << c.earlier;  // back in the walk in the same frame
            EXPECT_FALSE(manager_->flags & 0x20);
        }
        EXPECT_EQ(Boss()->appealCount, c.earlier + 1);
    }
}

// Boss 25 taunts in phases 44 and 45 of its extension: the first form with
// option bit 0 clear, the second with it set; nothing else counts.
TEST_F(BossActionTest, Boss25TauntsInPhases44And45OfItsExtension) {
    const struct {
        int boss;
        int action;
        int phase;
        uint32_t options;
        bool a, b;
    } cases[] = {
        {25, 74, 44, 0, true, false}, {25, 74, 45, 1, false, true}, {25, 74, 43, 0, false, false},
        {25, 74, 46, 1, false, false}, {25, 73, 44, 0, false, false}, {12, 74, 44, 0, false, false},
    };
    for (const auto& c : cases) {
        manager_->startInfo->specialId = c.boss;
        boss_->action->currentId = c.action;
        Boss()->step = c.phase;
        Boss()->options = c.options;
        EXPECT_EQ(Boss()->IsTauntA(), c.a) << c.boss << " " << c.action << " " << c.phase;
        EXPECT_EQ(Boss()->IsTauntB(), c.b) << c.boss << " " << c.action << " " << c.phase;
    }
}

TEST_F(BossActionTest, TheSwingLimitByLevelAndExtensionFoursMotions) {
    const int limits[6] = {0, 3, 5, 8, 12, 999};
    for (int level = 0; level <= 5; ++level) EXPECT_EQ(ActionBoss::SwingLimit(level), limits[level]);
    EXPECT_EQ(ActionBoss::Extension4Motion(0), 229);
    EXPECT_EQ(ActionBoss::Extension4Motion(1), 230);
    EXPECT_EQ(ActionBoss::Extension4Motion(2), 232);
}

TEST_F(BossActionTest, ExtensionOneAtLevelZeroMarksTheBossHitAfterOneSwing) {
    control_->orders = 0x8000;  // extension 1
    boss_->action->ChangeActionLocked(0);
    Frame();
    ASSERT_EQ(boss_->GetActionId(), 74);
    EXPECT_EQ(Boss()->variant, 1);
    EXPECT_FALSE(control_->orders & 0x8000);
    for (int i = 0; i < 80 && Boss()->repeatCount == 0; ++i) {
        boss_->motion->speed = 1.0f;
        Frame();
    }
    EXPECT_EQ(Boss()->repeatCount, 1);
    // The boss-hit mark is the rest order: the walk takes it and the boss rests.
    for (int i = 0; i < 80 && boss_->GetActionId() != 0; ++i) {
        boss_->motion->speed = 1.0f;
        Frame();
    }
    Frame();
    EXPECT_EQ(boss_->GetActionId(), 0);
    EXPECT_FALSE(control_->orders & BattleBossControl::kOrderBossHit);
    EXPECT_GE(boss_->action->walk->step, 10);
}

// The swing's blow, as its hit window opens, throws a standing target near
// the striking point into the boss-strike reaction (91); one farther off is
// not. Extension 1 strikes from the hand (point 9) within 30, extension 6
// from point 16 within 45; a struck target ends the swing.
TEST_F(BossActionTest, AnExtensionSwingThrowsOnlyATargetInItsReachIntoItsReaction) {
    const struct {
        uint32_t order;
        int point;
        float distance;
        bool struck;
    } cases[] = {
        {0x8000, 9, 25.0f, true}, {0x8000, 9, 35.0f, false}, {0x80000, 16, 40.0f, true}, {0x80000, 16, 50.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.order) + " at " + std::to_string(c.distance));
        player_->action->ChangeActionLocked(0);
        control_->orders = c.order;
        boss_->action->ChangeActionLocked(0);
        Frame();
        ASSERT_EQ(boss_->GetActionId(), 74);
        Boss()->hit.start = 6;
        const size_t swings = HostTrace::EventCount("ActionBoss::Swing");
        bool struck = false;
        for (int i = 0; i < 80 && Boss()->repeatCount == 0 && !struck; ++i) {
            boss_->motion->speed = 1.0f;
            // Kept at the distance from the striking point, straight ahead.
            const Vector3 from = boss_->body->points[c.point];
            player_->body->position = player_->body->centre = Vector3{from.x, from.y, from.z + c.distance};
            Frame();
            struck = player_->GetActionId() == 91;
        }
        EXPECT_EQ(struck, c.struck);
        ASSERT_EQ(HostTrace::EventCount("ActionBoss::Swing"), swings + 1);
        EXPECT_EQ(HostTrace::Last("ActionBoss::Swing")->args[2].AsInt(), c.struck ? 1 : 0);
        if (c.struck) {
            // The struck swing is played out and handed over, not repeated.
            for (int i = 0; i < 40 && boss_->GetActionId() == 74; ++i) {
                boss_->motion->speed = 1.0f;
                Frame();
            }
            EXPECT_EQ(Boss()->repeatCount, 0);
            EXPECT_NE(boss_->GetActionId(), 74);
        }
        control_->orders = 0;
    }
}

// Extension 6 chains its own swings (227, then 228 aimed, then 227 again)
// until it has swung boss level + 2 times; then the power is spent and the
// boss walks and rests.
TEST_F(BossActionTest, ExtensionSixSwingsLevelPlusTwoTimesThenSpendsThePower) {
    PlaceTarget(200.0f);
    ASSERT_EQ(control_->GetLevel(), 0);
    control_->orders = 0x80000;
    boss_->action->ChangeActionLocked(0);
    Frame();
    ASSERT_EQ(boss_->GetActionId(), 74);
    ASSERT_EQ(Boss()->variant, 6);
    std::vector<int> played;
    for (int i = 0; i < 200 && boss_->GetActionId() == 74; ++i) {
        boss_->motion->speed = 1.0f;
        const int n = int(boss_->motion->motionKey - 0xB0550000u);
        if (played.empty() || played.back() != n) played.push_back(n);
        Frame();
    }
    EXPECT_EQ(played, (std::vector<int>{227, 228, 227}));
    EXPECT_EQ(Boss()->repeatCount, 2);
    EXPECT_EQ(boss_->GetActionId(), 0);
    Frame();
    EXPECT_GE(boss_->action->walk->step, 10);
}

// The rest and the two swings ask the fighter loop to keep the boss turned
// to its target (request 258); the other phases do not.
TEST_F(BossActionTest, TheExtensionsRestAndSwingsAskToTurn) {
    PlaceTarget(200.0f);
    for (int phase : {11, 21, 71, 31, 41, 74}) {
        boss_->action->ChangeActionLocked(74);
        Boss()->step = phase;
        Boss()->restTimer = 100.0f;
        boss_->turnRequest->request = 0;
        Boss()->Update(1.0f);
        const bool asked = phase == 11 || phase == 21 || phase == 71;
        EXPECT_EQ(boss_->turnRequest->request, asked ? 258u : 0u) << phase;
    }
}

TEST_F(BossActionTest, TheWalkTakesTheBossOrdersInTheirOrder) {
    const struct {
        uint32_t orders;
        int action;
        uint32_t left;  // the orders still pending after the first is taken
    } cases[] = {{0x20 | 0x8000, 0, 0x8000},
                 {0x40 | 0x400, 73, 0x400},
                 {0x400 | 0x8000, 75, 0x8000},
                 {0x2000 | 0x400, 2, 0x2400},
                 {0x200 | 0x400, 74, 0x600}};
    for (const auto& c : cases) {
        boss_->action->ChangeActionLocked(0);
        boss_->action->walk->step = 1;
        control_->orders = c.orders;
        Frame();
        EXPECT_EQ(boss_->GetActionId(), c.action) << std::hex << c.orders;
        EXPECT_EQ(control_->orders & 0xFFFFF, c.left) << std::hex << c.orders;
    }
}

// The carry bends toward the quarter heading pointing away from the arena's
// centre, 2 degrees a tick, but only when that heading is within 100
// degrees of the boss's facing.
TEST_F(BossActionTest, TheCarryTurnsTowardTheNearestSideOnlyWhenItLiesAhead) {
    const struct {
        Vector3 at;
        float yaw, after;
    } cases[] = {{{0, 0, 50}, 60.0f, 58.0f}, {{0, 0, 50}, -1.0f, 0.0f},       {{0, 0, 50}, 150.0f, 150.0f},
                 {{50, 0, 10}, 0.0f, 2.0f},  {{-50, 0, 0}, -170.0f, -168.0f}, {{5, 0, -50}, 100.0f, 102.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.z) + " yaw " + std::to_string(c.yaw));
        boss_->action->ChangePairedAction(76, player_, 77);
        boss_->body->position = boss_->body->centre = c.at;
        boss_->facing->angles.y = c.yaw;
        player_->stageResult.hit = 0;
        Boss()->Update(1.0f);
        EXPECT_NEAR(boss_->GetYaw(), c.after, 1e-3);
    }
    EXPECT_EQ(ActionBoss::CarryHeading(Vector3{0, 0, -3}), 180.0f);
    EXPECT_EQ(ActionBoss::CarryHeading(Vector3{-3, 0, 1}), -90.0f);
}

TEST_F(BossActionTest, ADashCatchThatReachesNoWallDropsTheTargetWithTheMissedSwing) {
    boss_->action->ChangePairedAction(76, player_, 77);
    Frame();
    ASSERT_EQ(boss_->GetActionId(), 76);
    for (int i = 0; i < 58; ++i) {
        player_->stageResult.hit = 0;
        Frame();
    }
    EXPECT_FALSE(Boss()->options & 1u);  // 116 ticks: still carried
    for (int i = 0; i < 4; ++i) {
        player_->stageResult.hit = 0;
        Frame();
    }
    EXPECT_TRUE(Boss()->options & 1u);
    EXPECT_EQ(boss_->motion->motionKey, boss_->motion->keys[175]);
    EXPECT_EQ(player_->motion->motionKey, boss_->motion->keys[176]);
}

// The carried target notices the miss in one update and is dropped in the
// next: the boss's swing motion, the stay-down mark and the move into place.
TEST_F(BossActionTest, TheCarriedTargetIsDroppedTheUpdateAfterItSeesTheMiss) {
    boss_->action->ChangePairedAction(76, player_, 77);
    ActionBoss* carried = player_->action->boss;
    ASSERT_NE(carried, nullptr);
    carried->Update(1.0f);
    ASSERT_EQ(player_->motion->motionKey, boss_->motion->keys[174]);
    carried->Update(1.0f);
    EXPECT_EQ(carried->step, 1);  // no miss yet
    Boss()->options |= 1u;
    player_->flags &= ~uint32_t(kFighterStayDown);
    carried->Update(1.0f);
    EXPECT_EQ(carried->step, 2);
    EXPECT_EQ(player_->motion->motionKey, boss_->motion->keys[174]);
    EXPECT_FALSE(player_->flags & kFighterStayDown);
    carried->Update(1.0f);
    EXPECT_EQ(carried->step, 3);
    EXPECT_EQ(player_->motion->motionKey, boss_->motion->keys[176]);
    EXPECT_TRUE(player_->flags & kFighterStayDown);
}

// Dropped after the miss, the target moves into place over the layout's 10
// frames counted in the battle's frame steps: 5 steps at two ticks a frame.
TEST_F(BossActionTest, TheDroppedTargetPlansItsMoveInTheBattlesFrameSteps) {
    ASSERT_EQ(manager_->frameTicks, 2.0f);
    boss_->action->ChangePairedAction(76, player_, 77);
    ActionBoss* carried = player_->action->boss;
    for (int i = 0; i < 80 && carried->step < 3; ++i) {
        player_->stageResult.hit = 0;
        Frame();
    }
    ASSERT_EQ(carried->step, 3);
    ASSERT_EQ(player_->motion->motionKey, boss_->motion->keys[176]);
    EXPECT_EQ(player_->pairAlign->stepsLeft, 5);
}

// Carried into a wall, a boss with heat finishes with its heat action; one
// without is not left pressing the target into the wall: it throws it as
// after a miss, and its catching run is over.
TEST_F(BossActionTest, ADashCatchAtAWallStartsTheHeatActionOrEndsAsAMiss) {
    WriteS32LE(manager_->parameterTable + 140, 300);  // heat level 1
    WriteS32LE(manager_->parameterTable + 144, 600);  // heat level 2
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        boss_->action->ChangePairedAction(76, player_, 77);
        Frame();
        ASSERT_EQ(boss_->GetActionId(), 76);
        boss_->heat->value = 0.0f;
        if (level > 0) boss_->heat->SetLevel(level);
        ASSERT_EQ(boss_->heat->GetLevel(), level);
        player_->stageResult.hit = 1;
        player_->stageResult.wall = 1;
        Frame();
        if (level > 0) {
            EXPECT_EQ(boss_->GetActionId(), 51);
            EXPECT_EQ(player_->GetActionId(), 52);
            boss_->action->ChangeAction(0);
            player_->action->ChangeAction(0);
            Frame();
            continue;
        }
        EXPECT_TRUE(Boss()->options & 1u);
        control_->orders |= ActionDash::kBossCatchOrder;
        Frame();
        EXPECT_EQ(boss_->GetActionId(), 76);
        EXPECT_EQ(boss_->motion->motionKey, boss_->motion->keys[175]);
        EXPECT_EQ(player_->motion->motionKey, boss_->motion->keys[176]);
        // The unpowered boss gives up its catching run with the throw, or its
        // walk would run and catch again at once.
        for (int i = 0; i < 40 && boss_->GetActionId() == 76; ++i) {
            boss_->motion->speed = 1.0f;
            Frame();
        }
        EXPECT_NE(boss_->GetActionId(), 76);
        EXPECT_FALSE(control_->orders & ActionDash::kBossRunOrders);
    }
}


struct BossRunCase {
    const char* name;
    bool catching;  // the catching run (0x4000) rather than the plain one (0x2000)
    int runs;
};

class BossRunTest : public BossActionTest, public ::testing::WithParamInterface<BossRunCase> {};

// Each run stops at once (no stamina left) and the boss runs again until
// its limit, then rests on the boss-hit mark.
TEST_P(BossRunTest, TheOrderedRunRepeatsToItsLimitThenTheBossRests) {
    const BossRunCase& c = GetParam();
    for (int n : {ActionDash::kBossRunMotion, ActionDash::kBossStopMotion}) {
        boss_->motion->keys[n] = 0xB0550000u + uint32_t(n);
        MotionControl::SetLength(&boss_->motion->library, boss_->motion->keys[n], 20);
    }
    PlaceTarget(400.0f);
    boss_->action->ChangeActionLocked(0);
    if (c.catching)
        control_->SetOrder4000();
    else
        control_->MarkBossDown();
    Frame();
    ASSERT_EQ(boss_->GetActionId(), 2);
    EXPECT_EQ(boss_->motion->motionKey, boss_->motion->keys[ActionDash::kBossRunMotion]);
    ActionDash* dash = boss_->action->dash;
    EXPECT_EQ(dash->runCount, 1);
    EXPECT_EQ(dash->bossVariant, 0);  // turned on from 2 by the first run
    int most = 0;
    for (int i = 0; i < 600 && boss_->GetActionId() == 2; ++i) {
        boss_->stamina->current = 0.0f;
        boss_->motion->speed = 1.0f;
        Frame();
        most = std::max(most, dash->runCount);
    }
    EXPECT_EQ(most, c.runs);
    EXPECT_NE(boss_->GetActionId(), 2);
    EXPECT_FALSE(control_->orders & 0x6000u);
    // The boss-hit mark rests the boss (taken by the walk, or about to be).
    EXPECT_TRUE((control_->orders & BattleBossControl::kOrderBossHit) || boss_->action->walk->step >= 10);
}

INSTANTIATE_TEST_SUITE_P(Orders, BossRunTest,
                         ::testing::Values(BossRunCase{"Plain", false, 3}, BossRunCase{"Catching", true, 5}),
                         [](const ::testing::TestParamInfo<BossRunCase>& info) { return std::string(info.param.name); });

// Boss 32's catching run into a target in its timerless dizziness goes for
// its heat action; into any other target (or without the heat) it catches.
TEST_F(BossActionTest, Boss32sRunIntoATimerlessDizzyTargetGoesForTheHeatAction) {
    for (int n : {ActionDash::kBossRunMotion, ActionDash::kBossStopMotion, 173}) {
        boss_->motion->keys[n] = 0xB0550000u + uint32_t(n);
        MotionControl::SetLength(&boss_->motion->library, boss_->motion->keys[n], 200);
    }
    WriteS32LE(manager_->parameterTable + 140, 300);
    WriteS32LE(manager_->parameterTable + 144, 600);
    WriteF32LE(manager_->parameterTable + 188, 1.0f);  // the dash speed
    boss_->abilities->bonus[kAbilityHeat] = 1;
    const struct {
        int bossId;
        bool timerless;
        float heat;
        int expected;
    } cases[] = {{32, true, 700.0f, 51}, {32, false, 700.0f, 76}, {30, true, 700.0f, 76}, {32, true, 0.0f, 76}};
    for (const auto& c : cases) {
        manager_->startInfo->specialId = c.bossId;
        control_->bossId = c.bossId;
        boss_->action->ChangeActionLocked(0);
        player_->action->ChangeActionLocked(0);
        Frame();
        PlaceTarget(30.0f);
        player_->action->ChangeActionLocked(35);
        player_->action->dizzy->timerless = c.timerless ? 1 : 0;
        boss_->heat->value = c.heat;
        control_->orders = 0;
        control_->SetOrder4000();
        int reached = -1;
        for (int i = 0; i < 200 && reached < 0; ++i) {
            boss_->motion->speed = 1.0f;
            Frame();
            const int id = boss_->GetActionId();
            if (id == 51 || id == 76) reached = id;
        }
        EXPECT_EQ(reached, c.expected) << "boss " << c.bossId << (c.timerless ? " timerless" : "") << " heat " << c.heat;
    }
    control_->orders = 0;
}

// The combo chains a strike only when the AI asks again (0x1C0) in time;
// the style of each strike follows the bit asked for.
TEST_F(BossActionTest, TheComboChainsOnlyTheStrikesTheAiAsksFor) {
    for (int n : {182, 183, 184, 192, 193, 194}) {
        boss_->motion->keys[n] = 0xB0550000u + uint32_t(n);
        MotionControl::SetLength(&boss_->motion->library, boss_->motion->keys[n], 20);
    }
    PlaceTarget(100.0f);  // out of reach: every strike whiffs
    const struct {
        bool askAgain;
        std::vector<int> rows;
    } cases[] = {{false, {182}}, {true, {182, 193, 194}}};
    for (const auto& c : cases) {
        boss_->action->ChangeActionLocked(0);
        Frame();
        control_->orders = 0x40;
        Frame();
        ASSERT_EQ(boss_->GetActionId(), 73);
        EXPECT_FALSE(control_->orders & 0x1C0u);  // the strike took the request
        boss_->action->k1->comboLength = 3;
        std::vector<int> rows;
        uint32_t last = 0;
        for (int i = 0; i < 400 && boss_->GetActionId() == 73; ++i) {
            if (boss_->motion->motionKey != last) {
                last = boss_->motion->motionKey;
                rows.push_back(int(last - 0xB0550000u));
            }
            if (c.askAgain) control_->orders |= 0x80;  // the second style from here on
            boss_->motion->speed = boss_->motion->speedScale = 1.0f;  // the sample boss has no strike speed
            boss_->motion->attack.frameSetA[2] = 10;                  // the chain frame
            Frame();
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_NE(boss_->GetActionId(), 73);
        control_->orders = 0;
    }
}

// The AI's combo mode: it hands back to the decision as soon as a strike can
// take the next request; a combo that keeps the power is followed to its end.
TEST_F(BossActionTest, TheAisComboModeLeavesAtTheComboFrameUnlessThePowerIsKept) {
    for (int n : {182, 183, 184}) {
        boss_->motion->keys[n] = 0xB0550000u + uint32_t(n);
        MotionControl::SetLength(&boss_->motion->library, boss_->motion->keys[n], 20);
    }
    PlaceTarget(100.0f);
    FighterAi* ai = boss_->ai;
    ASSERT_NE(ai, nullptr);
    for (bool keepsPower : {false, true}) {
        boss_->action->ChangeActionLocked(0);
        Frame();
        ai->SetMode(50);
        ai->ModeBossCombo();  // asks for the combo
        EXPECT_TRUE(control_->orders & 0x40u);
        Frame();  // the walk takes the order
        ASSERT_EQ(boss_->GetActionId(), 73);
        ASSERT_EQ(ai->mode, 50);
        boss_->attackFlags = keepsPower ? 0x800u : 0u;
        boss_->action->k1->attack.entry.end = 10;  // a hit entry of its own
        boss_->action->k1->attack.hitFlags |= kHitEntry;
        boss_->motion->attack.frameSetA[0] = 12;   // the combo input frame
        boss_->motion->frame = 11.0f;
        ai->ModeBossCombo();
        EXPECT_EQ(ai->mode, 50);
        boss_->motion->frame = 12.0f;
        ai->ModeBossCombo();
        EXPECT_EQ(ai->mode, keepsPower ? 50 : int(FighterAi::kModeDecide)) << keepsPower;
        if (keepsPower) {
            boss_->motion->frame = boss_->motion->length - 3.0f;
            ai->ModeBossCombo();
            EXPECT_EQ(ai->step, 3);
            ai->ModeBossCombo();
            EXPECT_EQ(ai->mode, 50);  // waits out the combo
            boss_->action->ChangeActionLocked(0);
            ai->ModeBossCombo();
            EXPECT_EQ(ai->mode, int(FighterAi::kModeDecide));
        }
        control_->orders = 0;
        boss_->attackFlags = 0;
    }
}

// The boss-move modes act only for a boss with such a move (54 and 55 only
// for boss 10); any other boss leaves the mode as it is, ordering nothing,
// until an interrupt replaces it.
TEST_F(BossActionTest, TheBossMoveModesWaitForABossWithoutTheMove) {
    FighterAi* ai = boss_->ai;
    ASSERT_NE(ai, nullptr);
    const struct {
        int mode;
        int bossId;
        uint32_t orders;  // what the walking boss is asked for
    } cases[] = {{53, 12, 0}, {53, 31, 0}, {54, 11, 0}, {54, 27, 0}, {55, 30, 0}, {55, 32, 0},
                 {53, 10, 0x200}, {54, 10, 0x2000}, {55, 10, 0xC00}};
    for (const auto& c : cases) {
        boss_->action->ChangeActionLocked(0);
        manager_->startInfo->specialId = c.bossId;
        control_->orders = 0;
        control_->counter = 0;
        ai->SetMode(c.mode);
        for (int i = 0; i < 2; ++i) {
            if (c.mode == 53) ai->ModeBossMove();
            else if (c.mode == 54) ai->ModeBossDash();
            else ai->ModeBossRush();
        }
        EXPECT_EQ(ai->mode, c.mode) << c.mode << " for boss " << c.bossId;
        EXPECT_EQ(control_->orders & 0xFFFFFu, c.orders) << c.mode << " for boss " << c.bossId;
    }
    control_->orders = 0;
}

TEST_F(BossActionTest, TheRushRepeatsUntilItEndsNearTheOpponent) {
    boss_->motion->keys[218] = 0xB0550000u + 218u;
    MotionControl::SetLength(&boss_->motion->library, boss_->motion->keys[218], 20);
    PlaceTarget(50.0f);
    boss_->action->ChangeActionLocked(75);
    for (int i = 0; i < 100; ++i) {  // five motion lengths
        boss_->motion->speed = 1.0f;
        Frame();
    }
    EXPECT_EQ(boss_->GetActionId(), 75);
    EXPECT_FALSE(boss_->action->k1->IsRushDone());
    PlaceTarget(5.0f);
    for (int i = 0; i < 40 && boss_->GetActionId() == 75; ++i) {
        boss_->motion->speed = 1.0f;
        Frame();
    }
    EXPECT_NE(boss_->GetActionId(), 75);
    EXPECT_TRUE(boss_->action->k1->IsRushDone());
}

// A rush whose motion carries the boss 10 units comes on until it ends near
// the opponent, and the ground it gained stays when the motion gives way.
TEST_F(BossActionTest, TheRushMotionCarriesTheBossToItsOpponent) {
    const uint32_t key = boss_->motion->keys[218] = 0xB0550000u + 218u;
    uint8_t entry[16] = {'M', 'O', 'T', '0'};
    WriteU32LE(entry + 4, 20);
    WriteU32LE(entry + 8, 500);  // 0.5 a motion frame, all the way
    WriteU32LE(entry + 12, 0);
    boss_->motion->library.AddEntry(key, entry, sizeof entry);
    const Vector3 start = boss_->body->position;
    PlaceTarget(50.0f);
    boss_->action->ChangeActionLocked(75);
    int frames = 0;
    for (; frames < 400 && boss_->GetActionId() == 75; ++frames) {
        boss_->motion->speed = 1.0f;
        Frame();
    }
    ASSERT_NE(boss_->GetActionId(), 75) << "the rush never came near";
    EXPECT_GT(frames, 3 * 20);  // four rushes of 20 frames: one carries only 10
    const float gained = boss_->body->position.z - start.z;
    EXPECT_GT(gained, 30.0f);
    EXPECT_LT(gained, 50.0f);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_LT(boss_->opponentValues->GetOpponentDistance(), 12.0f);
}

// Each finisher variant plays its motions in order and, but for variant 4,
// ends by spending the power: the boss-hit mark sends the walk to its rest.
TEST_F(BossActionTest, EachFinisherPlaysItsMotionsThenSpendsThePower) {
    const struct {
        int variant;
        std::vector<int> rows;
        bool rests;
    } cases[] = {{0, {126, 127}, true}, {1, {227}, true}, {2, {228}, true}, {3, {229, 230}, true}, {4, {228}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        PlaceTarget(50.0f);
        control_->orders = 0;
        boss_->action->ChangeActionLocked(0);
        boss_->action->walk->step = 1;
        boss_->action->k1->finisherVariant = c.variant;
        boss_->action->ChangeActionLocked(78);
        std::vector<int> played;
        for (int i = 0; i < 120 && boss_->GetActionId() == 78; ++i) {
            boss_->motion->speed = 1.0f;
            Frame();
            for (int n : {126, 127, 227, 228, 229, 230})
                if (boss_->GetActionId() == 78 && boss_->motion->motionKey == boss_->motion->keys[n] &&
                    (played.empty() || played.back() != n))
                    played.push_back(n);
        }
        EXPECT_EQ(played, c.rows);
        EXPECT_EQ(boss_->GetActionId(), 0);  // not held for one step: played out
        Frame();
        EXPECT_EQ(boss_->action->walk->step >= 10, c.rests);
    }
}

// Boss 25's special-phase grab that catches nobody hands over to its
// extension swings (variant 5); no other grab does.
// Extension 4 swings until a swing ends with the target in reach; then it
// settles on its grab (traced as ready in phase 52) and grabs as the swing
// ends (traced with whether it is the finishing grab of the special phase,
// whose reach plays the boss's row 216 as a finishing attack).
TEST_F(BossActionTest, ExtensionFourGrabsOnlyATargetInReachAndSaysSo) {
    manager_->startInfo->specialId = 27;
    boss_->motion->keys[216] = 0xB0550000u + 216u;
    MotionControl::SetLength(&boss_->motion->library, boss_->motion->keys[216], 10);
    const struct {
        float distance;
        bool special;
    } cases[] = {{40.0f, false}, {6.0f, false}, {6.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + (c.special ? " in the special phase" : ""));
        control_->specialPhase = c.special ? 1 : 0;
        player_->action->ChangeActionLocked(0);
        control_->orders = 0x40000;  // extension 4
        boss_->action->ChangeActionLocked(0);
        Frame();
        ASSERT_EQ(boss_->GetActionId(), 74);
        ASSERT_EQ(Boss()->variant, 4);
        PlaceTarget(c.distance);
        const size_t readyBefore = HostTrace::EventCount("ActionBoss::GrabReady");
        const size_t grabsBefore = HostTrace::EventCount("ActionBoss::SpecialGrab");
        int swings = 0;
        for (int i = 0; i < 120 && boss_->GetActionId() == 74; ++i) {
            boss_->motion->speed = 1.0f;
            const int phase = Boss()->step;
            Frame();
            if (phase == 51 && Boss()->step == 50) ++swings;
            PlaceTarget(c.distance);
        }
        if (c.distance > 10.0f) {
            EXPECT_EQ(boss_->GetActionId(), 74);
            EXPECT_GE(swings, 2);
            EXPECT_EQ(HostTrace::EventCount("ActionBoss::GrabReady"), readyBefore);
            EXPECT_EQ(HostTrace::EventCount("ActionBoss::SpecialGrab"), grabsBefore);
        } else {
            // Out of the swing's end into the walk and on into the grab.
            const TraceRecord* into = HostTrace::Last("FighterAction::Change", 0);
            for (size_t k = 0; into && !(into->args[0].AsInt() == 1 && into->args[2].AsInt() == 6); ++k)
                into = HostTrace::Last("FighterAction::Change", k + 1);
            ASSERT_NE(into, nullptr);
            EXPECT_EQ(into->args[1].AsInt(), 0);
            ASSERT_EQ(HostTrace::EventCount("ActionBoss::GrabReady"), readyBefore + 1);
            ASSERT_EQ(HostTrace::EventCount("ActionBoss::SpecialGrab"), grabsBefore + 1);
            const TraceRecord* ready = HostTrace::Last("ActionBoss::GrabReady");
            const TraceRecord* grab = HostTrace::Last("ActionBoss::SpecialGrab");
            EXPECT_EQ(ready->args[0].AsInt(), 1);
            EXPECT_EQ(ready->args[1].AsInt(), 52);
            EXPECT_LE(ready->frame, grab->frame);
            EXPECT_EQ(into->frame, grab->frame);
            EXPECT_EQ(grab->args[0].AsInt(), 1);
            EXPECT_EQ(grab->args[1].AsInt(), c.special ? 1 : 0);
            if (c.special) {
                // Still reaching: its own grab row, as a finishing attack.
                EXPECT_EQ(boss_->GetActionId(), 6);
                EXPECT_TRUE(boss_->action->grapple->bossGrab);
                EXPECT_EQ(boss_->motion->motionKey, boss_->motion->keys[216]);
                EXPECT_NE(boss_->action->grapple->attack.kindFlags & 0x4000000u, 0u);
            }
        }
        control_->specialPhase = 0;
        control_->orders = 0;
        boss_->action->ChangeActionLocked(0);
        Frame();
    }
}

TEST_F(BossActionTest, OnlyBossTwentyFivesSpecialGrabGoesOnIntoItsSwings) {
    const struct {
        int bossId;
        bool special;
        int after;
    } cases[] = {{25, true, 74}, {25, false, 0}, {12, true, 0}};
    for (const auto& c : cases) {
        manager_->startInfo->specialId = c.bossId;
        control_->specialPhase = c.special ? 1 : 0;
        boss_->motion->keys[216] = 0xB0550000u + 216u;
        MotionControl::SetLength(&boss_->motion->library, boss_->motion->keys[216], 10);
        PlaceTarget(100.0f);
        Boss()->variant = 0;
        boss_->action->ChangeActionLocked(6);
        for (int i = 0; i < 60 && boss_->GetActionId() == 6; ++i) {
            boss_->motion->speed = boss_->motion->speedScale = 1.0f;
            Frame();
        }
        EXPECT_EQ(boss_->GetActionId(), c.after) << c.bossId << " " << c.special;
        EXPECT_EQ(Boss()->variant, c.after == 74 ? 5 : 0) << c.bossId;
        control_->specialPhase = 0;
        boss_->action->ChangeActionLocked(0);
        Frame();
    }
}

struct KatanaCase {
    int variant;
    int first, second;
    bool disarms;
};

// One variant per test: a disarmed boss appeals at once, which would leave
// the next case's target hidden.
class KatanaFinishTest : public BossActionTest, public ::testing::WithParamInterface<KatanaCase> {};

TEST_P(KatanaFinishTest, PlaysItsPairThenFightsOnOrDisarmsTheBoss) {
    const KatanaCase c = GetParam();
    control_->armed = 1;
    Boss()->katanaVariant = c.variant;
    boss_->action->ChangePairedAction(92, player_, 93);
    Frame();
    ASSERT_EQ(boss_->GetActionId(), 92);
    EXPECT_EQ(boss_->motion->motionKey, boss_->motion->keys[c.first]);
    // The target's side of the cut is posed on whole frames.
    ASSERT_EQ(player_->motion->motionKey, boss_->motion->keys[c.first - 1]);
    EXPECT_TRUE(player_->motion->IsWholeFrames());
    bool second = false, targetFirst = false, targetSecond = false, fistFight = false;
    for (int i = 0; i < 80 && !fistFight && control_->armed; ++i) {
        boss_->motion->speed = player_->motion->speed = 1.0f;
        Frame();
        second = second || boss_->motion->motionKey == boss_->motion->keys[c.second];
        // The target plays the boss's pair from the boss's pack, one entry before.
        targetFirst = targetFirst || player_->motion->motionKey == boss_->motion->keys[c.first - 1];
        targetSecond = targetSecond || player_->motion->motionKey == boss_->motion->keys[c.second - 1];
        fistFight = fistFight || boss_->GetActionId() == 89;
    }
    EXPECT_TRUE(second);
    EXPECT_TRUE(targetFirst && targetSecond);
    EXPECT_EQ(fistFight, !c.disarms);
    EXPECT_EQ(control_->armed == 0, c.disarms);
    EXPECT_EQ(control_->GetLevel() == 1, c.disarms);
}

INSTANTIATE_TEST_SUITE_P(Variants, KatanaFinishTest,
                         ::testing::Values(KatanaCase{0, 229, 232, false}, KatanaCase{1, 229, 238, true},
                                           KatanaCase{2, 235, 238, true}));

// A powered boss walks farther a step; its walk motion keeps the pace of its
// stamina alone.
TEST_F(BossActionTest, APoweredBossWalksFartherAtItsStaminasPace) {
    const float stamina = boss_->stamina->GetActionFactor();
    const struct {
        int level;
        float moveScale;
    } cases[] = {{0, 1.0f}, {2, 1.2f}};
    for (const auto& c : cases) {
        control_->level = c.level;
        ASSERT_FLOAT_EQ(control_->GetMoveSpeedScale(), c.moveScale);
        boss_->action->ChangeActionLocked(0);
        boss_->pad->SetFromVirtualPad(0x10, 0, 0.0f, -1.0f, 0x10, 180.0f, 0);
        const Vector3 before = boss_->body->position;
        boss_->action->walk->Move(1.0f);
        const Vector3 after = boss_->body->position;
        const float moved = std::sqrt((after.x - before.x) * (after.x - before.x) +
                                      (after.z - before.z) * (after.z - before.z));
        EXPECT_FLOAT_EQ(boss_->motion->speedScale, stamina) << c.level;
        EXPECT_NEAR(moved, boss_->motion->attack.scaleB * stamina * c.moveScale, 1e-4f) << c.level;
    }
}

// The rush counts on from the count it finds (the turn to its grab clears
// it); three in all while the target stays near.
TEST_F(BossActionTest, TheRushSwingsThreeTimesOnlyWhileTheTargetStaysNear) {
    const struct {
        float distance;
        int countBefore;
        int count;  // after the rush
    } cases[] = {{10.0f, 0, 3}, {50.0f, 0, 1}, {50.0f, 1, 2}};
    for (const auto& c : cases) {
        boss_->action->ChangeActionLocked(0);
        Frame();
        PlaceTarget(c.distance);
        Boss()->variant = 5;
        Boss()->repeatCount = c.countBefore;
        boss_->action->ChangeActionLocked(74);
        Frame();
        ASSERT_EQ(boss_->motion->motionKey, boss_->motion->keys[230]) << c.distance;
        for (int i = 0; i < 120 && boss_->GetActionId() == 74; ++i) {
            boss_->motion->speed = 1.0f;
            PlaceTarget(c.distance);
            Frame();
        }
        EXPECT_EQ(boss_->GetActionId(), 0) << c.distance;
        EXPECT_EQ(Boss()->repeatCount, c.count) << c.distance << " " << c.countBefore;
    }
}

}  // namespace
