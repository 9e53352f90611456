// The Speed table's state: bet, race, pay through the result menu, ask
// whether to go on, fade, and deal again or leave.
#pragma once
#include <cstdint>

#include "scene/casino/common/CardTableState.h"

class SpeedGame;
class SpeedResource;

class SpeedState : public CardTableState {
public:
    enum TableState { kOpenBet = 0, kBetting, kPlaying, kAfterResult, kAskContinue, kFadeOut, kNextMessage };
    explicit SpeedState(CasinoResource* res) : CardTableState(res, kFadeOut, kNextMessage) {}
};

class SpeedGameState : public SpeedState {
public:
    explicit SpeedGameState(SpeedResource* res);
    ~SpeedGameState() override;
    void Enter() override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void OnMessage(MessageWindow* window, int messageId, const int* answer) override;
    void OpenMessage(int messageId) { CardTableState::OpenMessage(messageId); }

    SpeedGame* game = nullptr;
    SpeedResource* table;

private:
    void Step();
};
