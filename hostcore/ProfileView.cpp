/*
 * Passes object lifetimes to HostTrace and calls such as Init, Term and Draw to HOST_CALL, without
 * drawing anything. ShowPage0 and ShowPage1 set page_, which Draw passes on with its call.
 */
#include "host/ProfileView.h"

#include "host/Trace.h"

NetProfileData::NetProfileData() { HostTrace::ObjectCreated(this); }
NetProfileData::~NetProfileData() { HostTrace::ObjectReleased(this); }

NetProfileView::NetProfileView(int style) {
    (void)style;
    HostTrace::ObjectCreated(this);
}
NetProfileView::~NetProfileView() { HostTrace::ObjectReleased(this); }
void NetProfileView::Init(NetProfileData* data, int flags) {
    HOST_CALL(static_cast<const void*>(this), static_cast<const void*>(data), flags);
}
void NetProfileView::Term() { HOST_CALL(static_cast<const void*>(this)); }
void NetProfileView::Update(float) {}
// After ShowPage1 the second value is 1, so the current page can be told from this call alone.
void NetProfileView::Draw() { HOST_CALL(static_cast<const void*>(this), page_); }
void NetProfileView::Refresh() {}
void NetProfileView::ShowPage0(int animate) {
    HOST_CALL(static_cast<const void*>(this), animate);
    page_ = 0;
}
void NetProfileView::ShowPage1(int animate) {
    HOST_CALL(static_cast<const void*>(this), animate);
    page_ = 1;
}
