/*
 * Plays a round of blackjack from the opening effect to the settled bets. Update moves the
 * animations on and then runs one phase; a phase either waits for something to finish or acts and
 * names the next. Cards come from a shoe that lasts over several rounds, through a draw that can
 * rearrange it for the dealer. Stakes live on the player's hands during play, and the settlement
 * writes the totals into the shared bet record. A split is played as two hands in turn, with
 * inPlay marking the current one.
 */
#include "scene/casino/blackjack/BlackJackGame.h"

#include "host/CasinoSession.h"
#include "host/FrameClock.h"
#include "host/GameData.h"
#include "host/Effects.h"
#include "host/Layout.h"
#include "host/PlayRecords.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "scene/casino/blackjack/BlackJackMenu.h"
#include "scene/casino/blackjack/BlackJackSeat.h"
#include "scene/casino/blackjack/BlackJackValueFrame.h"
#include "scene/casino/blackjack/BlackjackPosCsv.h"
#include "scene/casino/blackjack/BlackjackResource.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/DialogMenu.h"
#include "scene/casino/common/MessageMenu.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Insurance question and its two choices.
constexpr uint32_t kInsuranceQuestion = 0x9B33DBEE;
constexpr uint32_t kInsuranceYes = 0xCF17C934;
constexpr uint32_t kInsuranceNo = 0xCF17C937;
// A fresh shoe holds 96 ten-point cards; the house reshuffles before the
// shoe gets poor in them, and before it runs low.
constexpr int kTensBeforeReshuffle = 84;
// Checked between rounds only, so a round never loses its shoe halfway.
constexpr unsigned kCardsBeforeReshuffle = 40;

// Numbers of the effects in the common layout. The split results have one effect for each hand,
// and hand 1 comes before hand 0 in them.
enum BlackJackGameEffect {
    kEffectOpening = 0,
    kBlackJackGameEffectWin = 1,
    kBlackJackGameEffectLose = 2,
    kBlackJackGameEffectPush = 3,
    kEffectDealerBlackjack = 9,
    kEffectBlackjack = 10,
    kEffectBust = 11,
    kEffectDealerTwentyOne = 12,
    kEffectTwentyOne = 13,
    kEffectWinHand1 = 14,
    kEffectLoseHand1 = 15,
    kEffectWinHand0 = 16,
    kEffectLoseHand0 = 17,
    kEffectPushHand1 = 18,
    kEffectPushHand0 = 19,
};
enum BlackJackGameCue { kCueHint = 3, kBlackJackGameCueDeal = 8, kCueBust = 10 };

const char* BlackJackGameText(const char* label) { return MessageTable::GetText(HashName(label)); }
}  // namespace

BlackJackGame::BlackJackGame()
    : seats(nullptr),
      menu(nullptr),
      totals(nullptr),
      table(nullptr),
      tensDrawn(0),
      insured(false),
      phase(0),
      lucky(false),
      luckyCount(0) {}

BlackJackGame::~BlackJackGame() {}

int BlackJackGame::GetDeckCount() { return 6; }
int BlackJackGame::GetDeckOption() { return 0; }
int BlackJackGame::GetBigCardCount() { return 24; }
int BlackJackGame::GetSmallCardCount() { return 0; }
int BlackJackGame::GetCursor1Count() { return 24; }
int BlackJackGame::GetCursor2Count() { return 0; }
int BlackJackGame::GetFreecellCursorCount() { return 0; }

// Loads the positions before the seats are initialised with them, and places the seats before
// Layout is called. The totals are bound last, as they need both the seats and their own Init. The
// shoe is shuffled here because NewRound does so only when it runs low.
void BlackJackGame::Setup() {
    CseRef layout;
    static_cast<BlackjackResource*>(resource)->GetInOutLayout(&layout);
    inOut.SetLayout(layout);
    table = new BlackjackPosCsv();
    table->Load(&resource->configFile);
    seats = new BlackJackSeat[2];
    for (int i = 0; i < 2; ++i) seats[i].Init(resource, table);
    seats[kDealer].x = table->GetFloat(BlackjackPosCsv::kDealerX);
    seats[kDealer].y = table->GetFloat(BlackjackPosCsv::kDealerY);
    seats[kPlayer].x = table->GetFloat(BlackjackPosCsv::kPlayerX);
    seats[kPlayer].y = table->GetFloat(BlackjackPosCsv::kPlayerY);
    for (int i = 0; i < 2; ++i) seats[i].Layout();
    menu = new BlackJackMenu();
    menu->Init(resource, factory);
    totals = new BlackJackValueFrame();
    totals->Init(resource, factory);
    totals->Bind(seats, &seats[kPlayer]);
    Reshuffle();
}

