/*
 * Runs a poker table hand by hand: seating, antes, deal, a betting round, the draw, a second
 * betting round, showdown and payout. Update advances the frames and seats and then calls Step,
 * which does the work of the current phase and waits for animations, dialogs or input by staying
 * in it. Seat 0 is the player and seats 1 to 3 are the computer seats, found at seat - 1 in their
 * array. The bet record carries the pot and level, while the bet info carries the player's chips
 * and stake. Setup must come before NewRound, which sets the first phase of a hand.
 */
#include "scene/casino/poker/PokerGame.h"

#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/PlayRecords.h"
#include "host/Random.h"
#include "host/TextCodes.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/DialogMenu.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/poker/PokerCseObjFactory.h"
#include "scene/casino/poker/PokerFrames.h"
#include "scene/casino/poker/PokerMenu.h"
#include "scene/casino/poker/PokerPosCsv.h"
#include "scene/casino/poker/PokerRank.h"
#include "scene/casino/poker/PokerResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
enum PokerGameEffect {
    kEffectDeal = 0,
    kEffectWon = 1,
    kEffectLost = 2,
    kEffectDraw = 3,
    kEffectFirstRound = 44,
    kEffectSecondRound = 45,
    kEffectDrawStage = 46,
    kEffectShowdown = 47,
};
enum PokerGameCue { kPokerGameCueLucky = 3, kPokerGameCueDeal = 8, kPokerGameCueFold = 11, kPokerGameCueChips = 12, kCueStage = 14 };
enum StateMessage { kStateFirstRound = 0, kStateSecondRound = 1, kStateDraw = 2, kStateShowdown = 3 };
constexpr int kNoticeChars = 64;

const char* PokerGameText(const char* label) { return MessageTable::GetText(HashName(label)); }

template <typename T>
void ReleaseMenu(T*& menu) {
    // Clearing the pointer after the delete makes a second call do nothing.
    if (!menu) return;
    menu->Release();
    delete menu;
    menu = nullptr;
}
}  // namespace

PokerGame::PokerGame() {}

PokerGame::~PokerGame() {}

void PokerGame::Setup() {
    // Only a PokerResource can supply this layout; with any other resource the cast gives null and
    // inOut is left without one.
    if (PokerResource* table = dynamic_cast<PokerResource*>(resource)) {
        CseRef layout;
        table->GetInOutLayout(&layout);
        inOut.SetLayout(layout);
    }
    texts_ = Texts{PokerGameText("NB0_0003"), PokerGameText("GM5_0001"), PokerGameText("GM5_0003"), PokerGameText("GM5_0004"), PokerGameText("GZ5_0099")};
    positions = new PokerPosCsv();
    positions->Load(&resource->configFile);
    cpu = new CasinoCpuPoker;
    // A failure here does not stop the setup. The flag makes the FillSeats phase end the hand
    // instead of seating anyone.
    refused = !cpu->Init(resource);
    effects = new PokerEffectCseObjFactory();
    effects->Init(resource);
    betRecord = new PokerBetRecord;
    betRecord->resource = resource;
    human = new PokerPlayerSet;
    human->Init(resource, factory, effects);
    human->Layout(*positions);
    cpuSeats = new PokerCpuSet[3];
    for (int k = 0; k < 3; ++k) {
        cpuSeats[k].Init(resource, factory, effects);
        // The three seats share one bet record and one computer logic and only borrow them;
        // Shutdown deletes the seats before either.
        cpuSeats[k].betRecord = betRecord;
        cpuSeats[k].cpu = cpu;
    }
    PlaceCpuSeats();
    chipFrame = new PokerChipFrame;
    potFrame = new PokerPotFrame;
    menu = new PokerMenu;
    stateMsg = new PokerStateMsg;
    resultFrame = new PokerResultFrame;
    for (CasinoMenu* m : std::initializer_list<CasinoMenu*>{chipFrame, potFrame, menu, stateMsg, resultFrame})
        m->Init(resource, factory);
    resultFrame->SetSeats(human, cpuSeats);
    dealer = ChooseDealer();
}

