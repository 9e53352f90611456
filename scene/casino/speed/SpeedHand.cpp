/*
 * Keeps four fixed card slots, the sprites that show them and a cursor that steps over empty
 * slots. A slot and its sprite share an index, and each change of the card list is mirrored in the
 * sprite's card pointer. Cards are borrowed: resetting or taking one clears pointers without
 * deleting it. The handActive flag gates cursor input, animation and drawing, but not the adding
 * or taking of cards.
 */
#include "scene/casino/speed/SpeedHand.h"

#include <cstddef>

#include "host/Pad.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/speed/SpeedPosCsv.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

SpeedHand::~SpeedHand() { delete cursorSprite; }

void SpeedHand::InitWithCursor(CasinoResource* res, int type) {
    TrumpPlayer::Init(res);
    cards.assign(kSlots, nullptr);
    delete cursorSprite;
    cursorSprite = new TrumpCursorObj;
    cursorSprite->SetType(type);
}

void SpeedHand::Init(CasinoResource* res) { InitWithCursor(res, 0); }
void SpeedHand::InitComputer(CasinoResource* res) { InitWithCursor(res, 1); }

void SpeedHand::OnRelease() {
    delete cursorSprite;
    cursorSprite = nullptr;
}

void SpeedHand::Reset() {
    cards.assign(kSlots, nullptr);
    for (TrumpObj* s : sprites) s->card = nullptr;
    cursor = 0;
    handActive = false;
}

// The list keeps its four entries even when slots are empty, so its size cannot serve as the card
// count.
int SpeedHand::GetCount() {
    int n = 0;
    for (TrumpCard* c : cards) n += c != nullptr;
    return n;
}

TrumpCard* SpeedHand::GetSlotCard(int slot) {
    return slot >= 0 && slot < int(cards.size()) ? cards[size_t(slot)] : nullptr;
}

void SpeedHand::GetSlotPosition(float out[2], int slot) {
    out[0] = baseX + float(slot) * stepX;
    out[1] = baseY + float(slot) * stepY;
}

bool SpeedHand::IsSlotMoving(int slot) {
    TrumpObj* s = GetSprite(slot);
    return s && s->IsMoving();
}

// The slot counts as filled from this call on, while the sprite still has to fly from the given
// point to the slot. Code that plays cards must therefore also ask IsSlotMoving.
void SpeedHand::AddCard(TrumpCard* card, float fromX, float fromY) {
    for (int i = 0; i < int(cards.size()) && i < int(sprites.size()); ++i) {
        if (cards[size_t(i)]) continue;
        cards[size_t(i)] = card;
        TrumpObj* s = sprites[size_t(i)];
        s->card = card;
        s->face = 1;
        s->SetPosition(fromX, fromY);
        float slotPos[2];
        GetSlotPosition(slotPos, i);
        s->target.x = slotPos[0];
        s->target.y = slotPos[1];
        s->StartMove(positions ? positions->GetFloat(SpeedPosCsv::kFlightSpeed) : 0.0f);
        s->flipOnArrival = true;
        s->arrivalFlipRate = positions ? positions->GetFloat(SpeedPosCsv::kTurnRate) : 0.0f;
        return;
    }
}

TrumpCard* SpeedHand::TakeCard(int slot) {
    TrumpCard* card = GetSlotCard(slot);
    if (!card) return nullptr;
    cards[size_t(slot)] = nullptr;
    if (TrumpObj* s = GetSprite(slot)) s->card = nullptr;
    return card;
}

// Stops at the first filled slot, wrapping at the ends. With cards in slots 1 and 3 and the cursor
// on 1, moving right passes 2 and stops on 3. With no other card, four steps lead back to the
// start and no cue sounds.
void SpeedHand::MoveCursor(int direction) {
    const int start = cursor;
    for (int step = 0; step < kSlots; ++step) {
        if (direction < 0)
            CursorPrev();
        else
            CursorNext();
        if (GetSlotCard(cursor)) break;
    }
    if (cursor != start) CasinoSound::PlaySe(6, 0.0f);
}

void SpeedHand::UpdateInput() {
    if (!handActive) return;
    // A slot played with no stock left stays empty, so the cursor first moves on to a held card
    // before the pad is read.
    if (!GetSlotCard(cursor)) MoveCursor(1);
    if (Pad::IsRepeated(kPadLeft))
        MoveCursor(-1);
    else if (Pad::IsRepeated(kPadRight))
        MoveCursor(1);
}

void SpeedHand::OnUpdate() {
    if (handActive && cursorSprite) cursorSprite->Update();
}

void SpeedHand::OnDraw() {
    if (!handActive || !cursorSprite) return;
    float p[2];
    GetSelectedPosition(p);
    cursorSprite->SetPosition(p);
    cursorSprite->Draw();
}
