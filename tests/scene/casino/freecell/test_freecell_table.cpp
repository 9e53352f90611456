/*
 * Drives the table state frame by frame with a simulated pad and checks how visits move through
 * the deal prompt, betting, play, settlement and leaving. Open builds the resource, then the state
 * that points to it, and enters the state. Run then plays one frame, and RunUntil and TapUntil
 * repeat it until a condition holds. Message windows are answered through MessageWindowControl
 * rather than with the pad, so a test has to bring a window up before it answers. Chips, play
 * counts and session flags outlive a single state object, which lets a test leave and enter again.
 */
#include <memory>
#include <string>

#include "freecell_test_env.h"
#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/PlayRecords.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/SceneManagerControl.h"
#include "hostcore/control/TraceControl.h"
#include "tests/support/TraceOrder.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/ResultMenu.h"
#include "scene/casino/freecell/FreecellFrame.h"
#include "scene/casino/freecell/FreecellState.h"

namespace {
using table_test::BareTable;

// The table state on the FreeCell resource (without the package's layouts).
class FreecellTableState : public table_test::CleanHost {
protected:
    void Open(int chips, bool guideSeen = true, const std::string& dealTable = "") {
        // The flag has to be set before Enter, since entering without it opens the rules by
        // itself.
        if (guideSeen)
            CasinoSession::SetFlag(CasinoSessionPtr, CasinoSession::kFlagsB, CasinoSession::kFreecellGuideShown);
        // A fixed seed gives the same shuffle on every run, so checks on dealt cards are
        // repeatable.
        GetRandom()->Seed(7);
        resource.reset(new BareTable<FreecellResource>(
            &scene, {{"freecell_pos.csv", freecell_test::kPositions}, {"freecell_trump_table.csv", dealTable}}));
        resource->betInfo.minBet = 100;
        resource->betInfo.maxBet = 1000;
        resource->betInfo.SetPlayerChips(chips);
        state.reset(new FreecellGameState(resource.get()));
        state->Enter();
    }
    // The state goes before the resource it points to, and both go before the host is cleaned. The
    // null check covers a test that ends before Open has made a state.
    void TearDown() override {
        if (state) state->Leave();
        state.reset();
        resource.reset();
        CleanHost::TearDown();
    }
    void Run(uint32_t held = 0) { table_test::RunTable(*resource, *state, held); }
    template <class Done>
    bool RunUntil(Done done, int limit = 3000) {
        // The condition is tested before each frame, so one that already holds runs no frame at
        // all. It is asked once more for the return value, so it must have no side effects. The
        // limit turns a state that never arrives into a failed assertion instead of a hang.
        for (int i = 0; i < limit && !done(); ++i) Run();
        return done();
    }
    // Presses `button` every other frame until `done`.
    template <class Done>
    bool TapUntil(uint32_t button, Done done, int limit = 3000) {
        // Even passes release the button and odd ones hold it, so the first frame is a release and
        // every hold that follows counts as a new press. The loop can end right after a hold, with
        // the button still down.
        for (int i = 0; i < limit && !done(); ++i) Run(i % 2 ? button : 0u);
        return done();
    }
    // The state reaches kDealPrompt before its dialog takes input, so both are checked; a button
    // sent on the state alone could come too early.
    bool AtPrompt() { return state->state == FreecellState::kDealPrompt && state->dialog->step == FreecellDialog::kPromptChoose; }
    int Plays() { return PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kFreecell); }
    int Chips() { return resource->betInfo.GetPlayerChips(); }

    // Declared before the resource, which keeps its address, so it is built first and destroyed
    // last.
    table_test::IdScene scene{113};
    std::unique_ptr<BareTable<FreecellResource>> resource;
    std::unique_ptr<FreecellGameState> state;
};

TEST_F(FreecellTableState, TheRulesOpenByThemselvesOnlyOnTheFirstVisit) {
    Open(1000, false);
    EXPECT_TRUE(resource->guide.IsOpen());
    EXPECT_TRUE(CasinoSession::TestFlag(CasinoSessionPtr, CasinoSession::kFlagsB, CasinoSession::kFreecellGuideShown));
    state->Leave();
    state.reset(new FreecellGameState(resource.get()));
    // Closes the guide left open by the first visit; otherwise the last check would see that one
    // and not the effect of the session flag.
    resource->guide.Reset();
    state->Enter();
    EXPECT_FALSE(resource->guide.IsOpen());
}

