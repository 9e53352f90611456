#include <fstream>
#include <sstream>

#include "freecell_test_env.h"
#include "test_paths.h"

namespace {
using namespace freecell_test;

TEST_F(FreecellTable, TheDealFillsColumnsRoundTheTableFromTheDeckOrder) {
    Open("");
    Deal(0);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(c < 4 ? 7 : 6, game->columns[size_t(c)]->GetCount()) << c;
    for (int i = 0; i < 52; ++i) EXPECT_EQ(game->deck->GetCard(unsigned(i)), ColumnCard(i % 8, i / 8)) << i;
    EXPECT_FALSE(FreecellGame::AnyCardMoving(game->homeCells, game->columns, game->freeCells));
}

TEST_F(FreecellTable, TheDealItemLaysTheTableOnlyWhenUsedAndIsSpentEitherWay) {
    Open("H1,H2,H3,H4,H5,H6,H7,H8\n");
    resource->usedItemKind = 0;
    Deal(FreecellGame::kDealItem);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(TrumpCard::kHearts, ColumnCard(c, 0)->GetSuit());
        EXPECT_EQ(c, ColumnCard(c, 0)->GetNumber());
    }
    EXPECT_EQ(0, resource->usedItemKind);
    // Without the item the shuffle stands (seed 7 does not deal that row).
    Deal(0);
    int hearts = 0;
    for (int c = 0; c < 8; ++c) hearts += ColumnCard(c, 0)->GetSuit() == TrumpCard::kHearts && ColumnCard(c, 0)->GetNumber() == c;
    EXPECT_LT(hearts, 8);
}

TEST_F(FreecellTable, ACardNamedTwiceEndsAtTheLaterPlaceAndBadCellsAreSkipped) {
    Open("S13,S13,X5,H,D0,C14\n");
    game->StartRound();
    const TrumpCard before2 = *game->deck->GetCard(2);
    game->ApplyDealTable();
    EXPECT_EQ(TrumpCard::kSpades, game->deck->GetSuitAt(1));
    EXPECT_EQ(12, game->deck->GetNumberAt(1));
    EXPECT_FALSE(game->deck->GetSuitAt(0) == TrumpCard::kSpades && game->deck->GetNumberAt(0) == 12);
    EXPECT_EQ(before2.GetSuit(), game->deck->GetSuitAt(2));
    EXPECT_EQ(before2.GetNumber(), game->deck->GetNumberAt(2));
}

// A table naming all 52 places of a given deal (here one drawn from another
// seed) reproduces its eight columns card for card.
TEST_F(FreecellTable, AFullDealTableReproducesItsDeal) {
    std::vector<std::pair<int, int>> wanted;
    for (int s = 0; s < 4; ++s)
        for (int n = 0; n < 13; ++n) wanted.push_back({s, n});
    RandomGenerator gen;
    gen.Seed(11982);
    for (int i = 51; i > 0; --i) std::swap(wanted[size_t(i)], wanted[gen.Next(uint32_t(i + 1))]);
    std::string table;
    for (int i = 0; i < 52; ++i) {
        table += Name(wanted[size_t(i)].first, wanted[size_t(i)].second);
        table += (i % 8 == 7 || i == 51) ? "\n" : ",";
    }
    Open(table);
    Deal(FreecellGame::kDealItem);
    for (int i = 0; i < 52; ++i) {
        TrumpCard* c = ColumnCard(i % 8, i / 8);
        EXPECT_EQ(wanted[size_t(i)].first, c->GetSuit()) << i;
        EXPECT_EQ(wanted[size_t(i)].second, c->GetNumber()) << i;
    }
}


// The package's deal table is the publicly numbered deal 1, written as its
// published rows: dealt with the item, the columns are that deal card for
// card (T is ten).
TEST_F(FreecellTable, ThePackagesDealTableDealsPublicDealOne) {
    std::ifstream in(std::string(CASINO_CONFIG_DIR) + "/freecell_trump_table.csv");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    Open(text.str());
    Deal(FreecellGame::kDealItem);
    const char* rows[7] = {"JD 2D 9H JC 5D 7H 7C 5H", "KD KC 9S 5S AD QC KH 3H", "2S KS 9D QD JS AS AH 3C",
                           "4C 5C TS QH 4H AC 4D 7S", "3S TD 4S TH 8H 2C JH 7D", "6D 8S 8D QS 6C 3D 8C TC",
                           "6S 9C 2H 6H"};
    const std::string ranks = "A23456789TJQK";
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < (r < 6 ? 8 : 4); ++c) {
            const char* card = rows[r] + 3 * c;
            const int suit = std::string("HSDC").find(card[1]);
            TrumpCard* dealt = ColumnCard(c, r);
            EXPECT_EQ(int(ranks.find(card[0])), dealt->GetNumber()) << "row " << r << " column " << c;
            EXPECT_EQ(suit, dealt->GetSuit()) << "row " << r << " column " << c;
        }
}

TEST_F(FreecellLaid, RunsAlternateColoursDownwardAndTheMoveLimitCountsFreeCellsOnly) {
    Lay(0, {{S, 9}, {H, 8}, {C, 7}, {D, 6}});
    EXPECT_TRUE(FreecellGame::IsRunFrom(game->columns[0].get(), 0));
    Lay(1, {{S, 9}, {C, 8}});
    EXPECT_FALSE(FreecellGame::IsRunFrom(game->columns[1].get(), 0)) << "same colour";
    Lay(2, {{S, 9}, {H, 7}});
    EXPECT_FALSE(FreecellGame::IsRunFrom(game->columns[2].get(), 0)) << "a gap";
    EXPECT_TRUE(FreecellGame::CanStackOnColumn(game->columns[5].get(), game->columns[0]->cards[0]));  // empty
    FillCell(0, C, 2);
    FillCell(1, C, 3);
    EXPECT_EQ(3, FreecellGame::MaxRunLength(game->freeCells)) << "two empty cells: runs of 3, never 4";
}

