// The in-battle menu: its table, pages and states, and SELECT in a running
// battle through the pause input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/bytes/Bytes.h"
#include "host/AnimPanel.h"
#include "host/ListBox.h"
#include "host/Menu.h"
#include "host/Pad.h"
#include "host/ScreenFader.h"
#include "hostcore/control/FrameClockControl.h"
#include "hostcore/control/GuideOverlayControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/SoundControl.h"
#include "hostcore/control/TraceControl.h"
#include "hostcore/tools/packwriter/PackWriter.h"
#include "scene/battle/BattleJudge.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/screen/BattleChoicePrompt.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/screen/BattleMenu.h"
#include "scene/battle/screen/BattleResource2D.h"
#include "scene/battle/screen/ScreenKeys.h"
#include "test_scene_fixture.h"

namespace {

// Message keys of the sample table: the menu title 100, categories 201..206
// with descriptions 301..306, page titles 401..406, rows name 500 + n and
// value 600 + n.
std::vector<uint32_t> MenuTable() {
    std::vector<uint32_t> elements = {100, 48};
    for (uint32_t c = 1; c <= 6; ++c) elements.insert(elements.end(), {200 + c, 300 + c});
    auto section = [&](uint32_t page, uint32_t rows) {
        elements.insert(elements.end(), {400 + page, 48});
        for (uint32_t r = 1; r <= rows; ++r) elements.insert(elements.end(), {500 + 10 * page + r, 600 + 10 * page + r});
    };
    section(1, 2);
    section(2, 0);  // a category without rows
    section(3, 3);
    section(4, 1);
    section(5, 1);
    section(6, 0);
    std::vector<uint32_t> words = {uint32_t(elements.size() / 2), 8};
    words.insert(words.end(), elements.begin(), elements.end());
    return words;
}

std::vector<uint8_t> Bytes(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) WriteU32LE(out.data() + 4 * i, words[i]);
    return out;
}

// The stand-in's text for a message key it does not hold.
std::string KeyText(uint32_t key) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%08X", key);
    return buffer;
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleTestEnv();
        BattleManager::DestroyInstance();
        manager = BattleManager::Instance();
        hud = PackWriter::Build({{BattleMenu::kTableKey, Bytes(MenuTable())}});
        resources.AttachPacks(hud.data(), uint32_t(hud.size()), nullptr, 0);
        menu.Create(&resources);
    }
    void TearDown() override { BattleManager::DestroyInstance(); }

    // One frame with `held` down, the menu drawn as the battle scene does.
    bool Step(uint32_t held = 0) {
        PadControl::SetHeld(held);
        FrameClockControl::Advance();
        HostTrace::BeginFrame(HostTrace::CurrentFrame() + 1);
        return menu.Draw();
    }
    bool StepUntilState(int state, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            if (menu.state == state) return true;
            Step();
        }
        return menu.state == state;
    }
    void Press(uint32_t button) {
        Step(button);
        Step();
    }
    std::string ListCell(int row, int column) {
        ListBoxItem* item = menu.list->GetItems()->At(row);
        return item ? std::string(item->GetCells()->At(column)->Text()) : std::string("<none>");
    }

    BattleManager* manager = nullptr;
    std::vector<uint8_t> hud;
    BattleResource2D resources;
    BattleMenu menu;
};

TEST_F(MenuTest, OpensOnItsCategoriesAndRefusesToCloseWhileOpening) {
    ASSERT_EQ(menu.tableCount, 20u);
    ASSERT_EQ(menu.menu->EntryCount(), 6);
    EXPECT_EQ(menu.menu->EntryText(0), KeyText(201));
    EXPECT_EQ(menu.menu->EntryId(5), 6);

    HostTrace::Reset();
    ASSERT_TRUE(menu.SetOpen(true));
    EXPECT_EQ(HostTrace::Count("GuideOverlay::Reset"), 1u) << "the page's guide is reset whole";
    EXPECT_EQ(menu.state, 1);
    EXPECT_EQ(GuideOverlayControl::PartText(6), KeyText(100));  // the menu title
    EXPECT_EQ(GuideOverlayControl::PartText(0), KeyText(301));  // the first category's description
    EXPECT_TRUE(GuideOverlayControl::HasButton(kPadCircle));
    // Opening (states 1 to 3): the battle draws, SELECT does not close.
    for (int s = 0; s < 3; ++s) {
        EXPECT_FALSE(menu.SetOpen(false)) << "state " << menu.state;
        Step();
    }
    EXPECT_EQ(SoundControl::MenuCues().back(), ScreenKeys::kSoundOpen);
    ASSERT_TRUE(StepUntilState(4));
    EXPECT_TRUE(menu.panel->IsOpen());
    EXPECT_TRUE(Step());  // the menu draws the frame

    // Now SELECT closes: cancel cue, guide fades out, closed once the panel settled.
    EXPECT_TRUE(menu.SetOpen(false));
    EXPECT_EQ(menu.state, 5);
    EXPECT_EQ(SoundControl::MenuCues().back(), ScreenKeys::kSoundCancel);
    EXPECT_EQ(GuideOverlayControl::Alpha(), 0.0f);
    ASSERT_TRUE(StepUntilState(0));
    EXPECT_FALSE(menu.open);
    EXPECT_TRUE(Step());  // closed: nothing to run
}

