/*
 * Runs the baccarat table as one state machine, advanced by at most one step a frame. A round goes
 * from betting through dealing, settlement, the outcome effect and the result to the question
 * whether to continue. The game object plays the cards and reports its end through roundActive;
 * the money passes through the resource's shared bet record. Both answers lead to FadeOut, which
 * either ends the scene or starts the next round.
 */
#include "scene/casino/baccarat/BaccaratState.h"

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/Layout.h"
#include "host/MessageWindow.h"
#include "host/SceneManager.h"
#include "scene/casino/baccarat/BaccaratBetMenu.h"
#include "scene/casino/baccarat/BaccaratCseObjFactory.h"
#include "scene/casino/baccarat/BaccaratGame.h"
#include "scene/casino/baccarat/BaccaratResource.h"
#include "scene/casino/common/CasinoCSEObj.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/common/ContinueMenu.h"
#include "scene/casino/common/ResultMenu.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

namespace {
// Must match the first chip stack in the resource: the three stacks are objects 17, 18 and 19.
constexpr int kBaccaratStateFirstChipStack = 17;
enum BaccaratStateEffect { kEffectWin = 1, kEffectLose = 2, kEffectPush = 3 };
}  // namespace

// Hands the shared card-table code this table's own numbers for fading out and for the next
// message, 6 and 7, so it can switch to them.
BaccaratState::BaccaratState(CasinoResource* res)
    : CardTableState(res, int(BaccaratTableState::FadeOut), int(BaccaratTableState::NextMessage)) {}

BaccaratGameState::BaccaratGameState(BaccaratResource* res) : BaccaratState(res), game(nullptr), table(res) {}

BaccaratGameState::~BaccaratGameState() { delete game; }

void BaccaratGameState::Enter() { StartGame(game, CasinoSession::kFlagsA, CasinoSession::kBaccaratGuideShown); }

void BaccaratGameState::Leave() { EndGame(game); }

void BaccaratGameState::OnMessage(MessageWindow*, int messageId, const int* answer) {
    AnswerMessage(messageId, answer);
}

void BaccaratGameState::Update(float dt) {
    // Comes before the early return, so the shuffle goes on while a message window or the common
    // update holds the table up.
    if (game) game->ContinueShuffle(BaccaratGame::kShuffleShare);
    if (!UpdateCommon(dt) || GetMessageWindow()->IsBusy()) return;
    Step();
}

void BaccaratGameState::Step() {
    BaccaratBetMenu* board = table->GetBetMenu();
    switch (GetTableState()) {
        case BaccaratTableState::OpenBet:
            board->Update(0.0f);
            // Betting opens only once the fader reaches state 3, which FadeOut sets off by writing
            // 2.
            if (resource->fader.state != 3) break;
            board->Open();
            state = int(BaccaratTableState::Betting);
            break;
        case BaccaratTableState::Betting:
            board->Update(0.0f);
            // A nonzero result means the board is still in use.
            if (board->GetResult() != 0) break;
            board->Close();
            state = int(BaccaratTableState::Dealing);
            break;
        case BaccaratTableState::Dealing: {
            game->Update();
            // The result and winning value are read only after the round has ended.
            if (game->roundActive) break;
            table->GetHistoryBoard()->Add(game->result, game->winningValue);
            CasinoBetInfo& bet = resource->betInfo;
            BaccaratGame::Settle(game->result, board->bets, &bet);
            // Any payout counts as a win, even if another bet lost. With no payout, a returned
            // stake plays the push; with neither, the loss.
            resource->commonCse.Play(bet.payoutAmount > 0     ? kEffectWin
                                     : bet.returnedAmount > 0 ? kEffectPush
                                                              : kEffectLose);
            state = int(BaccaratTableState::ShowOutcome);
            break;
        }
        case BaccaratTableState::ShowOutcome:
            // The result menu waits until the outcome effect has played out.
            if (resource->commonCse.IsAnyPlaying()) break;
            resource->menus.GetResultMenu()->Open();
            state = int(BaccaratTableState::AfterResult);
            break;
        case BaccaratTableState::AfterResult:
            StepAfterResult(int(BaccaratTableState::AskContinue));
            break;
        // Answer 2 plays on and 3 leaves; other values keep the table waiting here.
        case BaccaratTableState::AskContinue: {
            const int answer = resource->menus.GetContinueMenu()->GetResult();
            if (answer == 2) {
                resource->menus.GetContinueMenu()->Close();
                StartFadeOut(false);
            } else if (answer == 3) {
                StartFadeOut(true);
            }
            break;
        }
        case BaccaratTableState::FadeOut:
            if (resource->fader.state != 1) break;
            if (leave) {
                // The job scenes' leave: hostcore opens the scene queued before this one.
                GetSceneManager()->EndScene(3);
                break;
            }
            // Clears the last round's chips before the fader is started again, so the new bet
            // board opens on an empty table.
            for (int i = 0; i < 3; ++i) table->GetCseFactory()->GetObject(kBaccaratStateFirstChipStack + i)->visible = false;
            resource->fader.state = 2;
            game->StartRound();
            state = int(BaccaratTableState::OpenBet);
            break;
        case BaccaratTableState::NextMessage:
            StepNextMessage();
            break;
    }
}

// Order is layering: table, chip stacks, cards, bet board, then the common parts on top.
void BaccaratGameState::Draw() {
    DrawTableLayout(table->GetCseFactory());
    for (int i = 0; i < 3; ++i) table->GetCseFactory()->GetObject(kBaccaratStateFirstChipStack + i)->Draw();
    game->Draw();
    table->GetBetMenu()->Draw();
    DrawCommon();
}
