#include "host/NetExchange.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/bytes/Bytes.h"

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/GameData.h"
#include "host/NetState.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/NetExchangeControl.h"

namespace {

using NetExchange::kMaxMembers;
using NetExchange::kMaxRecordSize;

struct MemberConsole {
    bool running = false;
    bool has_records = false;
    int member = 0;
    int record_size = 0;
    uint8_t outbox[kMaxRecordSize] = {};
    bool sent = false;
    uint8_t inbox[kMaxMembers][kMaxRecordSize] = {};
    bool received[kMaxMembers] = {};
    uint32_t left = 0;
};

struct Group {
    int consoles = 0;
    int selected = 0;
    // The other members are in another runner, reached over the ad hoc link:
    // records go out as they are sent and come in as they arrive.
    bool linked = false;
    // The other members are the runner's scripted peers: their records come
    // in through Arrive, nothing goes out.
    bool scripted = false;
    MemberConsole console[kMaxMembers];
    bool gone[kMaxMembers] = {};
    uint16_t names[kMaxMembers][32] = {};
};

Group g_group;

MemberConsole& Me() { return g_group.console[g_group.selected]; }

bool ValidMember(int m) { return m >= 0 && m < kMaxMembers; }

}  // namespace

// The exchange calls of the network game state act on the selected console.
void NetGameState::StartExchange(int channel, int recordSize, int maxMembers, int flags, int memberCount,
                                 int reserved) {
    HOST_CALL(channel, recordSize, maxMembers, flags, memberCount, reserved);
    MemberConsole& c = Me();
    c.running = GetNetLink()->inUse != 0;
    c.record_size = recordSize > 0 && recordSize <= kMaxRecordSize ? recordSize : 0;
}

void NetGameState::SendRecord(const uint8_t* record, int size, int member, int firstFrame) {
    HOST_CALL(size, member, firstFrame);
    MemberConsole& c = Me();
    if (!c.running || !record || size != c.record_size) return;
    std::memcpy(c.outbox, record, static_cast<size_t>(size));
    c.sent = true;
    c.has_records = false;
    if (g_group.linked) AdhocSocketControl::SendExchangeRecord(c.member, c.outbox, size);
}

// The stand-in's host hands the records over on every Deliver, asked for or
// not: the request is recorded only.
void NetGameState::RequestNext() { HOST_CALL(); }

// Forgets the records received so far; the exchange keeps running.
void NetGameState::ResetExchange() {
    HOST_CALL();
    MemberConsole& c = Me();
    c.has_records = false;
    std::memset(c.received, 0, sizeof c.received);
}

void NetGameState::StopExchange() {
    HOST_CALL();
    MemberConsole& c = Me();
    c.running = false;
    c.has_records = false;
    c.sent = false;
}

uint32_t NetGameState::LeftMembers() { return HOST_RETURN(Me().left); }
void NetGameState::ClearLeftMembers() {
    HOST_CALL();
    Me().left = 0;
}

namespace NetExchange {

// Over the link the records come in step: in each frame what the other
// runner sent in the frames before it, waited for however long it takes
// (a peer that has gone is not waited for).
bool HasRecords() {
    MemberConsole& c = Me();
    if (g_group.linked && c.running) {
        AdhocSocketControl::CatchUp();
        // Once every peer has left, no record comes in to hand the frame
        // over: the exchange goes on with the own record alone, so that the
        // game sees who left and stops waiting for their packets.
        bool peersGone = c.sent;
        for (int m = 0; m < g_group.consoles; ++m)
            if (m != c.member && !g_group.gone[m]) peersGone = false;
        if (peersGone) {
            std::memcpy(c.inbox[c.member], c.outbox, static_cast<size_t>(c.record_size));
            c.received[c.member] = true;
            c.has_records = true;
        }
    }
    return HOST_RETURN(c.has_records);
}

const uint8_t* Record(int member) {
    MemberConsole& c = Me();
    return ValidMember(member) && c.received[member] ? c.inbox[member] : nullptr;
}

int OwnMember() { return HOST_RETURN(Me().member); }
bool IsRunning() { return HOST_RETURN(Me().running); }
int MemberCount() { return HOST_RETURN(g_group.consoles); }

const uint16_t* MemberName(int member) {
    static const uint16_t empty[1] = {0};
    return ValidMember(member) ? g_group.names[member] : empty;
}

}  // namespace NetExchange

