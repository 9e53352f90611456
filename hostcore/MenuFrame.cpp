/*
 * Keeps a window's body rectangle, read from a definition or placed directly, and drives an
 * attached list while the frame is open. Update turns button presses into a ready flag and a
 * cancelled flag, which hold until Confirm or the next Open clears them. AttachList copies the
 * rectangle into the list once, so a later Load or Place does not move the list.
 */
#include "host/MenuFrame.h"

#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/FrameClock.h"
#include "host/ListBox.h"
#include "host/Pad.h"
#include "host/TabWindow.h"
#include "host/Trace.h"

MenuFrame::MenuFrame() : body_{0, 0, 0, 0} {
    std::memset(metrics_, 0, sizeof metrics_);
    HostTrace::ObjectCreated(this);
}
MenuFrame::~MenuFrame() { HostTrace::ObjectReleased(this); }

bool MenuFrame::Load(const void* data, uint32_t size) {
    HOST_CALL(static_cast<const void*>(this), size);
    std::memset(metrics_, 0, sizeof metrics_);
    const int columns = body_.columns;
    // The column count survives a reload; the rest is zeroed first, so rejected data leaves an
    // empty body.
    body_ = MenuFrameBody{0, 0, 0, 0, columns};
    if (!data || size < 8) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const uint32_t count = ReadU32LE(p);
    // Dividing the room left avoids overflow in count * 2: 16 bytes hold at most 4 values, so a
    // count of 5 is refused.
    if (count > (size - 8) / 2) return false;
    // Values beyond kMetricCount are ignored, and metrics the data does not supply stay zero.
    for (uint32_t i = 0; i < count && i < uint32_t(kMetricCount); ++i) metrics_[i] = ReadS16LE(p + 8 + 2 * i);
    body_ = MenuFrameBody{metrics_[0], metrics_[1], metrics_[2], metrics_[3], columns};
    return true;
}

void MenuFrame::Place(int x, int y, int width, int height) { body_ = MenuFrameBody{x, y, width, height, body_.columns}; }

MenuFrame* MenuFrame::CreateFromDefinition(const void* data, uint32_t size) {
    MenuFrame* frame = new MenuFrame;
    // The result is dropped, so bad data still yields a frame, with a zeroed body. The caller owns
    // it.
    frame->Load(data, size);
    return frame;
}

void MenuFrame::AttachList(ListBox* list, int a, int b) {
    HOST_CALL(static_cast<const void*>(this), static_cast<const void*>(list), a, b);
    list_ = list;
    if (list_) {
        list_->SetX(body_.x);
        list_->SetY(body_.y);
        list_->SetWidth(body_.width);
        if (b) {
            // The layout is changed in a copy, which Setup then applies.
            ListBoxLayout rows = *list_->GetLayout();
            rows.SetByte(ListBoxLayout::kSkipDisabled, 1);
            list_->Setup(&rows);
        }
    }
}
void MenuFrame::Prepare() { HOST_CALL(static_cast<const void*>(this)); }

void MenuFrame::Open(int mode, int animate) {
    HOST_CALL(static_cast<const void*>(this), mode, animate);
    open_ = true;
    opening_ = animate != 0;
    ready_ = false;
    cancelled = 0;
    // Buttons count only from the next frame, so the press that opened the window cannot also
    // choose in it: opened on frame 100, it listens from 101.
    inputFrom_ = FrameClockPtr->frameCount + 1;
    if (list_) list_->SetActive(1);
}

void MenuFrame::Update(float dt) {
    if (!open_) return;
    if (opening_) {
        opening_ = false;
        HostTrace::Event("MenuFrame::Shown", static_cast<const void*>(this));
    }
    if (list_) list_->Update(dt);
    if (list_ && GetTabWindow()->Shows(list_)) GetTabWindow()->Update(dt);
    // A choice not yet confirmed stays; backing out is taken at any time.
    if (FrameClockPtr->frameCount < inputFrom_) return;
    // While nothing is ready, circle with a list attached takes this branch even on a disabled
    // row, so cross pressed in the same frame is ignored.
    if (Pad::IsPressed(kPadCircle) && list_ && !ready_) {
        ListBoxItem* item = list_->GetSelectedItem();
        if (item && item->IsEnabled()) {
            ready_ = true;
            HostTrace::Event("MenuFrame::Ready", static_cast<const void*>(this), 0);
        }
    } else if (Pad::IsPressed(kPadCross) && cancelEnable) {
        ready_ = true;
        cancelled = 1;
        HostTrace::Event("MenuFrame::Ready", static_cast<const void*>(this), 1);
    }
}

void MenuFrame::Confirm() {
    HOST_CALL(static_cast<const void*>(this));
    // The frame stays open, so a later Update can take a new choice.
    ready_ = false;
    cancelled = 0;
}

void DrawPanel(int x, int y, int width, int height, uint32_t colour) { HOST_CALL(x, y, width, height, colour); }
void DrawPanelFrame(int x, int y, int width, int height, uint32_t colour) { HOST_CALL(x, y, width, height, colour); }

void ButtonFrame::Init() {
    HOST_CALL(static_cast<const void*>(this));
    pressed_ = 0.0f;
}
void ButtonFrame::Release() { HOST_CALL(static_cast<const void*>(this)); }
void ButtonFrame::Update(float dt) {
    // The last step may go below zero, which counts as released.
    if (pressed_ > 0.0f) pressed_ -= dt;
}
void ButtonFrame::Press() {
    HOST_CALL(static_cast<const void*>(this));
    pressed_ = kPressSeconds;
}
void ButtonFrame::Reset() { pressed_ = 0.0f; }
void ButtonFrame::DrawBack(int x, int y, int w, int h, int selected) {
    HOST_CALL(static_cast<const void*>(this), x, y, w, h, selected);
}
void ButtonFrame::DrawFront(int x, int y, int w, int h, int selected) {
    HOST_CALL(static_cast<const void*>(this), x, y, w, h, selected);
}
