// The menus: the count helpers, who may change clothes or use friends, the
// clothes and heat-action rows, the viewer's poses, the results' texts, the
// item sort's way back, and the setting tables read from the disc.
#include <cmath>
#include <cstdio>
#include <string>

#include "hideout_test_env.h"
#include "host/BattleRecords.h"
#include "host/FriendWindow.h"
#include "host/ItemWindow.h"
#include "host/ListBox.h"
#include "host/Menu.h"
#include "host/ModelViewer.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/PlayerData.h"
#include "host/TabWindow.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/GameMenuControl.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/common/menu/MenuResourceManager.h"
#include "scene/hideout/HideoutCompleteTabbed.h"
#include "scene/hideout/HideoutMenuChangeClothes.h"
#include "scene/hideout/HideoutMenuNetTeam.h"
#include "scene/hideout/HideoutMenuResult.h"
#include "scene/hideout/HideoutMenuTop.h"
#include "scene/hideout/HideoutMenuWindows.h"

namespace hideout_test {
namespace {
// The helpers are static functions and need no scene, hence TEST without a fixture. Both numbers
// get the width of the total or `minDigits`, whichever is larger: 7 of 120 with two digits becomes
// 007/120.
TEST(HideoutMenuHelpers, CountsTimesRatiosAndDifficulties) {
    const struct {
        int done, total, minDigits;
        const char* text;
    } counts[] = {{7, 120, 2, "007/120"},
                  {7, 9, 2, "07/09"},
                  {0, 0, 1, "0/0"},
                  {5, 100, 2, "005/100"},
                  {1234, 2000, 3, "1234/2000"}};
    for (const auto& c : counts) {
        char out[32];
        HideoutManuBase::FormatCount(out, sizeof out, c.done, c.total, c.minDigits);
        EXPECT_STREQ(out, c.text);
    }
    char out[32];
    // 59 seconds are 0 minutes, so the format loses its first three characters, "%sm", and only
    // the seconds part is filled.
    HideoutMenuResult::FormatPlayTime(out, sizeof out, "%sm%ss", 59);
    EXPECT_STREQ(out, "59s") << "under a minute the minutes part is cut";
    HideoutMenuResult::FormatPlayTime(out, sizeof out, "%sm%ss", 60);
    EXPECT_STREQ(out, "1m0s");
    // Minutes are not split into hours: 7261 = 121 * 60 + 1.
    HideoutMenuResult::FormatPlayTime(out, sizeof out, "%sm%ss%s", 7261);
    EXPECT_STREQ(out, "121m1s") << "a third mark takes nothing";
    // "%s" has two characters and the minutes part to be cut has three, so nothing remains to
    // print.
    HideoutMenuResult::FormatPlayTime(out, sizeof out, "%s", 5);
    EXPECT_STREQ(out, "") << "a format no longer than the minutes part leaves nothing";
    HideoutMenuResult::FormatPlayTime(out, sizeof out, nullptr, 125);
    EXPECT_STREQ(out, "");
    char wide[64];
    // 125 seconds are 2 minutes and 5 seconds. The buffer has 64 bytes, so the cut after "play"
    // comes from the helper's own limit and not from the room given.
    HideoutMenuResult::FormatPlayTime(wide, sizeof wide, "%s minutes and %s seconds of play so far", 125);
    EXPECT_STREQ(wide, "2 minutes and 5 seconds of play") << "cut to 31 characters whatever the room";
    // A room of 4 takes three characters and the terminator.
    HideoutMenuResult::FormatPlayTime(out, 4, "%sm%ss", 125);
    EXPECT_STREQ(out, "2m5");
    HideoutMenuResult::FormatRatio(out, sizeof out, "%s per fight", 0.12345f);
    EXPECT_STREQ(out, "0.123 per fight");
    // The ratio is cut after three decimals, while printf's "%.3f" would round 0.9999 to 1.000.
    HideoutMenuResult::FormatRatio(out, sizeof out, "%s", 0.9999f);
    EXPECT_STREQ(out, "0.999") << "never rounded up";
    // Indices on both sides of the valid range give an empty string, so a caller can print the
    // result without checking it.
    EXPECT_STREQ(HideoutMenuResult::DifficultyName(4), "");
    EXPECT_STREQ(HideoutMenuResult::DifficultyName(-1), "");
    EXPECT_STREQ(HideoutMenuResult::DifficultyName(3), "CMN_EXTRA-HARD");
}

// Takes snprintf as the measure: each value goes through it and through the hand-written helper,
// with the same room, and the strings must be equal.
TEST(HideoutMenuHelpers, HandFormattedNumbersMatchPrintf) {
    // The counts and the values around a text are written by hand: they must
    // read as printf writes them, cut to the room the same way.
    const struct {
        int done, total, digits, room;
    } pairs[] = {{7, 120, 3, 32}, {-5, 12, 3, 32}, {1234, 5, 3, 32},  {0, 0, 0, 32},
                 {-2147483647 - 1, 2147483647, 3, 32}, {12, 345, 3, 5}, {12, 345, 3, 1}};
    for (const auto& c : pairs) {
        char expected[64], out[64];
        // The star takes the width from the arguments, and a minus sign counts towards it, so -5
        // in three digits is "-05". In a room of 5, "012/345" is cut to "012/", and a room of 1
        // holds the terminator alone.
        std::snprintf(expected, size_t(c.room), "%0*d/%0*d", c.digits, c.done, c.digits, c.total);
        HideoutManuBase::FormatPadded(out, c.room, c.done, c.total, c.digits);
        EXPECT_STREQ(out, expected) << c.done << "/" << c.total << " in " << c.room;
    }
    for (int v : {0, 7, -7, 65535, -2147483647 - 1}) {
        // Eight bytes are too few for the lowest int, which is 11 characters long, so that value
        // checks the cut as well: "-214748" is left.
        char expected[8], out[8];
        std::snprintf(expected, sizeof expected, "%d", v);
        HideoutManuBase::FormatIntWide(out, sizeof out, v);
        EXPECT_STREQ(out, expected);
    }
    // Three decimals as printf rounds them: ties to even, a sign kept on a
    // zero, the long and the non-finite passed to printf itself.
    const float floats[] = {0.0f,     -0.0f,   0.0625f, 0.1875f,  -0.0625f,  0.12345f, 0.9999f,  -1e-5f,
                            123456.789f, 1e14f, 1e16f,   -3e38f,   INFINITY,    -INFINITY,     NAN};
    // 0.0625 and 0.1875 are exact in binary, so both are true ties at the third decimal: they
    // become 0.062 and 0.188, the even neighbours.
    for (float v : floats) {
        // Written out with three decimals, -3e38 takes 44 characters, so 64 bytes hold the longest
        // value of the list uncut.
        char expected[64], got[64];
        std::snprintf(expected, sizeof expected, "%.3f", double(v));
        HideoutManuBase::FormatFloatWide(got, sizeof got, v);
        EXPECT_STREQ(got, expected) << v;
        // Cutting the full text at index 4 gives the expectation for the small buffer. For "inf"
        // and "nan" the string has already ended before that place and does not change.
        expected[4] = '\0';  // what a buffer of 5 keeps of it
        HideoutManuBase::FormatFloatWide(got, 5, v);
        EXPECT_STREQ(got, expected) << v << " in 5";
    }
    char out[8];
    // "[42] pts" has eight characters and the buffer keeps seven of them.
    HideoutManuBase::FormatWithInt(out, sizeof out, "[%s] pts", 42);
    EXPECT_STREQ(out, "[42] pt");
    // Only "%s" takes the number, once; every other character stays as it is.
    const struct {
        const char* format;
        int room;
        const char* expected;
    } texts[] = {{"%%s", 16, "%5"},     {"a%sb%sc", 16, "a5bc"}, {"100%", 16, "100%"}, {"%", 16, "%"},
                 {"%d pts", 16, "%d pts"}, {nullptr, 16, ""},     {"ab%s", 1, ""},      {"ab%s", 3, "ab"},
                 {"%s%", 16, "5%"},        {"%%%s", 16, "%%5"},   {"s%ss%s", 16, "s5s"}, {"", 16, ""}};
    // A percent sign is left alone unless an "s" follows it directly: in "%%s" the first stays and
    // the second begins the mark, giving "%5". A null format counts as an empty one.
    for (const auto& c : texts) {
        char text[16];
        HideoutManuBase::FormatWithInt(text, c.room, c.format, 5);
        EXPECT_STREQ(text, c.expected) << (c.format ? c.format : "null") << " in " << c.room;
    }
}

// Fixture for the menus outside the completion lists' own tests: opens a menu directly by its id
// and reads the texts of a list's rows.
class HideoutMenusTest : public HideoutTest {
protected:
    // The two frames after the wait let the menu run before the test presses anything.
    void OpenMenu(int id) {
        Open(id, 0, 0);
        ASSERT_TRUE(WaitForMenu(id));
        Frames(2);
    }
    // The texts are copied into strings, so the result can be compared as one vector and does not
    // depend on the list staying as it is.
    static std::vector<std::string> RowTexts(ListBox* list) {
        std::vector<std::string> out;
        for (int r = 0; r < list->GetItems()->Count(); ++r) out.emplace_back(list->GetItems()->At(r)->Text());
        return out;
    }
};

TEST_F(HideoutMenusTest, CostumesThatCannotChangeMakeClothesUnavailableAndFriendsUnusable) {
    const struct {
        int costume;
        bool changeable;
    } rows[] = {{1, true}, {7, false}, {2, false}, {35, false}};
    for (const auto& r : rows) {
        // Each costume gets a scene of its own. The first pass closes the scene that gtest's SetUp
        // made, which has not been opened yet.
        TearDown();
        SetUp();
        // The costume is written after SetUp and before the menu opens, so the top menu is built
        // with it in force.
        CityState::SetCostume(CityStatePtr, r.costume);
        OpenMenu(HideoutMenuId::kTop);
        Menu* menu = Current<HideoutMenuTop>()->GetMenu();
        // Checks first that entry 2 is the clothes entry; otherwise the availability read below
        // would belong to some other entry.
        ASSERT_EQ(menu->EntryId(2), HideoutMenuId::kChangeClothes);
        EXPECT_EQ(menu->IsEntryAvailable(2), r.changeable) << r.costume;
        EXPECT_EQ(Controller()->CanUseFriends(), r.changeable) << r.costume;
    }
}

TEST_F(HideoutMenusTest, InNetworkModeFriendsAreForTheHostOnlyAndTheMenuHasSixEntries) {
    NetState::SetActive(NetStatePtr, 1);
    // Costume 7 rules out friends outside network mode, as the test above shows, so a true answer
    // here proves that the costume is not consulted.
    CityState::SetCostume(CityStatePtr, 7);
    OpenMenu(HideoutMenuId::kTop);
    EXPECT_EQ(Current<HideoutMenuTop>()->GetMenu()->EntryCount(), 6);
    // The session's host is player 0 of the network state.
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 1);
    EXPECT_FALSE(Controller()->CanUseFriends());
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 0);
    EXPECT_TRUE(Controller()->CanUseFriends()) << "the costume does not matter in network mode";
}

