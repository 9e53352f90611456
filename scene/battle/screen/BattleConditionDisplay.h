// The condition panel of limit battles, the special-condition counter and
// percentage, and the network waiting indicator.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleLayoutResources;

class BattleConditionDisplay {
public:
    static constexpr uint32_t kLayoutKey = 0xE325E357;
    // Parts.
    static constexpr int kPanelPart = 0;
    static constexpr int kConditionTextPart = 1;  // and 2
    static constexpr int kCountPart = 3;
    static constexpr int kPercentPart = 4;
    static constexpr int kNetWaitingPart = 5;

    BattleConditionDisplay();
    ~BattleConditionDisplay();
    void Load(const BattleLayoutResources* resources);
    void Reset();
    void Unload();
    void Update();

    void ShowLimitConditions();
    bool IsPanelOpen() const { return panelOpen != 0; }
    void SetNetWaiting(bool waiting);
    void SetCount(short remaining);
    void SetPercent(short percent);

    LayoutPtr layout;
    uint8_t panelOpen;
    uint8_t netWaiting;
    int16_t count;    // -1 closed
    int16_t percent;  // -1 closed
};
