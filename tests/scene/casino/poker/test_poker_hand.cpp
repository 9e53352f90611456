#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/PlayRecords.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/poker/PokerMenu.h"
#include "scene/casino/poker/PokerRank.h"
#include "tests/scene/casino/poker/poker_test_env.h"
#include "tests/support/TraceOrder.h"

namespace {

using poker_test::Character;

using poker_test::kCallers;
// Each round's first bettor bets, everyone after calls.
const std::vector<Character> kBettors = {
    {"GZ5_0100", 1000, 4, 0, std::vector<std::array<int, 6>>(8, {1, 0, 0, 0, 0, 0})},
    {"GZ5_0101", 1000, 4, 0, std::vector<std::array<int, 6>>(8, {1, 0, 0, 0, 0, 0})},
    {"GZ5_0102", 1000, 4, 0, std::vector<std::array<int, 6>>(8, {1, 0, 0, 0, 0, 0})}};
using poker_test::kFolders;

class PokerHandFlow : public poker_test::PokerTable {
protected:
    // One betting round; the human seat answers with `human` each turn, or
    // with the first command its menu offers when `human` is 0.
    void BetRound(int human) {
        for (int guard = 0; guard < 100; ++guard) {
            const int r = game.BettingTurn();
            if (r == PokerGame::kRoundOver) return;
            if (r == PokerGame::kCpuTurn) game.EndCpuAction();
            if (r == PokerGame::kHumanTurn) {
                PokerCommand offered[PokerMenu::kMaxCommands];
                PokerMenu::ChooseCommands(Chips(), game.betRecord->betLevel, game.betRecord->RaiseAmount(),
                                          game.betRecord->bets, offered);
                game.ApplyHumanAction(human ? human : PokerMenu::ActionOf(offered[0]));
                game.NextSeat(game.turn);
            }
        }
        FAIL() << "the betting round never ended";
    }
    void DrawRound(std::array<int, 5> holds) {
        for (int guard = 0; guard < 100; ++guard) {
            const int r = game.DrawTurn();
            if (r == PokerGame::kRoundOver) return;
            if (r == PokerGame::kCpuTurn) {
                game.cpuSeats[game.turn - 1].StartDraw();
                RunSeatDraw(game.cpuSeats[game.turn - 1]);
                game.FillHand(game.turn);
                game.NextSeat(game.turn);
            }
            if (r == PokerGame::kHumanTurn) {
                for (int i = 0; i < 5; ++i) game.human->holds[i] = uint8_t(holds[size_t(i)]);
                game.human->KeepHeldCards(0);
                game.DealHumanDraw(game.RollLucky());
                game.human->Evaluate();
                game.NextSeat(game.turn);
            }
        }
        FAIL() << "the draw never ended";
    }
    // A dealt hand's cards replaced by the given number/suit pairs.
    void SetHand(int seat, const std::vector<std::array<int, 2>>& cards) {
        for (int i = 0; i < 5; ++i) {
            game.Seat(seat).GetCard(i)->SetNumber(cards[size_t(i)][0]);
            game.Seat(seat).GetCard(i)->SetSuit(cards[size_t(i)][1]);
        }
        game.Seat(seat).Evaluate();
    }
    int CpuChips(int seat) { return game.cpuSeats[seat - 1].GetChips(); }
};

// A whole hand from the seeded deck: antes and bets leave the chips, the
// best class takes the pot, and the chips land in the player record.
TEST_F(PokerHandFlow, PlaysASeededHandAndWritesTheChipsBack) {
    Start(kBettors);
    CollectAnte();
    EXPECT_EQ(Chips(), 4900);
    Deal();
    for (int s = 0; s < 4; ++s) EXPECT_EQ(game.Seat(s).GetCardCount(), 5);
    BetRound(0);
    EXPECT_EQ(game.betRecord->secondRound, 0);
    DrawRound({1, 1, 0, 0, 0});
    EXPECT_EQ(game.betRecord->secondRound, 1);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(game.Seat(s).GetCardCount(), 5);
    BetRound(0);
    const int pot = game.betRecord->pot;
    // Four antes and two rounds of a bet and three calls at the level of 100.
    EXPECT_EQ(pot, 1200);
    EXPECT_EQ(Chips(), 4700);
    int best = 0;
    for (int s = 0; s < 4; ++s) best = std::max(best, game.Seat(s).GetScore());
    std::vector<int> winners;
    for (int s = 0; s < 4; ++s)
        if (game.Seat(s).GetScore() == best) winners.push_back(s);
    game.Payout();
    const int share = pot / int(winners.size());
    int paid = 0;
    for (int s = 0; s < 4; ++s) paid += game.Seat(s).winnings[0];
    EXPECT_EQ(paid, share * int(winners.size()));
    EXPECT_GE(paid, 1200 / 4);
    const bool humanWon = game.Seat(0).GetScore() == best;
    EXPECT_EQ(Chips(), 4700 + (humanWon ? share : 0));
    EXPECT_EQ(GetCasinoChips(PlayerDataPtr), Chips());
    EXPECT_EQ(PlayRecords_GetValue(PlayRecordsPtr, PokerGame::kPlayRecord), humanWon ? share : 0);
}

TEST_F(PokerHandFlow, ThreeFoldsEndTheRoundAndPayTheSeatLeft) {
    Start(kFolders);
    CollectAnte();
    Deal();
    BetRound(Check);
    EXPECT_TRUE(game.IsOneLeft());
    EXPECT_EQ(game.DrawTurn(), PokerGame::kRoundOver);
    game.Payout();
    EXPECT_EQ(game.human->winnings[0], 400);
    EXPECT_EQ(Chips(), 5300);
    for (int s = 1; s < 4; ++s) EXPECT_EQ(CpuChips(s), 900);
}

// Kickers do not count: two pairs of any numbers split the pot, and the
// remainder of pot / n stays unpaid.
TEST_F(PokerHandFlow, EqualBestClassesSplitThePot) {
    Start(kCallers);
    CollectAnte();
    Deal();
    SetHand(0, {{1, 0}, {1, 1}, {5, 2}, {7, 3}, {9, 0}});
    SetHand(1, {{12, 0}, {12, 1}, {3, 2}, {6, 3}, {10, 0}});
    SetHand(2, {{2, 0}, {4, 1}, {6, 2}, {8, 3}, {11, 1}});
    SetHand(3, {{0, 2}, {3, 1}, {5, 1}, {7, 1}, {11, 3}});
    game.betRecord->pot = 401;
    EXPECT_EQ(game.CountWinners(), 2);
    game.Payout();
    EXPECT_EQ(game.human->winnings[0], 200);
    EXPECT_EQ(game.cpuSeats[0].winnings[0], 200);
    EXPECT_EQ(Chips(), 4900 + 200);
    EXPECT_EQ(CpuChips(1), 900 + 200);
    EXPECT_EQ(CpuChips(2), 900);
}

// The human's action effect starts before his chips are written.
TEST_F(PokerHandFlow, TheHumansActionPlaysBeforeHisChipsMove) {
    Start(kCallers);
    CollectAnte();
    Deal();
    const size_t before = HostTrace::Calls().size();
    game.ApplyHumanAction(Call);
    const size_t played = test_trace::FirstCall("CSENode::PlayAnimation", before);
    const size_t written = test_trace::FirstCall("SetCasinoChips", before);
    ASSERT_LT(written, HostTrace::Calls().size());
    EXPECT_LT(played, written);
}

// A lone all-in winner takes only its cap; the rest of the pot is paid to nobody.
TEST_F(PokerHandFlow, AllInWinnerTakesOnlyItsCap) {
    Start(kCallers);
    CollectAnte();  // pot 400, everyone staked 100
    Deal();
    SetHand(1, {{4, 0}, {4, 1}, {4, 2}, {9, 3}, {0, 0}});
    SetHand(0, {{1, 0}, {1, 1}, {5, 2}, {7, 3}, {9, 0}});
    SetHand(2, {{2, 0}, {4, 1}, {6, 2}, {8, 3}, {11, 1}});
    SetHand(3, {{0, 2}, {3, 1}, {5, 1}, {7, 1}, {11, 3}});
    game.cpuSeats[0].character->chips = 50;
    game.turn = 1;
    game.cpuSeats[0].betRecord->betLevel = 100;
    game.ApplyHumanAction(Bet);  // human 200 in, pot 500
    game.cpuSeats[0].cpu = game.cpu;
    PokerBetRecord& record = *game.betRecord;
    record.Apply(AllIn, PokerSeatStake{&game.cpuSeats[0].action[0], &game.cpuSeats[0].character->chips,
                                       &game.cpuSeats[0].action[1]});
    game.cpuSeats[0].allInCap = game.cpuSeats[0].action[1];  // 150
    EXPECT_EQ(record.pot, 550);
    game.Payout();
    EXPECT_EQ(game.cpuSeats[0].winnings[0], 150);
    for (int s : {0, 2, 3}) EXPECT_EQ(game.Seat(s).winnings[0], 0) << "seat " << s;
    EXPECT_EQ(Chips(), 4800);
    EXPECT_EQ(CpuChips(1), 150);
    EXPECT_EQ(CpuChips(2), 900);
    EXPECT_EQ(CpuChips(3), 900);
    EXPECT_EQ(PlayRecords_GetValue(PlayRecordsPtr, PokerGame::kPlayRecord), 0);
}

TEST_F(PokerHandFlow, TheItemDealsThePlayerTheLowStraightFlush) {
    Start(kCallers);
    resource.usedItemKind = PokerGame::kStraightFlushItem;
    CollectAnte();
    Deal();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(game.human->GetCard(i)->GetNumber(), i);
        EXPECT_EQ(game.human->GetCard(i)->GetSuit(), TrumpCard::kSpades);
    }
    EXPECT_EQ(game.human->score[0], 800);
    // With the item in use the lucky draw never fires.
    for (int i = 0; i < 300; ++i) EXPECT_FALSE(game.RollLucky());
    resource.usedItemKind = 0;
    int fired = 0;
    for (int i = 0; i < 1000; ++i) fired += game.RollLucky();
    EXPECT_NEAR(fired, 80, 30);
}