// The session's host marks the network state as the hideout opens; a guest
// leaves it as it was.
TEST_F(HideoutMenusTest, OpeningTheHideoutSetsTheNetworkFlagOnTheHostOnly) {
    NetState::SetActive(NetStatePtr, 1);
    for (int own : {0, 1}) {
        TearDown();
        SetUp();
        // Set after this pass's SetUp and before the menu opens, because the flag is written while
        // the hideout opens.
        NetState::SetActive(NetStatePtr, 1);
        NetStatePtr->SetS32(NetState::kOwnPlayerWord, own);
        OpenMenu(HideoutMenuId::kTop);
        // Player 0 finds the flag at 1, and player 1 finds it still at 0, the value it had before.
        EXPECT_EQ(NetStatePtr->S32(NetState::kFlagWord), own == 0 ? 1 : 0) << "own player " << own;
    }
}

// Menu 14 opens hostcore's in-game menu at its battle page over the hideout
// layout, captioned by the mode, and takes the player back to the top menu,
// at the row it was opened from, once the in-game menu is closed.
TEST_F(HideoutMenusTest, NetworkBattleRunsTheInGameMenuAndReturnsToTheTopMenuWhenItCloses) {
    NetState::SetActive(NetStatePtr, 1);
    Open(HideoutMenuId::kTop, 1, 0);  // mode 1: the battle caption
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kTop));
    // The pushed 4 is the row the top menu should return to; it is read back at the very end of
    // the test.
    Controller()->PushCursor(4);
    // The trace is cleared before the menu is opened, so the guide calls gathered below are those
    // made on the way into menu 14.
    HostTrace::Reset();
    Controller()->OpenMenu(HideoutMenuId::kNetBattle);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kNetBattle));
    // Its guide: after the reset only the caption part is shown, and the
    // part the other menus show beside it (8) is never touched.
    std::vector<int> shown, hidden;
    for (const TraceRecord& r : HostTrace::Calls())
        for (size_t k = 0; k < r.args.size(); ++k) {
            // Each argument is read as a part number and negative ones are skipped, so a call that
            // names several parts adds each of them, in call order.
            const int part = int(r.args[k].AsInt());
            if (part < 0) continue;
            if (r.op == "GuideOverlay::SetPartVisible") shown.push_back(part);
            if (r.op == "GuideOverlay::SetPartHidden") hidden.push_back(part);
        }
    EXPECT_EQ(shown, (std::vector<int>{6}));
    EXPECT_EQ(hidden, (std::vector<int>{0, 2, 3, 5, 9}));
    EXPECT_TRUE(GuideOverlayControl::IsPartVisible(6));
    EXPECT_FALSE(GuideOverlayControl::IsPartVisible(8));
    Frames(1);
    ASSERT_EQ(GameMenuControl::Pages().size(), 1u);
    const GameMenuControl::Opened& page = GameMenuControl::Pages()[0];
    // Page 3 is opened with the values 0 and 1, and the hideout's own layout is passed along with
    // them.
    EXPECT_EQ(page.page, 3);
    EXPECT_EQ(page.a, 0);
    EXPECT_EQ(page.b, 1);
    EXPECT_EQ(page.extra, Controller()->GetLayout());
    GameMenu* menu = GetGameMenu();
    // Both bits of 0x600 have to be set; a test for a non-zero result would pass with either one
    // alone.
    EXPECT_EQ(menu->flags & 0x600u, 0x600u);
    EXPECT_STREQ(menu->caption, "YC0_0040");
    // While the in-game menu is up the hideout stays on menu 14.
    Frames(20);
    EXPECT_EQ(Controller()->currentId, HideoutMenuId::kNetBattle);
    EXPECT_EQ(GameMenuControl::Pages().size(), 1u) << "opened once";
    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kTop));
    EXPECT_EQ(Current<HideoutMenuTop>()->GetMenu()->GetCursorIndex(), 4) << "back at the row it was opened from";
}

