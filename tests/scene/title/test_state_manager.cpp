// The title state manager: states change only through RequestState, the
// first request of a frame wins, fades bracket the change.
#include <gtest/gtest.h>

#include "host/ScreenFader.h"
#include "host/NetState.h"
#include "hostcore/control/ScreenFaderControl.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/state/TitleState_ExtraUnlock.h"
#include "scene/title/state/TitleState_MainMenu.h"
#include "scene/title/state/TitleState_Title.h"
#include "tests/scene/title/title_test_env.h"

namespace {

using StateManagerTest = TitleTest;

// Pins down when a request to the title state manager takes effect. The usual pattern is to start
// a state, let its fade-in run out, post a request and step frames, since a frame applies pending
// requests before it updates and draws. The manager's current pointer tells which state runs now,
// while the trace also remembers states that were entered only briefly; this helper counts such
// entries since set-up by the id in the first argument of ChangeState.
int Changes(int id) {
    int n = 0;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "TitleStateManager::ChangeState" && r.args[0].AsInt() == id) ++n;
    return n;
}

TEST_F(StateManagerTest, OfTwoRequestsInOneFrameOnlyTheFirstApplies) {
    manager->Start(kTitleStateExtraUnlock, 0, 0);
    Frames(20);  // the start's fade-in
    manager->RequestState(kTitleStateMainMenu, kTitleFadeOut | kTitleFadeIn, 0, 0);
    // This request has no fade to wait for, so it would win if the manager let it replace or
    // overtake the first.
    manager->RequestState(kTitleStateTitle, 0, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return !manager->IsRequestPending(); }));
    EXPECT_NE(Current<TitleState_MainMenu>(), nullptr);
    // The pointer shows only the final state; the count rules out that the title state was entered
    // on the way.
    EXPECT_EQ(Changes(kTitleStateTitle), 0);
}

TEST_F(StateManagerTest, AFadeOutRequestAppliesOnlyAfterTheFaderStops) {
    manager->Start(kTitleStateExtraUnlock, 0, 0);
    Frames(20);
    ASSERT_FALSE(GetScreenFader()->IsFading());
    manager->RequestState(kTitleStateTitle, kTitleFadeOut, 0, 0);
    ASSERT_TRUE(GetScreenFader()->IsFading());
    // Half a second makes 15 frames; the bound of 14 below leaves a margin of one.
    int framesWithOldState = 0;
    while (GetScreenFader()->IsFading()) {
        Frame();
        if (Current<TitleState_ExtraUnlock>()) ++framesWithOldState;
    }
    // 0.5 s at 30 frames a second: the old state keeps running meanwhile.
    EXPECT_GE(framesWithOldState, 14);
    // The loop ends with the frame in which the fader stopped. The next ApplyPending finds it
    // stopped at the latest, so the new state is due now.
    Frame();
    EXPECT_NE(Current<TitleState_Title>(), nullptr);
    EXPECT_EQ(ScreenFaderControl::Target(), 0xFF000000u) << "no fade-in without flag bit 1";
}

TEST_F(StateManagerTest, ARequestWithoutFadesAppliesAtTheStartOfTheNextFrame) {
    manager->Start(kTitleStateExtraUnlock, 0, 0);
    Frames(20);
    manager->RequestState(kTitleStateTitle, 0, 0, 0);
    // One frame is enough: the change comes first in it, and the new state is already updated and
    // drawn in the same frame.
    Frame();
    EXPECT_NE(Current<TitleState_Title>(), nullptr);
    EXPECT_FALSE(manager->IsRequestPending());
}

TEST_F(StateManagerTest, StartDuringAFadeDoesNotStartTheFadeIn) {
    GetScreenFader()->FadeTo(ColorFromArgb(0xFF000000), 1.0f);
    // Taken after the test's own fade, so an equal count means that Start added none.
    const int fades = ScreenFaderControl::FadeCount();
    manager->Start(kTitleStateExtraUnlock, 0, 0);
    EXPECT_EQ(ScreenFaderControl::FadeCount(), fades);
}

TEST_F(StateManagerTest, AnIdWithoutAStateLeavesTheManagerEmpty) {
    manager->Start(kTitleStateExtraUnlock, 0, 0);
    Frames(20);
    // The old state is left although no state exists for the new id, which makes current null
    // rather than keeping the old one.
    manager->RequestState(500, 0, 0, 0);
    Frame();
    EXPECT_EQ(manager->current, nullptr);
    Frame();  // nothing to update or draw
    // A negative id is accepted as a request like any other; no frame follows, so only the
    // acceptance is checked.
    manager->RequestState(-3, 0, 0, 0);
    EXPECT_TRUE(manager->IsRequestPending());
}

TEST_F(StateManagerTest, ShutdownLeavesTheCurrentState) {
    manager->Start(kTitleStateMainMenu, 0, 0);
    // TearDown calls Shutdown once more while the manager exists, so it has to cope with having no
    // current state.
    manager->Shutdown();
    EXPECT_EQ(manager->current, nullptr);
    // The main menu's Leave writes its way back into the network state.
    EXPECT_TRUE(SameRequest(NetState::GetReturnRequest(NetStatePtr, 2), 0, kTitleStateMainMenu, 1, 1));
}

}  // namespace
