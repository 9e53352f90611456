// The grapple struggle: who may start it, the advantage, the two mash phases
// and the result the lead decides from the difference of the scores.
#include <gtest/gtest.h>

#include "fighter_test_support.h"
#include "hostcore/control/StyleTableControl.h"
#include "scene/battle/BattleBossControl.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattleStartInfo.h"
#include "scene/battle/action/ActionTukamiai.h"
#include "scene/battle/fighter/FighterAction.h"
#include "scene/battle/fighter/FighterDamageLog.h"
#include "scene/battle/fighter/FighterHeat.h"
#include "scene/battle/fighter/FighterMotion.h"
#include "scene/battle/fighter/FighterOptionWord.h"
#include "scene/battle/fighter/FighterPad.h"

namespace {

struct ResultCase {
    float d;
    int result;
};

class StruggleResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(StruggleResultTest, TheFinalDifferenceDecides) {
    EXPECT_EQ(ActionTukamiai::FinalResult(GetParam().d), GetParam().result) << GetParam().d;
}

// 0 draw, 1 lead wide, 2 lead, 3 partner wide, 4 partner.
INSTANTIATE_TEST_SUITE_P(Edges, StruggleResultTest,
                         ::testing::Values(ResultCase{10.0f, 0}, ResultCase{20.0f, 2}, ResultCase{-10.0f, 0},
                                           ResultCase{-20.0f, 4}, ResultCase{20.5f, 1}, ResultCase{-20.5f, 3},
                                           ResultCase{10.5f, 2}, ResultCase{0.0f, 0}));

TEST(StruggleAdvantageTest, TheLargerDamageValueThenTheLowerHealthRatioWins) {
    EXPECT_EQ(ActionTukamiai::ChooseAdvantage(0.5f, 0.2f, 1.0f, 0.1f), 1);
    EXPECT_EQ(ActionTukamiai::ChooseAdvantage(0.2f, 0.5f, 0.1f, 1.0f), -1);
    EXPECT_EQ(ActionTukamiai::ChooseAdvantage(0.3f, 0.3f, 0.4f, 0.6f), 1);
    EXPECT_EQ(ActionTukamiai::ChooseAdvantage(0.3f, 0.3f, 0.6f, 0.4f), -1);
    EXPECT_EQ(ActionTukamiai::ChooseAdvantage(0.3f, 0.3f, 0.5f, 0.5f), 0);
}

// A town fight of the player against one enemy, facing each other.
class StruggleTest : public FighterSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        TownRequest(2);
        EnterLoaded();
        lead_ = FighterAt(0);
        partner_ = FighterAt(1);
        ASSERT_TRUE(lead_->IsPlayer());
        manager_->frameTicks = 1.0f;
    }

    ActionTukamiai* Of(Fighter* f) { return f->action->tukamiai; }

    void Begin() {
        lead_->action->ChangePairedAction(79, partner_, 80);
        Of(lead_)->SetStarted(true);
    }

    // One update of the pair, lead first; `leadPress` and `partnerPress` are
    // the pads' pressed words of this update.
    void Step(uint32_t leadPress, uint32_t partnerPress) {
        lead_->pad->pressed = leadPress;
        partner_->pad->pressed = partnerPress;
        Of(lead_)->Update(1.0f);
        Of(partner_)->Update(1.0f);
    }

    // The fighter's result motion passes `frame` in its next update.
    static void Reach(Fighter* f, float frame) {
        f->motion->prevFrame = frame - 0.5f;
        f->motion->frame = frame + 0.5f;
    }

    Fighter* lead_ = nullptr;
    Fighter* partner_ = nullptr;
};

// The partner is boss 27, both records marked as the grab on its special
// grab marks them. Mashing on `mashing`'s side decides it; returns once both
// are in the result step. (What each result does to the boss at its frame
// is the boss actions' test; here the struggle is played through.)
class BossStruggleTest : public StruggleTest {
protected:
    void SetUp() override {
        StruggleTest::SetUp();
        manager_->startInfo->bossBattle = 1;
        manager_->startInfo->specialId = 27;
        control_ = manager_->bossScript;
        control_->Start();
        ASSERT_TRUE(control_->IsBoss(partner_));
    }
    void PlayToResult(Fighter* mashing) {
        Begin();
        Of(lead_)->bossStruggle = Of(partner_)->bossStruggle = 1;
        for (int i = 0; i < 400 && !(Of(lead_)->step == 5 && Of(partner_)->step == 5); ++i)
            Step(mashing == lead_ && i % 2 ? 0x4000 : 0, mashing == partner_ && i % 2 ? 0x4000 : 0);
        ASSERT_EQ(Of(lead_)->step, 5);
        ASSERT_EQ(Of(partner_)->step, 5);
    }
    BattleBossControl* control_ = nullptr;
};

