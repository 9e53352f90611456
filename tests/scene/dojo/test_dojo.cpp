// The dojo: the controller's menu hand-over and requests, the shop's prices
// and purchases, the first-visit explanations, the tutorial list and the move
// demonstration.
#include <algorithm>

#include "dojo_test_env.h"
#include "host/GameFlags.h"
#include "host/ListBox.h"
#include "host/MenuPage.h"
#include "host/ModelViewer.h"
#include "host/NetState.h"
#include "host/Pad.h"
#include "host/SkillNotice.h"
#include "host/TabWindow.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/ScreenFaderControl.h"
#include "hostcore/control/SoundControl.h"
#include "scene/dojo/DojoMoveDemo.h"
#include "scene/dojo/DojoResources.h"

namespace dojo_test {
namespace {
size_t OpenCues() {
    const auto& cues = SoundControl::MenuCues();
    return size_t(std::count(cues.begin(), cues.end(), DojoController::kOpenCue));
}
bool SameRequest(const SceneRequest& r, int id, int a, int b, int c) {
    return r.sceneId == id && r.arg[0] == a && r.arg[1] == b && r.arg[2] == c;
}

TEST_F(DojoTest, AFreshVisitOpensTheTopMenuAtOnceWithCursorZeroAndTheOpenCue) {
    Open(0, 0, 0);
    auto* top = Current<DojoMenuTop>();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Controller()->leavingMenu, nullptr) << "the first menu needs no fade";
    EXPECT_EQ(top->menu->GetCursorIndex(), 0);
    EXPECT_EQ(OpenCues(), 1u);
    EXPECT_TRUE(Controller()->cursorStack.empty());
}

TEST_F(DojoTest, AReturnFromAPunchFightReopensThatShopAndBackingOutRestoresTopIndexOne) {
    Open(DojoMenuId::kPunch, 2, 0);
    ASSERT_NE(Current<DojoMenuPunch>(), nullptr);
    ASSERT_EQ(Controller()->cursorStack, std::vector<uint8_t>{1});
    EXPECT_EQ(Current<DojoMenuPunch>()->shop->SelectedId(), 2);
    EXPECT_EQ(OpenCues(), 0u) << "only {8, 0, 0, 0} opens with the cue";
    // The won fight is recorded after the delay; then CROSS backs out.
    ASSERT_TRUE(RunUntil([&] { return HasTechnique(PlayerDataPtr, 0, 2) && !GetSkillNotice()->IsBusy(1); }));
    HostTrace::Reset();
    Press(kPadCross);
    ASSERT_TRUE(WaitForMenu(DojoMenuId::kTop));
    EXPECT_EQ(HostTrace::Count("CategoryMenu::Term"), 1u) << "the shop's menu is released before its delete";
    auto* top = Current<DojoMenuTop>();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->menu->GetCursorIndex(), 1);
    EXPECT_TRUE(Controller()->cursorStack.empty());
}

TEST_F(DojoTest, LeavingTwiceFadesAndEndsLoadingOnceAndStopsTheMenus) {
    Open(0, 0, 0);
    const int fades = ScreenFaderControl::FadeCount();
    Controller()->RequestExit();
    Controller()->RequestExit();
    EXPECT_EQ(ScreenFaderControl::FadeCount(), fades + 1);
    EXPECT_EQ(HostTrace::Count("SceneManager::EndLoading"), 1u);
    const int state = Current<DojoMenuTop>()->state;
    Frames(3);
    EXPECT_EQ(Current<DojoMenuTop>()->state, state) << "no menu runs while leaving";
    EXPECT_EQ(SceneManagerControl::Transition(), 3);
}

// Leaving, the resources detach the message file (it lives in their second
// arena) before the information panels' layouts go.
TEST_F(DojoTest, LeavingDetachesTheMessagesBeforeThePanelsGo) {
    Open(0, 0, 0);
    DojoPanels* panels = DojoResources::GetInstance()->GetPanels();
    ASSERT_TRUE(panels && panels->layoutA && panels->layoutB);
    const int64_t layouts[2] = {HostTrace::Value(static_cast<const void*>(panels->layoutA)).AsInt(),
                                HostTrace::Value(static_cast<const void*>(panels->layoutB)).AsInt()};
    scene->Finalize();
    delete scene;
    scene = nullptr;
    const auto& calls = HostTrace::Calls();
    size_t detached = calls.size(), released[2] = {calls.size(), calls.size()};
    for (size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].op == "MessageTable::DetachFile" && calls[k].args[0].AsInt() == 1 && detached == calls.size())
            detached = k;
        for (int l = 0; l < 2; ++l)
            if (calls[k].op == "CSE::~CSE" && calls[k].args[0].AsInt() == layouts[l]) released[l] = k;
    }
    ASSERT_LT(detached, calls.size());
    for (int l = 0; l < 2; ++l) {
        ASSERT_LT(released[l], calls.size()) << l;
        EXPECT_LT(detached, released[l]) << "panel layout " << l;
    }
}

