// What the three window states share: the text fields of the records they
// hand to hostcore's windows, and the steps around the window.
#pragma once
#include <cstdint>

#include "common/bytes/Bytes.h"
#include "host/FadeQuad.h"
#include "host/JobWindow.h"
#include "host/TextCodes.h"

class ArbeitResource;
class ArbeitState;

// A text field of 32 16-bit characters: zero-filled, then the job's text
// formatted into it with no arguments (WideSnprintf, size 31: at most 30
// characters; "%%" gives '%', other conversions stand as they are).
inline void ArbeitCopyText(uint8_t* field, const uint16_t* text) {
    for (int i = 0; i < 64; ++i) field[i] = 0;
    if (!text) return;
    uint16_t formatted[31];
    const int n = WideSnprintf(formatted, 31, text, {});
    for (int i = 0; i < n; ++i) WriteU16LE(field + 2 * i, formatted[i]);
}

// Sub-state 0: once the screen is clear the window runs (sub-state 1; its
// GetState is asked once for its effect on the window).
void ArbeitStartWindowWhenClear(ArbeitResource* res, JobWindow* window, int* subState);
// Sub-state 2 of the result and rank states: once the message window and the
// guide are idle, sub-state 3 and the scene is left.
void ArbeitLeaveWhenIdle(ArbeitState* state, ArbeitResource* res, int* subState);
// After the clear and the job's background: the dimmer (when there is one),
// the window, and the fader last.
void ArbeitDrawWindow(ArbeitResource* res, JobWindow* window, FadeQuad* dimmer);
