#include "host/OperationGuide.h"

#include "host/InputState.h"
#include "host/Pad.h"
#include "host/Trace.h"
#include "hostcore/control/OperationGuideControl.h"

// What the control reads of a guide.
struct OperationGuideAccess {
    static bool IsOpen(const OperationGuide* g) { return g->open_; }
};

OperationGuide::OperationGuide() {}
OperationGuide::~OperationGuide() {}
void OperationGuide::Reset() {
    open_ = false;
    HOST_CALL(static_cast<const void*>(this));
}
void OperationGuide::Finish() {
    open_ = false;
    layout_.reset();
    HOST_CALL(static_cast<const void*>(this));
}
void OperationGuide::Update(float dt) { (void)dt; }
bool OperationGuide::IsOpen() { return open_; }
bool OperationGuide::HandleInput(const InputState* input) {
    HOST_CALL(static_cast<const void*>(this));
    if (!open_ || !input) return false;
    // Any of CIRCLE or CROSS closes the last page.
    if (input->pressed & (kPadCircle | kPadCross)) open_ = false;
    return true;
}
void OperationGuide::SetFlag(int flag) {
    flag_ = flag;
    HOST_CALL(static_cast<const void*>(this), flag);
}
void OperationGuide::SetLayout(const CseRef& layout, int hasPages) {
    layout_ = layout;
    HOST_CALL(static_cast<const void*>(this), static_cast<const void*>(layout.get()), hasPages);
}
void OperationGuide::Open() {
    open_ = true;
    HOST_CALL(static_cast<const void*>(this));
}
void OperationGuide::Draw() {
    if (open_) HOST_CALL(static_cast<const void*>(this));
}

bool OperationGuideControl::IsOpen(const OperationGuide* guide) { return OperationGuideAccess::IsOpen(guide); }
