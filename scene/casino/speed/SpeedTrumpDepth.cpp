/*
 * Keeps a whole pile of cards but shows it with two card sprites and one sprite for the pile's
 * body. Push and Pop change the card list first and then ask GetTopPosition for the height,
 * because that height follows from the number of cards. Sprite 0 carries the top card and sprite 1
 * the card under it, which stays visible while sprite 0 is in flight. SweepTo only sends the
 * sprites away and leaves the card list alone.
 */
#include "scene/casino/speed/SpeedTrumpDepth.h"

#include "scene/casino/common/TrumpCseSet.h"
#include "scene/casino/speed/SpeedPosCsv.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

SpeedTrumpDepth::~SpeedTrumpDepth() { stackSprite.reset(); }

// Without a position table each row reads 0, so the pile stays flat at its base.
float SpeedTrumpDepth::Row(int row) { return positions ? positions->GetFloat(row) : 0.0f; }

void SpeedTrumpDepth::OnInit() { stackSprite = std::make_shared<TrumpObj>(); }

void SpeedTrumpDepth::OnUpdate() {
    if (stackSprite) stackSprite->Update();
}

void SpeedTrumpDepth::OnReset() {
    if (stackSprite) stackSprite->SetPosition(baseX, baseY);
}

void SpeedTrumpDepth::SetBasePosition(float x, float y) {
    TrumpPlayer::SetBasePosition(x, y);
    if (stackSprite) stackSprite->SetPosition(x, y);
}
void SpeedTrumpDepth::SetBasePosition(const float pos[2]) { SpeedTrumpDepth::SetBasePosition(pos[0], pos[1]); }

void SpeedTrumpDepth::GetTopPosition(float out[2]) {
    out[0] = baseX;
    // A higher pile has a smaller y: with baseY 200, a rise of 0.5 and ten cards, the top rests at
    // 195.
    out[1] = baseY - float(cards.size()) * Row(SpeedPosCsv::kPileRise);
}

void SpeedTrumpDepth::Push(TrumpCard* card, bool fly, float fromX, float fromY) {
    cards.push_back(card);
    float top[2];
    GetTopPosition(top);
    // The card is already in the list here, so the count is right even when the pile has no
    // sprites.
    if (sprites.size() < 2) return;
    TrumpObj* s0 = sprites[0];
    s0->card = card;
    if (fly) {
        s0->SetPosition(fromX, fromY);
        s0->target.x = top[0];
        s0->target.y = top[1];
        s0->StartMove(Row(SpeedPosCsv::kFlightSpeed));
    } else {
        s0->SetPosition(top);
    }
    // The card below shows at the top until the arriving one covers it.
    if (cards.size() >= 2) {
        sprites[1]->card = cards[cards.size() - 2];
        sprites[1]->SetPosition(top);
    }
}

TrumpCard* SpeedTrumpDepth::Pop() {
    TrumpCard* card = cards.back();
    cards.pop_back();
    if (!cards.empty() && sprites.size() >= 2) {
        float top[2];
        GetTopPosition(top);
        for (int i = 0; i < 2; ++i) {
            // Both sprites take the new top card; the next Push sets them apart again.
            sprites[size_t(i)]->card = cards.back();
            sprites[size_t(i)]->SetPosition(top);
        }
    }
    return card;
}

void SpeedTrumpDepth::SweepTo(float x, float y) {
    const float d = Row(SpeedPosCsv::kPileRise) * float(cards.size());
    const float speed = Row(SpeedPosCsv::kFlightSpeed);
    if (stackSprite) {
        stackSprite->target.x = x;
        stackSprite->target.y = y;
        stackSprite->StartMove(speed);
    }
    for (TrumpObj* s : sprites) {
        s->target.x = x;
        // The body goes to y itself and the cards d above it, so the pile keeps its shape on the
        // way.
        s->target.y = y - d;
        s->StartMove(speed);
    }
}

void SpeedTrumpDepth::Draw() {
    if (sprites.size() < 2) return;
    if (cards.size() >= 2) {
        TrumpCseSet* set = TrumpCseSet::Current();
        CseNodeRef clone;
        if (set && stackSprite) set->TakeBigCard(&clone);
        if (clone) {
            const float scale[2] = {1.0f, 1.0f};
            const float p[2] = {stackSprite->position.x, stackSprite->position.y};
            DrawTrumpDepth(clone, scale, p);
        }
        sprites[1]->Draw();
    }
    // Sprite 0 is drawn last so that an arriving card covers the one below.
    if (!cards.empty()) sprites[0]->Draw();
}
