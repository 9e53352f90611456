/*
 * Plays one baccarat round as a phase machine, from the shuffle to the winner. NewRound resets the
 * hands and starts the shuffle; each Update then completes any shuffle, advances the animations
 * and lets Step run one phase. Both hands are dealt in turn, then Player and Banker each pass
 * through Decide, RollLucky and DealThird as needed, and Judge compares the totals. A card's flags
 * in the deck mark it as drawn, which every way of dealing relies on. Settle is separate from the
 * phases and turns a result and the stakes into amounts.
 */
#include "scene/casino/baccarat/BaccaratGame.h"

#include <climits>

#include "host/CasinoSession.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Effects.h"
#include "host/Layout.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "scene/casino/baccarat/BaccaratBetMenu.h"
#include "scene/casino/baccarat/BaccaratPlayer.h"
#include "scene/casino/baccarat/BaccaratPosCsv.h"
#include "scene/casino/baccarat/BaccaratResource.h"
#include "scene/casino/baccarat/BaccaratValueFrame.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr int kItemBankerNatural = 313;
constexpr int kItemPlayerNatural = 314;
// Third cards in 100 that the lucky draw turns into a 9 for the side bet on.
constexpr int kLuckyDraws = 8;

enum Effect {
    kEffectPlayerDraws = 20,
    kEffectBankerDraws = 21,
    kEffectPlayerStands = 22,
    kEffectBankerStands = 23,
    kEffectPlayerWins = 24,
    kEffectBankerWins = 25,
    kEffectTie = 26,
    kEffectPlayerEight = 27,
    kEffectBankerEight = 28,
    kEffectPlayerNine = 29,
    kEffectBankerNine = 30,
};
enum BaccaratGameCue { kCueLucky = 3, kCueDeal = 8 };

// Tests whether two points total anything but 9: 7 and 5 give 12, which counts as 2 and passes,
// while 4 and 5 fail.
bool UnderNine(int a, int point) { return (a + point) % 10 < 9; }
// Needs no modulo, because two card points of at most 9 add up to at most 18.
bool MakesNine(int a, int point) { return a + point == 9; }
}  // namespace

BaccaratGame::BaccaratGame()
    : hands(nullptr), valueFrame(nullptr), result(0), winningValue(0), table(nullptr), lucky(false), phase(0) {}

BaccaratGame::~BaccaratGame() {}

int BaccaratGame::GetDeckCount() { return 8; }
int BaccaratGame::GetDeckOption() { return 0; }
int BaccaratGame::GetBigCardCount() { return 6; }

void BaccaratGame::Setup() {
    table = new BaccaratPosCsv();
    // The table comes first because the hands take their spacing and positions from it.
    table->Load(&resource->configFile);
    hands = new BaccaratPlayer[2];
    for (int i = 0; i < 2; ++i) {
        hands[i].Init(resource);
        hands[i].stepX = table->GetFloat(BaccaratPosCsv::kSpacingX);
        hands[i].stepY = 0.0f;
    }
    hands[kBanker].SetPosition(table->GetFloat(BaccaratPosCsv::kBankerX), table->GetFloat(BaccaratPosCsv::kBankerY));
    hands[kPlayer].SetPosition(table->GetFloat(BaccaratPosCsv::kPlayerX), table->GetFloat(BaccaratPosCsv::kPlayerY));
    valueFrame = new BaccaratValueFrame();
    valueFrame->Init(resource, factory);
    valueFrame->BindHands(&hands[kPlayer], &hands[kBanker]);
    CseRef layout;
    static_cast<BaccaratResource*>(resource)->GetInOutLayout(&layout);
    inOut.SetLayout(layout);
}

void BaccaratGame::Shutdown() {
    inOut.Release();
    // The value frame was given pointers to both hands, so it is released before them.
    if (valueFrame) {
        valueFrame->Release();
        delete valueFrame;
        valueFrame = nullptr;
    }
    if (hands) {
        for (int i = 0; i < 2; ++i) hands[i].Release();
        delete[] hands;
        hands = nullptr;
    }
    if (table) {
        table->Release();
        delete table;
        table = nullptr;
    }
}

