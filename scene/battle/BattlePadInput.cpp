/*
 * Samples the pad once per frame and decides how many ticks the battle runs with, zero meaning
 * that it stands still. Without an ad hoc link, Update stops after the sample and hands the ticks
 * back unchanged. With one, it either fills the records from the local pad or blocks in Exchange
 * until received input, an error, a timeout or the end of the fight lets it go. RelayCpuInput
 * copies the records into the CPU fighters' pads, so it needs the frame's Update to have run
 * first. linkState steers all this: 0 runs, 1 handles a lost link and 2 holds the battle.
 */
#include "scene/battle/BattlePadInput.h"

#include <cstring>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/GameData.h"
#include "host/Graphics.h"
#include "host/LoadingScreen.h"
#include "host/Pad.h"
#include "host/Trace.h"
#include "host/NetState.h"
#include "host/NetMode.h"
#include "scene/battle/BattleManager.h"
#include "scene/battle/BattlePauseInput.h"
#include "scene/battle/camera/BattleCameraManager.h"
#include "scene/battle/camera/BattleCameraNormal.h"
#include "scene/battle/fighter/BattleFighterManager.h"
#include "scene/battle/fighter/Fighter.h"
#include "scene/battle/fighter/FighterPad.h"
#include "scene/battle/screen/BattleConditionDisplay.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Console pad bit -> packed bit.
struct ButtonPair {
    uint32_t pad;
    uint16_t packed;
};
// Packing and unpacking both walk this table, which keeps them inverse to each other. The packed
// values are the wire format, so peers must agree on them.
constexpr ButtonPair kButtonMap[] = {
    {kPadSelect, 0x800},  {kPadStart, 0x400}, {kPadUp, 0x1},      {kPadRight, 0x2},
    {kPadDown, 0x4},      {kPadLeft, 0x8},    {kPadL, 0x10},      {kPadR, 0x20},
    {kPadTriangle, 0x40}, {kPadCircle, 0x80}, {kPadCross, 0x100}, {kPadSquare, 0x200},
};
// Must cover exactly the packed bits of the map: a button added there but not here would make
// UnpackRecord refuse records that carry it.
constexpr uint16_t kPackedBits = 0xFFF;

int8_t StickByte(float v) {
    const float scaled = v * 127.0f;
    // Clamped before the cast, since converting a float outside the target's range is undefined.
    // 1.0 gives 127, 0.5 gives 63 and -1.0 gives -127.
    if (scaled >= 127.0f) return 127;
    if (scaled <= -128.0f) return -128;
    return int8_t(int(scaled));  // truncated toward zero
}

// Touches only the link's bit, so pauses held by the menus or by requests survive a link that
// comes and goes.
void SetPauseBit(BattleManager* m, bool on) {
    if (!m || !m->pauseInput) return;
    if (on)
        m->pauseInput->state |= BattlePadInput::kLinkPauseBit;
    else
        m->pauseInput->state &= ~BattlePadInput::kLinkPauseBit;
}
}  // namespace

void BattlePadInput::Reset() {
    adhoc = 0;
    ownSlot = -1;
    linkState = 0;
    clearFrames = 0;
    exchanged = 0;
    sharedTicks = 0.0f;
    held = pressed = mask = extraA = 0;
    stickX = stickY = extraB = 0.0f;
    std::memset(records, 0, sizeof(records));
    std::memset(yaws, 0, sizeof(yaws));
}

void BattlePadInput::Release() {
    if (adhoc && (NetState::ModeWord(NetStatePtr) & 0x100u)) EndNetworkMode(1);
}

// Replaces the mask instead of adding to it, and hides the buttons from the current frame's sample
// too; Update then keeps them hidden until they are let go.
void BattlePadInput::MaskButtons(uint32_t bits) {
    mask = bits;
    held &= ~bits;
    pressed &= ~bits;
}

uint16_t BattlePadInput::PackButtons(uint32_t padBits) {
    uint16_t out = 0;
    for (const ButtonPair& p : kButtonMap)
        if (padBits & p.pad) out |= p.packed;
    return out;
}

