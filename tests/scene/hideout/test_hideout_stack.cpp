// The menu stack: the first menu of a request, the cursors menus return to,
// the open sound, the scene changes of the profile book and the editor, and
// the way out.
#include <algorithm>

#include "hideout_test_env.h"
#include "host/ListBox.h"
#include "host/Menu.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ScreenFaderControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/hideout/HideoutCompleteBase.h"
#include "scene/hideout/HideoutMenuTop.h"

namespace hideout_test {
namespace {
// The cue id the tests count among the menu cues to tell whether a menu opened with its sound or
// silently.
constexpr uint32_t kStackOpenSound = 0x96693F6Fu;

// The count covers the whole cue list, so it is a running total: a test that opens several menus
// compares against 1, 2, 3 and not against 1 each time.
size_t OpenSounds() {
    const auto& cues = SoundControl::MenuCues();
    return size_t(std::count(cues.begin(), cues.end(), kStackOpenSound));
}

class HideoutStackTest : public HideoutTest {
protected:
    // Choose top-menu entry `index` from a top menu at cursor `from`.
    void ChooseTopEntry(int index, int from = 0) {
        // A failed ASSERT here returns from this helper only and the calling test runs on, so
        // callers check for the menu they expect afterwards.
        ASSERT_TRUE(WaitForMenu(HideoutMenuId::kTop));
        Frames(4);  // the widget opens
        // The cursor only moves down, by `index - from` presses: entry 3 from cursor 0 takes
        // three. With `from` at or past `index` nothing is pressed and the entry under the cursor
        // is chosen.
        for (int i = from; i < index; ++i) Press(kPadDown);
        Press(kPadCircle);
    }
};

TEST_F(HideoutStackTest, RequestOpensTheTopMenuAtItsCursorWithTheOpenSoundOnlyAtZero) {
    const struct {
        int cursor;
        size_t sounds;
    } rows[] = {{0, 1}, {5, 0}};
    for (const auto& r : rows) {
        // The framework has already run SetUp once and will run TearDown after the body, so this
        // order keeps the calls paired. Each row needs the fresh start: the second expects 0
        // sounds, though the first has just played one.
        TearDown();
        SetUp();
        Open(0, 0, r.cursor);
        ASSERT_NE(Current<HideoutMenuTop>(), nullptr);
        EXPECT_EQ(Current<HideoutMenuTop>()->GetMenu()->GetCursorIndex(), r.cursor);
        EXPECT_EQ(OpenSounds(), r.sounds) << "cursor " << r.cursor;
    }
}

TEST_F(HideoutStackTest, ARequestForAMenuNoRequestCarriesOpensTheTopMenuWithAMessage) {
    // Every id in the list must fall back to the top menu, report it on the console and queue no
    // scene.
    for (int id : {13, 16, 19, -1, 99}) {
        TearDown();
        SetUp();
        Open(id, 0, 0);
        EXPECT_EQ(Controller()->currentId, HideoutMenuId::kTop) << id;
        EXPECT_NE(Console::Text().find("cannot be opened by a request"), std::string::npos) << id;
        EXPECT_TRUE(SceneManagerControl::Pending().empty()) << id;
    }
}

TEST_F(HideoutStackTest, BackingOutPopsExactlyOneCursorAndASwitchWithoutPopEntersAtZero) {
    Open(0, 0, 0);
    // The stack goes from {9} to {9, 3} when the entry is chosen, and backing out takes the 3 as
    // the top menu's cursor. Popping twice would lose the 9, popping nothing would leave two
    // entries.
    Controller()->PushCursor(9);  // an older cursor that must survive
    ChooseTopEntry(3);            // completion menu, cursor 3 pushed
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kComplete));
    auto* complete = dynamic_cast<HideoutCompleteBase*>(Controller()->current);
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ(complete->list->cursorRow, 0) << "a switch without RequestPop enters at cursor 0";
    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kTop));
    EXPECT_EQ(Current<HideoutMenuTop>()->GetMenu()->GetCursorIndex(), 3);
    // The size must be asserted before back() is read, which is undefined on an empty stack.
    ASSERT_EQ(Controller()->cursorStack.size(), 1u);
    EXPECT_EQ(Controller()->cursorStack.back(), 9);
}

TEST_F(HideoutStackTest, CompletionMenuSoundsFromTheTopMenuOnlyAndRow3RoundTripsThroughTheHeatList) {
    Open(0, 0, 0);
    ChooseTopEntry(3);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kComplete));
    EXPECT_EQ(OpenSounds(), 2u) << "the top menu's and the completion menu's";
    Frames(2);
    // Three presses from row 0 reach row 3, the row the cursor must be on again after the heat
    // list closes.
    for (int i = 0; i < 3; ++i) Press(kPadDown);
    Press(kPadCircle);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kCompleteHeat));
    const size_t withList = OpenSounds();
    EXPECT_EQ(withList, 3u);
    Frames(2);
    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kComplete));
    EXPECT_EQ(OpenSounds(), withList) << "returning from a list is silent";
    EXPECT_EQ(dynamic_cast<HideoutCompleteBase*>(Controller()->current)->list->cursorRow, 3);
}

