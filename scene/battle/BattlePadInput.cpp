#include "scene/battle/BattlePadInput.h"

#include "host/Pad.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattlePadInput::Reset() {
    adhoc = 0;
    ownSlot = -1;
    linkState = 0;
    held = pressed = mask = 0;
}

// Ending hostcore's network mode on release needs its EndNetworkMode call,
// which the ad hoc module does not offer yet.
void BattlePadInput::Release() {}

void BattlePadInput::MaskButtons(uint32_t bits) {
    mask = bits;
    held &= ~bits;
    pressed &= ~bits;
}

float BattlePadInput::Update(float ticks) {
    const PadState* pad = GetPad();
    uint32_t nowHeld = pad ? pad->held : 0;
    // A masked button stays out until it is let go.
    mask &= nowHeld;
    held = nowHeld & ~mask;
    pressed = (pad ? pad->pressed : 0) & ~mask;
    return ticks;
}

void BattlePadInput::ClearFighterInput() {}