TEST_F(DojoTest, AnUnknownMenuIdAndAPopWithoutCursorAreIgnored) {
    Open(0, 0, 0);
    DojoManuBase* before = Controller()->currentMenu;
    for (int id : {-1, 7, 99}) Controller()->OpenMenu(id, 0, 0);
    EXPECT_EQ(Controller()->currentMenu, before);
    EXPECT_EQ(Controller()->currentMenuId, 0);
    Controller()->OpenMenu(DojoMenuId::kStyle, -1, -1);
    Controller()->RequestPop();  // nothing was pushed
    ASSERT_TRUE(WaitForMenu(DojoMenuId::kStyle));
    EXPECT_NE(Current<DojoMenuStyle>(), nullptr);
    EXPECT_FALSE(Controller()->popRequested);
}

TEST(DojoPrices, ChargedAndAffordableUseTheSingleAmount) {
    const struct {
        int price;
        float factor;
        int charged;
    } rows[] = {{333, 0.95f, 316}, {1000, 0.95f, 950}, {1000, 1.0f, 1000}, {999, 0.85f, 849}};
    for (const auto& r : rows) {
        EXPECT_EQ(DojoShop::ChargedAmount(r.price, r.factor), r.charged) << r.price << " x " << r.factor;
        EXPECT_TRUE(DojoShop::Affordable(r.charged, r.price, r.factor)) << r.price;
        EXPECT_FALSE(DojoShop::Affordable(r.charged - 1, r.price, r.factor)) << r.price;
    }
}

TEST(DojoPrices, DiscountFlagsLastOneWinsAndNetworkModeIgnoresThem) {
    StandIn::Reset();
    EXPECT_FLOAT_EQ(DojoShop::PriceFactor(1.0f, false), 1.0f);
    GameFlagSet(HashName("ns25"));
    GameFlagSet(HashName("ns75"));
    EXPECT_FLOAT_EQ(DojoShop::PriceFactor(1.0f, false), 0.85f);
    EXPECT_FLOAT_EQ(DojoShop::PriceFactor(0.8f, false), 0.8f) << "a lower base stays";
    EXPECT_FLOAT_EQ(DojoShop::PriceFactor(1.0f, true), 1.0f);
    StandIn::Reset();
}

TEST_F(DojoTest, BuyingKickSevenQueuesItsFightAndTheReturnAndCharges) {
    SetTechniqueAvailable(PlayerDataPtr, 1, 7, 1);
    SetMoney(PlayerDataPtr, 1000);
    Open(DojoMenuId::kKick, -1, 0);
    ASSERT_EQ(Current<DojoMenuKick>()->shop->SelectedId(), 7);
    Frames(3);
    Press(kPadCircle);
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    const std::string question = MessageWindowControl::History().back().text;
    EXPECT_EQ(question.find("Learn"), 0u);
    EXPECT_NE(question.find(" for 1,000?"), std::string::npos) << "the price grouped by thousands: " << question;
    const TraceRecord* asked = HostTrace::Last("MessageWindow::OpenQuestionFormatted");
    ASSERT_NE(asked, nullptr) << "the window formats the question";
    EXPECT_EQ(asked->args[0].AsInt(), 0);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    ASSERT_TRUE(RunUntil([] { return !SceneManagerControl::Pending().empty(); }));
    const auto& pending = SceneManagerControl::Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_TRUE(SameRequest(pending[0], 2, 30031, 0, 0)) << "the fight runs first";
    EXPECT_TRUE(SameRequest(pending[1], 8, 3, 7, 0));
    EXPECT_EQ(GetMoney(PlayerDataPtr), 0);
    EXPECT_FALSE(HasTechnique(PlayerDataPtr, 1, 7)) << "recorded only after a won fight";
}

// The shop's window opens in its first frame, fresh or reopened after a fight
// (while the return's delay runs): the frame's update opens it and the
// shop's draw puts it around the list, on every frame after, a question up
// or not. Once the question is answered a press is not the list's: the fight
// requested is for the row the question named.
TEST_F(DojoTest, TheShopsWindowOpensAtOnceAndAPurchaseKeepsTheListStill) {
    for (int reopened : {-1, 7}) {
        SCOPED_TRACE(reopened);
        TearDown();
        SetUp();
        for (int id : {7, 8}) SetTechniqueAvailable(PlayerDataPtr, 1, id, 1);
        SetMoney(PlayerDataPtr, 1000);
        Open(DojoMenuId::kKick, reopened, 0);
        DojoShop* shop = Current<DojoMenuKick>()->shop;
        ASSERT_NE(shop, nullptr);
        const MenuFrame* frame = shop->menu->GetFrame();
        HostTrace::Reset();
        Frame();
        const TraceRecord* shown = HostTrace::Last("MenuFrame::Shown");
        ASSERT_NE(shown, nullptr) << "the shop never updated its menu's frame";
        EXPECT_EQ(shown->args[0].i, HostTrace::Value(static_cast<const void*>(frame)).i);
        const TraceRecord* window = HostTrace::Last("DrawPanelFrame");
        ASSERT_NE(window, nullptr) << "the window is not drawn around the list";
        const MenuFrameBody* body = frame->GetBody();
        ASSERT_GT(body->width, 0);
        EXPECT_EQ(window->args[0].AsInt(), body->x);
        EXPECT_EQ(window->args[1].AsInt(), body->y);
        EXPECT_EQ(window->args[2].AsInt(), body->width);
        EXPECT_EQ(window->args[3].AsInt(), body->height);
        // Reopened, kick 7 is learned after the delay: kick 8 below it is bought.
        const int asked = reopened >= 0 ? 8 : 7;
        if (reopened >= 0) {
            ASSERT_TRUE(RunUntil([] { return HasTechnique(PlayerDataPtr, 1, 7) && !GetSkillNotice()->IsBusy(1); }));
            Frames(3);
            Press(kPadDown);
        }
        ASSERT_EQ(shop->SelectedId(), asked);
        Frames(3);
        Press(kPadCircle);
        ASSERT_TRUE(MessageWindowControl::IsOpen());
        HostTrace::Reset();
        Frames(2);
        EXPECT_EQ(HostTrace::Count("DrawPanelFrame"), 2u) << "the window stays drawn under the question";
        ASSERT_TRUE(MessageWindowControl::Answer(0));
        // A press in the frame that takes the answer is not a move on the list.
        Press(asked == 7 ? kPadDown : kPadUp);
        EXPECT_EQ(shop->SelectedId(), asked) << "the list moved while the purchase went on";
        ASSERT_TRUE(RunUntil([] { return !SceneManagerControl::Pending().empty(); }));
        ASSERT_EQ(SceneManagerControl::Pending().size(), 2u);
        EXPECT_TRUE(SameRequest(SceneManagerControl::Pending()[0], 2, asked + 30024, 0, 0));
    }
}

