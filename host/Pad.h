// hostcore's pad: one state per frame (fed by the runner's pad script or by
// a test, hostcore/control/PadControl.h).
#pragma once
#include <cstddef>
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

// The pad record, word by word as the scenes read it (4-byte words, so the
// offsets are the same in a 32-bit build). The scenes test a button in two
// words: the current or newly pressed buttons, and the enable word (word 9,
// offset 36) that says which buttons the scenes may see at all.
struct PadState {
    uint32_t held;      // word 0: buttons down this frame
    uint32_t pressed;   // word 1: down this frame, up the frame before
    uint32_t released;  // word 2: up this frame, down the frame before
    int32_t stickX;     // words 3 and 4: analogue stick, -128..127
    int32_t stickY;
    uint32_t unused[4] = {};         // words 5 to 8: nothing the stand-in keeps
    uint32_t enabled = 0xFFFFFFFFu;  // word 9: the buttons let through (all unless a test masks some)
};
static_assert(sizeof(PadState) == 40 && offsetof(PadState, pressed) == 4 && offsetof(PadState, enabled) == 36,
              "the pad record is ten 4-byte words, the enable word last");

const PadState* GetPad();

// Tests on a button mask (true when any button of the mask passes), read from
// the frame's state. A repeat pulse comes on the press and then, while the
// button stays down, kRepeatDelay frames after the press and every
// kRepeatRate frames after that. The WithStick forms count the analogue stick, pushed past
// kStickThreshold, as the direction buttons (UP for a negative y).
namespace Pad {
constexpr int kRepeatDelay = 20;
constexpr int kRepeatRate = 6;
constexpr int kStickThreshold = 64;

bool IsPressed(uint32_t mask);
bool IsRepeated(uint32_t mask);
bool IsHeld(uint32_t mask);
bool IsReleased(uint32_t mask);
bool IsPressedWithStick(uint32_t mask);
bool IsRepeatedWithStick(uint32_t mask);
bool IsHeldWithStick(uint32_t mask);
bool IsReleasedWithStick(uint32_t mask);
// Any button newly pressed this frame; any input at all (a button held or
// the stick pushed past the threshold).
bool AnyButton();
bool AnyInput();
// The stick's tilt, -1..1 (right and down positive).
float StickX();
float StickY();
// The frame's button words whole: the buttons down, and those newly pressed.
uint32_t HeldBits();
uint32_t PressedBits();
}  // namespace Pad
