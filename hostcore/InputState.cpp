/*
 * Answers card input questions from the pad's state and keeps one input mode, shared by all
 * callers whatever InputState they pass. A null state reads as nothing pressed.
 */
#include "host/InputState.h"

#include "host/Pad.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/InputStateControl.h"

namespace {
int& Mode() {
    static int mode = 0;
    return mode;
}
void ResetInputState() { Mode() = 0; }
StandIn::Module g_inputStateModule("InputState", &ResetInputState);
}  // namespace

const InputState* GetInputState() { return GetPad(); }

namespace CardInput {
int SwapMode(const InputState*, int mode) {
    // The old mode is returned so that a caller can put it back later.
    const int previous = Mode();
    Mode() = mode;
    return previous;
}
// The pad's auto-repeat counts for a direction still held in `input`.
uint32_t DirectionPressed(const InputState* input) {
    if (!input) return 0;
    uint32_t repeated = 0;
    for (uint32_t bit = kPadUp; bit <= kPadLeft; bit <<= 1)
        if ((input->held & bit) && Pad::IsRepeated(bit)) repeated |= bit;
    return (input->pressed & 0xF0u) | repeated;
}
uint32_t Pressed(const InputState* input) { return input ? input->pressed : 0; }
uint32_t Enabled(const InputState* input) { return input ? input->enabled : 0; }
}  // namespace CardInput

int InputStateControl::CardInputMode() { return Mode(); }