void InitMahjongNetArea(GameRecord* miniGameBlock, int memberCount) {
    HOST_CALL(memberCount);
    if (!miniGameBlock) return;
    std::memset(miniGameBlock->Bytes(NetExchange::kMahjongAreaOffset, NetExchange::kMahjongAreaSize), 0,
                NetExchange::kMahjongAreaSize);
}

void ResetMahjongNetData(GameRecord* miniGameBlock) {
    HOST_CALL();
    if (!miniGameBlock) return;
    std::memset(miniGameBlock->Bytes(NetExchange::kMahjongAreaOffset, NetExchange::kMahjongAreaSize), 0,
                NetExchange::kMahjongAreaSize);
}

namespace NetExchangeControl {

void Open(int consoles) {
    g_group = Group();
    g_group.consoles = consoles < 0 ? 0 : (consoles > kMaxMembers ? kMaxMembers : consoles);
    for (int i = 0; i < g_group.consoles; ++i) g_group.console[i].member = i;
    // The group is a session on the one link of the lobby.
    GetNetLink()->inUse = g_group.consoles > 0 ? 1 : 0;
}

void OpenOverLink(int ownMember) {
    Open(2);
    if (!ValidMember(ownMember) || ownMember >= g_group.consoles) return;
    g_group.selected = ownMember;
    g_group.linked = true;
    AdhocSocketControl::SetStepped(true);
    // The game holds the two runners' players.
    GetNetGameState()->SetS32(NetGameState::kCapacityWord, g_group.consoles);
}

void OpenScripted(int consoles) {
    Open(consoles);
    g_group.scripted = g_group.consoles > 1;
    GetNetGameState()->SetS32(NetGameState::kCapacityWord, g_group.consoles);
    GetNetGameState()->SetS32(NetGameState::kPeerCountWord, g_group.consoles);
    // This runner is player 0 of a network session, as over the link.
    NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, 0);
    for (int p = 0; p < 4; ++p)
        NetStatePtr->SetS32(NetState::PlayerEntry(p) + NetState::kEntrySlot, p < g_group.consoles ? p : -1);
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
}

bool Arrive(int member, const uint8_t* record, int size) {
    MemberConsole& c = Me();
    if (!(g_group.linked || g_group.scripted) || !ValidMember(member) || member == c.member || member >= g_group.consoles) return false;
    // Records before the exchange starts, or after it stops, are not kept.
    if (!c.running) return true;
    if (size != c.record_size || g_group.gone[member]) return false;
    std::memcpy(c.inbox[member], record, static_cast<size_t>(size));
    c.received[member] = true;
    // The hand-over carries the own record too, as the in-process one does.
    if (c.sent) {
        std::memcpy(c.inbox[c.member], c.outbox, static_cast<size_t>(c.record_size));
        c.received[c.member] = true;
    }
    c.has_records = true;
    return true;
}

void Select(int console) {
    if (ValidMember(console)) g_group.selected = console;
}
int Selected() { return g_group.selected; }

void Deliver() {
    for (int to = 0; to < g_group.consoles; ++to) {
        MemberConsole& dst = g_group.console[to];
        if (!dst.running || g_group.gone[to]) continue;
        for (int from = 0; from < g_group.consoles; ++from) {
            const MemberConsole& src = g_group.console[from];
            if (!src.sent || g_group.gone[from] || src.record_size != dst.record_size) continue;
            std::memcpy(dst.inbox[from], src.outbox, static_cast<size_t>(src.record_size));
            dst.received[from] = true;
        }
        dst.has_records = true;
    }
}

void Leave(int member) {
    if (!ValidMember(member)) return;
    g_group.gone[member] = true;
    for (int i = 0; i < g_group.consoles; ++i)
        if (i != member) g_group.console[i].left |= 1u << member;
}

void SetName(int member, const char16_t* name) {
    if (!ValidMember(member)) return;
    int i = 0;
    for (; name && name[i] && i < 31; ++i) g_group.names[member][i] = static_cast<uint16_t>(name[i]);
    g_group.names[member][i] = 0;
}

void Tamper(int member, int offset, const uint8_t* bytes, int size) {
    if (!ValidMember(member) || offset < 0 || size < 0 || offset + size > kMaxRecordSize) return;
    std::memcpy(g_group.console[member].outbox + offset, bytes, static_cast<size_t>(size));
}

}  // namespace NetExchangeControl

namespace {
void ResetExchangeModule() { g_group = Group(); }
StandIn::Module g_netExchangeModule("NetExchange", &ResetExchangeModule);
}  // namespace