void PokerGame::PlaceCpuSeats() {
    for (int k = 1; k <= 3; ++k) {
        PokerCpuSet& seat = cpuSeats[k - 1];
        // Seat k takes its origin from entries 13 + 2k and 14 + 2k and its style from 20 + k: seat
        // 1 reads 15, 16 and 21, seat 3 reads 19, 20 and 23.
        seat.origin[0] = positions->GetFloat(13 + 2 * k);
        seat.origin[1] = positions->GetFloat(14 + 2 * k);
        seat.Layout(*positions);
        seat.SetFrameStyle(int(positions->GetFloat(20 + k)));
    }
}

// Users go before what they use: the result frame holds pointers to the seats, and the seats hold
// pointers to the bet record and the computer logic.
void PokerGame::Shutdown() {
    inOut.Release();
    ReleaseMenu(resultFrame);
    ReleaseMenu(stateMsg);
    ReleaseMenu(menu);
    ReleaseMenu(chipFrame);
    ReleaseMenu(potFrame);
    if (cpuSeats) {
        for (int k = 0; k < 3; ++k) cpuSeats[k].Release();
        delete[] cpuSeats;
        cpuSeats = nullptr;
    }
    if (human) {
        human->Release();
        delete human;
        human = nullptr;
    }
    delete betRecord;
    betRecord = nullptr;
    if (effects) {
        effects->Release();
        delete effects;
        effects = nullptr;
    }
    if (cpu) cpu->Release();
    delete cpu;
    cpu = nullptr;
    if (positions) {
        positions->Release();
        delete positions;
        positions = nullptr;
    }
}

// Clears what belongs to a single hand and enters the first phase. The dealer is kept, because
// FinishDeal moves the button on from the seat that had it last.
void PokerGame::NewRound() {
    for (int s = 0; s < 4; ++s) Seat(s).Reset();
    betRecord->lastAction = 0;
    betRecord->pot = 0;
    betRecord->secondRound = 0;
    betRecord->actions = 0;
    betRecord->bets = 0;
    resource->betInfo.bet = 0;
    potFrame->SetPot(0);
    deck->Shuffle();
    // A set flag means a card has been dealt, so clearing the flags puts the whole deck back in
    // play for DrawNextCard.
    deck->ClearFlags();
    lucky = false;
    phase = PokerPhase::CheckLeavers;
}

// Takes the first card from the front that carries no flag and marks it as dealt, so the deck's
// order decides who gets what. Returns null when no card is left; the draw loops stop on that.
TrumpCard* PokerGame::DrawNextCard() {
    for (unsigned i = 0; i < deck->GetCount(); ++i) {
        TrumpCard* card = deck->GetCard(i);
        if (card->GetFlags() != 0) continue;
        card->SetFlags(1);
        CasinoSound::PlaySe(kPokerGameCueDeal, 0.0f);
        return card;
    }
    return nullptr;
}

// Counts folds only: a seat that is all-in is still in the hand.
bool PokerGame::IsOneLeft() const {
    int folded = 0;
    for (int s = 0; s < 4; ++s) folded += Seat(s).IsFolded();
    return folded >= 3;
}

// A tie passes, since only a strictly higher score of a seat still in defeats this one. With
// scores 300, 300 and 200 and the fourth seat folded, both seats with 300 pass and the one with
// 200 does not.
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

// A single winner gives 0, not 1, so a result above 0 is the number of seats sharing the pot. If
// everyone had folded it would be 0 as well.
int PokerGame::CountWinners() const {
    int n = 0;
    for (int s = 0; s < 4; ++s) n += BeatsOthers(*this, s);
    return n == 1 ? 0 : n;
}

int PokerGame::ChooseDealer() { return RandomInt(4); }

// Has to run after the shuffle and before the first card is dealt, because it works by card
// positions.
void PokerGame::ApplyItem() {
    if (resource->usedItemKind == kStraightFlushItem) StackStraightFlush();
}

// The player gets every fourth card, from positions 0, 4, 8, 12 and 16. The first loop gathers
// spades 0 to 4 at positions 0 to 4, the second spreads card n to position 4n. It runs downwards
// because position 4 is both a source and a target: card 4 must have left for 16 before card 1 is
// put there.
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

