/*
 * Keeps the open, shown and remaining-time state of a panel and traces the calls made on it. Open
 * and Close set the time that Update runs down, and Draw reports the panel while it is open or
 * still has time left.
 */
#include "host/AnimPanel.h"

#include "host/Trace.h"

AnimPanel::AnimPanel() { HostTrace::ObjectCreated(this); }
AnimPanel::~AnimPanel() { HostTrace::ObjectReleased(this); }

void AnimPanel::Reset() {
    HOST_CALL(static_cast<const void*>(this));
    open_ = shown_ = false;
    remaining_ = 0.0f;
}

void AnimPanel::Update(float dt) {
    if (remaining_ > 0.0f) remaining_ -= dt;
}

// Only an open or closing panel is on screen.
void AnimPanel::Draw() {
    if (open_ || remaining_ > 0.0f) HOST_CALL(static_cast<const void*>(this), open_);
}

void AnimPanel::Open(int animate, int mode) {
    HOST_CALL(static_cast<const void*>(this), animate, mode);
    open_ = true;
    remaining_ = animate ? kMoveSeconds : 0.0f;
}

void AnimPanel::SetShown(int shown, int animate) {
    HOST_CALL(static_cast<const void*>(this), shown, animate);
    shown_ = shown != 0;
}

void AnimPanel::Close() {
    HOST_CALL(static_cast<const void*>(this));
    // Only an open panel gets closing time, so a second Close does not restart the countdown.
    if (open_) remaining_ = kMoveSeconds;
    open_ = shown_ = false;
}

void AnimPanel::Release() { HOST_CALL(static_cast<const void*>(this)); }
