// hostcore's text input: the system keyboard opened over the scene to enter
// one text. The object is hostcore's own; OpenTextInput hands back the same
// one every time without restarting it.
#pragma once
#include <cstdint>

class TextInput {
public:
    enum State { kIdle = 0, kRunning = 1, kAccepted = 2, kCancelled = 3 };
    // Opens the keyboard over `buffer` (at most `maxUnits` units and a
    // terminator) with `prompt`, starting from `current` (may be null).
    void Start(char16_t* buffer, int maxUnits, const char* prompt, const char16_t* current);
    // True while the keyboard is open.
    bool IsBusy() const;
    int GetState() const { return state_; }

private:
    int state_ = kIdle;
    char16_t* buffer_ = nullptr;
    int maxUnits_ = 0;
    friend struct TextInputAccess;
};
TextInput* OpenTextInput();
