// A stacked pile of Speed (a stock or a field pile): the whole pile in its
// card list, bottom first, but only the top two cards have sprites; the
// pile's top rises by one table step per card.
#pragma once
#include <memory>
#include "scene/casino/common/TrumpPlayer.h"

class SpeedPosCsv;

class SpeedTrumpDepth : public TrumpPlayer {
public:
    ~SpeedTrumpDepth() override;
    void Draw() override;
    void SetBasePosition(float x, float y) override;
    void SetBasePosition(const float pos[2]) override;
    int GetValue(int = 0) override { return GetCount(); }
    void OnInit() override;
    void OnUpdate() override;
    void OnReset() override;
    int GetCapacity() override { return 2; }

    // Appends the card as the new top; with `fly` it flies there from (x, y).
    void Push(TrumpCard* card, bool fly, float fromX, float fromY);
    // The pile must hold a card.
    TrumpCard* Pop();
    // Where the top card of the pile as it stands now rests.
    void GetTopPosition(float out[2]);
    // The sprites fly to `point`; the cards stay until the pile is reset.
    void SweepTo(float x, float y);

    SpeedPosCsv* positions = nullptr;
    std::shared_ptr<TrumpObj> stackSprite;

private:
    float Row(int row);
};
