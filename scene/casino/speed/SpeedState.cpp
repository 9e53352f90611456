/*
 * Drives the table around its rounds: betting, play, the result, the question whether to continue,
 * and the fade into the next round. Each frame UpdateCommon decides whether Step runs at all. Step
 * then either waits or moves the state on, handing the next state to the shared helpers for the
 * round and the result. The cards themselves are left to SpeedGame.
 */
#include "scene/casino/speed/SpeedState.h"

#include "host/MessageWindow.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/speed/SpeedCseObjFactory.h"
#include "scene/casino/speed/SpeedGame.h"
#include "scene/casino/speed/SpeedResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

SpeedGameState::SpeedGameState(SpeedResource* res) : SpeedState(res), table(res) {}
SpeedGameState::~SpeedGameState() { delete game; }

void SpeedGameState::Enter() { StartGame(game, CasinoSession::kFlagsB, CasinoSession::kSpeedGuideShown); }
void SpeedGameState::Leave() { EndGame(game); }

void SpeedGameState::OnMessage(MessageWindow*, int messageId, const int* answer) { AnswerMessage(messageId, answer); }

void SpeedGameState::Update(float dt) {
    if (!UpdateCommon(dt)) return;
    Step();
}

void SpeedGameState::Step() {
    CasinoMenuSet& menus = resource->menus;
    switch (state) {
        case kOpenBet:
            if (resource->fader.state != 3) break;
            menus.GetBetMenu()->Open();
            state = kBetting;
            break;
        case kBetting:
            // A nonzero result keeps the bet menu up; play begins only once it reads 0.
            if (menus.GetBetMenu()->GetResult() != 0) break;
            menus.GetBetMenu()->Close();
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
            // The new round is set up only once DarkForNextRound agrees, and kOpenBet then holds
            // the bet menu back until the fader reaches state 3.
            if (!DarkForNextRound()) break;
            resource->fader.state = 2;
            game->StartRound();
            state = kOpenBet;
            break;
        case kNextMessage:
            StepNextMessage();
            break;
        default:
            break;
    }
}

void SpeedGameState::Draw() {
    DrawTableLayout(table->GetCseFactory());
    game->Draw();
    DrawCommon();
}
