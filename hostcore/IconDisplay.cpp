/*
 * Keeps a fixed set of icon slots, each with a kind, a value, a position and a flash timer.
 * SetSlot and Flash fill them, Update runs the timers down and Draw traces the slots that are
 * shown. Init also creates the layout that GetNode reads; before it, or after Release, GetNode
 * returns null.
 */
#include "host/IconDisplay.h"

#include "host/Layout.h"
#include "host/Trace.h"

namespace {
// Pale to deep red as a part wears.
constexpr uint32_t kLevelColours[SlotIcons::kLevels] = {0xFFFFFFFFu, 0xFFFFF0A0u, 0xFFFFD060u,
                                                        0xFFFFA040u, 0xFFFF6020u, 0xFFFF0000u};
constexpr uint32_t kHighlightColours[2] = {0xFFFF0000u, 0xFFFFFFFFu};
}  // namespace

SlotIcons::SlotIcons() : flags(), slots_(), time_(0.0f), layout_(nullptr) { HostTrace::ObjectCreated(this); }

SlotIcons::~SlotIcons() {
    Release();
    HostTrace::ObjectReleased(this);
}

void SlotIcons::Init() {
    HOST_CALL(static_cast<const void*>(this));
    // A repeated Init keeps the existing layout but still empties the slots and restarts the
    // clock.
    if (!layout_) layout_ = new CSE();
    for (Slot& s : slots_) s = Slot{false, 0, 0, 0.0f, 0.0f, 0.0f};
    time_ = 0.0f;
}

// Can run twice, as the destructor calls it again: the pointer is null by then and deleting null
// does nothing.
void SlotIcons::Release() {
    delete layout_;
    layout_ = nullptr;
}

void SlotIcons::Update(float dt) {
    time_ += dt;
    for (Slot& s : slots_)
        if (s.flash > 0.0f) s.flash -= dt;
}

void SlotIcons::Draw() {
    for (int i = 0; i < kSlots; ++i) {
        const Slot& s = slots_[i];
        if (s.shown) HOST_CALL(static_cast<const void*>(this), i, s.kind, s.value, s.x, s.y);
    }
}

void SlotIcons::SetSlot(int slot, int kind, int value, float x, float y) {
    if (!InRange(slot)) return;
    // Limits the value to the levels that have a colour, 0 to kLevels - 1.
    value = value < 0 ? 0 : value >= kLevels ? kLevels - 1 : value;
    Slot& s = slots_[slot];
    // Traced only when something differs, so setting the same slot in each frame adds no entries.
    if (!s.shown || s.kind != kind || s.value != value || s.x != x || s.y != y)
        HOST_CALL(static_cast<const void*>(this), slot, kind, value, x, y);
    s.shown = true;
    s.kind = kind;
    s.value = value;
    s.x = x;
    s.y = y;
}

void SlotIcons::HideSlot(int slot) {
    if (InRange(slot)) slots_[slot].shown = false;
}

bool SlotIcons::IsSlotSettled(int slot) const {
    const bool settled = !IsFlashing(slot);
    HOST_CALL(static_cast<const void*>(this), slot, settled);
    return settled;
}

void SlotIcons::Flash(int slot) {
    if (!InRange(slot)) return;
    HOST_CALL(static_cast<const void*>(this), slot);
    slots_[slot].flash = kFlashSeconds;
}

ColorArgb SlotIcons::GetLevelColor(int level) {
    // Out-of-range levels take the nearest end, which keeps the index inside the table.
    level = level < 0 ? 0 : level >= kLevels ? kLevels - 1 : level;
    return ColorArgb{kLevelColours[level]};
}

ColorArgb SlotIcons::HighlightColor() const {
    // Even periods give the first colour and odd ones the second, starting with the first after
    // Init.
    const int phase = int(time_ / kPulseSeconds) & 1;
    return ColorArgb{kHighlightColours[phase]};
}

CSENode* SlotIcons::GetNode(int index) { return layout_ ? layout_->GetNodeAt(index) : nullptr; }

// Steps of 20: 19 gives 0, 20 gives 1, 99 gives 4, and 100 or more gives 5.
int SlotIcons::ValueOf(int rating) { return rating <= 0 ? 0 : (rating >= 100 ? 5 : rating / 20); }
