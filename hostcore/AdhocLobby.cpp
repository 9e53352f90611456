#include "host/AdhocLobby.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/bytes/Bytes.h"
#include "host/Adhoc.h"
#include "host/NetMode.h"
#include "host/NetState.h"
#include "host/SceneManager.h"
#include "host/EditData.h"
#include "host/FrameClock.h"
#include "host/Trace.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/ConsoleControl.h"

namespace {
enum Mode { kIdle, kSearching, kHosting, kJoining, kInRoom };

struct LobbyState {
    Mode mode = kIdle;
    std::vector<std::string> rooms;
    bool roomsFull = false;
    int members = 2;
    int present = 0;  // members in the room now
    int busyFrames = 0;
    int pendingError = 0;
    bool linkError = false;
    bool finishCalled = false;
    bool launched = false;
    // Over the runner's link the lobby is the peer's: its room, the steps
    // the host has taken (bit n: command n), the step a guest's command waits for.
    bool remote = false;
    bool peerRoom = false;
    char peerRoomName[32] = {};
    // The name the opening player's profile gave (empty: none).
    char ownName[32] = {};
    uint32_t hostSteps = 0;
    int awaitStep = 0;
    uint32_t lastFrame = ~0u;
    std::vector<int> commands;
    AdhocLobbyEntry entries[AdhocLobby::kMaxEntries];
};

LobbyState& AdhocLobbyData() {
    static LobbyState state;
    return state;
}
NetIdleState g_idle = {1};

AdhocLobby& Lobby() {
    static AdhocLobby lobby;
    return lobby;
}
NetPlayerData g_playerData;

void ResetLobby() {
    AdhocLobbyData() = LobbyState();
    Lobby() = AdhocLobby();
    *GetNetLink() = NetLink();
    g_idle.flag = 1;
    g_playerData = NetPlayerData();
    *GetNetErrorHandler() = NetErrorHandler();
    *GetNetMonitor() = NetMonitor();
}
StandIn::Module g_adhocLobbyModule("AdhocLobby", &ResetLobby);

void SetEntry(int i, const std::string& name, uint32_t flags) {
    AdhocLobbyEntry& e = AdhocLobbyData().entries[i];
    std::memset(e.name, 0, sizeof e.name);
    std::strncpy(e.name, name.c_str(), sizeof e.name - 1);
    e.flags = flags;
}

void ShowRooms() {
    LobbyState& s = AdhocLobbyData();
    AdhocLobby* lobby = &Lobby();
    if (s.remote) {
        if (s.peerRoom) SetEntry(0, s.peerRoomName, 0x1000);
        lobby->roomCount = lobby->entryCount = s.peerRoom ? 1 : 0;
        lobby->listChanged = 1;
        return;
    }
    const int n = std::min<int>(int(s.rooms.size()), AdhocLobby::kMaxEntries);
    for (int i = 0; i < n; ++i) SetEntry(i, s.rooms[size_t(i)], s.roomsFull ? 0 : 0x1000);
    lobby->roomCount = lobby->entryCount = n;
    lobby->listChanged = 1;
}

void ShowMembers(int count) {
    LobbyState& s = AdhocLobbyData();
    s.present = count;
    for (int i = 0; i < count; ++i) {
        char name[32];
        if (s.remote) NetState::MemberName(NetStatePtr, i, name, sizeof name);
        if (!s.remote || !name[0]) {
            if (i == 0 && s.ownName[0])
                std::snprintf(name, sizeof name, "%s", s.ownName);
            else
                std::snprintf(name, sizeof name, i == 0 ? "PLAYER" : "GUEST%d", i);
        }
        SetEntry(i, name, 0);
    }
    Lobby().entryCount = count;
    Lobby().listChanged = 1;
}

// --- the lobby over the runner's link ---
//
// A message is its kind, an argument byte and the kind's data: the host
// announces its room (kRoom, the host's name) and closes it (kClose); a guest
// asks to join with its profile (kJoin) and is answered with the host's
// (kAccept) or refused (kRefuse), and may withdraw (kWithdraw); the host's
// hand-over steps 2 and 4 (kStep) let the guest's commands 7 and 8 finish.
enum LobbyMessage : uint8_t { kRoom = 1, kClose, kJoin, kAccept, kRefuse, kWithdraw, kStep };
constexpr size_t kRoomNameSize = 32;
constexpr size_t kMessageHeader = 2;
static_assert(NetState::kMemberProfileSize == EditData::kCharacterSize, "a profile is the character record");
static_assert(kMessageHeader + NetState::kMemberProfileSize <= size_t(AdhocLobbyControl::kMaxMessageSize),
              "a profile fits one lobby message");
// The lobby waits this long each frame for a peer it waits on, so two
// runners meet at about the same frame and a peer's answer is not raced past.
constexpr int kPeerWaitMs = 10;
constexpr int kHostPlayer = 0;
constexpr int kGuestPlayer = 1;

void SendLobby(LobbyMessage kind, int arg, const uint8_t* data = nullptr, size_t size = 0) {
    uint8_t m[kMessageHeader + NetState::kMemberProfileSize] = {};
    m[0] = kind;
    m[1] = uint8_t(arg);
    if (data) std::memcpy(m + kMessageHeader, data, size);
    AdhocSocketControl::SendLobbyMessage(m, int(kMessageHeader + size));
}

void SendProfile(LobbyMessage kind) {
    SendLobby(kind, 0, EditDataPtr ? EditData::GetProfile(EditDataPtr) : nullptr,
              EditDataPtr ? NetState::kMemberProfileSize : 0);
}

void StoreProfile(int player, const uint8_t* profile) {
    if (!NetStatePtr) return;
    uint8_t* to = NetStatePtr->Bytes(NetState::kMemberProfiles + NetState::kMemberProfileSize * size_t(player),
                                     NetState::kMemberProfileSize);
    if (profile)
        std::memcpy(to, profile, NetState::kMemberProfileSize);
    else
        std::memset(to, 0, NetState::kMemberProfileSize);
}

// The room's player numbers: the host is player 0, the guest player 1.
void TakePlayerNumber(int own) {
    StoreProfile(own, EditDataPtr ? EditData::GetProfile(EditDataPtr) : nullptr);
    if (NetStatePtr) NetStatePtr->SetS32(NetState::kOwnPlayerWord, own);
    GetNetGameState()->SetS32(NetGameState::kOwnPlayerWord, own);
    GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 2);
}