uint32_t BattlePadInput::UnpackButtons(uint16_t packed) {
    uint32_t out = 0;
    for (const ButtonPair& p : kButtonMap)
        if (packed & p.packed) out |= p.pad;
    return out;
}

// Fills kWireSize bytes. extraA, extraB and mask do not travel, so they arrive as zero.
void BattlePadInput::PackRecord(const PadRecord& r, uint16_t cameraYaw, uint16_t followYaw, uint8_t* out) {
    WriteU16LE(out + 0, PackButtons(r.held));
    WriteU16LE(out + 2, PackButtons(r.pressed));
    out[4] = uint8_t(StickByte(r.stickX));
    out[5] = uint8_t(StickByte(r.stickY));
    WriteU16LE(out + 6, cameraYaw);
    WriteU16LE(out + 8, followYaw);
    out[10] = out[11] = 0;
}

bool BattlePadInput::UnpackRecord(const uint8_t* in, PadRecord* r, uint16_t* cameraYaw, uint16_t* followYaw) {
    const uint16_t heldBits = ReadU16LE(in + 0);
    const uint16_t pressedBits = ReadU16LE(in + 2);
    // Checked before the first write, so a refused record leaves the caller's values as they were.
    if ((heldBits | pressedBits) & ~kPackedBits) return false;
    std::memset(r, 0, sizeof *r);
    r->held = UnpackButtons(heldBits);
    r->pressed = UnpackButtons(pressedBits);
    r->stickX = float(int8_t(in[4])) / 127.0f;
    r->stickY = float(int8_t(in[5])) / 127.0f;
    if (cameraYaw) *cameraYaw = ReadU16LE(in + 6);
    if (followYaw) *followYaw = ReadU16LE(in + 8);
    return true;
}

void BattlePadInput::LocalYaws(uint16_t* cameraYaw, uint16_t* followYaw) const {
    *cameraYaw = *followYaw = 0;
    BattleManager* m = BattleManager::Current();
    if (!m || !m->cameras) return;
    *cameraYaw = uint16_t(m->cameras->PackYaw());
    // The follow yaw stays 0 when the manager has no follow camera to give.
    if (const BattleCameraNormal* follow = m->cameras->Follow()) *followYaw = uint16_t(follow->PackYaw());
}

// Undoes what Exchange did when it put the waiting screen up. It had ended the frame to present
// it, so a new one is begun here for the rest of the scene's drawing.
void BattlePadInput::StopWaiting() {
    if (!NetManager::IsWaiting()) return;
    LoadingScreen::Stop();
    Graphics::BeginFrame();
    NetManager::SetWaiting(0);
}

