// Stand-in for the pad: the sample is whatever the test or the runner set.
#pragma once
#include <cstdint>

namespace console {

struct CtrlData {
    uint32_t timestamp;
    uint32_t buttons;
    uint8_t lx, ly;
};

struct CtrlLatch {
    uint32_t make, brk, press, release;
};

// Accepted and not kept: a read always takes the next sample with the stick.
int CtrlSetSamplingCycle(int cycle);
int CtrlSetSamplingMode(int mode);
// Blocking read of one sample (the script's next frame) and a peek that does not advance.
int CtrlReadBufferPositive(CtrlData* data, int count);
int CtrlPeekBufferPositive(CtrlData* data, int count);
int CtrlReadLatch(CtrlLatch* latch);

}  // namespace console
