// One round of baccarat at a time: an eight-deck shoe shuffled before every
// round, the Player and Banker hands with naturals on 8 and 9 and the fixed
// third-card rules, the judge, and the settlement of the three bets. Two
// table features sit on top: an item that stacks a natural 9 for one side,
// and a lucky draw that may bring the side bet on to 9 with its third card.
#pragma once
#include <cstdint>

#include "scene/casino/common/AbstractCasinoGame.h"
#include "scene/common/layout/InOutCse.h"

class BaccaratPlayer;
class BaccaratPosCsv;
class BaccaratValueFrame;
class CasinoBetInfo;
class TrumpCard;

enum class BaccaratPhase : int32_t {
    Prepare = 0,
    DealPlayer = 1,
    DealBanker = 2,
    ShowValues = 3,
    PlayerDecision = 4,
    PlayerLucky = 5,
    PlayerThirdCard = 6,
    PlayerWait = 7,
    BankerDecision = 8,
    BankerLucky = 9,
    BankerThirdCard = 10,
    BankerWait = 11,
    Judge = 12,
    CloseValues = 13,
    Finish = 14,
    Idle = 15,
};

// The judge: who won the round.
enum BaccaratResult { kBaccaratPlayer = 0, kBaccaratBanker = 1, kBaccaratTie = 2 };

class BaccaratGame : public AbstractCasinoGame {
public:
    static constexpr int kBanker = 0;
    static constexpr int kPlayer = 1;
    // Spots of the bet board, in its order.
    enum Spot { kTieBet = 0, kBankerBet = 1, kPlayerBet = 2 };

    BaccaratGame();
    ~BaccaratGame() override;

    void Update() override;
    void Draw() override;
    void Setup() override;
    void Shutdown() override;
    void NewRound() override;
    // The eight-deck shoe's shuffle costs more than a table frame may: a
    // new round starts it and each frame goes on with a share of its swaps
    // until it is done (the shoe's flags cleared then); the first frame of
    // dealing finishes whatever is left, so every card dealt or stacked comes
    // from the whole shuffle.
    static constexpr int kShuffleShare = 139;
    void ContinueShuffle(int swaps);
    int GetDeckCount() override;
    int GetDeckOption() override;
    int GetBigCardCount() override;

    TrumpCard* DrawNextCard();
    // Deals the first unused card that brings `hand` to `target`; none when
    // no card does.
    void DealCardForValue(BaccaratPlayer* hand, int target);
    void ApplyItem();
    void StackBankerNatural();
    void StackPlayerNatural();

    // The round's money from the three bets (Tie, Banker, Player; already
    // taken from the chips) into the bet record's won, lost and returned.
    static void Settle(int result, const int32_t bets[3], CasinoBetInfo* bet);

    BaccaratPhase GetPhase() const { return BaccaratPhase(phase); }

    BaccaratPlayer* hands;
    BaccaratValueFrame* valueFrame;
    int32_t result;
    int32_t winningValue;
    BaccaratPosCsv* table;
    bool lucky;
    InOutCse inOut;
    int32_t phase;

private:
    void Step();
    void Deal(BaccaratPlayer* hand, TrumpCard* card);
    void Decide(int side);
    void RollLucky(int spot);
    void DealThird(int side);
    void SetPhase(BaccaratPhase p) { phase = int32_t(p); }
};
