// What the card table states share: the leave question
// (START, then a confirmation), the notice that ends the visit when the chips
// fall below the minimum bet, the continue question after a result, the
// per-frame order of the common windows and the final drawing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/CasinoState.h"

class AbstractCasinoCseObjFactory;
class MessageWindow;

class CardTableState : public CasinoState {
public:
    // Message ids.
    enum Message { kAskLeave = 0, kOutOfChips = 1, kConfirmLeave = 2 };

    // `fadeOutState` and `nextMessageState` are the table's own state numbers.
    CardTableState(CasinoResource* res, int fadeOutState, int nextMessageState);
    ~CardTableState() override;

    // Closes the message window and removes the listener.
    void OnMessage(MessageWindow* window, int messageId, const int* answer) override;
    static void MessageListener(void* context, MessageWindow* window, int messageId, const int* answer);

    int32_t state;
    int32_t savedState;
    bool leave;
    int32_t nextMessage;

protected:
    // On entry: the ambience, the table's game made and set up, and the
    // rules guide on the first visit (marked by `guideBit` of `flagByte` of
    // the casino session record).
    template <class Game>
    void StartGame(Game*& game, size_t flagByte, uint8_t guideBit) {
        CasinoSound::PlayBgm();
        game = new Game();
        game->Init(resource);
        if (CasinoSession::TakeFirstVisit(CasinoSessionPtr, flagByte, guideBit)) resource->guide.Open();
    }
    template <class Game>
    static void EndGame(Game*& game) {
        if (!game) return;
        game->Term();
        delete game;
        game = nullptr;
    }
    // The fader, the guide and the common effects; then, unless fading out,
    // the common input. False when the table's own step must wait.
    bool UpdateCommon(float dt);
    void OpenMessage(int messageId);
    // The answers every table gives: two first choices, or the notice, leave.
    void AnswerMessage(int messageId, const int* answer);
    // The common part of a frame after the fader, the guide and the effects:
    // the rules guide's input, the item window, START and the common menus.
    // False when the table's own step must wait this frame.
    bool CommonInput();
    // After the result menu: the notice when short of chips, else the
    // continue question.
    void StepAfterResult(int askContinueState);
    // A frame of the round: the game's update; once its round is over the
    // result menu opens and the table goes on to `afterResultState`.
    template <class Game>
    void StepRound(Game* game, int afterResultState) {
        game->Update();
        if (game->roundActive) return;
        OpenResultMenu();
        state = afterResultState;
    }
    // The continue question's answer: go on or leave, each after a fade-out.
    void StepAskContinue();
    // Once the fade-out is dark: leaving ends the scene (false); else true,
    // and the table starts its next round.
    bool DarkForNextRound();
    void StepNextMessage();
    // Fades to dark; `leaving` leaves the table once dark.
    void StartFadeOut(bool leaving);
    // The common windows, effects, item window, guide and the fade.
    void DrawCommon();
    // Node 0 of the table's layout (the table itself), under everything.
    static void DrawTableLayout(AbstractCasinoCseObjFactory* factory);

private:
    void OpenResultMenu();
    int fadeOutState_;
    int nextMessageState_;
};
