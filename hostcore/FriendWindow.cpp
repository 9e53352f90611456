#include "host/FriendWindow.h"

#include "host/FrameClock.h"
#include "host/Pad.h"
#include "host/Trace.h"

FriendWindow::FriendWindow() { HostTrace::ObjectCreated(this); }
FriendWindow::~FriendWindow() { HostTrace::ObjectReleased(this); }
void FriendWindow::Setup(int mode, MotionLibrary* motions) {
    HOST_CALL(static_cast<const void*>(this), mode, static_cast<const void*>(motions));
}
void FriendWindow::Open(int animate) {
    HOST_CALL(static_cast<const void*>(this), animate, int(useFlag), title.c_str());
    open_ = true;
    // Input starts one frame later, so the CROSS press that opened the window cannot also close
    // it.
    inputFrom_ = FrameClockPtr->frameCount + 1;
}
void FriendWindow::ShowMember(int who, int member) {
    HOST_CALL(static_cast<const void*>(this), who, member);
    // 100 for who means no member is shown, stored as -1.
    shown_ = who == 100 ? -1 : member;
    open_ = true;
    inputFrom_ = FrameClockPtr->frameCount + 1;
}
void FriendWindow::Update(float) {
    if (open_ && FrameClockPtr->frameCount >= inputFrom_ && Pad::IsPressed(kPadCross)) {
        open_ = false;
        HostTrace::Event("FriendWindow::Closed", static_cast<const void*>(this));
    }
}
void FriendWindow::Draw() { HOST_CALL(static_cast<const void*>(this)); }
void FriendWindow::Release() { HOST_CALL(static_cast<const void*>(this)); }