TEST_F(MenuTest, PageListsItsSectionAndBackStandsOnItsCategory) {
    ASSERT_TRUE(menu.SetOpen(true));
    ASSERT_TRUE(StepUntilState(4));
    Press(kPadDown);
    Press(kPadDown);
    EXPECT_EQ(GuideOverlayControl::PartText(0), KeyText(303));  // the cursor's description
    Step(kPadCircle);
    EXPECT_EQ(menu.state, 6);
    EXPECT_EQ(menu.chosenEntry, 3);
    EXPECT_TRUE(GetScreenFader()->IsFading());
    EXPECT_FALSE(menu.SetOpen(false));  // no closing during the fade
    ASSERT_TRUE(StepUntilState(7));
    EXPECT_EQ(menu.page, 3);
    EXPECT_EQ(GuideOverlayControl::PartText(6), KeyText(403));
    EXPECT_TRUE(GuideOverlayControl::HasButton(kPadCross));
    ASSERT_EQ(menu.list->GetItems()->Count(), 3);
    EXPECT_EQ(ListCell(0, 0), KeyText(531));
    EXPECT_EQ(ListCell(2, 1), KeyText(633));
    Step();
    EXPECT_GE(HostTrace::Count("ListBox::Draw"), 1u);

    Step(kPadCross);
    EXPECT_EQ(menu.state, 8);
    ASSERT_TRUE(StepUntilState(4));
    EXPECT_EQ(menu.page, 0);
    EXPECT_EQ(menu.menu->GetCursorIndex(), 2);
    EXPECT_EQ(GuideOverlayControl::PartText(0), KeyText(303));
    // The guide's reset clears its parts, not its buttons: back on the menu
    // CROSS (which closes it there) stays beside CIRCLE.
    EXPECT_TRUE(GuideOverlayControl::HasButton(kPadCircle));
    EXPECT_TRUE(GuideOverlayControl::HasButton(kPadCross));
}

TEST_F(MenuTest, EmptySectionGivesAnEmptyListAndTheSixthShowsThePicture) {
    ASSERT_TRUE(menu.SetOpen(true));
    ASSERT_TRUE(StepUntilState(4));
    Press(kPadDown);
    Step(kPadCircle);
    ASSERT_TRUE(StepUntilState(7));
    EXPECT_EQ(menu.page, 2);
    EXPECT_EQ(menu.list->GetItems()->Count(), 0);
    Step(kPadCross);
    ASSERT_TRUE(StepUntilState(4));

    Press(kPadUp);
    Press(kPadUp);  // wraps to the sixth category
    Step(kPadCircle);
    ASSERT_TRUE(StepUntilState(7));
    EXPECT_EQ(menu.page, BattleMenu::kPicturePage);
    const size_t lists = HostTrace::Count("ListBox::Draw");
    const size_t pictures = HostTrace::Count("CSE::Draw");
    Step();
    EXPECT_EQ(HostTrace::Count("ListBox::Draw"), lists);
    EXPECT_EQ(HostTrace::Count("CSE::Draw"), pictures + 1);
}

TEST_F(MenuTest, CrossOnTheMenuClosesAndAdhocOpensNothing) {
    ASSERT_TRUE(menu.SetOpen(true));
    ASSERT_TRUE(StepUntilState(4));
    Step(kPadCross);
    EXPECT_EQ(menu.state, 5);
    ASSERT_TRUE(StepUntilState(0));
    EXPECT_FALSE(menu.open);

    manager->adhoc = 1;
    EXPECT_FALSE(menu.SetOpen(true));
    EXPECT_FALSE(menu.open);
    EXPECT_EQ(menu.state, 0);
}

// The menu's rows are the table's category elements: a HUD pack without the
// table or with a short one gives no row keyed 0.
TEST_F(MenuTest, RowsComeOnlyFromTheCategoriesTheTableHolds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> pack;
        std::vector<uint32_t> keys;
    };
    const std::vector<uint32_t> shortTable = {4, 8, 100, 48, 201, 301, 202, 302, 203, 303};
    const std::vector<Case> cases = {
        {"no HUD pack", {}, {}},
        {"no table", PackWriter::Build({{0x12345678u, std::vector<uint8_t>(16)}}), {}},
        {"short table", PackWriter::Build({{BattleMenu::kTableKey, Bytes(shortTable)}}), {201, 202, 203}},
        {"whole table", hud, {201, 202, 203, 204, 205, 206}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleResource2D packs;
        packs.AttachPacks(c.pack.data(), uint32_t(c.pack.size()), nullptr, 0);
        BattleMenu built;
        built.Create(&packs);
        ASSERT_NE(built.menu, nullptr);
        ASSERT_EQ(built.menu->EntryCount(), int(c.keys.size()));
        for (size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(built.menu->EntryText(int(i)), KeyText(c.keys[i]));
            EXPECT_EQ(built.menu->EntryId(int(i)), int(i) + 1);
        }
    }
}

