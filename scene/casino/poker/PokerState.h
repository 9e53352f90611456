// The poker table's state: the ante and raises shown in the bet menu (where
// an item may be used), one hand played, the chips checked against the
// ante, then play on or fade out and leave.
#pragma once
#include <cstdint>

#include "scene/casino/common/CardTableState.h"

class PokerGame;
class PokerResource;

enum class PokerTableState : int32_t {
    StartHand = 0,
    TableInfo = 1,
    PlayHand = 2,
    ContinueChoice = 3,
    LeaveTable = 4,
    NextQuestion = 5,
};

class PokerState : public CardTableState {
public:
    explicit PokerState(CasinoResource* res);
};

class PokerGameState : public PokerState {
public:
    explicit PokerGameState(PokerResource* res);
    ~PokerGameState() override;
    void Enter() override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void OnMessage(MessageWindow* window, int messageId, const int* answer) override;
    void OpenMessage(int messageId) { CardTableState::OpenMessage(messageId); }

    PokerTableState GetTableState() const { return PokerTableState(state); }

    PokerGame* game = nullptr;
    PokerResource* table;

private:
    void Step();
};