// The exhaustion starts once, as the loss begins: the looping pose wraps
// to its start in the update that ends it, which must not start it anew.
TEST_F(BossStruggleTest, TheLosingBossIsExhaustedOnceNotAgainAsItsPoseEnds) {
    PlayToResult(lead_);
    ASSERT_TRUE(Of(lead_)->options & ActionTukamiai::kWon);
    Reach(partner_, 2.0f);
    Of(partner_)->Update(1.0f);
    ASSERT_TRUE(control_->IsExhausted());
    for (int i = 0; i < 10; ++i) control_->Update(1.0f);
    const float left = control_->exhaustTimer;
    partner_->motion->prevFrame = 60.0f;
    partner_->motion->frame = 2.5f;
    partner_->motion->flags |= kMotionEnded;
    Of(partner_)->Update(1.0f);
    EXPECT_FLOAT_EQ(control_->exhaustTimer, left);
    EXPECT_NE(partner_->GetActionId(), 80);  // the pose's end handed the boss on
}

TEST_F(BossStruggleTest, TheBossThatWinsItStartsItsHeatActionAQuarterSecondAfterFrame66) {
    partner_->opponent = lead_;
    partner_->heat->SetLevel(1);
    PlayToResult(partner_);
    ASSERT_TRUE(Of(partner_)->options & ActionTukamiai::kWon);
    Reach(partner_, 65.0f);
    Of(partner_)->Update(1.0f);
    EXPECT_FALSE(control_->timedFlag);
    Reach(partner_, 66.0f);
    Of(partner_)->Update(1.0f);
    ASSERT_TRUE(control_->timedFlag);
    EXPECT_FALSE(control_->IsExhausted());
    // 0.25 s: 15 frames, then the flag goes and the heat action starts.
    for (int i = 0; i < 15; ++i) control_->Update(1.0f);
    EXPECT_TRUE(control_->timedFlag);
    EXPECT_EQ(partner_->GetActionId(), 80);
    control_->Update(1.0f);
    EXPECT_FALSE(control_->timedFlag);
    EXPECT_EQ(partner_->GetActionId(), 51);
    EXPECT_EQ(lead_->GetActionId(), 52);
}

TEST_F(StruggleTest, WhoMayStartIt) {
    ActionTukamiai* s = Of(lead_);
    EXPECT_TRUE(s->CanStart(partner_, true));
    // Another exchange in progress.
    partner_->action->currentId = 89;
    EXPECT_FALSE(s->CanStart(partner_, true));
    partner_->action->currentId = 0;
    // The lead's option word forbids it.
    lead_->optionWord->bits |= 0x200;
    EXPECT_FALSE(s->CanStart(partner_, true));
    lead_->optionWord->bits = 0;
    // Two computer fighters never struggle.
    lead_->flags |= kFighterCpu;
    EXPECT_FALSE(s->CanStart(partner_, true));
    lead_->flags &= ~uint32_t(kFighterCpu);
    EXPECT_TRUE(Of(partner_)->CanStart(lead_, true));
}

TEST_F(StruggleTest, FourFightersInPlayStartNone) {
    Leave();
    ResetBattleTestEnv();
    TownRequest(4);
    EnterLoaded();
    EXPECT_FALSE(FighterAt(0)->action->tukamiai->CanStart(FighterAt(1), true));
    // With one of the four out, the other three may.
    FighterAt(3)->flags |= kFighterOut;
    EXPECT_TRUE(FighterAt(0)->action->tukamiai->CanStart(FighterAt(1), true));
}

TEST_F(StruggleTest, TheMasherWinsByAWideMarginCountingBothPhases) {
    Begin();
    int midwayPose = -1;
    for (int i = 0; i < 400 && !(Of(lead_)->options & ActionTukamiai::kResultPose); ++i) {
        Step(i % 2 ? 0x4000 : 0, 0);
        if ((Of(lead_)->options & ActionTukamiai::kMidway) && midwayPose < 0) midwayPose = Of(lead_)->poseIndex;
    }
    const ActionTukamiai* lead = Of(lead_);
    ASSERT_TRUE(lead->options & ActionTukamiai::kResultPose);
    EXPECT_EQ(midwayPose, 2);  // lead ahead
    EXPECT_EQ(lead->poseIndex, 5);
    EXPECT_TRUE(lead->options & ActionTukamiai::kWon);
    EXPECT_TRUE(lead->options & ActionTukamiai::kWideMargin);
    EXPECT_EQ(lead->wins, 1);
    EXPECT_FALSE(Of(partner_)->options & ActionTukamiai::kWon);
    // About one press every two ticks over 300 ticks of mashing.
    EXPECT_NEAR(lead->mashScore, 150.0f, 2.0f);
    EXPECT_EQ(Of(partner_)->mashScore, 0.0f);
    Step(0, 0);
    EXPECT_EQ(Of(partner_)->step, 5);  // the partner follows into the result
}