// SELECT in a running battle: the pause input opens the menu, the battle
// pauses, a second SELECT once the menu is up closes it and the battle runs.
class MenuSelectTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        EnterLoaded();
        ASSERT_NE(manager_, nullptr);
        manager_->flags &= ~uint32_t(0x106FB0);
        if (manager_->intro) manager_->intro->running = 0;
    }
    void FrameWith(uint32_t held) {
        PadControl::SetHeld(held);
        Frame();
    }
    uint32_t Pause() const { return manager_->pauseInput->state; }
};

TEST_F(MenuSelectTest, SelectOpensPausesAndClosesTheMenu) {
    FrameWith(kPadSelect);
    ASSERT_TRUE(manager_->menu->open);
    EXPECT_TRUE(Pause() & BattlePauseInput::kMenuBit);
    EXPECT_TRUE(manager_->IsPaused());
    EXPECT_TRUE(SoundControl::IsPaused());
    FrameWith(0);
    FrameWith(kPadSelect);  // still opening: not closed
    EXPECT_TRUE(manager_->menu->open);
    EXPECT_LT(manager_->menu->state, 4);
    FrameWith(0);
    ASSERT_TRUE(RunUntil([this] { return manager_->menu->state == 4; }, 60));

    FrameWith(kPadSelect);
    EXPECT_EQ(manager_->menu->state, 5);
    FrameWith(0);
    ASSERT_TRUE(RunUntil([this] { return !(Pause() & BattlePauseInput::kMenuBit); }, 60));
    EXPECT_FALSE(manager_->menu->open);
    EXPECT_FALSE(SoundControl::IsPaused());
    EXPECT_FALSE(manager_->IsPaused());
}

TEST_F(MenuSelectTest, SelectOpensNothingWhereTheBattleForbidsIt) {
    struct Case {
        const char* name;
        void (*set)(BattleManager*);
    };
    const Case cases[] = {
        {"menus disabled", [](BattleManager* m) { m->pauseInput->state |= BattlePauseInput::kMenusDisabled; }},
        {"battle decided", [](BattleManager* m) { m->flags |= kBattleDecided; }},
        {"lesson busy", [](BattleManager* m) { m->flags |= kBattleLessonBusy; }},
        {"ad hoc", [](BattleManager* m) { m->adhoc = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t flags = manager_->flags;
        const uint32_t pause = manager_->pauseInput->state;
        c.set(manager_);
        FrameWith(kPadSelect);
        EXPECT_FALSE(manager_->menu->open);
        EXPECT_FALSE(Pause() & BattlePauseInput::kMenuBit);
        FrameWith(0);
        manager_->flags = flags;
        manager_->pauseInput->state = pause;
        manager_->adhoc = 0;
    }
    // Only the refused open plays the cancel cue (ad hoc, where the menu cannot open).
    EXPECT_EQ(std::count(SoundControl::MenuCues().begin(), SoundControl::MenuCues().end(), ScreenKeys::kSoundCancel),
              1);
}

// The finishing choice's TRIANGLE panel names the fighter the judge
// recorded last as newly defeated, with its style and level.
TEST_F(MenuSelectTest, TrianglePanelNamesTheLastNewlyDefeatedFighter) {
    Fighter* beaten = manager_->fighters->FighterGet(1);
    ASSERT_NE(beaten->model, nullptr);
    StartFighter& record = manager_->startInfo->fighters[beaten->slot];
    record.styleId = 3;
    record.styleLevel = 2;
    for (int32_t& id : manager_->judge->newDefeatedIds) id = -1;
    manager_->judge->newDefeatedIds[0] = 9999;  // no such fighter
    manager_->judge->newDefeatedIds[1] = beaten->recordIndex;

    BattleChoicePrompt* prompt = manager_->choicePrompt;
    CSENode* panel = prompt->layout->GetNodeAt(1);
    prompt->Start(true);
    prompt->SetKind(3);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(prompt->layout->GetNodeById(402)->Text(), "character " + std::to_string(record.fighterId));
    EXPECT_EQ(prompt->layout->GetNodeById(401)->Text(), "style 3 level 2");
    prompt->SetKind(2);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(prompt->count, 0);
}

}  // namespace