// The totals were bound to the seats, so they go first; the position table the seats were given
// goes after them.
void BlackJackGame::Shutdown() {
    inOut.Release();
    if (totals) {
        totals->Release();
        delete totals;
        totals = nullptr;
    }
    if (menu) {
        menu->Release();
        delete menu;
        menu = nullptr;
    }
    if (seats) {
        for (int i = 0; i < 2; ++i) seats[i].Release();
        delete[] seats;
        seats = nullptr;
    }
    if (table) {
        table->Release();
        delete table;
        table = nullptr;
    }
}

// Starts a round with cleared seats and closed menus, on the same shoe unless it is worn down.
void BlackJackGame::NewRound() {
    PlayRecords_AddCount(PlayRecordsPtr, CasinoPlayRecord::kBlackjack, 1);
    SetPhase(BlackJackPhase::ApplyLuck);
    lucky = false;
    luckyCount = 0;
    for (int i = 0; i < 2; ++i) seats[i].Reset();
    menu->Close();
    totals->Close();
    // 40 cards left are still enough, 39 are not.
    if (unsigned(kShoeCards) - unsigned(drawPosition) < kCardsBeforeReshuffle) Reshuffle();
    // At 84 drawn, at most 12 of the 96 ten-point cards remain. A shuffle just above has already
    // set the count to 0, so the shoe is not shuffled twice.
    if (tensDrawn >= kTensBeforeReshuffle) Reshuffle();
    insured = false;
}

// The position and the count of tens describe the current order of the deck, so they restart with
// it.
void BlackJackGame::Reshuffle() {
    deck->Shuffle();
    drawPosition = 0;
    tensDrawn = 0;
}

// Takes the next card of the shoe and moves the position on, even when there is no card and null
// comes back. For the dealer's fifth and sixth cards it first looks at what was drawn and may
// reorder the shoe.
TrumpCard* BlackJackGame::DrawCard(bool forDealer) {
    const unsigned count = deck->GetCount();
    const unsigned index = unsigned(drawPosition);
    TrumpCard* card = deck->GetCard(index);
    ++drawPosition;
    if (!card) return nullptr;
    if (forDealer) {
        const int held = seats[kDealer].GetCardCount();
        // The dealer's fifth card is never ace to eight, its sixth never below ten.
        const int needed = held == 4 ? 9 : held == 5 ? 10 : 0;
        // Numbers start at 0, so an eight is 7 and gives 8, below the 9 a fifth card needs; a nine
        // passes.
        if (needed && card->GetNumber() + 1 < needed) {
            // Searches from the current place onwards, so cards already dealt are left where they
            // are. If nothing high enough remains, the order stays unchanged.
            for (unsigned j = index; j < count; ++j) {
                if (deck->GetNumberAt(int(j)) + 1 >= needed) {
                    deck->SwapCards(int(index), int(j));
                    break;
                }
            }
        }
    }
    // Counts tens, jacks, queens and kings, numbers 9 to 12, for the reshuffle test in NewRound.
    if (card->GetNumber() + 1 >= 10) ++tensDrawn;
    CasinoSound::PlaySe(kBlackJackGameCueDeal, 0.0f);
    return card;
}

// The card goes to the seat's hand in play, so inPlay must be right before the call. An empty draw
// leaves the hand as it was.
void BlackJackGame::DealFromShoe(BlackJackSeat* seat, bool forDealer, bool turnOnArrival) {
    TrumpCard* card = DrawCard(forDealer);
    if (!card) return;
    seat->hands[seat->inPlay]->DealCard(card, turnOnArrival, 1, table->GetFloat(BlackjackPosCsv::kShoeX),
                                        table->GetFloat(BlackjackPosCsv::kShoeY));
}

bool BlackJackGame::DealerShowsAce() { return seats[kDealer].GetValue() == 11; }

