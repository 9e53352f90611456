#include <gtest/gtest.h>

#include <climits>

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
    // The shoe's first cards: the Player's at 0 and 2, the Banker's at 1 and 3
    // (stacked on the round's whole shuffle, which the opening frames spread).
    void Stack(const std::vector<int>& numbers) {
        state->game->ContinueShuffle(INT_MAX);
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

// The eight-deck shoe's shuffle is spread over the round's first frames, a
// share of its 832 swaps a frame, with the same draws in the same order as
// the whole shuffle; its flags are cleared once it is done, and dealing
// finishes whatever is left before the first card.
TEST_F(BaccaratTable, TheShoesShuffleIsSpreadOverFramesAndWholeBeforeTheDeal) {
    GetRandomGenerator()->Seed(7);
    const size_t before = HostTrace::Count("RandomInt");
    Open(1000);
    TrumpDeck* shoe = state->game->deck;
    ASSERT_EQ(416u, shoe->GetCount());
    shoe->GetCard(5)->SetFlags(1);  // a flag the shuffle must not leave behind
    size_t drawn = HostTrace::Count("RandomInt") - before;
    EXPECT_EQ(size_t(BaccaratGame::kShuffleShare), drawn);
    int frames = 0;
    while (shoe->IsShuffling() && frames < 10) {
        Run();
        ++frames;
        const size_t now = HostTrace::Count("RandomInt") - before;
        EXPECT_LE(now - drawn, size_t(BaccaratGame::kShuffleShare)) << "frame " << frames;
        drawn = now;
    }
    EXPECT_EQ((832 + BaccaratGame::kShuffleShare - 1) / BaccaratGame::kShuffleShare - 1, frames);
    EXPECT_EQ(832u, drawn);
    // The same draws shuffled whole give the same shoe.
    GetRandomGenerator()->Seed(7);
    TrumpDeck whole;
    whole.AddDecks(8, 0);
    whole.Shuffle();
    for (unsigned i = 0; i < 416; ++i) {
        ASSERT_EQ(whole.GetSuitAt(int(i)), shoe->GetSuitAt(int(i))) << i;
        ASSERT_EQ(whole.GetNumberAt(int(i)), shoe->GetNumberAt(int(i))) << i;
        ASSERT_EQ(0, shoe->GetCard(i)->GetFlags()) << i;
    }

    // A deal that comes while the shuffle is under way finishes it first.
    state->game->StartRound();
    ASSERT_TRUE(shoe->IsShuffling());
    state->game->Update();
    EXPECT_FALSE(shoe->IsShuffling());
    EXPECT_EQ(3u * 832u, HostTrace::Count("RandomInt") - before);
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
