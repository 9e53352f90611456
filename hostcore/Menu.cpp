/*
 * Runs a list menu from opening to decision. The holder adds entries, registers callbacks and
 * calls Open; each Update then counts the opening down, moves a wrapping cursor or offers the
 * entry under it to the decide callback. Once a choice is accepted, input is ignored until Open is
 * called again.
 */
#include "host/Menu.h"

#include "host/Pad.h"
#include "host/Trace.h"

namespace {
// EntryText returns a reference, so a bad index needs a string that outlives the call.
const std::string kNoEntryText;
}

Menu::Menu() { HostTrace::ObjectCreated(this); }
Menu::~Menu() { HostTrace::ObjectReleased(this); }
void Menu::Init() { HOST_CALL(static_cast<const void*>(this)); }
void Menu::Term() {
    HOST_CALL(static_cast<const void*>(this));
    state_ = kClosed;
}
void Menu::SetStyle(int style) { style_ = style; }
void Menu::AddEntry(const char* text, int id) {
    HOST_CALL(static_cast<const void*>(this), text, id);
    entries_.push_back(Entry{text ? text : "", id, 0});
}
void Menu::SetEntryState(int id, int state, int flag) {
    HOST_CALL(static_cast<const void*>(this), id, state, flag);
    // The loop does not stop at a match: entries sharing an id all change state.
    for (Entry& e : entries_)
        if (e.id == id) e.state = state;
}
void Menu::SetDecideCallback(MenuEntryFn fn, void* context) {
    decide_ = fn;
    decideContext_ = context;
}
void Menu::SetCursorCallback(MenuEntryFn fn, void* context) {
    moved_ = fn;
    movedContext_ = context;
}
void Menu::Open(int animate) {
    HOST_CALL(static_cast<const void*>(this), animate);
    state_ = kOpening;
    openFrames_ = animate ? kOpenFrames : 0;
}
void Menu::SetCursor(int index) {
    // Clamps to the list: with three entries, 7 becomes 2 and -1 becomes 0. The cursor callback is
    // not called from here.
    cursor_ = entries_.empty() ? 0 : index < 0 ? 0 : index >= EntryCount() ? EntryCount() - 1 : index;
    HOST_CALL(static_cast<const void*>(this), cursor_);
}
int Menu::GetCursorId() const { return EntryId(cursor_); }
int Menu::EntryId(int index) const { return index >= 0 && index < EntryCount() ? entries_[size_t(index)].id : -1; }
const std::string& Menu::EntryText(int index) const {
    return index >= 0 && index < EntryCount() ? entries_[size_t(index)].text : kNoEntryText;
}
bool Menu::IsEntryAvailable(int index) const {
    return index >= 0 && index < EntryCount() && entries_[size_t(index)].state != kUnavailable;
}

void Menu::Update(float) {
    if (state_ == kOpening) {
        // Even with no frames to wait, the first Update only switches to waiting; input is read
        // from the next one.
        if (openFrames_-- <= 0) state_ = kWaiting;
        return;
    }
    if (state_ != kWaiting || entries_.empty()) return;
    int moved = cursor_;
    if (Pad::IsRepeatedWithStick(kPadUp))
        moved = cursor_ == 0 ? EntryCount() - 1 : cursor_ - 1;
    else if (Pad::IsRepeatedWithStick(kPadDown))
        moved = cursor_ + 1 == EntryCount() ? 0 : cursor_ + 1;
    if (moved != cursor_) {
        cursor_ = moved;
        if (moved_) moved_(movedContext_, cursor_, GetCursorId());
        return;
    }
    if (Pad::IsPressed(kPadCircle) && IsEntryAvailable(cursor_)) {
        HostTrace::Event("Menu::Decide", static_cast<const void*>(this), cursor_, GetCursorId());
        // A zero result from the callback refuses the choice and leaves the menu waiting for
        // another.
        if (decide_ && decide_(decideContext_, cursor_, GetCursorId())) state_ = kDecided;
    }
}
void Menu::Draw() { HOST_CALL(static_cast<const void*>(this), cursor_); }