TEST_F(HideoutMenusTest, WornClothesRowIsDisabledAndNamedAndUnownedClothesAreNotListed) {
    // Costume 1 is the white suit and it stands in row 1, so the worn row is not simply the first
    // one.
    CityState::SetCostume(CityStatePtr, 1);
    OpenMenu(HideoutMenuId::kChangeClothes);
    auto* menu = Current<HideoutMenuChangeClothes>();
    ASSERT_NE(menu, nullptr);
    // The tracksuit's item (904) is not owned.
    EXPECT_EQ(RowTexts(menu->list), (std::vector<std::string>{"Grey suit", "White suit"}));
    EXPECT_TRUE(menu->list->GetItems()->At(0)->IsEnabled());
    EXPECT_FALSE(menu->list->GetItems()->At(1)->IsEnabled()) << "the white suit is worn";
    EXPECT_EQ(GetTabWindow()->Title(), "Wearing White suit");
    EXPECT_EQ(menu->FindIcon(1), 1);
    EXPECT_EQ(menu->FindIcon(11), 1) << "costume 11 without a record shows icon 1";
    // A costume with neither a record nor a rule of its own gives -1, so a caller has to check the
    // index before using it.
    EXPECT_EQ(menu->FindIcon(12), -1);
}

// The choice is made in row 1 with costume 0 worn. The saved costume changes only when `step` has
// gone from 1 back to 0, so the state must not be read in between as if the change were done.
TEST_F(HideoutMenusTest, ChoosingOtherClothesWritesTheCostumeAfterTheChangeAnimation) {
    OpenMenu(HideoutMenuId::kChangeClothes);
    auto* menu = Current<HideoutMenuChangeClothes>();
    Press(kPadDown);
    Press(kPadCircle);
    EXPECT_EQ(menu->step, 1);
    EXPECT_EQ(CityState::GetCostume(CityStatePtr), 0) << "not before the change animation ends";
    ASSERT_TRUE(RunUntil([&] { return menu->step == 0; }));
    EXPECT_EQ(CityState::GetCostume(CityStatePtr), 1);
    // The saved costume, the viewer's model and the rows have to agree afterwards: the suit taken
    // off can be chosen again and the new one cannot.
    EXPECT_EQ(menu->model->Costume(), 1);
    EXPECT_TRUE(menu->list->GetItems()->At(0)->IsEnabled());
    EXPECT_FALSE(menu->list->GetItems()->At(1)->IsEnabled());
    // The viewer draws cut to the frame's rectangle (its metrics 0-3).
    HostTrace::Reset();
    menu->Draw();
    const TraceRecord* scissor = HostTrace::Last("Graphics::SetScissor");
    ASSERT_NE(scissor, nullptr);
    // The scissor's four arguments must equal metrics 0 to 3 in that order, so the model stays
    // inside the frame wherever the file puts it.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(scissor->args[size_t(k)].i, menu->metrics[k]) << k;
}