float BattlePadInput::Update(float ticks) {
    // A masked button drops out of the mask once released, so its next press counts. With 0x5 down
    // and 0x4 masked, held is 0x1 until 0x4 is let go.
    mask &= Pad::HeldBits();
    held = Pad::HeldBits() & ~mask;
    pressed = Pad::PressedBits() & ~mask;
    stickX = Pad::StickX();
    stickY = Pad::StickY();
    exchanged = 0;
    if (!adhoc) return ticks;

    BattleManager* m = BattleManager::Current();
    AdhocSession* session = GetAdhocSession();
    // Nothing in Update leaves this state; only Reset clears it.
    if (linkState == 2) {
        SetPauseBit(m, true);
        return 0.0f;
    }
    if (linkState == 1) {
        if (NetState::ModeWord(NetStatePtr) & 0x200u) {
            // A network-mode battle goes on: the lost peers' fighters are
            // computer-controlled from now on.
            for (int slot = 0; slot < kSlots && m && m->fighters; ++slot) {
                Fighter* f = m->fighters->FighterGet(slot);
                if (f && f->slot != -1 && f->IsNotPlayer()) f->flags |= kFighterCpu;
            }
            linkState = 0;
            NetLink::Reset();
            NetLink::Close();
            session->EndBattle();
            session->SetOffline(1);
            if (m && m->conditionDisplay) m->conditionDisplay->SetNetWaiting(false);
        } else if (NetState::SetActive(NetStatePtr, 0) != 0) {
            linkState = 2;
        }
        // Also reached in the frame that hands the fighters to the CPU; the bit is taken off by
        // the next Update, which then finds linkState 0.
        SetPauseBit(m, true);
        return 0.0f;
    }

    SetPauseBit(m, false);
    // Looked up until a valid slot is found, then kept. Until then the local branch below leaves
    // every record empty.
    if (ownSlot == -1 && NetStatePtr) {
        // The peers' table may hold anything: only the four slots are taken.
        const int32_t slot =
            NetStatePtr->S32(NetState::PlayerEntry(NetState::OwnPlayer(NetStatePtr)) + NetState::kEntrySlot);
        if (slot >= 0 && slot < kSlots) ownSlot = slot;
    }
    session->Poll();
    // While the link closes nothing is exchanged and the frame runs on its own ticks. A disconnect
    // is only noted here; the linkState 1 branch acts on it next frame.
    if (NetMode::IsClosing()) {
        if (NetManager::IsDisconnected()) linkState = 1;
        return ticks;
    }

    NetGameState* net = GetNetGameState();
    if (!net->NetworkMode() || net->U8(NetGameState::kLocalInputByte)) {
        if (NetLink::HasError()) {
            linkState = 1;
            SetPauseBit(m, true);
            return 0.0f;
        }
        // With no exchange the other slots must read as idle, so only the own slot gets input,
        // while the local yaws go to all four.
        std::memset(records, 0, sizeof(records));
        if (ownSlot >= 0 && ownSlot < kSlots)
            records[ownSlot] = PadRecord{held, pressed, stickX, stickY, extraA, extraB, mask};
        uint16_t cameraYaw, followYaw;
        LocalYaws(&cameraYaw, &followYaw);
        for (auto& y : yaws) {
            y[0] = cameraYaw;
            y[1] = followYaw;
        }
        return ticks;
    }
    return Exchange(ticks);
}

// Blocks the frame until one of its exits is met. A timeout ends network mode and lets the frame
// run on local ticks, whereas a link error returns 0 and leaves recovery to Update's linkState 1
// branch.
float BattlePadInput::Exchange(float ticks) {
    BattleManager* m = BattleManager::Current();
    AdhocSession* session = GetAdhocSession();
    NetGameState* net = GetNetGameState();
    session->BeginExchangeFrame();
    session->FlushSend();
    for (;;) {
        if (session->HasTimedOut()) {
            EndNetworkMode(1);
            StopWaiting();
            return ticks;
        }
        if (NetLink::HasError()) {
            linkState = 1;
            StopWaiting();
            SetPauseBit(m, true);
            return 0.0f;
        }
        if (net->U8(NetGameState::kFrameReceivedByte)) {
            // The peer blocks are read only between lock and unlock, and their contents are copied
            // out into records and yaws, so no block pointer is used afterwards.
            session->LockReceived();
            for (int slot = 0; slot < kSlots; ++slot) {
                const uint8_t* block = session->PeerBlock(NetState::SlotPeer(NetStatePtr, slot));
                PadRecord r;
                uint16_t cameraYaw = 0, followYaw = 0;
                // A slot without a block keeps the record it had before, as does one whose record
                // is malformed.
                if (!block) continue;
                if (!UnpackRecord(block + AdhocSession::kInputOffset, &r, &cameraYaw, &followYaw)) {
                    HostPrintf("BattlePadInput: a malformed pad record of slot %d is dropped\n", slot);
                    continue;
                }
                records[slot].held = r.held;
                records[slot].pressed = r.pressed;
                records[slot].stickX = r.stickX;
                records[slot].stickY = r.stickY;
                yaws[slot][0] = cameraYaw;
                yaws[slot][1] = followYaw;
            }
            session->UnlockReceived();
            // Every peer records the same exchanged input in the same frame.
            HostTrace::Event("BattlePadInput::Exchanged", records[0].held, records[1].held, records[2].held,
                             records[3].held, int(records[0].stickX * 127.0f), int(records[1].stickX * 127.0f));
            uint8_t wire[kWireSize];
            uint16_t cameraYaw, followYaw;
            LocalYaws(&cameraYaw, &followYaw);
            // This frame's pad sample is sent but not copied into records, so the local player too
            // acts on exchanged input only.
            PackRecord(PadRecord{held, pressed, stickX, stickY, extraA, extraB, mask}, cameraYaw, followYaw, wire);
            session->SendInput(wire);
            // Blanks the input the fighters see after the local record has gone out, so the
            // exchange keeps its rhythm. The count falls only in exchanged frames.
            if (clearFrames > 0) {
                std::memset(records, 0, sizeof(records));
                --clearFrames;
            }
            exchanged = 1;
            StopWaiting();
            sharedTicks = session->Advance(ticks);
            return sharedTicks;
        }
        // Polls again at once until the session counts as stalled; only then is leaving early or
        // showing the waiting screen considered.
        if (!session->IsStalled()) continue;
        // Both sides sent 516, the fight is decided: a peer that left for its
        // next screen is not waited for. The network mode's own fight runs
        // with the mode's bit handed over to the fight's (0x200).
        const bool networkMode = (NetState::ModeWord(NetStatePtr) & 0x300u) != 0;
        if (networkMode && session->LastMessage() == 516) {
            session->FinishExchange();
            return ticks;
        }
        // The flag makes this run once per wait, however many times the loop turns.
        if (!NetManager::IsWaiting()) {
            // The frame is presented so that the waiting screen stays alive
            // while the loop blocks.
            LoadingScreen::Prepare();
            Graphics::EndFrame();
            Graphics::SwapBuffers();
            LoadingScreen::Start(0);
            NetManager::SetWaiting(1);
        }
    }
}

