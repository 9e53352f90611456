// The title's ad hoc network entry: the lobby (title state 1000), where the
// player opens a room and waits for others or searches for rooms and asks to
// join one, and the set-up (title state 1001), which hands over to the
// network mode. The session itself is hostcore's lobby and link.
#pragma once
#include <cstdint>

#include "host/Layout.h"
#include "host/MenuPage.h"
#include "scene/common/title/ITitleState.h"

class NetWaitTask;

class TitleState_NetBase : public ITitleState, public MenuPage {
public:
    ~TitleState_NetBase() override {}
    CseRef netBackground;
};

class TitleState_NetLobby : public TitleState_NetBase {
public:
    // Page states: 1 start; 2..6 hosting; 7..11 searching and joining; 12
    // complete; 13 waiting for the title's change.
    void Enter(int p1, int p2) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void EnterState(int state) override { OnEnterState(state); }

    void OnEnterState(int state);
    void Reset();
    void RunState();
    bool HandleMessages();
    void HostStates();
    void GuestStates();
    void Finish();
    void MoveCursor();
    void ShowConfirm();
    void OpenLink(bool host);
    void ShowRoomList();
    void ShowMembers();
    void SetHelp(int n);

    CseRef lobby;
    CseRef room;
    int LobbyHelpCode = 0;
    int StartDelay = 0;
    uint8_t lastWaitFlag = 0;

private:
    void Return(int slot, uint32_t flags);
    void AddCancel();
    void AddConfirm();
};

class TitleState_NetSetup : public TitleState_NetBase {
public:
    ~TitleState_NetSetup() override;
    void Enter(int p1, int p2) override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override {}

    NetWaitTask* waitTask = nullptr;
};