TEST_F(HideoutMenusTest, PosesStartAfterFiveIdleSecondsAndSquareCyclesOneToFour) {
    OpenMenu(HideoutMenuId::kChangeClothes);
    auto* menu = Current<HideoutMenuChangeClothes>();
    EXPECT_EQ(menu->pose, 0) << "no pose right after entry";
    // The frame limit bounds the wait, so a pose that does not start fails the test instead of
    // hanging it.
    ASSERT_TRUE(RunUntil([&] { return menu->pose != 0; }, 200));
    EXPECT_EQ(menu->pose, 1);
    // A pose number is the index of its motion; entry 0 is the idle loop that plays while no pose
    // is on.
    EXPECT_EQ(menu->model->Motion(), HideoutMenuChangeClothes::kPoseMotions[1]);
    std::vector<int> poses;
    for (int i = 0; i < 4; ++i) {
        Press(kPadSquare);
        poses.push_back(menu->pose);
    }
    // From pose 1 each press goes one further, and after 4 it starts again at 1; SQUARE does not
    // pass through 0, the idle state.
    EXPECT_EQ(poses, (std::vector<int>{2, 3, 4, 1}));
    // A pose played once returns to the idle loop.
    ASSERT_TRUE(RunUntil([&] { return menu->pose == 0; }, 200));
    EXPECT_EQ(menu->model->Motion(), HideoutMenuChangeClothes::kPoseMotions[0]);
}