TEST_F(FreecellLaid, NoMovesLeftOnlyWithFullCellsAndNoEmptyColumn) {
    // Every column holds one card that fits nowhere; no ace anywhere.
    const std::pair<int, int> tops[8] = {{S, 4}, {C, 4}, {S, 6}, {C, 6}, {S, 8}, {C, 8}, {S, 10}, {C, 10}};
    for (int c = 0; c < 7; ++c) Lay(c, {tops[c]});
    FillCell(0, S, 2);
    FillCell(1, C, 2);
    FillCell(2, S, 11);
    EXPECT_FALSE(FreecellGame::NoMovesLeft(game->homeCells, game->columns, game->freeCells)) << "a cell is empty";
    FillCell(3, C, 11);
    EXPECT_FALSE(FreecellGame::NoMovesLeft(game->homeCells, game->columns, game->freeCells)) << "a column is empty";
    Lay(7, {tops[7]});
    EXPECT_TRUE(FreecellGame::NoMovesLeft(game->homeCells, game->columns, game->freeCells));
    EXPECT_TRUE(FreecellGame::AllColumnsOrdered(game->columns));
}

TEST_F(FreecellLaid, TheNextCardHomeComesFromTheFreeCellsFirst) {
    Lay(0, {{S, 0}});
    FillCell(0, S, 0);  // the same card twice: the free cell's copy must go
    game->MoveNextCardHome();
    EXPECT_EQ(0, game->freeCells[0]->GetCount());
    EXPECT_EQ(1, game->columns[0]->GetCount());
    EXPECT_EQ(1, game->homeCells[0]->GetCount()) << "home cell 0 takes spades";
    EXPECT_EQ(1, game->LowestHomeCell());
}

// A column is asked only about the sprites of its cards and not at all once
// they rest, so every way a card starts sliding must keep it moving until it
// lands, and an emptied sprite must never hold the table up.
TEST_F(FreecellLaid, AColumnMovesUntilItsCardsLandWhateverStartedThem) {
    LinecellPlayer& col = *game->columns[0];
    auto framesToRest = [&] {
        int n = 0;
        for (; n < 100 && col.IsMoving(); ++n) {
            table_test::Frame();
            col.Update();
        }
        return n;
    };
    Lay(0, {{S, 9}, {H, 8}});
    EXPECT_TRUE(col.IsMoving()) << "dealt from (0, 0)";
    EXPECT_GT(framesToRest(), 0);
    ASSERT_FALSE(col.IsMoving());
    EXPECT_FLOAT_EQ(20.0f, col.sprites[1]->position.x);
    EXPECT_FLOAT_EQ(60.0f + 12.0f, col.sprites[1]->position.y);

    // Scrolling a resting column moves it at once; a sliding card is sent on
    // to its scrolled place.
    col.SetScroll(24);
    EXPECT_FALSE(col.IsMoving());
    EXPECT_FLOAT_EQ(60.0f + 12.0f - 24.0f, col.sprites[1]->position.y);
    Lay(0, {{C, 7}});
    col.SetScroll(12);
    EXPECT_TRUE(col.IsMoving());
    EXPECT_GT(framesToRest(), 0);
    EXPECT_FLOAT_EQ(60.0f + 24.0f - 12.0f, col.sprites[2]->position.y);

    // A card taken in mid-slide leaves nothing moving behind it, and its
    // sprite slides again from wherever the next card comes.
    Lay(0, {{D, 6}});
    ASSERT_TRUE(col.IsMoving());
    TakenCard* taken = col.TakeTop();
    EXPECT_FALSE(col.IsMoving());
    EXPECT_EQ(3, col.GetCount());
    col.Put(taken, true);
    EXPECT_TRUE(col.IsMoving());
    EXPECT_GT(framesToRest(), 0);
    EXPECT_FLOAT_EQ(60.0f + 36.0f - 12.0f, col.sprites[3]->position.y);
}

TEST(FreecellScoreTable, PayoutByScore) {
    struct Case {
        int score, bet, pay;
    };
    const Case cases[] = {{800, 10, 3},   {400, 10, 1},   {390, 10, 0},  {1000, 10, 5},
                          {1400, 10, 10}, {5000, 10, 40}, {1390, 100, 50}};
    for (const Case& c : cases) EXPECT_EQ(c.pay, FreecellScore::Payout(c.score, c.bet)) << c.score;
}

TEST_F(FreecellLaid, AWonGameScores5000AndPaysFourTimesTheBet) {
    resource->betInfo.bet = 10;
    for (int s = 0; s < 4; ++s)
        for (int n = 0; n < 13; ++n) {
            TakenCard t{Make(s, n), 0.0f, 0.0f};
            FreecellGame::PutHome(game->homeCells, &t);
        }
    EXPECT_EQ(4000, game->GetScore(false));
    EXPECT_EQ(5000, game->GetScore(true));
    EXPECT_EQ(40, game->GetPayout());
    EXPECT_TRUE(FreecellGame::AllHomeFull(game->homeCells));
}

}  // namespace
