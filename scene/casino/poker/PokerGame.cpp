#include "scene/casino/poker/PokerGame.h"

#include "host/GameData.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/poker/PokerRank.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

PokerGame::PokerGame() {}

PokerGame::~PokerGame() {}

void PokerGame::Setup() {
    cpu = new CasinoCpuPoker;
    refused = !cpu->Init(resource);
    betRecord = new PokerBetRecord;
    betRecord->resource = resource;
    human = new PokerPlayerSet;
    cpuSeats = new PokerCpuSet[3];
    for (int k = 0; k < 3; ++k) {
        cpuSeats[k].betRecord = betRecord;
        cpuSeats[k].cpu = cpu;
    }
    dealer = ChooseDealer();
}

void PokerGame::Shutdown() {
    delete[] cpuSeats;
    cpuSeats = nullptr;
    delete human;
    human = nullptr;
    delete betRecord;
    betRecord = nullptr;
    if (cpu) cpu->Release();
    delete cpu;
    cpu = nullptr;
}

void PokerGame::NewRound() {
    for (int s = 0; s < 4; ++s) Seat(s).Reset();
    betRecord->lastAction = 0;
    betRecord->pot = 0;
    betRecord->secondRound = 0;
    betRecord->actions = 0;
    betRecord->bets = 0;
    resource->betInfo.bet = 0;
    deck->Shuffle();
    deck->ClearFlags();
    lucky = false;
}

TrumpCard* PokerGame::DrawNextCard() {
    for (unsigned i = 0; i < deck->GetCount(); ++i) {
        TrumpCard* card = deck->GetCard(i);
        if (card->GetFlags() != 0) continue;
        card->SetFlags(1);
        CasinoSound::PlaySe(8, 0.0f);
        return card;
    }
    return nullptr;
}

bool PokerGame::IsOneLeft() const {
    int folded = 0;
    for (int s = 0; s < 4; ++s) folded += Seat(s).IsFolded();
    return folded >= 3;
}

bool PokerGame::BeatsAll(int seat, int other1, int other2, int other3) const {
    if (Seat(seat).IsFolded()) return false;
    for (int other : {other1, other2, other3})
        if (!Seat(other).IsFolded() && Seat(seat).GetScore() < Seat(other).GetScore()) return false;
    return true;
}

namespace {
bool BeatsOthers(const PokerGame& game, int seat) {
    int others[3], n = 0;
    for (int s = 0; s < 4; ++s)
        if (s != seat) others[n++] = s;
    return game.BeatsAll(seat, others[0], others[1], others[2]);
}
}  // namespace

int PokerGame::CountWinners() const {
    int n = 0;
    for (int s = 0; s < 4; ++s) n += BeatsOthers(*this, s);
    return n == 1 ? 0 : n;
}

int PokerGame::ChooseDealer() { return RandomInt(4); }

void PokerGame::ApplyItem() {
    if (resource->usedItemKind == kStraightFlushItem) StackStraightFlush();
}

void PokerGame::StackStraightFlush() {
    for (int n = 0; n <= 4; ++n) {
        for (unsigned i = 0; i < deck->GetCount(); ++i) {
            TrumpCard* card = deck->GetCard(i);
            if (card->GetNumber() == n && card->GetSuit() == TrumpCard::kSpades) {
                TrumpCard::Swap(card, deck->GetCard(unsigned(n)));
                break;
            }
        }
    }
    for (int n = 4; n >= 0; --n) TrumpCard::Swap(deck->GetCard(unsigned(n)), deck->GetCard(unsigned(4 * n)));
}

int PokerGame::HumanChips() const { return resource->betInfo.GetPlayerChips(); }

void PokerGame::PayHuman(int amount, bool winnings) {
    resource->betInfo.SetPlayerChips(HumanChips() + amount);
    if (winnings) PlayRecords_AddValue(PlayRecordsPtr, kPlayRecord, amount);
}

void PokerGame::Payout() {
    for (int s = 0; s < 4; ++s) Seat(s).winnings[0] = 0;
    const int pot = betRecord->pot;
    const int n = CountWinners();
    const auto pay = [&](int seat, int amount) {
        Seat(seat).winnings[0] = amount;
        if (seat == 0)
            PayHuman(amount, true);
        else
            cpuSeats[seat - 1].AddChips(amount);
    };
    if (n >= 2) {
        // A split pays pot / n each; the remainder stays unpaid.
        for (int s = 0; s < 4; ++s)
            if (BeatsOthers(*this, s)) pay(s, pot / n);
        return;
    }
    int winner = -1;
    for (int s = 0; s < 4 && winner < 0; ++s)
        if (BeatsOthers(*this, s)) winner = s;
    if (winner < 0) return;
    const int amount = Seat(winner).IsAllIn() && Seat(winner).allInCap < pot ? Seat(winner).allInCap : pot;
    pay(winner, amount);
    // What the all-in winner's cap leaves goes back to the seats that paid
    // it, in proportion to their stakes this hand (rounding units one each
    // in seat order), instead of vanishing from the table.
    int left = pot - amount;
    if (left <= 0) return;
    int stake[4];
    long long staked = 0;
    for (int s = 0; s < 4; ++s) {
        stake[s] = s == winner ? 0 : s == 0 ? resource->betInfo.bet : Seat(s).action[1];
        staked += stake[s];
    }
    if (staked <= 0) return;
    int refund[4];
    int given = 0;
    for (int s = 0; s < 4; ++s) {
        refund[s] = int(left * static_cast<long long>(stake[s]) / staked);
        given += refund[s];
    }
    for (int s = 0; s < 4 && given < left; ++s) {
        if (stake[s] > 0) {
            ++refund[s];
            ++given;
        }
    }
    for (int s = 0; s < 4; ++s) {
        if (refund[s] <= 0) continue;
        if (s == 0)
            PayHuman(refund[s], false);
        else
            cpuSeats[s - 1].AddChips(refund[s]);
    }
}