// The shop's rows are priced against the player's money before the category
// menu opens, and opening keeps them: an affordable row stays enabled, one
// over the money and an unavailable one (a question, priced 0) stay disabled.
TEST_F(DojoTest, TheOpenedShopKeepsItsRowsPricedAgainstTheMoney) {
    Bytes lineup, kicks;
    PutU32(&lineup, 3);
    const int32_t prices[3] = {100, 100000, 0};
    for (int id = 1; id <= 3; ++id) {
        PutU32(&lineup, 102), PutU32(&lineup, uint32_t(id));
        PutU32(&kicks, uint32_t(id)), PutU32(&kicks, uint32_t(prices[id - 1])), PutU16(&kicks, 0), PutU16(&kicks, 0);
    }
    SetTechniqueAvailable(PlayerDataPtr, 1, 1, 1);
    SetTechniqueAvailable(PlayerDataPtr, 1, 2, 1);
    files.Set(DojoShop::kLineup, lineup);
    files.Set(DojoShop::PriceTable(DojoShop::kKick), Table(3, 12, kicks));
    files.Groups(DojoShop::kKick, {{1, 2, 3}});
    SetMoney(PlayerDataPtr, 5000);
    Open(DojoMenuId::kKick, -1, 0);
    ASSERT_TRUE(WaitForMenu(DojoMenuId::kKick));
    ListBoxItems* items = Current<DojoMenuKick>()->shop->menu->GetList()->GetItems();
    ASSERT_EQ(items->Count(), 3);
    const bool enabled[3] = {true, false, false};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(items->At(row)->GetValue(), row + 1);
        EXPECT_EQ(items->At(row)->IsEnabled(), enabled[row]) << "kick " << row + 1;
    }
    EXPECT_EQ(items->At(2)->Text(), "???");
}

