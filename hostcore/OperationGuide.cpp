/*
 * Runs a paged guide that pad input opens, turns and closes, leaving the page content to
 * callbacks. HandleInput opens it through Open, which starts at page 0. ShowPage stores the page
 * and calls the page callback, while Draw calls the text callback for that same page and layout,
 * and only while the guide is open. OperationGuideControl reaches the private state through
 * OperationGuideAccess.
 */
#include "host/OperationGuide.h"

#include <boost/shared_ptr.hpp>

#include "host/InputState.h"
#include "host/Pad.h"
#include "host/Trace.h"
#include "hostcore/control/OperationGuideControl.h"

// What the control reads of a guide.
struct OperationGuideAccess {
    static bool IsOpen(const OperationGuide* g) { return g->open_; }
    // Counts below 1 become 1, so page 0 stays in range.
    static void SetPageCount(OperationGuide* g, int count) { g->pageCount_ = count < 1 ? 1 : count; }
};

OperationGuide::OperationGuide() {}
OperationGuide::~OperationGuide() {}
void OperationGuide::Reset() {
    open_ = false;
    HOST_CALL(static_cast<const void*>(this));
}
// Unlike Reset, this also drops the layout reference, so callbacks get a null layout until
// SetLayout supplies another.
void OperationGuide::Finish() {
    open_ = false;
    layout_.Get().reset();
    HOST_CALL(static_cast<const void*>(this));
}
void OperationGuide::Update(float dt) { (void)dt; }
bool OperationGuide::IsOpen() { return open_; }
bool OperationGuide::HandleInput(const InputState* input) {
    HOST_CALL(static_cast<const void*>(this));
    if (!input) return false;
    if (!open_) {
        // While closed, only Select with a nonzero flag_ is consumed. Returning straight after
        // Open keeps that same press from reaching the close test below.
        if (!flag_ || !(input->pressed & kPadSelect)) return false;
        Open();
        return true;
    }
    // Left is tested against the page right has just set: with both pressed on page 0 of 3, the
    // guide goes to 1 and back to 0, calling the page callback twice.
    if ((input->pressed & kPadRight) && page_ + 1 < pageCount_) ShowPage(page_ + 1);
    if ((input->pressed & kPadLeft) && page_ > 0) ShowPage(page_ - 1);
    if (input->pressed & (kPadSelect | kPadCircle | kPadCross)) {
        open_ = false;
        HostTrace::Event("OperationGuide::Close", page_);
    }
    // An open guide consumes all input, even when no button acted.
    return true;
}
void OperationGuide::ShowPage(int page) {
    page_ = page;
    HostTrace::Event("OperationGuide::Page", page);
    if (pageFn_) pageFn_(this, userData_, page_, layout_.Get().get());
}
void OperationGuide::SetUserData(void* userData) { userData_ = userData; }
void OperationGuide::SetPageCallback(OperationGuidePageFn fn) { pageFn_ = fn; }
void OperationGuide::SetTextCallback(OperationGuidePageFn fn) { textFn_ = fn; }
int OperationGuide::GetPageCount() { return pageCount_; }
void OperationGuide::SetFlag(int flag) {
    flag_ = flag;
    HOST_CALL(static_cast<const void*>(this), flag);
}
void OperationGuide::SetLayout(const CseRef& layout, int hasPages) {
    layout_.Get() = layout;
    pageCount_ = hasPages && layout ? layout->GetPageCount() : 1;
    HOST_CALL(static_cast<const void*>(this), static_cast<const void*>(layout.get()), hasPages);
}
void OperationGuide::Open() {
    open_ = true;
    HOST_CALL(static_cast<const void*>(this));
    ShowPage(0);
}
void OperationGuide::Draw() {
    if (!open_) return;
    HOST_CALL(static_cast<const void*>(this));
    if (textFn_) textFn_(this, userData_, page_, layout_.Get().get());
}

bool OperationGuideControl::IsOpen(const OperationGuide* guide) { return OperationGuideAccess::IsOpen(guide); }
void OperationGuideControl::SetPageCount(OperationGuide* guide, int count) {
    OperationGuideAccess::SetPageCount(guide, count);
}

OperateParam::OperateParam() {}
OperateParam::~OperateParam() {}
void OperateParam::Load(const void* data, uint32_t size, uint32_t prefix) {
    HOST_CALL(size, prefix);
    loaded_ = data != nullptr;
    size_ = data ? size : 0;
    prefix_ = prefix;
}
void OperateParam::PageCallback(OperationGuide*, void*, int page, CSE*) { HOST_CALL(page); }
void OperateParam::TextCallback(OperationGuide*, void*, int page, CSE*) { HOST_CALL(page); }