TEST_F(HideoutMenusTest, HeatListKeepsUndiscoveredRowsDisabledAndDropsStyleBoundOnes) {
    // Heat actions are list 3 of the play records. Action 0 is discovered, so row 0 is the one
    // enabled row the test needs beside a disabled one.
    PlayRecords_SetDone(PlayRecordsPtr, 3, 0, true);  // HEAT_A done; HEAT_B not
    OpenMenu(HideoutMenuId::kCompleteHeat);
    auto* list = Current<HideoutCompleteHeat>();
    ASSERT_NE(list, nullptr);
    ListBoxItems* items = list->list->GetItems();
    ASSERT_EQ(items->Count(), 3) << "the style-bound action is missing while style 3 is not learnt";
    EXPECT_TRUE(items->At(0)->IsEnabled());
    EXPECT_FALSE(items->At(1)->IsEnabled());
    EXPECT_EQ(items->At(1)->Text(), "???");
    EXPECT_EQ(items->At(1)->GetCells()->At(1)->Text(), "???");
    // Action 2 is the one left out, so row 2 holds action 3. A row's index is therefore not its
    // action number, and code has to go by the row's value.
    EXPECT_EQ(items->At(2)->GetValue(), 3);
    // With the style learnt the row is there.
    TearDown();
    SetUp();
    // The style levels are 32-bit words, so style 3 lies 12 bytes after the first. It is written
    // after SetUp and before the list is built.
    PlayerDataPtr->SetS32(PlayerData::kStyleLevels + 4 * 3, 1);
    OpenMenu(HideoutMenuId::kCompleteHeat);
    EXPECT_EQ(Current<HideoutCompleteHeat>()->list->GetItems()->Count(), 4);
}

// Two neighbouring actions are made new, so one step shows both halves of the rule: the entry left
// is seen and the entry reached stays new.
TEST_F(HideoutMenusTest, LeavingANewEntryWithTheCursorClearsItsMarkOnce) {
    PlayRecords_SetDone(PlayRecordsPtr, 3, 0, true);
    PlayRecords_SetDone(PlayRecordsPtr, 3, 1, true);
    OpenMenu(HideoutMenuId::kCompleteHeat);
    EXPECT_TRUE(PlayRecords_ActionIsNew(PlayRecordsPtr, 0)) << "new while under the cursor";
    Press(kPadDown);
    EXPECT_FALSE(PlayRecords_ActionIsNew(PlayRecordsPtr, 0));
    EXPECT_TRUE(PlayRecords_ActionIsNew(PlayRecordsPtr, 1));
}

TEST_F(HideoutMenusTest, ItemSortIgnoresCrossWhileASlotIsPickedUpAndSortsTheBag) {
    ItemBag bag = GetItemBag(ItemStorePtr, 0);
    // The two items lie in the wrong order with a gap between them, so sorting has both to
    // exchange them and to close up the slots.
    bag.SetSlot(0, 40, 1);
    bag.SetSlot(3, 12, 2);
    OpenMenu(HideoutMenuId::kItemSort);
    auto* menu = Current<HideoutMenuItemSort>();
    ASSERT_NE(menu, nullptr);
    Press(kPadCircle);
    // Held() gives the slot picked up, so 0 is a valid answer and -1 means that nothing is held.
    EXPECT_EQ(menu->window->Held(), 0);
    Press(kPadCross);
    EXPECT_EQ(Controller()->currentId, HideoutMenuId::kItemSort) << "cross puts the slot back, it does not leave";
    EXPECT_EQ(menu->window->Held(), -1);
    Press(kPadTriangle);
    // The lower item id comes first: 12 moves from slot 3 to slot 0, 40 to slot 1, and slot 3
    // reads 0, which is an empty slot.
    EXPECT_EQ(bag.SlotItem(0), 12);
    EXPECT_EQ(bag.SlotItem(1), 40);
    EXPECT_EQ(bag.SlotItem(3), 0);
    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kTop));
}

TEST_F(HideoutMenusTest, FriendsWindowGetsTheUseFlagAndClosingReturnsToTheTopMenu) {
    OpenMenu(HideoutMenuId::kFriend);
    auto* menu = Current<HideoutMenuFriend>();
    ASSERT_NE(menu, nullptr);
    // Outside network mode and with the costume left as set up, the window must be told that
    // friends can be used.
    EXPECT_EQ(menu->window->useFlag, 1);
    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kTop));
}

TEST_F(HideoutMenusTest, ResultsListBothGroupsAndTabsRefillFromRowZero) {
    PlayRecords_AddCount(PlayRecordsPtr, 0, 59);
    // The story list holds a single one-byte record with the value 0.
    files.Set(HideoutMenuResult::kStatList, Table(1, 1, Bytes{0}));
    OpenMenu(HideoutMenuId::kResult);
    auto* menu = Current<HideoutMenuResult>();
    ASSERT_NE(menu, nullptr);
    // Three story rows (a list of count 1), the ratio and 34 counters.
    EXPECT_EQ(menu->list->GetItems()->Count(), 3 + 1 + 34);
    // The cursor is moved off row 0 first; without that, the row 0 expected after the tab change
    // would prove nothing.
    Press(kPadDown);
    Press(kPadR);
    EXPECT_EQ(GetTabWindow()->GetCurrentTab(), 1);
    EXPECT_EQ(menu->list->GetItems()->Count(), 3);
    EXPECT_EQ(menu->list->cursorRow, 0);
}

