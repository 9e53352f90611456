// A group of cards on a table (a hand, a pile, a cell or column): the cards
// dealt to it in order and one card sprite per card it can hold; card i
// rests at the base position plus i steps. The games derive their hands
// from it and add their own drawing and bookkeeping in the hooks.
#pragma once
#include <vector>

#include "scene/casino/common/TrumpObj.h"

class CasinoResource;
class TrumpCard;

class TrumpPlayer {
public:
    TrumpPlayer();
    // The sprites must have been deleted by Release.
    virtual ~TrumpPlayer();
    TrumpPlayer(const TrumpPlayer&) = delete;
    TrumpPlayer& operator=(const TrumpPlayer&) = delete;

    // Keeps the resource, makes GetCapacity sprites, then OnInit.
    virtual void Init(CasinoResource* resource);
    // OnRelease, Reset, then the sprites are deleted.
    virtual void Release();
    // While active: every sprite's update, then OnUpdate.
    virtual void Update();
    // Every sprite (those without a card draw nothing), then OnDraw.
    virtual void Draw();
    // No cards, every sprite empty, active again; then OnReset. Sprites keep
    // their positions.
    virtual void Reset();
    virtual bool IsMoving();
    virtual void SetBasePosition(float x, float y);
    virtual void SetBasePosition(const float pos[2]);
    virtual int GetCount();
    // 0 here; a game's hand answers its value under its rules (`hand`
    // chooses among the values a game's hand may have).
    virtual int GetValue(int hand = 0);
    // Every sprite turns, holding a card or not.
    virtual void StartFlipAll(float rate);
    virtual void OnInit() {}
    virtual void OnRelease() {}
    virtual void OnUpdate() {}
    virtual void OnDraw() {}
    virtual void OnReset() {}
    virtual int GetCapacity();

    // The names the tables use for the same operations.
    void SetPosition(float x, float y) { SetBasePosition(x, y); }
    void SetPositionVec(const float pos[2]) { SetBasePosition(pos); }
    void TurnAll(float rate) { StartFlipAll(rate); }
    int GetMaxCards() { return GetCapacity(); }
    void SetSpriteSet(int set) { SetCardSize(set); }

    // Card `index` (null outside the cards held).
    TrumpCard* GetCard(int index);
    TrumpObj* GetSprite(int index);
    // Nothing happens when every sprite holds a card already. The sprite
    // starts at (x, y) with `face`, flies to its resting place at `speed`
    // and, with `flipOnArrival`, turns over at `flipRate` on landing.
    void DealCard(TrumpCard* card, int face, bool flipOnArrival, float x, float y, float speed, float flipRate);
    // Sprite `index` flies to (x, y); the cards are not changed.
    void MoveCard(int index, bool flipOnArrival, float x, float y, float speed, float flipRate);
    // 0 big cards, 1 small cards.
    void SetCardSize(int size);

    std::vector<TrumpCard*> cards;
    std::vector<TrumpObj*> sprites;
    float baseX = 0.0f, baseY = 0.0f;
    float stepX = 0.0f, stepY = 0.0f;
    bool active = true;
    CasinoResource* resource = nullptr;
};
