// The three kinds of FreeCell pile: a free cell (one card), a home cell
// (one suit from ace up; shows its top two cards) and a column (fanned
// downwards, scrolled with the others).
#pragma once
#include "scene/casino/common/AbstractCasinoCsv.h"
#include "scene/casino/common/TrumpPlayer.h"

class FreecellPosCsv : public AbstractCasinoPosCsv {
public:
    enum Row {
        kDealX = 0, kDealY, kColumnX, kColumnY, kColumnDx, kRowSpacing, kFreeX, kFreeY, kFreeDx,
        kHomeX, kHomeY, kHomeDx, kSlideSpeed, kScrollStep, kDealInterval, kPopupX0,
    };
    const char* GetPath() override { return "casino/freecell_pos.csv"; }
    const char* GetFileName() override { return "freecell_pos.csv"; }
};

// A card taken from a pile with where its sprite stood, so that the
// receiving pile lets it slide from there.
struct TakenCard {
    TrumpCard* card = nullptr;
    float x = 0.0f;
    float y = 0.0f;
};

class FreecellPlayer : public TrumpPlayer {
public:
    int GetCapacity() override { return 1; }
    void OnRelease() override { taken = TakenCard(); }
    void Put(TakenCard* card);
    TakenCard* Take();
    TakenCard taken;
    FreecellPosCsv* positions = nullptr;
};

class HomecellPlayer : public TrumpPlayer {
public:
    int GetCapacity() override { return 2; }
    void Put(TakenCard* card);
    int suit = 0;
    FreecellPosCsv* positions = nullptr;
};

class LinecellPlayer : public TrumpPlayer {
public:
    static constexpr int kMaxCards = 19;
    int GetCapacity() override { return kMaxCards; }
    // Only the sprites holding the column's cards are stepped and asked (the
    // rest are empty and kept at rest, see Settle), and none while the
    // column is settled: its sprites start moving only through Deal and
    // SetScroll, which mark it restless until its next Update finds all at rest.
    void Update() override;
    bool IsMoving() override;
    void Draw() override;
    void OnRelease() override { taken = TakenCard(); }
    void OnReset() override;
    void Deal(TrumpCard* card, bool late, float x, float y);
    void Put(TakenCard* card, bool late) { Deal(card->card, late, card->x, card->y); }
    TakenCard* TakeTop();
    TakenCard* PeekAt(int index);
    void RemoveTop();
    void SetScroll(int pixels);
    void DrawMoving();
    TrumpCard* Last() { return cards.empty() ? nullptr : cards.back(); }

    TakenCard taken;
    bool lateDraw = false;
    float scroll = 0.0f;
    FreecellPosCsv* positions = nullptr;

private:
    float Speed() { return positions ? positions->GetFloat(FreecellPosCsv::kSlideSpeed) : 0.0f; }
    float RowY(int k);
    bool restless_ = false;
    size_t HeldSprites() const { return cards.size() < sprites.size() ? cards.size() : sprites.size(); }
    // An emptied sprite draws nothing, so nothing of it is left to wait for.
    static void Settle(TrumpObj* s);
};
