#include "scene/casino/freecell/FreecellPiles.h"

#include <cstddef>

#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
float SlideSpeed(FreecellPosCsv* positions) {
    return positions ? positions->GetFloat(FreecellPosCsv::kSlideSpeed) : 0.0f;
}

void SlideIn(TrumpObj* s, TrumpCard* card, float fromX, float fromY, float toX, float toY, float speed) {
    s->card = card;
    s->face = 0;
    s->flipOnArrival = false;
    s->SetPosition(fromX, fromY);
    s->target.x = toX;
    s->target.y = toY;
    s->StartMove(speed);
}
}  // namespace

void FreecellPlayer::Put(TakenCard* card) {
    if (cards.size() >= sprites.size() || !card->card) return;
    cards.push_back(card->card);
    SlideIn(sprites[0], card->card, card->x, card->y, baseX, baseY, SlideSpeed(positions));
}

TakenCard* FreecellPlayer::Take() {
    taken = TakenCard{nullptr, baseX, baseY};
    if (!cards.empty()) {
        taken.card = cards.back();
        cards.pop_back();
        sprites[0]->card = nullptr;
    }
    return &taken;
}

void HomecellPlayer::Put(TakenCard* card) {
    if (!card->card || sprites.size() < 2) return;
    cards.push_back(card->card);
    SlideIn(sprites[1], card->card, card->x, card->y, baseX, baseY, SlideSpeed(positions));
    if (cards.size() >= 2) {
        sprites[0]->card = cards[cards.size() - 2];
        sprites[0]->face = 0;
        sprites[0]->SetPosition(baseX, baseY);
    }
}

float LinecellPlayer::RowY(int k) {
    const float spacing = positions ? positions->GetFloat(FreecellPosCsv::kRowSpacing) : 0.0f;
    return baseY + float(k) * spacing - scroll;
}

void LinecellPlayer::Deal(TrumpCard* card, bool late, float x, float y) {
    if (!card || int(cards.size()) >= kMaxCards) return;
    cards.push_back(card);
    const int k = int(cards.size()) - 1;
    SlideIn(sprites[size_t(k)], card, x, y, baseX, RowY(k), Speed());
    lateDraw = late;
    restless_ = true;
}

void LinecellPlayer::Settle(TrumpObj* s) {
    s->card = nullptr;
    s->SetPosition(s->target.x, s->target.y);
    s->position.z = s->target.z;
    s->velocity = Vector3{0.0f, 0.0f, 0.0f};
    s->scale.x = 1.0f;
    s->flipRate = 0.0f;
    s->flipStep = 0.0f;
    s->flipOnArrival = false;
}

void LinecellPlayer::OnReset() {
    scroll = 0.0f;
    lateDraw = false;
    restless_ = false;
    for (TrumpObj* s : sprites) Settle(s);
}

void LinecellPlayer::Update() {
    if (!active) return;
    if (!restless_) {
        OnUpdate();
        return;
    }
    const size_t n = HeldSprites();
    bool moving = false;
    for (size_t k = 0; k < n; ++k) {
        TrumpObj* s = sprites[k];
        s->Update();
        moving = moving || s->IsMoving();
    }
    // A dropped card is drawn over the table only while it slides; at rest
    // it draws in its column's pass either way.
    if (!moving) lateDraw = false;
    restless_ = moving;
    OnUpdate();
}

bool LinecellPlayer::IsMoving() {
    if (!restless_) return false;
    const size_t n = HeldSprites();
    for (size_t k = 0; k < n; ++k)
        if (sprites[k]->IsMoving()) return true;
    return false;
}

TakenCard* LinecellPlayer::TakeTop() {
    taken = TakenCard();
    if (cards.empty()) return &taken;
    TrumpObj* s = sprites[cards.size() - 1];
    taken = TakenCard{cards.back(), s->position.x, s->position.y};
    Settle(s);
    cards.pop_back();
    return &taken;
}

TakenCard* LinecellPlayer::PeekAt(int index) {
    taken = TakenCard();
    if (index >= 0 && index < int(cards.size())) {
        TrumpObj* s = sprites[size_t(index)];
        taken = TakenCard{cards[size_t(index)], s->position.x, s->position.y};
    }
    return &taken;
}

void LinecellPlayer::RemoveTop() {
    if (cards.empty()) return;
    Settle(sprites[cards.size() - 1]);
    cards.pop_back();
}

// The same scroll again changes nothing: cards at rest already stand on
// their rows and sliding ones already head for them (a card sent home asks
// again after every move).
void LinecellPlayer::SetScroll(int pixels) {
    if (float(pixels) == scroll) return;
    scroll = float(pixels);
    restless_ = true;
    // The row spacing and speed read once: a scroll moves every card.
    const float spacing = positions ? positions->GetFloat(FreecellPosCsv::kRowSpacing) : 0.0f;
    const float speed = Speed();
    for (size_t k = 0; k < cards.size(); ++k) {
        TrumpObj* s = sprites[k];
        const float y = baseY + float(k) * spacing - scroll;
        if (!s->IsMoving()) {
            s->SetPosition(baseX, y);
        } else {
            s->target.x = baseX;
            s->target.y = y;
            s->StartMove(speed);
        }
    }
}

// Card k stands on sprite k, so the sprites past the column's cards are
// empty and draw nothing; a hidden one is passed over before asking whether
// it moves.
void LinecellPlayer::Draw() {
    const size_t n = HeldSprites();
    for (size_t k = 0; k < n; ++k) {
        TrumpObj* s = sprites[k];
        if (s->card && s->shown && (!lateDraw || !s->IsMoving())) s->Draw();
    }
    OnDraw();
}

void LinecellPlayer::DrawMoving() {
    if (!lateDraw) return;
    const size_t n = HeldSprites();
    for (size_t k = 0; k < n; ++k) {
        TrumpObj* s = sprites[k];
        if (s->card && s->shown && s->IsMoving()) s->Draw();
    }
}
