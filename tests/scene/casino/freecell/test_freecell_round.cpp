/*
 * Runs FreeCell rounds on hand-laid tables and follows them through the game's phases. A test lays
 * its piles, calls Begin, then steps frames until a wanted phase or the end of the round, pressing
 * pad buttons and answering message windows on the way. The result is read from the bet info,
 * which keeps the paid, lost and returned amounts apart for a bet of 10.
 */
#include <string>

#include "freecell_test_env.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/TraceControl.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/freecell/FreecellFrame.h"
#include "scene/casino/freecell/FreecellMover.h"

namespace {
using namespace freecell_test;

// A round from the bet on, the game run as the table state runs it (the
// common menus and effects, then the game), on piles laid by hand.
class FreecellRound : public FreecellLaid {
protected:
    void Begin() {
        resource->betInfo.bet = 10;
        game->BeginPlay();
    }
    void Step(uint32_t held = 0) {
        table_test::Frame(held);
        MessageWindowControl::FrameUpdate();
        resource->commonCse.Update();
        resource->menus.Update();
        // The game is not updated while a message window is busy, although the effects and menus
        // go on, so a phase that asked a question continues only once the window is done.
        if (!GetMessageWindow()->IsBusy()) game->Update();
        resource->commonCse.Draw();
    }
    template <class Done>
    bool RunUntil(Done done, int limit = 3000) {
        // The condition is tested before each step, so no frame runs if it already holds. Asking
        // it once more after the loop tells success from running out of frames.
        for (int i = 0; i < limit && !done(); ++i) Step();
        return done();
    }
    bool RunToPhase(int phase) { return RunUntil([&] { return game->phase == phase; }); }
    // Every column one run of a colour pair: the table plays itself home.
    void LayWholeDeckInRuns() {
        // Suits alternate down from the king: column 0 is the king of spades, queen of hearts and
        // so on to the ace of spades, and column 1 takes the cards column 0 leaves out. The four
        // columns together hold all 52 cards once.
        const int pairs[4][2] = {{S, H}, {H, S}, {C, D}, {D, C}};
        for (int c = 0; c < 4; ++c) {
            for (int n = 12; n >= 0; --n) Lay(c, {{pairs[c][(12 - n) % 2], n}});
        }
    }
    // No move left: cells full, every column a broken pair, nothing fits.
    void LayStuckTable() {
        // The column ends are black fives, sevens, nines and jacks, and the cells hold black
        // threes and queens. Black does not go on black, each king below is black too, and no ace
        // or two is on the table, so nothing goes home whether the home cells are empty or hold
        // their aces.
        const int tops[8][2] = {{S, 4}, {C, 4}, {S, 6}, {C, 6}, {S, 8}, {C, 8}, {S, 10}, {C, 10}};
        for (int c = 0; c < 8; ++c) Lay(c, {{tops[c][0] == S ? C : S, 12}, {tops[c][0], tops[c][1]}});
        FillCell(0, S, 2);
        FillCell(1, C, 2);
        FillCell(2, S, 11);
        FillCell(3, C, 11);
    }
    std::string ScoreText() {
        CasinoCSEObj* o = game->factory->GetObject(2);
        CSENode* text = o ? o->FindChild(323) : nullptr;
        // A missing object or text node gives an empty string, so the comparison fails instead of
        // following a null pointer.
        return text ? std::string(text->Text()) : std::string();
    }
};

TEST_F(FreecellRound, AnOrderedTableFinishesByItselfAndIsPaidThroughTheClearedStep) {
    LayWholeDeckInRuns();
    Begin();
    ASSERT_TRUE(RunToPhase(FreecellGame::kAutoFinish));
    EXPECT_FALSE(game->mover->enabled);
    ASSERT_TRUE(RunToPhase(FreecellGame::kCleared));
    EXPECT_TRUE(FreecellGame::AllHomeFull(game->homeCells));
    EXPECT_EQ(0, resource->betInfo.payoutAmount) << "the win is paid after the completion effect";
    EXPECT_EQ("5000", ScoreText());
    ASSERT_TRUE(RunToPhase(FreecellGame::kCloseFrame));
    // The cleared table pays four times the bet of 10.
    EXPECT_EQ(40, resource->betInfo.payoutAmount);
    ASSERT_TRUE(RunUntil([&] { return game->roundActive == 0; }));
    EXPECT_FALSE(game->frame->IsOpen());
    EXPECT_EQ(0, resource->betInfo.lostAmount);
}

TEST_F(FreecellRound, AStuckTableGivesTheNoticeAndRefundsByScore) {
    LayStuckTable();
    for (int s = 0; s < 4; ++s) {  // four aces home: 400 points, a tenth back
        TakenCard t{Make(s == 0 ? S : s == 1 ? D : s == 2 ? C : H, 0), 0.0f, 0.0f};
        FreecellGame::PutHome(game->homeCells, &t);
    }
    // The aces were put home directly and not by play, so the score's counts have to be brought
    // level with the home cells before the round begins.
    game->score->SyncCounts();
    Begin();
    ASSERT_TRUE(RunToPhase(FreecellGame::kNoMoves));
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM4_0003"))), MessageWindowControl::History().back().text);
    ASSERT_TRUE(MessageWindowControl::Answer(0));
    ASSERT_TRUE(RunUntil([&] { return game->roundActive == 0; }));
    // The full bet is entered as lost, and the tenth given back for 400 points, 1 of 10, is
    // entered separately as returned.
    EXPECT_EQ(10, resource->betInfo.lostAmount);
    EXPECT_EQ(1, resource->betInfo.returnedAmount);
    EXPECT_EQ(0, resource->betInfo.payoutAmount);
}

TEST_F(FreecellRound, GivingUpHidesTheTableUntilAnsweredAndSettlesOnTheFirstChoice) {
    Lay(0, {{S, 9}, {D, 3}});
    // The free cells stay empty, so moves remain and the round reaches the play phase instead of
    // the notice that none are left.
    for (int c = 1; c < 8; ++c) Lay(c, {{D, 11}, {C, 5}});
    Begin();
    ASSERT_TRUE(RunToPhase(FreecellGame::kPlay));
    Step(kPadR);
    ASSERT_EQ(FreecellGame::kGiveUp, game->phase);
    EXPECT_FALSE(game->columns[0]->sprites[0]->shown) << "the cards are hidden while the question is open";
    EXPECT_FALSE(resource->IsGuideEnabled());
    EXPECT_EQ(std::string(MessageTable::GetText(HashName("GM4_0001"))), MessageWindowControl::History().back().text);
    ASSERT_TRUE(MessageWindowControl::Answer(1));  // play on
    ASSERT_TRUE(RunToPhase(FreecellGame::kPlay));
    EXPECT_TRUE(game->columns[0]->sprites[0]->shown);
    EXPECT_TRUE(game->mover->enabled);
    EXPECT_TRUE(resource->IsGuideEnabled());
    Step();
    Step(kPadR);
    ASSERT_EQ(FreecellGame::kGiveUp, game->phase);
    ASSERT_TRUE(MessageWindowControl::Answer(0));  // give up
    ASSERT_TRUE(RunUntil([&] { return game->roundActive == 0; }));
    EXPECT_EQ(10, resource->betInfo.lostAmount);
    // No card is home at this point, so giving up returns nothing, unlike the stuck table with its
    // four aces.
    EXPECT_EQ(0, resource->betInfo.returnedAmount);
    EXPECT_FALSE(game->mover->shown);
    EXPECT_FALSE(game->columns[0]->sprites[0]->shown) << "the piles stay hidden";
}

// L held browses the columns: UP and DOWN scroll a step a frame; letting go
// puts the scroll back where play left it.
TEST_F(FreecellRound, BrowsingScrollsWhileLIsHeldAndRestoresTheScroll) {
    Lay(0, {{S, 12}, {H, 11}, {S, 10}, {H, 9}, {S, 8}, {H, 7}, {S, 6}, {H, 5}, {S, 4}});
    for (int c = 1; c < 8; ++c) Lay(c, {{D, 11}, {C, 5}});
    Begin();
    ASSERT_TRUE(RunToPhase(FreecellGame::kPlay));
    ASSERT_TRUE(RunUntil([&] { return !game->score->IsEffectPlaying(); }));
    Step(kPadL);
    ASSERT_EQ(FreecellGame::kBrowse, game->phase);
    EXPECT_FALSE(game->mover->enabled);
    // The offset is read after L has opened browsing, so the checks below measure only the
    // scrolling: two frames down give 4 + 4 = 8, and one frame up leaves 4.
    const int before = game->scrollView->offset;
    Step(kPadL | kPadDown);
    Step(kPadL | kPadDown);
    EXPECT_EQ(before + 2 * 4, game->scrollView->offset) << "a step of 4 pixels a frame";
    EXPECT_EQ(float(before + 8), game->columns[3]->scroll) << "every column scrolls";
    Step(kPadL | kPadUp);
    EXPECT_EQ(before + 4, game->scrollView->offset);
    // This frame holds no button, which ends browsing; the 4 pixels still scrolled must be undone
    // as well.
    Step();
    EXPECT_EQ(FreecellGame::kPlay, game->phase);
    EXPECT_EQ(before, game->scrollView->offset);
    EXPECT_TRUE(game->mover->enabled);
}

// A card landing home shows its points over its home cell until the pop-up
// has played; the frame's score follows the home cells.
TEST_F(FreecellRound, ACardHomeShowsAPopUpOverItsCellAndRaisesTheScore) {
    Lay(0, {{D, 11}, {C, 5}});
    for (int c = 1; c < 8; ++c) Lay(c, {{D, 11}, {C, 5}});
    Begin();
    ASSERT_TRUE(RunToPhase(FreecellGame::kPlay));
    // The ace is laid once play has begun, so its arrival home happens under the score's eyes.
    // Hearts belong to home cell 3, which only happens to match the column number.
    Lay(3, {{H, 0}});  // an ace at a column's end goes home
    // Building the table may already have cloned nodes, so the pop-up is measured against the
    // count at this point.
    const size_t clones = HostTrace::Count("CSENode::Clone");
    ASSERT_TRUE(RunUntil([&] { return !game->score->popups.empty(); }));
    EXPECT_EQ(clones + 1, HostTrace::Count("CSENode::Clone")) << "the pop-up is a clone of the effect's node";
    EXPECT_EQ(1, game->homeCells[3]->GetCount());
    // The pop-up stands on a whole pixel, so the table value is cut to an integer before the
    // comparison. The x positions follow one another by home cell, hence the + 3.
    EXPECT_FLOAT_EQ(float(int(game->positions->GetFloat(FreecellPosCsv::kPopupX0 + 3))), game->score->popups[0]->X());
    EXPECT_EQ("100", ScoreText());
    EXPECT_TRUE(game->score->IsEffectPlaying());
    ASSERT_TRUE(RunUntil([&] { return game->score->popups.empty(); }));
    EXPECT_FALSE(game->score->IsEffectPlaying());
}

}  // namespace
