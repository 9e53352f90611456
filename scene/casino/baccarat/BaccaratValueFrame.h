// The two frames that show the Player's and the Banker's hand values while a
// round is dealt; busy from each opening until the Banker frame has appeared.
#pragma once
#include "scene/casino/common/CasinoMenu.h"

class BaccaratPlayer;
class ValueFrameDigits;

class BaccaratValueFrame : public CasinoMenu {
public:
    BaccaratValueFrame();
    ~BaccaratValueFrame() override;
    void Release() override;
    void Open() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;
    void BindHands(BaccaratPlayer* player, BaccaratPlayer* banker);
    void StartClose();

private:
    void ShowDigits(bool shown);
    // Digits 0 show the Banker hand, digits 1 the Player hand.
    ValueFrameDigits* digits_;
};
