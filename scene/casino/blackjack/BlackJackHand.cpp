/*
 * Keeps one blackjack hand's cards in step with their sprites and derives totals, status, payout
 * and result from them. DealCard adds a card and lays the hand out again; GetValue sums the cards,
 * GetStatus names the result, and GetPayout and Compare build on that status. Cards and sprites
 * share an index, so a sprite's face decides whether its card counts. The table must be set before
 * the first deal, because the positions and speeds are read from it.
 */
#include "scene/casino/blackjack/BlackJackHand.h"

#include "scene/casino/blackjack/BlackjackPosCsv.h"
#include "scene/casino/common/TrumpCard.h"
#include "scene/casino/common/TrumpCursorObj.h"
#include "scene/casino/common/TrumpObj.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

int BlackJackCardTotal(const int* values, int count) {
    int sum = 0;
    int aces = 0;
    for (int i = 0; i < count; ++i) {
        sum += values[i];
        if (values[i] == 1) ++aces;
    }
    // Aces are already in the sum as 1, so raising one adds 10. At most one can be raised: ace,
    // ace, nine gives 11, then 21, and another 10 would make 31.
    for (; aces > 0 && sum + 10 <= 21; --aces) sum += 10;
    return sum;
}

int BlackJackCardValue(const TrumpCard* card) {
    // GetNumber counts ranks from 0, so an ace (0) gives 1, a nine (8) gives 9, and numbers 9 to
    // 12 all give 10.
    const int value = card->GetNumber() + 1;
    return value < 10 ? value : 10;
}

BlackJackHand::BlackJackHand() : table(nullptr), doubled(false), bet(0), activeHand(false), split(false) {
    for (TrumpCursorObj*& c : cursors) c = nullptr;
}

BlackJackHand::~BlackJackHand() {}

int BlackJackHand::GetCapacity() { return kMaxCards; }

void BlackJackHand::OnInit() {
    for (TrumpCursorObj*& c : cursors) {
        c = new TrumpCursorObj();
        c->SetType(0);
        c->shown = true;
    }
    bet = 0;
}

// The hand owns its cursors and frees them here, not in the destructor. Nulling each pointer makes
// a second call harmless and lets OnUpdate skip it.
void BlackJackHand::OnRelease() {
    for (TrumpCursorObj*& c : cursors) {
        if (!c) continue;
        c->ClearSprite();
        delete c;
        c = nullptr;
    }
}

void BlackJackHand::OnUpdate() {
    for (TrumpCursorObj* c : cursors)
        if (c) c->Update();
}

void BlackJackHand::OnReset() {
    doubled = false;
    activeHand = false;
    bet = 0;
    split = false;
}

int BlackJackHand::GetValue(int faceUpOnly) {
    int values[kMaxCards];
    int counted = 0;
    const int n = GetCount();
    for (int i = 0; i < n && counted < kMaxCards; ++i) {
        // Face 0 is the face-up side; any other value leaves the card out of the total.
        if (faceUpOnly && sprites[i]->face != 0) continue;
        values[counted++] = BlackJackCardValue(GetCard(i));
    }
    return BlackJackCardTotal(values, counted);
}

// Works from the face-up total, while GetCount includes hidden cards. A dealer showing a king over
// a face-down ace therefore reports Open at 10 until the ace is turned.
BlackJackHandStatus BlackJackHand::GetStatus() {
    const int total = GetValue(true);
    if (total == 21) return GetCount() == 2 && !split ? BlackJackHandStatus::Blackjack : BlackJackHandStatus::TwentyOne;
    if (total > 21) return BlackJackHandStatus::Bust;
    if (GetCount() == kMaxCards) return BlackJackHandStatus::SixCards;
    return BlackJackHandStatus::Open;
}

int BlackJackHand::GetPayout() {
    switch (GetStatus()) {
        case BlackJackHandStatus::Blackjack:
            // The fraction is cut off: a bet of 5 gives 12.5 and pays 12.
            return int(float(bet) * 2.5f);
        case BlackJackHandStatus::Bust:
            return 0;
        // This branch doesn't look at the dealer, so the caller must already know that the hand
        // won.
        default:
            return bet * 2;
    }
}

