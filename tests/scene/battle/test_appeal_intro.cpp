// The taunt's heat and count, and the intro action's button prompt.
#include <gtest/gtest.h>

#include "common/bytes/Bytes.h"
#include "host/Motion.h"
#include "host/TimerRing.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionAppeal.h"
#include "scene/battle/action/ActionIntro.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraMotion.h"
#include "scene/battle/stage/BattleEffectManager.h"
#include "scene/battle/fighter/FighterAbilities.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterCommandInput.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/common/battle/BattleQte.h"
#include "test_scene_fixture.h"

namespace {

// Drives a taunt, an intro and the heat gauge one update at a time in a loaded battle scene. The
// tests write the motion frames, flags and pad state themselves, then call Update directly, so
// each result belongs to one known step. SetUp prepares a gauge that can move for fighter 0.
// StartTaunt leaves the taunt at step 3, and EndMotion marks the motion as ended for the next
// update to act on.
class AppealTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        // A fatal assertion inside EnterLoaded returns only from that function, so the failure is
        // checked again before any fighter pointer is used.
        ASSERT_FALSE(HasFailure());
        player_ = FighterAt(0);
        appeal_ = player_->action->appeal;
        // A gauge that moves: every factor 1, a maximum of 900.
        uint8_t* t = manager_->parameterTable;
        for (size_t off = 0; off < 96; off += 4) WriteF32LE(t + off, 1.0f);
        for (size_t off : {156, 160, 164, 168}) WriteF32LE(t + off, 1.0f);
        WriteS32LE(t + 148, 900);
        player_->abilities->bonus[kAbilityHeat] = 1;
        // The gauge reads the parameter table here, so the writes above must come first. The value
        // is then zeroed because this setup can also grant a starting share of heat.
        player_->heat->SetUp(player_);
        player_->heat->value = 0.0f;
    }
    // Into the taunt and through its three uncancellable steps.
    void StartTaunt() {
        // The assertion below returns only from this helper on failure; the calling test carries
        // on.
        player_->action->ChangeActionLocked(70);
        for (int i = 0; i < 3; ++i) appeal_->Update(1.0f);
        ASSERT_EQ(appeal_->step, 3);
        player_->motion->attack.hits[0].heat = 40;
    }
    void EndMotion() { player_->motion->flags |= kMotionEnded; }
    Fighter* player_ = nullptr;
    ActionAppeal* appeal_ = nullptr;
};

TEST_F(AppealTest, ACompletedTauntCountsAndGainsLessEachTime) {
    StartTaunt();
    EndMotion();
    appeal_->Update(1.0f);
    EXPECT_EQ(appeal_->appealCount, 1);
    const float first = player_->heat->value;
    EXPECT_GT(first, 0.0f);
    EXPECT_NE(player_->GetActionId(), 70);  // handed over at the motion's end

    StartTaunt();
    EndMotion();
    appeal_->Update(1.0f);
    EXPECT_EQ(appeal_->appealCount, 2);
    // The gauge is not emptied between taunts, so the second gain is the difference: the total
    // must stay below twice the first gain.
    EXPECT_LT(player_->heat->value - first, first);
}

TEST_F(AppealTest, ATauntCutByAnAttackGainsNothingAndDoesNotCount) {
    StartTaunt();
    player_->pad->held = player_->pad->pressed = FighterCommandInput::kPunch;
    appeal_->Update(1.0f);  // the press is taken on its release
    player_->pad->held = player_->pad->pressed = 0;
    appeal_->Update(1.0f);
    EXPECT_NE(player_->GetActionId(), 70);
    // The taunt has already been left. Ending the motion and updating the taunt once more shows
    // that a late end is not credited either.
    EndMotion();
    appeal_->Update(1.0f);
    EXPECT_EQ(appeal_->appealCount, 0);
    EXPECT_FLOAT_EQ(player_->heat->value, 0.0f);
}

// Past its first steps the taunt reads the stick as walking does: a turn of
// the stick made during it counts for the rotation moves.
TEST_F(AppealTest, AStickTurnedDuringTheTauntCountsAsARotation) {
    StartTaunt();
    // A motion still marked as ended would hand the taunt over on the first update, before the
    // stick has gone round.
    player_->motion->flags &= ~uint32_t(kMotionEnded);
    for (uint32_t dir : {0x10u, 0x20u, 0x40u, 0x80u}) {  // up, right, down, left
        player_->pad->heldWithDirections = dir;
        appeal_->Update(1.0f);
        ASSERT_EQ(player_->GetActionId(), 70);
    }
    EXPECT_EQ(player_->commandInput->rotationDone, 1);
}

