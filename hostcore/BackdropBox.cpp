/*
 * Keeps a backdrop's rectangle, mode and open flag, and traces the rectangle on Open and on each
 * Draw while open. Init puts everything back to the defaults.
 */
#include "host/BackdropBox.h"

#include "host/Trace.h"

void BackdropBox::Init() { *this = BackdropBox(); }
void BackdropBox::SetRect(const BackdropRect& rect) { rect_ = rect; }
void BackdropBox::SetMode(int mode) { mode_ = mode; }
void BackdropBox::Open() {
    HOST_CALL(rect_.left, rect_.top, rect_.right, rect_.bottom);
    open_ = true;
}
void BackdropBox::Close() {
    HOST_CALL();
    open_ = false;
}
void BackdropBox::Step() {}
void BackdropBox::Draw() {
    if (open_) HOST_CALL(rect_.left, rect_.top, rect_.right, rect_.bottom);
}
void BackdropBox::Release() { open_ = false; }
