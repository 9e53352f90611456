// The blackjack round: one player against the dealer from a six-deck shoe,
// run as a machine of phases, one step a frame. The house rules are this
// table's own: a six-card hand wins outright, insurance costs nothing up
// front (half the bet is forfeited when the dealer has no blackjack, the
// bet pays 1.5 times when it has), and the dealer's low fifth and sixth
// cards are exchanged for high ones from further down the shoe.
#pragma once
#include <cstdint>

#include "scene/casino/common/AbstractCasinoGame.h"
#include "scene/common/layout/InOutCse.h"

class BlackJackMenu;
class BlackJackSeat;
class BlackJackValueFrame;
class BlackjackPosCsv;
class TrumpCard;

enum class BlackJackPhase : int32_t {
    ApplyLuck = 0,
    WaitOpening = 1,
    DealPlayer = 2,
    DealDealer = 3,
    AskInsurance = 4,
    InsuranceResult = 5,
    PlayerTurn = 6,
    PlayerChoice = 7,
    WaitHandEffect = 8,
    Hit = 9,
    HitDeal = 10,
    HitWait = 11,
    SplitWait = 12,
    SixCardMessage = 13,
    Stand = 14,
    DealerTurn = 15,
    DealerDraw = 16,
    WaitDealerEffect = 17,
    Settle = 18,
    WaitSettleEffect = 19,
    CloseTotals = 20,
    WaitTotalsClosed = 21,
    Done = 22,
};

class BlackJackGame : public AbstractCasinoGame {
public:
    static constexpr int kDealer = 0;
    static constexpr int kPlayer = 1;
    static constexpr int kShoeCards = 6 * 52;

    BlackJackGame();
    ~BlackJackGame() override;

    void Update() override;
    void Draw() override;
    void Setup() override;
    void Shutdown() override;
    void NewRound() override;
    int GetDeckCount() override;
    int GetDeckOption() override;
    int GetBigCardCount() override;
    int GetSmallCardCount() override;
    int GetCursor1Count() override;
    int GetCursor2Count() override;
    int GetFreecellCursorCount() override;

    // The next card of the shoe; the dealer's fifth and sixth cards are
    // exchanged for high ones when the shoe still holds some.
    TrumpCard* DrawCard(bool forDealer);
    void Reshuffle();
    bool DealerShowsAce();
    bool IsInsuredBlackjack();
    // A player hand still to be beaten by the dealer (not bust, not six cards).
    bool HasLiveHand();
    void Settle();

    // Shoe stacking before the deal: items on demand, lucky rounds by chance.
    void ApplyItem();
    void RollLuck();
    int StackTwentyOne();
    void StackSixCards();
    void StackDealerBust();

    BlackJackPhase GetPhase() const { return BlackJackPhase(phase); }

    BlackJackSeat* seats;
    BlackJackMenu* menu;
    BlackJackValueFrame* totals;
    BlackjackPosCsv* table;
    int32_t tensDrawn;
    bool insured;
    int32_t phase;
    InOutCse inOut;
    bool lucky;
    int32_t luckyCount;

private:
    void Step();
    void DealFromShoe(BlackJackSeat* seat, bool forDealer, bool turnOnArrival);
    void StepDealPlayer();
    void StepAskInsurance();
    void StepPlayerTurn();
    void StepPlayerChoice();
    void StepStand();
    void StepDealerTurn();
    void SetPhase(BlackJackPhase p) { phase = int32_t(p); }
    // Places chosen shoe indices at the targets in order (stacking).
    void PlaceChoices(int* chosen, const int* targets, int count);
};