// Entering starts the ambience before the deal prompt is made.
TEST_F(FreecellTableState, EnteringPlaysTheAmbienceBeforeMakingThePrompt) {
    Open(1000);
    state->Leave();
    state.reset(new FreecellGameState(resource.get()));
    // Open has already entered once and left its own calls in the trace, so the search starts at
    // the calls of this second entry.
    const size_t before = HostTrace::Calls().size();
    state->Enter();
    const size_t ambience = test_trace::FirstCall("StreamPlayer::Play", before);
    const size_t prompt = test_trace::FirstCall("CSENode::SetFrame", before);
    // An index inside the trace proves that the prompt's call was found at all; without this the
    // order check below could pass on a missing call.
    ASSERT_LT(prompt, HostTrace::Calls().size());
    EXPECT_LT(ambience, prompt);
}

// The prompt and the frame open on their own: their first step runs with
// the next update, not within the opening.
TEST_F(FreecellTableState, ThePromptAndTheFrameShowWithTheirNextUpdate) {
    Open(1000);
    ASSERT_TRUE(RunUntil([&] { return state->state == FreecellState::kDealPrompt; }));
    state->dialog->Open();
    CasinoCSEObj* window = resource->GetCseFactory()->GetObject(6);
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(FreecellDialog::kPromptShow, state->dialog->step);
    state->dialog->Update(0.0f);
    EXPECT_TRUE(window->visible);
    FreecellFrame& frame = *state->game->frame;
    frame.Open();
    EXPECT_FALSE(resource->GetCseFactory()->GetObject(0)->visible);
    frame.Update(0.0f);
    EXPECT_TRUE(resource->GetCseFactory()->GetObject(0)->visible);
}

// CROSS at the prompt deals again without a bet or a play counted; TRIANGLE
// without a usable item does nothing.
TEST_F(FreecellTableState, DecliningADealFadesOutAndDealsAnewWithoutABet) {
    Open(1000);
    ASSERT_TRUE(RunUntil([&] { return AtPrompt(); }));
    TrumpCard* first = state->game->columns[0]->cards[0];
    // Copied by value, because the next deal may write new values into the same card object.
    const TrumpCard before = *first;
    Run(kPadTriangle);
    Run();
    EXPECT_EQ(FreecellDialog::kPromptChoose, state->dialog->step);
    EXPECT_FALSE(resource->itemWindow.open);
    Run(kPadCross);
    // The fade has to be seen first: just after the press the old prompt could still satisfy
    // AtPrompt, and the old deal would be compared with itself.
    ASSERT_TRUE(RunUntil([&] { return state->state == FreecellState::kFadeOut; }));
    ASSERT_TRUE(RunUntil([&] { return AtPrompt(); }));
    EXPECT_FALSE(resource->menus.GetBetMenu()->IsOpen());
    EXPECT_EQ(0, Plays());
    EXPECT_EQ(1000, Chips());
    const TrumpCard* now = state->game->columns[0]->cards[0];
    EXPECT_FALSE(now->GetSuit() == before.GetSuit() && now->GetNumber() == before.GetNumber()) << "a new deal";
}

// The deal item used from the prompt closes it as "deal again", and the
// next deal follows the deal table.
TEST_F(FreecellTableState, TheDealItemClosesThePromptAndLaysTheNextDeal) {
    Open(1000, true, "H1,H2,H3,H4,H5,H6,H7,H8\n");
    ASSERT_TRUE(RunUntil([&] { return AtPrompt(); }));
    resource->usedItemKind = FreecellGame::kDealItem;  // as the item window leaves it
    ASSERT_TRUE(RunUntil([&] { return state->state == FreecellState::kFadeOut; }));
    EXPECT_EQ(1, state->dialog->GetResult());
    ASSERT_TRUE(RunUntil([&] { return AtPrompt(); }));
    // Table names count from 1 and GetNumber from 0, so H1 in column 0 reads as 0 and H8 in column
    // 7 as 7.
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(TrumpCard::kHearts, state->game->columns[size_t(c)]->cards[0]->GetSuit());
        EXPECT_EQ(c, state->game->columns[size_t(c)]->cards[0]->GetNumber());
    }
    EXPECT_EQ(0, resource->usedItemKind);
    EXPECT_EQ(0, Plays());
}