TEST_F(HideoutMenusTest, ResultRowsShowTheirOwnLabelAndFormat) {
    // Labels and formats are looked up once with the resources; each row
    // must still pair its own label with its own format.
    files.messages +=
        "@785FE069+0101 Total\n@D82200BA+0101 %s jobs\n@785FE069+0000 Played\n@D82200BA+0000 %sm%ss\n"
        "@785FE069+0061 Tally one\n@D82200BA+0061 x%s\n@785FE069+0062 Tally two\n@D82200BA+0062 %s!\n";
    // Counters 0 and 1 get different values, so a row that took its neighbour's label, format or
    // number would show.
    PlayRecords_AddCount(PlayRecordsPtr, 0, 59);
    PlayRecords_AddCount(PlayRecordsPtr, 1, 3);
    files.Set(HideoutMenuResult::kStatList, Table(1, 1, Bytes{0}));
    OpenMenu(HideoutMenuId::kResult);
    auto* menu = Current<HideoutMenuResult>();
    ASSERT_NE(menu, nullptr);
    // Joins a row's label and value with a bar, so that one comparison checks that the two belong
    // together.
    auto row = [&](int r) {
        ListBoxItem* item = menu->list->GetItems()->At(r);
        return std::string(item->Text()) + "|" + std::string(item->GetCells()->At(1)->Text());
    };
    EXPECT_EQ(row(1), "Total|" + std::to_string(PlayRecords_GetTotal(PlayRecordsPtr)) + " jobs");
    // Only the label and the bar, seven characters, are compared, as the play time itself is not
    // fixed by this test.
    EXPECT_EQ(row(2).substr(0, 7), "Played|");
    // The three story rows and the ratio fill rows 0 to 3, so row 4 is counter 0, with texts
    // numbered 0061, and row 5 is counter 1, numbered 0062.
    EXPECT_EQ(row(4), "Tally one|x59");
    EXPECT_EQ(row(5), "Tally two|3!");
    char missing[32];
    // Row 6 is counter 2 and its texts would be number 63. The expected keys come from appending
    // that number in four digits to the label's and the format's base hash.
    std::snprintf(missing, sizeof missing, "#%08X|#%08X", NameHashAppendNumber(0x785FE069u, 63, 4),
                  NameHashAppendNumber(0xD82200BAu, 63, 4));
    EXPECT_EQ(row(6), missing) << "a text the disc lacks shows its key";
    Press(kPadR);
    EXPECT_EQ(row(1), "Total|" + std::to_string(PlayRecords_GetTotal(PlayRecordsPtr)) + " jobs");
}

// The completion menu's header count is hostcore's sum over the lists.
TEST_F(HideoutMenusTest, CompletionHeaderShowsHostcoresCount) {
    // The host's answer is fixed at 123, so the number in the header must come from that call and
    // not from adding up rows in the menu.
    HostTrace::SetResult("PlayRecords_CompletionDone", 123);
    OpenMenu(HideoutMenuId::kComplete);
    // The part after the slash is left out of the comparison, as only the done count is set here.
    EXPECT_EQ(std::string(Current<HideoutCompleteBase>()->counts).substr(0, 4), "123/");
}

// The completion menu confirms its frame only for a row chosen, and a list
// backed out of confirms nothing: each menu is left once it has acted.
TEST_F(HideoutMenusTest, CompletionFramesAreConfirmedOnlyForAChoice) {
    OpenMenu(HideoutMenuId::kComplete);
    // Four steps lead from the first row to the title list's row, the one the first CIRCLE
    // chooses.
    for (int i = 0; i < 4; ++i) Press(kPadDown);
    const struct {
        uint32_t pad;
        int goesTo;
        size_t confirms;
    } steps[] = {
        {kPadCircle, HideoutMenuId::kCompleteFirst + 4, 1},  // the title list
        {kPadCross, HideoutMenuId::kComplete, 0},
        {kPadCross, HideoutMenuId::kTop, 0},
    };
    for (const auto& s : steps) {
        // The trace is cleared for each step, so the count checked belongs to one button press
        // alone.
        HostTrace::Reset();
        Press(s.pad);
        ASSERT_TRUE(WaitForMenu(s.goesTo)) << s.goesTo;
        EXPECT_EQ(HostTrace::Count("MenuFrame::Confirm"), s.confirms) << s.goesTo;
        // Lets the menu just reached settle before the next step presses its button.
        Frames(2);
    }
}

