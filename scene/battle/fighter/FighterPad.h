// A fighter's pad record: buttons and stick of this frame. Least form: it is
// never filled from the pad input yet, so every fighter reads no input.
#pragma once
#include <cstdint>

class Fighter;

class FighterPad {
public:
    void SetUp(Fighter* f) {
        fighter = f;
        buttons = held = 0;
        stick = -1;
    }

    Fighter* fighter = nullptr;
    uint32_t buttons = 0;
    uint32_t held = 0;
    int32_t stick = -1;  // stick direction 0..7, -1 none

    void Clear() {
        buttons = held = 0;
        stick = -1;
    }
};