// Playing a deal counts one play before the bet; the frame shows the chips
// left after the bet; giving up settles, and the result menu pays.
TEST_F(FreecellTableState, APlayedDealIsCountedBetOnAndSettledThroughTheResultMenu) {
    Open(1000);
    ASSERT_TRUE(RunUntil([&] { return AtPrompt(); }));
    Run(kPadCircle);
    ASSERT_TRUE(RunUntil([&] { return state->state == FreecellState::kBetting; }));
    EXPECT_EQ(1, Plays());
    // The taps accept the bet as the menu offers it, here the minimum: 1000 - 100 leaves 900
    // chips.
    ASSERT_TRUE(TapUntil(kPadCircle, [&] { return state->game->phase == FreecellGame::kPlay; }));
    EXPECT_EQ(900, Chips());
    CasinoCSEObj* chips = state->game->frame->factory->GetObject(0);
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ("900", chips->FindChild(285)->Text());
    Run(kPadR);
    ASSERT_EQ(FreecellGame::kGiveUp, state->game->phase);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    // Read while the given-up round is still on the table, before settlement moves on. The refund
    // may be 0, and the chip check below holds either way.
    const int refund = state->game->GetPayout();
    ASSERT_TRUE(TapUntil(kPadCircle, [&] { return state->state == FreecellState::kAskContinue; }));
    // The loss is recorded as the full stake of 100; the refund is only added to the chips.
    EXPECT_EQ(100, resource->betInfo.lostAmount);
    EXPECT_EQ(900 + refund, Chips());
    EXPECT_EQ(1, Plays());
}

// Leaving with START during a round forfeits the bet taken when it was
// placed: nothing is settled.
TEST_F(FreecellTableState, LeavingDuringARoundForfeitsTheBet) {
    Open(1000);
    ASSERT_TRUE(RunUntil([&] { return AtPrompt(); }));
    Run(kPadCircle);
    ASSERT_TRUE(TapUntil(kPadCircle, [&] { return state->game->phase == FreecellGame::kPlay; }));
    // A frame without buttons, so that START arrives as a fresh press after the tapping.
    Run();
    Run(kPadStart);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    // Confirming the exit brings up a second window, which must be answered too before the scene
    // is asked to end.
    ASSERT_TRUE(RunUntil([&] { return MessageWindowControl::IsOpen(); }));
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM0_0007"))), MessageWindowControl::History().back().text);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    ASSERT_TRUE(RunUntil([&] { return SceneManagerControl::EndRequests() > 0; }));
    EXPECT_EQ(900, Chips());
    // Giving up would have recorded 100 here; 0 shows that settlement never ran.
    EXPECT_EQ(0, resource->betInfo.lostAmount);
    EXPECT_FALSE(resource->menus.GetResultMenu()->IsOpen());
}

// After the bet 150 - 100 leaves 50 chips, under the minimum of 100, so the round's end leads out
// of the scene instead of to another deal.
TEST_F(FreecellTableState, ALostRoundBelowTheMinimumEndsTheVisit) {
    Open(150);
    ASSERT_TRUE(RunUntil([&] { return AtPrompt(); }));
    Run(kPadCircle);
    ASSERT_TRUE(TapUntil(kPadCircle, [&] { return state->game->phase == FreecellGame::kPlay; }));
    Run(kPadR);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    ASSERT_TRUE(TapUntil(kPadCircle, [&] { return SceneManagerControl::EndRequests() > 0; }));
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM0_0008"))), MessageWindowControl::History().back().text);
    EXPECT_EQ(3, SceneManagerControl::Transition());
}

}  // namespace
