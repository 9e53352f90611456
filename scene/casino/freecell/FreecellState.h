// The FreeCell table's state: deal, ask whether to play the deal or deal
// again, take the bet, play, pay through the result menu, ask whether to go
// on, fade, and deal again or leave.
#pragma once
#include <cstdint>

#include "scene/casino/common/CardTableState.h"

class FreecellDialog;
class FreecellGame;
class FreecellResource;

class FreecellState : public CardTableState {
public:
    enum TableState {
        kStartDeal = 0, kDealing, kDealPrompt, kBetting, kPlaying, kAfterResult, kAskContinue, kFadeOut, kFadeIn,
        kNextMessage,
    };
    explicit FreecellState(CasinoResource* res) : CardTableState(res, kFadeOut, kNextMessage) {}
};

class FreecellGameState : public FreecellState {
public:
    explicit FreecellGameState(FreecellResource* res);
    ~FreecellGameState() override;
    void Enter() override;
    void Leave() override;
    void Update(float dt) override;
    void Draw() override;
    void OnMessage(MessageWindow* window, int messageId, const int* answer) override;
    void OpenMessage(int messageId) { CardTableState::OpenMessage(messageId); }

    FreecellGame* game = nullptr;
    FreecellDialog* dialog = nullptr;
    FreecellResource* table;

private:
    void Step();
    void NewDeal();
};
