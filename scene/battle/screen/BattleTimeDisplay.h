// The battle time display.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleLayoutResources;

class BattleTimeDisplay {
public:
    static constexpr uint32_t kLayoutKey = 0xB53EC166;

    BattleTimeDisplay();
    ~BattleTimeDisplay();
    void Load(const BattleLayoutResources* resources);
    void Reset();
    void Unload();
    // Per frame in the draw pass: follows the battle clock while running, then draws.
    void Update();

    void Set(bool show, int value, unsigned mode, int flag);
    // The remaining time; hundredths are shown, a negative value shows 0.
    void SetSeconds(float seconds);
    void SettleDigit();

    LayoutPtr layout;
    uint8_t shown;
    int32_t value;
    uint32_t mode;
    int32_t flag;
    int32_t hundredths;
    int32_t lastDigit;  // the running last digit

private:
    void FollowClock();
    int32_t textHundredths;  // the value the text shows (-1 none)
};
