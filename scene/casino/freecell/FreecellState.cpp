/*
 * Runs a FreeCell table as a per-frame state machine: deal, prompt to accept the deal, bet, play,
 * result, then the question whether to continue. Enter creates the dialog and the game, which Step
 * and Draw use without null checks, so it has to run before them. Each frame Step handles the one
 * current state and moves on only when the dialog, menu, game or fader it waits for is ready.
 */
#include "scene/casino/freecell/FreecellState.h"

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/MessageWindow.h"
#include "host/PlayRecords.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/CasinoSound.h"
#include "scene/casino/freecell/FreecellCseObjFactory.h"
#include "scene/casino/freecell/FreecellFrame.h"
#include "scene/casino/freecell/FreecellGame.h"
#include "scene/casino/freecell/FreecellResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

FreecellGameState::FreecellGameState(FreecellResource* res) : FreecellState(res), table(res) {}
FreecellGameState::~FreecellGameState() {
    delete dialog;
    delete game;
}

void FreecellGameState::Enter() {
    CasinoSound::PlayBgm();
    dialog = new FreecellDialog();
    dialog->Init(resource, table->GetCseFactory());
    game = new FreecellGame();
    game->Init(resource);
    if (CasinoSession::TakeFirstVisit(CasinoSessionPtr, CasinoSession::kFlagsB, CasinoSession::kFreecellGuideShown))
        resource->guide.Open();
}

void FreecellGameState::Leave() {
    if (dialog) {
        dialog->Release();
        delete dialog;
        // Cleared because the destructor deletes dialog too.
        dialog = nullptr;
    }
    EndGame(game);
}

void FreecellGameState::OnMessage(MessageWindow*, int messageId, const int* answer) { AnswerMessage(messageId, answer); }

void FreecellGameState::Update(float dt) {
    // When UpdateCommon returns false, the state machine stands still for this frame.
    if (!UpdateCommon(dt)) return;
    Step();
}

void FreecellGameState::NewDeal() {
    game->StartRound();
    // Set after StartRound, so that this phase stands whatever StartRound left there.
    game->phase = FreecellGame::kPrepare;
}

void FreecellGameState::Step() {
    CasinoMenuSet& menus = resource->menus;
    switch (state) {
        case kStartDeal:
            if (resource->fader.state != 3) break;
            NewDeal();
            state = kDealing;
            break;
        case kDealing:
            dialog->Update();
            game->Update();
            // The deal runs while roundActive is set; the prompt waits for it to drop.
            if (game->roundActive) break;
            dialog->Open();
            state = kDealPrompt;
            break;
        case kDealPrompt:
            dialog->Update();
            if (dialog->IsOpen()) break;
            dialog->Close();
            // Only result 0 accepts the deal. Any other result starts a fade-out, with no play
            // counted and no bet menu opened.
            if (dialog->GetResult() == 0) {
                menus.GetBetMenu()->Open();
                // A deal played counts when it is accepted, before the bet.
                PlayRecords_AddCount(PlayRecordsPtr, CasinoPlayRecord::kFreecell, 1);
                state = kBetting;
            } else {
                StartFadeOut(false);
            }
            break;
        case kBetting:
            // A nonzero result keeps the menu up; play begins on the first frame that reads 0.
            if (menus.GetBetMenu()->GetResult() != 0) break;
            menus.GetBetMenu()->Close();
            game->BeginPlay();
            state = kPlaying;
            break;
        case kPlaying:
            StepRound(game, kAfterResult);
            break;
        case kAfterResult:
            StepAfterResult(kAskContinue);
            break;
        case kAskContinue:
            StepAskContinue();
            break;
        case kFadeOut:
            // The new deal replaces the old table only once the screen is dark. Setting fader
            // state 2 then leads to kFadeIn, which waits for state 3. Step does not update the
            // game meanwhile, so the deal advances only from kDealing on.
            if (!DarkForNextRound()) break;
            NewDeal();
            resource->fader.state = 2;
            state = kFadeIn;
            break;
        case kFadeIn:
            if (resource->fader.state == 3) state = kDealing;
            break;
        case kNextMessage:
            StepNextMessage();
            break;
        default:
            break;
    }
}

void FreecellGameState::Draw() {
    // Drawn back to front: the dialog covers the table, and the common parts cover both.
    game->Draw();
    dialog->Draw();
    DrawCommon();
}
