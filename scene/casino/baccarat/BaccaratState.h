// The baccarat table's states: one state class runs the whole table.
#pragma once
#include <cstdint>

#include "scene/casino/common/CardTableState.h"

class BaccaratGame;
class BaccaratResource;

enum class BaccaratTableState : int32_t {
    OpenBet = 0,
    Betting = 1,
    Dealing = 2,
    ShowOutcome = 3,
    AfterResult = 4,
    AskContinue = 5,
    FadeOut = 6,
    NextMessage = 7,
};

class BaccaratState : public CardTableState {
public:
    explicit BaccaratState(CasinoResource* res);
};

// Open the bet board, deal, settle the three bets, show and pay the result,
// ask whether to go on, then fade out and deal again or leave the table.
class BaccaratGameState : public BaccaratState {
public:
    explicit BaccaratGameState(BaccaratResource* res);
    ~BaccaratGameState() override;
    void Enter() override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void OnMessage(MessageWindow* window, int messageId, const int* answer) override;
    void OpenMessage(int messageId) { CardTableState::OpenMessage(messageId); }

    BaccaratTableState GetTableState() const { return BaccaratTableState(state); }

    BaccaratGame* game;
    BaccaratResource* table;

private:
    void Step();
};
