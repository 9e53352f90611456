/*
 * Drives a real SpeedGame frame by frame through the shared table fixture to check legal plays,
 * refills, sweeps, settlement, the opponent's level and cursor repeat. Positions are rigged by
 * renumbering cards already dealt and by writing the opponent's state and timer directly; a step
 * then feeds one frame of buttons and the outcome is read from the game. SpeedPlay brings the
 * round to its play phase with the cards landed before any rigging, and SpeedEnd strips that
 * position down to the last card of each side. The remaining table tests start from the round that
 * the fixture's Init has already begun.
 */
#include <set>
#include <vector>

#include "host/CasinoSession.h"
#include "host/Pad.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/speed/SpeedPenalty.h"
#include "host/PlayRecords.h"
#include "speed_test_env.h"

namespace {
using speed_test::SpeedTable;
// Card numbers count from zero, so the ace is 0 and the king 12; the plain digits in these tests
// are such numbers too, not printed ranks.
constexpr int A = 0, Q = 11, K = 12;

TEST(SpeedRank, AdjacentRanksWrapBetweenAceAndKing) {
    struct Case {
        int a, b;
        bool next;
    };
    // Queen and ace must not match, which shows that the wrap joins 12 and 0 alone; 7 on 7 shows
    // that equal ranks do not fit.
    const Case cases[] = {{A, K, true}, {K, A, true}, {Q, A, false}, {4, 5, true},
                          {5, 4, true}, {4, 6, false}, {7, 7, false}};
    for (const Case& c : cases) EXPECT_EQ(c.next, SpeedGame::IsNextRank(c.a, c.b)) << c.a << " on " << c.b;
}

// Sets the numbers of the hand cards and of both piles' tops, once the
// round is in play and everything rests.
class SpeedPlay : public SpeedTable {
protected:
    void SetUp() override {
        SpeedTable::SetUp();
        // A fatal failure here makes googletest skip the test body, so no test rigs a round that
        // never reached play.
        ASSERT_TRUE(RunTo(SpeedGame::kPlay));
        Settle();
    }
    void Settle() {
        // The cap of 60 frames keeps a card that never lands from hanging the run. These are full
        // game steps, so an opponent that is not held can act during them.
        for (int i = 0; i < 60 && (Me().IsMoving() || Cpu().IsMoving() || Pile(0).IsMoving() || Pile(1).IsMoving());
             ++i)
            Step();
    }
    void SetHand(SpeedPlayer& p, std::initializer_list<int> numbers) {
        int slot = 0;
        for (int n : numbers) {
            // An empty slot is skipped but still uses up its number, so the list stays aligned
            // with slot positions.
            if (TrumpCard* c = p.hand->GetSlotCard(slot)) c->SetNumber(n);
            ++slot;
        }
    }
    void SetTops(int top0, int top1) {
        // Both piles need at least one card, since back() on an empty container is undefined.
        Pile(0).cards.back()->SetNumber(top0);
        Pile(1).cards.back()->SetNumber(top1);
    }
    // The opponent waits for ever.
    void HoldOpponent() { game->opponent->state = 1, game->opponent->timer = -1000.0f; }
};

TEST_F(SpeedTable, TheDeckSplitsByColourIntoTwoStocksOf26) {
    ASSERT_EQ(26, Me().stock->GetCount());
    ASSERT_EQ(26, Cpu().stock->GetCount());
    for (TrumpCard* c : Me().stock->cards) EXPECT_EQ(1, c->GetColor());
    for (TrumpCard* c : Cpu().stock->cards) EXPECT_EQ(0, c->GetColor());
    // The fixture's Init has already counted one round.
    EXPECT_EQ(1, PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kSpeed));
}

