/*
 * Turns one step of raw pad input into held buttons with a direction, and keeps a short history of
 * presses. Read or SetFromVirtualPad fills the raw fields first; Update then derives the direction
 * and stores the step, and GetRecentPresses looks back through what Update stored.
 */
#include "scene/battle/fighter/FighterPad.h"

#include <cmath>
#include <cstring>

#include "host/Adhoc.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePadInput.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
constexpr uint32_t kDirectionBits = 0xF0;
// Indexed like kDpadYaw: entry i of both tables describes the same direction, so they must be
// changed together.
constexpr uint32_t kDirectionOf[8] = {0x10, 0x30, 0x20, 0x60, 0x40, 0xC0, 0x80, 0x90};
constexpr float kDpadYaw[8] = {180.0f, 135.0f, 90.0f, 45.0f, 0.0f, -45.0f, -90.0f, -135.0f};
constexpr float kPushed = 0.4f;
constexpr uint32_t kCircle = 0x2000;
constexpr float kPadRadToDeg = 57.29577951f;
}  // namespace

// The added 22.5 centres each 45 degree sector on its direction: 90 gives 112.5 / 45 = 2.5, so
// index 2. The mask folds -180, which gives 8, back onto index 0.
int StickDirectionIndex(float yaw) { return int((180.0f - yaw + 22.5f) / 45.0f) & 7; }

void FighterPad::Bind(Fighter* f) {
    fighter = f;
    held = pressed = heldWithDirections = spare = 0;
    stickX = stickY = stickYaw = 0.0f;
    ClearHistory();
}

void FighterPad::ClearInput() {
    held = pressed = 0;
    stickX = stickY = 0.0f;
    heldWithDirections = 0;
    stickYaw = 0.0f;
    spare = 0;
}

void FighterPad::ClearHistory() { std::memset(history, 0, sizeof history); }

void FighterPad::Read(bool local) {
    BattleManager* m = BattleManager::Current();
    const BattlePadInput* input = m ? m->padInput : nullptr;
    if (!fighter || !input) return ClearInput();
    if (input->adhoc) {
        if (fighter->slot < 0 || fighter->slot >= BattlePadInput::kSlots) return ClearInput();
        // Just the raw fields are copied; heldWithDirections and stickYaw stay as they were until
        // Update derives them. This path also returns before the pause view's circle is masked
        // out.
        const PadRecord& r = input->records[fighter->slot];
        held = r.held;
        pressed = r.pressed;
        stickX = r.stickX;
        stickY = r.stickY;
        return;
    }
    if (!local) return ClearInput();
    held = input->held;
    pressed = input->pressed;
    stickX = input->stickX;
    stickY = input->stickY;
    // The circle that resumed the battle from the pause view is not input.
    if (m->pauseInput && (m->pauseInput->state & BattlePauseInput::kPauseOverride)) {
        held &= ~kCircle;
        pressed &= ~kCircle;
    }
}

void FighterPad::SetFromVirtualPad(uint32_t h, uint32_t p, float x, float y, uint32_t withDirections, float yaw,
                                   uint32_t s) {
    held = h;
    pressed = p;
    stickX = x;
    stickY = y;
    heldWithDirections = withDirections;
    stickYaw = yaw;
    spare = s;
}

void FighterPad::Update(float step) {
    const bool moved = std::fabs(stickX) > 0.00001f || std::fabs(stickY) > 0.00001f;
    // A stick pushed far enough replaces the pad's direction bits; otherwise those bits stand. A
    // stick at (0, -1) gives yaw 180, index 0 and bit 0x10.
    if (moved && std::sqrt(stickX * stickX + stickY * stickY) > kPushed) {
        stickYaw = std::atan2(stickX, stickY) * kPadRadToDeg;
        heldWithDirections = (held & ~kDirectionBits) | kDirectionOf[StickDirectionIndex(stickYaw)];
        // history[0] is still the previous step here, because the shift comes later. Going from
        // 0x10 to 0x30 therefore reports 0x20 alone as newly pressed.
        const uint32_t newDirections = heldWithDirections & ~history[0].heldWithDirections & kDirectionBits;
        pressed = (pressed & ~kDirectionBits) | newDirections;
    } else {
        heldWithDirections = held;
        // A combination outside the eight exact ones, such as 0x50, is treated as 0x10 and gives
        // yaw 180.
        stickYaw = (held & kDirectionBits) ? DirectionYaw(GetDpadDirection(held) >= 0 ? held : 0x10) : 0.0f;
    }
    for (int i = kHistory - 1; i > 0; --i) history[i] = history[i - 1];
    history[0] = Entry{heldWithDirections, pressed, step};
    if (AdhocSession* link = GetAdhocSession()) link->CountInput();
}

uint32_t FighterPad::GetRecentPresses(float ticks) const {
    uint32_t out = 0;
    float age = 0.0f;
    for (const Entry& e : history) {
        // The entry's own step counts towards its age before the test. With steps of 1 and ticks
        // of 3, the newest three entries are taken and the fourth ends the loop.
        age += e.step;
        if (age > ticks) break;
        out |= e.pressed;
    }
    return out;
}

int FighterPad::GetDpadDirection(uint32_t bits) {
    const uint32_t d = bits & kDirectionBits;
    for (int i = 0; i < 8; ++i)
        if (kDirectionOf[i] == d) return i;
    return -1;
}

float FighterPad::DirectionYaw(uint32_t bits) {
    const int d = GetDpadDirection(bits);
    return d >= 0 ? kDpadYaw[d] : 0.0f;
}
