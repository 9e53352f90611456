/*
 * Samples the controller once per osPadUpdate and derives held, newly pressed and repeating
 * buttons from that sample and the one before. All state sits in one PadState, supplied by the
 * caller or taken from heap 2, and the getters answer 0 until osPadInit has set it. The stick is
 * the exception: it is peeked afresh at each call.
 */
#include "zekos/src/ospad.h"

#include <cstring>

#include "console/Ctrl.h"
#include "zekos/src/osmem.h"

namespace {
PadState* g_pad = nullptr;
bool g_padAllocated = false;

// With firstDelay 30 and interval 5, a held button fires at counter 0, 30, 35, 40 and so on. An
// interval of 0 gives a single repeat. The counter covers the whole mask, so a second button
// pressed while the first is held does not fire at once.
void Step(PadRepeat& c, uint32_t current) {
    uint32_t m = current & c.mask;
    c.output = 0;
    if (!m) {
        c.counter = 0;
        return;
    }
    if (c.counter == 0) {
        c.output = m;
    } else {
        // Signed, so that a counter still below the delay gives a negative number instead of
        // wrapping to a huge one.
        int64_t d = int64_t(c.counter) - c.firstDelay;
        if (d == 0 || (d > 0 && c.interval && d % c.interval == 0)) c.output = m;
    }
    ++c.counter;
}

bool Home() { return g_pad && (g_pad->current & kPadHome); }

struct KeyRow {
    uint32_t button, key;
};
// The order matters in mode 1 of osPadToSswKey, where the first match wins.
constexpr KeyRow kSswKeys[] = {{kPadUp, 0x10},    {kPadDown, 0x20},        {kPadRight, 0x80},
                               {kPadLeft, 0x40},  {kPadTriangle, 0x20000}, {kPadSquare, 0x40000},
                               {kPadCross, 0x2},  {kPadCircle, 0x1},       {kPadR, 0x80000},
                               {kPadL, 0x100000}, {kPadStart, 0x200000},   {kPadSelect, 0x400000}};
}  // namespace

// A second call answers null and leaves the running state alone.
PadState* osPadInit(int samplingMode, PadState* work) {
    if (g_pad) return nullptr;
    if (!work) {
        work = static_cast<PadState*>(osMemAlloc(2, sizeof(PadState), "pad", __LINE__));
        if (!work) return nullptr;
        g_padAllocated = true;
    }
    std::memset(work, 0, sizeof *work);
    console::CtrlSetSamplingCycle(0);
    console::CtrlSetSamplingMode(samplingMode);
    // Mask 0 means that no channel repeats until osPadSetRepeat gives it buttons.
    for (auto& c : work->channels) c = PadRepeat{0, 0, 30, 5, 0};
    g_pad = work;
    return work;
}

void osPadSetRepeat(int channel, uint32_t mask, uint16_t firstDelay, uint16_t interval) {
    if (!g_pad || channel < 0 || channel >= 4) return;
    PadRepeat& c = g_pad->channels[channel];
    c.mask = mask;
    c.firstDelay = firstDelay;
    c.interval = interval;
    // Starting again from 0 makes a button already held fire at the next update.
    c.counter = 0;
}

void osPadUpdate() {
    if (!g_pad) return;
    console::CtrlData data{};
    console::CtrlReadBufferPositive(&data, 1);
    console::CtrlLatch latch{};
    console::CtrlReadLatch(&latch);
    g_pad->previous = g_pad->current;
    g_pad->current = data.buttons;
    for (auto& c : g_pad->channels) Step(c, g_pad->current);
}

uint32_t osPadGetHold() { return !g_pad || Home() ? 0 : g_pad->current; }
// Pressed now but not in the last sample: 0x4008 after 0x4000 gives 0x8. Calling osPadUpdate twice
// in a frame would lose the press.
uint32_t osPadGetTrigger() { return !g_pad || Home() ? 0 : g_pad->current & ~g_pad->previous; }
uint32_t osPadGetRepeatChannel(int n) { return g_pad && n >= 0 && n < 4 ? g_pad->channels[n].output : 0; }
uint32_t osPadGetRepeat() { return osPadGetRepeatChannel(0) | osPadGetRepeatChannel(1) | osPadGetRepeatChannel(2); }

int osPadGetAnalog(int axis) {
    if (Home()) return 0;
    console::CtrlData data{};
    console::CtrlPeekBufferPositive(&data, 1);
    return axis == 0 ? data.lx : axis == 1 ? data.ly : 0;
}

// Up with cross gives 0x12 in mode 0, which joins the keys, and 0x10 in mode 1.
uint32_t osPadToSswKey(uint32_t buttons, int mode) {
    if (mode != 0 && mode != 1) return 0;
    uint32_t keys = 0;
    for (auto& r : kSswKeys) {
        if (!(buttons & r.button)) continue;
        if (mode == 1) return r.key;
        keys |= r.key;
    }
    return keys;
}

void osPadResetForTests() {
    if (g_pad && g_padAllocated) osMemFree(2, g_pad);
    g_pad = nullptr;
    g_padAllocated = false;
}