TEST_F(HideoutMenusTest, MenuIdWithoutAMenuReturnsToItsCallerAtTheCursorItPushed) {
    // A first-menu id from outside (a boot argument) may name no menu.
    OpenMenu(HideoutMenuId::kComplete);
    Press(kPadDown);
    Press(kPadDown);
    // The unknown id is asked for first and the cursor pushed after it, both before the next frame
    // runs; the pushed 2 is the row to come back to.
    Controller()->OpenMenu(42);
    Controller()->PushCursor(2);
    Frames(1);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kComplete));
    EXPECT_NE(Console::Text().find("menu 42 is not available"), std::string::npos);
    EXPECT_EQ(Current<HideoutCompleteBase>()->list->cursorRow, 2);
    // The way back takes the pushed cursor off the stack; one left there would be used up by some
    // later return.
    EXPECT_TRUE(Controller()->cursorStack.empty());
}

TEST_F(HideoutMenusTest, SettingTablesAreCheckedAgainstTheirEntries) {
    Bytes heat;
    // The category runs through 1 to 5 over and over, so the 300 records are spread over five
    // categories.
    for (int i = 0; i < 300; ++i) HeatRecord(&heat, "HEAT_A", 1 + i % 5, 0, 0);
    files.Set(0x85B208F2u, Table(300, 12, heat));                              // more than 255 rows
    files.Set(0xC01F9F8Eu, Table(9, 12, Bytes(12 * 2, 0)));                    // claims 9, holds 2
    files.Set(HashName("texture.bin"), Table(1, 6, Bytes{1, 2, 3, 4, 5, 6}));  // records under 8 bytes
    OpenMenu(HideoutMenuId::kCompleteHeat);
    MenuResourceManager* resources = MenuResourceManager::GetInstance();
    EXPECT_EQ(resources->actionCount, 300);
    // All 300 rows must be there: a count kept in one byte would have left 300 - 256 = 44.
    EXPECT_EQ(Current<HideoutCompleteHeat>()->list->GetItems()->Count(), 300);
    // Nine records of 12 bytes need 108 bytes and only 24 are there. The table is refused as a
    // whole, with the pointer null and the count zero, rather than read as two records.
    EXPECT_EQ(resources->gameRecords, nullptr);
    EXPECT_EQ(resources->gameCount, 0);
    EXPECT_NE(Console::Text().find("holds 9 records of 12 bytes"), std::string::npos);
    const Color white = {0xFFFFFFFFu};
    HostTrace::Reset();
    // The texture table was refused too, so even sprite 0 has no record; drawing it must do
    // nothing instead of reading past the six bytes.
    resources->DrawSprite(0, 10, 10, &white, false);
    EXPECT_EQ(HostTrace::Count("TexturedPrimitive::Draw"), 0u);
}
}  // namespace
}  // namespace hideout_test

