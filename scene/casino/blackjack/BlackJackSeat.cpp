/*
 * Keeps two hands that share one position table and sends the count, value and status queries to
 * the hand picked by inPlay. Init creates the hands and must come before the updates, draws and
 * queries, which use them without a check. Reset empties the hands and places them through Layout,
 * and Split repeats that with the split flag raised.
 */
#include "scene/casino/blackjack/BlackJackSeat.h"

#include "scene/casino/blackjack/BlackjackPosCsv.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BlackJackSeat::BlackJackSeat()
    : hands{nullptr, nullptr}, resource(nullptr), table(nullptr), split(0), x(0), y(0), inPlay(0) {}

void BlackJackSeat::Init(CasinoResource* res, BlackjackPosCsv* posTable) {
    resource = res;
    table = posTable;
    for (BlackJackHand*& h : hands) {
        h = new BlackJackHand();
        h->Init(res);
        h->table = posTable;
    }
    Reset();
}

void BlackJackSeat::Release() {
    // Init fills both pointers together, so hands[0] answers for the pair; a call before Init or a
    // second call ends here.
    if (!hands[0]) return;
    Reset();
    for (BlackJackHand*& h : hands) {
        h->Release();
        delete h;
        h = nullptr;
    }
}

void BlackJackSeat::Update() {
    for (BlackJackHand* h : hands) h->Update();
}

void BlackJackSeat::Draw() {
    for (BlackJackHand* h : hands) h->Draw();
}

bool BlackJackSeat::IsMoving() { return hands[0]->IsMoving() || hands[1]->IsMoving(); }

void BlackJackSeat::Reset() {
    for (BlackJackHand* h : hands) h->Reset();
    split = 0;
    Layout();
    inPlay = 0;
}

void BlackJackSeat::Layout() {
    if (split) {
        hands[0]->SetPosition(x + table->GetFloat(BlackjackPosCsv::kSplitHand0X), y);
        hands[1]->SetPosition(x + table->GetFloat(BlackjackPosCsv::kSplitHand1X), y);
    } else {
        hands[0]->SetPosition(x, y);
        hands[1]->SetPosition(x, y);
    }
}

int BlackJackSeat::GetCardCount() { return hands[inPlay]->GetCount(); }

int BlackJackSeat::GetValue() { return hands[inPlay]->GetValue(true); }

BlackJackHandStatus BlackJackSeat::GetStatus() {
    const BlackJackHandStatus s = hands[inPlay]->GetStatus();
    // Hand 1 in play, or holding cards while hand 0 is in play, means the seat has split.
    if (s == BlackJackHandStatus::Blackjack && (inPlay == 1 || hands[1]->GetCount() > 0))
        return BlackJackHandStatus::TwentyOne;
    return s;
}

bool BlackJackSeat::CanSplit() { return inPlay == 0 && hands[0]->IsPair() && !split; }

void BlackJackSeat::Split() {
    TrumpCard* first;
    TrumpCard* second;
    float firstPos[2];
    float secondPos[2];
    // The cards, their positions and the bet are taken out before Reset empties the hands.
    hands[0]->TakeFirstTwo(&first, firstPos, &second, secondPos);
    const int bet = hands[0]->bet;
    Reset();
    // Reset has just cleared the flag, so it is raised afterwards and Layout runs again to move
    // the hands apart.
    split = 1;
    Layout();
    hands[0]->DealCard(first, false, 0, firstPos[0], firstPos[1]);
    hands[1]->DealCard(second, false, 0, secondPos[0], secondPos[1]);
    for (BlackJackHand* h : hands) {
        h->bet = bet;
        h->split = true;
    }
}