// True only if insurance was taken and the dealer's 21 consists of exactly two cards; a 21 from
// three cards does not count.
bool BlackJackGame::IsInsuredBlackjack() {
    BlackJackSeat& d = seats[kDealer];
    BlackJackHand* hand = d.hands[d.inPlay];
    return insured && hand->GetValue(false) == 21 && hand->GetCount() == 2;
}

// Tells whether the dealer still has to play. Busted and six-card hands are decided without him;
// any other status, a blackjack included, keeps the round open.
bool BlackJackGame::HasLiveHand() {
    BlackJackSeat& p = seats[kPlayer];
    // A split checks hands 0 and 1; otherwise the hand in play is the only one.
    const int first = p.split ? 0 : p.inPlay;
    const int last = p.split ? 1 : p.inPlay;
    for (int i = first; i <= last; ++i) {
        const BlackJackHandStatus s = p.hands[i]->GetStatus();
        if (s != BlackJackHandStatus::Bust && s != BlackJackHandStatus::SixCards) return true;
    }
    return false;
}

// Compares the player's one or two hands with the dealer's and writes the sums to the bet record.
// An insured dealer blackjack is settled apart, with no comparison at all.
void BlackJackGame::Settle() {
    CasinoBetInfo& bet = resource->betInfo;
    BlackJackSeat& p = seats[kPlayer];
    if (IsInsuredBlackjack()) {
        // One and a half times the stake, cut to whole chips: 100 pays 150, 25 pays 37.
        bet.payoutAmount = int(float(p.hands[p.inPlay]->bet) * 1.5f);
        resource->commonCse.Play(kBlackJackGameEffectWin);
        SetPhase(BlackJackPhase::WaitSettleEffect);
        return;
    }
    BlackJackHand* dealer = seats[kDealer].hands[seats[kDealer].inPlay];
    const int handCount = p.split ? 2 : 1;
    // Indexed by hand number, so in a split each hand shows its own result.
    static const int kWinEffect[2] = {kEffectWinHand0, kEffectWinHand1};
    static const int kLoseEffect[2] = {kEffectLoseHand0, kEffectLoseHand1};
    static const int kPushEffect[2] = {kEffectPushHand0, kEffectPushHand1};
    int won = 0;
    int returned = 0;
    for (int i = 0; i < handCount; ++i) {
        BlackJackHand* hand = p.hands[i];
        switch (BlackJackHand::Compare(hand, dealer)) {
            case BlackJackOutcome::PlayerWins:
                won += hand->GetPayout();
                resource->commonCse.Play(p.split ? kWinEffect[i] : kBlackJackGameEffectWin);
                break;
            case BlackJackOutcome::DealerWins:
                resource->commonCse.Play(p.split ? kLoseEffect[i] : kBlackJackGameEffectLose);
                break;
            case BlackJackOutcome::Push:
                returned += hand->bet;
                resource->commonCse.Play(p.split ? kPushEffect[i] : kBlackJackGameEffectPush);
                break;
        }
    }
    // Holds the stakes of both hands whatever the outcome. Two split hands of 100, one lost and
    // one pushed, give 200 here and 100 returned.
    bet.lostAmount = p.hands[0]->bet + p.hands[1]->bet;
    bet.payoutAmount = won;
    bet.returnedAmount = returned;
    SetPhase(BlackJackPhase::WaitSettleEffect);
}

// Animations advance before the phase runs, so its waiting tests see this frame's state. Without a
// frame clock the time step is 0.
void BlackJackGame::Update() {
    const float dt = FrameClockPtr ? FrameClockPtr->frameSeconds : 0.0f;
    inOut.Update(dt);
    totals->Update(dt);
    menu->Update(dt);
    for (int i = 0; i < 2; ++i) seats[i].Update();
    Step();
}

void BlackJackGame::Draw() {
    seats[kDealer].Draw();
    seats[kPlayer].Draw();
    totals->Draw();
    menu->Draw();
    inOut.Draw();
}

