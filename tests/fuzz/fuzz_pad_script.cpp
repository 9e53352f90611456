// The runner's pad script (--pad FILE) on arbitrary text: a script is loaded
// whole or refused, and every frame of a loaded one gives a state within it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/Pad.h"
#include "hostcore/control/PadControl.h"
#include "tests/fuzz/FuzzTarget.h"

HS_FUZZ_TARGET(pad_script) {
    PadControl::Reset();
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!PadControl::LoadScript(text, &error)) {
        if (error.empty()) __builtin_trap();
        // A refused script leaves the one before it (none here): no buttons.
        PadControl::ApplyScriptFrame(0);
        if (GetPad()->held != 0) __builtin_trap();
        return 0;
    }
    // Frames in order, then out of order, as the runner and tests ask for them.
    const uint32_t frames[] = {0, 1, 2, 3, 100, 65535, 0xFFFFFFFFu, 7, 0};
    for (uint32_t f : frames) {
        PadControl::ApplyScriptFrame(f);
        const PadState* p = GetPad();
        if (p->stickX < -128 || p->stickX > 127 || p->stickY < -128 || p->stickY > 127) __builtin_trap();
        if ((p->pressed & ~p->held) != 0 || (p->released & p->held) != 0) __builtin_trap();
    }
    // Loading the same text again gives the same states.
    PadControl::ApplyScriptFrame(100);
    const PadState before = *GetPad();
    if (!PadControl::LoadScript(text, &error)) __builtin_trap();
    PadControl::ApplyScriptFrame(100);
    if (GetPad()->held != before.held || GetPad()->stickX != before.stickX) __builtin_trap();
    return 0;
}
