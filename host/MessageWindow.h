// hostcore's message table and the shared message window.
//
// The window shows one message or question at a time under an id. The player
// dismisses it (CIRCLE takes the choice under the cursor, CROSS the last
// choice of a question); the window then stops being busy and calls the
// listener installed with SetListener with the id and a pointer to the answer
// (0 = first choice; a question has two choices, a select up to four). It stays open, not busy, until Close or the next
// Open.
#pragma once
#include <cstdint>

// The texts of the running game by label ("TA1_0032") or by key. The
// stand-in has no texts: a label's text is the label itself, a key's
// "#XXXXXXXX".
// The game's texts, from the disc's message file "message/common.msg"
// (read at the first look-up). A label or key without a text is said once
// on the console; the label itself (a key as "#" and eight hex digits)
// stands in for its text.
namespace MessageTable {
const char* GetTextByLabel(const char* label);
const char* GetText(uint32_t key);
// A scene's message file in slot `slot` (the stand-in keeps no texts: it
// records the attach and detach only).
void AttachFile(int slot, const void* data);
// The same with the file's size: its texts are read (a damaged file is said
// and adds none) and are found before those of the disc's file until the
// slot is detached or the overlay unloaded.
void AttachFile(int slot, const void* data, uint32_t size);
void DetachFile(int slot);
}  // namespace MessageTable

// Entry `number` of a numbered text: the text whose key is `prefix`
// continued with `number` in at least `digits` digits (NameHashAppendNumber).
const char* GetMessageTextNumbered(uint32_t prefix, int number, int digits);

class MessageWindow;
typedef void (*MessageListener)(void* context, MessageWindow* window, int id, const int* answer);

class MessageWindow {
public:
    void SetListener(MessageListener listener, void* context);
    void ClearListener();
    void OpenMessage(int id, int style, int wait, const char* text, int sound);
    // A message whose text is a format (disc data: read as WideSnprintf
    // reads it) filled with two texts.
    void OpenMessageFormatted(int id, int style, int wait, const char* format, const char* first, const char* second);
    // Readies the window for the next Open (recorded; the stand-in's window
    // needs nothing more).
    void Prepare();
    // A two-way question whose text is a format filled with one or two texts
    // (`second` may be null), as OpenMessageFormatted fills it.
    void OpenQuestionFormatted(int id, int style, int wait, int initialChoice, const char* format, const char* first,
                               const char* second);
    // A two-way question with the cursor on `initialChoice`.
    void OpenQuestion(int id, int style, int wait, int initialChoice, const char* text, int sound);
    // A question with its own choice texts.
    void OpenChoice(int id, int style, const char* text, const char* first, const char* second, int a, int b,
                    int sound);
    // A question over `count` (2..4) choice texts, the cursor on
    // `initialChoice`; UP/DOWN move the cursor over them, CROSS takes the last.
    void OpenSelect(int id, int style, const char* text, const char* const* choices, int count, int initialChoice,
                    int sound);
    // Open and not yet dismissed.
    bool IsBusy();
    void Close();
    // The answer of the last dismissed question (0 = first choice).
    int GetChoice();
    // The id of the message open or last dismissed; -1 after Close.
    int GetId();
};
MessageWindow* GetMessageWindow();
