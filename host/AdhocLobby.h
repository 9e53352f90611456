// hostcore's ad hoc lobby and link as the network menus drive them: the
// lobby lists rooms while searching and members while in a room, and takes
// numbered commands (1 close the hosted room, 2 start the hand-over, 3 and 4
// the host's next steps, 5 ask to join room `arg`, 6 withdraw, 7 and 8 the
// guest's next steps). Each accepted command runs for some frames; the lobby
// then reports its operation finished. The link is the session under it.
//
// The stand-in's lobby is a fake of 2..4 members: the rooms it lists and the
// members that come are set by tests (hostcore/control/AdhocLobbyControl.h).
#pragma once
#include <cstdint>

#include "host/Adhoc.h"
#include "host/GameData.h"
#include "host/SceneManager.h"
#include "host/NetMode.h"
#include "host/NetState.h"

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
    void Open(int host, const char* name, int players, int flags, const char* playerName);
    // One link: these act on GetNetLink().
    static void Close();
    static bool HasError();
    static bool IsHost();
    // Clears a link error.
    static void Reset();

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

// The network players' data of the last session.
class NetPlayerData {
public:
    void Reset();
    int Resets() const { return resets_; }

private:
    int resets_ = 0;
};
NetPlayerData* GetNetPlayerData();

// The idle state of the network layer: its flag byte is set while no link is in use.
struct NetIdleState {
    uint8_t flag;
};
NetIdleState* GetNetIdleState();

