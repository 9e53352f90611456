// hostcore's pad: one state per frame (fed by the runner's pad script or by
// a test, hostcore/control/PadControl.h).
#pragma once
#include <cstdint>

enum PadButton : uint32_t {
    kPadSelect = 0x0001,
    kPadStart = 0x0008,
    kPadUp = 0x0010,
    kPadRight = 0x0020,
    kPadDown = 0x0040,
    kPadLeft = 0x0080,
    kPadL = 0x0100,
    kPadR = 0x0200,
    kPadTriangle = 0x1000,
    kPadCircle = 0x2000,
    kPadCross = 0x4000,
    kPadSquare = 0x8000,
};

struct PadState {
    uint32_t held;      // buttons down this frame
    uint32_t pressed;   // down this frame, up the frame before
    uint32_t released;  // up this frame, down the frame before
    int32_t stickX;     // analogue stick, -128..127
    int32_t stickY;
};

const PadState* GetPad();