TEST_F(HideoutStackTest, ProfileBookAndEditorQueueTheirSceneThenTheHideoutAtTheirRow) {
    // With the network off entry 5 leads to scene 211; with it on entry 2 leads to scene 13. Scene
    // 7 follows in both cases.
    const struct {
        bool network;
        int index;
        SceneRequest first, second;
    } rows[] = {
        {false, 5, {211, {0, 0, 0}}, {7, {0, 0, 5}}},
        {true, 2, {13, {0, 0, 0}}, {7, {0, 0, 2}}},
    };
    for (const auto& r : rows) {
        TearDown();
        SetUp();
        if (r.network) NetState::SetActive(NetStatePtr, 1);
        Open(0, 0, 0);
        ChooseTopEntry(r.index);
        Frames(2);
        const auto& pending = SceneManagerControl::Pending();
        ASSERT_EQ(pending.size(), 2u);
        EXPECT_EQ(pending[0].sceneId, r.first.sceneId);
        EXPECT_EQ(pending[1].sceneId, 7);
        // The last argument carries the chosen row, in the place where Open() takes its cursor, so
        // the hideout comes back at the entry the player left from.
        EXPECT_EQ(pending[1].arg[2], r.second.arg[2]);
        EXPECT_FALSE(SceneManagerControl::IsLoading());
        // The menu fades to black over 0.5 s before the scene ends.
        EXPECT_TRUE(GetScreenFader()->IsFading());
        EXPECT_EQ(SceneManagerControl::EndRequests(), 0);
        const uint32_t chosen = FrameClockPtr->frameCount;
        ASSERT_TRUE(RunUntil([] { return SceneManagerControl::EndRequests() > 0; }, 100));
        // 0.5 s is 15 frames, less the 2 already run leaves 13; the bound of 10 allows a little
        // slack but still fails if the scene ends without waiting for the fade.
        EXPECT_GE(FrameClockPtr->frameCount - chosen, 10u);  // 0.5 s of 30-frame seconds, 2 frames gone
        EXPECT_FALSE(GetScreenFader()->IsFading());
        // Further frames show that the end is requested once and not again on each update.
        Frames(3);
        EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    }
}

TEST_F(HideoutStackTest, YesToTheLeaveQuestionEndsTheSceneOnceAfterFadeLoaderAndCue) {
    SoundControl::SetCueFrames(60);  // the cue outlasts the 1.0 s fade
    Open(0, 0, 0);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kTop));
    Frames(4);
    Press(kPadCross);
    ASSERT_EQ(MessageWindowControl::History().back().id, HideoutMenuTop::kLeaveQuestion);
    // No: the window closes and the menu stays usable.
    PadControl::SetHeld(0);
    // Answer 1 is No and 0 is Yes, so the same question is asked twice and only the second answer
    // may start the leaving.
    MessageWindowControl::Answer(1);
    Frames(2);
    EXPECT_FALSE(Controller()->IsLeaving());
    Press(kPadCross);
    MessageWindowControl::Answer(0);
    Frames(2);
    ASSERT_TRUE(Controller()->IsLeaving());
    const uint32_t left = FrameClockPtr->frameCount;
    ASSERT_TRUE(RunUntil([] { return SceneManagerControl::EndRequests() > 0; }, 200));
    const uint32_t waited = FrameClockPtr->frameCount - left;
    // The fade takes 30 frames and the cue 60, of which 2 ran before `left` was read, hence 58. A
    // scene that waited for the fade alone would end far below that.
    EXPECT_GE(waited, 58u) << "the cue of 60 frames plays to its end";
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
    Frames(5);
    EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    EXPECT_TRUE(SceneManagerControl::Pending().empty()) << "the hideout queues nothing of its own";
}

TEST_F(HideoutStackTest, AMissingFileLeavesTheSlotEmptyAndTheSceneLeavesWithoutAMenu) {
    for (uint32_t key : {0x327C6D2Au, 0x0A322FB1u, 0x218F9CA6u}) {
        TearDown();
        SetUp();
        // Each pass withholds one file, and `drop` has to be set before Open() for the request to
        // run into the gap.
        drop = key;
        Open(0, 0, 0);
        EXPECT_TRUE(Controller()->IsLeaving());
        EXPECT_EQ(Controller()->current, nullptr);
        EXPECT_NE(Console::Text().find("is not loaded"), std::string::npos);
        // Two frames are enough here, where the other ways out first wait for a fade.
        Frames(2);
        EXPECT_EQ(SceneManagerControl::EndRequests(), 1);
    }
}
}  // namespace
}  // namespace hideout_test
