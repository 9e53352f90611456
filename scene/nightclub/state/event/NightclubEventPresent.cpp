/*
 * Lets the player pick a present in the host's item window and records it in the visit's
 * parameters. The choice reaches the event indirectly: the checker given to the window writes
 * presentGiven, and Update notices that it is no longer -1 and closes the window. A cancel is
 * confirmed by a question first.
 */
#include "scene/nightclub/state/event/NightclubEventPresent.h"

#include "host/GuideOverlay.h"
#include "host/MessageWindow.h"
#include "host/Pad.h"
#include "scene/nightclub/NightclubGame.h"
#include "scene/nightclub/NightclubLocalParam.h"
#include "scene/nightclub/NightclubMessage.h"
#include "scene/nightclub/NightclubTables.h"

bool NightclubItemChecker::IsDisabled(int item) {
    // Without the tables every item is refused. The test uses the id from the item's definition,
    // as does the value stored on a choice.
    return !owner_->tables || !owner_->tables->IsPresent(GetItemDefinition(item).id);
}

void NightclubItemChecker::OnChoose(int item) {
    if (owner_->param) owner_->param->presentGiven = GetItemDefinition(item).id;
}

const char* NightclubItemChecker::GetMessage(int flag) {
    return MessageTable::GetTextByLabel(flag ? "CM0_0006" : "CM0_0005");
}

void NightclubEventPresent::Start() {
    GuideOverlay* guide = GetGuideOverlay();
    guide->SetPartVisible(6, 11, 9);
    guide->SetPartText(6, MessageTable::GetTextByLabel("CO0_0002"));
    for (int part : {2, 3, 4}) guide->SetPartText(part, nullptr);
    guide->AddButton(kPadCircle, 0);
    guide->AddButton(kPadCross, 1);

    ItemWindow* window = GetItemWindow();
    window->SetupA(1, 0, 1);
    window->SetupB(0, 0);
    window->SetupC(1);
    window->SetupD();
    window->SetupE(0, 0);
    // The window owns the checker from here on.
    window->Open(new NightclubItemChecker(owner_));

    // Clears an earlier choice, which Update would otherwise take as made at once.
    if (owner_->param) owner_->param->presentGiven = -1;
    state_ = kOpening;
}

void NightclubEventPresent::Update(float dt) {
    ItemWindow* window = GetItemWindow();
    NightclubMessage* message = owner_->message;
    switch (state_) {
        case kOpening:
            if (window->IsOpened()) state_ = kChoosing;
            break;
        case kChoosing:
            if (!window->IsWaiting()) break;
            // The choice is looked at before the cross button, so an item chosen in the same frame
            // wins over a cancel.
            if (owner_->param && owner_->param->presentGiven != -1) {
                window->Close();
                state_ = kClosing;
            } else if (GetPad()->pressed & kPadCross) {
                if (message) message->Open(NightclubMessage::kCancelPresent);
                state_ = kCancelQuestion;
            }
            break;
        case kCancelQuestion:
            if (message && message->IsBusy()) break;
            if (!message || message->GetAnswer() == 0) {
                window->Close();
                state_ = kClosing;
            } else {
                state_ = kChoosing;
            }
            break;
        case kClosing:
            if (window->IsClosed()) state_ = kFinished;
            break;
        case kFinished:
            break;
    }
    // Runs after the state step in every state, so the tests above see the window as its previous
    // update left it.
    window->Update(dt);
}

void NightclubEventPresent::End() {
    GetGuideOverlay()->Clear();
    GetItemWindow()->Close();
}

void NightclubEventPresent::Draw() { GetItemWindow()->Draw(); }