// Runs a single phase per call. Phases that wait leave the phase unchanged and are tried again
// next frame.
void BlackJackGame::Step() {
    BlackJackSeat& p = seats[kPlayer];
    BlackJackSeat& d = seats[kDealer];
    CasinoCommonCse& fx = resource->commonCse;
    switch (GetPhase()) {
        case BlackJackPhase::ApplyLuck:
            ApplyItem();
            RollLuck();
            // The stake moves onto the hand, where insurance, doubling and the settlement work on
            // it.
            p.hands[p.inPlay]->bet = resource->betInfo.bet;
            fx.Play(kEffectOpening);
            SetPhase(BlackJackPhase::WaitOpening);
            break;
        case BlackJackPhase::WaitOpening:
            if (!fx.IsAnyPlaying()) SetPhase(BlackJackPhase::DealPlayer);
            break;
        case BlackJackPhase::DealPlayer:
            StepDealPlayer();
            break;
        case BlackJackPhase::DealDealer:
            // The player's card must have landed before the dealer's leaves the shoe.
            if (p.IsMoving()) break;
            // Only the dealer's first card turns over: the second is the hole card.
            DealFromShoe(&d, true, p.GetCardCount() == 1);
            SetPhase(BlackJackPhase::DealPlayer);
            break;
        case BlackJackPhase::AskInsurance:
            StepAskInsurance();
            break;
        // Waits until the message has been dismissed. A dealer blackjack goes straight to
        // settlement; otherwise the round goes on with a smaller stake.
        case BlackJackPhase::InsuranceResult: {
            MessageMenu& message = *resource->menus.GetMessageMenu();
            if (message.GetResult() != 0) break;
            message.Close();
            if (IsInsuredBlackjack()) {
                SetPhase(BlackJackPhase::Settle);
            } else {
                // Insurance that did not pay costs half the stake: 100 becomes 50, and 25 becomes
                // 12. A later double or split works from the reduced amount.
                p.hands[p.inPlay]->bet /= 2;
                SetPhase(BlackJackPhase::PlayerTurn);
            }
            break;
        }
        case BlackJackPhase::PlayerTurn:
            StepPlayerTurn();
            break;
        case BlackJackPhase::PlayerChoice:
            StepPlayerChoice();
            break;
        case BlackJackPhase::WaitHandEffect:
            if (!fx.IsAnyPlaying()) SetPhase(BlackJackPhase::Stand);
            break;
        case BlackJackPhase::Hit:
            // The lucky effect plays only when the hand has reached the card count set for it;
            // HitDeal holds the card back until it ends.
            if (lucky && luckyCount == p.GetCardCount()) {
                inOut.Play();
                CasinoSound::PlaySe(kCueHint, 0.0f);
            }
            SetPhase(BlackJackPhase::HitDeal);
            break;
        case BlackJackPhase::HitDeal:
            if (inOut.IsPlaying()) break;
            DealFromShoe(&p, false, true);
            SetPhase(BlackJackPhase::HitWait);
            break;
        // Back to PlayerTurn once the card has landed, where the new total is judged.
        case BlackJackPhase::HitWait:
            if (!p.IsMoving()) SetPhase(BlackJackPhase::PlayerTurn);
            break;
        // After the split cards have moved apart, the current hand gets its next card by way of
        // HitDeal, without the lucky check in Hit.
        case BlackJackPhase::SplitWait:
            if (p.IsMoving()) break;
            p.hands[p.inPlay]->activeHand = true;
            SetPhase(BlackJackPhase::HitDeal);
            break;
        case BlackJackPhase::SixCardMessage: {
            MessageMenu& message = *resource->menus.GetMessageMenu();
            if (message.GetResult() != 0) break;
            message.Close();
            SetPhase(BlackJackPhase::Stand);
            break;
        }
        case BlackJackPhase::Stand:
            StepStand();
            break;
        case BlackJackPhase::DealerTurn:
            StepDealerTurn();
            break;
        case BlackJackPhase::DealerDraw:
            DealFromShoe(&d, true, true);
            SetPhase(BlackJackPhase::DealerTurn);
            break;
        case BlackJackPhase::WaitDealerEffect:
            if (!fx.IsAnyPlaying()) SetPhase(BlackJackPhase::Settle);
            break;
        case BlackJackPhase::Settle:
            Settle();
            break;
        // Keeps the totals on the table until the result effects are over.
        case BlackJackPhase::WaitSettleEffect:
            if (!fx.IsAnyPlaying()) SetPhase(BlackJackPhase::CloseTotals);
            break;
        case BlackJackPhase::CloseTotals:
            totals->StartClose();
            SetPhase(BlackJackPhase::WaitTotalsClosed);
            break;
        case BlackJackPhase::WaitTotalsClosed:
            if (totals->GetResult() != 0) break;
            totals->Close();
            SetPhase(BlackJackPhase::Done);
            break;
        // Clearing roundActive is how the game reports that the round is finished.
        case BlackJackPhase::Done:
            roundActive = 0;
            break;
    }
}