bool BattlePadInput::ExchangedPresses(uint32_t* buttons) const {
    *buttons = 0;
    // The output is already zero here, so a caller that ignores the result sees no presses.
    if (!exchanged) return false;
    for (const PadRecord& r : records) *buttons |= r.pressed;
    return true;
}

void BattlePadInput::ClearFighterInput() { std::memset(records, 0, sizeof(records)); }

void BattlePadInput::RelayCpuInput() {
    if (!adhoc) return;
    NetGameState* net = GetNetGameState();
    BattleManager* m = BattleManager::Current();
    // Limited to the frames in which Update would use Exchange; elsewhere the CPU fighters' pads
    // are left alone.
    if (!net || !net->NetworkMode() || net->U8(NetGameState::kLocalInputByte) || !m || !m->fighters) return;
    AdhocSession* session = GetAdhocSession();
    const bool relay = net->U8(NetGameState::kCpuRelayByte) != 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        Fighter* f = m->fighters->AliveFighterGet(slot);
        if (!f || !(f->flags & kFighterCpu) || !f->pad) continue;
        FighterPad* pad = f->pad;
        // The peer table is the network state's: a slot without a peer sends nothing.
        const int peer = NetState::SlotPeer(NetStatePtr, slot);
        // The range check keeps a slot without a valid peer from being sent to. Such a fighter
        // still takes its record below.
        if (relay && session && peer >= 0 && peer < kSlots) {
            uint16_t cameraYaw = 0, followYaw = 0;
            LocalYaws(&cameraYaw, &followYaw);
            uint8_t wire[kWireSize];
            // The CPU's own input must be packed before the lines below overwrite the pad with the
            // slot's record.
            PackRecord(PadRecord{pad->held, pad->pressed, pad->stickX, pad->stickY, 0, 0.0f, 0}, cameraYaw, followYaw,
                       wire);
            session->SendInputTo(peer, wire);
        }
        const PadRecord& r = records[slot];
        pad->held = r.held;
        pad->pressed = r.pressed;
        pad->stickX = r.stickX;
        pad->stickY = r.stickY;
        // Runs last so that the pad works on the record's values and not on the input just
        // relayed.
        pad->Update(m->frameTicks);
    }
}
