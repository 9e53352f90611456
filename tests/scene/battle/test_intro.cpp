// The battle intro: its steps, where it stands each side, how its motions
// are posed, the versus cut-in's number, the skip and when it is ignored.
#include <gtest/gtest.h>

#include <vector>

#include "host/Pad.h"
#include "hostcore/control/EffectsControl.h"
#include "hostcore/control/PadControl.h"
#include "scene/battle/BattleFlow.h"
#include "scene/battle/BattleMath.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionIntro.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterBody.h"
#include "scene/battle/fighter/FighterFacing.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/stage/BattleIntro.h"
#include "scene/battle/stage/BattleStageLayout.h"
#include "test_scene_fixture.h"

namespace {

TEST(IntroTablesTest, OffsetEntriesAndTheVersusNumber) {
    EXPECT_EQ(BattleIntro::OffsetEntry(1, 0), 3);
    EXPECT_EQ(BattleIntro::OffsetEntry(2, 0), 1);
    EXPECT_EQ(BattleIntro::OffsetEntry(2, 1), 0);
    EXPECT_EQ(BattleIntro::OffsetEntry(3, 2), 2);
    const int ids[][2] = {{812, 801}, {811, 811}, {801, 801}, {821, 821}, {832, 832}, {833, 801}, {820, 801}};
    for (const auto& c : ids) EXPECT_EQ(BattleIntro::VersusNumber(c[0]), c[1]) << c[0];
}

class IntroTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        skipIntro_ = false;
    }
    // Enters and runs frames until the intro has started (its first update ran).
    void EnterStarted() {
        Enter();
        ASSERT_NE(manager_, nullptr);
        ASSERT_TRUE(RunUntil([this] { return manager_->flowState == BattleFlow::kStateIntro; }, 300));
    }
    // The intro's step after each frame until it ends, repeats folded.
    std::vector<int> StepsToEnd(int pressFrame = -1) {
        std::vector<int> steps{manager_->intro->step};
        for (int i = 0; i < 2000 && manager_->intro->running; ++i) {
            PadControl::SetHeld(i == pressFrame ? uint32_t{kPadCircle} : 0u);
            Frame();
            if (steps.back() != manager_->intro->step) steps.push_back(manager_->intro->step);
        }
        PadControl::SetHeld(0);
        return steps;
    }
    Vector3 Expected(int entry, int count) const {
        const StageBasePoint base = manager_->stageLayout->GetEnemyBase(count - 1);
        static const Vector3 kOffsets[4] = {{-0.1f, 0, -26.3f}, {8.0f, 0, -25.4f}, {-10.2f, 0, -26.1f}, {-0.6f, 0, -19.5f}};
        Vector3 at;
        TransformOffsetXZ(&base.point, &kOffsets[entry], &at, base.yaw);
        return at;
    }
};

TEST_F(IntroTest, TheEnemySideThenThePlayerSideThenTheEnd) {
    EnterStarted();
    EXPECT_EQ(StepsToEnd(), (std::vector<int>{1, 2, 300}));
    EXPECT_FALSE(manager_->intro->skipped);
    EXPECT_TRUE(FightersLoaded());
    EXPECT_EQ(FighterAt(0)->GetActionId(), 0);
}

// The player side's wait also lasts while the screen effect is busy.
TEST_F(IntroTest, ThePlayerSidesWaitHoldsWhileTheScreenEffectIsBusy) {
    EnterStarted();
    HostTrace::SetResult("ScreenEffect::IsBusy", 1);
    for (int i = 0; i < 2000 && manager_->intro->step != BattleIntro::kStepPlayerWait; ++i) Frame();
    ASSERT_EQ(manager_->intro->step, BattleIntro::kStepPlayerWait);
    for (int i = 0; i < 600; ++i) Frame();  // the player side's intro actions end meanwhile
    EXPECT_EQ(manager_->intro->step, BattleIntro::kStepPlayerWait);
    HostTrace::ClearResults();
    EXPECT_EQ(StepsToEnd(), (std::vector<int>{2, 300}));
}

// The end also releases the trailing images and the spawn effect the intro
// may have left running.
TEST_F(IntroTest, ASkipAfterTheFirstFrameEndsItAndThePressDoesNotReachTheFight) {
    EnterStarted();
    std::vector<uint32_t> keys;
    for (int k = 0; k < BattleEffectManager::kKindCount; ++k) keys.push_back(BattleEffectManager::KindKey(k));
    EffectsControl::SetKeys(keys);
    EffectsControl::SetLife(0.0f);  // played until released
    manager_->effects->SpawnAtFighter(FighterAt(1));
    manager_->effects->StartTrailingImages(FighterAt(1));
    ASSERT_NE(manager_->effects->spawnEffect, nullptr);
    ASSERT_NE(manager_->effects->trailingImages[0], nullptr);
    EXPECT_EQ(StepsToEnd(0), (std::vector<int>{1, 300}));
    EXPECT_TRUE(manager_->intro->skipped);
    EXPECT_EQ(manager_->padInput->mask & kPadCircle, uint32_t(kPadCircle));
    EXPECT_EQ(manager_->effects->spawnEffect, nullptr);
    EXPECT_EQ(manager_->effects->trailingImages[0], nullptr);
}

TEST_F(IntroTest, APressInItsFirstFrameIsIgnored) {
    Enter();
    // The loading's last step (slot 3 done): the next frame starts the intro.
    ASSERT_TRUE(RunUntil([this] {
        return manager_->flowState == BattleFlow::kStateIntroLoad && manager_->intro->step == 2 &&
               manager_->intro->loadingCursor == 3;
    }, 300));
    PadControl::SetHeld(kPadCircle);
    Frame();
    PadControl::SetHeld(0);
    ASSERT_EQ(manager_->flowState, BattleFlow::kStateIntro);
    EXPECT_EQ(manager_->intro->step, BattleIntro::kStepPlayerSide);
    EXPECT_FALSE(manager_->intro->skipped);
    EXPECT_EQ(StepsToEnd(0), (std::vector<int>{1, 300}));  // a press one frame on skips
}

