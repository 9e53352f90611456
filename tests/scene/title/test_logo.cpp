// The logo timeline and the press-START title screen.
#include <gtest/gtest.h>

#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "host/Pad.h"
#include "host/SaveDataDialog.h"
#include "host/ScreenFader.h"
#include "host/HostTask.h"
#include "hostcore/control/SaveDataDialogControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/state/TitleState_Logo.h"
#include "scene/title/state/TitleState_MainMenu.h"
#include "scene/title/state/TitleState_Title.h"
#include "tests/scene/title/title_test_env.h"
#include "tests/support/ParamName.h"

namespace {

// Steps the logo and the title screen with pad input and checks where they lead. AtTimeline
// dismisses two notices and lets the start-up task finish, which leaves the logo at step 5 with
// its position growing by about one a frame; at step 6 it fades out and then requests the title.
// AtMenu presses START on the title screen and stops at step 3, where the cursor moves and CIRCLE
// chooses. Counts of music starts and menu cues are taken before an input and compared after it,
// because the records keep growing.
class LogoTest : public TitleTest {
protected:
    // The logo at its timeline step: notices read, start-up task done.
    TitleState_Logo* AtTimeline(int p1 = 0) {
        manager->Start(kTitleStateLogo, p1, 0);
        TitleState_Logo* logo = Current<TitleState_Logo>();
        // EXPECT is used here because gtest's ASSERT macros cannot stand in a function that
        // returns a value.
        EXPECT_TRUE(RunUntil([&] { return logo->step == 2; }));
        Press(kPadCircle);
        EXPECT_TRUE(RunUntil([&] { return logo->step == 3; }));
        Press(kPadCircle);
        EXPECT_TRUE(RunUntil([&] { return logo->step == 5; }));
        return logo;
    }
    static size_t MusicStarts() { return SoundControl::StreamsStarted().size(); }
};

TEST_F(LogoTest, NoticesAndTheStartupTaskComeBeforeTheTimeline) {
    TitleState_Logo* logo = AtTimeline();
    EXPECT_EQ(MessageWindowControl::History().size(), 2u);
    EXPECT_EQ(MessageWindowControl::History()[0].text, "ZS3_0029");
    EXPECT_EQ(MessageWindowControl::History()[1].text, "ZS3_0063");
    EXPECT_TRUE(SystemData::IsStartupTaskDone(SystemDataPtr));
    // A position still under 30 shows that the timeline did not run on behind the notices.
    EXPECT_LT(logo->position, 30.0f);
}

TEST_F(LogoTest, APressAt100JumpsTo160AndStartsTheMusicOnce) {
    TitleState_Logo* logo = AtTimeline();
    ASSERT_TRUE(RunUntil([&] { return logo->position >= 100.0f; }));
    ASSERT_LT(logo->position, 101.5f);
    const size_t before = MusicStarts();
    Frame(kPadCircle);
    // The skip goes from about 100 straight to 160 and does not stand on 150, so the music must be
    // triggered by passing that point and not by reaching it exactly.
    EXPECT_EQ(logo->position, 160.0f);
    EXPECT_EQ(MusicStarts(), before + 1);
    ASSERT_TRUE(RunUntil([&] { return logo->step == 6; }));
    EXPECT_EQ(MusicStarts(), before + 1) << "the music starts only on crossing 150";
}

TEST_F(LogoTest, APressBetweenSectionsDoesNothing) {
    TitleState_Logo* logo = AtTimeline();
    ASSERT_TRUE(RunUntil([&] { return logo->position >= 200.0f; }));
    const float at = logo->position;
    Frame(kPadCircle);
    // An ordinary frame adds about 1, for example 200 to 201, so the press must have had no part
    // in the move.
    EXPECT_NEAR(logo->position, at + 1.0f, 0.01f);
}

TEST_F(LogoTest, At390AFadeRunsThenTheTitleIsRequestedAfterTheFaderStops) {
    TitleState_Logo* logo = AtTimeline();
    ASSERT_TRUE(RunUntil([&] { return logo->position >= 320.0f; }));
    Frame(kPadCircle);  // 320..330 skips to 330
    EXPECT_EQ(logo->position, 330.0f);
    ASSERT_TRUE(RunUntil([&] { return logo->step == 6; }));
    EXPECT_GE(logo->position, TitleState_Logo::kEnd);
    EXPECT_TRUE(GetScreenFader()->IsFading());
    while (GetScreenFader()->IsFading()) {
        EXPECT_FALSE(manager->IsRequestPending());
        Frame();
    }
    // The logo notices the stopped fader on its next update, hence one more frame before the
    // request is looked up.
    Frame();
    const TraceRecord* request = HostTrace::Last("TitleStateManager::RequestState");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->args[0].AsInt(), kTitleStateTitle);
    EXPECT_EQ(request->args[1].AsInt(), int64_t(kTitleFadeIn));
    ASSERT_TRUE(RunUntil([&] { return Current<TitleState_Title>() != nullptr; }));
    EXPECT_TRUE(GetScreenFader()->IsFading()) << "the title fades in";
}

TEST_F(LogoTest, StartedAfterTheFirstSectionItStartsNoMusic) {
    const size_t before = MusicStarts();
    // With p1 = 1 the timeline begins at 160 or later, already past the 150 that starts the music,
    // so the crossing cannot occur.
    TitleState_Logo* logo = AtTimeline(1);
    EXPECT_GE(logo->position, 160.0f);
    ASSERT_TRUE(RunUntil([&] { return logo->step == 6; }));
    EXPECT_EQ(MusicStarts(), before);
    EXPECT_FALSE(SoundControl::IsStreamPlaying());
}

