// The two stock counts (objects 0 and 4 with their digits): element 0 the
// opponent's stock, element 1 the player's, read afresh every drawn frame.
#pragma once
#include "scene/casino/common/CasinoMenu.h"

class TrumpPlayer;
class ValueFrameDigits;

class SpeedValueFrame : public CasinoMenu {
public:
    ~SpeedValueFrame() override;
    void Release() override;
    void Open() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;
    void Bind(TrumpPlayer* playerStock, TrumpPlayer* opponentStock);
    void StartClose();
    ValueFrameDigits* digits = nullptr;

private:
    void ShowDigits(bool shown);
};
