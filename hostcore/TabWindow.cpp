/*
 * Keeps one shared window of captioned tabs, each pointing to a list box, and moves between them
 * with the L and R pad buttons. Update runs the frame and steps the tabs until UpdateInput has
 * been called once; from then on UpdateInput does the stepping and passes time to the current
 * list. A scene that asks for the previous or next tab itself turns the built-in stepping off.
 * These modes last until Reset.
 */
#include "host/TabWindow.h"

#include "host/ListBox.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"

namespace {
TabWindow& SharedTabWindow() {
    static TabWindow window;
    return window;
}
void ResetTabWindow() { SharedTabWindow().Reset(); }
void ListTabLists(std::vector<const void*>* out);
// The tabs point into the overlay's lists.
StandIn::Module g_tabWindowModule("TabWindow", &ResetTabWindow, &ResetTabWindow, &ListTabLists);
const std::string kNoCaption;
}  // namespace

void TabWindow::SetTabControl(uint32_t captionKey, ListBox* list) {
    // Key 0 means no caption and skips the message lookup.
    AddTab(captionKey ? MessageTable::GetText(captionKey) : "", list);
}
void TabWindow::AddTab(const char* caption, ListBox* list) {
    HOST_CALL(caption, static_cast<const void*>(list));
    // The caption is copied, but the list is kept as a bare pointer, so it must stay alive until
    // Reset drops the tab.
    tabs_.push_back(Tab{caption ? caption : "", list});
}
void TabWindow::SelectTab(int tab, int animate) {
    HOST_CALL(tab, animate);
    // An index outside the tabs leaves the selection as it was; animate is only traced.
    if (tab >= 0 && tab < TabCount()) current_ = tab;
}
const std::string& TabWindow::TabCaption(int tab) const {
    return tab >= 0 && tab < TabCount() ? tabs_[size_t(tab)].caption : kNoCaption;
}
ListBox* TabWindow::TabList(int tab) const { return tab >= 0 && tab < TabCount() ? tabs_[size_t(tab)].list : nullptr; }
// Compares addresses, so a null argument matches a tab that was added without a list.
bool TabWindow::Shows(const ListBox* list) const {
    for (const Tab& t : tabs_)
        if (t.list == list) return true;
    return false;
}
namespace {
// The frame's opening animation.
constexpr uint32_t kFrameOpen = 0x6F70656Eu;
}  // namespace

void TabWindow::Update(float dt) {
    frame_.Update(dt);
    if (!inputTaken_) StepTabs();
}
void TabWindow::UpdateInput(float dt) {
    HOST_CALL(dt);
    inputTaken_ = true;
    StepTabs();
    // Fetched after StepTabs, so on a tab change the newly selected list gets this update.
    if (ListBox* list = GetCurrentControl()) list->Update(dt);
}
void TabWindow::StepTabs() {
    if (scenePicksTabs_) return;
    // There is no wrap-around: with three tabs, R on tab 2 fails because 3 < 3 is false. When both
    // buttons are pressed, R wins unless the last tab is already current.
    if (Pad::IsPressed(kPadR) && current_ + 1 < TabCount())
        SelectTab(current_ + 1, 1);
    else if (Pad::IsPressed(kPadL) && current_ > 0)
        SelectTab(current_ - 1, 1);
}
bool TabWindow::IsPrevTabRequested() const {
    // Asking is what hands tab choice to the scene: from here StepTabs returns at once, so one
    // press can't be acted on twice.
    scenePicksTabs_ = true;
    return Pad::IsPressed(kPadL);
}
bool TabWindow::IsNextTabRequested() const {
    scenePicksTabs_ = true;
    return Pad::IsPressed(kPadR);
}
// Only traced: the number of tabs comes from the AddTab calls.
void TabWindow::SetTabCount(int count) { HOST_CALL(count); }
void TabWindow::SetTabSize(int width, int height) { HOST_CALL(width, height); }
void TabWindow::SetColor(uint32_t argb) { HOST_CALL(argb); }
void TabWindow::SetFrame(int kind, int x, int y, int width, int height, int depth, int mode) {
    HOST_CALL(kind, x, y, width, height, depth, mode);
    frameX_ = x;
    frameY_ = y;
    frame_.PlayAnimation(kFrameOpen, 0.0f);
}
void TabWindow::SetTitle(const char* title) {
    HOST_CALL(title);
    title_ = title ? title : "";
}
void TabWindow::Draw() { HOST_CALL(current_, TabCount()); }
void TabWindow::DrawTabs() {
    HOST_CALL(current_, TabCount());
    // Only the current tab's list is drawn, and none when there is no current control.
    if (ListBox* list = GetCurrentControl()) list->Draw();
}
void TabWindow::Reset() {
    tabs_.clear();
    current_ = 0;
    offset_ = 0;
    scenePicksTabs_ = false;
    inputTaken_ = false;
    frame_ = CSENode();
    frameX_ = frameY_ = 0;
    flagByte = 0;
    title_.clear();
}
TabWindow* GetTabWindow() { return &SharedTabWindow(); }

namespace {
void ListTabLists(std::vector<const void*>* out) {
    for (int t = 0; t < SharedTabWindow().TabCount(); ++t)
        if (const ListBox* list = SharedTabWindow().TabList(t)) out->push_back(list);
}
}  // namespace
