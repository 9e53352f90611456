// The battle time: three integer digits and, when asked for, a point and two
// decimals. It follows the battle clock while running and ticks in the last
// ten seconds. The hundredths digit rolls down once per change of the value
// (not the true hundredths) until ShowTrueHundredths.
#pragma once
#include <cstdint>

#include "host/Layout.h"

class BattleResource2D;

class BattleTimeDisplay {
public:
    static constexpr uint32_t kLayoutKey = 0xB53EC166;
    static constexpr int kDigitCount = 5;  // hundreds, tens, units, tenths, hundredths

    BattleTimeDisplay();
    ~BattleTimeDisplay();
    void Create(BattleResource2D* resources);
    void Destroy();
    void Reset();
    void ResetForRetry();

    void Set(bool show, int seconds, bool withDecimals, bool running);
    void SetValue(float seconds);
    void ShowTrueHundredths();
    // Per frame in the draw pass.
    void Draw();

    CSE* layout;
    bool shown;
    bool withDecimals;
    bool running;
    int32_t offsetX, offsetY;
    int32_t limit;
    int32_t value;  // milliseconds in steps of 10, -1 unset
    int8_t digits[kDigitCount];

private:
    void DrawGlyph(int node, int x);
};
