// The message window seen from tests and the runner.
#pragma once
#include <string>
#include <vector>

#include "host/MessageWindow.h"

namespace MessageWindowControl {
struct Shown {
    int id;
    bool question;
    std::string text;
    std::vector<std::string> choices;  // a select's choice texts
};
// The window is open (busy or not).
bool IsOpen();
// Dismiss the open message with `choice` (0 first): as the player would.
// False when nothing is waiting for an answer or the question has no such choice.
bool Answer(int choice);
// The runner's frame step: the pad's CIRCLE or CROSS dismisses, UP/DOWN move
// a question's cursor.
void FrameUpdate();
// Every message and question opened since the last reset, oldest first.
const std::vector<Shown>& History();
bool HasListener();
// hostcore reads the disc's common message texts when it starts, before any
// scene: the runner calls this once the disc (and any file put in its place)
// is set. Without it the first text asked for reads them, inside that frame.
void ReadDiscTexts();
// Gives message label `label` the text `text` (over the disc's).
void SetLabelText(const char* label, const char* text);
// Gives message key `key` the text `text` (over the disc's).
void SetKeyText(uint32_t key, const char* text);
}  // namespace MessageWindowControl
