#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/OperationGuide.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "scene/casino/baccarat/BaccaratBetMenu.h"
#include "scene/casino/baccarat/BaccaratGame.h"
#include "scene/casino/baccarat/BaccaratPlayer.h"
#include "scene/casino/baccarat/BaccaratResource.h"
#include "scene/casino/baccarat/BaccaratState.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "tests/scene/casino/blackjack/table_test_env.h"
#include "tests/scene/casino/common/card_ranks.h"

namespace {
using table_test::BareTable;
using table_test::CleanHost;
using table_test::Frame;
using table_test::IdScene;

using card_ranks::K;

const char kTablePositions[] =
    "shoe_x,400\nshoe_y,40\nplayer_x,132\nplayer_y,124\nbanker_x,316\nbanker_y,124\n"
    "spacing,36\nspeed,600\nturn_rate,0.1\n";

class BaccaratTable : public CleanHost {
protected:
    void Open(int chips, bool firstVisit = false) {
        HostTrace::SetResult("RandomGenerator::Next", 99);  // no lucky draws
        if (!firstVisit)
            CasinoSession::SetFlag(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kBaccaratGuideShown);
        resource.reset(new BareTable<BaccaratResource>(&scene, "baccarat_pos.csv", kTablePositions));
        resource->betInfo.minBet = 100;
        resource->betInfo.maxBet = 1000;
        resource->betInfo.SetPlayerChips(chips);
        state.reset(new BaccaratGameState(resource.get()));
        state->Enter();
    }
    void TearDown() override {
        if (state) state->Leave();
        state.reset();
        resource.reset();
        CleanHost::TearDown();
    }
    // The shoe's first cards: the Player's at 0 and 2, the Banker's at 1 and 3.
    void Stack(const std::vector<int>& numbers) {
        for (size_t i = 0; i < numbers.size(); ++i) state->game->deck->GetCard(unsigned(i))->SetNumber(numbers[i]);
    }
    void Run(uint32_t held = 0) {
        table_test::RunTable(*resource, *state, held);
    }
    void Press(uint32_t button) {
        Run(0);
        Run(button);
    }
    template <class Done>
    bool RunUntil(Done done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) Run();
        return done();
    }
    template <class Done>
    bool TapUntil(Done done, int limit = 3000) {
        for (int i = 0; i < limit && !done(); ++i) Run(i % 2 ? uint32_t(kPadCircle) : 0u);
        return done();
    }
    // Bets the minimum on `row` of the board (0 Tie, 1 Banker, 2 Player).
    void BetMinimumOn(int row) {
        BaccaratBetMenu* board = resource->GetBetMenu();
        ASSERT_TRUE(RunUntil([&] { return board->IsOpen() && board->step == 2; }));
        while (board->cursor->row != row) Press(kPadDown);
        Press(kPadCircle);
        BetMenu* amount = resource->menus.GetBetMenu();
        ASSERT_TRUE(RunUntil([&] { return amount->step == 5; }));
        Press(kPadCircle);
        ASSERT_TRUE(RunUntil([&] { return board->step == 2; }));
    }
    void Deal() {
        BaccaratBetMenu* board = resource->GetBetMenu();
        while (board->cursor->row != BaccaratBetMenu::kStart) Press(kPadDown);
        Press(kPadCircle);
        ASSERT_TRUE(RunUntil([&] { return state->GetTableState() == BaccaratTableState::Dealing; }));
    }
    int Chips() { return resource->betInfo.GetPlayerChips(); }

    IdScene scene{111};
    std::unique_ptr<BareTable<BaccaratResource>> resource;
    std::unique_ptr<BaccaratGameState> state;
};