// A dojo skill and a free skill bought: the skill of the entry's id is
// learned (its record index is the id less one: dojo skill 3 is index 2, free
// skill 1004 is index 3) and its price is paid, at once, without a fight.
TEST_F(DojoTest, BuyingASkillLearnsThatSkillAndChargesItsPrice) {
    struct Case {
        int id;
        int kind;   // DojoRecord kind
        int index;  // the record index the id names
    } cases[] = {{3, DojoRecord::kSkill, 2}, {1004, DojoRecord::kFreeSkill, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TearDown();
        SetUp();
        DojoRecord::Set(PlayerDataPtr, c.kind, DojoRecord::kAvailable, c.index, true);
        SetMoney(PlayerDataPtr, 1000);
        Open(DojoMenuId::kSkillUp, -1, 0);
        ASSERT_TRUE(WaitForMenu(DojoMenuId::kSkillUp));
        DojoShop* shop = Current<DojoMenuSkillUp>()->shop;
        for (int i = 0; i < 4 && shop->SelectedId() != c.id; ++i) Press(kPadDown);
        ASSERT_EQ(shop->SelectedId(), c.id);
        Frames(3);
        Press(kPadCircle);
        ASSERT_TRUE(MessageWindowControl::IsOpen());
        ASSERT_TRUE(MessageWindowControl::Answer(0));
        ASSERT_TRUE(RunUntil([&] { return DojoRecord::Test(PlayerDataPtr, c.kind, DojoRecord::kLearnt, c.index); }));
        for (int other = 0; other < 8; ++other) {
            if (other != c.index) {
                EXPECT_FALSE(DojoRecord::Test(PlayerDataPtr, c.kind, DojoRecord::kLearnt, other)) << other;
            }
        }
        EXPECT_EQ(GetMoney(PlayerDataPtr), 200);
        EXPECT_TRUE(SceneManagerControl::Pending().empty()) << "a skill needs no fight";
    }
}

// A free skill after the first of its chain waits for the one before it:
// greyed, and CIRCLE on it asks nothing, until that one is owned.
TEST_F(DojoTest, AChainedFreeSkillIsBlockedUntilThePrecedingOneIsOwned) {
    for (bool previousOwned : {false, true}) {
        SCOPED_TRACE(previousOwned);
        TearDown();
        SetUp();
        for (int index : {0, 1})
            DojoRecord::Set(PlayerDataPtr, DojoRecord::kFreeSkill, DojoRecord::kAvailable, index, true);
        if (previousOwned) SetFreeSkillLearned(PlayerDataPtr, 0, 1);
        Open(DojoMenuId::kSkillUp, -1, 0);
        ASSERT_TRUE(WaitForMenu(DojoMenuId::kSkillUp));
        DojoShop* shop = Current<DojoMenuSkillUp>()->shop;
        Press(kPadR);
        ASSERT_EQ(shop->CurrentTab(), 1);
        for (int i = 0; i < 2 && shop->SelectedId() != 1002; ++i) Press(kPadDown);
        ASSERT_EQ(shop->SelectedId(), 1002);
        EXPECT_EQ(shop->PrerequisiteMet(1002), previousOwned);
        EXPECT_EQ(shop->menu->GetList()->GetSelectedItem()->IsEnabled(), previousOwned);
        Frames(3);
        Press(kPadCircle);
        EXPECT_EQ(MessageWindowControl::IsOpen(), previousOwned);
    }
}

// A mark fading at the list's edge keeps its alpha on two corners only:
// fade 1 the right-hand ones (1 and 3), fade 2 the left-hand ones (0 and 2);
// any other fade leaves every corner clear.
TEST_F(DojoTest, MarksFadeByTheirCorners) {
    Open(DojoMenuId::kSkillUp, -1, 0);
    ASSERT_TRUE(WaitForMenu(DojoMenuId::kSkillUp));
    DojoPanels* panels = DojoResources::Current()->GetPanels();
    ASSERT_TRUE(panels && panels->layoutB);
    constexpr uint32_t kOn = 0xC8FFFFFFu, kOff = 0x00FFFFFFu;
    struct Case {
        int fade;
        uint32_t corners[4];
    } cases[] = {{0, {kOn, kOn, kOn, kOn}},
                 {1, {kOff, kOn, kOff, kOn}},
                 {2, {kOn, kOff, kOn, kOff}},
                 {3, {kOff, kOff, kOff, kOff}}};
    for (const Case& c : cases) {
        HostTrace::Reset();
        panels->DrawMark(1, 100, 50, c.fade, 200);
        const TraceRecord* set = HostTrace::Last("CSENode::SetVertexColors");
        ASSERT_TRUE(set) << c.fade;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(uint32_t(set->args[1 + k].i), c.corners[k]) << c.fade << " corner " << k;
        EXPECT_EQ(HostTrace::Count("CSENode::Draw"), 1u);
    }
}

// The skill shop's tabs are those its prices name; unavailable skills are
// left out of tabs 0 to 2 and shown as questions, locked, on tab 3. Each row
// carries its mark: owned, the skill's icon with the new mark, locked.
TEST_F(DojoTest, SkillShopTabsListTheirEntriesWithOwnedNewAndLockedMarks) {
    DojoRecord::Set(PlayerDataPtr, DojoRecord::kSkill, DojoRecord::kAvailable, 2, true);  // skill 3
    DojoRecord::Set(PlayerDataPtr, DojoRecord::kSkill, DojoRecord::kNew, 2, true);
    SetFreeSkillLearned(PlayerDataPtr, 3, 1);  // free skill 1004 owned
    Open(DojoMenuId::kSkillUp, -1, 0);
    ASSERT_TRUE(WaitForMenu(DojoMenuId::kSkillUp));
    DojoShop* shop = Current<DojoMenuSkillUp>()->shop;
    EXPECT_EQ(GetTabWindow()->TabCount(), 4);
    auto rows = [&] {
        std::vector<int> ids;
        ListBoxItems* items = shop->menu->GetList()->GetItems();
        for (int r = 0; r < items->Count(); ++r) ids.push_back(items->At(r)->GetValue());
        return ids;
    };
    auto marks = [](int id) {
        int n = 0;
        for (const TraceRecord& r : HostTrace::Calls())
            if (r.op == "Dojo::DrawMark" && r.args[0].i == id) ++n;
        return n;
    };
    ASSERT_EQ(rows(), (std::vector<int>{1004, 3}));
    HostTrace::Reset();
    shop->Draw();
    ASSERT_NE(HostTrace::Last("SkillIcon::Draw"), nullptr);
    EXPECT_EQ(HostTrace::Count("MarkIcon::Draw"), 1u) << "skill 3 is new";
    EXPECT_EQ(marks(1), 1) << "1004 is owned";
    EXPECT_EQ(marks(3), 0);
    // Skill 3 loses its new mark once the cursor has been on it and left.
    Frames(3);
    Press(kPadDown);
    ASSERT_EQ(shop->SelectedId(), 3);
    Press(kPadUp);
    EXPECT_FALSE(IsSkillNew(PlayerDataPtr, 2));

    for (int i = 0; i < 3; ++i) Press(kPadR);
    ASSERT_EQ(shop->CurrentTab(), 3);
    ASSERT_EQ(rows(), (std::vector<int>{5}));
    ListBoxItem* locked = shop->menu->GetList()->GetItems()->At(0);
    EXPECT_EQ(locked->Text(), "???");
    EXPECT_FALSE(locked->IsEnabled());
    HostTrace::Reset();
    shop->Draw();
    EXPECT_EQ(marks(3), 1);
    EXPECT_EQ(HostTrace::Count("SkillIcon::Draw"), 0u);
}

// Reopened after a practice fight, the shop keeps the list's top row (the
// return request's third argument) through the refill that records the
// technique, and hands it on with the next purchase's return.
TEST_F(DojoTest, AReopenedShopKeepsTheTopRowItWasLeftWith) {
    Bytes lineup, kicks;
    PutU32(&lineup, 10);
    for (int id = 1; id <= 10; ++id) {
        PutU32(&lineup, 102), PutU32(&lineup, uint32_t(id));
        PutU32(&kicks, uint32_t(id)), PutU32(&kicks, 100), PutU16(&kicks, 0), PutU16(&kicks, 0);
        SetTechniqueAvailable(PlayerDataPtr, 1, id, 1);
    }
    files.Set(DojoShop::kLineup, lineup);
    files.Set(DojoShop::PriceTable(DojoShop::kKick), Table(10, 12, kicks));
    files.Groups(DojoShop::kKick, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
    Open(DojoMenuId::kKick, 9, 2);  // eight rows on screen, from row 2
    ASSERT_TRUE(RunUntil([] { return HasTechnique(PlayerDataPtr, 1, 9); }));
    DojoShop* shop = Current<DojoMenuKick>()->shop;
    ListBox* list = shop->menu->GetList();
    EXPECT_EQ(shop->SelectedId(), 9);
    EXPECT_EQ(list->TopRow(), 2);
    ASSERT_TRUE(RunUntil([] { return !GetSkillNotice()->IsBusy(1); }));
    Frames(3);
    Press(kPadDown);
    ASSERT_EQ(shop->SelectedId(), 10);
    Frames(3);
    Press(kPadCircle);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    ASSERT_TRUE(RunUntil([] { return !SceneManagerControl::Pending().empty(); }));
    ASSERT_EQ(SceneManagerControl::Pending().size(), 2u);
    EXPECT_TRUE(SameRequest(SceneManagerControl::Pending()[1], 8, 3, 10, 2));
}

// A style's description names the styles it needs: a style the player has by
// its name, one not yet had by the placeholder name.
TEST_F(DojoTest, TheStyleDescriptionNamesItsPrerequisiteStyles) {
    struct Case {
        bool firstOwned;
        const char* text;
    } cases[] = {{true, "Needs Brawler and ???."}, {false, "Needs ??? and ???."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        Bytes styles;
        for (int32_t word : {2, 1, 3, 0, 0, 1, 0, 0, 0, 0}) PutU32(&styles, uint32_t(word));
        files.Set(DojoStyleTable::kTable, Table(2, 0, styles));
        files.messages += "@63F106D7+0102 Needs %s and %s.\nSTY_0001 Brawler\n@56C53219 ???\n";
        MarkStyleOwned(PlayerDataPtr, 2);
        if (c.firstOwned) MarkStyleOwned(PlayerDataPtr, 1);
        Open(DojoMenuId::kStyle, -1, 0);
        ASSERT_TRUE(WaitForMenu(DojoMenuId::kStyle));
        DojoPanels* panels = DojoResources::Current()->GetPanels();
        CSENode* description = panels->layoutA->GetNodeAt(2)->FindChild(115);
        ASSERT_TRUE(RunUntil([&] { return !description->Text().empty(); }));
        EXPECT_EQ(description->Text(), c.text);
    }
}

// Technique names and descriptions are numbered texts, keyed by the prefix
// continued with the id in four digits: the shop's rows, the technique panel
// (a punch stands at id + 22 there; it opens on technique 1 before the cursor's
// row is described) and the lost fight's message find them.
TEST_F(DojoTest, TechniqueRowsPanelAndLostFightNameTheNumberedTexts) {
    const struct Case {
        int menu, set, first;
        const char* rows[2];
        const char* description;
    } cases[] = {
        {DojoMenuId::kPunch, 0, 1, {"Straight jab", "Rising hook"}, "A quick jab."},
        {DojoMenuId::kKick, 1, 7, {"Crescent kick", "Axe kick"}, "A turning kick."},
    };
    for (const Case& c : cases) {
        for (bool lost : {false, true}) {
            SCOPED_TRACE(c.rows[0]);
            TearDown();
            SetUp();
            files.messages +=
                "@6C7E2CB9+0001 Straight jab\n@6C7E2CB9+0002 Rising hook\n@6C7E2CB9+0101 A quick jab.\n"
                "@2C4AE25C+0007 Crescent kick\n@2C4AE25C+0008 Axe kick\n@2C4AE25C+0107 A turning kick.\n"
                "@2C4AE25C+0001 Front kick\n@2C4AE25C+0101 A straight kick.\n";
            for (int i = 0; i < 2; ++i) SetTechniqueAvailable(PlayerDataPtr, c.set, c.first + i, 1);
            BattleSetupPtr->SetS32(4, 1);
            Open(c.menu, lost ? c.first : -1, 0);
            ASSERT_NE(Current<DojoMenuShop>(), nullptr);
            DojoShop* shop = Current<DojoMenuShop>()->shop;
            if (lost) {
                Frames(16);
                ASSERT_FALSE(MessageWindowControl::History().empty());
                EXPECT_EQ(MessageWindowControl::History().back().text, std::string("Lost: ") + c.rows[0]);
                continue;
            }
            ListBoxItems* items = shop->menu->GetList()->GetItems();
            ASSERT_EQ(items->Count(), 2);
            for (int r = 0; r < 2; ++r) EXPECT_EQ(items->At(r)->Text(), c.rows[r]);
            CSENode* panel = DojoResources::Current()->GetPanels()->layoutA->GetNodeAt(0);
            ASSERT_TRUE(RunUntil([&] { return panel->FindChild(56)->Text() == c.rows[0]; }))
                << panel->FindChild(56)->Text();
            EXPECT_EQ(panel->FindChild(57)->Text(), c.description);
            ASSERT_NE(HostTrace::Last("GetTechniqueDescription"), nullptr) << "hostcore names the technique";
            EXPECT_EQ(HostTrace::Last("GetTechniqueName")->args[1].i, c.first);
            // The category menu's first rows come from the entries' name keys.
            EXPECT_EQ(Console::Text().find("no text for key"), std::string::npos) << Console::Text();
        }
    }
}

// A style upgrade bought for a style other than the current one asks to
// switch; yes makes it the style and puts its moves on the player.
TEST_F(DojoTest, AnUpgradedStyleIsSwitchedToAndApplied) {
    PlayerDataPtr->SetS32(PlayerData::kStyleLevels + 4 * 2, 5);
    SetMoney(PlayerDataPtr, 1000);
    Open(DojoMenuId::kStyleUp, -1, 0);
    ASSERT_TRUE(WaitForMenu(DojoMenuId::kStyleUp));
    ASSERT_EQ(Current<DojoMenuStyleUp>()->shop->SelectedId(), 2);
    Frames(3);
    Press(kPadCircle);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    ASSERT_TRUE(RunUntil([] {
        return MessageWindowControl::IsOpen() && MessageWindowControl::History().back().id == 3;
    })) << "the switch question follows the notice";
    ASSERT_NE(HostTrace::Last("MessageWindow::OpenQuestionFormatted"), nullptr);
    EXPECT_EQ(HostTrace::Last("MessageWindow::OpenQuestionFormatted")->args[0].AsInt(), 3);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    Frames(2);
    EXPECT_EQ(GetStyle(PlayerDataPtr), 2);
    const TraceRecord* applied = HostTrace::Last("ApplyStyle");
    ASSERT_NE(applied, nullptr) << "the switched style is applied";
    EXPECT_EQ(applied->args[0].AsInt(), 2);
}

// A tab lists the ids of its group list in the list's order; the style
// upgrades are named by their own name keys. In a window of one column a
// row carries its id in column 1 and no price.
TEST_F(DojoTest, TabsFollowTheGroupListsAndAOneColumnWindowShowsNoPrice) {
    files.Groups(DojoShop::kPunch, {{2, 1}});
    files.messages += "SUP_0002 Upgraded style two\n";
    for (int id : {1, 2}) SetTechniqueAvailable(PlayerDataPtr, 0, id, 1);
    SetMoney(PlayerDataPtr, 5000);
    Open(DojoMenuId::kPunch, -1, 0);
    ASSERT_TRUE(WaitForMenu(DojoMenuId::kPunch));
    DojoShop* shop = Current<DojoMenuPunch>()->shop;
    ListBoxItems* items = shop->menu->GetList()->GetItems();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->At(0)->GetValue(), 2) << "the group's order, not the line-up's";
    EXPECT_EQ(items->At(1)->GetValue(), 1);
    EXPECT_EQ(items->At(0)->GetCells()->At(1)->Text(), "1,000");
    EXPECT_EQ(items->At(0)->GetCells()->At(2)->GetValue(), 2);
    shop->menu->GetFrame()->SetBodyColumns(1);
    shop->Refill(0, 5000, true);
    EXPECT_EQ(items->At(0)->GetCells()->At(1)->Text(), "");
    EXPECT_EQ(items->At(0)->GetCells()->At(1)->GetValue(), 2);

    TearDown();
    SetUp();
    PlayerDataPtr->SetS32(PlayerData::kStyleLevels + 4 * 2, 5);
    Open(DojoMenuId::kStyleUp, -1, 0);
    ASSERT_TRUE(WaitForMenu(DojoMenuId::kStyleUp));
    ListBoxItems* upgrades = Current<DojoMenuStyleUp>()->shop->menu->GetList()->GetItems();
    ASSERT_EQ(upgrades->Count(), 1);
    EXPECT_EQ(upgrades->At(0)->Text(), "Upgraded style two");
}

TEST_F(DojoTest, NotEnoughMoneyShowsTheMessageAndChargesNothing) {
    SetTechniqueAvailable(PlayerDataPtr, 1, 7, 1);
    SetMoney(PlayerDataPtr, 999);
    Open(DojoMenuId::kKick, -1, 0);
    Frames(3);
    Press(kPadCircle);
    ASSERT_FALSE(MessageWindowControl::History().empty());
    EXPECT_EQ(MessageWindowControl::History().back().text, "Not enough money");
    EXPECT_EQ(GetMoney(PlayerDataPtr), 999);
}

TEST_F(DojoTest, AfterTheFightTheKickShopRecordsAWinAndReportsALoss) {
    for (int outcome : {0, 1}) {
        TearDown();
        SetUp();
        BattleSetupPtr->SetS32(4, outcome);
        Open(DojoMenuId::kKick, 7, 0);
        DojoShop* shop = Current<DojoMenuKick>()->shop;
        EXPECT_EQ(shop->SelectedId(), 7);
        Frames(14);  // 14 x 1/30 s < 0.5 s
        EXPECT_FALSE(HasTechnique(PlayerDataPtr, 1, 7));
        EXPECT_TRUE(MessageWindowControl::History().empty());
        Frames(2);
        EXPECT_EQ(HasTechnique(PlayerDataPtr, 1, 7), outcome == 0) << outcome;
        if (outcome != 0) {
            ASSERT_FALSE(MessageWindowControl::History().empty());
            EXPECT_EQ(MessageWindowControl::History().back().text.find("Lost: "), 0u);
            ASSERT_NE(HostTrace::Last("MessageWindow::OpenMessageFormatted"), nullptr);
            EXPECT_EQ(HostTrace::Last("MessageWindow::OpenMessageFormatted")->args[0].AsInt(), 2);
        }
    }
}

// A return naming a technique the shop does not sell opens the shop as a
// fresh visit: nothing learnt, no lost-fight message naming a text the list
// lacks.
TEST_F(DojoTest, AReturnWithATechniqueTheShopDoesNotSellOpensItAfresh) {
    for (int outcome : {0, 1}) {
        TearDown();
        SetUp();
        BattleSetupPtr->SetS32(4, outcome);
        Open(DojoMenuId::kKick, 5000, 0);
        DojoShop* shop = Current<DojoMenuKick>()->shop;
        Frames(30);
        EXPECT_FALSE(HasTechnique(PlayerDataPtr, 1, 5000)) << outcome;
        EXPECT_TRUE(MessageWindowControl::History().empty()) << outcome;
        EXPECT_NE(shop->SelectedId(), 5000);
        EXPECT_EQ(shop->openDelay, 0.0f);
    }
}

TEST_F(DojoTest, TheFirstVisitExplainsFreeSkillsOnceThenTheMenuTakesInput) {
    SetDojoExplained(PlayerDataPtr, 0);
    Open(0, 0, 0);
    auto* top = Current<DojoMenuTop>();
    ASSERT_NE(top->tutorialLayout, nullptr);
    ASSERT_TRUE(RunUntil([&] { return top->state == 2; }));
    Press(kPadSelect);
    ASSERT_TRUE(RunUntil([] { return MessageWindowControl::IsOpen(); }));
    EXPECT_EQ(MessageWindowControl::History().back().text, "Free skills");
    MessageWindowControl::Answer(0);
    ASSERT_TRUE(RunUntil([] { return MessageWindowControl::History().size() == 2; }));
    EXPECT_TRUE(GameFlagTest(HashName("freeskill_open")));
    EXPECT_EQ(MessageWindowControl::History().back().text, "Open");
    MessageWindowControl::Answer(0);
    ASSERT_TRUE(RunUntil([&] { return top->state == 6; }));

    const uint8_t seen = GetDojoExplained(PlayerDataPtr);
    TearDown();
    SetDojoExplained(PlayerDataPtr, seen);
    Open(0, 0, 0);
    EXPECT_EQ(Current<DojoMenuTop>()->tutorialLayout, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Current<DojoMenuTop>()->state == 6; }));
    EXPECT_TRUE(MessageWindowControl::History().empty());
}