namespace hideout_test {
namespace {
// The pairs 99 and 100, 649 and 650, 1249 and 1250 lie on both sides of a threshold, so reaching
// the exact number is enough. Points below zero stay at rank 0 and the top rank 9 has no upper
// end.
TEST(HideoutNetTeamRanks, PointsReachTheThresholdsInOrder) {
    const struct {
        int points, rank;
    } rows[] = {{0, 0}, {99, 0}, {100, 1}, {649, 5}, {650, 6}, {1249, 8}, {1250, 9}, {99999, 9}, {-5, 0}};
    for (const auto& r : rows) EXPECT_EQ(HideoutMenuNetTeam::RankOf(r.points), r.rank) << r.points;
}

// Fixture for the team menu: network mode on, the texts of its rows, and a table of two records of
// different types.
class HideoutNetTeamTest : public HideoutTest {
protected:
    void SetUp() override {
        HideoutTest::SetUp();
        NetState::SetActive(NetStatePtr, 1);
        files.messages += "NR_ROW %s rank %s\nNR_CELL %s\nNR_PLAIN %s wins\n@B2C6603E+0042 Rank two\n";
        Bytes recs;
        // A record is four 32-bit words and two 16-bit ones, 20 bytes: the type, the row's text,
        // the cell's text, a zero, then two values. This one is of type 2, with style 11 and rank
        // 3.
        PutU32(&recs, 2);
        PutU32(&recs, HashName("NR_ROW"));
        PutU32(&recs, HashName("NR_CELL"));
        PutU32(&recs, 0);
        PutU16(&recs, 11);
        PutU16(&recs, 3);
        // The second record is of type 1 and uses one text for both row and cell. Its first value,
        // 5, is the number shown in "5 wins".
        PutU32(&recs, 1);
        PutU32(&recs, HashName("NR_PLAIN"));
        PutU32(&recs, HashName("NR_PLAIN"));
        PutU32(&recs, 0);
        PutU16(&recs, 5);
        PutU16(&recs, 6);
        files.Set(HideoutMenuNetTeam::kRecordTable, Table(2, 20, recs));
    }
    HideoutMenuNetTeam* OpenTeam() {
        Open(HideoutMenuId::kNetTeam, 0, 0);
        // An ASSERT needs a function that returns void, so EXPECT is used here and the pointer is
        // returned even after a failed wait; the callers check it.
        EXPECT_TRUE(WaitForMenu(HideoutMenuId::kNetTeam));
        Frames(2);
        return Current<HideoutMenuNetTeam>();
    }
};

TEST_F(HideoutNetTeamTest, ProfileRowsShowRankPointsAndStepsFromTheRecordInForce) {
    // 100 points are just enough for rank 1, and the row is expected to show the name stored as
    // number 0042.
    NetTeamPtr->SetS32(NetTeam::kPoints, 100);
    // Record 1 is in force while bit 0x10 is set: its first step is 4 (shown 05/21).
    NetStatePtr->SetS32(NetProgress::kRecords + NetProgress::kRecordSize + 24, 4);
    HideoutMenuNetTeam* menu = OpenTeam();
    ASSERT_NE(menu, nullptr);
    ListBoxItems* rows = menu->list->GetItems();
    ASSERT_EQ(rows->Count(), 10);
    EXPECT_EQ(rows->At(0)->GetCells()->At(1)->Text(), "Rank two");
    // Steps count from 0 but are shown from 1, so step 0 reads 01. The 4 written to record 1 must
    // not show while record 0 is in force.
    EXPECT_EQ(rows->At(8)->GetCells()->At(1)->Text(), "01/21") << "step 0 of record 0";
    EXPECT_EQ(rows->At(4)->GetCells()->At(1)->Text(), "00/25");
    TearDown();
    SetUp();
    // The flag and the step are both written again after SetUp; with record 1 in force, step 4 now
    // reads 05.
    NetStatePtr->SetU32(NetProgress::kFlags, NetProgress::kProgressSecond);
    NetStatePtr->SetS32(NetProgress::kRecords + NetProgress::kRecordSize + 24, 4);
    EXPECT_EQ(OpenTeam()->list->GetItems()->At(8)->GetCells()->At(1)->Text(), "05/21");
}

// Each build of the list installs its row drawing (the rows have no marks);
// backing out goes to the top menu once, with one back cue, and leaves the
// frame's choice as it stands.
TEST_F(HideoutNetTeamTest, EachListGetsItsRowDrawingAndBackingOutLeavesOnce) {
    // Cleared before the menu opens, so that the first installation of the drawing callback is
    // counted as well.
    HostTrace::Reset();
    HideoutMenuNetTeam* menu = OpenTeam();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(HostTrace::Count("ListBox::SetDrawCallback"), 1u);
    Press(kPadR);
    EXPECT_EQ(HostTrace::Count("ListBox::SetDrawCallback"), 2u) << "the rebuilt list too";
    // The second reset leaves only the way out in the trace, where one back cue and no
    // confirmation are expected.
    HostTrace::Reset();
    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(HideoutMenuId::kTop));
    size_t backCues = 0;
    // The key is compared as unsigned 32-bit, since its top bit is set and a signed value would
    // not match the constant.
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "SePlayer::PlayByKey" && uint32_t(r.args[0].AsInt()) == 0xC5493A16u) ++backCues;
    EXPECT_EQ(backCues, 1u);
    EXPECT_EQ(HostTrace::Count("MenuFrame::Confirm"), 0u);
}

TEST_F(HideoutNetTeamTest, RecordsTabNamesStylesAndGreysOutWhatIsNotAchieved) {
    // One bit per record: 0x2 sets bit 1, so record 1 is achieved and record 0, whose bit is
    // clear, has to be greyed out.
    NetTeamPtr->SetU8(NetTeam::kRecordsDone, 0x2);  // record 1 achieved
    HideoutMenuNetTeam* menu = OpenTeam();
    Press(kPadR);
    menu = Current<HideoutMenuNetTeam>();
    ASSERT_EQ(menu->tab, 1);
    ListBoxItems* rows = menu->list->GetItems();
    ASSERT_EQ(rows->Count(), 2);
    EXPECT_EQ(rows->At(0)->Text(), "STY_0025 rank 3") << "style 11 is named as style 25 in the row";
    EXPECT_EQ(rows->At(0)->GetCells()->At(1)->Text(), "STY_0011");
    EXPECT_FALSE(rows->At(0)->IsEnabled());
    // The format holds one mark, which takes the record's first value; the second value, 6, does
    // not appear in the row.
    EXPECT_EQ(rows->At(1)->Text(), "5 wins");
    EXPECT_TRUE(rows->At(1)->IsEnabled());
    // The cursor stands on row 0 after the tab change, so the help belongs to the record that is
    // still open.
    EXPECT_EQ(GuideOverlayControl::PartText(0), "YB0_0045") << "help of a type-2 record not achieved";
}
}  // namespace
}  // namespace hideout_test
