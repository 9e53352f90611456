/*
 * Checks the computer players of the poker table from their XML cast to their decisions at the
 * table. CasinoCpuPoker parses the cast, hands copies of its characters to the seats, and turns a
 * character's table of betting types into an action: the hand picks the row and the number of bets
 * so far the column. PokerCpuSet is the seat that carries such a copy and chooses which cards to
 * hold. The tests that roll dice compare counts or sets of results, never a single draw.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/NameHash.h"
#include "hostcore/control/ConsoleControl.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/poker/CasinoCpuPoker.h"
#include "scene/casino/poker/PokerCpuSet.h"
#include "tests/scene/casino/common/card_ranks.h"
#include "tests/scene/casino/poker/poker_cards.h"
#include "tests/scene/casino/poker/poker_test_env.h"

namespace {

using poker_test::CastXml;
using poker_test::Character;

using card_ranks::A;
using card_ranks::T;

// Characters differ in name and chips, so a test can tell them apart: i = 1 gives "GZ5_0111" with
// 1001 chips. Leave type 4 is the one that never leaves.
std::vector<Character> Cast(int n, int cell = 0) {
    std::vector<Character> cast;
    for (int i = 0; i < n; ++i) cast.push_back({"GZ5_01" + std::to_string(10 + i), 1000 + i, 4, cell});
    return cast;
}

bool Load(CasinoCpuPoker& cpu, const std::string& xml) { return cpu.LoadTable(xml.data(), uint32_t(xml.size())); }

using poker_test::Cards;

class PokerCpu : public casino_test::CleanHost {};

TEST_F(PokerCpu, LoadsTheCastByPosition) {
    CasinoCpuPoker cpu;
    std::vector<Character> cast = Cast(3);
    // Each cell holds its column number, and the last row is made different, with a -1 at its end.
    // A row or column read out of order, or a lost minus sign, then shows in the checks below.
    cast[1].rows.assign(8, {0, 1, 2, 3, 4, 5});
    cast[1].rows[7] = {7, 7, 7, 7, 7, -1};
    ASSERT_TRUE(Load(cpu, CastXml(cast)));
    ASSERT_EQ(cpu.GetCharacters().size(), 3u);
    const CpuPokerData& c = *cpu.GetCharacters()[1];
    EXPECT_EQ(c.nameKey, HashName("GZ5_0111"));
    EXPECT_EQ(c.chips, 1001);
    EXPECT_EQ(c.leaveType, 4);
    ASSERT_EQ(c.rows.size(), 8u);
    EXPECT_EQ((*c.rows[0])[5]->value, 5);
    EXPECT_EQ((*c.rows[7])[5]->value, -1);
    // The reference c points into the list, so nothing may read it after this call.
    cpu.Release();
    EXPECT_TRUE(cpu.GetCharacters().empty());
}

// The sample disc's cast (the tests run in their source folder).
TEST_F(PokerCpu, TheSampleCastLoads) {
    std::ifstream in("../../../../data/casino/pack/config/poker_cpu.xml", std::ios::binary);
    ASSERT_TRUE(in) << "sample cast not found";
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CasinoCpuPoker cpu;
    ASSERT_TRUE(Load(cpu, xml));
    EXPECT_EQ(cpu.GetCharacters().size(), 6u);
    // Every character needs chips to stake and all eight rows, because the row lookup can answer
    // any row from 0 to 7.
    for (const auto& c : cpu.GetCharacters()) {
        EXPECT_GT(c->chips, 0);
        EXPECT_EQ(c->rows.size(), 8u);
    }
    cpu.Release();
}

// A damaged cast refuses the table with a message rather than seating
// characters read out of step.
TEST_F(PokerCpu, RefusesADamagedOrShortCast) {
    const std::string good = CastXml(Cast(3));
    std::string badCell = good;
    badCell.replace(badCell.find("<c>0</c>"), 8, "<c>x</c>");
    std::string missingCell = good;
    // Takes the last cell in the text, so the shortage only shows at the very end of the cast,
    // after everything before it has read well.
    missingCell.erase(missingCell.rfind("<c>0</c>"), 8);
    std::string extraCell = good;
    extraCell.replace(extraCell.find("<c>0</c>"), 8, "<c>0</c><c>0</c>");
    std::string badRoot = good;
    // Both the opening and the closing tag are renamed, so the text stays well-formed XML and only
    // the root's name can be the reason for refusal.
    badRoot.replace(1, 9, "poker_cpX");
    badRoot.replace(badRoot.rfind("poker_cpu"), 9, "poker_cpX");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"two characters", CastXml(Cast(2))}, {"a cell not a number", badCell}, {"a cell missing", missingCell},
        {"a cell too many", extraCell},       {"another root", badRoot},        {"not XML", "<poker_cpu><cpu>"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or the message of an earlier case would satisfy the check for
        // this one.
        Console::Clear();
        CasinoCpuPoker cpu;
        EXPECT_FALSE(Load(cpu, c.second)) << c.first;
        EXPECT_TRUE(cpu.GetCharacters().empty()) << c.first;
        EXPECT_NE(Console::Text().find("poker_cpu.xml"), std::string::npos) << c.first;
    }
    CasinoCpuPoker cpu;
    EXPECT_FALSE(cpu.LoadTable(nullptr, 0));
}

TEST_F(PokerCpu, DealsCharactersLikeCardsFromABag) {
    CasinoCpuPoker cpu;
    // Five characters for three seats leave two unseated, which the second filling has to use up.
    ASSERT_TRUE(Load(cpu, CastXml(Cast(5))));
    PokerCpuSet seats[3];
    cpu.FillSeats(seats);
    std::set<uint32_t> seen;
    for (PokerCpuSet& s : seats) {
        ASSERT_TRUE(s.character);
        seen.insert(s.character->nameKey);
        // A seat marked as seated keeps its character in the next FillSeats; clearing the mark is
        // what asks for a new one.
        s.seated = true;
    }
    EXPECT_EQ(seen.size(), 3u);
    // Two leave: the two characters never seated come before any repeat.
    seats[0].seated = seats[2].seated = false;
    cpu.FillSeats(seats);
    // Seat 1 kept its character and adds nothing to the set, so 5 is reached only if both refilled
    // seats got someone new: 3 + 2.
    for (PokerCpuSet& s : seats) seen.insert(s.character->nameKey);
    EXPECT_EQ(seen.size(), 5u);
    // The bag is empty: a refill never brings back a character still seated.
    seats[1].seated = false;
    const uint32_t stay0 = seats[0].character->nameKey, stay2 = seats[2].character->nameKey;
    seats[0].seated = seats[2].seated = true;
    // Spoils the old copy's chips. Had the refill reused that copy or written through to the list,
    // the check for at least 1000 below would see the 1.
    seats[1].character->chips = 1;
    cpu.FillSeats(seats);
    EXPECT_NE(seats[1].character->nameKey, stay0);
    EXPECT_NE(seats[1].character->nameKey, stay2);
    // Each seating is a fresh copy with the file's chips, and a fresh running total.
    EXPECT_GE(seats[1].character->chips, 1000);
    EXPECT_EQ(seats[1].winnings[1], 0);
    // The copy shares its list entry's rows (which only the entry frees).
    for (const auto& entry : cpu.GetCharacters()) {
        if (entry->nameKey == seats[1].character->nameKey) {
            // The rows are raw pointers, so equality here means the same row objects, not equal
            // contents.
            EXPECT_EQ(seats[1].character->rows, entry->rows);
        }
    }
    cpu.Release();
}

// One hand and the row it must pick. The score is given, not worked out from the cards, and the
// name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct RowCase {
    std::string name;
    std::vector<std::array<int, 2>> cards;
    int score;
    int row;
};

class PokerCpuRows : public ::testing::TestWithParam<RowCase> {};

// Each row's cells hold the row's number, so the betting type read names the row.
TEST_P(PokerCpuRows, HandSituationPicksTheRow) {
    const RowCase& c = GetParam();
    Cards cards(c.cards);
    CpuPokerData character;
    for (int r = 0; r < 8; ++r) {
        auto* row = new CpuPokerData::Row;
        for (int col = 0; col < 6; ++col) row->push_back(std::make_shared<CpuPokerBettingType>(CpuPokerBettingType{r}));
        character.rows.push_back(row);
    }
    CasinoCpuPoker cpu;
    EXPECT_EQ(cpu.LookupBettingType(character, cards.hand, c.score, 0), c.row);
    // From column 6 on there is no cell: type 0.
    EXPECT_EQ(cpu.LookupBettingType(character, cards.hand, c.score, 6), 0);
    character.ClearRows();
}

// The cases fix the order of preference. Numbers 1, 2, 3, 4 with four cards of suit 2 fit both the
// run and the suit row, and the suit row wins. Runs are read in the order the cards lie: A, 1, 2
// gives row 4, but the same cards as 2, 1, A give row 0. In 11, 12, A the ace does not carry the
// run on past the king, so the hand stays on row 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, PokerCpuRows,
    ::testing::Values(RowCase{"FourOfASuitWithARunIsTheSuitRow", {{1, 2}, {2, 2}, {3, 2}, {4, 0}, {8, 2}}, 0, 6},
                      RowCase{"APairBeatsFourOfASuit", {{1, 2}, {1, 0}, {3, 2}, {6, 2}, {8, 2}}, 100, 1},
                      RowCase{"ThreeOfASuit", {{1, 2}, {5, 0}, {3, 2}, {6, 1}, {11, 2}}, 0, 5},
                      RowCase{"ThreeRisingNeighbours", {{A, 0}, {1, 1}, {2, 2}, {8, 3}, {T, 0}}, 0, 4},
                      RowCase{"SameCardsOutOfOrder", {{2, 0}, {1, 1}, {A, 2}, {T, 3}, {8, 0}}, 0, 0},
                      RowCase{"TwoRisingNeighbours", {{4, 0}, {5, 1}, {11, 2}, {12, 3}, {A, 0}}, 0, 3},
                      RowCase{"TwoPair", {{4, 0}, {4, 1}, {9, 2}, {9, 3}, {A, 0}}, 200, 2},
                      RowCase{"ThreeOrBetter", {{4, 0}, {4, 1}, {4, 2}, {9, 3}, {A, 0}}, 600, 7}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// Betting types turn into actions; a seat whose chips are below the bet level
// goes all-in; one that covers the level but not the raised one still raises.
TEST_F(PokerCpu, BettingTypesBecomeActionsWithinTheChips) {
    Cards nothing({{1, 0}, {5, 1}, {8, 2}, {10, 3}, {12, 0}});
    casino_test::IdScene scene(114);
    casino_test::BareResource resource(&scene);
    // With the level at 100 a raise needs 200. So 150 chips cover the level only and 99 not even
    // that, which is where the all-in cases begin.
    resource.betInfo.raise = 100;
    PokerBetRecord bets;
    bets.resource = &resource;
    bets.betLevel = 100;
    CasinoCpuPoker cpu;
    struct Case {
        int type, bets, chips, action;
    };
    // Type 0 checks or calls and type 1 bets or raises, depending on whether a bet was made. Short
    // chips turn a call or raise into all-in but leave a fold alone, and checking needs no chips
    // at all. Type -1 and a sixth bet, which has no column, both act as type 0.
    const Case cases[] = {
        {0, 0, 0, Check},   {0, 1, 500, Call},  {1, 0, 500, Bet},   {1, 1, 500, Raise},
        {1, 1, 150, Raise}, {1, 0, 150, Bet},   {1, 1, 99, AllIn},  {1, 1, 50, AllIn},  {2, 1, 50, Fold},
        {0, 1, 50, AllIn},  {4, 0, 500, Check}, {-1, 2, 500, Call}, {0, 6, 500, Call},
    };
    for (const Case& c : cases) {
        CpuPokerData character;
        character.chips = c.chips;
        auto* row = new CpuPokerData::Row;
        for (int col = 0; col < 6; ++col)
            row->push_back(std::make_shared<CpuPokerBettingType>(CpuPokerBettingType{c.type}));
        // All eight entries are the same row, so the action cannot depend on which row the hand
        // picks.
        character.rows.assign(8, row);
        bets.bets = c.bets;
        EXPECT_EQ(cpu.DecideAction(character, nothing.hand, 0, bets), c.action)
            << "type " << c.type << " bets " << c.bets << " chips " << c.chips;
        // Cut down to one entry first, since ClearRows frees what each entry points to and would
        // otherwise free the shared row eight times.
        character.rows.resize(1);
        character.ClearRows();
    }
    // Type 3 picks among three.
    std::set<int> mixed;
    // Enough draws that missing one of the three actions by chance is very unlikely; with even
    // odds it would be less than one in a billion.
    for (int i = 0; i < 60; ++i) {
        CpuPokerData character;
        character.chips = 500;
        auto* row = new CpuPokerData::Row(6, std::make_shared<CpuPokerBettingType>(CpuPokerBettingType{3}));
        character.rows.assign(8, row);
        bets.bets = 1;
        mixed.insert(cpu.DecideAction(character, nothing.hand, 0, bets));
        character.rows.resize(1);
        character.ClearRows();
    }
    EXPECT_EQ(mixed, (std::set<int>{Call, Raise, Fold}));
}

TEST_F(PokerCpu, LeaveTypesRollAsTheirOdds) {
    CasinoCpuPoker cpu;
    CpuPokerData c;
    int left[5] = {};
    for (int type = 0; type < 5; ++type) {
        c.leaveType = type;
        for (int i = 0; i < 1000; ++i) left[type] += cpu.WantsToLeave(c);
    }
    // Types 0 and 4 are certain, so their counts are exact. The others get a margin of roughly
    // four standard deviations: for 790 in 1000 one deviation is about 13, and 60 is allowed.
    EXPECT_EQ(left[0], 1000);
    EXPECT_NEAR(left[1], 790, 60);
    EXPECT_NEAR(left[2], 390, 60);
    EXPECT_NEAR(left[3], 90, 40);
    EXPECT_EQ(left[4], 0);
}

// A computer seat holds exactly its combination's cards; with nothing, each
// card on its own even draw (so not always all or none).
TEST_F(PokerCpu, HoldsTheCombinationsCards) {
    PokerCpuSet seat;
    seat.Init(nullptr, nullptr, nullptr);
    // Sized once and never grown, because the seat keeps the addresses of these cards.
    std::vector<TrumpCard> cards(5);
    // The pair of 9s lies at positions 1 and 3, apart from each other, so the holds must follow
    // the cards and not a block of neighbours.
    const int pair[5][2] = {{4, 0}, {9, 1}, {12, 2}, {9, 3}, {1, 0}};
    for (int i = 0; i < 5; ++i) {
        cards[size_t(i)].SetNumber(pair[i][0]);
        cards[size_t(i)].SetSuit(pair[i][1]);
        seat.DealCard(&cards[size_t(i)]);
    }
    seat.ChooseHolds();
    EXPECT_EQ(std::vector<int>(seat.holds, seat.holds + 5), (std::vector<int>{0, 1, 0, 1, 0}));
    seat.KeepHeldCards(1);
    ASSERT_EQ(seat.GetCardCount(), 2);
    // The kept cards close up to the left in their old order: position 1 moves to 0 and position 3
    // to 1.
    EXPECT_EQ(seat.GetCard(0), &cards[1]);
    EXPECT_EQ(seat.GetCard(1), &cards[3]);

    // Breaks the pair: 4, 9, 12, 6, 1 in mixed suits make no combination, so the holds now come
    // from the draws.
    cards[3].SetNumber(6);
    std::set<int> heldCounts;
    for (int round = 0; round < 40; ++round) {
        // The seat still has cards from before, so it is emptied before five are dealt again.
        seat.Reset();
        for (TrumpCard& c : cards) seat.DealCard(&c);
        seat.ChooseHolds();
        int held = 0;
        for (uint8_t h : seat.holds) held += h;
        heldCounts.insert(held);
    }
    // Holding all or none could give only the counts 0 and 5; a third count proves that the cards
    // are drawn one by one.
    EXPECT_GT(heldCounts.size(), 2u);
    seat.Release();
}

}  // namespace
