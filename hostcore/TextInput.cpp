/*
 * Stands for an on-screen keyboard whose answers are queued beforehand through TextInputControl.
 * Start shows the current text in the caller's buffer and sets a countdown, which IsBusy lowers on
 * each call. When it reaches zero, Answer takes the oldest queued entry, fills the buffer and sets
 * the final state. All of this lives in one shared TextKeyboard, so there is one input at a time.
 */
#include "host/TextInput.h"

#include <deque>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/TextInputControl.h"

namespace {
struct TypedEntry {
    bool accept;
    std::u16string text;
};
struct TextKeyboard {
    TextInput input;
    std::deque<TypedEntry> queue;
    int openFrames = 0;
    int framesLeft = 0;
};
TextKeyboard& TextBoard() {
    static TextKeyboard k;
    return k;
}
void ResetTextInput() { TextBoard() = TextKeyboard(); }
StandIn::Module g_textInput("TextInput", &ResetTextInput);
}  // namespace

struct TextInputAccess {
    static void Answer(TextInput* t) {
        TextKeyboard& k = TextBoard();
        // With nothing queued, the default entry makes the answer a cancel.
        TypedEntry e{false, {}};
        if (!k.queue.empty()) e = k.queue.front(), k.queue.pop_front();
        if (e.accept && t->buffer_ && t->maxUnits_ >= 0) {
            // The text is cut to maxUnits_ and a zero follows, so the buffer needs maxUnits_ + 1
            // units. A cancel leaves the text that Start put there.
            const size_t n = e.text.size() < size_t(t->maxUnits_) ? e.text.size() : size_t(t->maxUnits_);
            for (size_t i = 0; i < n; ++i) t->buffer_[i] = e.text[i];
            t->buffer_[n] = 0;
        }
        t->state_ = e.accept ? TextInput::kAccepted : TextInput::kCancelled;
        HOST_CALL(static_cast<const void*>(t), e.accept);
    }
};

void TextInput::Start(char16_t* buffer, int maxUnits, const char* prompt, const char16_t* current) {
    HOST_CALL(static_cast<const void*>(this), maxUnits, prompt ? prompt : "");
    buffer_ = buffer;
    maxUnits_ = maxUnits;
    if (buffer_ && maxUnits_ >= 0) {
        int i = 0;
        for (; current && i < maxUnits_ && current[i]; ++i) buffer_[i] = current[i];
        buffer_[i] = 0;
    }
    state_ = kRunning;
    TextBoard().framesLeft = TextBoard().openFrames;
    // With no open frames the answer is already in when Start returns.
    if (TextBoard().framesLeft == 0) TextInputAccess::Answer(this);
}

bool TextInput::IsBusy() const {
    TextKeyboard& k = TextBoard();
    if (state_ != kRunning) return false;
    // The keyboard counts its frames each time the scene asks.
    if (k.framesLeft > 0 && --k.framesLeft == 0) TextInputAccess::Answer(&k.input);
    return state_ == kRunning;
}

TextInput* OpenTextInput() { return &TextBoard().input; }

namespace TextInputControl {
void QueueText(const std::u16string& text) { TextBoard().queue.push_back({true, text}); }
// Accepts sequences of one to three bytes, so each character fits one UTF-16 unit. Longer or
// broken ones return false with nothing queued.
bool QueueUtf8(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) cp = c, n = 1;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, n = 3;
        else return false;
        if (i + n > s.size()) return false;
        for (size_t j = 1; j < n; ++j) {
            const unsigned char d = static_cast<unsigned char>(s[i + j]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E3 81 82 becomes 3, then 0xC1, then 0x3042.
            cp = cp << 6 | (d & 0x3F);
        }
        out.push_back(char16_t(cp));
        i += n;
    }
    QueueText(out);
    return true;
}
void QueueCancel() { TextBoard().queue.push_back({false, {}}); }
void SetOpenFrames(int frames) { TextBoard().openFrames = frames < 0 ? 0 : frames; }
void Reset() { ResetTextInput(); }
}  // namespace TextInputControl