// The record receives the gross amount, his own stake included; antes and bets are taken from his
// chips without passing through here.
void PokerGame::PayHuman(int amount) {
    resource->betInfo.SetPlayerChips(HumanChips() + amount);
    PlayRecords_AddValue(PlayRecordsPtr, kPlayRecord, amount);
}

void PokerGame::Payout() {
    // Seats that win nothing must show 0 in the result frame, so last hand's amounts are cleared
    // before any is paid.
    for (int s = 0; s < 4; ++s) Seat(s).winnings[0] = 0;
    const int pot = betRecord->pot;
    const int n = CountWinners();
    const auto pay = [&](int seat, int amount) {
        Seat(seat).winnings[0] = amount;
        if (seat == 0)
            PayHuman(amount);
        else
            cpuSeats[seat - 1].AddChips(amount);
    };
    // With a pot of 1000 and three equal hands, each seat gets 333.
    if (n >= 2) {
        // A split pays pot / n each; the remainder stays unpaid.
        for (int s = 0; s < 4; ++s)
            if (BeatsOthers(*this, s)) pay(s, pot / n);
        return;
    }
    // The count is 0 for one winner and for none, so the seat is looked up here; if nobody
    // qualifies, nothing is paid.
    int winner = -1;
    for (int s = 0; s < 4 && winner < 0; ++s)
        if (BeatsOthers(*this, s)) winner = s;
    if (winner < 0) return;
    // An all-in winner cannot take more than his cap: a cap of 600 in a pot of 1000 pays 600,
    // while a cap of 1000 or more pays the whole pot.
    const int amount = Seat(winner).IsAllIn() && Seat(winner).allInCap < pot ? Seat(winner).allInCap : pot;
    // The rest of a capped pot is paid to nobody.
    pay(winner, amount);
}

bool PokerGame::MarkLeavers() {
    bool left = false;
    for (int k = 0; k < 3; ++k) {
        PokerCpuSet& seat = cpuSeats[k];
        if (!seat.seated || !seat.character) continue;
        // Having exactly the ante is enough to stay: at an ante of 100, a seat with 99 chips
        // leaves and one with 100 plays on. Only the flag drops here; the SeatLeave phase plays
        // the departure.
        if (cpu->WantsToLeave(*seat.character) || seat.GetChips() < resource->betInfo.ante) {
            seat.seated = false;
            left = true;
        }
    }
    return left;
}

// The player's chips, stake and pot share are moved here, while a computer seat does its own
// bookkeeping in PayLevel and only the pot text is left to refresh. The stake is set to the level
// rather than added to, as the ante opens the hand.
void PokerGame::PayAnte(int seat) {
    if (seat == 0) {
        const int level = betRecord->betLevel;
        betRecord->pot += level;
        resource->betInfo.SetPlayerChips(HumanChips() - level);
        resource->betInfo.bet = level;
        chipFrame->Refresh();
        potFrame->SetPot(betRecord->pot);
        human->PlayAnte();
    } else {
        cpuSeats[seat - 1].PayLevel();
        potFrame->SetPot(betRecord->pot);
    }
    CasinoSound::PlaySe(kPokerGameCueChips, 0.0f);
}

// The button moves on one seat and the seat after it opens: from seat 1 it goes to seat 2, and
// seat 3 acts first. The opener is also the round's end, so without a bet or raise the round
// closes when the turn comes back to it.
void PokerGame::FinishDeal() {
    NextSeat(dealer);
    turn = dealer;
    NextSeat(turn);
    roundEnd = turn;
    for (int s = 0; s < 4; ++s) Seat(s).SetDealerIcon(s == dealer);
}

void PokerGame::ApplyHumanAction(int action) {
    int chips = HumanChips();
    // Apply works through pointers. The chips sit behind a getter and setter, so a local copy is
    // passed and written back below; the stake in the bet info is changed directly.
    betRecord->Apply(action, PokerSeatStake{&human->action[0], &chips, &resource->betInfo.bet});
    // The action's effect starts before the chips move.
    human->PlayAction(0);
    resource->betInfo.SetPlayerChips(chips);
    // Read after Apply, so the cap is the pot with this action already in it.
    if (action == AllIn) human->allInCap = betRecord->pot;
    // A bet or raise moves the round's end to the player, so the other seats get a turn to answer
    // before it closes.
    if (action == Bet || action == Raise) roundEnd = 0;
    chipFrame->Refresh();
    potFrame->SetPot(betRecord->pot);
    menu->Close();
    if (action != Check) CasinoSound::PlaySe(action == Fold ? kPokerGameCueFold : kPokerGameCueChips, 0.0f);
}