TEST_F(SpeedPlay, LegalPlaysFollowAdjacencyAndAnEmptyPileTakesAnything) {
    HoldOpponent();
    SetHand(Me(), {K, Q, 5, 9});
    SetTops(A, A);
    EXPECT_TRUE(SpeedGame::CanPlay(0, &Pile(0), &Me()));   // king on ace
    EXPECT_FALSE(SpeedGame::CanPlay(1, &Pile(0), &Me()));  // queen on ace
    SetTops(K, K);
    SetHand(Me(), {A, Q, 5, 9});
    EXPECT_TRUE(SpeedGame::CanPlay(0, &Pile(1), &Me()));  // ace on king
    // Slot 3 holds a 9, which would not fit the king that was here, so the emptied pile alone
    // makes the play legal.
    Pile(1).Reset();
    EXPECT_TRUE(SpeedGame::CanPlay(3, &Pile(1), &Me()));
}

TEST_F(SpeedPlay, APlayRefillsThePlayedSlotWithACardThatMustLandFirst) {
    HoldOpponent();
    // Just the 5 in slot 2 has a play, onto the 4 of pile 1, which is the pile CIRCLE selects.
    SetHand(Me(), {9, 9, 5, 9});
    SetTops(2, 4);
    Me().hand->SetCursor(2);
    const int stock = Me().stock->GetCount();
    // A state other than 0 is needed here, or the reset checked after the press could not be seen.
    game->opponent->state = 3;  // waiting out a cursor step
    game->opponent->timer = 0.0f;
    Step(kPadCircle);
    EXPECT_EQ(2, Pile(1).GetCount());
    EXPECT_EQ(stock - 1, Me().stock->GetCount());
    EXPECT_EQ(0, game->opponent->state) << "every play of the player resets the opponent";
    ASSERT_NE(nullptr, Me().hand->GetSlotCard(2));
    EXPECT_EQ(2, Me().hand->GetCursor());
    EXPECT_TRUE(Me().hand->IsSlotMoving(2));
    EXPECT_FALSE(SpeedGame::CanPlay(2, &Pile(0), &Me()));
    Pile(0).Reset();  // even an empty pile refuses a card in flight
    EXPECT_FALSE(SpeedGame::CanPlay(2, &Pile(0), &Me()));
    Settle();
    EXPECT_EQ(0, Me().hand->GetSprite(2)->face) << "landed face up";
    // Pile 0 is still empty, so the one thing that changed since the refusal is that the card has
    // landed.
    EXPECT_TRUE(SpeedGame::CanPlay(2, &Pile(0), &Me()));
}

TEST_F(SpeedPlay, AWrongCardGivesTheMarkAndAPressOntoAFlyingCardIsIgnored) {
    HoldOpponent();
    SetHand(Me(), {9, 9, 9, 9});
    SetTops(2, 2);
    HostTrace::Reset();
    Step(kPadCross);
    EXPECT_TRUE(game->penalty->IsOpen());
    ASSERT_EQ(1u, HostTrace::Count("SePlayer::PlayCueFade"));
    uint32_t bank = 0, cue = 0;
    // The expected cue comes from row 7 of the sound table, so the check follows the table if its
    // cue numbers change.
    CasinoSound::GetRow(7, &bank, &cue);
    EXPECT_EQ(int64_t(cue), HostTrace::Last("SePlayer::PlayCueFade")->args[1].AsInt());
    EXPECT_EQ(1, Pile(0).GetCount());

    // The opponent's card still flies onto pile 1: the press does nothing.
    Step();
    ASSERT_FALSE(game->penalty->IsOpen());
    SetHand(Cpu(), {3, 3, 3, 3});
    // The held opponent will not play by itself, so its 3 is put on the 2 directly, leaving pile 1
    // in motion.
    SpeedGame::PlaySelected(resource.get(), &Pile(1), &Cpu());
    ASSERT_TRUE(Pile(1).IsMoving());
    // A 4 fits the 3 by rank, so the press can be turned down only because the pile's card is
    // still flying.
    SetHand(Me(), {4, 4, 4, 4});
    HostTrace::Reset();
    Step(kPadCircle);
    EXPECT_EQ(0u, HostTrace::Count("SePlayer::PlayCueFade"));
    EXPECT_FALSE(game->penalty->IsOpen());
    EXPECT_EQ(4, Me().hand->GetCount());
}