TEST_F(DojoTest, TheTutorialListSkipsLessonZeroAndAWonFightSetsTheRowsBit) {
    for (int outcome : {0, 1}) {
        TearDown();
        SetUp();
        BattleSetupPtr->SetS32(4, outcome);
        Open(DojoMenuId::kTutorial, 2, 0);
        auto* menu = Current<DojoMenuTutorial>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->list->GetItems()->Count(), 3);
        EXPECT_EQ(menu->list->cursorRow, 2);
        EXPECT_EQ(IsTutorialCleared(PlayerDataPtr, 2), outcome == 0);
        EXPECT_FALSE(IsTutorialCleared(PlayerDataPtr, 3)) << "the bit follows the row, not the record";
    }
    // Row 1 is the third record (the second is not listed): its fight.
    auto* menu = Current<DojoMenuTutorial>();
    menu->list->SetCursor(1);
    Frames(2);
    Press(kPadCircle);
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    MessageWindowControl::Answer(0);
    ASSERT_TRUE(RunUntil([] { return !SceneManagerControl::Pending().empty(); }));
    const auto& pending = SceneManagerControl::Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_TRUE(SameRequest(pending[0], 2, 39820, 2, 0));
    EXPECT_TRUE(SameRequest(pending[1], 8, 5, 1, 0));
}

