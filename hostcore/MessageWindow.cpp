#include "host/MessageWindow.h"
#include "host/TextCodes.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "host/Console.h"
#include "host/DiskFile.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/TextCodes.h"
#include "host/Trace.h"
#include "hostcore/MessageFile.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/DiskControl.h"
#include "hostcore/control/MessageWindowControl.h"
#include "hostcore/control/PadControl.h"
#include "hostcore/control/ResourceControl.h"

namespace {
struct WindowState {
    bool open = false;
    bool busy = false;
    bool question = false;
    int id = -1;
    int cursor = 0;
    int choices = 0;  // of the question open
    int choice = 0;
    MessageListener listener = nullptr;
    void* context = nullptr;
    std::vector<MessageWindowControl::Shown> history;
    // Hashed by key: a screen of rows looks up dozens of texts in one frame.
    // Each text stays put while its entry lives (a hashed table's nodes
    // never move), as callers keep the pointers they are given.
    using Texts = std::unordered_map<uint32_t, std::string>;
    Texts keyTexts;    // each key's text stays put
    Texts labelTexts;  // missing labels, shown as themselves
    // The disc's message file, read at the first look-up.
    bool textsRead = false;
    Texts texts;
    std::unordered_map<uint32_t, bool> reported;  // missing labels and keys said once
    std::map<int, Texts> slotTexts;               // attached files, looked up in slot order
};

WindowState& MessageWindowData() {
    static WindowState state;
    return state;
}

void ResetWindow() { MessageWindowData() = WindowState(); }
// A listener is the overlay's code.
void ForgetListener() {
    MessageWindowData().listener = nullptr;
    MessageWindowData().context = nullptr;
    MessageWindowData().slotTexts.clear();
}
void ListListener(std::vector<const void*>* out) {
    if (MessageWindowData().context) out->push_back(MessageWindowData().context);
}
StandIn::Module g_messageWindowModule("MessageWindow", &ResetWindow, &ForgetListener, &ListListener);

void Open(int id, int choices, int initialChoice, const char* text) {
    WindowState& s = MessageWindowData();
    s.open = s.busy = true;
    s.question = choices > 0;
    s.choices = choices;
    s.id = id;
    s.cursor = initialChoice > 0 && initialChoice < choices ? initialChoice : 0;
    s.history.push_back(MessageWindowControl::Shown{id, s.question, text ? text : "", {}});
}
}  // namespace

