/*
 * Plays FreeCell moves through the pad on small hand-laid tables and checks where the cards and
 * the cursor end up. A test lays its cards, calls Start, sets the cursor directly or steers it
 * with buttons, and reads the piles, the cursor and the held flag. Card numbers count from 0, so
 * {S, 9} is the ten of spades, while cursor row 0 is the top row and a column's cards begin at row
 * 1.
 */
#include <string>

#include "freecell_test_env.h"
#include "host/Pad.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/TrumpCursorObj.h"
#include "scene/casino/freecell/FreecellCseObjFactory.h"
#include "scene/casino/freecell/FreecellMover.h"
#include "scene/casino/freecell/FreecellScrollView.h"

namespace {
using namespace freecell_test;

// The mover on piles laid by hand, run frame by frame as the game runs it
// (the piles first, then the mover), without the game's phases.
class FreecellMoves : public FreecellLaid {
protected:
    FreecellMover& Mover() { return *game->mover; }
    void Step(uint32_t held = 0) {
        table_test::Frame(held);
        for (auto& p : game->columns) p->Update();
        for (auto& p : game->freeCells) p->Update();
        for (auto& p : game->homeCells) p->Update();
        Mover().Update();
    }
    void Settle() {
        // The limit of 60 frames keeps a card that never arrives from hanging the test; no failure
        // is reported here when it runs out.
        for (int i = 0; i < 60 && FreecellGame::AnyCardMoving(game->homeCells, game->columns, game->freeCells); ++i)
            Step();
    }
    // A press and its release.
    void Press(uint32_t button) {
        Settle();
        Step(button);
        // The frame with nothing held releases the button, so that the next press of the same
        // button counts as new.
        Step();
    }
    void Start() {
        Settle();
        Mover().Start();
    }
    void Put(int column, int row) {
        Mover().cursor->column = column;
        // The cursor is written directly, without the mover's navigation, so its row count has to
        // be refreshed for the new column by hand.
        Mover().cursor->rows = Mover().GetRowCount(column);
        Mover().cursor->row = row;
    }
    // CIRCLE at (column, row), then CIRCLE at the target: a pick-up and a drop.
    void Move(int fromColumn, int fromRow, int toColumn, int toRow) {
        // A refused drop leaves the cards held, so callers press CROSS before they begin another
        // move; otherwise the first CIRCLE would be taken as a drop.
        Put(fromColumn, fromRow);
        Press(kPadCircle);
        Put(toColumn, toRow);
        Press(kPadCircle);
        Settle();
    }
    int Count(int column) { return game->columns[size_t(column)]->GetCount(); }
    int Column() { return Mover().cursor->column; }
    int RowAt() { return Mover().cursor->row; }
};

// The cursor grid: the home area is one place on the top row, rows wrap,
// and the cursor rests only where the rest of the column is one run.
TEST_F(FreecellMoves, TheCursorWrapsAndRestsOnlyOnRuns) {
    Lay(0, {{S, 9}, {H, 8}, {C, 7}, {D, 6}});
    Lay(1, {{H, 2}, {S, 9}, {H, 8}, {C, 7}});  // the fourth-last card breaks the run
    for (int c = 2; c < 8; ++c) Lay(c, {{C, 11}});
    Start();
    struct Case {
        int column, row;
        uint32_t button;
        int wantColumn, wantRow;
        const char* what;
    };
    // On the top row columns 0 to 3 are the free cells and 4 to 7 the home area. In column 1 the
    // run begins at row 2, the ten of spades, because the three of hearts above it does not
    // continue the sequence; row 1 is therefore passed over in both directions.
    const Case cases[] = {
        {3, 0, kPadRight, 4, 0, "free cell 3 -> the home area"},
        {4, 0, kPadRight, 0, 0, "the home area -> free cell 0"},
        {6, 0, kPadLeft, 3, 0, "anywhere in the home area, left -> free cell 3"},
        {0, 0, kPadLeft, 7, 0, "free cell 0, left -> column 7 (the home area)"},
        {0, 0, kPadUp, 0, 4, "up from the top row -> the column's last card"},
        {0, 4, kPadDown, 0, 0, "down from the last card -> the top row"},
        {1, 0, kPadDown, 1, 2, "down onto a broken column -> the first card of its run"},
        {1, 2, kPadUp, 1, 0, "up from a run's first card over a break -> the top row"},
        {0, 4, kPadUp, 0, 3, "up within a run"},
    };
    for (const Case& c : cases) {
        Put(c.column, c.row);
        Press(c.button);
        EXPECT_EQ(c.wantColumn, Column()) << c.what;
        EXPECT_EQ(c.wantRow, RowAt()) << c.what;
    }
}

// Holding RIGHT walks the top row on the pad's repeat pulses, wrapping.
TEST_F(FreecellMoves, HoldingRightRepeatsAcrossTheColumns) {
    for (int c = 0; c < 8; ++c) Lay(c, {{C, 11}});
    Start();
    Put(0, 0);
    int moves = 0, last = Column();
    // The span covers the press, the first repeat after the delay and two more at the repeat rate,
    // which makes four moves in all.
    for (int f = 0; f <= Pad::kRepeatDelay + 2 * Pad::kRepeatRate; ++f) {
        Step(kPadRight);
        if (Column() != last) ++moves;
        last = Column();
    }
    EXPECT_EQ(4, moves) << "the press and three repeats";
    EXPECT_EQ(4, Column()) << "free cell 0 -> 1 -> 2 -> 3 -> the home area";
    for (int f = 0; f < Pad::kRepeatRate; ++f) Step(kPadRight);
    EXPECT_EQ(0, Column()) << "and round to free cell 0";
}

TEST_F(FreecellMoves, RunsMoveWithinEmptyFreeCellsPlusOneEvenOntoAnEmptyColumn) {
    Lay(0, {{S, 9}, {H, 8}, {C, 7}, {D, 6}});
    Lay(1, {{H, 10}});
    Lay(2, {{C, 9}});
    for (int c = 4; c < 8; ++c) Lay(c, {{D, 11}});  // column 3 stays empty
    // Two filled cells leave two empty, so at most 2 + 1 = 3 cards may move together.
    FillCell(0, C, 2);
    FillCell(1, C, 3);
    Start();
    // Row 1 picks up all four cards. The ten of spades would fit on the jack of hearts, so it is
    // the length alone that refuses the drop.
    Move(0, 1, 1, 1);
    EXPECT_EQ(4, Count(0)) << "a run of four with two empty free cells";
    EXPECT_EQ(1, Mover().held) << "a refused drop keeps the selection";
    // The run is still held from the refused drop, so a single CIRCLE tries the empty column.
    Put(3, 1);
    Press(kPadCircle);
    EXPECT_EQ(4, Count(0)) << "an empty column does not raise the limit";
    Press(kPadCross);
    EXPECT_EQ(0, Mover().held);
    // From row 2 the run is the nine of hearts, eight of clubs and seven of diamonds, just within
    // the limit, and it goes onto the ten of clubs.
    Move(0, 2, 2, 1);
    EXPECT_EQ(1, Count(0));
    EXPECT_EQ(4, Count(2)) << "a run of three moves";
    EXPECT_EQ(D, game->columns[2]->Last()->GetSuit());
    Press(kPadCross);
    Move(0, 1, 0, 1);
    EXPECT_EQ(1, Count(0)) << "a drop on its own column";
    Press(kPadCross);
    Move(0, 1, 1, 1);
    EXPECT_EQ(2, Count(1)) << "the ten of spades onto the jack of hearts";
    EXPECT_EQ(0, Count(0));
}

TEST_F(FreecellMoves, FreeCellCardsMoveOnlyIntoEmptyCellsAndGoHomeWithSquare) {
    for (int c = 0; c < 8; ++c) Lay(c, {{D, 11}});
    FillCell(0, S, 5);
    FillCell(1, C, 3);
    Start();
    // Row 0 with columns below 4 addresses the free cells, so this is a move from cell 0 to cell
    // 1.
    Move(0, 0, 1, 0);
    EXPECT_EQ(1, game->freeCells[0]->GetCount()) << "onto an occupied cell";
    Press(kPadCross);
    Move(0, 0, 2, 0);
    EXPECT_EQ(0, game->freeCells[0]->GetCount());
    EXPECT_EQ(1, game->freeCells[2]->GetCount());
    // SQUARE sends a single card home when it fits, else refuses and lets go.
    Lay(0, {{S, 0}});
    Settle();
    Settle();
    Step();  // the ace goes home by itself
    Settle();
    ASSERT_EQ(1, game->homeCells[0]->GetCount());
    // With the ace of spades home, the two is the next spade that fits; the six left in cell 2 is
    // not.
    FillCell(3, S, 1);
    Put(3, 0);
    Press(kPadSquare);
    Settle();
    EXPECT_EQ(2, game->homeCells[0]->GetCount());
    EXPECT_EQ(0, game->freeCells[3]->GetCount());
    Put(2, 0);
    Press(kPadSquare);
    EXPECT_EQ(1, game->freeCells[2]->GetCount()) << "the six of spades does not fit";
    EXPECT_EQ(0, Mover().held);
}

TEST_F(FreecellMoves, AcesAtColumnEndsGoHomeOnePerFrameLowerColumnFirst) {
    // Both aces are ready from the start, so the order in which they leave comes from the mover
    // and not from which was uncovered first.
    Lay(0, {{D, 11}});
    Lay(2, {{D, 11}, {H, 0}});
    Lay(5, {{D, 11}, {S, 0}});
    Start();
    Mover().enabled = false;
    Step();
    EXPECT_EQ(2, Count(2)) << "only while the cursor is enabled";
    Mover().enabled = true;
    Step();
    EXPECT_EQ(1, Count(2)) << "column 2 first";
    EXPECT_EQ(2, Count(5));
    EXPECT_EQ(1, game->homeCells[3]->GetCount()) << "hearts go to home cell 3";
    Step();
    EXPECT_EQ(2, Count(5)) << "not while the first ace still slides";
    Settle();
    EXPECT_EQ(1, Count(5));
    EXPECT_EQ(1, game->homeCells[0]->GetCount());
}

TEST_F(FreecellMoves, ALongColumnScrollsWithTheCursorAndShowsTheArrows) {
    FreecellScrollView& view = *game->scrollView;
    CasinoCSEObj* arrow = game->factory->GetObject(FreecellScrollView::kArrowObject);
    ASSERT_NE(arrow, nullptr);
    // These seven cards and the two added later form one unbroken run; a break would stop the
    // cursor from resting on the rows above it.
    Lay(0, {{S, 12}, {H, 11}, {S, 10}, {H, 9}, {S, 8}, {H, 7}, {S, 6}});
    Start();
    view.KeepRowVisible(6);
    EXPECT_EQ(-1, view.indicator) << "seven cards fit";
    EXPECT_FALSE(arrow->visible);
    Lay(0, {{H, 5}, {S, 4}});
    Settle();
    Put(0, 1);
    // Eight presses from row 1 reach row 9, the ninth card. Seven rows fit, so two must scroll
    // away, at 12 pixels each.
    for (int i = 0; i < 8; ++i) Press(kPadDown);
    ASSERT_EQ(9, RowAt());
    EXPECT_EQ(2 * 12, view.offset) << "card 8 is the last of the seven rows shown";
    EXPECT_EQ(2 * 12, int(game->columns[0]->scroll));
    EXPECT_TRUE(arrow->visible);
    EXPECT_NE(-1, view.indicator);
    Press(kPadDown);  // to the top row, then the first card comes back into view
    Press(kPadDown);
    EXPECT_EQ(0, view.offset);
}

TEST_F(FreecellMoves, AHeldRunShowsBothCursorSprites) {
    Lay(0, {{S, 9}, {H, 8}, {C, 7}});
    for (int c = 1; c < 8; ++c) Lay(c, {{D, 11}});
    Start();
    // Row 2 of three cards picks up the nine of hearts and the eight of clubs.
    Put(0, 2);
    Press(kPadCircle);
    ASSERT_EQ(1, Mover().held);
    Press(kPadRight);
    TrumpCursorObj* first = Mover().cursorSprites[0];
    TrumpCursorObj* follow = Mover().cursorSprites[1];
    EXPECT_TRUE(first->shown);
    EXPECT_TRUE(follow->shown);
    // The positions table starts the columns at (20, 60), with columns 56 apart and rows 12 apart.
    // The held run begins with the column's second card, one row down at y 72, and the cursor on
    // column 1 is at x 76.
    EXPECT_FLOAT_EQ(20.0f, first->position.x) << "on the run's first card";
    EXPECT_FLOAT_EQ(60.0f + 12.0f, first->position.y);
    EXPECT_FLOAT_EQ(20.0f + 56.0f, follow->position.x) << "with the cursor on column 1";
    Press(kPadCross);
    EXPECT_FALSE(follow->shown);
}

}  // namespace
