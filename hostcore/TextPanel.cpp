/*
 * Keeps one shared text panel that is open, closing or shut. Close starts a countdown that Step
 * lowers, and Draw traces the text until it runs out.
 */
#include "host/TextPanel.h"

#include "host/MessageWindow.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
constexpr int kPanelWidth = 400;

TextPanel& SharedPanel() {
    static TextPanel panel;
    return panel;
}
void ResetTextPanel() { SharedPanel() = TextPanel(); }
StandIn::Module g_textPanelModule("TextPanel", &ResetTextPanel);
}  // namespace

int TextPanelWidth() { return kPanelWidth; }

void TextPanel::SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
}
void TextPanel::SetText(const char* text) {
    HOST_CALL(text ? text : "");
    text_ = text ? text : "";
}
void TextPanel::Open() {
    HOST_CALL();
    open_ = true;
    closing_ = 0;
}
void TextPanel::Close() {
    HOST_CALL();
    // Only an open panel starts the countdown, so a second Close doesn't restart it.
    if (open_) closing_ = kCloseFrames;
    open_ = false;
}
// A closing panel counts as busy only if waitClosing is set.
int TextPanel::IsBusy(int waitClosing) { return open_ || (waitClosing && closing_ > 0) ? 1 : 0; }
void TextPanel::Clear() {
    text_.clear();
    open_ = false;
    closing_ = 0;
}
void TextPanel::Step() {
    if (closing_ > 0) --closing_;
}
void TextPanel::Draw() {
    if (open_ || closing_ > 0) HOST_CALL(text_.c_str());
}

// The window argument is ignored: all windows share this panel.
TextPanel* MessageWindow_GetTextPanel(MessageWindow*) { return &SharedPanel(); }