// The lucky draw completes the held cards with the best the deck allows,
// and deals nothing when all five are kept.
TEST_F(PokerHandFlow, LuckyDrawDealsTheBestCompletion) {
    Start(kCallers);
    CollectAnte();
    Deal();
    for (uint8_t& h : game.human->holds) h = 0;
    game.human->KeepHeldCards(0);
    // The best five of the 32 cards not dealt (the discards stay out).
    TrumpCard* slots[5];
    int index[5], bestIndex[5], best = -1;
    PokerRank::FindBestCompletion(game.deck, best, bestIndex, slots, index, 0, 0);
    game.DealHumanDraw(true);
    game.human->Evaluate();
    EXPECT_EQ(game.human->score[0], best * 100);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(game.human->GetCard(i), game.deck->GetCard(unsigned(bestIndex[i])));
    int flagged = 0;
    for (unsigned i = 0; i < game.deck->GetCount(); ++i) flagged += game.deck->GetCard(i)->GetFlags();
    EXPECT_EQ(flagged, 25);

    TrumpCard* kept[5];
    for (int i = 0; i < 5; ++i) kept[i] = game.human->GetCard(i);
    for (uint8_t& h : game.human->holds) h = 1;
    game.human->KeepHeldCards(0);
    game.DealHumanDraw(true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(game.human->GetCard(i), kept[i]);
}

// A computer seat that leaves or runs short of the ante is replaced before
// the next ante; a new character starts with a running total of 0.
TEST_F(PokerHandFlow, ShortSeatsAreReplacedBetweenHands) {
    std::vector<Character> cast = kCallers;
    cast.push_back({"GZ5_0103", 1000, 4, 0});
    Start(cast);
    game.cpuSeats[1].winnings[1] = 300;
    game.cpuSeats[1].character->chips = 99;
    const uint32_t before = game.cpuSeats[1].character->nameKey;
    EXPECT_TRUE(game.MarkLeavers());
    EXPECT_FALSE(game.cpuSeats[1].seated);
    SeatCast();
    EXPECT_TRUE(game.cpuSeats[1].seated);
    EXPECT_NE(game.cpuSeats[1].character->nameKey, before);
    EXPECT_EQ(game.cpuSeats[1].winnings[1], 0);
    EXPECT_EQ(game.cpuSeats[1].GetChips(), 1000);
    EXPECT_FALSE(game.MarkLeavers());
}

// With every seat still in all-in, nobody can take a turn: the round ends
// instead of passing the turn round for ever. One seat that can still act
// gets its turn first (it may owe the level).
TEST_F(PokerHandFlow, RoundEndsWhenNoSeatStillInCanAct) {
    Start(kCallers);
    CollectAnte();
    Deal();
    for (int s = 1; s < 4; ++s) game.Seat(s).action[0] = AllIn;
    game.betRecord->actions = 0;
    game.turn = 1;
    game.roundEnd = 1;
    EXPECT_EQ(game.BettingTurn(), PokerGame::kTurnGoesOn);
    game.turn = 0;
    EXPECT_EQ(game.BettingTurn(), PokerGame::kHumanTurn);
    game.Seat(0).action[0] = AllIn;
    EXPECT_EQ(game.BettingTurn(), PokerGame::kRoundOver);
}

}  // namespace