// The fallback starts somewhere above 0.05 and no higher than 0.1: 0.05, zero and negative times
// become 1.5, while 0.1 is kept as requested.
TEST(IntroPrompt, ShortPromptTimesTakeOneAndAHalfSeconds) {
    const struct {
        float requested, seconds;
    } cases[] = {{0.05f, 1.5f}, {0.0f, 1.5f}, {-1.0f, 1.5f}, {0.1f, 0.1f}, {2.0f, 2.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ActionIntro::PromptSeconds(c.requested), c.seconds) << c.requested;
}

TEST_F(AppealTest, APromptedIntroStartsThePromptPastItsFrame) {
    Fighter* f = FighterAt(1);
    ActionIntro* intro = f->action->intro;
    manager_->startInfo->introPromptTime = 0.05f;
    f->action->ChangeActionLocked(56);
    intro->SetIntro(3, nullptr);
    f->motion->attack.frameD = 10;
    // The update compares the previous and current frame with frame 10. The span 5 to 8 falls
    // short of it; the later span 8 to 11 crosses it and takes the step from 1 to 3.
    f->motion->prevFrame = 5.0f;
    f->motion->frame = 8.0f;
    intro->Update(1.0f);
    EXPECT_EQ(intro->step, 1);  // not yet past frame 10
    EXPECT_FALSE(manager_->qte->IsActive());
    f->motion->prevFrame = 8.0f;
    f->motion->frame = 11.0f;
    intro->Update(1.0f);
    EXPECT_EQ(intro->step, 3);
    ASSERT_TRUE(manager_->qte->IsActive());
    ASSERT_NE(manager_->qte->ring, nullptr);
    // The requested 0.05 has become 1.5 seconds, and the ring counts that time less the grace
    // period.
    EXPECT_NEAR(manager_->qte->ring->Remaining(), 1.5f - BattleQte::kGraceSeconds, 1e-5f);
}

TEST_F(AppealTest, ThePromptsOutcomeStartsItsIntroCamera) {
    Fighter* f = FighterAt(1);
    ActionIntro* intro = f->action->intro;
    // Entry 3 is the camera motion for a hit and entry 6 the one for a miss; only these two are
    // added to the motion library.
    static const uint32_t kSet[9] = {0, 0, 0, 0xCA3E0003, 0xA4, 0xA5, 0xCA3E0006, 0xA7, 0xA8};
    // Camera motions of lengths 10 (hit) and 20 (missed) tell the two apart.
    for (int word : {3, 6}) {
        uint8_t entry[8];
        WriteU32LE(entry, 0);
        WriteU32LE(entry + 4, uint32_t(word == 3 ? 10 : 20));
        manager_->motionLibrary->AddEntry(kSet[word], entry, sizeof entry);
    }
    for (bool hit : {true, false}) {
        // Restarting the cameras each round keeps the motion camera of the previous outcome from
        // passing the check below.
        manager_->cameras->Start(0, 0, true, nullptr);
        f->action->ChangeActionLocked(56);
        intro->SetIntro(3, kSet);
        // Jumps straight to the step that waits on the prompt, so the outcome can be set by hand.
        intro->step = 3;
        manager_->qte->success = hit;
        // Assigned rather than or-ed, so flags left by the previous round are dropped before the
        // update.
        f->motion->flags = kMotionEnded;  // ended, nothing else
        intro->Update(1.0f);
        EXPECT_EQ(intro->step, 4) << hit;
        ASSERT_EQ(manager_->cameras->Current(), manager_->cameras->motion) << hit;
        // The end is twice the entry's length: 10 gives 20 and 20 gives 40.
        EXPECT_EQ(manager_->cameras->motion->end, hit ? 20.0f : 40.0f);
        EXPECT_EQ(intro->promptHit, hit ? 1 : 0);
        // The fighter's outcome motion is posed at whole frames.
        EXPECT_TRUE(f->motion->IsWholeFrames()) << hit;
    }
    // So is the second fighter's.
    Fighter* other = FighterAt(0);
    other->action->ChangeActionLocked(57);
    other->action->intro->SetIntro(3, kSet);
    other->motion->flags = kMotionEnded;
    other->action->intro->Update(1.0f);
    EXPECT_EQ(other->action->intro->step, 2);
    EXPECT_TRUE(other->motion->IsWholeFrames());
}

TEST_F(AppealTest, BossThirtyTwosEntranceDrivesItsEffectsByFrame) {
    manager_->startInfo->bossBattle = 1;
    manager_->startInfo->specialId = 32;
    Fighter* boss = FighterAt(1);
    ActionIntro* intro = boss->action->intro;
    BattleEffectManager* fx = manager_->effects;
    ASSERT_NE(fx, nullptr);
    boss->action->ChangeActionLocked(57);
    intro->SetIntro(0, nullptr);
    // Long enough that every frame below, up to 1506, stays well short of the end.
    boss->motion->length = 2000.0f;
    const struct {
        float from, to;
        bool trailing;
    } frames[] = {{600, 610, false}, {610, 615, true}, {1480, 1495, true}, {1500, 1506, false}};
    // The rows run in order and share state: the after-images are still off on reaching 610, come
    // on by 615, hold through 1495 and are gone by 1506.
    for (const auto& c : frames) {
        boss->motion->prevFrame = c.from;
        boss->motion->frame = c.to;
        intro->Update(1.0f);
        EXPECT_EQ(fx->trailingBoss != nullptr, c.trailing) << c.to;
    }
    EXPECT_EQ(intro->done, 0);  // far from the motion's end

    // Another boss's entrance leaves the after-images alone.
    manager_->startInfo->specialId = 30;
    boss->action->ChangeActionLocked(57);
    intro->SetIntro(0, nullptr);
    // The same span that switched the after-images on for boss 32. They were off after the last
    // row, so a non-null pointer could only come from this update.
    boss->motion->prevFrame = 610;
    boss->motion->frame = 615;
    intro->Update(1.0f);
    EXPECT_EQ(fx->trailingBoss, nullptr);
}

TEST_F(AppealTest, TheStartingHeatShareCountsForHumanFightersOnly) {
    WriteS32LE(manager_->parameterTable + 144, 400);
    for (int slot : {0, 1}) manager_->startInfo->fighters[slot].heatShare = 50;
    // Setup runs again because the fixture's call came before the share was written: 50 percent of
    // 400 gives 200.
    player_->heat->SetUp(player_);
    EXPECT_FLOAT_EQ(player_->heat->value, 200.0f);
    Fighter* cpu = FighterAt(1);
    // Both slots have the same share, so the zero below counts only if this fighter is not human
    // controlled.
    ASSERT_FALSE(cpu->IsHumanControlled());
    cpu->heat->SetUp(cpu);
    EXPECT_FLOAT_EQ(cpu->heat->value, 0.0f);
}

}  // namespace