// --- the network menus' selection exchange ---

namespace {

struct Selection {
    bool running = false;
    uint32_t stamp = 0;
    uint8_t own[NetSelectionControl::kMaxRecordSize] = {};
    std::vector<uint8_t> latest[kMaxMembers];  // each player's record arrived since the last frame's end
    uint8_t area[NetGameState::kReceiveAreaSize] = {};
    // Each player's last few phases since the page opened: a player ahead
    // of this machine may have passed a barrier and moved on before this one
    // begins it, and the phase it reached still counts.
    static constexpr int kPhaseHistory = 8;
    uint32_t phases[kMaxMembers][kPhaseHistory] = {};
    int phaseCount[kMaxMembers] = {};
    bool heard[kMaxMembers] = {};
    int emptyFrames = 0;
    int sent = 0;
};
Selection g_sel;

int OwnPlayer(NetGameState* state) {
    const int p = state->S32(NetGameState::kOwnPlayerWord);
    return p < 0 || p >= kMaxMembers ? 0 : p;
}

int SessionPlayers(NetGameState* state) {
    const int n = state->PeerCount();
    return n < 1 ? 1 : (n > kMaxMembers ? kMaxMembers : n);
}

// The phase word at +12 of a record, and its sender at bits 8-11 of +8.
void NoteRecord(const uint8_t* record) {
    const uint32_t flags = ReadU32LE(record + 8);
    const int sender = int((flags >> 8) & 0xF);
    if (!ValidMember(sender)) return;
    const uint32_t phase = ReadU32LE(record + 12);
    int& n = g_sel.phaseCount[sender];
    uint32_t* seen = g_sel.phases[sender];
    if (n == 0 || seen[(n - 1) % Selection::kPhaseHistory] != phase) seen[n++ % Selection::kPhaseHistory] = phase;
    g_sel.heard[sender] = true;
}

// The barrier: every player of the session has reached the phase.
void StepPhaseSync(NetGameState* state, float dt);

}  // namespace

struct NetPhaseSyncAccess {
    static void Step(NetPhaseSync* s, NetGameState* state, float dt) {
        if (!s->waiting) return;
        const int players = SessionPlayers(state);
        bool all = true;
        for (int p = 0; p < players; ++p)
            if (!g_sel.heard[p] || !Reached(p, s->phase_, s->also_)) all = false;
        if (all) {
            s->waiting = 0;
            s->reached = 1;
            return;
        }
        s->left_ -= dt;
        if (s->left_ <= 0.0f) {
            s->waiting = 0;
            s->reached = 1;
            s->failure = 1;
        }
    }
    static bool Reached(int player, uint32_t phase, uint32_t also) {
        const int n = std::min(g_sel.phaseCount[player], Selection::kPhaseHistory);
        for (int i = 0; i < n; ++i)
            if (g_sel.phases[player][i] == phase || g_sel.phases[player][i] == also) return true;
        return false;
    }
    static void Forget() {
        std::memset(g_sel.heard, 0, sizeof g_sel.heard);
        std::memset(g_sel.phases, 0, sizeof g_sel.phases);
        std::memset(g_sel.phaseCount, 0, sizeof g_sel.phaseCount);
    }
};

namespace {
void StepPhaseSync(NetGameState* state, float dt) { NetPhaseSyncAccess::Step(GetNetPhaseSync(), state, dt); }
}  // namespace

void NetGameState::Send(uint8_t* record, uint32_t size, int a, int b, int c) {
    HOST_CALL(size, a, b, c);
    if (!record || size < 32 || size > uint32_t(NetSelectionControl::kMaxRecordSize)) return;
    const int own = OwnPlayer(this);
    WriteU32LE(record, ++g_sel.stamp);
    WriteU16LE(record + 4, uint16_t(size));
    WriteU32LE(record + 8, (ReadU32LE(record + 8) & ~0xF00u) | uint32_t(own) << 8 | kValidBit);
    std::memcpy(g_sel.own, record, size);
    ++g_sel.sent;
    NoteRecord(record);
    if (AdhocSocketControl::IsConnected()) AdhocSocketControl::SendSelectionRecord(record, int(size));
}

void NetGameState::SetupExchange(int kind, uint32_t size, int a, int b) { HOST_CALL(kind, size, a, b); }

void NetGameState::StartExchange() {
    HOST_CALL();
    g_sel.running = true;
    SetU8(kSendingByte, 1);
}