// With a lucky draw, FindBestCompletion chooses deck cards for the open places from the held ones
// onward. The loop at the end is the ordinary draw, which then finds the hand full. Someone who
// held all five cards gets nothing either way.
void PokerGame::DealHumanDraw(bool luckyDraw) {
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
            // These cards bypass DrawNextCard, so they are flagged here; otherwise a computer seat
            // could be dealt the same card.
            card->SetFlags(1);
            human->DealCard(card);
        }
    }
    while (human->GetCardCount() < 5) {
        TrumpCard* card = DrawNextCard();
        if (!card) break;
        human->DealCard(card);
    }
}

// Deals the missing cards in one go, unlike the opening deal, which waits for each card to arrive.
void PokerGame::FillHand(int seat) {
    PokerCpuSet& s = cpuSeats[seat - 1];
    while (s.GetCardCount() < 5) {
        TrumpCard* card = DrawNextCard();
        if (!card) break;
        s.DealCard(card);
    }
}

int PokerGame::CountCanAct() const {
    int n = 0;
    for (int s = 0; s < 4; ++s) n += !Seat(s).IsFolded() && !Seat(s).IsAllIn();
    return n;
}

// Finds who is to act and tells StepBetting what follows. A computer seat has already been told to
// act when this returns, whereas the player's menu is still to be opened. Folded and all-in seats
// are passed one per call. The round starts with the turn on the round-end seat, so the action
// count has to rise above 0 before that match can end it.
int PokerGame::BettingTurn() {
    // Besides the round-end seat answering, a round ends when no seat still
    // in can act: with everyone all-in, nobody takes a turn, the action count
    // stays 0 and the round-end test alone would never hold. One seat that
    // can still act keeps its turn: it may owe the level.
    if ((turn == roundEnd && betRecord->actions > 0) || IsOneLeft() || CountCanAct() == 0) {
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
    cpuSeats[turn - 1].Act();
    return kCpuTurn;
}

// Called once the seat's effect has played. The bet itself was made in Act, so only now does the
// pot text catch up and, after a bet or raise, the round's end move to this seat.
void PokerGame::EndCpuAction() {
    const int action = cpuSeats[turn - 1].action[0];
    if (action == Bet || action == Raise) roundEnd = turn;
    potFrame->SetPot(betRecord->pot);
    NextSeat(turn);
}

// Takes the draw once around the table. It starts where betting stopped, and the secondRound flag,
// raised when the turn reaches seat 0, tells the second arrival at the round-end seat from the
// first. With the end at seat 2 the order is 2, 3, 0, 1, and the next visit to 2 finishes it.
int PokerGame::DrawTurn() {
    if (IsOneLeft()) return kRoundOver;
    if (turn == roundEnd && betRecord->secondRound) {
        // The draws have changed the hands, so the computer seats are scored again before the
        // second round begins.
        for (int k = 0; k < 3; ++k) cpuSeats[k].Evaluate();
        return kRoundOver;
    }
    AbstractPokerPlayerSet& seat = Seat(turn);
    // Stands before the test for folded seats on purpose: if the player has folded or is all-in,
    // the flag must still rise, or the draw would go around without end.
    if (turn == 0) betRecord->secondRound = 1;
    if (seat.IsFolded() || seat.IsAllIn()) {
        NextSeat(turn);
        return kTurnGoesOn;
    }
    return turn == 0 ? kHumanTurn : kCpuTurn;
}

// Any used item rules the bonus out; otherwise a draw of 0 to 7 from Next(100) wins it. The result
// is stored because the cards are dealt in a later phase.
bool PokerGame::RollLucky() {
    lucky = false;
    if (resource->usedItemKind != 0) return false;
    lucky = GetRandom()->Next(100) < 8;
    return lucky;
}

bool PokerGame::AnyHandMoving() {
    for (int s = 0; s < 4; ++s)
        if (Seat(s).IsHandMoving()) return true;
    return false;
}

bool PokerGame::AnyCpuFramePlaying() {
    for (int k = 0; k < 3; ++k)
        if (cpuSeats[k].IsFramePlaying()) return true;
    return false;
}

bool PokerGame::AnyActionPlaying() {
    for (int s = 0; s < 4; ++s)
        if (Seat(s).IsActionPlaying()) return true;
    return false;
}

bool PokerGame::CommonEffectsPlaying() const { return resource->commonCse.IsAnyPlaying(); }

bool PokerGame::DialogOpen() const { return resource->menus.GetDialogMenu()->IsOpen(); }

void PokerGame::Notice(const char* text) { resource->menus.GetDialogMenu()->OpenNotice(text, texts_.ok.c_str()); }

void PokerGame::OpenState(int state) {
    stateMsg->SetState(state);
    stateMsg->Open();
}

// Step comes last so that its waiting tests see the animations as advanced this frame. Without a
// frame clock, inOut is updated with 0 seconds and stands still.
void PokerGame::Update() {
    inOut.Update(FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f);
    for (CasinoMenu* m : std::initializer_list<CasinoMenu*>{menu, chipFrame, potFrame, stateMsg, resultFrame})
        m->Update();
    for (int s = 0; s < 4; ++s) Seat(s).Update();
    Step();
}

// The seats are drawn first, the frames over them and the in-out effect on top.
void PokerGame::Draw() {
    for (int s = 0; s < 4; ++s) Seat(s).Draw();
    for (CasinoMenu* m : std::initializer_list<CasinoMenu*>{menu, chipFrame, potFrame, stateMsg, resultFrame})
        m->Draw();
    inOut.Draw();
}

// One step of a betting round, once the common effects are over.
void PokerGame::StepBetting() {
    human->ShowHandClass();
    switch (BettingTurn()) {
        case kRoundOver: {
            // Folded and all-in seats keep their mark, since it still holds for the rest of the
            // hand; the other marks belong only to the round that has ended.
            for (int s = 0; s < 4; ++s)
                if (!Seat(s).IsFolded() && !Seat(s).IsAllIn()) Seat(s).HideAction();
            const bool oneLeft = IsOneLeft();
            if (betRecord->secondRound || oneLeft) {
                for (int k = 0; k < 3; ++k)
                    if (!cpuSeats[k].IsFolded()) cpuSeats[k].HideAction();
                // With a single seat left there is nothing to compare, so the opening of the hands
                // is skipped and the result follows directly.
                if (oneLeft) {
                    phase = PokerPhase::ShowdownResult;
                    break;
                }
                resource->commonCse.Play(kEffectShowdown);
                OpenState(kStateShowdown);
                human->HideHandClass();
                phase = PokerPhase::ShowdownOpen;
            } else {
                resource->commonCse.Play(kEffectDrawStage);
                OpenState(kStateDraw);
                human->HideHandClass();
                phase = PokerPhase::DrawTurn;
            }
            break;
        }
        case kHumanTurn:
            menu->SetCommands(betRecord);
            menu->Open();
            phase = PokerPhase::HumanCommand;
            break;
        case kCpuTurn:
            phase = PokerPhase::CpuActionWait;
            break;
        default:
            break;
    }
}

// One step of the draw, once the common effects are over.
void PokerGame::StepDraw() {
    human->ShowHandClass();
    // Going back to betting is enough: BettingTurn sees the single seat at once, and its
    // round-over branch leads to the result.
    if (IsOneLeft()) {
        phase = PokerPhase::BettingTurn;
        return;
    }
    switch (DrawTurn()) {
        case kRoundOver:
            resource->commonCse.Play(kEffectSecondRound);
            OpenState(kStateSecondRound);
            CasinoSound::PlaySe(kCueStage, 0.0f);
            human->HideHandClass();
            phase = PokerPhase::BettingTurn;
            break;
        case kCpuTurn:
            cpuSeats[turn - 1].StartDraw();
            phase = PokerPhase::CpuDrawDeal;
            break;
        case kHumanTurn:
            phase = PokerPhase::DrawNotice;
            break;
        default:
            break;
    }
}

void PokerGame::Step() {
    switch (phase) {
        case PokerPhase::CheckLeavers: {
            chipFrame->Open();
            potFrame->Open();
            bool anySeated = false;
            // Read before MarkLeavers lowers any flag, so it tells whether the table was empty to
            // begin with, which calls for filling seats without any departure.
            for (int k = 0; k < 3; ++k) anySeated = anySeated || cpuSeats[k].seated;
            if (MarkLeavers()) {
                turn = 1;
                phase = PokerPhase::SeatLeave;
            } else if (!anySeated) {
                phase = PokerPhase::FillSeats;
            } else {
                phase = PokerPhase::AnteNotice;
            }
            break;
        }
        case PokerPhase::SeatLeave:
            if (AnyCpuFramePlaying()) break;
            // Departures play one after another: the phase waits for the frames, starts one seat
            // and moves on, until the turn is back at 0.
            if (turn != 0 && !cpuSeats[turn - 1].seated) cpuSeats[turn - 1].PlayLeave();
            NextSeat(turn);
            if (turn == 0) phase = PokerPhase::FillSeats;
            break;
        case PokerPhase::FillSeats:
            // Without a cast there is nobody to seat: the hand ends here and
            // the table state leaves.
            if (refused) {
                roundActive = 0;
                phase = PokerPhase::HandIdle;
                break;
            }
            cpu->FillSeats(cpuSeats);
            phase = PokerPhase::SeatEnter;
            break;
        case PokerPhase::SeatEnter: {
            bool playing = false;
            for (int k = 0; k < 3; ++k) playing = playing || cpuSeats[k].IsActionPlaying();
            if (playing) break;
            // Stands if the loop finds each seat taken. Otherwise one newcomer is seated,
            // SeatEnterWait overrides the phase and later returns here for the next one.
            phase = PokerPhase::AnteNotice;
            for (int k = 1; k <= 3; ++k) {
                PokerCpuSet& seat = cpuSeats[k - 1];
                if (seat.seated) continue;
                turn = k;
                seat.seated = true;
                seat.PlayEnter();
                seat.PlayEnterEffect();
                phase = PokerPhase::SeatEnterWait;
                break;
            }
            break;
        }
        case PokerPhase::SeatEnterWait:
            if (!AnyCpuFramePlaying()) phase = PokerPhase::SeatEnter;
            break;
        case PokerPhase::AnteNotice: {
            // PayAnte charges this level, so it must be set before the antes are collected.
            betRecord->betLevel = resource->betInfo.ante;
            char text[kNoticeChars];
            WideSnprintf(text, kNoticeChars, texts_.ante.c_str(), {resource->betInfo.ante});
            Notice(text);
            phase = PokerPhase::AnteNoticeWait;
            break;
        }
        case PokerPhase::AnteNoticeWait:
            if (DialogOpen()) break;
            resource->menus.GetDialogMenu()->Close();
            turn = 0;
            phase = PokerPhase::CollectAnte;
            break;
        case PokerPhase::CollectAnte:
            if (AnyActionPlaying()) break;
            // Here the turn is a plain counter over seats 0 to 3, and 4 means all have paid.
            // FinishDeal later gives it a real seat again.
            if (turn == 4) {
                phase = PokerPhase::DealStart;
                break;
            }
            PayAnte(turn);
            ++turn;
            break;
        case PokerPhase::DealStart:
            resource->commonCse.Play(kEffectDeal);
            phase = PokerPhase::DealStartWait;
            break;
        case PokerPhase::DealStartWait:
            if (CommonEffectsPlaying()) break;
            for (int k = 0; k < 3; ++k) cpuSeats[k].OpenCards();
            phase = PokerPhase::PrepareDeck;
            break;
        case PokerPhase::PrepareDeck:
            // The three card areas were opened in the same update, so the first one is watched for
            // all of them.
            if (cpuSeats[0].IsFramePlaying()) break;
            phase = PokerPhase::DealHuman;
            ApplyItem();
            break;
        case PokerPhase::DealHuman:
            if (AnyHandMoving()) break;
            // After the fifth lap the player is full and gets no card; the phase only passes on to
            // DealCpu, which then ends the deal.
            if (human->GetCardCount() < 5) human->DealCard(DrawNextCard());
            turn = 1;
            phase = PokerPhase::DealCpu;
            break;
        case PokerPhase::DealCpu:
            if (AnyHandMoving()) break;
            // The third computer seat is served last in a lap, so its fifth card completes the
            // whole deal.
            if (cpuSeats[2].GetCardCount() >= 5) {
                FinishDeal();
                const char* name = turn == 0 ? texts_.player.c_str()
                                   : cpuSeats[turn - 1].character ? cpuSeats[turn - 1].character->name.c_str()
                                                                  : MessageTable::GetText(0);
                char text[kNoticeChars];
                WideSnprintf(text, kNoticeChars, texts_.turn.c_str(), {name});
                Notice(text);
                phase = PokerPhase::BettingStart;
                break;
            }
            cpuSeats[turn - 1].DealCard(DrawNextCard());
            ++turn;
            if (turn > 3) phase = PokerPhase::DealHuman;
            break;
        case PokerPhase::BettingStart:
            if (DialogOpen()) break;
            for (int k = 0; k < 3; ++k) cpuSeats[k].CloseCards();
            resource->commonCse.Play(kEffectFirstRound);
            OpenState(kStateFirstRound);
            CasinoSound::PlaySe(kCueStage, 0.0f);
            phase = PokerPhase::RevealHuman;
            break;
        case PokerPhase::RevealHuman:
            if (CommonEffectsPlaying()) break;
            human->TurnCards();
            human->Evaluate();
            human->PlayHandClass(0);
            phase = PokerPhase::RevealHumanWait;
            break;
        case PokerPhase::RevealHumanWait:
            if (human->IsHandClassPlaying()) break;
            // Animation 1 is the loop and is started only when the single play of animation 0 has
            // ended.
            human->PlayHandClass(1);
            for (int k = 0; k < 3; ++k) cpuSeats[k].Evaluate();
            phase = PokerPhase::BettingTurn;
            break;
        case PokerPhase::BettingTurn:
            if (!CommonEffectsPlaying()) StepBetting();
            break;
        case PokerPhase::HumanCommand: {
            const int command = menu->GetResult();
            // 0 means that no command has been chosen yet.
            if (command == 0) break;
            ApplyHumanAction(PokerMenu::ActionOf(command));
            phase = PokerPhase::HumanActionWait;
            break;
        }
        case PokerPhase::HumanActionWait:
            if (human->IsActionPlaying()) break;
            human->PlayAction(1);
            NextSeat(turn);
            phase = PokerPhase::BettingTurn;
            break;
        case PokerPhase::CpuActionWait:
            if (!cpuSeats[turn - 1].done) break;
            EndCpuAction();
            phase = PokerPhase::BettingTurn;
            break;
        case PokerPhase::DrawTurn:
            if (!CommonEffectsPlaying()) StepDraw();
            break;
        case PokerPhase::DrawNotice:
            if (AnyCpuFramePlaying()) break;
            Notice(texts_.draw.c_str());
            phase = PokerPhase::DrawNoticeWait;
            break;
        case PokerPhase::DrawNoticeWait:
            if (DialogOpen()) break;
            resource->menus.GetDialogMenu()->Close();
            human->StartDraw();
            phase = PokerPhase::HumanDrawSelect;
            break;
        case PokerPhase::HumanDrawSelect:
            if (!human->done) break;
            // Rolled once, after the player has settled on his discards. Without luck inOut is not
            // started, so the next phase deals at once instead of waiting for it.
            if (RollLucky()) {
                inOut.Play();
                CasinoSound::PlaySe(kPokerGameCueLucky, 0.0f);
            }
            phase = PokerPhase::HumanDrawDeal;
            break;
        case PokerPhase::HumanDrawDeal:
            if (inOut.IsPlaying()) break;
            DealHumanDraw(lucky);
            phase = PokerPhase::HumanDrawReveal;
            break;
        case PokerPhase::HumanDrawReveal:
            if (human->IsHandMoving()) break;
            human->TurnCards();
            human->Evaluate();
            human->PlayHandClass(0);
            phase = PokerPhase::HumanDrawWait;
            break;
        case PokerPhase::HumanDrawWait:
            if (human->IsHandClassPlaying()) break;
            human->PlayHandClass(1);
            NextSeat(turn);
            phase = PokerPhase::DrawTurn;
            break;
        case PokerPhase::CpuDrawDeal:
            if (!cpuSeats[turn - 1].done) break;
            FillHand(turn);
            phase = PokerPhase::CpuDrawWait;
            break;
        case PokerPhase::CpuDrawWait:
            if (cpuSeats[turn - 1].IsHandMoving()) break;
            cpuSeats[turn - 1].CloseCards();
            NextSeat(turn);
            phase = PokerPhase::DrawTurn;
            break;
        case PokerPhase::ShowdownOpen:
            if (CommonEffectsPlaying()) break;
            human->ShowHandClass();
            // Folded seats stay closed throughout the showdown; the same test guards the turning
            // and the class effects in the phases that follow.
            for (int k = 0; k < 3; ++k)
                if (!cpuSeats[k].IsFolded()) cpuSeats[k].OpenCards();
            phase = PokerPhase::ShowdownTurn;
            break;
        case PokerPhase::ShowdownTurn: {
            bool busy = AnyCpuFramePlaying();
            for (int k = 0; k < 3; ++k) busy = busy || cpuSeats[k].IsHandMoving();
            if (busy) break;
            for (int k = 0; k < 3; ++k)
                if (!cpuSeats[k].IsFolded()) cpuSeats[k].TurnCards();
            phase = PokerPhase::ShowdownClasses;
            break;
        }
        case PokerPhase::ShowdownClasses: {
            bool moving = false;
            for (int k = 0; k < 3; ++k) moving = moving || cpuSeats[k].IsHandMoving();
            if (moving) break;
            for (int k = 0; k < 3; ++k)
                if (!cpuSeats[k].IsFolded()) cpuSeats[k].PlayHandClass(0);
            phase = PokerPhase::ShowdownResult;
            break;
        }
        case PokerPhase::ShowdownResult: {
            for (int k = 0; k < 3; ++k)
                if (cpuSeats[k].IsHandClassPlaying()) return;
            const bool oneLeft = IsOneLeft();
            bool higher = false, same = false;
            for (int k = 0; k < 3; ++k) {
                if (cpuSeats[k].IsFolded()) continue;
                // With one seat left no class effect was started, so there is no loop to go on to.
                if (!oneLeft) cpuSeats[k].PlayHandClass(1);
                higher = higher || cpuSeats[k].GetScore() > human->GetScore();
                same = same || cpuSeats[k].GetScore() == human->GetScore();
            }
            // A folded player has lost whatever the scores, and one higher seat outweighs a tie:
            // 300 against 300 and 500 is a loss. If the computer seats have all folded, neither
            // flag is set and he wins.
            resource->commonCse.Play(human->IsFolded() || higher ? kEffectLost : same ? kEffectDraw : kEffectWon);
            phase = PokerPhase::ShowdownClose;
            break;
        }
        case PokerPhase::ShowdownClose:
            if (CommonEffectsPlaying()) break;
            stateMsg->Close();
            human->LineUpCards();
            human->HideAction();
            human->HideHandClass();
            for (int k = 0; k < 3; ++k) {
                // Only seats opened for the showdown are closed again; those that folded, or a
                // hand decided by folding, never reached that step.
                if (!IsOneLeft() && !cpuSeats[k].IsFolded()) cpuSeats[k].CloseCards();
                cpuSeats[k].HideAction();
                cpuSeats[k].HideHandClass();
            }
            chipFrame->Close();
            potFrame->Close();
            phase = PokerPhase::PayoutPot;
            break;
        case PokerPhase::PayoutPot:
            if (AnyHandMoving() || AnyCpuFramePlaying()) break;
            // Must precede the result frame's first update, which reads the winnings set here.
            Payout();
            resultFrame->SetPot(betRecord->pot);
            resultFrame->Open();
            phase = PokerPhase::ResultWait;
            break;
        case PokerPhase::ResultWait:
            if (resultFrame->GetResult() != 1) break;
            resultFrame->Close();
            roundActive = 0;
            phase = PokerPhase::HandIdle;
            break;
        // Rests here after the hand until NewRound sets the first phase again.
        case PokerPhase::HandIdle:
            break;
    }
}
