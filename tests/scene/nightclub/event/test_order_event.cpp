// The order events: the menu's rows and budget, the questions of the two
// list callbacks, the notice for a row that cannot be ordered, and the
// battle grading.
#include <gtest/gtest.h>

#include "host/MenuPage.h"
#include "hostcore/control/ClubStateControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/ResourceControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/nightclub/state/event/NightclubEventOrder.h"
#include "tests/scene/nightclub/event/club_event_env.h"
#include "tests/support/ParamName.h"

namespace {
using club_event_test::EventFixture;

// Category 100 (venue 0's drinks): items 100 (price 100), 650 and 199 (too dear).
std::vector<uint8_t> Lineup() {
    std::vector<uint8_t> out(4 + 4 * 8);
    WriteU32LE(out.data(), 4);
    const int32_t rows[4][2] = {{100, 100}, {101, 200}, {100, 650}, {100, 199}};
    for (int i = 0; i < 4; ++i) {
        WriteS32LE(&out[4 + 8 * i], rows[i][0]);
        WriteS32LE(&out[8 + 8 * i], rows[i][1]);
    }
    return out;
}

class OrderEventTest : public EventFixture {
protected:
    void BeginOrder(const club_test::Visit& visit, int money) {
        Begin(visit, money);
        const std::vector<uint8_t> order = PackWriter::Build({{HashName("shop_lineup.bin"), Lineup()}});
        ResourceControl::Add(HashName("ORDER"), order.data(), uint32_t(order.size()));
        game.tables->Load();
        ClubStateControl::SetItemRecord(199, ItemShopRecord{90000000, HashName("item_199"), 0});
        Play("nightclubevent ORDER_DRINK\nafter\n");
        Frame();
        order_ = static_cast<NightclubEventOrder*>(events->Running());
        ASSERT_NE(order_, nullptr);
        Frame();  // the menu opens
        ASSERT_EQ(order_->state(), NightclubEventOrder::kChoosing);
        Frame();  // the choosing step switches the list's input on
        ASSERT_TRUE(order_->menu()->GetList()->IsActive());
    }
    const std::string& LastQuestion() { return MessageWindowControl::History().back().text; }
    // Frames until the script goes on; the frames it took.
    int RunToEnd() {
        for (int i = 1; i < 20; ++i)
            if (Frame()) return i;
        return -1;
    }
    NightclubEventOrder* order_ = nullptr;
};

TEST_F(OrderEventTest, TheMenuHoldsTheCategorysItemsPricedAgainstTheMoneyLeft) {
    BeginOrder(club_test::Visit{}, 100000);
    CategoryMenu* menu = order_->menu();
    ASSERT_EQ(menu->EntryCount(), 3);
    EXPECT_EQ(menu->EntryAt(0)[0], 100);
    EXPECT_EQ(menu->EntryAt(2)[0], 199);
    EXPECT_EQ(menu->EntryAt(0)[2], GetItemPrice(100));
    EXPECT_EQ(order_->budget(), int(game.param->GetChange()));
    EXPECT_TRUE(menu->GetList()->GetItems()->At(0)->IsEnabled());
    EXPECT_FALSE(menu->GetList()->GetItems()->At(2)->IsEnabled());
}

// The budget's update is the menu's only timed call here: it opens the
// window, which the menu's pass then draws around the list's body.
TEST_F(OrderEventTest, TheOrderListShowsInItsWindow) {
    BeginOrder(club_test::Visit{}, 100000);
    HostTrace::Reset();
    Frame();
    const TraceRecord* window = HostTrace::Last("DrawPanelFrame");
    ASSERT_NE(window, nullptr) << "the order list showed without its window";
    const MenuFrameBody* body = order_->menu()->GetFrame()->GetBody();
    EXPECT_EQ(window->args[0].AsInt(), body->x);
    EXPECT_EQ(window->args[1].AsInt(), body->y);
    EXPECT_EQ(window->args[2].AsInt(), body->width);
    EXPECT_EQ(window->args[3].AsInt(), body->height);
}

TEST_F(OrderEventTest, AFreeVisitSpendsFromTheFreeBudgetWhateverTheMoney) {
    club_test::Visit visit;
    visit.flags = 0x10000;
    BeginOrder(visit, 0);
    EXPECT_EQ(order_->budget(), NightclubEventOrder::kFreeBudget);
    EXPECT_TRUE(order_->menu()->GetList()->GetItems()->At(2)->IsEnabled());
}

TEST_F(OrderEventTest, ConfirmingTheFirstRowAsksToLeaveAndTheFirstAnswerOrdersIt) {
    BeginOrder(club_test::Visit{}, 100000);
    Press(kPadCircle);
    EXPECT_EQ(order_->state(), NightclubEventOrder::kLeaveQuestion);
    EXPECT_EQ(LastQuestion(), "CM0_0008");
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    const int frames = RunToEnd();
    EXPECT_GT(frames, 2) << "the script goes on only after the menu has closed";
    EXPECT_EQ(game.param->orders, (std::vector<int>{100}));
}

TEST_F(OrderEventTest, AnotherRowAsksToOrderIt) {
    BeginOrder(club_test::Visit{}, 100000);
    Press(kPadDown);
    Press(kPadCircle);
    EXPECT_EQ(order_->state(), NightclubEventOrder::kOrderQuestion);
    EXPECT_EQ(LastQuestion(), "CM0_0004");
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    EXPECT_GT(RunToEnd(), 0);
    EXPECT_EQ(game.param->orders, (std::vector<int>{650}));
}

TEST_F(OrderEventTest, CrossGoesBackToTheFirstRowThenAsksAndTheSecondAnswerReturnsToTheList) {
    BeginOrder(club_test::Visit{}, 100000);
    Press(kPadDown);
    Press(kPadDown);
    Press(kPadCross);
    EXPECT_EQ(order_->menu()->GetList()->cursorRow, 0);
    EXPECT_EQ(order_->state(), NightclubEventOrder::kChoosing);
    EXPECT_TRUE(MessageWindowControl::History().empty());
    Press(kPadCross);
    EXPECT_EQ(LastQuestion(), "CM0_0008");
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    Frame();
    Frame();
    EXPECT_EQ(order_->state(), NightclubEventOrder::kChoosing);
    EXPECT_TRUE(game.param->orders.empty());
}

TEST_F(OrderEventTest, ARowThatCannotBeOrderedAnswersWithTheNotice) {
    BeginOrder(club_test::Visit{}, 100000);
    HostTrace::Reset();
    Press(kPadDown);
    Press(kPadDown);
    Press(kPadCircle);
    EXPECT_EQ(order_->state(), NightclubEventOrder::kNotice);
    EXPECT_EQ(LastQuestion(), "CM0_0003");
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    for (int i = 0; i < 5 && order_->state() != NightclubEventOrder::kChoosing; ++i) Frame();
    // Back to choosing: the list's input stays off until the choosing step
    // switches it on on the next frame.
    ASSERT_EQ(order_->state(), NightclubEventOrder::kChoosing);
    EXPECT_FALSE(order_->menu()->GetList()->IsActive());
    Frame();
    EXPECT_TRUE(order_->menu()->GetList()->IsActive());
    EXPECT_TRUE(game.param->orders.empty());
    // The trace says when the list's input went off and on again (a pad
    // waits on it before moving the cursor).
    std::vector<int64_t> input;
    for (const TraceRecord& r : HostTrace::Calls())
        if (r.op == "NightclubEventOrder::ListInput") input.push_back(r.args[0].AsInt());
    EXPECT_EQ(input, (std::vector<int64_t>{0, 1}));
}

struct GradeCase {
    const char* name;
    int hostess;
    int item;
    int result;
};

class BattleGradeTest : public EventFixture, public ::testing::WithParamInterface<GradeCase> {};

// Drink 100 is liked 2 by hostess 0; dish 200 is -1 for hostess 0 and 1 for hostess 1; 650 is neutral.
TEST_P(BattleGradeTest, GradesTheOrderByTheHostesssTaste) {
    club_test::Visit visit;
    visit.hostess = GetParam().hostess;
    Begin(visit, 100000);
    EXPECT_EQ(GradeBattleOrder(&game, GetParam().item), GetParam().result);
    EXPECT_EQ(game.param->battleResult, GetParam().result);
    EXPECT_EQ(game.param->orders.back(), GetParam().item);
}

const GradeCase kGrades[] = {
    {"liked twice is great", 0, 100, 3},
    {"liked once is good", 1, 200, 4},
    {"disliked is poor", 0, 200, 5},
    {"a neutral item is none", 0, 650, 6},
};
INSTANTIATE_TEST_SUITE_P(Orders, BattleGradeTest, ::testing::ValuesIn(kGrades),
                         test_names::By<GradeCase>([](const GradeCase& c) { return c.name; }));
}  // namespace
