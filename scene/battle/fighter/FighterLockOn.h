// The lock button (pad bit 0x200): a long hold keeps the fighter's facing
// while it walks or guards (flag 0x200000), a tap switches the walking or
// guarding fighter to the nearest other opponent; an opponent that is out is
// replaced the same way without a tap.
#pragma once
#include <cstdint>

class Fighter;

class FighterLockOn {
public:
    static constexpr uint32_t kLockButton = 0x200;
    static constexpr float kHoldTicks = 10.0f;

    void SetUp(Fighter* f) {
        fighter = f;
        holdTime = 0.0f;
        previousButtons = 0;
        tap = 0;
    }
    void Update(float frameStep);
    void SwitchTarget();

    Fighter* fighter = nullptr;
    float holdTime = 0.0f;
    uint32_t previousButtons = 0;
    uint8_t tap = 0;
};
