// Pad input: held, newly pressed and auto-repeating buttons, the analog stick.
#pragma once
#include <cstdint>

enum : uint32_t {
    kPadSelect = 0x1,
    kPadStart = 0x8,
    kPadUp = 0x10,
    kPadRight = 0x20,
    kPadDown = 0x40,
    kPadLeft = 0x80,
    kPadL = 0x100,
    kPadR = 0x200,
    kPadTriangle = 0x1000,
    kPadCircle = 0x2000,
    kPadCross = 0x4000,
    kPadSquare = 0x8000,
    kPadHome = 0x10000,
};

// One auto-repeat channel. The delays count calls of osPadUpdate, not time.
struct PadRepeat {
    uint32_t output;
    // Buttons this channel watches; they share one counter.
    uint32_t mask;
    uint16_t firstDelay;
    uint16_t interval;
    // Updates since a watched button went down; 0 while none is held.
    uint32_t counter;
};

// Both words are raw samples, home button included; the getters do the muting.
struct PadState {
    PadRepeat channels[4];
    uint32_t current;
    uint32_t previous;
};

PadState* osPadInit(int samplingMode, PadState* work);
void osPadSetRepeat(int channel, uint32_t mask, uint16_t firstDelay, uint16_t interval);
void osPadUpdate();
uint32_t osPadGetHold();
uint32_t osPadGetTrigger();
uint32_t osPadGetRepeatChannel(int n);
uint32_t osPadGetRepeat();
int osPadGetAnalog(int axis);
uint32_t osPadToSswKey(uint32_t buttons, int mode);
