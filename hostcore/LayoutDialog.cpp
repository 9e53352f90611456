/*
 * Runs a dialog on top of a loaded layout: static setters fill in its buttons, priority and place,
 * Update closes it on circle, and Close ends in OnClosed. Being open and being loaded are separate
 * states, so an open dialog with no layout draws nothing yet still closes. SetOpenAnimation has to
 * come before SetPlacement, which opens the dialog and plays the stored key.
 */
#include "host/LayoutDialog.h"

#include "host/Pad.h"
#include "host/Sound.h"
#include "host/Trace.h"

LayoutDialog::~LayoutDialog() = default;

void LayoutDialog::Load(const void* data, uint32_t size, const LayoutTexturesPtr* textures) {
    if (!data) return;
    layout_.Load(data, size, textures);
    loaded_ = true;
    Setup();
}

void LayoutDialog::Unload() {
    // With node 0 cleared, a later SetPlacement still opens the dialog but skips the animation.
    for (CSENode*& n : nodes) n = nullptr;
    loaded_ = false;
}

void LayoutDialog::Update(float seconds) {
    if (!open_) return;
    if (loaded_) layout_.Update(seconds);
    if (!Pad::IsPressed(kPadCircle)) return;
    // The first button is the current one: the stand-in moves no cursor.
    if (buttonCount_ > 0) GetSePlayer()->PlayByKey(buttons_[0].sound);
    Close();
}

void LayoutDialog::Draw() {
    if (open_ && loaded_) layout_.Draw();
}

int LayoutDialog::IsBusy(int) const { return open_ ? 1 : 0; }

void LayoutDialog::Close() {
    if (!open_) return;
    // Cleared before OnClosed runs, so a Close made from inside it returns at once.
    open_ = false;
    HostTrace::Event("LayoutDialog::Close", priority_);
    OnClosed();
}

void LayoutDialog::SetOpenAnimation(LayoutDialog* dialog, int, uint32_t key) {
    if (dialog) dialog->openAnimation_ = key;
}

void LayoutDialog::SetButtons(LayoutDialog* dialog, const Button* buttons, int count) {
    if (!dialog) return;
    dialog->buttonCount_ = 0;
    // A null list leaves the count at 0; entries past kMaxButtons are dropped.
    for (int i = 0; buttons && i < count && i < kMaxButtons; ++i) dialog->buttons_[dialog->buttonCount_++] = buttons[i];
}

void LayoutDialog::SetPlacement(LayoutDialog* dialog, int, int, float x, float y) {
    if (!dialog) return;
    dialog->x_ = x;
    dialog->y_ = y;
    dialog->open_ = true;
    if (dialog->nodes[0] && dialog->openAnimation_) dialog->nodes[0]->PlayAnimation(dialog->openAnimation_);
}

void LayoutDialog::SetPriority(LayoutDialog* dialog, int priority) {
    if (!dialog) return;
    dialog->priority_ = priority;
    HostTrace::Event("LayoutDialog::Open", priority);
}
