/*
 * Plays the speed card table from the bet to the end of the visit through its state object, on a
 * bare resource fed two CSV tables as text. Open builds the resource before the state that holds a
 * pointer to it, and TearDown leaves and frees the state before the resource. A test bets and
 * deals with BetAndDeal, rigs the hands with LeaveLastCard, then runs frames until the result
 * shows in the chips, the play records or the scene manager's end requests.
 */
#include <memory>
#include <string>

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/speed/SpeedResource.h"
#include "scene/casino/speed/SpeedState.h"
#include "speed_test_env.h"

namespace {
using table_test::BareTable;

// The table state on the Speed resource (without the package's layouts).
class SpeedTableState : public table_test::CleanHost {
protected:
    void Open(int chips) {
        // The flag is set before Enter, so the state finds the guide already marked as shown from
        // its first frame.
        CasinoSession::SetFlag(CasinoSessionPtr, CasinoSession::kFlagsB, CasinoSession::kSpeedGuideShown);
        resource.reset(new BareTable<SpeedResource>(
            &scene, {{"speed_pos.csv", speed_test::kPositions}, {"speed_cpu.csv", speed_test::kCpuTable}}));
        resource->betInfo.minBet = 100;
        resource->betInfo.maxBet = 1000;
        resource->betInfo.SetPlayerChips(chips);
        state.reset(new SpeedGameState(resource.get()));
        state->Enter();
    }
    void TearDown() override {
        if (state) state->Leave();
        state.reset();
        resource.reset();
        CleanHost::TearDown();
    }
    void Run(uint32_t held = 0) { table_test::RunTable(*resource, *state, held); }
    template <class Done>
    bool RunUntil(Done done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds runs no frame at
        // all.
        for (int i = 0; i < limit && !done(); ++i) Run();
        return done();
    }
    template <class Done>
    bool TapUntil(Done done, int limit = 3000) {
        // Circle is held on odd frames and released on even ones, which makes separate presses
        // instead of one long hold.
        for (int i = 0; i < limit && !done(); ++i) Run(i % 2 ? uint32_t(kPadCircle) : 0u);
        return done();
    }
    // Bets the least bet and plays until the cards are in play.
    void BetAndDeal() {
        ASSERT_TRUE(TapUntil([&] { return state->state == SpeedState::kPlaying; }));
        ASSERT_TRUE(RunUntil([&] { return state->game->phase == SpeedGame::kPlay; }));
        // The cards must be at rest before LeaveLastCard renumbers and removes them.
        ASSERT_TRUE(RunUntil([&] {
            return !state->game->players[0].IsMoving() && !state->game->players[1].IsMoving() &&
                   !state->game->piles[0].IsMoving() && !state->game->piles[1].IsMoving();
        }));
    }
    // One side is left with one card that fits pile 1 and an empty stock;
    // the other keeps cards that fit nowhere.
    void LeaveLastCard(int side) {
        SpeedGame& g = *state->game;
        g.piles[0].cards.back()->SetNumber(2);
        g.piles[1].cards.back()->SetNumber(2);
        for (int p = 0; p < 2; ++p)
            for (int s = 0; s < 4; ++s)
                if (TrumpCard* c = g.players[p].hand->GetSlotCard(s)) c->SetNumber(9);
        SpeedPlayer& last = g.players[side];
        last.stock->Reset();
        for (int s = 1; s < 4; ++s) last.hand->TakeCard(s);
        // The 3 is one step from the 2 on the piles, while the 9s dealt to the other slots are not
        // next to it.
        last.hand->GetSlotCard(0)->SetNumber(3);
        last.hand->SetCursor(0);
        g.opponent->state = side == SpeedGame::kOpponent ? 2 : 1;
        g.opponent->timer = side == SpeedGame::kOpponent ? 0.0f : -1000.0f;
    }
    int Chips() { return resource->betInfo.GetPlayerChips(); }

    table_test::IdScene scene{112};
    std::unique_ptr<BareTable<SpeedResource>> resource;
    std::unique_ptr<SpeedGameState> state;
};

TEST_F(SpeedTableState, AWonRacePaysTwiceTheBetIntoChipsAndRecords) {
    Open(1000);
    BetAndDeal();
    // The least bet of 100 leaves the chips as soon as it is placed: 1000 - 100 = 900.
    EXPECT_EQ(900, Chips());
    LeaveLastCard(SpeedGame::kPlayer);
    Run(kPadCircle);
    ASSERT_TRUE(TapUntil([&] { return state->state == SpeedState::kAskContinue; }));
    EXPECT_EQ(200, resource->betInfo.payoutAmount);
    // The payout includes the stake, so 900 + 200 = 1100 is a net gain of 100, while the record
    // below holds the full 200.
    EXPECT_EQ(1100, Chips());
    EXPECT_EQ(200, PlayRecords_GetValue(PlayRecordsPtr, CasinoPlayRecord::kSpeed));
    EXPECT_EQ(1, PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kSpeed));
}

TEST_F(SpeedTableState, ALostRaceBelowTheMinimumEndsTheVisit) {
    // After the bet 150 - 100 = 50 chips remain, less than the minimum of 100, so a loss ends the
    // visit.
    Open(150);
    BetAndDeal();
    LeaveLastCard(SpeedGame::kOpponent);
    ASSERT_TRUE(TapUntil([&] { return SceneManagerControl::EndRequests() > 0; }));
    EXPECT_EQ(100, resource->betInfo.lostAmount);
    EXPECT_EQ(50, Chips());
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM0_0008"))), MessageWindowControl::History().back().text);
    EXPECT_EQ(3, SceneManagerControl::Transition());
    EXPECT_EQ(0, PlayRecords_GetValue(PlayRecordsPtr, CasinoPlayRecord::kSpeed));
}

// Fading out, the table no longer waits for the message window.
TEST_F(SpeedTableState, AFadeOutToLeaveGoesOnWhileAMessageIsOpen) {
    Open(1000);
    Run();
    // Setting the state by hand starts the fade without playing a round.
    state->leave = true;
    state->state = SpeedState::kFadeOut;
    resource->fader.state = 0;
    GetMessageWindow()->OpenMessage(1, 0, 0, MessageTable::GetText(HashName("GM0_0008")), 0);
    ASSERT_TRUE(GetMessageWindow()->IsBusy());
    ASSERT_TRUE(RunUntil([&] { return SceneManagerControl::EndRequests() > 0; }, 120));
    // The message is still open, so the end request did not come from its being closed.
    EXPECT_TRUE(MessageWindowControl::IsOpen());
}

}  // namespace
