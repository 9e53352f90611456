// Input as the mini-game states take it: the pad of this frame, and the
// input words of the card-game cursors.
#pragma once
#include <cstdint>

#include "host/Pad.h"

// Input as the job states take it: the pad of this frame.
typedef PadState InputState;
const InputState* GetInputState();

// The input words of the card-game cursors: the direction-press word (newly
// pressed directions and the pad's auto-repeat of held ones), the press word and
// the enable word (the pad record's `enabled`). SwapMode selects the word set and returns the
// previous mode; the stand-in keeps the mode only.
namespace CardInput {
int SwapMode(const InputState* input, int mode);
uint32_t DirectionPressed(const InputState* input);
uint32_t Pressed(const InputState* input);
uint32_t Enabled(const InputState* input);
}  // namespace CardInput