TEST_F(IntroTest, OneEnemyStandsAtEntryThreeTwoAtEntriesOneThenZero) {
    EnterStarted();
    ASSERT_EQ(manager_->intro->step, 1);
    Fighter* enemy = FighterAt(1);
    const Vector3 at = Expected(3, 1);
    EXPECT_NEAR(enemy->body->position.x, at.x, 1e-4);
    EXPECT_NEAR(enemy->body->position.z, at.z, 1e-4);
    EXPECT_NEAR(enemy->facing->Yaw(), AngleAdd(manager_->stageLayout->GetEnemyBase(0).yaw, -9.8f), 1e-4);
    EXPECT_EQ(enemy->GetActionId(), 56);
    EXPECT_EQ(manager_->intro->enemyCount, 1);

    Leave();
    ResetBattleTestEnv();
    TownRequest(3);
    EnterStarted();
    ASSERT_EQ(manager_->intro->enemyCount, 2);
    const Vector3 first = Expected(1, 2), second = Expected(0, 2);
    EXPECT_NEAR(FighterAt(1)->body->position.x, first.x, 1e-4);
    EXPECT_NEAR(FighterAt(1)->body->position.z, first.z, 1e-4);
    EXPECT_NEAR(FighterAt(2)->body->position.x, second.x, 1e-4);
    EXPECT_NEAR(FighterAt(2)->body->position.z, second.z, 1e-4);
}

// The staged openings are posed on whole motion frames, each side as it is
// staged.
TEST_F(IntroTest, EachStagedSideIsPosedOnWholeFrames) {
    EnterStarted();
    ASSERT_EQ(manager_->intro->step, BattleIntro::kStepPlayerSide);
    EXPECT_TRUE(FighterAt(1)->motion->IsWholeFrames());
    FighterAt(1)->action->intro->done = 1;
    Frame();
    ASSERT_EQ(manager_->intro->step, BattleIntro::kStepPlayerWait);
    EXPECT_TRUE(FighterAt(0)->motion->IsWholeFrames());
    EXPECT_FALSE(FighterAt(0)->motion->HasDoubledEventFrames());
}

// The versus cut-in is posed on whole frames too, and in boss 32's battle
// every fighter's motion fires its timed events at doubled frames.
TEST_F(IntroTest, TheVersusCutInIsOnWholeFramesAndBoss32sDoublesItsEventFrames) {
    for (int boss : {0, 31, 32}) {
        SCOPED_TRACE(boss);
        Enter();
        manager_->startInfo->intro = 805;
        manager_->startInfo->bossBattle = boss != 0;
        manager_->startInfo->specialId = boss;
        ASSERT_TRUE(RunUntil([this] { return manager_->intro->step == BattleIntro::kStepVersusWait; }, 300));
        for (int slot : {0, 1}) {
            EXPECT_TRUE(FighterAt(slot)->motion->IsWholeFrames()) << slot;
            EXPECT_EQ(FighterAt(slot)->motion->HasDoubledEventFrames(), boss == 32) << slot;
        }
        Leave();
        ResetBattleTestEnv();
        TownRequest();
    }
}

TEST_F(IntroTest, ASkipDuringTheHappenIntroIsIgnored) {
    Enter();
    manager_->startInfo->happenIntro = 2;
    ASSERT_TRUE(RunUntil([this] { return manager_->intro->step == BattleIntro::kStepHappenWait; }, 300));
    EXPECT_EQ(FighterAt(0)->GetActionId(), 56);
    EXPECT_EQ(FighterAt(1)->GetActionId(), 57);
    PadControl::SetHeld(kPadCircle);
    Frame();
    PadControl::SetHeld(0);
    EXPECT_EQ(manager_->intro->step, BattleIntro::kStepHappenWait);
    EXPECT_FALSE(manager_->intro->skipped);
    // Both openings done (their motions' ends): the intro ends, and the
    // happen pair leaves the intro actions for its motions' follow-ups.
    FighterAt(0)->action->intro->done = FighterAt(1)->action->intro->done = 1;
    EXPECT_EQ(StepsToEnd(), (std::vector<int>{201, 300}));
    EXPECT_NE(FighterAt(0)->GetActionId(), 56);
    EXPECT_NE(FighterAt(1)->GetActionId(), 57);
}

TEST_F(IntroTest, AHappenOfKindOneEndsInTheStruggle) {
    Enter();
    manager_->startInfo->happenIntro = 1;
    ASSERT_TRUE(RunUntil([this] { return manager_->intro->step == BattleIntro::kStepHappenWait; }, 300));
    FighterAt(0)->action->intro->done = FighterAt(1)->action->intro->done = 1;
    StepsToEnd();
    EXPECT_EQ(FighterAt(0)->GetActionId(), 79);
    EXPECT_EQ(FighterAt(1)->GetActionId(), 80);
}

TEST_F(IntroTest, APlainIntroActionIsDoneAfter165Ticks) {
    EnterStarted();
    ActionIntro* intro = FighterAt(1)->action->intro;
    ASSERT_EQ(FighterAt(1)->GetActionId(), 56);
    intro->Start();
    for (int i = 0; i < 164; ++i) intro->Update(1.0f);
    EXPECT_FALSE(intro->done);
    intro->Update(1.0f);
    EXPECT_TRUE(intro->done);
}

}  // namespace