// A lesson's fight returns to the list scrolled as it was left: the request
// back carries the top row beside the cursor row, and opening with them
// shows the same rows (eight to a page, twelve lessons).
TEST_F(DojoTest, TheTutorialListReturnsScrolledAsItWasLeft) {
    Bytes lessons;
    for (int n = 1; n <= 12; ++n) Lesson(&lessons, "LESSON_A", 1, n);
    files.Set(DojoLesson::kTable, Table(12, 0, lessons));
    Open(DojoMenuId::kTutorial, 10, 4);
    auto* menu = Current<DojoMenuTutorial>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->list->cursorRow, 10);
    EXPECT_EQ(menu->list->TopRow(), 4);
    Frames(2);
    Press(kPadCircle);
    ASSERT_TRUE(MessageWindowControl::IsOpen());
    MessageWindowControl::Answer(0);
    ASSERT_TRUE(RunUntil([] { return !SceneManagerControl::Pending().empty(); }));
    const auto& pending = SceneManagerControl::Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_TRUE(SameRequest(pending[0], 2, 39810, 11, 0));
    EXPECT_TRUE(SameRequest(pending[1], 8, 5, 10, 4));
}

class DojoDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandIn::Reset();
        HostTrace::Reset();
    }
    void Install(std::initializer_list<std::pair<const char*, Bytes>> files) {
        std::vector<PackWriter::Entry> entries;
        for (const auto& f : files) entries.push_back({HashName(f.first), f.second});
        const Bytes pack = PackWriter::Build(entries);
        ResourceControl::Clear();
        ResourceControl::Add(DojoController::kSettingPack, pack.data(), uint32_t(pack.size()));
        resources = DojoResources::GetInstance();
        resources->Init();
        resources->LoadSettingPack(DojoController::kSettingPack);
        demo.Init();
    }
    void TearDown() override {
        demo.Term();
        DojoResources::DestroyInstance();
        StandIn::Reset();
    }
    // Steps of 1/30 s; the motion index after each.
    std::vector<int> Run(int steps) {
        std::vector<int> seen;
        for (int i = 0; i < steps; ++i) {
            demo.Update(1.0f / 30.0f);
            seen.push_back(demo.motionIndex);
        }
        return seen;
    }
    DojoResources* resources = nullptr;
    DojoMoveDemo demo;
};

