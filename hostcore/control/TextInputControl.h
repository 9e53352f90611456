// The keyboard seen from tests and the runner: what the player types. Each
// start of the text input takes the next queued entry: a text is accepted
// (cut to the caller's capacity), a cancel closes the keyboard without it;
// with nothing queued the keyboard is cancelled.
#pragma once
#include <string>

namespace TextInputControl {
void QueueText(const std::u16string& text);
// UTF-8 as the runner's --keyboard gives it; false for malformed UTF-8.
bool QueueUtf8(const std::string& text);
void QueueCancel();
// Frames the keyboard stays open before it answers (0 by default).
void SetOpenFrames(int frames);
void Reset();
}  // namespace TextInputControl
