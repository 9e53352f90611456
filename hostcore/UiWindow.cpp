/*
 * UI objects that keep only the state they are given and send their drawing to the call trace,
 * with no rendering here. Each one reports its construction and destruction to HostTrace, so the
 * two must stay paired.
 */
#include "host/UiWindow.h"

#include "host/Trace.h"

TexturePlane::TexturePlane(uint32_t textureKey) : texture_(textureKey) { HostTrace::ObjectCreated(this); }
TexturePlane::~TexturePlane() { HostTrace::ObjectReleased(this); }
void TexturePlane::SetRect(float x, float y, float w, float h) {
    rect_[0] = x, rect_[1] = y, rect_[2] = w, rect_[3] = h;
}

NullWindow::NullWindow() { HostTrace::ObjectCreated(this); }
NullWindow::~NullWindow() { HostTrace::ObjectReleased(this); }
void NullWindow::Move(float dx, float dy) {
    rect_.x += dx;
    rect_.y += dy;
}
// The flag changes either way; notify only decides whether the change is traced.
void NullWindow::Show(bool notify) {
    shown_ = true;
    if (notify) HOST_CALL(static_cast<const void*>(this), 1);
}
void NullWindow::Hide(bool notify) {
    shown_ = false;
    if (notify) HOST_CALL(static_cast<const void*>(this), 0);
}
void NullWindow::Draw() {
    // A hidden window, or one without a child, leaves no trace entry.
    if (shown_ && child_) HOST_CALL(static_cast<const void*>(this), child_->TextureKey(), child_->Colour());
}

ChatText::ChatText() { HostTrace::ObjectCreated(this); }
ChatText::~ChatText() { HostTrace::ObjectReleased(this); }
void ChatText::Setup(int lines) { lines_ = lines; }
void ChatText::SetStyle(int style) { style_ = style; }
void ChatText::SetText(const char* text, int, int) { text_ = text ? text : ""; }
void ChatText::SetAlpha(int alpha, bool fading) {
    alpha_ = alpha;
    HOST_CALL(static_cast<const void*>(this), alpha, fading);
}
// The top byte also replaces alpha_, so 0x80FFFFFF gives 128 and overrides an earlier SetAlpha.
// SetAlpha in turn leaves colour_ alone.
void ChatText::SetColour(uint32_t argb) {
    colour_ = argb;
    alpha_ = int(argb >> 24);
}
void ChatText::DrawIn(const NullWindow::Rect& rect) {
    HOST_CALL(static_cast<const void*>(this), int(rect.x), int(rect.y), text_.c_str(), alpha_);
}
