/*
 * Keeps a registry of the job windows that exist and turns pad presses into calls on the callbacks
 * their opener supplied. Open stores a copy of the record and links, but Update ignores the pad
 * until GetState has been asked once while the window is open. Kind 0 then reports one decision
 * with its cursor, and other kinds send two notifications, one a press. The JobWindowControl
 * functions find an open window by kind and call the same callbacks directly, without a pad.
 */
#include "host/JobWindow.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/Pad.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/JobWindowControl.h"

// What the control reads of a window.
struct JobWindowAccess {
    static int Kind(const JobWindow* w) { return w->kind_; }
    static bool IsOpen(const JobWindow* w) { return w->open_; }
    static std::vector<uint8_t>& Record(JobWindow* w) { return w->record_; }
    static JobWindowLinks& Links(JobWindow* w) { return w->links_; }
};

namespace {
// Holds bare pointers, added by the constructor and removed by the destructor. As a function-local
// static it exists before its first use, whatever the static initialisation order.
std::vector<JobWindow*>& Windows() {
    static std::vector<JobWindow*> windows;
    return windows;
}

// The overlay's windows are its own members and are gone already.
void ForgetWindows() { Windows().clear(); }

// The open windows call back into the scene that opened them.
void ListJobWindowsHeld(std::vector<const void*>* out) {
    for (JobWindow* w : Windows())
        if (JobWindowAccess::IsOpen(w) && JobWindowAccess::Links(w).context)
            out->push_back(JobWindowAccess::Links(w).context);
}

StandIn::Module g_jobWindowModule("JobWindow", &ForgetWindows, &ForgetWindows, &ListJobWindowsHeld);

JobWindow* OpenWindow(int kind) {
    // With two open windows of one kind, the one constructed first is returned.
    for (JobWindow* w : Windows())
        if (JobWindowAccess::Kind(w) == kind && JobWindowAccess::IsOpen(w)) return w;
    return nullptr;
}
}  // namespace

JobWindow::JobWindow(int kind) : kind_(kind) { Windows().push_back(this); }
// A later window built where this one stood is another object to the trace.
JobWindow::~JobWindow() {
    HostTrace::ObjectReleased(this);
    std::vector<JobWindow*>& w = Windows();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}
void JobWindow::Open(const uint8_t* record, uint32_t size, const JobWindowLinks* links) {
    HOST_CALL(static_cast<const void*>(this), kind_, size);
    // A null record counts as zero bytes whatever size says, leaving record_ empty.
    record_.assign(record, record + (record ? size : 0));
    links_ = links ? *links : JobWindowLinks();
    open_ = true;
    running_ = false;
    presses_ = 0;
    cursor_ = 0;
}
void JobWindow::Update(float dt) {
    HOST_CALL(static_cast<const void*>(this), dt);
    if (!open_ || !running_) return;
    const uint32_t pressed = GetPad()->pressed;
    void* context = links_.context;
    if (kind_ == 0) {
        if (pressed & kPadUp) cursor_ = std::max(cursor_ - 1, 0);
        // The cursor stops at both ends, 0 and 4, and does not wrap.
        if (pressed & kPadDown) cursor_ = std::min(cursor_ + 1, 4);
        const bool attempt = (pressed & kPadCircle) != 0;
        if ((attempt || (pressed & kPadSquare)) && presses_ == 0 && links_.decide) {
            // Set before the callback, so a callback that calls Open again keeps the fresh count
            // of 0. If both buttons are pressed, circle wins and 1 is sent.
            presses_ = 1;
            links_.decide(0, context, uint8_t(cursor_), attempt ? 1 : 0);
        }
        return;
    }
    if (!(pressed & kPadCircle) || presses_ >= 2) return;
    // Result: pay, then close; rank result: its cue, then close.
    static const int kOrder[2][2] = {{0, 1}, {1, 0}};
    // Kind 1 calls notify[0] and then notify[1]; other nonzero kinds call 1 and then 0. The press
    // is counted even when that callback is null.
    const int which = kOrder[kind_ == 1 ? 0 : 1][presses_++];
    if (links_.notify[which]) links_.notify[which](0, context);
}
void JobWindow::Draw() { HOST_CALL(static_cast<const void*>(this)); }
void JobWindow::Term() {
    HOST_CALL(static_cast<const void*>(this));
    open_ = false;
    // Dropping the links also stops the context being listed as held; record_ keeps its bytes.
    links_ = JobWindowLinks();
}
int JobWindow::GetState() {
    running_ = open_;
    return HOST_RETURN(open_ ? 1 : 0, static_cast<const void*>(this));
}
void JobWindow::FormatDefaultText(uint16_t* out, int capacity, int line) {
    HOST_CALL(static_cast<const void*>(this), capacity, line);
    if (!out || capacity <= 0) return;
    // "Line n" as 16-bit characters, cut to the capacity.
    char text[16];
    std::snprintf(text, sizeof(text), "Line %d", line);
    int i = 0;
    // One unit is kept for the terminator: capacity 4 gives "Lin" and a zero, capacity 1 just the
    // zero.
    for (; i < capacity - 1 && text[i]; ++i) out[i] = uint16_t(uint8_t(text[i]));
    out[i] = 0;
}
bool RankResultWindow::IsPromoted() { return HOST_RETURN(false, static_cast<const void*>(this)); }

// The leading :: picks the file's own function; without it this member would call itself.
JobWindow* JobWindowControl::OpenWindow(int kind) { return ::OpenWindow(kind); }
const std::vector<uint8_t>& JobWindowControl::Record(JobWindow* window) { return JobWindowAccess::Record(window); }
const JobWindowLinks& JobWindowControl::Links(JobWindow* window) { return JobWindowAccess::Links(window); }
bool JobWindowControl::Decide(uint8_t a, uint8_t b) {
    JobWindow* w = ::OpenWindow(0);
    if (!w || !JobWindowAccess::Links(w).decide) return false;
    // Leaves presses_ alone, so a later button press can still decide.
    JobWindowAccess::Links(w).decide(0, JobWindowAccess::Links(w).context, a, b);
    return true;
}
bool JobWindowControl::Notify(int kind, int which) {
    JobWindow* w = ::OpenWindow(kind);
    if (!w || which < 0 || which > 2 || !JobWindowAccess::Links(w).notify[which]) return false;
    JobWindowAccess::Links(w).notify[which](0, JobWindowAccess::Links(w).context);
    return true;
}
bool JobWindowControl::AskText(int kind, uint16_t* out, int capacity, int line) {
    JobWindow* w = ::OpenWindow(kind);
    if (!w || !JobWindowAccess::Links(w).text) return false;
    // True means the callback was called, not that it wrote text.
    JobWindowAccess::Links(w).text(0, JobWindowAccess::Links(w).context, out, capacity, line);
    return true;
}
