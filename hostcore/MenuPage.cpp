#include "host/MenuPage.h"

#include <cstdio>

#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/Trace.h"

MenuPage::MenuPage() { HostTrace::ObjectCreated(this); }
MenuPage::~MenuPage() { HostTrace::ObjectReleased(this); }

void MenuPage::SetLayout(const CseRef& bg, const CseRef&) { background = bg; }

void MenuPage::ChangeState(int state, int delayFrames, int) {
    HOST_CALL(static_cast<const void*>(this), state, delayFrames);
    pendingState_ = state;
    delay_ = delayFrames > 0 ? delayFrames : 0;
    if (delay_ == 0) {
        pendingState_ = -1;
        EnterState(state);
    }
}

void MenuPage::Update(float) {
    if (pendingState_ < 0 || --delay_ > 0) return;
    const int state = pendingState_;
    pendingState_ = -1;
    EnterState(state);
}

void MenuPage::Close() {
    HOST_CALL(static_cast<const void*>(this));
    pendingState_ = -1;
}

void MenuPage::SetupCursor(int count, int, int, int, int) { cursorCount = count; }

int MenuPage::MoveCursor(int row, int count) {
    const PadState* pad = GetPad();
    if ((pad->pressed & kPadUp) && row > 0) return row - 1;
    if ((pad->pressed & kPadDown) && row < count - 1) return row + 1;
    return row;
}

void MenuPage::RestartPart(CSE* layout, int part, uint32_t anim) { layout->PlayAnimationById(part, anim); }
void MenuPage::SetPartOffset(CSE* layout, int part, float x, float y) { layout->GetNodeById(part)->SetPosition(x, y); }
bool MenuPage::IsPartStopped(CSE* layout, int part) { return layout->GetNodeById(part)->IsAnimationAtEnd(); }
void MenuPage::SetPartLabel(CSE* layout, int part, const char* label) {
    layout->GetNodeById(part)->SetText(MessageTable::GetTextByLabel(label));
}
void MenuPage::PutPartText(CSE* layout, int part, const char* text) { layout->GetNodeById(part)->SetText(text); }
void MenuPage::SetPartLabelNumbered(CSE* layout, int part, const char* prefix, int number) {
    char label[32];
    std::snprintf(label, sizeof label, "%s_%04d", prefix, number);
    SetPartLabel(layout, part, label);
}
void MenuPage::SetPartHidden(CSE* layout, int part, int hidden) { layout->GetNodeById(part)->SetVisible(hidden); }
