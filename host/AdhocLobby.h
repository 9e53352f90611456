// hostcore's ad hoc lobby and link as the network menus drive them: the
// lobby lists rooms while searching and members while in a room, and takes
// numbered commands (1 close the hosted room, 2 start the hand-over, 3 and 4
// the host's next steps, 5 ask to join room `arg`, 6 withdraw, 7 and 8 the
// guest's next steps). Each accepted command runs for some frames; the lobby
// then reports its operation finished. The link is the session under it.
//
// With the runner linked to a peer (--adhoc) the lobby runs over the link:
// the room listed is the peer's, and each player's profile travels on join
// (NetState::MemberProfile); the host is player 0. Without a link it is a
// fake of 2..4 members whose rooms and members are set by tests
// (hostcore/control/AdhocLobbyControl.h).
#pragma once
#include <cstddef>
#include <cstdint>

struct AdhocLobbyEntry {
    char name[32];
    uint32_t flags;  // 0x1000: a room that accepts guests
};

class AdhocLobby {
public:
    static constexpr int kMaxEntries = 4;
    static constexpr int kStatusJoinWaiting = 36;

    // True when the command is accepted (refused: nothing changes).
    bool Command(int command, int arg);
    // Entry `n` of the current list, or null past it.
    const AdhocLobbyEntry* GetEntry(int n);
    void Finish();
    int GetStatus();

    // Read by the menus directly; the lobby refreshes them every frame.
    int32_t roomCount = 0;
    int32_t entryCount = 0;
    uint8_t finished = 1;
    uint8_t listChanged = 0;
    int32_t errorCode = 0;
};
AdhocLobby* GetAdhocLobby();

class NetLink {
public:
    // Open the link as host or guest of group `name` for `players` players.
    // The player is announced by the profile record the link carries
    // (EditData::GetProfile): `playerName` its first-name text (16-bit
    // little-endian units, 0-ended), `profileValue` its look word.
    void Open(int host, const char* name, int players, int flags, const uint8_t* playerName, const uint8_t* profile,
              uint16_t profileValue);
    // One link: these act on GetNetLink().
    static void Close();
    static bool HasError();
    static bool IsHost();
    // This machine leads the menus: player 0 of a link in use, and always
    // when no link is in use.
    static bool IsLeader();
    // Clears a link error.
    static void Reset();
    // The six bytes of this console's id (the group name is made from them).
    static void GetConsoleBytes(uint8_t* out);

    uint8_t inUse = 0;
    uint8_t waitFlag = 0;  // the link waits for the other side
};
NetLink* GetNetLink();



// The set-up wait of a network-mode battle: done once the link has settled.
class NetWaitTask {
public:
    NetWaitTask();
    ~NetWaitTask();
    void Start(int a, int b);
    // Whether the wait is over (each call is one frame of waiting).
    bool IsDone(int poll);

private:
    int frames_ = 0;
};

// The network players' data of the last session: each player's fighter
// (kSelf the player's own character, else a member of their network team)
// and the five slots of their fight team, kept in the network state record
// (NetState::kFighters, NetState::kTeamSlots).
class NetPlayerData {
public:
    static constexpr int kPlayers = 4;
    static constexpr int kTeamSlots = 5;
    static constexpr int kSelf = -1;
    static constexpr int kEmpty = -2;

    // The session's transient data is reset; the choices stay for the fight.
    void Reset();
    int Resets() const { return resets_; }
    void SetSelfCharacter(int player, int flag);
    void SetMemberCharacter(int player, int member);
    void SetTeamSlotSelf(int player, int slot, int a, int b);
    void SetTeamSlotMember(int player, int slot, int member, int flag);
    // The fighter of `player` (kEmpty outside 0..3).
    int Fighter(int player) const;
    // A player's fighter data as it travels in the ranking's record
    // (kFighterAreaSize bytes): written for `player`, finished, marked; read
    // back into player `player` on every machine.
    static constexpr size_t kFighterAreaSize = 400;
    void WriteFighter(uint8_t* area, int player);
    void FinishFighter(uint8_t* area);
    void MarkFighter(uint8_t* area, int a, int b);
    void ReadFighter(const uint8_t* area, int player);
    // The fight's slots and order: player `player` fights in slot `slot`.
    void SetSlot(int player, int slot);
    void SetOrder(const uint8_t* order, int players);
    // Pairs of players fighting together in the order set.
    int GetPairs() const { return pairs_; }
    void SetupBattle(int players, int own, int flag);
    // Team slot `slot` of `player` (kEmpty outside the table).
    int TeamSlot(int player, int slot) const;
    // How a fight of the players in `mask` is laid out for `own` with host
    // `host`: non-zero in pairs (the stand-in: a full mask of four), zero
    // by player number.
    int ArrangeByMask(int own, int mask, int host) const;

private:
    int resets_ = 0;
    int pairs_ = 0;
};
NetPlayerData* GetNetPlayerData();

// The synchroniser of the network menus' phase barriers: Begin waits until
// every player's record reaches `phase` (or the also-accepted phase); the
// reached byte (+32) is set once they have, the failure byte (+35) when the
// wait timed out.
class NetPhaseSync {
public:
    void Reset();
    void Begin(uint32_t phase, int timeoutSeconds, int a, int notify, float interval);
    void AlsoAccept(uint32_t phase, int timeoutSeconds);
    uint32_t Phase() const { return phase_; }
    uint32_t AlsoAccepted() const { return also_; }

    uint8_t pad[32] = {};
    uint8_t reached = 0;  // +32
    uint8_t waiting = 0;
    uint8_t spare = 0;
    uint8_t failure = 0;  // +35

private:
    friend struct NetPhaseSyncAccess;
    uint32_t phase_ = 0;
    uint32_t also_ = 0;
    float left_ = 0.0f;
};
NetPhaseSync* GetNetPhaseSync();

// hostcore's handler of network errors: a raised error ends the network
// mode (the link is given up) once.
class NetErrorHandler {
public:
    void Raise(int code);
    int Raised() const { return raised_; }

private:
    int raised_ = 0;
};
NetErrorHandler* GetNetErrorHandler();

// hostcore's watch over silent peers.
class NetMonitor {
public:
    void Reset(int which);
    int Resets() const { return resets_; }

private:
    int resets_ = 0;
};
NetMonitor* GetNetMonitor();

// The idle state of the network layer: its flag byte is set while no link is in use.
struct NetIdleState {
    uint8_t flag;
};
NetIdleState* GetNetIdleState();

