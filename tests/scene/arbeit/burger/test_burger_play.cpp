// The play state: misses and lives, the end of a shift (cleared, out of
// lives, quit), wages and lives earned back, lane moves, the order balloon.
#include <algorithm>

#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "hostcore/control/LayoutSpriteControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "scene/common/arbeit/ArbeitSprite.h"
#include "tests/scene/arbeit/burger/burger_test_env.h"

namespace burger_test {
namespace {

ArbeitSprite* Hud(BurgerResource* r, int which) { return r->hud[which]; }

class BurgerPlayTest : public BurgerTest {
protected:
    void Press(uint32_t buttons) {
        PadControl::SetHeld(buttons);
        Frames(1);
        PadControl::SetHeld(0);
    }
    // The player on `lane`, standing.
    void StandOn(int lane) {
        Res()->player.SetTargetLane(lane);
        Res()->player.SetLanePosition(float(lane));
    }
    bool Shown(const LayoutSprite* s, int part) {
        const auto v = LayoutSpriteControl::View(s);
        return std::find(v.shownParts.begin(), v.shownParts.end(), part) != v.shownParts.end();
    }
};

// The camera is handed the game time of the frame, in play and behind the
// difficulty window alike.
TEST_F(BurgerPlayTest, TheCameraIsHandedTheFrameTime) {
    Enter();
    Frames(1);
    EXPECT_NEAR(LastCameraDt(), FrameClockPtr->frameSeconds, 1e-6);
    Serving();
    Frames(1);
    EXPECT_GT(FrameClockPtr->frameSeconds, 0.0f);
    EXPECT_NEAR(LastCameraDt(), FrameClockPtr->frameSeconds, 1e-6);
}

TEST_F(BurgerPlayTest, TwoMissesInOneFrameCostTwoLivesAndTheLastOneEndsTheShiftThere) {
    BurgerGameState* game = Serving(2);
    Res()->SetLives(2);
    Place(0, 0, 0.835f);
    Place(3, 0, 0.835f);
    Frames(1);
    EXPECT_EQ(Res()->lives, 0);
    EXPECT_EQ(Res()->misses, 2);
    EXPECT_EQ(game->phase, BurgerGameState::kEndBanner);
    EXPECT_EQ(Hud(Res(), BurgerResource::kEndBanner)->GetAnimation(), 109);
    // The miss mark plays in both lanes, and only there.
    for (int lane = 0; lane < 5; ++lane)
        EXPECT_EQ(LayoutSpriteControl::View(game->grades[lane].sprite).playing, lane == 0 || lane == 3) << lane;
    EXPECT_TRUE(Res()->manager.frozen);
    EXPECT_EQ(JobRecordsPtr->U8(JobRecords::kJobFlawless), 0);
}

TEST_F(BurgerPlayTest, TheCatchThatCompletesTheLastOrderPaysAndClears) {
    BurgerGameState* game = Serving(1);
    Res()->manager.ordersLeft = 1;
    StandOn(2);
    Place(2, 0, 0.70f);
    Press(kPadCircle);
    EXPECT_EQ(Res()->catches, 1);
    EXPECT_EQ(Res()->earned, 30);
    EXPECT_EQ(game->pendingWage, 0);
    EXPECT_EQ(Res()->cleared, 1);
    EXPECT_EQ(game->phase, BurgerGameState::kEndBanner);
    EXPECT_EQ(Hud(Res(), BurgerResource::kEndBanner)->GetAnimation(), 110);
    EXPECT_EQ(PlayRecords_GetValue(PlayRecordsPtr, 3), 1);  // a grade-3 catch
    EXPECT_EQ(JobRecordsPtr->S32(JobRecords::kBurgerCatches), 1);
    // A cleared shift no longer draws the lanes.
    const size_t drawn = HostTrace::Count("ItemModel::Draw");
    Frames(1);
    EXPECT_EQ(HostTrace::Count("ItemModel::Draw"), drawn);
}

// A catch that completes a flawless order is praised with cue 178, 179 or
// 180 by the generator's raw value modulo 3.
TEST_F(BurgerPlayTest, AFlawlessOrderIsPraisedByTheRawDraw) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        if (seed > 1) {
            TearDown();
            SetUp();
        }
        Serving(1);
        Res()->manager.ordersLeft = 1;
        StandOn(2);
        Place(2, 0, 0.70f);
        GetRandom()->Seed(seed);
        RandomGenerator next = *GetRandom();
        const int cue = 178 + int(next.Raw() % 3u);
        Press(kPadCircle);
        ASSERT_EQ(Res()->catches, 1) << seed;
        for (int c = 178; c <= 181; ++c) EXPECT_EQ(CuePlays(c), c == cue ? 1u : 0u) << seed << " " << c;
    }
}