bool PokerGame::CheckLeavers() {
    bool left = false;
    for (int k = 0; k < 3; ++k) {
        PokerCpuSet& seat = cpuSeats[k];
        if (!seat.seated || !seat.character) continue;
        if (cpu->WantsToLeave(*seat.character) || seat.GetChips() < resource->betInfo.ante) {
            seat.seated = false;
            left = true;
        }
    }
    bool empty = false;
    for (int k = 0; k < 3; ++k) empty = empty || !cpuSeats[k].seated;
    if (empty) {
        cpu->FillSeats(cpuSeats);
        for (int k = 0; k < 3; ++k)
            if (cpuSeats[k].character) cpuSeats[k].seated = true;
    }
    return left;
}

void PokerGame::CollectAnte() {
    betRecord->betLevel = resource->betInfo.ante;
    const int level = betRecord->betLevel;
    betRecord->pot += level;
    resource->betInfo.SetPlayerChips(HumanChips() - level);
    resource->betInfo.bet = level;
    CasinoSound::PlaySe(12, 0.0f);
    for (int k = 0; k < 3; ++k) {
        cpuSeats[k].PayLevel();
        CasinoSound::PlaySe(12, 0.0f);
    }
}

void PokerGame::Deal() {
    ApplyItem();
    for (int round = 0; round < 5; ++round)
        for (int s = 0; s < 4; ++s) Seat(s).DealCard(DrawNextCard());
    NextSeat(dealer);
    turn = dealer;
    NextSeat(turn);
    roundEnd = turn;
    for (int s = 0; s < 4; ++s) Seat(s).Evaluate();
}

void PokerGame::ApplyHumanAction(int action) {
    int chips = HumanChips();
    betRecord->Apply(action, PokerSeatStake{&human->action[0], &chips, &resource->betInfo.bet});
    resource->betInfo.SetPlayerChips(chips);
    if (action == AllIn) human->allInCap = betRecord->pot;
    if (action == Bet || action == Raise) roundEnd = 0;
    if (action != Check) CasinoSound::PlaySe(action == Fold ? 11 : 12, 0.0f);
}

void PokerGame::DealHumanDraw(bool luckyDraw) {
    human->KeepHeldCards();
    const int held = human->GetCardCount();
    if (luckyDraw && held < 5) {
        TrumpCard* slots[5] = {};
        int index[5] = {};
        int bestIndex[5] = {};
        for (int i = 0; i < held; ++i) slots[i] = human->GetCard(i);
        int best = -1;
        PokerRank::FindBestCompletion(deck, best, bestIndex, slots, index, held, 0);
        for (int i = held; i < 5; ++i) {
            TrumpCard* card = deck->GetCard(unsigned(bestIndex[i]));
            card->SetFlags(1);
            human->DealCard(card);
        }
    }
    while (human->GetCardCount() < 5) human->DealCard(DrawNextCard());
    human->Evaluate();
}

void PokerGame::DealCpuDraw(int seat) {
    PokerCpuSet& s = cpuSeats[seat - 1];
    s.ChooseHolds();
    s.KeepHeldCards();
    for (uint8_t& h : s.holds) h = 0;
    while (s.GetCardCount() < 5) s.DealCard(DrawNextCard());
    s.Evaluate();
}

int PokerGame::CountCanAct() const {
    int n = 0;
    for (int s = 0; s < 4; ++s) n += !Seat(s).IsFolded() && !Seat(s).IsAllIn();
    return n;
}

int PokerGame::BettingTurn() {
    // Besides the round-end seat answering, a round ends when fewer than two
    // seats can still act: with everyone else all-in or out, nobody could
    // take another turn and the round would never end.
    if ((turn == roundEnd && betRecord->actions > 0) || IsOneLeft() || CountCanAct() < 2) {
        betRecord->actions = 0;
        betRecord->bets = 0;
        return kRoundOver;
    }
    AbstractPokerPlayerSet& seat = Seat(turn);
    if (seat.IsFolded() || seat.IsAllIn()) {
        NextSeat(turn);
        return kTurnGoesOn;
    }
    if (turn == 0) return kHumanTurn;
    PokerCpuSet& cpuSeat = cpuSeats[turn - 1];
    cpuSeat.Act();
    if (cpuSeat.action[0] == Bet || cpuSeat.action[0] == Raise) roundEnd = turn;
    NextSeat(turn);
    return kTurnGoesOn;
}

int PokerGame::DrawTurn() {
    if (IsOneLeft()) return kRoundOver;
    if (turn == roundEnd && betRecord->secondRound) {
        for (int k = 0; k < 3; ++k) cpuSeats[k].Evaluate();
        return kRoundOver;
    }
    AbstractPokerPlayerSet& seat = Seat(turn);
    if (turn == 0) betRecord->secondRound = 1;
    if (seat.IsFolded() || seat.IsAllIn()) {
        NextSeat(turn);
        return kTurnGoesOn;
    }
    if (turn == 0) return kHumanTurn;
    DealCpuDraw(turn);
    NextSeat(turn);
    return kTurnGoesOn;
}

bool PokerGame::RollLucky() {
    lucky = false;
    if (resource->usedItemKind != 0) return false;
    lucky = GetRandom()->Next(100) < 8;
    return lucky;
}
