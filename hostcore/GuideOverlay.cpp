/*
 * Models an on-screen guide of text parts and buttons without showing it. Calls that change the
 * guide trace themselves and update one shared GuideState, which GuideOverlayControl reads back.
 * The state does not live in the GuideOverlay object, so all objects of that class see the same
 * guide. Marks drawn through MarkIcon collect in the same state until TakeMarks fetches them.
 */
#include "host/GuideOverlay.h"

#include <algorithm>
#include <map>

#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/GuideOverlayControl.h"

namespace {
struct GuideState {
    int mode = 0;
    // Text and visibility are independent: a part can have text while hidden, or be visible with
    // none.
    std::map<int, std::string> texts;
    // Holds no part twice; SetPartVisible checks before it adds.
    std::vector<int> visible;
    // One entry at most for each button, in the order of the latest AddButton.
    std::vector<GuideOverlayControl::Button> buttons;
    // Grows with each MarkIcon::Draw until TakeMarks or a module reset empties it.
    std::vector<GuideOverlayControl::Mark> marks;
    int hidden = 0;
    // A percentage that Fade turns into a fraction. SetAlpha stores its argument without limiting
    // it.
    float alpha = 100.0f;
    GuideOverlayControl::PanelMetrics panel;
};
GuideState& GuideOverlayData() {
    static GuideState state;
    return state;
}
// Assigning a fresh state covers all fields, so a new one needs only its initialiser.
void ResetGuide() { GuideOverlayData() = GuideState(); }
StandIn::Module g_guideOverlayModule("GuideOverlay", &ResetGuide);
}  // namespace