class TitleScreenTest : public TitleTest {
protected:
    // START is awaited at step 1 and menu input at step 3, so the press is sent once step 1 is
    // reached and the pointer is handed out once the menu listens.
    TitleState_Title* AtMenu() {
        manager->Start(kTitleStateTitle, 0, 0);
        TitleState_Title* t = Current<TitleState_Title>();
        EXPECT_TRUE(RunUntil([&] { return t->step == 1; }));
        Press(kPadStart);
        EXPECT_TRUE(RunUntil([&] { return t->step == 3; }));
        return t;
    }
};

TEST_F(TitleScreenTest, TheCursorStopsAtBothEndsWithoutACue) {
    TitleState_Title* t = AtMenu();
    ASSERT_EQ(t->cursor, 0);
    const size_t cues = SoundControl::MenuCues().size();
    Press(kPadLeft);
    EXPECT_EQ(t->cursor, 0);
    EXPECT_EQ(SoundControl::MenuCues().size(), cues);
    Press(kPadRight);
    Press(kPadRight);
    Press(kPadRight);
    EXPECT_EQ(t->cursor, 2);
    // Three presses to the right go 0, 1, 2 and stay at 2, so two of them give a cue.
    EXPECT_EQ(SoundControl::MenuCues().size(), cues + 2);
}

TEST_F(TitleScreenTest, AStickHeldSidewaysMovesTheCursorOncePerPush) {
    TitleState_Title* t = AtMenu();
    ASSERT_EQ(t->cursor, 0);
    for (int i = 0; i < 10; ++i) Frame(0, 127, 0);
    EXPECT_EQ(t->cursor, 1);
    // One frame with the stick at rest arms it again; without it the next push would count as the
    // same one.
    Frame();
    Frame(0, 127, 0);
    EXPECT_EQ(t->cursor, 2);
}

TEST_F(TitleScreenTest, ANewGameSavesSetsUpAndOpensTheMainMenu) {
    TitleState_Title* t = AtMenu();
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return Current<TitleState_MainMenu>() != nullptr; }));
    EXPECT_EQ(SaveDataDialogControl::SaveCount(), 1);
    EXPECT_EQ(SystemDataPtr->S32(SystemData::kStartMode), 1);
    (void)t;
}

TEST_F(TitleScreenTest, AnAbortedNewGameReturnsToTheMenu) {
    TitleState_Title* t = AtMenu();
    // This must be set before the press, since choosing a new game starts the save.
    SaveDataDialogControl::SetNextSaveAccepted(false);
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return t->step == 3; }));
    EXPECT_EQ(t->cursor, 0);
    Frames(30);
    EXPECT_EQ(Current<TitleState_Title>(), t);
}

// A game to save beforehand and the state that loading it must open; phase is not read when saved
// is false.
struct LoadCase {
    const char* name;
    int phase;
    bool saved;
    int expectedState;  // -1: stays on the title screen
};

class TitleLoadTest : public TitleScreenTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(TitleLoadTest, LeadsByTheLoadedGamesPhase) {
    const LoadCase& c = GetParam();
    if (c.saved) {
        SystemData::SetDifficulty(SystemDataPtr, 2);
        SystemDataPtr->SetS32(SystemData::kGamePhase, c.phase);
        GetSaveDataDialog()->StartSave(0);
        SaveDataDialogControl::Finish();
        // Clearing the live data means the difficulty of 2 checked at the end can come only from
        // the load.
        SystemDataPtr->Clear();
    }
    TitleState_Title* t = AtMenu();
    Press(kPadRight);
    Press(kPadCircle);
    if (c.expectedState < 0) {
        ASSERT_TRUE(RunUntil([&] { return t->step == 3; }));
        EXPECT_EQ(t->cursor, 1);
        return;
    }
    ASSERT_TRUE(RunUntil([&] { return manager->IsRequestPending(); }));
    EXPECT_EQ(manager->pendingId, c.expectedState);
    EXPECT_EQ(SystemData::GetDifficulty(SystemDataPtr), 2) << "the saved game is loaded";
}

const LoadCase kLoadCases[] = {
    {"phase 3 opens premium mode", 3, true, kTitleStatePremiumMode},
    {"phase 1 opens the main menu", 1, true, kTitleStateMainMenu},
    {"nothing saved stays", 0, false, -1},
};
INSTANTIATE_TEST_SUITE_P(Loads, TitleLoadTest, ::testing::ValuesIn(kLoadCases),
                         test_names::By<LoadCase>([](const LoadCase& c) { return std::string(c.name); }));

TEST_F(TitleScreenTest, TheHostNoticeReplacesTheThirdTask) {
    HostEnvPtr->words[1] = 2;
    TitleState_Title* t = AtMenu();
    Press(kPadRight);
    Press(kPadRight);
    Press(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return t->step == 6; }));
    EXPECT_EQ(MessageWindowControl::History().back().text, "ZS3_0037");
    // The press that closes the notice must not reach the menu as well, or the entry would open it
    // again.
    Press(kPadCircle);
    EXPECT_EQ(t->step, 3);
    EXPECT_FALSE(MessageWindowControl::IsOpen());
}

}  // namespace
