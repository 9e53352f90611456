/*
 * Gives the card tables their shared frame: UpdateCommon runs the effects and the common input and
 * tells the table whether its own step may run, and DrawCommon paints the windows on top. The
 * table's progress is the number in `state`; the two numbers given to the constructor let this
 * code send it to the fade-out or to a follow-up question. Leaving and going on to the next round
 * both pass through StartFadeOut and end in DarkForNextRound.
 */
#include "scene/casino/common/CardTableState.h"

#include "host/InputState.h"
#include "host/MessageWindow.h"
#include "host/NameHash.h"
#include "host/Pad.h"
#include "host/SceneManager.h"
#include "scene/casino/common/AbstractCasinoCseObjFactory.h"
#include "scene/casino/common/CasinoCommonCse.h"
#include "scene/casino/common/CasinoCursor.h"
#include "scene/casino/common/CasinoItemWindow.h"
#include "scene/casino/common/CasinoMenuSet.h"
#include "scene/casino/common/CasinoResource.h"
#include "scene/casino/common/ContinueMenu.h"
#include "scene/casino/common/ResultMenu.h"

CardTableState::CardTableState(CasinoResource* res, int fadeOutState, int nextMessageState)
    : CasinoState(res),
      state(0),
      savedState(0),
      leave(false),
      nextMessage(0),
      fadeOutState_(fadeOutState),
      nextMessageState_(nextMessageState) {}

CardTableState::~CardTableState() {}

// The listener is a plain function, so the object travels as the context and the call goes on to
// the virtual OnMessage.
void CardTableState::MessageListener(void* context, MessageWindow* window, int messageId, const int* answer) {
    static_cast<CardTableState*>(context)->OnMessage(window, messageId, answer);
}

void CardTableState::OnMessage(MessageWindow* window, int, const int*) {
    window->Close();
    window->ClearListener();
}

void CardTableState::OpenMessage(int messageId) {
    MessageWindow* window = GetMessageWindow();
    // The listener is set first; the id given to the window tells the answer's handler which
    // message it belongs to.
    window->SetListener(&CardTableState::MessageListener, this);
    switch (messageId) {
        case kAskLeave:
            window->OpenQuestion(kAskLeave, 0, 0, 0, MessageTable::GetText(HashName("GM0_0010")), 0);
            break;
        case kOutOfChips:
            window->OpenMessage(kOutOfChips, 0, 0, MessageTable::GetText(HashName("GM0_0008")), 0);
            break;
        case kConfirmLeave:
            window->OpenQuestion(kConfirmLeave, 0, 0, 0, MessageTable::GetText(HashName("GM0_0007")), 0);
            break;
        default:
            break;
    }
}

void CardTableState::AnswerMessage(int messageId, const int* answer) {
    MessageWindow* window = GetMessageWindow();
    window->Close();
    // A null answer counts as no first choice and only closes the window.
    const bool first = answer && *answer == 0;
    if ((messageId == kOutOfChips || messageId == kConfirmLeave) && first) {
        StartFadeOut(true);
    } else if (messageId == kAskLeave && first) {
        // The confirmation cannot be opened here, because ClearListener below would remove its
        // listener. It is left to StepNextMessage, and savedState remembers where the table was.
        savedState = state;
        state = nextMessageState_;
        nextMessage = kConfirmLeave;
    }
    window->ClearListener();
}

bool CardTableState::UpdateCommon(float dt) {
    CasinoState::Update(dt);
    resource->guide.Update(dt);
    resource->commonCse.Update();
    // While fading out the input is skipped but true is returned, so the table's step can still
    // watch for the dark.
    return state == fadeOutState_ || CommonInput();
}

bool CardTableState::CommonInput() {
    if (GetMessageWindow()->IsBusy()) return false;
    // The rules guide takes the pad while it is open.
    if (resource->guide.HandleInput(GetInputState())) return false;
    CasinoItemWindow& items = resource->itemWindow;
    if (items.open) {
        items.Update();
        // Cross closes the window only while it is waiting; one that has closed by itself is
        // marked shut here.
        if ((CasinoButtonPressed(kPadCross) && items.IsWaiting()) || items.IsClosed()) items.SetOpen(false);
        return false;
    }
    if (resource->IsGuideEnabled() && CasinoButtonPressed(kPadStart)) {
        OpenMessage(kAskLeave);
        return false;
    }
    // The menus advance only when no message, guide, item window or START has taken the frame.
    resource->menus.Update();
    return true;
}

void CardTableState::StepAfterResult(int askContinueState) {
    // A result other than 0 means the menu is still running.
    if (resource->menus.GetResultMenu()->GetResult() != 0) return;
    if (resource->betInfo.GetPlayerChips() < resource->betInfo.minBet) {
        OpenMessage(kOutOfChips);
        // The state is kept: CommonInput holds the table back while the notice is up, and
        // AnswerMessage starts the fade.
        return;
    }
    resource->menus.GetContinueMenu()->Open();
    state = askContinueState;
}

void CardTableState::OpenResultMenu() { resource->menus.GetResultMenu()->Open(); }

void CardTableState::StepAskContinue() {
    ContinueMenu* menu = resource->menus.GetContinueMenu();
    const int answer = menu->GetResult();
    // 2 goes on to another round and 3 leaves; any other value keeps waiting.
    if (answer == 2) {
        menu->Close();
        StartFadeOut(false);
    } else if (answer == 3) {
        StartFadeOut(true);
    }
}

bool CardTableState::DarkForNextRound() {
    if (resource->fader.state != 1) return false;
    // False after EndScene keeps the table from starting a round in a scene that is ending.
    if (!leave) return true;
    GetSceneManager()->EndScene(3);
    return false;
}

void CardTableState::StepNextMessage() {
    if (GetMessageWindow()->IsBusy()) return;
    // Restored before the question opens, so a refusal lets the table carry on where it was.
    state = savedState;
    OpenMessage(nextMessage);
}

void CardTableState::StartFadeOut(bool leaving) {
    // Passing false does not withdraw a leave already requested.
    if (leaving) leave = true;
    resource->fader.state = 0;
    state = fadeOutState_;
}

void CardTableState::DrawCommon() {
    resource->menus.Draw();
    resource->commonCse.Draw();
    resource->itemWindow.Draw();
    resource->guide.Draw();
    // Last, so that the fade covers everything drawn before it.
    resource->fader.Draw();
}

void CardTableState::DrawTableLayout(AbstractCasinoCseObjFactory* factory) {
    CseRef layout;
    if (factory) factory->GetLayout(&layout);
    if (!layout) return;
    if (CSENode* node = layout->GetNodeById(0)) node->Draw();
}
