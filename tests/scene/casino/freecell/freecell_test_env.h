// A FreeCell game on the FreeCell resource without the card-game package:
// the layout objects stand on an empty layout (the stand-in makes its
// nodes as they are asked for); the configuration pack holds the two
// table files.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/Random.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/freecell/FreecellGame.h"
#include "scene/casino/freecell/FreecellResource.h"
#include "tests/scene/casino/blackjack/table_test_env.h"

namespace freecell_test {


inline const char kPositions[] =
    "deal_x,240\ndeal_y,250\ncol_x,20\ncol_y,60\ncol_dx,56\nrow_dy,12\nfree_x,10\nfree_y,8\nfree_dx,50\n"
    "home_x,250\nhome_y,8\nhome_dx,50\nspeed,6000\nscroll,4\ndeal_every,0\n";

// Letters by suit number, as the deal table names them.
inline const char kSuitLetter[4] = {'H', 'S', 'D', 'C'};
inline std::string Name(int suit, int number) { return std::string(1, kSuitLetter[suit]) + std::to_string(number + 1); }

class FreecellTable : public table_test::CleanHost {
protected:
    void Open(const std::string& dealTable) {
        GetRandom()->Seed(7);
        resource.reset(new table_test::BareTable<FreecellResource>(
            &scene, {{"freecell_pos.csv", kPositions}, {"freecell_trump_table.csv", dealTable}}));
        resource->betInfo.SetPlayerChips(1000);
        game.reset(new FreecellGame);
        game->Init(resource.get());
    }
    void TearDown() override {
        if (game) game->Term();
        game.reset();
        resource.reset();
        CleanHost::TearDown();
    }
    // A new deal as the table state asks for one, run to its end.
    void Deal(int item) {
        game->StartRound();
        resource->usedItemKind = item;
        game->phase = FreecellGame::kPrepare;
        for (int i = 0; i < 400 && game->roundActive; ++i) {
            table_test::Frame();
            game->Update();
        }
        ASSERT_EQ(0, game->roundActive);
    }
    TrumpCard* ColumnCard(int column, int index) { return game->columns[size_t(column)]->cards[size_t(index)]; }

    table_test::IdScene scene{113};
    std::unique_ptr<table_test::BareTable<FreecellResource>> resource;
    std::unique_ptr<FreecellGame> game;
};

// Piles laid by hand: cards of the deck given suit and number.
class FreecellLaid : public FreecellTable {
protected:
    void SetUp() override {
        FreecellTable::SetUp();
        Open("");
        for (auto& p : game->columns) p->Reset();
    }
    TrumpCard* Make(int suit, int number) {
        TrumpCard* c = game->deck->GetCard(unsigned(next_++));
        c->SetSuit(suit);
        c->SetNumber(number);
        return c;
    }
    void Lay(int column, std::initializer_list<std::pair<int, int>> cards) {
        for (auto [s, n] : cards) game->columns[size_t(column)]->Deal(Make(s, n), true, 0.0f, 0.0f);
    }
    void FillCell(int cell, int suit, int number) {
        TakenCard t{Make(suit, number), 0.0f, 0.0f};
        game->freeCells[size_t(cell)]->Put(&t);
    }
    int next_ = 0;
};

constexpr int H = TrumpCard::kHearts, S = TrumpCard::kSpades, D = TrumpCard::kDiamonds, C = TrumpCard::kClubs;

}  // namespace freecell_test