TEST_F(BurgerPlayTest, QuittingPaysTheOrderSoFarAndEndsUncleared) {
    BurgerGameState* game = Serving(3);
    StandOn(1);
    Place(1, 0, 0.60f);
    Press(kPadCircle);
    EXPECT_EQ(game->pendingWage, 20);
    EXPECT_EQ(Res()->earned, 0);  // wages wait for the order's end
    Press(kPadStart);
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    EXPECT_EQ(MessageWindowControl::History().back().id, 0);
    const size_t before = CuePlays(167);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    EXPECT_EQ(game->phase, BurgerGameState::kEndBanner);
    EXPECT_EQ(Res()->cleared, 0);
    EXPECT_EQ(Res()->earned, 20);
    EXPECT_EQ(Hud(Res(), BurgerResource::kEndBanner)->GetAnimation(), 109);
    EXPECT_EQ(CuePlays(167), before + 1);
}

// A shift that ended while the question stood open ends once: the first
// answer then only closes the question.
TEST_F(BurgerPlayTest, QuittingAShiftThatHasEndedEndsItNoFurther) {
    BurgerGameState* game = Serving(3);
    Press(kPadStart);
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    Res()->SetLives(0);
    const size_t before = CuePlays(167);
    Frames(1);
    ASSERT_EQ(game->phase, BurgerGameState::kEndBanner);
    ASSERT_EQ(CuePlays(167), before + 1);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    EXPECT_EQ(CuePlays(167), before + 1);
    EXPECT_EQ(game->phase, BurgerGameState::kEndBanner);
}

TEST_F(BurgerPlayTest, TheOtherAnswerGoesOnWithTheShift) {
    BurgerGameState* game = Serving(3);
    Press(kPadStart);
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    EXPECT_EQ(game->phase, BurgerGameState::kPlay);
}

TEST_F(BurgerPlayTest, LivesComeBackForWagesButNotBeyondFour) {
    BurgerGameState* game = Serving(9);
    StandOn(0);
    Res()->SetLives(3);
    game->lifePoints = 40;
    Place(0, 0, 0.70f);
    Press(kPadCircle);  // 30 more points: 70 of 60
    EXPECT_EQ(Res()->lives, 4);
    EXPECT_EQ(game->lifePoints, 10);
    EXPECT_EQ(game->lifeIcons[3]->GetAnimation(), 161);
    const size_t lifeUps = CuePlays(160);
    EXPECT_GE(lifeUps, 1u);

    game->lifePoints = 50;
    Frames(12);  // the swing ends
    Place(0, 0, 0.70f);
    Press(kPadCircle);
    EXPECT_EQ(Res()->lives, 4);
    EXPECT_EQ(game->lifePoints, 20);  // spent all the same
    EXPECT_EQ(CuePlays(160), lifeUps);
}

TEST_F(BurgerPlayTest, AZeroLifeThresholdEarnsNothingAndEnds) {
    Tuning t = Tuning::Standard();
    WriteS32LE(t.Difficulty(0) + 8, 0);
    UseTuning(t.bytes);
    BurgerGameState* game = Serving(9);
    StandOn(4);
    Res()->SetLives(2);
    Place(4, 0, 0.70f);
    Press(kPadCircle);
    EXPECT_EQ(Res()->lives, 2);
    EXPECT_EQ(game->lifePoints, 30);
}

TEST_F(BurgerPlayTest, TheTargetLaneStopsAtBothEnds) {
    Serving(1);
    StandOn(0);
    Press(kPadLeft);
    EXPECT_EQ(Res()->player.targetLane, 0);
    Frames(10);
    EXPECT_FLOAT_EQ(Res()->player.GetLanePosition(), 0.0f);
    StandOn(4);
    Press(kPadRight);
    EXPECT_EQ(Res()->player.targetLane, 4);
    // A new target while sliding turns the figure at once.
    Press(kPadLeft);
    Frames(2);
    Press(kPadLeft);
    EXPECT_EQ(Res()->player.targetLane, 2);
    Frames(30);
    EXPECT_FLOAT_EQ(Res()->player.GetLanePosition(), 2.0f);
}