// Only a loss by a wide margin, on either side, ends in the finisher, and
// only once the losing pose reaches frame 66.
TEST_F(StruggleTest, TheLoserByAWideMarginFallsIntoTheFinisherAtFrame66) {
    struct Case {
        const char* name;
        int leadPresses, partnerPresses;
        bool leadLoses, finisher;
    } const cases[] = {
        {"lead wins wide", 200, 0, false, true},
        {"partner wins wide", 0, 200, true, true},
        {"lead wins by 15", 15, 0, false, false},
        {"partner wins by 15", 0, 15, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        int leadLeft = c.leadPresses, partnerLeft = c.partnerPresses;
        for (int i = 0; i < 400 && !(Of(lead_)->step == 5 && Of(partner_)->step == 5); ++i) {
            // Presses only count once the mashing has begun.
            const bool mashing = Of(lead_)->step >= 3 && i % 2;
            const bool l = mashing && leadLeft > 0, p = mashing && partnerLeft > 0;
            leadLeft -= l;
            partnerLeft -= p;
            Step(l ? 0x4000 : 0, p ? 0x4000 : 0);
        }
        ASSERT_EQ(Of(partner_)->step, 5);
        Fighter* loser = c.leadLoses ? lead_ : partner_;
        ASSERT_FALSE(Of(loser)->options & ActionTukamiai::kWon);
        Reach(loser, 65.0f);
        Of(loser)->Update(1.0f);
        EXPECT_EQ(loser->motion->motionKey, 0x237D4762u);
        EXPECT_EQ(Of(loser)->step, 5);
        Reach(loser, 66.0f);
        Of(loser)->Update(1.0f);
        EXPECT_EQ(loser->motion->motionKey, c.finisher ? 0x26F711FFu : 0x237D4762u);
        EXPECT_EQ(Of(loser)->step, c.finisher ? 6 : 5);
        EXPECT_TRUE(loser->flags & kFighterStayDown);
        lead_->action->ChangeAction(0);
        partner_->action->ChangeAction(0);
        loser->flags &= ~uint32_t(kFighterStayDown);
    }
}

TEST_F(StruggleTest, TheMidwayPoseDoesNotCountDownInTheStepThatOpensThePhase) {
    Begin();
    int updates = 0;
    while (Of(lead_)->step < 3 && updates < 100) {
        Step(0, 0);
        ++updates;
    }
    // Steps 0/1 take 21 updates of 1 tick (20 ticks, then below 0); step 2 one more.
    EXPECT_EQ(updates, 22);
    EXPECT_FLOAT_EQ(Of(lead_)->phaseTimer, ActionTukamiai::kFirstPhase);
}

TEST_F(StruggleTest, ABattleDecidedDuringTheMashingEndsItWithoutAWinner) {
    Begin();
    for (int i = 0; i < 60; ++i) Step(0x4000, 0);
    ASSERT_EQ(Of(lead_)->step, 3);
    manager_->flags |= kBattleDecided;
    Step(0x4000, 0);
    Step(0, 0);
    EXPECT_EQ(Of(lead_)->step, 10);
    EXPECT_EQ(Of(partner_)->step, 10);
    EXPECT_TRUE(Of(lead_)->options & ActionTukamiai::kNoResult);
    EXPECT_FALSE(Of(lead_)->options & ActionTukamiai::kWon);
    EXPECT_EQ(Of(lead_)->poseIndex, 4);
    manager_->flags &= ~uint32_t(kBattleDecided);
}

TEST_F(StruggleTest, TheStruggleSkillScalesEachPressAndTheAdvantageAddsATenth) {
    StyleTableControl::SetSkillValue(121, 1.5f);
    StyleTableControl::SetSkillValue(124, 3.0f);
    const uint8_t ids[3] = {121, 0, 0};
    partner_->style = lead_->style + 1;  // a style entry of its own
    StyleTableControl::SetSkills(partner_->style, partner_->styleLevel, ids);
    partner_->damage->damageValue = 0.5f;  // the partner gets the advantage
    Begin();
    for (int i = 0; i < 22; ++i) Step(0, 0);
    ASSERT_EQ(Of(lead_)->step, 3);
    EXPECT_TRUE(Of(partner_)->options & ActionTukamiai::kAdvantage);
    Step(0x4000, 0x4000);
    Step(0x4000, 0x4000);
    EXPECT_FLOAT_EQ(Of(lead_)->mashScore, 2.0f);
    EXPECT_FLOAT_EQ(Of(partner_)->mashScore, 2.0f * 1.1f * 1.5f);
}

}  // namespace
