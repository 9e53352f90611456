/*
 * Owns one side's hand and stock and forwards updates, drawing and resets to both; Create must
 * come first, since only Destroy checks for null.
 */
#include "scene/casino/speed/SpeedPlayer.h"

#include "scene/casino/speed/SpeedHand.h"
#include "scene/casino/speed/SpeedTrumpDepth.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void SpeedPlayer::Create(CasinoResource* resource, bool computer) {
    hand = new SpeedHand;
    if (computer)
        hand->InitComputer(resource);
    else
        hand->Init(resource);
    stock = new SpeedTrumpDepth;
    stock->Init(resource);
}

void SpeedPlayer::Destroy() {
    if (stock) stock->Release();
    delete stock;
    stock = nullptr;
    if (hand) hand->Release();
    delete hand;
    hand = nullptr;
}

void SpeedPlayer::Update() {
    stock->Update();
    hand->Update();
}

void SpeedPlayer::Draw() {
    stock->Draw();
    hand->Draw();
}

void SpeedPlayer::Reset() {
    stock->Reset();
    hand->Reset();
}

void SpeedPlayer::SetPosTable(SpeedPosCsv* positions) {
    stock->positions = positions;
    hand->positions = positions;
}

bool SpeedPlayer::IsMoving() { return stock->IsMoving() || hand->IsMoving(); }

// AddCard takes the first gap, which is the slot just played when the other three are full. With
// an empty stock nothing happens and the gap stays, which is how a hand runs down to zero and ends
// the round.
void SpeedPlayer::Refill() {
    if (stock->GetCount() < 1) return;
    TrumpCard* card = stock->Pop();
    float from[2];
    stock->GetTopPosition(from);
    hand->AddCard(card, from[0], from[1]);
}
