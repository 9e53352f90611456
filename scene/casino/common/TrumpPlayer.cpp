/*
 * Runs a group of cards with one sprite for each card it can hold. Init makes the sprites,
 * DealCard pairs card i with sprite i and sends it to its resting place, and Update and Draw pass
 * on to the sprites before calling the game's hook. Reset empties the group for another round,
 * while Release also deletes the sprites. The cards themselves belong to the deck and are not
 * deleted here.
 */
#include "scene/casino/common/TrumpPlayer.h"

#include <cstddef>

TrumpPlayer::TrumpPlayer() {}
TrumpPlayer::~TrumpPlayer() {}

void TrumpPlayer::Init(CasinoResource* res) {
    resource = res;
    // A virtual call, so a derived hand sets its own number of sprites. They exist before OnInit,
    // which may already set them up.
    const int capacity = GetCapacity();
    for (int i = 0; i < capacity; ++i) sprites.push_back(new TrumpObj);
    OnInit();
}

void TrumpPlayer::Release() {
    // Both OnRelease and the OnReset called through Reset run while the sprites still exist.
    // OnRelease also still sees the cards.
    OnRelease();
    Reset();
    for (TrumpObj* s : sprites) delete s;
    sprites.clear();
}

void TrumpPlayer::Update() {
    // An inactive group stands still, hook included, but Draw goes on showing it.
    if (!active) return;
    for (TrumpObj* s : sprites) s->Update();
    OnUpdate();
}

void TrumpPlayer::Draw() {
    for (TrumpObj* s : sprites) s->Draw();
    OnDraw();
}

void TrumpPlayer::Reset() {
    cards.clear();
    for (TrumpObj* s : sprites) s->card = nullptr;
    active = true;
    OnReset();
}

// Sprites in the middle of a turn count as moving too, so this also waits for flips.
bool TrumpPlayer::IsMoving() {
    for (TrumpObj* s : sprites)
        if (s->IsMoving()) return true;
    return false;
}

// Sprites already dealt stay where they are; the new base counts from the next DealCard.
void TrumpPlayer::SetBasePosition(float x, float y) {
    baseX = x;
    baseY = y;
}
void TrumpPlayer::SetBasePosition(const float pos[2]) { TrumpPlayer::SetBasePosition(pos[0], pos[1]); }

int TrumpPlayer::GetCount() { return int(cards.size()); }
int TrumpPlayer::GetValue(int) { return 0; }

void TrumpPlayer::StartFlipAll(float rate) {
    for (TrumpObj* s : sprites) s->StartFlip(rate);
}

int TrumpPlayer::GetCapacity() { return 1; }

TrumpCard* TrumpPlayer::GetCard(int index) {
    return index >= 0 && index < int(cards.size()) ? cards[size_t(index)] : nullptr;
}

TrumpObj* TrumpPlayer::GetSprite(int index) {
    return index >= 0 && index < int(sprites.size()) ? sprites[size_t(index)] : nullptr;
}

void TrumpPlayer::DealCard(TrumpCard* card, int face, bool flipOnArrival, float x, float y, float speed,
                           float flipRate) {
    if (cards.size() >= sprites.size()) return;
    cards.push_back(card);
    const size_t i = cards.size() - 1;
    TrumpObj* s = sprites[i];
    s->card = card;
    // SetPosition also sets the target to the starting point, so the resting place has to be
    // written after it. With base x 100 and step x 20, the third card (i = 2) flies to x 140.
    s->SetPosition(x, y);
    s->face = face;
    s->target.x = baseX + float(i) * stepX;
    s->target.y = baseY + float(i) * stepY;
    s->StartMove(speed);
    s->flipOnArrival = flipOnArrival;
    s->arrivalFlipRate = flipRate;
}

// The velocity is worked out from where the sprite is now, so a sprite still in flight can be sent
// elsewhere.
void TrumpPlayer::MoveCard(int index, bool flipOnArrival, float x, float y, float speed, float flipRate) {
    TrumpObj* s = GetSprite(index);
    if (!s) return;
    s->target.x = x;
    s->target.y = y;
    s->StartMove(speed);
    s->flipOnArrival = flipOnArrival;
    s->arrivalFlipRate = flipRate;
}

// Set on every sprite, including empty ones, so cards dealt later have the same size.
void TrumpPlayer::SetCardSize(int size) {
    for (TrumpObj* s : sprites) s->size = size;
}