// The network play has begun on a group: launched from the lobby, or on
// the link the runner gave the network mode or the town.
bool InGroupPlay(const LobbyState& s) { return GetNetLink()->inUse && (s.mode == kIdle || s.launched); }

// The group's host closed its link: the group is gone, and so is the
// guest's link (the link error its scenes handle), as when the host is lost.
void GroupClosed(LobbyState& s) {
    if (!s.linkError)
        Console::Notice("AdhocLobby: peer 0 closed the link: the link error ends the network play");
    s.linkError = true;
}

void Finished() {
    LobbyState& s = AdhocLobbyData();
    s.busyFrames = 0;
    s.awaitStep = 0;
    Lobby().finished = 1;
}

// Whether this frame the lobby waits on the peer.
bool WaitsOnPeer(const LobbyState& s) {
    return (s.mode == kSearching && !s.peerRoom) || (s.mode == kHosting && s.present < 2) ||
           (s.mode == kJoining && !Lobby().finished) || s.awaitStep != 0;
}

void TakeMessage(const uint8_t* m, int size) {
    LobbyState& s = AdhocLobbyData();
    const size_t data = size_t(size) - kMessageHeader;
    switch (m[0]) {
        case kRoom:
            s.peerRoom = true;
            std::memcpy(s.peerRoomName, m + kMessageHeader, kRoomNameSize);
            s.peerRoomName[kRoomNameSize - 1] = 0;
            if (s.mode == kSearching) ShowRooms();
            break;
        case kClose:
            if (InGroupPlay(s)) GroupClosed(s);
            s.peerRoom = false;
            if (s.mode == kSearching) ShowRooms();
            if (s.mode == kJoining || s.mode == kInRoom) {
                s.mode = kSearching;
                s.pendingError = 1;
                Finished();
                ShowRooms();
            }
            break;
        case kJoin:
            if (s.mode == kHosting && s.present < 2 && data == NetState::kMemberProfileSize) {
                StoreProfile(kGuestPlayer, m + kMessageHeader);
                ShowMembers(2);
                SendProfile(kAccept);
            } else {
                SendLobby(kRefuse, 0);
            }
            break;
        case kAccept:
            if (s.mode == kJoining && data == NetState::kMemberProfileSize) {
                StoreProfile(kHostPlayer, m + kMessageHeader);
                TakePlayerNumber(kGuestPlayer);
                s.mode = kInRoom;
                ShowMembers(2);
                Finished();
            }
            break;
        case kRefuse:
            if (s.mode == kJoining) {
                s.mode = kSearching;
                s.pendingError = 1;
                Finished();
            }
            break;
        case kWithdraw:
            if (s.mode == kHosting && s.present > 1) {
                StoreProfile(kGuestPlayer, nullptr);
                ShowMembers(1);
            }
            break;
        case kStep:
            if (m[1] < 32) s.hostSteps |= 1u << m[1];
            break;
        default:
            break;
    }
}

