/*
 * Runs the table as a state machine that looks at one state per update: bet, play, result,
 * question, fade, and back to the bet with a new round. Each state waits by breaking out unchanged
 * until a menu, the game or the fader reports that it is done. Enter and Leave bracket the game's
 * use, and Playing, FadeOut and Draw reach it without a null check.
 */
#include "scene/casino/blackjack/BlackjackState.h"

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/Layout.h"
#include "host/SceneManager.h"
#include "scene/casino/blackjack/BlackJackCseObjFactory.h"
#include "scene/casino/blackjack/BlackJackGame.h"
#include "scene/casino/blackjack/BlackjackResource.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/ContinueMenu.h"
#include "scene/casino/common/ResultMenu.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

BlackjackState::BlackjackState(CasinoResource* res)
    : CardTableState(res, int(BlackjackTableState::FadeOut), int(BlackjackTableState::NextMessage)) {}

BlackjackGameState::BlackjackGameState(BlackjackResource* res) : BlackjackState(res), game(nullptr), table(res) {}

// Covers a game still held when the state is destroyed; deleting a null pointer does nothing.
BlackjackGameState::~BlackjackGameState() { delete game; }

void BlackjackGameState::Enter() { StartGame(game, CasinoSession::kFlagsA, CasinoSession::kBlackjackGuideShown); }

void BlackjackGameState::Leave() { EndGame(game); }

void BlackjackGameState::OnMessage(MessageWindow*, int messageId, const int* answer) {
    AnswerMessage(messageId, answer);
}

void BlackjackGameState::Update(float dt) {
    // A false return holds the table in its current state for this update.
    if (!UpdateCommon(dt)) return;
    Step();
}

void BlackjackGameState::Step() {
    switch (GetTableState()) {
        case BlackjackTableState::OpenBet:
            // After a fade-out the fader is set to 2, and the bet menu stays shut until it reads
            // 3.
            if (resource->fader.state != 3) break;
            resource->menus.GetBetMenu()->Open();
            state = int(BlackjackTableState::Betting);
            break;
        case BlackjackTableState::Betting:
            if (resource->menus.GetBetMenu()->GetResult() != 0) break;
            resource->menus.GetBetMenu()->Close();
            state = int(BlackjackTableState::Playing);
            break;
        case BlackjackTableState::Playing:
            game->Update();
            // Tested after the update, so a round that ends in this very call opens the result
            // menu without waiting for another one.
            if (game->roundActive) break;
            resource->menus.GetResultMenu()->Open();
            state = int(BlackjackTableState::AfterResult);
            break;
        case BlackjackTableState::AfterResult:
            StepAfterResult(int(BlackjackTableState::AskContinue));
            break;
        case BlackjackTableState::AskContinue: {
            const int answer = resource->menus.GetContinueMenu()->GetResult();
            // Any result other than 2 or 3 changes nothing, and the menu is asked again on the
            // next update.
            if (answer == 2)
                StartFadeOut(false);
            else if (answer == 3)
                StartFadeOut(true);
            break;
        }
        case BlackjackTableState::FadeOut:
            if (resource->fader.state != 1) break;
            if (leave) {
                // The job scenes' leave: hostcore opens the scene queued before this one.
                GetSceneManager()->EndScene(3);
                break;
            }
            resource->fader.state = 2;
            // Sets roundActive again; without it, Playing would go on to the result after a single
            // game update.
            game->StartRound();
            state = int(BlackjackTableState::OpenBet);
            break;
        case BlackjackTableState::NextMessage:
            StepNextMessage();
            break;
    }
}

void BlackjackGameState::Draw() {
    // The table layout goes first so that the game and then the common parts are drawn after it.
    DrawTableLayout(table->GetCseFactory());
    game->Draw();
    DrawCommon();
}
