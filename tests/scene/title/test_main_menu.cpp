// The main menu: items queue their scene requests with the way back, pages
// return to their parents, locked items cannot be chosen, requests are
// bounded before they index the tables.
#include <gtest/gtest.h>

#include "host/GameData.h"
#include "host/PlayerData.h"
#include "host/SystemData.h"
#include "host/Pad.h"
#include "host/NetState.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/title/TitleCommon.h"
#include "scene/title/state/TitleState_MainMenu.h"
#include "tests/scene/title/title_test_env.h"
#include "tests/support/ParamName.h"

namespace {

// Opens the main menu on a given page and item, presses buttons and checks what the menu asks for.
// A request's first argument is the item plus one and its second the page, and the menu uses the
// same pair when it writes the way back to itself. A choice goes through kChoosing and may then
// end in queued scene requests, a pending title state, another page or a question in the message
// window. OpenOn also waits for the cursor node to run, since a paused node means the menu does
// not take input yet.
class MainMenuTest : public TitleTest {
protected:
    // The menu open on `page` with the cursor on item `item`, ready for input.
    TitleState_MainMenu* OpenOn(int item, int page) {
        manager->Start(kTitleStateMainMenu, item + 1, page);
        TitleState_MainMenu* m = Current<TitleState_MainMenu>();
        EXPECT_TRUE(RunUntil([&] { return m->phase == TitleState_MainMenu::kWaiting && !m->cursorNode->IsPaused(); }));
        return m;
    }
    // CIRCLE, then the choice animation.
    void Choose(TitleState_MainMenu* m) {
        Press(kPadCircle);
        EXPECT_TRUE(RunUntil([&] { return m->phase != TitleState_MainMenu::kChoosing; }));
    }
};

TEST_F(MainMenuTest, Item12QueuesTheMovieSceneThenTheWayBack) {
    TitleState_MainMenu* m = OpenOn(0, 2);
    Choose(m);
    const auto p = Pending();
    ASSERT_EQ(p.size(), 2u) << Describe(p);
    EXPECT_TRUE(SameRequest(p[0], 4, 0, 0, 0)) << Describe(p);
    // The way back is id 0 with state 2, item 0 + 1 = 1 and page 2, and it comes second so that it
    // runs after the movie.
    EXPECT_TRUE(SameRequest(p[1], 0, 2, 1, 2)) << Describe(p);
    EXPECT_TRUE(GetSceneManager()->IsChanging());
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
}

struct DifficultyCase {
    const char* name;
    int answer;
    bool moviesFirst;
};

class DifficultyTest : public MainMenuTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(DifficultyTest, TheQuestionsAnswerDecidesWhetherTheOpeningMoviePlays) {
    TitleState_MainMenu* m = OpenOn(2, 3);  // difficulty 2
    Choose(m);
    EXPECT_EQ(SystemData::GetDifficulty(SystemDataPtr), 2) << "stored before the question";
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0026");
    // The test steps no frame between the answer and reading the queue, so the answer itself has
    // to queue the requests.
    MessageWindowControl::Answer(GetParam().answer);
    const auto p = Pending();
    ASSERT_EQ(p.size(), GetParam().moviesFirst ? 2u : 1u) << Describe(p);
    if (GetParam().moviesFirst) {
        EXPECT_TRUE(SameRequest(p[0], 4, 0, 0, 0));
    }
    // The back of the queue is the second entry when the movie plays and the single one when it
    // does not, so request 9 is checked the same way in both cases.
    EXPECT_TRUE(SameRequest(p.back(), 9, 0, 0, 0));
    EXPECT_TRUE(GetSceneManager()->IsChanging());
}

const DifficultyCase kDifficultyCases[] = {{"first choice plays the movie", 0, true},
                                           {"second choice does not", 1, false}};
INSTANTIATE_TEST_SUITE_P(Answers, DifficultyTest, ::testing::ValuesIn(kDifficultyCases),
                         test_names::By<DifficultyCase>([](const DifficultyCase& c) { return std::string(c.name); }));

struct ReturnCase {
    const char* name;
    int page, item;
    int parentPage, parentItem;
};

class CrossTest : public MainMenuTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(CrossTest, GoesToTheParentPageOnTheItemThatOpenedIt) {
    const ReturnCase& c = GetParam();
    TitleState_MainMenu* m = OpenOn(c.item, c.page);
    Press(kPadCross);
    ASSERT_TRUE(RunUntil([&] { return m->phase == TitleState_MainMenu::kWaiting && !m->cursorNode->IsPaused(); }));
    EXPECT_EQ(m->page, c.parentPage);
    EXPECT_EQ(m->remembered[m->page], c.parentItem);
}

// In each row the opening item differs from the parent's, for example 4 against 2 for page 2, so a
// cursor carried over unchanged would fail.
const ReturnCase kReturnCases[] = {
    {"page 5 to page 1 item 0", 5, 1, 1, 0},
    {"page 3 to page 0 item 0", 3, 2, 0, 0},
    {"page 4 to page 0 item 0", 4, 3, 0, 0},
    {"page 2 to page 0 item 2", 2, 4, 0, 2},
};
INSTANTIATE_TEST_SUITE_P(Pages, CrossTest, ::testing::ValuesIn(kReturnCases),
                         test_names::By<ReturnCase>([](const ReturnCase& c) { return std::string(c.name); }));

TEST_F(MainMenuTest, CrossOnTheFirstPageAsksBeforeReturningToTheTitle) {
    TitleState_MainMenu* m = OpenOn(3, 0);
    Press(kPadCross);
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0043");
    MessageWindowControl::Answer(1);
    EXPECT_FALSE(m->cursorNode->IsPaused()) << "the second choice resumes the menu";
    EXPECT_FALSE(manager->IsRequestPending());
    Press(kPadCross);
    MessageWindowControl::Answer(0);
    EXPECT_TRUE(manager->IsRequestPending());
    EXPECT_EQ(manager->pendingId, kTitleStateTitle);
    // The menu is still on screen, so the request fades it out first; the logo, which has already
    // faded itself out, asks for the fade-in alone.
    EXPECT_EQ(manager->pendingFlags, kTitleFadeOut | kTitleFadeIn);
}

TEST_F(MainMenuTest, ALockedItemShowsAQuestionMarkAndCannotBeChosen) {
    TitleState_MainMenu* m = OpenOn(1, 2);  // item 13, the movie list
    EXPECT_EQ(GuideOverlayControl::PartText(0), "CMN_QUESTION");
    const size_t cues = SoundControl::MenuCues().size();
    Press(kPadCircle);
    Frames(30);
    EXPECT_EQ(m->phase, TitleState_MainMenu::kWaiting);
    EXPECT_FALSE(manager->IsRequestPending());
    EXPECT_EQ(SoundControl::MenuCues().size(), cues) << "no cue for a locked item";
}

TEST_F(MainMenuTest, AnUnlockedItemCarriesTheNewMarkUntilChosen) {
    ExtrasDataPtr->SetU8(TitleExtras::kUnlockByte, 0x01);
    TitleState_MainMenu* m = OpenOn(1, 2);
    // Taking the marks empties the list from the opening frames, so the next take counts a single
    // frame.
    GuideOverlayControl::TakeMarks();
    Frame();
    EXPECT_EQ(GuideOverlayControl::TakeMarks().size(), 2u) << "items 13 and 14";
    EXPECT_EQ(GuideOverlayControl::PartText(0), "TD1_0008");
    Choose(m);
    // 0x21 is the unlock bit 0x01 kept and 0x20 added by the choice, which ends the new mark of
    // item 13.
    EXPECT_EQ(ExtrasDataPtr->U8(TitleExtras::kUnlockByte), 0x21);
    EXPECT_EQ(manager->pendingId, kTitleStateMovie);
}

TEST_F(MainMenuTest, TheFirstItemOpensTheDifficultyPageOfTheNewGame) {
    ExtrasDataPtr->SetU8(TitleExtras::kNewGameByte, 0x02);
    TitleState_MainMenu* m = OpenOn(0, 0);
    Choose(m);
    // Choose returns as soon as kChoosing ends, but the page change still has to play out before
    // the page and cursor can be read.
    ASSERT_TRUE(RunUntil([&] { return m->phase == TitleState_MainMenu::kWaiting && !m->cursorNode->IsPaused(); }));
    EXPECT_EQ(m->page, 4);
    EXPECT_EQ(m->remembered[4], 1);
}

// p1 and p2 are the raw request, p1 being the item plus one; page and cursor are what the menu
// must make of them.
struct BoundCase {
    const char* name;
    int p1, p2;
    int page, cursor;
};

class RequestBoundsTest : public MainMenuTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(RequestBoundsTest, PageAndCursorFromARequestAreBounded) {
    const BoundCase& c = GetParam();
    manager->Start(kTitleStateMainMenu, c.p1, c.p2);
    TitleState_MainMenu* m = Current<TitleState_MainMenu>();
    ASSERT_TRUE(RunUntil([&] { return m->phase == TitleState_MainMenu::kWaiting; }));
    EXPECT_EQ(m->page, c.page);
    EXPECT_EQ(m->remembered[m->page], c.cursor);
    Press(kPadCircle);  // the item under the cursor is a real one
    Frames(30);
}

// A value out of range falls back to 0 and not to the nearest valid one: p1 = 9 on page 3 means
// cursor 8, which becomes 0, and pages 99 and -7 both become page 0. The page stays when just the
// cursor is bad.
const BoundCase kBoundCases[] = {
    {"options item", 4, 0, 0, 3},   {"movie item", 2, 2, 2, 1},           {"page past the last", 1, 99, 0, 0},
    {"negative page", 1, -7, 0, 0}, {"cursor past the page", 9, 3, 3, 0}, {"huge cursor", 0x7FFFFFFF, 1, 1, 0},
};
INSTANTIATE_TEST_SUITE_P(Requests, RequestBoundsTest, ::testing::ValuesIn(kBoundCases),
                         test_names::By<BoundCase>([](const BoundCase& c) { return std::string(c.name); }));

TEST_F(MainMenuTest, LeavingWritesTheWayBackIntoTheNetworkReturnRequests) {
    TitleState_MainMenu* m = OpenOn(3, 1);
    (void)m;
    // Shutdown makes the menu leave without a choice, and the requests are read after it because
    // leaving is what writes them: item 3 + 1 = 4 on page 1, in all three slots.
    manager->Shutdown();
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(SameRequest(NetState::GetReturnRequest(NetStatePtr, slot), 0, kTitleStateMainMenu, 4, 1));
}

TEST_F(MainMenuTest, TheNetworkNoticesShowOnlyTheFirstTime) {
    TitleState_MainMenu* m = OpenOn(1, 5);  // item 22
    Choose(m);
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0047");
    // The second notice is opened by the answer to the first, and the lobby is requested after the
    // second.
    MessageWindowControl::Answer(0);
    EXPECT_EQ(MessageWindowControl::History().back().text, "TA1_0048");
    MessageWindowControl::Answer(0);
    EXPECT_EQ(manager->pendingId, kTitleStateNetLobby);
    EXPECT_EQ(NetStatePtr->S32(3600), 514);
}

}  // namespace
