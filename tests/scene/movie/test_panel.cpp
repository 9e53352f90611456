// The movie's control panel: the buttons and the control mode they drive,
// the skip and its option, pause, and the busy indicator.
#include <gtest/gtest.h>

#include "host/LoadingScreen.h"
#include "tests/scene/movie/movie_scene_env.h"

namespace {

class MoviePanelTest : public MovieSceneTest {
protected:
    // The first node stands for the whole panel; the null check lets this be asked before the
    // nodes exist.
    bool PanelShown() const { return scene->panelNodes[0] && scene->panelNodes[0]->IsVisible(); }
    uint32_t ItemAnimation(int item) const { return scene->panelNodes[item]->Animation(); }
};

TEST_F(MoviePanelTest, LayoutsAreLoadedFromTheBoundIconLayoutPack) {
    WriteClip({"a"}, 600);
    Start();
    ASSERT_TRUE(Playing());
    EXPECT_EQ(HostTrace::Count("LayoutPack::Attach"), 1u);
    const TraceRecord* control = HostTrace::Last("LayoutPack::EntryData");
    const TraceRecord* hint = HostTrace::Last("LayoutPack::EntryData", 1);
    ASSERT_TRUE(control && hint);
    // The trace holds the hash that was passed and not the name, so the names are hashed here for
    // the comparison.
    EXPECT_EQ(uint32_t(control->args[0].AsInt()), HashName("100_movie_control.cse"));
    EXPECT_EQ(uint32_t(hint->args[0].AsInt()), HashName("105_flash_noaction.cse"));
    ASSERT_NE(scene->hintNode, nullptr);
    ASSERT_NE(scene->panelNodes[4], nullptr);
}

TEST_F(MoviePanelTest, FirstCrossShowsThePanelSecondConfirmsWithBlinkThenHidesIt) {
    WriteClip({"a"}, 600);
    Start();
    ASSERT_TRUE(Playing());
    EXPECT_FALSE(PanelShown());
    Press(kPadCross);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(ItemAnimation(1), HashName("on"));
    // The first press only opens the panel with its item lit; nothing is chosen until the second.
    EXPECT_EQ(scene->pendingItem, SceneMovie::kNoItem);
    Frames(10);  // within the panel's second
    Press(kPadCross);
    // The choice stays pending while the item blinks, and the panel leaves afterwards.
    EXPECT_EQ(scene->pendingItem, 1);
    EXPECT_EQ(ItemAnimation(1), HashName("blink"));
    ASSERT_TRUE(RunUntil([&] { return !PanelShown(); }, 60));
    EXPECT_EQ(scene->controlMode, movie::kControlPlay);
    // The counter is negative as long as the scene is not leaving, so confirming this item just
    // lets the movie play on.
    EXPECT_LT(scene->leaveCounter, 0);
}

TEST_F(MoviePanelTest, WithoutASecondPressThePanelLeavesAfterASecond) {
    WriteClip({"a"}, 600);
    Start();
    ASSERT_TRUE(Playing());
    Press(kPadCross);
    // At 30 frames a second, 25 frames fall just short of the panel's second. The leaving
    // animation must then start within 10 more frames, and the nodes stay visible until it has
    // run, hence the separate wait.
    Frames(25);
    EXPECT_TRUE(PanelShown());
    ASSERT_TRUE(RunUntil([&] { return ItemAnimation(0) == HashName("out"); }, 10));
    ASSERT_TRUE(RunUntil([&] { return !PanelShown(); }, 40));
}

struct SkipCase {
    const char* name;
    int option;
    bool leaves;
};
// Joins the panel fixture and its helpers with a parameter, so both option values run through the
// same presses.
class MovieSkipTest : public MoviePanelTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(MovieSkipTest, CircleTwiceSkipsOnlyWithTheOption) {
    SystemData::SetOption(3, GetParam().option);
    WriteClip({"a", "b"}, 300);
    Start();
    ASSERT_TRUE(Playing());
    Press(kPadCircle);
    // Five frames keep the second press within the panel's second, so that it confirms instead of
    // opening the panel anew.
    Frames(5);
    Press(kPadCircle);
    // The result is not asserted, because without the option no end request comes. The wait then
    // uses up its 60 frames, which also gives the panel time to time out and hide before it is
    // checked below.
    RunUntil([&] { return SceneManagerControl::EndRequests() > 0; }, 60);
    EXPECT_EQ(SceneManagerControl::EndRequests(), GetParam().leaves ? 1 : 0);
    if (GetParam().leaves) {
        EXPECT_EQ(HostTrace::EventCount("SceneMovie::Skip"), 1u);
        // The clip has two segments but only the first was entered: the skip leaves the whole
        // movie and does not move on to the next segment.
        EXPECT_EQ(Segments(), (std::vector<std::string>{"0 vector"}));
    } else {
        EXPECT_FALSE(PanelShown());
        EXPECT_FALSE(scene->panelNodes[3]->IsVisible());  // the skip item stays hidden
    }
}

INSTANTIATE_TEST_SUITE_P(Options, MovieSkipTest,
                         ::testing::Values(SkipCase{"SkipAllowed", 1, true}, SkipCase{"SkipNotAllowed", 0, false}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

TEST_F(MoviePanelTest, ASkipWhileTheMovieIsNotReadyIsRefusedWithTheHint) {
    WriteClip({"a", "b"}, 300);
    Start();
    ASSERT_TRUE(Playing());
    Press(kPadCircle);
    // Forced between the two presses: the panel opens while the movie is ready, and only the
    // confirming press finds it loading.
    SFSceneControl::ForceLoadStatus(Movie(), 1);
    Press(kPadCircle);
    // A refused choice is dropped as well, so the panel does not keep retrying it once the movie
    // is ready.
    ASSERT_TRUE(RunUntil([&] { return scene->pendingItem == SceneMovie::kNoItem; }, 60));
    EXPECT_EQ(scene->controlMode, movie::kControlPlay);
    // Neither the mode nor the leave counter has moved, so the refused skip leaves no trace except
    // the hint.
    EXPECT_LT(scene->leaveCounter, 0);
    EXPECT_GT(scene->hintTimer, 0.0f);
    Frame();  // the indicators come before the panel in a frame
    EXPECT_TRUE(scene->hintNode->IsVisible());
    SFSceneControl::ForceLoadStatus(Movie(), -1);  // ready again: the hint goes at once
    Frame();
    EXPECT_FALSE(scene->hintNode->IsVisible());
}

TEST_F(MoviePanelTest, StartTogglesPauseAndResumingHidesThePanelAtOnce) {
    WriteClip({"a"}, 600);
    Start();
    ASSERT_TRUE(Playing());
    // Start acts on the first press, without the confirmation that cross and circle need.
    Press(kPadStart);
    EXPECT_EQ(scene->controlMode, movie::kControlPause);
    EXPECT_TRUE(scene->paused);
    EXPECT_TRUE(SFSceneControl::IsPaused(Movie()));
    EXPECT_TRUE(SoundStreamControl::IsPaused(Sound()));
    EXPECT_TRUE(PanelShown());
    const uint32_t frame = scene->SoundFrame();
    Frames(10);
    // The sound's frame is the clock the segments follow, so it must stand still for the whole
    // pause.
    EXPECT_EQ(scene->SoundFrame(), frame);
    Press(kPadStart);
    EXPECT_EQ(scene->controlMode, movie::kControlPlay);
    EXPECT_FALSE(SFSceneControl::IsPaused(Movie()));
    EXPECT_FALSE(SoundStreamControl::IsPaused(Sound()));
    // No frames are run after the press: resuming skips the leaving animation that a timed-out
    // panel plays.
    EXPECT_FALSE(PanelShown());
}

TEST_F(MoviePanelTest, BusyShowsAfterSixtyStalledFramesButAtOnceRightAfterTheStart) {
    // No sound: the movie runs at once, without waiting for one.
    WriteClip({"a"}, 600, 0, 0.0f);
    Start();
    ASSERT_EQ(scene->controlMode, movie::kControlPlay);
    SFSceneControl::ForceState(Movie(), 4);
    SFSceneControl::ForceLoadStatus(Movie(), 1);
    // One stalled frame is enough here because nothing has been ready since the start.
    Frame();
    EXPECT_TRUE(LoadingScreen::IsBusyShown());
    // A ready frame resets the count; then 60 stalled frames show it again.
    SFSceneControl::ForceLoadStatus(Movie(), 2);
    Frame();
    EXPECT_FALSE(LoadingScreen::IsBusyShown());
    SFSceneControl::ForceLoadStatus(Movie(), 1);
    // The count must reach 60: after 59 stalled frames the indicator is still off, and the single
    // frame below completes it.
    Frames(59);
    EXPECT_FALSE(LoadingScreen::IsBusyShown());
    Frame();
    EXPECT_TRUE(LoadingScreen::IsBusyShown());
}

}  // namespace
