// The burger's rank result: a rank-attempt shift counts towards the next
// rank before the window opens; a promotion is written when the state goes.
#pragma once
#include "scene/common/arbeit/ArbeitRankResultState.h"

class BurgerResource;

class BurgerRankResultState : public ArbeitRankResultState {
public:
    explicit BurgerRankResultState(BurgerResource* res);
    ~BurgerRankResultState() override;
    uint8_t GetRankFlag1() override;
    uint8_t GetRankFlag2() override;
    uint8_t GetRankFlag3() override;
    int GetRankValue() override;
    int GetRankValueA() override;
    uint8_t GetRankFlag4() override;
    uint8_t GetRankFlag5() override;
    int GetRankValueB() override;
    int GetRankValueC() override;
    int GetRankValueD() override;
    int GetRankValueE() override;
    void UpdateBackground(float dt) override;
    void DrawBackground() override;
    const uint16_t* GetRankText(uint8_t index) override;
    void OnWindowEvent() override;

    BurgerResource* burger;

private:
    uint16_t text_[32];
};