// Alternates with DealDealer until the player has two cards. The order is player, dealer, player,
// dealer; the call after that finds two cards and opens the totals.
void BlackJackGame::StepDealPlayer() {
    BlackJackSeat& p = seats[kPlayer];
    if (seats[kDealer].IsMoving()) return;
    if (p.GetCardCount() < 2) {
        DealFromShoe(&p, false, true);
        SetPhase(BlackJackPhase::DealDealer);
        return;
    }
    totals->Open();
    totals->ShowPanels(&p);
    // Asked once, before the player's first choice; without an ace showing the turn starts
    // directly.
    if (DealerShowsAce()) {
        resource->menus.GetDialogMenu()->OpenQuestion(MessageTable::GetText(kInsuranceQuestion),
                                                      MessageTable::GetText(kInsuranceYes),
                                                      MessageTable::GetText(kInsuranceNo), true);
        SetPhase(BlackJackPhase::AskInsurance);
    } else {
        SetPhase(BlackJackPhase::PlayerTurn);
    }
}

// Answer 1 takes the insurance and 2 declines it; until then the phase repeats. Declining leaves
// insured false, as NewRound set it.
void BlackJackGame::StepAskInsurance() {
    DialogMenu& dialog = *resource->menus.GetDialogMenu();
    const int answer = dialog.GetResult();
    if (answer == 1) {
        insured = true;
        dialog.Close();
        const char* line = BlackJackGameText("GM1_0003");
        // insured must already be set, since this test includes it. The dealer's cards are turned
        // up only if the blackjack is there; otherwise they stay as they are for the player's
        // turn.
        if (IsInsuredBlackjack()) {
            line = BlackJackGameText("GM1_0004");
            seats[kDealer].hands[seats[kDealer].inPlay]->RevealCards();
        }
        MessageMenu& message = *resource->menus.GetMessageMenu();
        message.SetText(" ", line, " ");
        message.Open();
        SetPhase(BlackJackPhase::InsuranceResult);
    } else if (answer == 2) {
        dialog.Close();
        SetPhase(BlackJackPhase::PlayerTurn);
    }
}

// Judges the hand in play after the deal and after each hit. An open hand gets the command menu,
// while a finished one shows its effect or message and goes on to Stand.
void BlackJackGame::StepPlayerTurn() {
    BlackJackSeat& p = seats[kPlayer];
    CasinoCommonCse& fx = resource->commonCse;
    switch (p.GetStatus()) {
        case BlackJackHandStatus::Open:
            // A doubled hand gets one card only: on its return here it stands without seeing the
            // menu again.
            if (p.hands[p.inPlay]->doubled) {
                SetPhase(BlackJackPhase::Stand);
            } else {
                // The menu is prepared from the current hand before it opens.
                menu->Prepare(&p);
                menu->Open();
                SetPhase(BlackJackPhase::PlayerChoice);
            }
            break;
        case BlackJackHandStatus::Blackjack:
            fx.Play(kEffectBlackjack);
            SetPhase(BlackJackPhase::WaitHandEffect);
            break;
        case BlackJackHandStatus::TwentyOne:
            fx.Play(kEffectTwentyOne);
            SetPhase(BlackJackPhase::WaitHandEffect);
            break;
        case BlackJackHandStatus::Bust:
            CasinoSound::PlaySe(kCueBust, 0.0f);
            fx.Play(kEffectBust);
            SetPhase(BlackJackPhase::WaitHandEffect);
            break;
        case BlackJackHandStatus::SixCards: {
            MessageMenu& message = *resource->menus.GetMessageMenu();
            message.Open();
            message.SetText("", BlackJackGameText("GM1_0001"), "");
            SetPhase(BlackJackPhase::SixCardMessage);
            break;
        }
    }
}