namespace MessageTable {
namespace {
const char* const kMessageFile = "message/common.msg";

// The text of `key`, or null; the file is read once. A missing file is said
// on the console; one that is there but damaged, empty or unreadable is an
// error of the run (the disc is broken). Either leaves the table empty.
const char* Find(uint32_t key) {
    WindowState& s = MessageWindowData();
    for (const auto& slot : s.slotTexts) {
        const auto it = slot.second.find(key);
        if (it != slot.second.end()) return it->second.c_str();
    }
    if (!s.textsRead) {
        s.textsRead = true;
        DiskFile file;
        std::vector<MessageFile::Text> texts;
        std::string why;
        if (file.ReadAll(kMessageFile)) {
            if (MessageFile::Read(file.Data(), file.Size(), &texts, &why)) {
                s.texts.reserve(texts.size());
                for (MessageFile::Text& t : texts) s.texts[t.key] = std::move(t.text);
            } else {
                HostError("MessageTable: %s is damaged: %s", kMessageFile, why.c_str());
            }
        } else {
            const std::string full = DiskControl::Resolve(kMessageFile);
            struct stat st;
            if (!full.empty() && ::lstat(full.c_str(), &st) == 0)
                HostError("MessageTable: %s is damaged: it cannot be read as a file", kMessageFile);
            else
                HostPrintf("MessageTable: %s is missing; labels stand for their texts\n", kMessageFile);
        }
    }
    const auto it = s.texts.find(key);
    return it == s.texts.end() ? nullptr : it->second.c_str();
}

// True the first time `key` is found missing.
bool FirstMiss(uint32_t key) {
    bool& said = MessageWindowData().reported[key];
    const bool first = !said;
    said = true;
    return first;
}
}  // namespace

// A missing label shows as itself, so the screen still says what is missing.
// The label is kept: callers often build it in a buffer of their own that
// is gone before the text is used.
const char* GetTextByLabel(const char* label) {
    if (!label) return "";
    const uint32_t key = HashName(label);
    if (const char* text = Find(key)) return text;
    // One look-up a miss: a screen may ask for a missing label every frame.
    const auto kept = MessageWindowData().labelTexts.try_emplace(key, label);
    if (kept.second) {
        if (FirstMiss(key)) HostPrintf("MessageTable: no text for label \"%s\"\n", label);
    } else if (std::strcmp(kept.first->second.c_str(), label) != 0) {
        kept.first->second = label;
    }
    return kept.first->second.c_str();
}
const char* GetText(uint32_t key) {
    if (const char* text = Find(key)) return text;
    std::string& text = MessageWindowData().keyTexts[key];
    if (text.empty()) {
        // "#XXXXXXXX" by hand: a screen of rows can miss dozens at once.
        static const char kHex[] = "0123456789ABCDEF";
        char buffer[9] = {'#'};
        for (int i = 0; i < 8; ++i) buffer[1 + i] = kHex[(key >> (28 - 4 * i)) & 0xF];
        text.assign(buffer, sizeof buffer);
        if (FirstMiss(key)) HostPrintf("MessageTable: no text for key 0x%08X\n", unsigned(key));
    }
    return text.c_str();
}
void AttachFile(int slot, const void* data) { HOST_CALL(slot, data); }
void AttachFile(int slot, const void* data, uint32_t size) {
    HOST_CALL(slot, data, size);
    std::vector<MessageFile::Text> texts;
    std::string why;
    auto& mine = MessageWindowData().slotTexts[slot];
    mine.clear();
    if (!data) {
        HostPrintf("MessageTable: the message file of slot %d is damaged: none\n", slot);
        return;
    }
    // A damaged file the scene gave is as much an error as a damaged disc file.
    if (!MessageFile::Read(static_cast<const uint8_t*>(data), size, &texts, &why)) {
        const std::string where = ResourceControl::Describe(data);
        HostError("MessageTable: the message file of slot %d%s%s is damaged: %s", slot, where.empty() ? "" : " (",
                  where.empty() ? "" : (where + ")").c_str(), why.c_str());
        return;
    }
    for (MessageFile::Text& t : texts) mine[t.key] = std::move(t.text);
}
void DetachFile(int slot) {
    HOST_CALL(slot);
    MessageWindowData().slotTexts.erase(slot);
}
}  // namespace MessageTable

const char* GetMessageTextNumbered(uint32_t prefix, int number, int digits) {
    // A negative number has no text: as an unsigned one it misses and is said.
    return MessageTable::GetText(NameHashAppendNumber(prefix, uint32_t(number), digits));
}