TEST_F(SpeedPlay, OneSecondWithoutAPlaySweepsBothPiles) {
    // A 9 does not fit a 2, so neither side can play and the opponent need not be held.
    SetHand(Me(), {9, 9, 9, 9});
    SetHand(Cpu(), {9, 9, 9, 9});
    SetTops(2, 2);
    int frames = 0;
    // The limit of 100 turns a sweep that never comes into a failed check instead of an endless
    // loop.
    while (game->phase == SpeedGame::kPlay && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_EQ(SpeedGame::kClearPiles, game->phase);
    EXPECT_EQ(30, frames);  // 1.0 s at 30 frames a second
    ASSERT_TRUE(RunTo(SpeedGame::kStartSignal));
    EXPECT_EQ(0, Pile(0).GetCount());
    EXPECT_EQ(0, Pile(1).GetCount());
}

struct EndCase {
    const char* name;
    bool playerEmpties, opponentEmpties;
    int won, lost, returned;
};
class SpeedEnd : public SpeedPlay, public ::testing::WithParamInterface<EndCase> {};
TEST_P(SpeedEnd, SettlesTheBetOfTen) {
    const EndCase& c = GetParam();
    HoldOpponent();
    // Each side keeps one card that fits, the stocks are spent.
    for (SpeedPlayer* p : {&Me(), &Cpu()}) {
        // With no stock left, a played card is not replaced, so one play empties the hand.
        p->stock->Reset();
        for (int s = 1; s < 4; ++s) p->hand->TakeCard(s);
        p->hand->SetCursor(0);
    }
    // The 3 goes onto a top of 2 and ends that side's hand, while the 9 stays.
    SetHand(Me(), {c.playerEmpties ? 3 : 9});
    SetHand(Cpu(), {c.opponentEmpties ? 3 : 9});
    SetTops(2, 2);
    if (c.opponentEmpties) {
        // State 2 is the one in which the opponent tries its card on the next step, overriding the
        // hold above. It tries pile 0 first while the player's CIRCLE goes to pile 1, so in the
        // draw the two plays do not meet on one pile.
        game->opponent->state = 2;
        game->opponent->timer = 0.0f;
    }
    Step(c.playerEmpties ? uint32_t(kPadCircle) : 0u);
    ASSERT_EQ(SpeedGame::kSettle, game->phase);
    ASSERT_TRUE(RunTo(SpeedGame::kCloseDisplays));
    EXPECT_EQ(c.won, resource->betInfo.payoutAmount);
    EXPECT_EQ(c.lost, resource->betInfo.lostAmount);
    EXPECT_EQ(c.returned, resource->betInfo.returnedAmount);
    ASSERT_TRUE(RunTo(SpeedGame::kEnd));
    // Reaching kEnd is not yet the end of the round; one more step clears roundActive.
    Step();
    EXPECT_EQ(0, game->roundActive);
}
// With a bet of 10, a win pays 20, a loss records 10 lost and a draw returns the 10.
INSTANTIATE_TEST_SUITE_P(Rounds, SpeedEnd,
                         ::testing::Values(EndCase{"Win", true, false, 20, 0, 0},
                                           EndCase{"Loss", false, true, 0, 10, 0},
                                           EndCase{"DrawInOneFrame", true, true, 0, 0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeedTable, TheItemMakesTheOpponentFastestForThatRoundOnly) {
    resource->usedItemKind = SpeedGame::kFastOpponentItem;
    Step();
    EXPECT_EQ(2, game->opponent->level);
    EXPECT_FLOAT_EQ(0.05f, game->opponent->Timing().fast);
    // The new round takes its level from tableFlag again, 0 here, so the item's level 2 does not
    // carry over.
    game->StartRound();
    EXPECT_EQ(0, game->opponent->level);
    // The flag is set before StartRound because the level is picked there; level 1 gives the 0.3
    // row.
    resource->betInfo.tableFlag = 1;
    game->StartRound();
    EXPECT_EQ(1, game->opponent->level);
    EXPECT_FLOAT_EQ(0.3f, game->opponent->Timing().fast);
}

// A quick player: whenever its pick is at rest it presses for a fitting card
// (alternate frames, so each press is new); in the choose phase it presses
// for any card.
TEST_F(SpeedTable, SeededRoundsConserveTheCardsAndAlwaysEnd) {
    for (int seed = 1; seed <= 12; ++seed) {
        // Seeding before the round starts makes a failure repeatable from the seed number in its
        // message.
        GetRandom()->Seed(uint64_t(seed));
        game->StartRound();
        int swept = 0, frames = 0;
        bool press = false;
        while (game->roundActive && frames < 20000) {
            uint32_t held = 0;
            press = !press;
            if (press && (game->phase == SpeedGame::kPlay || game->phase == SpeedGame::kChooseCard)) {
                for (int slot = 0; slot < 4 && !held; ++slot)
                    for (int pile = 0; pile < 2 && !held; ++pile)
                        if (SpeedGame::CanPlay(slot, &Pile(pile), &Me()) &&
                            (game->phase == SpeedGame::kPlay || pile == 1)) {
                            Me().hand->SetCursor(slot);
                            held = pile == 1 ? kPadCircle : kPadCross;
                        }
            }
            // Counted before the step, because the step that ends the sweep empties the piles.
            const int before = Pile(0).GetCount() + Pile(1).GetCount();
            const bool clearing = game->phase == SpeedGame::kClearPiles;
            Step(held);
            // Swept cards count as gone only when the phase leaves kClearPiles; until then they
            // are still in the piles. Piles of 5 and 3 add 8, leaving 44 to be found in stocks,
            // hands and piles.
            if (clearing && game->phase != SpeedGame::kClearPiles) swept += before;
            // The set compares card pointers, so a card held in two places raises the count but
            // not the set's size.
            std::set<TrumpCard*> seen;
            int held_cards = 0;
            for (SpeedPlayer* p : {&Me(), &Cpu()}) {
                for (TrumpCard* c : p->stock->cards) seen.insert(c), ++held_cards;
                for (TrumpCard* c : p->hand->cards)
                    if (c) seen.insert(c), ++held_cards;
            }
            for (int i = 0; i < 2; ++i)
                for (TrumpCard* c : Pile(i).cards) seen.insert(c), ++held_cards;
            ASSERT_EQ(size_t(held_cards), seen.size()) << "seed " << seed << ": a card in two places";
            ASSERT_EQ(52, held_cards + swept) << "seed " << seed << " frame " << frames;
            ++frames;
        }
        EXPECT_EQ(0, game->roundActive) << "seed " << seed;
    }
    // Twelve seeded rounds plus the one begun by the fixture's Init.
    EXPECT_EQ(13, PlayRecords_GetCount(PlayRecordsPtr, CasinoPlayRecord::kSpeed));
}

}  // namespace

namespace {
using speed_test::SpeedTable;

// Held RIGHT moves the cursor on the press and then on the pad's repeat
// pulses only, skipping empty slots and wrapping.
TEST_F(SpeedTable, HeldRightMovesTheCursorOnRepeatPulses) {
    ASSERT_TRUE(RunTo(SpeedGame::kPlay));
    SpeedHand& hand = *Me().hand;
    // Taking the card without playing it leaves slot 2 empty, since no refill follows.
    hand.TakeCard(2);
    hand.SetCursor(0);
    game->opponent->state = 1;
    game->opponent->timer = -1000.0f;
    std::vector<int> cursors;
    // The extra frame makes the second repeat pulse, at index delay plus two rates, part of the
    // recording.
    for (int f = 0; f < Pad::kRepeatDelay + 2 * Pad::kRepeatRate + 1; ++f) {
        Step(kPadRight);
        cursors.push_back(hand.GetCursor());
    }
    // The press moves 0 to 1, then the three pulses move 1 to 3, 3 to 0 and 0 to 1.
    EXPECT_EQ(1, cursors[0]);
    EXPECT_EQ(1, cursors[Pad::kRepeatDelay - 1]);
    EXPECT_EQ(3, cursors[Pad::kRepeatDelay]) << "slot 2 is empty";
    EXPECT_EQ(0, cursors[Pad::kRepeatDelay + Pad::kRepeatRate]) << "wraps";
    EXPECT_EQ(1, cursors[Pad::kRepeatDelay + 2 * Pad::kRepeatRate]);
}

}  // namespace
