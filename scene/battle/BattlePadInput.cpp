#include "scene/battle/BattlePadInput.h"

#include <cstring>

#include "host/Adhoc.h"
#include "host/GameData.h"
#include "host/Pad.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

void BattlePadInput::Reset() {
    adhoc = 0;
    ownSlot = -1;
    linkState = 0;
    clearFrames = 0;
    held = pressed = mask = extraA = 0;
    stickX = stickY = extraB = 0.0f;
    std::memset(records, 0, sizeof(records));
    std::memset(yaws, 0, sizeof(yaws));
}

// Ending hostcore's network mode on release needs its EndNetworkMode call,
// which the ad hoc module does not offer yet.
void BattlePadInput::Release() {}

void BattlePadInput::MaskButtons(uint32_t bits) {
    mask = bits;
    held &= ~bits;
    pressed &= ~bits;
}

// The lockstep exchange of an ad hoc battle comes with the ad hoc input
// exchange; until then every battle reads its own pad, and an ad hoc battle
// puts it into the local player's record.
float BattlePadInput::Update(float ticks) {
    const PadState* pad = GetPad();
    uint32_t nowHeld = pad ? pad->held : 0;
    mask &= nowHeld;
    held = nowHeld & ~mask;
    pressed = (pad ? pad->pressed : 0) & ~mask;
    stickX = pad ? float(pad->stickX) / 127.0f : 0.0f;
    stickY = pad ? float(pad->stickY) / 127.0f : 0.0f;
    if (!adhoc) return ticks;
    if (ownSlot == -1 && NetStatePtr) {
        // The peers' table may hold anything: only the four slots are taken.
        int32_t slot = NetStatePtr->S32(NetState::PlayerEntry(NetState::OwnPlayer(NetStatePtr)) + NetState::kEntrySlot);
        if (slot >= 0 && slot < kSlots) ownSlot = slot;
    }
    std::memset(records, 0, sizeof(records));
    if (ownSlot >= 0 && ownSlot < kSlots)
        records[ownSlot] = PadRecord{held, pressed, stickX, stickY, extraA, extraB, mask};
    return ticks;
}

void BattlePadInput::ClearFighterInput() { std::memset(records, 0, sizeof(records)); }