bool BlackJackHand::IsPair() {
    if (GetCount() != 2 || split) return false;
    const int first = GetCard(0)->GetNumber();
    const int second = GetCard(1)->GetNumber();
    // Ten, jack, queen and king all count ten: any two of them pair.
    if (first < 9) return first == second;
    // The first card is ten or higher here (number 9 and up), so a king (12) with a ten (9) is a
    // pair, but a ten with a nine (8) is not.
    return second >= 9;
}

BlackJackOutcome BlackJackHand::Compare(BlackJackHand* player, BlackJackHand* dealer) {
    typedef BlackJackHandStatus S;
    const S p = player->GetStatus();
    const S d = dealer->GetStatus();
    if (p == S::SixCards) return BlackJackOutcome::PlayerWins;
    if (d == S::SixCards) return BlackJackOutcome::DealerWins;
    // Blackjack is checked before the plain 21, so a two-card 21 beats a 21 made of more cards,
    // and equal ranks push.
    for (S made : {S::Blackjack, S::TwentyOne}) {
        if (p == made && d == made) return BlackJackOutcome::Push;
        if (p == made) return BlackJackOutcome::PlayerWins;
        if (d == made) return BlackJackOutcome::DealerWins;
    }
    // The player's bust is tested first, so the dealer wins when both hands are over 21.
    if (p == S::Bust) return BlackJackOutcome::DealerWins;
    if (d == S::Bust) return BlackJackOutcome::PlayerWins;
    const int pt = player->GetValue(true);
    const int dt = dealer->GetValue(true);
    if (pt == dt) return BlackJackOutcome::Push;
    return pt > dt ? BlackJackOutcome::PlayerWins : BlackJackOutcome::DealerWins;
}

void BlackJackHand::DealCard(TrumpCard* card, bool turnOnArrival, int faceState, float fromX, float fromY) {
    const int max = GetCapacity();
    // A sprite must exist for each of the six places before any card is accepted.
    if (GetCount() >= max || int(sprites.size()) < max) return;
    cards.push_back(card);
    const int n = GetCount();
    const float speed = table->GetFloat(BlackjackPosCsv::kMoveSpeed);
    const float rate = table->GetFloat(BlackjackPosCsv::kTurnRate);
    TrumpObj* s = sprites[n - 1];
    s->card = card;
    s->face = faceState;
    s->SetPosition(fromX, fromY);
    MoveCard(n - 1, turnOnArrival, baseX, baseY, speed, rate);
    // The newest card lies at the base; the older ones step away from it.
    for (int i = 0; i + 1 < n; ++i) {
        // Offsets are taken from the base on each deal, so they don't add up over time. With three
        // cards, card 0 lies two steps away, card 1 one step, and card 2 at the base.
        const float steps = float(n - 1 - i);
        MoveCard(i, false, baseX + steps * table->GetFloat(BlackjackPosCsv::kStepX),
                 baseY + steps * table->GetFloat(BlackjackPosCsv::kStepY), speed, rate);
    }
}

void BlackJackHand::RevealCards() {
    const float rate = table->GetFloat(BlackjackPosCsv::kTurnRate);
    const int n = GetCount();
    for (int i = 0; i < n; ++i)
        if (sprites[i]->face != 0) sprites[i]->StartTurn(rate);
}

// Copies the cards and their sprites' current positions without removing anything from the hand.
// At least two cards must have been dealt.
void BlackJackHand::TakeFirstTwo(TrumpCard** first, float* firstPos, TrumpCard** second, float* secondPos) {
    *first = GetCard(0);
    *second = GetCard(1);
    firstPos[0] = sprites[0]->position.x;
    firstPos[1] = sprites[0]->position.y;
    secondPos[0] = sprites[1]->position.x;
    secondPos[1] = sprites[1]->position.y;
}

void BlackJackHand::Draw() {
    const int n = GetCount();
    if (activeHand) {
        for (int i = 0; i < n && i < kMaxCards; ++i) {
            // Cursors are placed and drawn before the card sprites, following cards that are still
            // moving.
            cursors[i]->SetPosition(sprites[i]->position);
            cursors[i]->Draw();
        }
    }
    for (TrumpObj* s : sprites) s->Draw();
}