void MessageWindow::SetListener(MessageListener listener, void* context) {
    HOST_CALL(context);
    MessageWindowData().listener = listener;
    MessageWindowData().context = context;
}
void MessageWindow::ClearListener() {
    HOST_CALL();
    ForgetListener();
}
void MessageWindow::OpenMessage(int id, int style, int wait, const char* text, int sound) {
    HOST_CALL(id, style, wait, text, sound);
    Open(id, 0, 0, text);
}
void MessageWindow::OpenMessageFormatted(int id, int style, int wait, const char* format, const char* first,
                                         const char* second) {
    char text[512];
    WideSnprintf(text, int(sizeof text), format ? format : "", {first, second});
    HOST_CALL(id, style, wait, static_cast<const char*>(text));
    Open(id, 0, 0, text);
}
void MessageWindow::Prepare() { HOST_CALL(); }
void MessageWindow::OpenQuestionFormatted(int id, int style, int wait, int initialChoice, const char* format,
                                          const char* first, const char* second) {
    char text[512];
    if (second)
        WideSnprintf(text, int(sizeof text), format ? format : "", {first, second});
    else
        WideSnprintf(text, int(sizeof text), format ? format : "", {first});
    HOST_CALL(id, style, wait, initialChoice, static_cast<const char*>(text));
    Open(id, 2, initialChoice, text);
}
void MessageWindow::OpenQuestion(int id, int style, int wait, int initialChoice, const char* text, int sound) {
    HOST_CALL(id, style, wait, initialChoice, text, sound);
    Open(id, 2, initialChoice, text);
}
void MessageWindow::OpenChoice(int id, int style, const char* text, const char* first, const char* second, int a, int b,
                               int sound) {
    HOST_CALL(id, style, text, first, second, a, b, sound);
    Open(id, 2, 0, text);
}
void MessageWindow::OpenSelect(int id, int style, const char* text, const char* const* choices, int count,
                               int initialChoice, int sound) {
    HOST_CALL(id, style, text, count, initialChoice, sound);
    // A select of fewer than two choices, or more than four, asks over what it holds within 1..4.
    count = count < 1 ? 1 : count > 4 ? 4 : count;
    Open(id, count, initialChoice, text);
    for (int i = 0; choices && i < count; ++i)
        MessageWindowData().history.back().choices.push_back(choices[i] ? choices[i] : "");
}
bool MessageWindow::IsBusy() { return HOST_RETURN(MessageWindowData().busy); }
void MessageWindow::Close() {
    HOST_CALL();
    MessageWindowData().open = MessageWindowData().busy = false;
    MessageWindowData().id = -1;
}
int MessageWindow::GetChoice() { return HOST_RETURN(MessageWindowData().choice); }
int MessageWindow::GetId() { return HOST_RETURN(MessageWindowData().id); }
MessageWindow* GetMessageWindow() {
    static MessageWindow window;
    return &window;
}

namespace MessageWindowControl {
void SetLabelText(const char* label, const char* text) {
    if (label) SetKeyText(HashName(label), text);
}
void ReadDiscTexts() { MessageTable::Find(0); }
void SetKeyText(uint32_t key, const char* text) {
    ReadDiscTexts();  // the disc's texts first, so this one stays
    MessageWindowData().texts[key] = text ? text : "";
}
bool IsOpen() { return MessageWindowData().open; }
bool Answer(int choice) {
    WindowState& s = MessageWindowData();
    if (!s.busy || (s.question && (choice < 0 || choice >= s.choices))) return false;
    s.busy = false;
    s.choice = s.question ? choice : 0;
    const int answer = s.choice;
    HostTrace::Event("MessageWindow::Dismissed", s.id, answer);
    // The listener may open the next message or close the window.
    if (s.listener) s.listener(s.context, GetMessageWindow(), s.id, &answer);
    return true;
}
void FrameUpdate() {
    WindowState& s = MessageWindowData();
    if (!s.busy) return;
    const PadState* pad = GetPad();
    if (s.question && (pad->pressed & (kPadUp | kPadLeft)) && s.cursor > 0) --s.cursor;
    if (s.question && (pad->pressed & (kPadDown | kPadRight)) && s.cursor < s.choices - 1) ++s.cursor;
    const uint32_t used = pad->pressed & (kPadCircle | kPadCross | kPadUp | kPadDown | kPadLeft | kPadRight);
    const int cursor = s.cursor;
    PadControl::ConsumePressed(used);
    if (used & kPadCircle)
        Answer(cursor);
    else if (s.question && (used & kPadCross))
        Answer(s.choices - 1);
}
const std::vector<Shown>& History() { return MessageWindowData().history; }
bool HasListener() { return MessageWindowData().listener != nullptr; }
}  // namespace MessageWindowControl
