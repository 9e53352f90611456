/*
 * Runs a visit to the poker table as a state machine that Step advances by at most one state a
 * frame. A hand goes from StartHand through the bet menu to PlayHand, and its end leads to the
 * continue menu, a message or the fade out. Step never assigns LeaveTable or NextQuestion itself;
 * their numbers are handed to CardTableState in the constructor. Enter has to run before the first
 * Update or Draw, because both use game without a null check.
 */
#include "scene/casino/poker/PokerState.h"

#include "host/CasinoSession.h"
#include "host/GameData.h"
#include "host/Layout.h"
#include "host/PlayRecords.h"
#include "host/SceneManager.h"
#include "scene/casino/common/BetMenu.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/ContinueMenu.h"
#include "scene/casino/poker/PokerCseObjFactory.h"
#include "scene/casino/poker/PokerGame.h"
#include "scene/casino/poker/PokerResource.h"
#include "scene/common/StaticInit.h"

OVERLAY_STATIC_INIT_PLAIN()

PokerState::PokerState(CasinoResource* res)
    : CardTableState(res, int(PokerTableState::LeaveTable), int(PokerTableState::NextQuestion)) {}

PokerGameState::PokerGameState(PokerResource* res) : PokerState(res), table(res) {}

PokerGameState::~PokerGameState() { delete game; }

void PokerGameState::Enter() { StartGame(game, CasinoSession::kFlagsB, CasinoSession::kPokerGuideShown); }

void PokerGameState::Leave() { EndGame(game); }

void PokerGameState::OnMessage(MessageWindow*, int messageId, const int* answer) { AnswerMessage(messageId, answer); }

void PokerGameState::Update(float dt) {
    // When the common update returns false, the table's state machine stands still for this frame.
    if (!UpdateCommon(dt)) return;
    Step();
}

void PokerGameState::Step() {
    switch (GetTableState()) {
        case PokerTableState::StartHand:
            // Counted as the hand starts, so a hand abandoned midway has already been counted.
            PlayRecords_AddCount(PlayRecordsPtr, PokerGame::kPlayRecord, 1);
            game->StartRound();
            resource->menus.GetBetMenu()->Open();
            state = int(PokerTableState::TableInfo);
            break;
        case PokerTableState::TableInfo:
            // A non-zero result keeps the menu open. The round has already been started, but
            // game->Update is not called until the menu is closed.
            if (resource->menus.GetBetMenu()->GetResult() != 0) break;
            resource->menus.GetBetMenu()->Close();
            state = int(PokerTableState::PlayHand);
            break;
        case PokerTableState::PlayHand:
            game->Update();
            if (game->roundActive) break;
            // Without a cast nobody can be seated: the table is left (the
            // loader has said why on the console).
            if (game->refused) {
                StartFadeOut(true);
                break;
            }
            // Holding exactly the ante is enough to go on: with an ante of 100, 100 chips reach
            // the continue menu and 99 open the message.
            if (resource->betInfo.GetPlayerChips() < resource->betInfo.ante) {
                OpenMessage(kOutOfChips);
                break;
            }
            resource->menus.GetContinueMenu()->Open();
            state = int(PokerTableState::ContinueChoice);
            break;
        case PokerTableState::ContinueChoice: {
            const int answer = resource->menus.GetContinueMenu()->GetResult();
            // Answer 2 plays another hand and 3 leaves; with any other value the menu stays open
            // and is asked again next frame.
            if (answer == 2) {
                resource->menus.GetContinueMenu()->Close();
                state = int(PokerTableState::StartHand);
            } else if (answer == 3) {
                StartFadeOut(true);
            }
            break;
        }
        case PokerTableState::LeaveTable:
            // Polled each frame, so the scene is not ended before the fader reaches state 1.
            if (resource->fader.state != 1) break;
            // The job scenes' leave: hostcore opens the scene queued before this one.
            GetSceneManager()->EndScene(3);
            break;
        case PokerTableState::NextQuestion:
            StepNextMessage();
            break;
    }
}

void PokerGameState::Draw() {
    DrawTableLayout(table->GetCseFactory());
    game->Draw();
    DrawCommon();
}