void BaccaratGame::NewRound() {
    PlayRecords_AddCount(PlayRecordsPtr, CasinoPlayRecord::kBaccarat, 1);
    for (int i = 0; i < 2; ++i) hands[i].Reset();
    valueFrame->Close();
    deck->StartShuffle();
    // Only a share of the swaps is done here; the next Update finishes the rest before a card is
    // dealt.
    ContinueShuffle(kShuffleShare);
    result = 0;
    winningValue = 0;
    SetPhase(BaccaratPhase::Prepare);
}

// Takes the first card in shoe order whose flags are still 0 and marks it, so no card is dealt
// twice in a round. Gives null when every card is drawn, which Deal ignores.
TrumpCard* BaccaratGame::DrawNextCard() {
    const unsigned count = deck->GetCount();
    for (unsigned i = 0; i < count; ++i) {
        TrumpCard* card = deck->GetCard(i);
        if (card->GetFlags() != 0) continue;
        card->SetFlags(1);
        CasinoSound::PlaySe(kCueDeal, 0.0f);
        return card;
    }
    return nullptr;
}

void BaccaratGame::Deal(BaccaratPlayer* hand, TrumpCard* card) {
    if (!card) return;
    hand->DealCard(card, table->GetFloat(BaccaratPosCsv::kShoeX), table->GetFloat(BaccaratPosCsv::kShoeY),
                   table->GetFloat(BaccaratPosCsv::kMoveSpeed), table->GetFloat(BaccaratPosCsv::kTurnRate));
}

// Searches the undrawn cards for the first that brings the hand to target, counting modulo 10: a
// hand of 6 aimed at 9 needs a 3, and a hand of 4 needs a 5. The hand must still have its old
// value when this is called. If no card fits, nothing is dealt.
void BaccaratGame::DealCardForValue(BaccaratPlayer* hand, int target) {
    const int value = hand->GetValue();
    const unsigned count = deck->GetCount();
    for (unsigned i = 0; i < count; ++i) {
        TrumpCard* card = deck->GetCard(i);
        if (card->GetFlags() != 0) continue;
        if ((value + BaccaratCardPoint(card->GetNumber())) % 10 != target) continue;
        card->SetFlags(1);
        Deal(hand, card);
        return;
    }
}

// Works by rearranging the shoe, so it has to run after the shuffle is complete and before the
// first card is drawn. Prepare is that point. Any other item kind leaves the shoe alone.
void BaccaratGame::ApplyItem() {
    if (resource->usedItemKind == kItemBankerNatural)
        StackBankerNatural();
    else if (resource->usedItemKind == kItemPlayerNatural)
        StackPlayerNatural();
}

namespace {
// Swaps into `to` the first card from position 4 on whose point passes
// `test` against `first`; the position stays as it is when none does.
void StackFrom4(TrumpDeck* deck, int to, int first, bool (*test)(int, int)) {
    const int count = int(deck->GetCount());
    for (int i = 4; i < count; ++i) {
        if (test(first, BaccaratCardPoint(deck->GetNumberAt(i)))) {
            deck->SwapCards(i, to);
            return;
        }
    }
}
}  // namespace

// Shoe positions 0 and 2 are the Player's first two cards, 1 and 3 the Banker's.
void BaccaratGame::StackBankerNatural() {
    // The Player's total is kept off 9 first, then the Banker's is made 9: if the Banker's first
    // card is a 4, a 5 is swapped into position 3. Searching from position 4 on means the second
    // swap cannot disturb the card just placed in position 2.
    StackFrom4(deck, 2, BaccaratCardPoint(deck->GetNumberAt(0)), &UnderNine);
    StackFrom4(deck, 3, BaccaratCardPoint(deck->GetNumberAt(1)), &MakesNine);
}

void BaccaratGame::StackPlayerNatural() {
    // The same with the sides exchanged: a Player's first card of 2 gets a 7 in position 2, and a
    // Banker's first card of 3 is given anything but a 6.
    StackFrom4(deck, 2, BaccaratCardPoint(deck->GetNumberAt(0)), &MakesNine);
    StackFrom4(deck, 3, BaccaratCardPoint(deck->GetNumberAt(1)), &UnderNine);
}

