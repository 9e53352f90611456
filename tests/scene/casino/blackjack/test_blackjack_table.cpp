/*
 * Drives the whole table state, from the bet through the round to the question whether to go on,
 * and checks chips, records, messages and the ways out. Open builds the resource and enters the
 * state; Stack then sets the shoe, and TapUntil answers with Circle until a condition holds. Chips
 * are taken when the bet is placed, and the payout, stake included, is added after the round.
 * Going on and running short of chips both reach FadeOut, and the leave flag tells them apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/OperationGuide.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "scene/casino/blackjack/BlackJackGame.h"
#include "scene/casino/blackjack/BlackJackSeat.h"
#include "scene/casino/blackjack/BlackjackResource.h"
#include "scene/casino/blackjack/BlackjackState.h"
#include "table_test_env.h"
#include "tests/scene/casino/common/card_ranks.h"

namespace {
using table_test::BareTable;
using table_test::CleanHost;
using table_test::Frame;
using table_test::IdScene;

using card_ranks::A;
using card_ranks::K;
using card_ranks::T;

const char kTablePositions[] =
    "shoe_x,400\nshoe_y,40\ndealer_x,250\ndealer_y,72\nplayer_x,250\nplayer_y,176\n"
    "step_x,-18\nstep_y,0\nspeed,600\nturn_rate,0.1\nsplit1_x,70\nsplit0_x,-70\n";

// The table state on a resource without the package, driven as the scene
// drives it; the player answers with CIRCLE every other frame.
class BlackjackTable : public CleanHost {
protected:
    void Open(int chips, bool firstVisit = false) {
        HostTrace::SetResult("RandomGenerator::Next", 99);  // no lucky rounds
        // The guide flag has to be set before Enter, which opens the rules when it is missing.
        if (!firstVisit)
            CasinoSession::SetFlag(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kBlackjackGuideShown);
        resource.reset(new BareTable<BlackjackResource>(&scene, "blackjack_pos.csv", kTablePositions));
        resource->betInfo.minBet = 100;
        resource->betInfo.maxBet = 1000;
        resource->betInfo.SetPlayerChips(chips);
        state.reset(new BlackjackGameState(resource.get()));
        state->Enter();
    }
    void TearDown() override {
        // A test can fail before Open has made a state, hence the check; the state goes before the
        // resource it was given.
        if (state) state->Leave();
        state.reset();
        resource.reset();
        CleanHost::TearDown();
    }
    void Stack(const std::vector<int>& numbers) {
        // Reaches into the state's own game, so Open has to run first.
        for (size_t i = 0; i < numbers.size(); ++i) state->game->deck->GetCard(unsigned(i))->SetNumber(numbers[i]);
    }
    void Run(uint32_t held = 0) {
        table_test::RunTable(*resource, *state, held);
        ++frames;
    }
    // CIRCLE every other frame until `done` holds; false if it never does.
    template <class Done>
    bool TapUntil(Done done, int limit = 3000) {
        // Even frames release the button and odd ones hold it, so a new press comes every second
        // frame.
        for (int i = 0; i < limit && !done(); ++i) Run(i % 2 ? uint32_t(kPadCircle) : 0u);
        return done();
    }
    int Chips() { return resource->betInfo.GetPlayerChips(); }

    IdScene scene{110};
    std::unique_ptr<BareTable<BlackjackResource>> resource;
    std::unique_ptr<BlackjackGameState> state;
    int frames = 0;
};

TEST_F(BlackjackTable, AWonRoundIsPaidIntoTheChipsAndTheRecords) {
    Open(1000);
    Stack({A, T, K, 6});  // a blackjack against 16
    ASSERT_TRUE(TapUntil([&] { return state->GetTableState() == BlackjackTableState::Playing; }));
    EXPECT_EQ(100, resource->betInfo.bet);
    EXPECT_EQ(900, Chips());
    ASSERT_TRUE(TapUntil([&] { return state->GetTableState() == BlackjackTableState::AskContinue; }));
    // The blackjack pays 100 * 2.5 = 250 with the stake in it, so the chips go 1000 - 100 + 250 =
    // 1150. The record takes the same 250, not the net gain of 150.
    EXPECT_EQ(250, resource->betInfo.payoutAmount);
    EXPECT_EQ(1150, Chips());
    EXPECT_EQ(250, PlayRecords_GetValue(PlayRecordsPtr, CasinoPlayRecord::kBlackjack));
    EXPECT_EQ(1, PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kBlackjack));
    EXPECT_EQ(0, SceneManagerControl::EndRequests());
}

// Going on fades out, deals a new round while dark and takes the next bet.
TEST_F(BlackjackTable, GoingOnStartsTheNextRoundBehindTheFade) {
    Open(1000);
    Stack({A, T, K, 6});
    ASSERT_TRUE(TapUntil([&] { return state->GetTableState() == BlackjackTableState::FadeOut; }));
    ASSERT_TRUE(TapUntil([&] { return state->GetTableState() == BlackjackTableState::Betting; }));
    // Starting the new round counts the second play, although no card of it has been dealt yet.
    EXPECT_EQ(2, PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kBlackjack));
    EXPECT_EQ(0, state->game->seats[BlackJackGame::kPlayer].hands[0]->GetCount());
    EXPECT_FALSE(state->leave);
}

TEST_F(BlackjackTable, ChipsBelowTheMinimumAfterARoundEndTheVisit) {
    Open(150);
    Stack({K, T, 5, 9, K});  // 16, hit (CIRCLE) and bust
    ASSERT_TRUE(TapUntil([&] { return state->GetTableState() == BlackjackTableState::FadeOut; }));
    // The lost minimum bet leaves 150 - 100 = 50, too little for another, so the same Circle taps
    // lead out of the table and not into a new round.
    EXPECT_EQ(50, Chips());
    const std::vector<MessageWindowControl::Shown>& shown = MessageWindowControl::History();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM0_0008"))), shown.back().text);
    EXPECT_TRUE(state->leave);
    ASSERT_TRUE(TapUntil([&] { return SceneManagerControl::EndRequests() > 0; }, 120));
    EXPECT_EQ(3, SceneManagerControl::Transition());
    // Going on passes through FadeOut as well, so extra frames are run to see that a leaving table
    // stays there and counts no second play.
    for (int i = 0; i < 30; ++i) Run();
    // Until hostcore takes the scene down no further round is dealt.
    EXPECT_EQ(BlackjackTableState::FadeOut, state->GetTableState());
    EXPECT_EQ(1, PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kBlackjack));
}

// START asks twice; two first choices leave, a second choice goes back.
TEST_F(BlackjackTable, StartAsksTwiceBeforeLeaving) {
    Open(1000);
    ASSERT_TRUE(TapUntil([&] { return state->GetTableState() == BlackjackTableState::Betting; }));
    // TapUntil may stop with Circle still held; an empty frame lets go of it before START.
    Run(0);
    Run(kPadStart);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    Run();
    Run();
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM0_0007"))), MessageWindowControl::History().back().text);
    // The second choice at the second question returns to betting, and START then has to go
    // through both questions again.
    ASSERT_TRUE(MessageWindowControl::Answer(1));
    Run();
    EXPECT_EQ(BlackjackTableState::Betting, state->GetTableState());
    EXPECT_FALSE(state->leave);
    Run(0);
    Run(kPadStart);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    Run();
    Run();
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    Run();
    EXPECT_TRUE(state->leave);
    for (int i = 0; i < 60 && SceneManagerControl::EndRequests() == 0; ++i) Run();
    EXPECT_EQ(3, SceneManagerControl::Transition());
}

TEST_F(BlackjackTable, TheFirstVisitOpensTheRulesAndMarksTheSession) {
    Open(1000, true);
    EXPECT_TRUE(CasinoSession::TestFlag(CasinoSessionPtr, CasinoSession::kFlagsA, CasinoSession::kBlackjackGuideShown));
    EXPECT_EQ(1u, HostTrace::Count("OperationGuide::Open"));
    // Compares the whole byte, so the guide flag must be the only bit set in it.
    EXPECT_EQ(0x20, CasinoSessionPtr->U8(4));
    // A second state in the same session finds the flag set, so the count of opened guides stays
    // at one.
    state->Leave();
    state.reset(new BlackjackGameState(resource.get()));
    state->Enter();
    EXPECT_EQ(1u, HostTrace::Count("OperationGuide::Open"));
}

}  // namespace