// Carries out the command chosen in the menu; while none has been chosen, the phase waits.
void BlackJackGame::StepPlayerChoice() {
    BlackJackSeat& p = seats[kPlayer];
    BlackJackHand* hand = p.hands[p.inPlay];
    CasinoBetInfo& bet = resource->betInfo;
    switch (BlackJackCommand(menu->GetResult())) {
        case BlackJackCommand::Hit:
            SetPhase(BlackJackPhase::Hit);
            break;
        case BlackJackCommand::Stand:
            SetPhase(BlackJackPhase::Stand);
            break;
        case BlackJackCommand::Split:
            // The second hand needs a stake of its own, so the chips drop by the current bet. It
            // is read before Split changes the seat.
            bet.SetPlayerChips(bet.GetPlayerChips() - hand->bet);
            p.Split();
            totals->ShowPanels(&p);
            SetPhase(BlackJackPhase::SplitWait);
            break;
        case BlackJackCommand::Double:
            // The extra stake is taken before the bet is doubled. With 500 chips and a bet of 100,
            // 400 chips remain and the bet is 200; the other order would take 200.
            bet.SetPlayerChips(bet.GetPlayerChips() - hand->bet);
            hand->bet *= 2;
            hand->doubled = true;
            SetPhase(BlackJackPhase::Hit);
            break;
        // Returns half the stake, 50 of 100 or 12 of 25, and goes past the dealer's turn and
        // Settle.
        case BlackJackCommand::Surrender:
            hand->activeHand = false;
            bet.returnedAmount = hand->bet / 2;
            SetPhase(BlackJackPhase::CloseTotals);
            break;
        default:
            break;
    }
}

// Ends the hand in play: either the second split hand starts, or the turn passes to the dealer.
void BlackJackGame::StepStand() {
    BlackJackSeat& p = seats[kPlayer];
    if (p.split && p.inPlay == 0) {
        p.hands[0]->activeHand = false;
        p.inPlay = 1;
        p.hands[1]->activeHand = true;
        // The second hand still lacks its next card, so it is dealt before any choice. With inPlay
        // now 1, this branch cannot be taken again in the round.
        SetPhase(BlackJackPhase::HitDeal);
        return;
    }
    p.hands[0]->activeHand = false;
    p.hands[1]->activeHand = false;
    // The dealer turns up the hole card and plays only if a hand still depends on his total.
    if (HasLiveHand()) {
        BlackJackSeat& d = seats[kDealer];
        d.hands[d.inPlay]->RevealCards();
        SetPhase(BlackJackPhase::DealerTurn);
    } else {
        SetPhase(BlackJackPhase::Settle);
    }
}

// Called again after each dealer card, once it has landed. The dealer draws one at a time through
// DealerDraw until his total or status ends the turn.
void BlackJackGame::StepDealerTurn() {
    BlackJackSeat& d = seats[kDealer];
    BlackJackSeat& p = seats[kPlayer];
    if (d.IsMoving()) return;
    CasinoCommonCse& fx = resource->commonCse;
    switch (d.GetStatus()) {
        case BlackJackHandStatus::Open:
            // Stands on every 17, soft ones too, and draws nothing against a blackjack.
            if (d.GetValue() <= 16 && p.hands[p.inPlay]->GetStatus() != BlackJackHandStatus::Blackjack)
                SetPhase(BlackJackPhase::DealerDraw);
            else
                SetPhase(BlackJackPhase::Settle);
            break;
        // Finished totals show their effect first and settle afterwards; a six-card hand settles
        // at once.
        case BlackJackHandStatus::Blackjack:
            fx.Play(kEffectDealerBlackjack);
            SetPhase(BlackJackPhase::WaitDealerEffect);
            break;
        case BlackJackHandStatus::TwentyOne:
            fx.Play(kEffectDealerTwentyOne);
            SetPhase(BlackJackPhase::WaitDealerEffect);
            break;
        case BlackJackHandStatus::Bust:
            fx.Play(kEffectBust);
            SetPhase(BlackJackPhase::WaitDealerEffect);
            break;
        case BlackJackHandStatus::SixCards:
            SetPhase(BlackJackPhase::Settle);
            break;
    }
}
