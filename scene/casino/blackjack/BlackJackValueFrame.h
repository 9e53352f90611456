// The display of the hand totals, the chips and the bets: one panel for a
// single hand, another for a split seat, and the digits of the dealer's and
// the player's face-up totals.
#pragma once
#include "scene/casino/common/CasinoMenu.h"

class BlackJackSeat;
class ValueFrameDigits;

class BlackJackValueFrame : public CasinoMenu {
public:
    static constexpr int kDisplayCount = 4;

    BlackJackValueFrame();
    ~BlackJackValueFrame() override;
    void Release() override;
    void Open() override;
    void OnInit() override;
    void OnUpdate() override;
    void OnDraw() override;
    void Bind(BlackJackSeat* seats, BlackJackSeat* player);
    void ShowPanels(BlackJackSeat* player);
    void StartClose();

private:
    void WriteAmounts();

    ValueFrameDigits* digits_;
    BlackJackSeat* player_;
};