// Mode, alpha, marks, the hide flag and the panel metrics survive this.
void GuideOverlay::Clear() {
    HOST_CALL();
    GuideOverlayData().texts.clear();
    GuideOverlayData().visible.clear();
    GuideOverlayData().buttons.clear();
}
// Unlike Clear this keeps the buttons, but it sets the mode and returns alpha to full.
void GuideOverlay::Reset(int mode) {
    HOST_CALL(mode);
    GuideState& g = GuideOverlayData();
    g.mode = mode;
    g.texts.clear();
    g.visible.clear();
    g.alpha = 100.0f;
}
void GuideOverlay::SetPanelMetrics(int part, float scale, int spacing, int margin) {
    HOST_CALL(part, scale, spacing, margin);
    // The last value restarts the refresh count, so it tells how often RefreshPanel ran since the
    // metrics were last set.
    GuideOverlayData().panel = GuideOverlayControl::PanelMetrics{part, scale, spacing, margin, 0};
}
void GuideOverlay::RefreshPanel() {
    HOST_CALL();
    ++GuideOverlayData().panel.refreshed;
}
void GuideOverlay::SetMode(int mode) {
    HOST_CALL(mode);
    GuideOverlayData().mode = mode;
}
void GuideOverlay::AddButton(uint32_t button, int label) {
    HOST_CALL(button, label);
    auto& b = GuideOverlayData().buttons;
    // Removing the old entry first keeps the button unique. Adding it again moves it to the end of
    // the list and drops the pressed state and colour it had.
    b.erase(
        std::remove_if(b.begin(), b.end(), [&](const GuideOverlayControl::Button& x) { return x.button == button; }),
        b.end());
    b.push_back(GuideOverlayControl::Button{button, label});
}
void GuideOverlay::ClearButtons() {
    HOST_CALL();
    GuideOverlayData().buttons.clear();
}
void GuideOverlay::RemoveButton(uint32_t button) {
    HOST_CALL(button);
    auto& b = GuideOverlayData().buttons;
    b.erase(
        std::remove_if(b.begin(), b.end(), [&](const GuideOverlayControl::Button& x) { return x.button == button; }),
        b.end());
}
// Labels need not be unique, so this can remove several buttons at once.
void GuideOverlay::RemoveButtonByLabel(int label) {
    HOST_CALL(label);
    auto& b = GuideOverlayData().buttons;
    b.erase(std::remove_if(b.begin(), b.end(), [&](const GuideOverlayControl::Button& x) { return x.label == label; }),
            b.end());
}
namespace {
// The pointer leads into the vector, so it must not be kept across a call that adds or removes
// buttons.
GuideOverlayControl::Button* FindGuideButton(uint32_t button) {
    for (GuideOverlayControl::Button& b : GuideOverlayData().buttons)
        if (b.button == button) return &b;
    return nullptr;
}
}  // namespace
void GuideOverlay::SetButtonPressed(uint32_t button, int pressed) {
    HOST_CALL(button, pressed);
    // A button that is not in the list is traced but changes nothing.
    if (GuideOverlayControl::Button* b = FindGuideButton(button)) b->pressed = pressed;
}
bool GuideOverlay::IsButtonBusy(uint32_t button) { return HOST_RETURN(false, button); }
void GuideOverlay::SetButtonColor(uint32_t button, uint32_t argb) {
    HOST_CALL(button, argb);
    if (GuideOverlayControl::Button* b = FindGuideButton(button)) b->colour = argb;
}
void GuideOverlay::RefreshButtons() { HOST_CALL(); }
float GuideOverlay::Fade() const { return GuideOverlayData().alpha / 100.0f; }
void GuideOverlay::Suspend() { HOST_CALL(); }
void GuideOverlay::Resume() { HOST_CALL(); }
void GuideOverlay::SetPartVisible(int a, int b, int c) {
    HOST_CALL(a, b, c);
    // A negative number marks an unused argument: (3, -1, -1) shows part 3 alone.
    for (int p : {a, b, c})
        if (p >= 0 && std::find(GuideOverlayData().visible.begin(), GuideOverlayData().visible.end(), p) ==
                          GuideOverlayData().visible.end())
            GuideOverlayData().visible.push_back(p);
}
// Takes parts off the visible list but keeps their text for when they are shown again.
void GuideOverlay::SetPartHidden(int a, int b, int c) {
    HOST_CALL(a, b, c);
    auto& v = GuideOverlayData().visible;
    for (int p : {a, b, c})
        if (p >= 0) v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
// Drops texts and visibility only; buttons, mode and alpha stay.
void GuideOverlay::ResetParts() {
    HOST_CALL();
    GuideOverlayData().texts.clear();
    GuideOverlayData().visible.clear();
}
void GuideOverlay::SetAlpha(float alpha) {
    HOST_CALL(alpha);
    GuideOverlayData().alpha = alpha;
}
// Both fades reach their end value at once; the duration is only traced.
void GuideOverlay::FadeIn(float seconds) {
    HOST_CALL(seconds);
    GuideOverlayData().alpha = 100.0f;
}
void GuideOverlay::FadeOut(float seconds) {
    HOST_CALL(seconds);
    GuideOverlayData().alpha = 0.0f;
}
void GuideOverlay::SetPartText(int part, const char* text) {
    HOST_CALL(part, text);
    // Null is stored as an empty text, since a std::string must not be built from a null pointer.
    GuideOverlayData().texts[part] = text ? text : "";
}
void GuideOverlay::StartCounter(int counter, int mode) { HOST_CALL(counter, mode); }
bool GuideOverlay::IsCounterBusy(int counter) { return HOST_RETURN(false, counter); }
void GuideOverlay::Open() { HOST_CALL(); }
// The stand-in's bar has no fades, press animations or rolling counters
// (StartCounter rolls at once), so time moves nothing.
void GuideOverlay::Update(float) {}
void GuideOverlay::Draw() { HOST_CALL(); }
void GuideOverlay::SetHidden(int hidden) {
    // Neither Clear nor Reset touches this flag, and Draw does not look at it.
    GuideOverlayData().hidden = hidden;
    HOST_CALL(hidden);
}
bool GuideOverlay::IsHidden() const { return GuideOverlayData().hidden != 0; }

GuideOverlay* GetGuideOverlay() {
    static GuideOverlay guide;
    return &guide;
}

void MarkIcon::Draw(ColorArgb colour, int x, int y) {
    HOST_CALL(colour.argb, x, y);
    GuideOverlayData().marks.push_back(GuideOverlayControl::Mark{x, y});
}
// Only traced: these marks do not turn up in TakeMarks.
void DrawSmallMark(int kind, ColorArgb colour, int x, int y, float sx, float sy) {
    HOST_CALL(kind, colour.argb, x, y, sx, sy);
}
MarkIcon* GetMarkIcon() {
    static MarkIcon icon;
    return &icon;
}

namespace GuideOverlayControl {
const PanelMetrics& Panel() { return GuideOverlayData().panel; }
int Mode() { return GuideOverlayData().mode; }
std::string PartText(int part) {
    // Uses find because operator[] would add an empty entry for a part that was merely asked
    // about.
    auto it = GuideOverlayData().texts.find(part);
    return it == GuideOverlayData().texts.end() ? std::string() : it->second;
}
bool IsPartVisible(int part) {
    return std::find(GuideOverlayData().visible.begin(), GuideOverlayData().visible.end(), part) !=
           GuideOverlayData().visible.end();
}
const std::vector<Button>& Buttons() { return GuideOverlayData().buttons; }
float Alpha() { return GuideOverlayData().alpha; }
const Button* FindButton(uint32_t button) { return FindGuideButton(button); }
bool HasButton(uint32_t button) {
    for (const Button& b : GuideOverlayData().buttons)
        if (b.button == button) return true;
    return false;
}
std::vector<Mark> TakeMarks() {
    std::vector<Mark> out;
    // The swap leaves the stored list empty, so each mark is handed out once.
    out.swap(GuideOverlayData().marks);
    return out;
}
}  // namespace GuideOverlayControl

void GuideOverlay_Commit(GuideOverlay* overlay) { HOST_CALL(static_cast<const void*>(overlay)); }
void GuideOverlay::SetLayoutMode(int mode) { HOST_CALL(mode); }
void GuideOverlay::ConfirmButtons() { HOST_CALL(); }
void GuideOverlay::Tick() {}