TEST_F(BurgerPlayTest, ASwingStillPlayingTakesNoCatch) {
    Serving(9);
    StandOn(2);
    Place(2, 0, 0.60f);
    Press(kPadCircle);
    Place(2, 0, 0.60f, 1);
    Press(kPadCircle);
    EXPECT_EQ(Res()->catches, 1);
}

TEST_F(BurgerPlayTest, TheBalloonShowsAtMostTwoDigitsAndNoLeadingZero) {
    BurgerGameState* game = Serving(1);
    ArbeitSprite* s = game->balloon.sprite;
    game->balloon.Show(100);
    EXPECT_TRUE(Shown(s, 485 + 9));
    EXPECT_TRUE(Shown(s, 496 + 9));
    game->balloon.Show(1);
    for (int d = 0; d < 10; ++d) EXPECT_FALSE(Shown(s, 485 + d)) << d;
    EXPECT_TRUE(Shown(s, 496 + 1));
    game->balloon.Show(0);
    for (int d = 0; d < 10; ++d) EXPECT_FALSE(Shown(s, 496 + d)) << d;
    EXPECT_EQ(game->balloon.state, BurgerOrderBalloon::kAppearing);
    EXPECT_FALSE(LayoutSpriteControl::View(s).hidden);
}

// The card lists what the order still needs; line 0 has no empty part.
TEST_F(BurgerPlayTest, TheOrderCardCountsDownAndShowsEmptyLines) {
    BurgerGameState* game = Serving(2);
    StandOn(2);
    Place(2, 0, 0.60f);
    Press(kPadCircle);
    ArbeitSprite* card = game->orderList.sprite;
    EXPECT_TRUE(Shown(card, 336));      // kind 0's icon
    EXPECT_TRUE(Shown(card, 357 + 1));  // one still needed
    EXPECT_TRUE(Shown(card, 367));
    EXPECT_TRUE(Shown(card, 400));  // line 1 empty
    EXPECT_TRUE(Shown(card, 402));
    game->orderList.state = BurgerOrderList::kOpening;
    game->orderList.Close();  // only an open card closes
    EXPECT_EQ(game->orderList.state, BurgerOrderList::kOpening);
}

// A shift from the start: the intro banners, the first order, and after the
// last one the result.
TEST_F(BurgerPlayTest, TheFirstShiftOpensTheGuideAndPlaysTheIntro) {
    Enter();
    Res()->SetNextState(BurgerResource::kPlay);
    Frames(1);
    BurgerGameState* game = static_cast<BurgerGameState*>(scene->State());
    EXPECT_TRUE(game->showGuide);
    EXPECT_EQ(JobRecordsPtr->U8(JobRecords::kBurgerFirstPlay), 1);
    Frames(40);
    EXPECT_EQ(game->phase, BurgerGameState::kGuide);
    Press(kPadCircle);
    Frames(1);
    EXPECT_EQ(game->phase, BurgerGameState::kReady);
    Frames(70);  // two banners of a second each
    EXPECT_EQ(game->phase, BurgerGameState::kPlay);
    EXPECT_TRUE(Hud(Res(), BurgerResource::kStartBanner) &&
                LayoutSpriteControl::View(Hud(Res(), BurgerResource::kStartBanner)).hidden);
    Frames(40);
    EXPECT_EQ(game->orderStep, BurgerGameState::kServing);
    EXPECT_EQ(Res()->manager.phase, BurgerBurgerManager::kServing);
}

// The player is figure type 12 with its parts 1, 2 and 4; the balloon, life
// icons and card sit on the burger's HUD layout (slot 10) by their names.
TEST_F(BurgerPlayTest, ThePlayerAndTheHudUseTheBurgersOwnParts) {
    BurgerGameState* game = Serving(1);
    ASSERT_NE(Res()->player.figure.figure, nullptr);
    EXPECT_EQ(Res()->player.figure.figure->PartFlags(), 7u);
    const auto balloon = LayoutSpriteControl::View(game->balloon.sprite);
    EXPECT_EQ(balloon.node, 48);
    EXPECT_EQ(balloon.animKey, HashName("balloon_in"));
    EXPECT_EQ(LayoutSpriteControl::View(game->lifeIcons[2]).animKey, HashName("life_icon"));
    EXPECT_EQ(LayoutSpriteControl::View(game->orderList.sprite).node, 40);
    EXPECT_EQ(ArbeitResource::GetSpriteRow(164)->slot, 10);
}

}  // namespace
}  // namespace burger_test
