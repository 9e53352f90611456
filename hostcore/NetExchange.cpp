#include "host/NetExchange.h"

#include <cstring>

#include "host/Adhoc.h"
#include "host/AdhocLobby.h"
#include "host/GameData.h"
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

// Over the link a member sends its next record only after the other's has
// come, so waiting for it here keeps the two runners in step; a peer that
// has gone is not waited for.
constexpr int kLinkWaitMs = 200;

bool HasRecords() {
    MemberConsole& c = Me();
    if (g_group.linked && c.running && !c.has_records) {
        AdhocSocketControl::ReceiveExchange(0);
        if (!c.has_records && c.sent && !AdhocSocketControl::PeerGone()) AdhocSocketControl::ReceiveExchange(kLinkWaitMs);
    }
    return HOST_RETURN(c.has_records);
}

const uint8_t* Record(int member) {
    MemberConsole& c = Me();
    return ValidMember(member) && c.received[member] ? c.inbox[member] : nullptr;
}

int OwnMember() { return HOST_RETURN(Me().member); }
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
}

bool Arrive(int member, const uint8_t* record, int size) {
    MemberConsole& c = Me();
    if (!g_group.linked || !ValidMember(member) || member == c.member || member >= g_group.consoles) return false;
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
