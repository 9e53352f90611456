// Five-card draw against three computer players, under the house rules: a
// showdown by hand class alone, a split paying pot / n to each winner.
// Least form: the hand's rules (ante, deal, betting actions, draw, the item's
// stacked deck, the lucky draw, payout) are built; the per-frame phase
// machine that plays them with the seats' effects and the table's frames is
// not built yet, so Update and Draw do nothing.
#pragma once
#include "scene/casino/common/AbstractCasinoGame.h"
#include "scene/casino/poker/AbstractPokerPlayerSet.h"
#include "scene/casino/poker/CasinoCpuPoker.h"
#include "scene/casino/poker/PokerBetRecord.h"
#include "scene/casino/poker/PokerCpuSet.h"

class PokerPlayerSet : public AbstractPokerPlayerSet {};

class PokerGame : public AbstractCasinoGame {
public:
    static constexpr int kStraightFlushItem = 290;
    static constexpr int kPlayRecord = 21;

    PokerGame();
    ~PokerGame() override;

    void Update() override {}
    void Draw() override {}
    void Setup() override;
    void Shutdown() override;
    void NewRound() override;
    int GetDeckCount() override { return 1; }
    int GetDeckOption() override { return 0; }
    int GetBigCardCount() override { return 5; }
    int GetSmallCardCount() override { return 15; }
    int GetCursor1Count() override { return 1; }

    TrumpCard* DrawNextCard();
    void NextSeat(int& seat) const { seat = seat == 3 ? 0 : seat + 1; }
    bool IsOneLeft() const;
    bool BeatsAll(int seat, int other1, int other2, int other3) const;
    int CountWinners() const;
    int ChooseDealer();
    void ApplyItem();
    void StackStraightFlush();
    void Payout();

    // Between hands: seats whose characters leave or run short of the ante
    // are emptied and every empty seat gets a new character; true when
    // anyone left.
    bool CheckLeavers();
    // The ante from every seat; the level is set to the ante first.
    void CollectAnte();
    // Five cards to each seat, the human seat first, one round at a time.
    void Deal();
    // The human seat's chosen action, applied as a computer seat's is.
    void ApplyHumanAction(int action);
    // The human seat's replacements: the best completion of its held cards
    // when `lucky`, else cards from the deck, until it holds five.
    void DealHumanDraw(bool lucky);
    // A computer seat's draw: its holds chosen and its hand refilled.
    void DealCpuDraw(int seat);

    enum TurnResult { kTurnGoesOn = 0, kHumanTurn = 1, kRoundOver = 2 };
    // One step of a betting round: a computer seat acts, a seat that cannot
    // act is passed, or the human seat's turn (the caller applies its
    // command and moves the turn on) or the round's end is reported.
    int BettingTurn();
    // One step of the draw, going once round the table from where the first
    // round ended: a computer seat draws, or the human seat's draw (the
    // caller chooses holds, deals and moves the turn on) or the end of the
    // draw is reported.
    int DrawTurn();
    // The lucky draw's roll: never while an item is in use.
    bool RollLucky();
    // Seats still in the hand that can still act (neither folded nor all-in).
    int CountCanAct() const;

    AbstractPokerPlayerSet& Seat(int seat) {
        return seat == 0 ? static_cast<AbstractPokerPlayerSet&>(*human) : cpuSeats[seat - 1];
    }
    const AbstractPokerPlayerSet& Seat(int seat) const {
        return seat == 0 ? static_cast<const AbstractPokerPlayerSet&>(*human) : cpuSeats[seat - 1];
    }

    CasinoCpuPoker* cpu = nullptr;
    PokerPlayerSet* human = nullptr;
    PokerCpuSet* cpuSeats = nullptr;
    PokerBetRecord* betRecord = nullptr;
    int dealer = 0;
    int turn = 0;
    int roundEnd = 0;
    bool lucky = false;
    // The cast could not be loaded: the table cannot seat anyone.
    bool refused = false;

private:
    int HumanChips() const;
    void PayHuman(int amount, bool winnings);
};