// Payouts include the stake, which left the player's chips when it was bet. 100 on Player gives
// 200 and 100 on Banker gives 195; fractions are cut, so 5 on Banker gives 9 rather than 9.75. The
// three amounts are cleared first because each result sets only some of them.
void BaccaratGame::Settle(int result, const int32_t bets[3], CasinoBetInfo* bet) {
    const int32_t tie = bets[kTieBet];
    const int32_t banker = bets[kBankerBet];
    const int32_t player = bets[kPlayerBet];
    bet->payoutAmount = 0;
    bet->lostAmount = 0;
    bet->returnedAmount = 0;
    switch (result) {
        case kBaccaratPlayer:
            bet->payoutAmount = int32_t(float(player) * 2.0f);
            bet->lostAmount = tie + banker;
            break;
        case kBaccaratBanker:
            bet->payoutAmount = int32_t(float(banker) * 1.95f);
            bet->lostAmount = tie + player;
            break;
        default:
            bet->payoutAmount = int32_t(float(tie) * 9.0f);
            // A positive payout here means there was a stake on Tie. With 10 on Tie and 100 on
            // Player, 90 is paid and 100 lost; with the 100 on Player alone, it is returned.
            if (bet->payoutAmount > 0)
                bet->lostAmount = player + banker;
            else
                bet->returnedAmount = player + banker;
            break;
    }
}

void BaccaratGame::ContinueShuffle(int swaps) {
    // The flags are cleared once the shuffle reports its end, which makes every card available to
    // DrawNextCard again. With no shuffle under way this does nothing, so it can be called every
    // frame.
    if (deck && deck->IsShuffling() && deck->ShuffleSome(swaps)) deck->ClearFlags();
}

void BaccaratGame::Update() {
    // Must come before Step: swaps made after Prepare would undo the order set by an item and mix
    // cards already dealt.
    ContinueShuffle(INT_MAX);
    const float dt = FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f;
    valueFrame->Update(dt);
    inOut.Update(dt);
    for (int i = 0; i < 2; ++i) hands[i].Update();
    Step();
}

void BaccaratGame::Draw() {
    valueFrame->Draw();
    for (int i = 0; i < 2; ++i) hands[i].Draw();
    inOut.Draw();
}

// Serves both sides and is entered again after a third card. It waits until the hand's cards have
// landed, then either announces a draw and goes on to the lucky roll, or lets the side stand.
void BaccaratGame::Decide(int side) {
    BaccaratPlayer& hand = hands[side];
    BaccaratPlayer& other = hands[side == kPlayer ? kBanker : kPlayer];
    if (hand.IsMoving()) return;
    const bool player = side == kPlayer;
    const bool draws = player ? BaccaratPlayer::PlayerDraws(&hand, &other) : BaccaratPlayer::BankerDraws(&hand, &other);
    if (draws) {
        resource->commonCse.Play(player ? kEffectPlayerDraws : kEffectBankerDraws);
        SetPhase(player ? BaccaratPhase::PlayerLucky : BaccaratPhase::BankerLucky);
        return;
    }
    // Only a two-card hand is announced as standing, with 8 and 9 getting effects of their own. A
    // hand that has taken a third card moves on silently.
    if (hand.GetCount() == 2) {
        const int value = hand.GetValue();
        int effect = player ? kEffectPlayerStands : kEffectBankerStands;
        if (value == 9) effect = player ? kEffectPlayerNine : kEffectBankerNine;
        if (value == 8) effect = player ? kEffectPlayerEight : kEffectBankerEight;
        resource->commonCse.Play(effect);
    }
    SetPhase(player ? BaccaratPhase::PlayerWait : BaccaratPhase::BankerWait);
}

// Waits for the draw announcement to end, then rolls once. A hit needs a stake on this spot and no
// item used in the round. Spot indexes the bets, while DealThird takes a side that indexes the
// hands.
void BaccaratGame::RollLucky(int spot) {
    if (resource->commonCse.IsAnyPlaying()) return;
    // Cleared for each roll so that a hit for the Player does not carry over to the Banker's third
    // card.
    lucky = false;
    const int32_t* bets = static_cast<BaccaratResource*>(resource)->GetBetMenu()->bets;
    if (resource->usedItemKind == 0 && bets[spot] > 0 && GetRandom()->Next(100) < kLuckyDraws) {
        inOut.Play();
        lucky = true;
        CasinoSound::PlaySe(kCueLucky, 0.0f);
    }
    SetPhase(spot == kPlayerBet ? BaccaratPhase::PlayerThirdCard : BaccaratPhase::BankerThirdCard);
}