// One lobby frame, run once per frame by whichever call comes first.
void Step() {
    LobbyState& s = AdhocLobbyData();
    if (s.lastFrame == FrameClockPtr->frameCount) return;
    s.lastFrame = FrameClockPtr->frameCount;
    AdhocLobby* lobby = &Lobby();
    lobby->listChanged = 0;
    if (s.remote && AdhocSocketControl::IsConnected()) {
        // A stepped link takes in the peer's frames before this one.
        if (AdhocSocketControl::Stepped())
            AdhocSocketControl::CatchUp();
        else
            AdhocSocketControl::ReceiveExchange(WaitsOnPeer(s) ? kPeerWaitMs : 0);
        if (s.awaitStep && (s.hostSteps & (1u << s.awaitStep))) Finished();
        // A peer gone while we wait on it answers no more: the wait ends in an error.
        if (AdhocSocketControl::PeerGone() && WaitsOnPeer(s) && s.mode != kSearching) {
            s.pendingError = 4;
            if (s.mode == kJoining) s.mode = kSearching;
            Finished();
        }
    }
    if (s.pendingError) {
        lobby->errorCode = s.pendingError;
        s.pendingError = 0;
    }
    // A hosted room of the fake fills one guest a frame.
    if (!s.remote && s.mode == kHosting && s.present < s.members) ShowMembers(s.present + 1);
    // Over the link a join and the guest's steps finish on the host's word.
    if (s.remote && (s.mode == kJoining || s.awaitStep)) return;
    if (s.busyFrames > 0 && --s.busyFrames == 0) {
        lobby->finished = 1;
        if (s.mode == kJoining) {
            s.mode = kInRoom;
            ShowMembers(s.members);
        }
    }
}

bool Accept(int command, int frames) {
    AdhocLobbyData().commands.push_back(command);
    AdhocLobbyData().busyFrames = frames;
    Lobby().finished = 0;
    return true;
}
}  // namespace

bool AdhocLobby::Command(int command, int arg) {
    Step();
    LobbyState& s = AdhocLobbyData();
    bool ok = false;
    switch (command) {
        case 1:  // close the hosted room
            ok = s.mode == kHosting && Accept(command, AdhocLobbyControl::kStepFrames);
            if (ok && s.remote) SendLobby(kClose, 0);
            if (ok) {
                s.mode = kIdle;
                entryCount = 0;
                listChanged = 1;
            }
            break;
        case 2:
            ok = s.mode == kHosting && s.present >= 2 && finished && Accept(command, AdhocLobbyControl::kStepFrames);
            if (ok && s.remote) SendLobby(kStep, 2);
            break;
        case 3:
        case 4:
            ok = s.mode == kHosting && finished && Accept(command, AdhocLobbyControl::kStepFrames);
            if (ok && s.remote && command == 4) SendLobby(kStep, 4);
            break;
        case 5:  // join room `arg`
            ok = s.mode == kSearching && arg >= 0 && arg < roomCount && (s.entries[arg].flags & 0x1000) &&
                 Accept(command, 2 * AdhocLobbyControl::kStepFrames);
            if (ok) s.mode = kJoining;
            if (ok && s.remote) SendProfile(kJoin);
            break;
        case 6:  // withdraw the join request
            ok = s.mode == kJoining && Accept(command, AdhocLobbyControl::kStepFrames);
            if (ok) s.mode = kSearching;
            if (ok && s.remote) SendLobby(kWithdraw, 0);
            break;
        case 7:
        case 8:
            ok = s.mode == kInRoom && finished && Accept(command, AdhocLobbyControl::kStepFrames);
            if (ok && s.remote) s.awaitStep = command == 7 ? 2 : 4;
            break;
        default:
            break;
    }
    return HOST_RETURN(ok, command, arg);
}

const AdhocLobbyEntry* AdhocLobby::GetEntry(int n) {
    Step();
    return n >= 0 && n < entryCount && n < kMaxEntries ? &AdhocLobbyData().entries[n] : nullptr;
}

void AdhocLobby::Finish() {
    HOST_CALL();
    AdhocLobbyData().finishCalled = true;
}