TEST_F(BaccaratTable, APlayerNaturalPaysTheBetTwiceIntoChipsAndRecords) {
    Open(1000);
    Stack({3, K, 4, 1});  // Player 4 + 5 = 9, Banker 0 + 2
    BetMinimumOn(BaccaratBetMenu::kPlayer);
    EXPECT_EQ(100, resource->GetBetMenu()->bets[BaccaratBetMenu::kPlayer]);
    EXPECT_EQ(900, Chips());
    Deal();
    ASSERT_TRUE(TapUntil([&] { return state->GetTableState() == BaccaratTableState::AskContinue; }));
    EXPECT_EQ(kBaccaratPlayer, state->game->result);
    EXPECT_EQ(9, state->game->winningValue);
    EXPECT_EQ(2, state->game->hands[BaccaratGame::kBanker].GetCount());  // no draw against a natural
    EXPECT_EQ(200, resource->betInfo.payoutAmount);
    EXPECT_EQ(1100, Chips());
    EXPECT_EQ(200, PlayRecords_GetValue(PlayRecordsPtr, CasinoPlayRecord::kBaccarat));
    EXPECT_EQ(1, PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kBaccarat));
    EXPECT_EQ(0, resource->GetHistoryBoard()->results[0]);
    EXPECT_EQ(9, resource->GetHistoryBoard()->values[0]);
}

// A lucky draw turns the third card of the side bet on into a 9.
TEST_F(BaccaratTable, ALuckyThirdCardBringsTheSideBetOnTo9) {
    Open(1000);
    HostTrace::SetResult("RandomGenerator::Next", 5);
    Stack({K, K, 2, 6});  // Player 3 draws, Banker 7 stands
    BetMinimumOn(BaccaratBetMenu::kPlayer);
    Deal();
    ASSERT_TRUE(TapUntil([&] { return state->GetTableState() == BaccaratTableState::AskContinue; }));
    EXPECT_TRUE(state->game->lucky);
    EXPECT_EQ(3, state->game->hands[BaccaratGame::kPlayer].GetCount());
    EXPECT_EQ(9, state->game->hands[BaccaratGame::kPlayer].GetValue());
    EXPECT_EQ(2, state->game->hands[BaccaratGame::kBanker].GetCount());
    EXPECT_EQ(kBaccaratPlayer, state->game->result);
    EXPECT_EQ(1100, Chips());
}

TEST_F(BaccaratTable, ALostBetBelowTheMinimumEndsTheVisit) {
    Open(150);
    Stack({K, 3, K, 4});  // Player 0, Banker 4 + 5 = 9
    BetMinimumOn(BaccaratBetMenu::kPlayer);
    Deal();
    ASSERT_TRUE(TapUntil([&] { return SceneManagerControl::EndRequests() > 0; }));
    EXPECT_EQ(kBaccaratBanker, state->game->result);
    EXPECT_EQ(50, Chips());
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM0_0008"))), MessageWindowControl::History().back().text);
    EXPECT_EQ(3, SceneManagerControl::Transition());
    EXPECT_EQ(0, PlayRecords_GetValue(PlayRecordsPtr, CasinoPlayRecord::kBaccarat));
}

// The items stack the freshly shuffled shoe: one side's first two cards
// make a natural 9 and the other side's do not make 9.
TEST_F(BaccaratTable, TheItemsStackANaturalNineForTheirSide) {
    Open(1000);
    BaccaratGame* game = state->game;
    auto point = [&](int i) { return BaccaratCardPoint(game->deck->GetNumberAt(i)); };
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        GetRandomGenerator()->Seed(seed);
        game->deck->Shuffle();
        resource->usedItemKind = 313;
        game->ApplyItem();
        EXPECT_EQ(9, point(1) + point(3)) << "seed " << seed;
        EXPECT_LT((point(0) + point(2)) % 10, 9) << "seed " << seed;
        game->deck->Shuffle();
        resource->usedItemKind = 314;
        game->ApplyItem();
        EXPECT_EQ(9, point(0) + point(2)) << "seed " << seed;
        EXPECT_LT((point(1) + point(3)) % 10, 9) << "seed " << seed;
    }
}

TEST_F(BaccaratTable, TheFirstVisitOpensTheRulesAndMarksTheSession) {
    Open(1000, true);
    EXPECT_EQ(0x80, CasinoSessionPtr->U8(4));
    EXPECT_EQ(1u, HostTrace::Count("OperationGuide::Open"));
}

}  // namespace