void BaccaratGame::DealThird(int side) {
    // After a hit, the card is held back until the lucky animation has finished.
    if (inOut.IsPlaying()) return;
    if (lucky)
        DealCardForValue(&hands[side], 9);
    else
        Deal(&hands[side], DrawNextCard());
    // Goes back to the decision rather than on to the wait, so that Decide holds the round until
    // the new card has landed.
    SetPhase(side == kPlayer ? BaccaratPhase::PlayerDecision : BaccaratPhase::BankerDecision);
}

// Runs one phase per call; a phase that is still waiting breaks without changing it and is tried
// again in the next frame.
void BaccaratGame::Step() {
    CasinoCommonCse& fx = resource->commonCse;
    switch (GetPhase()) {
        case BaccaratPhase::Prepare:
            ApplyItem();
            SetPhase(BaccaratPhase::DealPlayer);
            break;
        case BaccaratPhase::DealPlayer:
            // The two deal phases alternate, each waiting for the other hand's card to land, so
            // the shoe goes out as Player, Banker, Player, Banker. When the Player has two cards
            // and the Banker's hand is at rest, all four are down.
            if (hands[kBanker].IsMoving()) break;
            if (hands[kPlayer].GetCount() >= 2) {
                valueFrame->Open();
                SetPhase(BaccaratPhase::ShowValues);
            } else {
                Deal(&hands[kPlayer], DrawNextCard());
                SetPhase(BaccaratPhase::DealBanker);
            }
            break;
        case BaccaratPhase::DealBanker:
            if (hands[kPlayer].IsMoving()) break;
            Deal(&hands[kBanker], DrawNextCard());
            SetPhase(BaccaratPhase::DealPlayer);
            break;
        case BaccaratPhase::ShowValues:
            if (valueFrame->GetResult() == 0) SetPhase(BaccaratPhase::PlayerDecision);
            break;
        case BaccaratPhase::PlayerDecision:
            Decide(kPlayer);
            break;
        case BaccaratPhase::PlayerLucky:
            RollLucky(kPlayerBet);
            break;
        case BaccaratPhase::PlayerThirdCard:
            DealThird(kPlayer);
            break;
        case BaccaratPhase::PlayerWait:
            if (!fx.IsAnyPlaying()) SetPhase(BaccaratPhase::BankerDecision);
            break;
        case BaccaratPhase::BankerDecision:
            Decide(kBanker);
            break;
        case BaccaratPhase::BankerLucky:
            RollLucky(kBankerBet);
            break;
        case BaccaratPhase::BankerThirdCard:
            DealThird(kBanker);
            break;
        case BaccaratPhase::BankerWait:
            if (!fx.IsAnyPlaying()) SetPhase(BaccaratPhase::Judge);
            break;
        case BaccaratPhase::Judge: {
            const int b = hands[kBanker].GetValue();
            const int p = hands[kPlayer].GetValue();
            // The higher total wins and is kept as winningValue; for a tie it is the shared total,
            // so 6 against 6 records 6.
            if (b == p) {
                result = kBaccaratTie;
                winningValue = b;
                fx.Play(kEffectTie);
            } else if (b < p) {
                result = kBaccaratPlayer;
                winningValue = p;
                fx.Play(kEffectPlayerWins);
            } else {
                result = kBaccaratBanker;
                winningValue = b;
                fx.Play(kEffectBankerWins);
            }
            SetPhase(BaccaratPhase::CloseValues);
            break;
        }
        case BaccaratPhase::CloseValues:
            if (fx.IsAnyPlaying()) break;
            // This only starts the closing; Finish waits until the frame is no longer open.
            valueFrame->StartClose();
            SetPhase(BaccaratPhase::Finish);
            break;
        case BaccaratPhase::Finish:
            if (valueFrame->IsOpen()) break;
            // The round counts as active until the value frame has closed. Result and winningValue
            // keep their values until the next NewRound.
            roundActive = 0;
            SetPhase(BaccaratPhase::Idle);
            break;
        // Nothing happens here until NewRound sets the phase back to Prepare.
        case BaccaratPhase::Idle:
            break;
    }
}