void NetGameState::EndFrame(int which) {
    HOST_CALL(which);
    if (!g_sel.running) return;
    // Over a stepped link each frame takes in the other runner's frames
    // before it, however long they take; otherwise the records of a waiting
    // barrier are worth a short wait: the other runner may be a little behind.
    if (AdhocSocketControl::Stepped()) {
        AdhocSocketControl::CatchUp();
    } else if (AdhocSocketControl::IsConnected()) {
        const bool waiting = GetNetPhaseSync()->waiting != 0;
        AdhocSocketControl::ReceiveExchange(waiting ? 20 : 0);
    }
    std::memset(g_sel.area, 0, sizeof g_sel.area);
    size_t at = 0;
    for (std::vector<uint8_t>& r : g_sel.latest) {
        if (!r.empty() && at + r.size() <= sizeof g_sel.area) {
            std::memcpy(g_sel.area + at, r.data(), r.size());
            at += r.size();
        }
        r.clear();
    }
    StepPhaseSync(this, 1.0f / 60.0f);
}

uint8_t* NetGameState::GetReceiveArea(int) { return g_sel.area; }
bool NetGameState::IsPlayerPresent(int player) {
    if (player < 0 || player >= kMaxMembers) return false;
    return player == OwnPlayer(this) || player < SessionPlayers(this);
}
const uint8_t* NetGameState::GetOwnStatus(int) { return g_sel.own; }
void NetGameState::NoteEmptyFrame(int count) {
    HOST_CALL(count);
    ++g_sel.emptyFrames;
}

// Ends the exchange (the network mode's end).
void NetSelectionControl::Stop() {
    g_sel.running = false;
    for (std::vector<uint8_t>& r : g_sel.latest) r.clear();
    std::memset(g_sel.area, 0, sizeof g_sel.area);
}

int CheckPeerStatus(const uint8_t* statusArray, uint32_t recordSize) {
    if (!statusArray || recordSize < 12 || !NetStatePtr) return 0;
    const uint32_t gone = NetStatePtr->U32(NetState::kPeerGoneWord);
    for (int p = 0; p < kMaxMembers; ++p) {
        const uint8_t* status = statusArray + size_t(p) * recordSize;
        if ((gone & (1u << p)) && (ReadU32LE(status + 8) & NetGameState::kValidBit)) return 1;
    }
    return 0;
}

void NetPhaseSync::Reset() {
    HOST_CALL();
    *this = NetPhaseSync();
    NetPhaseSyncAccess::Forget();
}

void NetPhaseSync::Begin(uint32_t phase, int timeoutSeconds, int a, int notify, float interval) {
    HOST_CALL(phase, timeoutSeconds, a, notify, interval);
    phase_ = phase;
    also_ = phase;
    left_ = float(timeoutSeconds);
    reached = 0;
    failure = 0;
    waiting = 1;
}

void NetPhaseSync::AlsoAccept(uint32_t phase, int timeoutSeconds) {
    HOST_CALL(phase, timeoutSeconds);
    also_ = phase;
    if (float(timeoutSeconds) > left_) left_ = float(timeoutSeconds);
}

NetPhaseSync* GetNetPhaseSync() {
    static NetPhaseSync sync;
    return &sync;
}

namespace NetSelectionControl {
// Only each player's latest record is handed over: a player ahead of this
// machine may have sent many since the last frame's end.
bool Arrive(const uint8_t* record, int size) {
    if (!g_sel.running || !record || size < 12 || size > kMaxRecordSize) return false;
    const int sender = int((ReadU32LE(record + 8) >> 8) & 0xF);
    if (!ValidMember(sender)) return false;
    g_sel.latest[sender].assign(record, record + size);
    NoteRecord(record);
    return true;
}
void Forge(int offset, const uint8_t* bytes, int size) {
    if (offset < 0 || size < 0 || size_t(offset) + size_t(size) > NetGameState::kReceiveAreaSize) return;
    std::memcpy(g_sel.area + offset, bytes, size_t(size));
}
int EmptyFrames() { return g_sel.emptyFrames; }
int Sent() { return g_sel.sent; }
bool Running() { return g_sel.running; }
}  // namespace NetSelectionControl

namespace {
void ResetSelectionModule() {
    g_sel = Selection();
    *GetNetPhaseSync() = NetPhaseSync();
}
StandIn::Module g_netSelectionModule("NetSelection", &ResetSelectionModule);
}  // namespace
