// The blackjack table's states: one state class runs the whole table.
#pragma once
#include <cstdint>

#include "scene/casino/common/CardTableState.h"

class BlackJackGame;
class BlackjackResource;

enum class BlackjackTableState : int32_t {
    OpenBet = 0,
    Betting = 1,
    Playing = 2,
    AfterResult = 3,
    AskContinue = 4,
    FadeOut = 5,
    NextMessage = 6,
};

class BlackjackState : public CardTableState {
public:
    explicit BlackjackState(CasinoResource* res);
};

// Bet, play the round, pay it, ask whether to go on, then fade out and deal
// again or leave the table.
class BlackjackGameState : public BlackjackState {
public:
    explicit BlackjackGameState(BlackjackResource* res);
    ~BlackjackGameState() override;
    void Enter() override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void OnMessage(MessageWindow* window, int messageId, const int* answer) override;
    void OpenMessage(int messageId) { CardTableState::OpenMessage(messageId); }

    BlackjackTableState GetTableState() const { return BlackjackTableState(state); }

    BlackJackGame* game;
    BlackjackResource* table;

private:
    void Step();
};