TEST_F(DojoDemoTest, ADurationEndsOnTimeAndZeroWaitsForTheMotionsEnd) {
    Bytes file;
    DemoRecord(&file, 45, 21, 0, 1.0f, 0, 1.0f);
    DemoRecord(&file, 0, 22, 0, 0.0f, 0, 0.0f);
    Install({{"punch_03.bin", Table(2, 0, file)}});
    demo.Load(false, 3);
    ASSERT_FALSE(demo.hidden);
    Run(44);
    EXPECT_EQ(demo.motionIndex, 0) << "1.47 s";
    Run(2);
    EXPECT_EQ(demo.motionIndex, 1) << "1.53 s";
    demo.model->motionEnded = 0;
    Run(20);
    EXPECT_EQ(demo.motionIndex, 1) << "waits while the motion runs";
    demo.model->motionEnded = 1;
    Run(1);
    EXPECT_EQ(demo.motionIndex, 0);
}

TEST_F(DojoDemoTest, MotionsRepeatUpToTheFirstZeroMotion) {
    Bytes file;
    for (int m : {21, 22, 23, 0}) DemoRecord(&file, 3, m, 0, 1.0f, 0, 1.0f);
    Install({{"kick_04.bin", Table(4, 0, file)}});
    demo.Load(true, 4);
    std::vector<uint32_t> played = {demo.model->Motion()};
    for (int i = 0; i < 5 * 3; ++i) {
        const uint32_t before = demo.model->Motion();
        const int index = demo.motionIndex;
        demo.Update(1.0f / 30.0f);
        if (demo.motionIndex != index || demo.model->Motion() != before) played.push_back(demo.model->Motion());
    }
    EXPECT_EQ(played, (std::vector<uint32_t>{21, 22, 23, 21, 22, 23}));
}

TEST_F(DojoDemoTest, AKickWithoutAFileShowsTheFirstPunchAndAnEmptyFileHidesTheView) {
    Bytes punch;
    DemoRecord(&punch, 30, 31, 0, 1.0f, 0, 1.0f);
    Install({{"punch_01.bin", Table(1, 0, punch)}, {"punch_02.bin", Table(0, 0, {})}});
    demo.Load(true, 9);
    EXPECT_FALSE(demo.hidden);
    EXPECT_EQ(demo.model->Motion(), 31u);
    demo.Load(false, 2);
    EXPECT_TRUE(demo.hidden);
    demo.Load(false, -1);
    EXPECT_TRUE(demo.hidden);
}
}  // namespace
}  // namespace dojo_test