int AdhocLobby::GetStatus() {
    Step();
    const LobbyState& s = AdhocLobbyData();
    const bool waiting = s.mode == kJoining && (s.remote ? !Lobby().finished : s.busyFrames > 0);
    return HOST_RETURN(waiting ? kStatusJoinWaiting : 0);
}

// The lobby steps once a frame, on the first use of the frame.
AdhocLobby* GetAdhocLobby() {
    Step();
    return &Lobby();
}

void NetLink::Open(int host, const char* name, int players, int flags, const uint8_t* playerName,
                   const uint8_t* profile, uint16_t profileValue) {
    LobbyState& s = AdhocLobbyData();
    // The profile's first name: 7 units, the last always the terminator; a
    // unit outside printable ASCII shows as '?' in the stand-in's lists.
    int n = 0;
    for (; playerName && n < 6; ++n) {
        const uint16_t c = ReadU16LE(playerName + 2 * n);
        if (!c) break;
        s.ownName[n] = c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    s.ownName[n] = 0;
    HOST_CALL(host, name, players, flags, static_cast<const char*>(s.ownName),
              static_cast<const void*>(profile), profileValue);
    inUse = 1;
    g_idle.flag = 0;
    s.members = std::max(2, std::min(s.members, std::max(2, players)));
    s.lastFrame = ~0u;
    // With the runner linked to a peer, the lobby is the peer's; the fake's
    // rooms and members stay for one-process runs.
    s.remote = AdhocSocketControl::IsConnected();
    s.hostSteps = 0;
    s.awaitStep = 0;
    if (host) {
        s.mode = kHosting;
        if (s.remote) {
            TakePlayerNumber(kHostPlayer);
            char room[kRoomNameSize] = {};
            NetState::MemberName(NetStatePtr, kHostPlayer, room, sizeof room);
            if (!room[0]) std::snprintf(room, sizeof room, "%s", name ? name : "");
            SendLobby(kRoom, 0, reinterpret_cast<const uint8_t*>(room), sizeof room);
        }
        ShowMembers(1);
    } else {
        s.mode = kSearching;
        ShowRooms();
    }
}
void NetLink::Close() {
    HOST_CALL();
    LobbyState& s = AdhocLobbyData();
    if (s.remote && s.mode == kHosting) SendLobby(kClose, 0);
    if (s.remote && (s.mode == kJoining || s.mode == kInRoom)) SendLobby(kWithdraw, 0);
    // The host of a group the runner linked closes it as a room's host does:
    // the guest is told, not left waiting for a host that went on alone.
    if (s.mode == kIdle && GetNetLink()->inUse && AdhocSocketControl::IsConnected() &&
        AdhocSocketControl::OwnId() == kHostPlayer && !AdhocSocketControl::PeerGone()) {
        SendLobby(kClose, 0);
        Console::Notice("AdhocLobby: the network play ended here: the link to peer 1 is closed");
    }
    GetNetLink()->inUse = 0;
    AdhocLobbyData().mode = kIdle;
    Lobby().entryCount = 0;
}
bool NetLink::HasError() {
    LobbyState& s = AdhocLobbyData();
    // The host's closing is the link's news, not a scene's: it is known
    // whether or not the guest's scene takes in what the host sent.
    if (!s.linkError && InGroupPlay(s) && AdhocSocketControl::OwnId() != kHostPlayer &&
        AdhocSocketControl::PeerSent(&AdhocLobbyControl::ClosesGroup))
        GroupClosed(s);
    return HOST_RETURN(s.linkError);
}
bool NetLink::IsHost() { return HOST_RETURN(AdhocLobbyData().mode == kHosting); }
bool NetLink::IsLeader() {
    if (!GetNetLink()->inUse || !NetStatePtr) return true;
    return NetStatePtr->S32(NetState::kOwnPlayerWord) == 0;
}
void NetLink::Reset() {
    HOST_CALL();
    AdhocLobbyData().linkError = false;
}
void NetManager::SetError(int code) {
    HOST_CALL(code);
    AdhocLobbyData().linkError = true;
}
// One manager: the handle only names the connection SetError marks.
struct NetManager::Instance {};
NetManager::Instance* GetNetManager() {
    static NetManager::Instance manager;
    return &manager;
}
void NetManager::SetError(Instance*, int code) { SetError(code); }

void NetLink::GetConsoleBytes(uint8_t* out) {
    // Fixed per runner, so runs repeat; two linked runners differ by their peer ids.
    static const uint8_t kConsole[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    for (int k = 0; k < 6; ++k) out[k] = kConsole[k];
    out[5] = uint8_t(out[5] + AdhocSocketControl::OwnId());
}
NetLink* GetNetLink() {
    static NetLink link;
    return &link;
}

namespace NetMode {
void Begin() { HOST_CALL(); }
void Launch(const void* from, const SceneRequest* request) {
    HOST_CALL(from, request ? request->sceneId : -1, request ? request->arg[0] : 0);
    AdhocLobbyData().launched = true;
    // The network mode scene opens next; it comes back to `request`.
    const SceneRequest mode = {1010, {0, 0, 0}};
    GetSceneManager()->AppendScene(&mode);
    if (request) GetSceneManager()->AppendScene(request);
}
}  // namespace NetMode

// The stand-in's flow only records the hand-overs and keeps the city; the
// next step is whatever request the runner or the menus queued.
namespace NetModeFlow {
void OpenChara(MenuPage* page, const void*, const void*, const void*) { HOST_CALL(static_cast<const void*>(page)); }
void TeamChosen() { HOST_CALL(); }
void CityChosen(int row) {
    HOST_CALL(row);
    if (NetStatePtr) NetStatePtr->SetS32(NetState::kCityWord, row);
}
void Advance() { HOST_CALL(); }
}  // namespace NetModeFlow

NetModeHostPage::NetModeHostPage() { HostTrace::ObjectCreated(this); }
NetModeHostPage::~NetModeHostPage() { HostTrace::ObjectReleased(this); }
void NetModeHostPage::Open(const void*, const void*, const void*) { HOST_CALL(static_cast<const void*>(this)); }
void NetModeHostPage::Close() { HOST_CALL(static_cast<const void*>(this)); }
int NetModeHostPage::Update(float) { return 8; }
void NetModeHostPage::Draw() {}

NetIdleState* GetNetIdleState() { return &g_idle; }

NetWaitTask::NetWaitTask() { HostTrace::ObjectCreated(this); }
NetWaitTask::~NetWaitTask() { HostTrace::ObjectReleased(this); }
void NetWaitTask::Start(int a, int b) {
    HOST_CALL(static_cast<const void*>(this), a, b);
    frames_ = AdhocLobbyControl::kStepFrames;
}
bool NetWaitTask::IsDone(int) { return --frames_ <= 0; }

void NetPlayerData::Reset() {
    HOST_CALL();
    ++resets_;
}

namespace {
bool ValidPlayer(int p) { return p >= 0 && p < NetPlayerData::kPlayers; }
bool ValidSlot(int s) { return s >= 0 && s < NetPlayerData::kTeamSlots; }
}  // namespace

// The choices live in the network state, whose unset slots read 0: the
// stand-in stores each value + 2 so that 0 reads as empty (kEmpty).
namespace {
void PutFighter(int player, int value) {
    if (ValidPlayer(player) && NetStatePtr) NetStatePtr->SetS32(NetState::kFighters + 4 * size_t(player), value - NetPlayerData::kEmpty);
}
void PutSlot(int player, int slot, int value) {
    if (ValidPlayer(player) && ValidSlot(slot) && NetStatePtr)
        NetStatePtr->SetS32(NetState::kTeamSlots + 4 * size_t(player * NetPlayerData::kTeamSlots + slot),
                            value - NetPlayerData::kEmpty);
}
}  // namespace

void NetPlayerData::SetSelfCharacter(int player, int flag) {
    HOST_CALL(player, flag);
    PutFighter(player, kSelf);
}
void NetPlayerData::SetMemberCharacter(int player, int member) {
    HOST_CALL(player, member);
    if (member >= 0) PutFighter(player, member);
}
void NetPlayerData::SetTeamSlotSelf(int player, int slot, int a, int b) {
    HOST_CALL(player, slot, a, b);
    PutSlot(player, slot, kSelf);
}
void NetPlayerData::SetTeamSlotMember(int player, int slot, int member, int flag) {
    HOST_CALL(player, slot, member, flag);
    if (member >= 0) PutSlot(player, slot, member);
}
int NetPlayerData::Fighter(int player) const {
    if (!ValidPlayer(player) || !NetStatePtr) return kEmpty;
    return NetStatePtr->S32(NetState::kFighters + 4 * size_t(player)) + kEmpty;
}
int NetPlayerData::TeamSlot(int player, int slot) const {
    if (!ValidPlayer(player) || !ValidSlot(slot) || !NetStatePtr) return kEmpty;
    return NetStatePtr->S32(NetState::kTeamSlots + 4 * size_t(player * kTeamSlots + slot)) + kEmpty;
}

// The stand-in's fighter area: the fighter (+0) and the five team slots
// (+4..), as stored; the rest is hostcore's and left zero.
void NetPlayerData::WriteFighter(uint8_t* area, int player) {
    HOST_CALL(player);
    if (!area || !ValidPlayer(player) || !NetStatePtr) return;
    WriteU32LE(area, NetStatePtr->U32(NetState::kFighters + 4 * size_t(player)));
    for (int s = 0; s < kTeamSlots; ++s)
        WriteU32LE(area + 4 + 4 * size_t(s),
                   NetStatePtr->U32(NetState::kTeamSlots + 4 * size_t(player * kTeamSlots + s)));
}
void NetPlayerData::FinishFighter(uint8_t*) { HOST_CALL(); }
void NetPlayerData::MarkFighter(uint8_t*, int a, int b) { HOST_CALL(a, b); }
void NetPlayerData::ReadFighter(const uint8_t* area, int player) {
    HOST_CALL(player);
    if (!area || !ValidPlayer(player) || !NetStatePtr) return;
    NetStatePtr->SetU32(NetState::kFighters + 4 * size_t(player), ReadU32LE(area));
    for (int s = 0; s < kTeamSlots; ++s)
        NetStatePtr->SetU32(NetState::kTeamSlots + 4 * size_t(player * kTeamSlots + s),
                            ReadU32LE(area + 4 + 4 * size_t(s)));
}
void NetPlayerData::SetSlot(int player, int slot) {
    HOST_CALL(player, slot);
    if (ValidPlayer(player) && NetStatePtr) NetStatePtr->SetS32(NetState::kFighterSlots + 4 * size_t(player), slot + 1);
}
void NetPlayerData::SetOrder(const uint8_t* order, int players) {
    HOST_CALL(players, order ? order[0] : 0, order ? order[1] : 0, order ? order[2] : 0, order ? order[3] : 0);
    // Two by two in the order given.
    pairs_ = players / 2;
}
void NetPlayerData::SetupBattle(int players, int own, int flag) { HOST_CALL(players, own, flag); }

void NetErrorHandler::Raise(int code) {
    HOST_CALL(code);
    // One error ends the network mode; the screens then work alone.
    if (raised_++ == 0 && GetNetGameState()->NetworkMode()) EndNetworkMode(1);
}
NetErrorHandler* GetNetErrorHandler() {
    static NetErrorHandler handler;
    return &handler;
}

void NetMonitor::Reset(int which) {
    HOST_CALL(which);
    ++resets_;
}
NetMonitor* GetNetMonitor() {
    static NetMonitor monitor;
    return &monitor;
}
NetPlayerData* GetNetPlayerData() { return &g_playerData; }


namespace AdhocLobbyControl {
void SetRooms(const std::vector<std::string>& names, bool full) {
    AdhocLobbyData().rooms = names;
    AdhocLobbyData().roomsFull = full;
}
void SetMembers(int members) { AdhocLobbyData().members = std::max(2, std::min(members, 4)); }
void SetError(int code) { AdhocLobbyData().pendingError = code; }
void SetLinkError(bool error) { AdhocLobbyData().linkError = error; }
const std::vector<int>& Commands() { return AdhocLobbyData().commands; }
bool Arrive(const uint8_t* message, int size) {
    if (!message || size < int(kMessageHeader) || size > kMaxMessageSize) return false;
    const size_t data = size_t(size) - kMessageHeader;
    // Each kind has its one size; the profile's is checked where it is taken.
    switch (message[0]) {
        case kRoom:
            if (data != kRoomNameSize) return false;
            break;
        case kJoin:
        case kAccept:
            if (data != NetState::kMemberProfileSize) return false;
            break;
        case kClose:
        case kRefuse:
        case kWithdraw:
        case kStep:
            if (data != 0) return false;
            break;
        default:
            return false;
    }
    TakeMessage(message, size);
    return true;
}
bool ClosesGroup(const uint8_t* message, int size) { return size == int(kMessageHeader) && message[0] == kClose; }
bool Finished() { return AdhocLobbyData().finishCalled; }
bool Launched() { return AdhocLobbyData().launched; }
}  // namespace AdhocLobbyControl

int NetPlayerData::ArrangeByMask(int /*own*/, int mask, int /*host*/) const { return (mask & 0x0F) == 0x0F ? 1 : 0; }
